#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpus: the README's examples and rows of the unit tests' tables,
each in the form its target reads (UTF-16LE code units, texts apart at a NUL unit, numbers
little-endian before them).

    seeds.py <folder>      one folder per target below it, one file per seed
"""
import hashlib
import os
import struct
import sys


def units(*texts):
    return "\0".join(texts).encode("utf-16-le", "surrogatepass")


def numbers(layout, *values):
    return struct.pack("<" + layout, *values)


DIGEST = "Zpz+UkghFv2hqiy+QJsvVsjkVjdSt6KPbqq2FO4AUXg"
TIME = numbers("HBBBBB", 2026, 12, 18, 2, 0, 4)

SEEDS = {
    "WholeNumber": [units(text) for text in (
        "0", "17", "  17", "-1", "+5", "007", "2147483647", "-2147483648", "$1F", "x1f", "0X1f",
        "+0x7fffffff", "$FFFFFFFF", "-$FFFFFFFF", " -0x10", "$00000001", "", "17 ", "\t17",
        "2147483648", "99999999999999999999", "$123456789", "00x1", "1.0", "\u0661")],
    "Verifier": [units(text) for text in (
        "$pbkdf2-sha256$i=600000$c2FsdA$" + DIGEST,
        "$pbkdf2-sha256$i=2000000$c2FsdA$" + DIGEST,
        "$pbkdf2-sha256$i=600000$$", "$pbkdf2-sha256$600000$c2FsdA$" + DIGEST,
        "$pbkdf2-sha256$i=0600000$c2FsdA$" + DIGEST, "pocetna")],
    "Base64": [units(text) for text in ("c2FsdA", DIGEST, "", "QQ", "QUI", "QUJD", "QQ==", "QR")]
    + [b"salt", bytes(range(32))],
    "Placement": [units(text) for text in (
        "0,0,696,210", "-32000,-32000,-1,-1", "100 120 796 330", "1,2,,3", ", ,7", "1,2,3,4,5",
        "$10,x20,0x30,40", "2147483647,-2147483648,0,0")]
    + [numbers("iiii", 100, 120, 796, 330)],
    "CopyNames": [numbers("IQI", 0x1a2c, 0x1d9f3c2b4a5e6f7, 26) + units(name, computer, destination)
                  for name, computer, destination in (
        ("~kalvendo-BAZE-1-1a2c-1d9f3c2b4a5e6f7-1a.tmp", "BAZE-1", "kopija.gdb"),
        ("~kalvendo-BAZE-1-1a2c-1d9f3c2b4a5e6f7-1.bak.kopija.gdb", "baze-1", "kopija.gdb"),
        ("~kalvendo-BAZE-1-1A2C-1-1.tmp", "BAZE-1", "baza.gdb"),
        ("~kalvendo-BAZE-1-2-1-1.tmp", "BAZE", "baza.gdb"),
        ("~kalvendo-notes.txt", "ACCOUNTING-PC-01", "baza.gdb"),
        ("~kalvendo-RA_010dUNOVODSTVO-5-6-7.tmp", "RA\u010dUNOVODSTVO", "dnevna baza.gdb"),
        # Found by fuzzing: a leading zero, which the program never writes.
        ("~kalvendo-BAZE-1-0a2c-1d9f3c2b4a5e6f7-1.bak.kopija.gdb", "baze-1", "kopija.gdb"))],
    "VersionNames": [TIME + units(destination, name) for destination, name in (
        ("baza.gdb", "baza 2026-12-18 020004.gdb"),
        ("baza.gdb", "BAZA 2026-12-18 020004.GDB"),
        ("dnevna kopija.tar.gz", "dnevna kopija.tar 2026-12-18 020004.gz"),
        ("BAZA", "BAZA 2026-12-18 020004"), (".baza", ".baza 2026-12-18 020004"),
        ("baza.gdb", "baza 2026-12-18 020004 (2).gdb"), ("kopija-\u0161.gdb", "KOPIJA-\u0160 2026-12-18 020004.GDB"))]
    + [TIME + text.encode("utf-8") for text in (
        "00000001 0000000000000007 1000 baza 2026-12-18 020004.gdb\n",
        "0000abcd 00000000000000ff 6 kopija-\u0161 2026-12-17 020003.gdb\nbad line\n"
        "00000001 0000000000000008 3 ..\n")],
    "CommandLine": [numbers("I", order) + units(*arguments) for order, arguments in (
        (0, ["/copy", "Dnevna baza"]), (0, ["/list"]), (0, ["/?"]), (0, ["-COPY", "x", "/?"]),
        (5, ["/copy", "Dnevna baza", "/keep", "7", "/retry", "5", "/log",
             "C:\\Users\\op\\kalvendo.log"]),
        (3, ["/copy", "Dnevna baza", "/retry", "3", "/wait", "60"]),
        (2, ["/copy", "Dnevna baza", "/keep", "7", "/noevent"]),
        (0, ["/copy", "x", "/keep", "1000"]), (0, ["/copy", "x", "/retry", "-1"]),
        (0, ["/copy", "x", "/wait"]), (0, ["/list", "/log", "a.log"]), (0, ["C:\\baze\\a.gdb"]))],
    "PathWords": [units(text) for text in (
        "C:\\baze\\a.gdb", "C:\\moje baze\\a.gdb", "\"C:\\moje baze\\a.gdb\"", "Fajl1 procedure 1",
        "a\tb", "C:\\baze\\a\r\nb.gdb", "a\"b c\"d e", "C:\\a b\"c.gdb", "   ", "",
        # Found by fuzzing: a quote that leaves a control character outside it.
        "\0\0\"\0", "C:\\x y\\a\"b c.gdb")],
    "LogLine": [TIME + units(*fields) for fields in (
        ("Dnevna baza", "copied", "Kopiranje ja zavrseno!"),
        ("a\tb\r\nc", "no-such-procedure", "x\ny"),
        ("Dnevna baza", "source-changed", "Greska u kopiranju fajla! (5 tries)"))],
}


def main(folder):
    for target, seeds in SEEDS.items():
        target_folder = os.path.join(folder, target)
        os.makedirs(target_folder, exist_ok=True)
        for seed in seeds:
            name = hashlib.sha1(seed).hexdigest()
            with open(os.path.join(target_folder, name), "wb") as file:
                file.write(seed)


if __name__ == "__main__":
    main(sys.argv[1])
