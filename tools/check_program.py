#!/usr/bin/env python3
"""Reads a built Windows program as Windows' loader will, before it is shipped.

    check_program.py <program.exe> [...]

Fails (exit 1, each reason on standard error) unless every program given:
- carries DYNAMIC_BASE, NX_COMPAT and HIGH_ENTROPY_VA in its DLL characteristics, so that the
  loader places it at a random address and runs no code from its data;
- has no section that is both writable and executable;
- has writable every section it writes at run time: its data (.data, .bss, .tls, .CRT) and, where
  it carries the mingw-w64 runtime's delay-load helper (__delayLoadHelper2, seen in its symbol
  table), its import tables (.idata), into which that helper writes the addresses it finds. The
  loader maps a section as its header says: a write into a read-only one ends the program at the
  first delay-loaded call (as GNU ld 2.44, Debian 13's, marks .idata read-only).

It reads the program with the mingw-w64 objdump (OBJDUMP overrides the name). A stripped program
has no symbol table: check the unstripped one for the helper.
"""
import os
import re
import subprocess
import sys

FLAGS = ("DYNAMIC_BASE", "NX_COMPAT", "HIGH_ENTROPY_VA")
WRITTEN = (".data", ".bss", ".tls", ".CRT")
HELPER = "__delayLoadHelper2"


def objdump(*arguments):
    tool = os.environ.get("OBJDUMP", "x86_64-w64-mingw32-objdump")
    return subprocess.run([tool, *arguments], capture_output=True, text=True, check=False).stdout


def sections(program):
    """Each section's name and flags, as objdump -h lists them."""
    found = {}
    lines = objdump("-h", program).splitlines()
    for at, line in enumerate(lines):
        match = re.match(r"\s*\d+\s+(\S+)\s+[0-9a-f]+\s", line)
        if match and at + 1 < len(lines):
            found[match.group(1)] = {flag.strip() for flag in lines[at + 1].split(",")}
    return found


def check(program):
    reasons = []
    if not os.path.isfile(program):
        return [f"{program}: no such file"]
    private = objdump("-p", program)
    for flag in FLAGS:
        if not re.search(rf"^\s+{flag}\s*$", private, re.MULTILINE):
            reasons.append(f"{program}: lacks {flag}")
    found = sections(program)
    if not found:
        return reasons + [f"{program}: objdump lists no sections"]
    for name, flags in found.items():
        loaded = "ALLOC" in flags
        writable = loaded and "READONLY" not in flags
        if writable and "CODE" in flags:
            reasons.append(f"{program}: section {name} is both writable and executable")
    written = [name for name in WRITTEN if name in found]
    if HELPER in objdump("-t", program):
        written.append(".idata")
    for name in written:
        flags = found.get(name, set())
        if "READONLY" in flags:
            reasons.append(f"{program}: section {name} is written at run time but read-only")
    return reasons


def main(programs):
    if not programs:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    reasons = [reason for program in programs for reason in check(program)]
    for reason in reasons:
        print(f"check_program: {reason}", file=sys.stderr)
    sys.exit(1 if reasons else 0)


if __name__ == "__main__":
    main(sys.argv[1:])
