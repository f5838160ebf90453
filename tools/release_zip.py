#!/usr/bin/env python3
"""Writes the release zip: the files given, in the order given, and after them SHA256SUMS, their
sums in the format of sha256sum.

The same files give the same zip, byte for byte, wherever and whenever it is made: every entry
has the time SOURCE_DATE_EPOCH (read as UTC) and attributes that follow from its name alone,
never from the file system it was read from.

usage: release_zip.py <zip> <name in the zip>=<file> ...
"""
import hashlib
import os
import sys
import time
import zipfile

SUMS_NAME = "SHA256SUMS"
# The zip format counts time from 1980.
EARLIEST_TIME = 315532800


def entry_info(name, epoch):
    info = zipfile.ZipInfo(name, date_time=time.gmtime(max(epoch, EARLIEST_TIME))[:6])
    info.compress_type = zipfile.ZIP_DEFLATED
    # Unix attributes, so that unzip makes the program executable; Windows ignores them.
    info.create_system = 3
    mode = 0o755 if name.endswith((".exe", ".com")) else 0o644
    info.external_attr = (0o100000 | mode) << 16
    return info


def main(arguments):
    if len(arguments) < 2 or any("=" not in pair for pair in arguments[1:]):
        sys.exit(__doc__.strip().splitlines()[-1])
    epoch_text = os.environ.get("SOURCE_DATE_EPOCH", "")
    if not epoch_text.isdigit():
        sys.exit("release_zip.py: SOURCE_DATE_EPOCH must hold the sources' time in seconds")
    epoch = int(epoch_text)

    zip_path = arguments[0]
    partial = zip_path + ".partial"
    sums = []
    with zipfile.ZipFile(partial, "w") as archive:
        for pair in arguments[1:]:
            name, path = pair.split("=", 1)
            with open(path, "rb") as file:
                data = file.read()
            archive.writestr(entry_info(name, epoch), data, compresslevel=9)
            sums.append(f"{hashlib.sha256(data).hexdigest()}  {name}\n")
        archive.writestr(entry_info(SUMS_NAME, epoch), "".join(sums).encode("ascii"),
                         compresslevel=9)
    os.replace(partial, zip_path)


if __name__ == "__main__":
    main(sys.argv[1:])
