#!/usr/bin/env python3
"""Writes a copy of a Windows program with one thing of its header changed, as another linker or
build could have left it, for the tests of tools/check_program.py.

    pe_patch.py <program> <copy> section-readonly <name>   clears the section's write flag
    pe_patch.py <program> <copy> section-writable <name>   sets it
    pe_patch.py <program> <copy> clear-characteristic <hex> clears DLL characteristics bits
"""
import struct
import sys

WRITE = 0x80000000


def main(source, target, change, value):
    data = bytearray(open(source, "rb").read())
    header = struct.unpack_from("<I", data, 0x3C)[0]
    count = struct.unpack_from("<H", data, header + 6)[0]
    optional = header + 24
    table = optional + struct.unpack_from("<H", data, header + 20)[0]
    if change == "clear-characteristic":
        # In the optional header of a 64-bit program, the DLL characteristics follow the subsystem.
        at = optional + 70
        struct.pack_into("<H", data, at, struct.unpack_from("<H", data, at)[0] & ~int(value, 16))
    else:
        for index in range(count):
            entry = table + 40 * index
            if data[entry : entry + 8].rstrip(b"\0").decode() != value:
                continue
            flags = struct.unpack_from("<I", data, entry + 36)[0]
            flags = flags & ~WRITE if change == "section-readonly" else flags | WRITE
            struct.pack_into("<I", data, entry + 36, flags)
            break
        else:
            sys.exit(f"pe_patch.py: no section {value}")
    open(target, "wb").write(data)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__.strip())
    main(*sys.argv[1:])
