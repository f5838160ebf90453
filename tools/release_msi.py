#!/usr/bin/env python3
"""Writes the Windows Installer package of a release from tools/kalvendo.wxs with Debian's wixl,
and adds with msibuild what wixl does not write: the PATH entry that ADDTOPATH=1 asks for.

The same files and version give the same bytes wherever and whenever the package is made: the
product code follows from the version, the package code from the files' contents, and the
package's times from SOURCE_DATE_EPOCH (wixl and msibuild take the clock's time, so they run
under faketime at that moment); the files get that time before they are packed.

usage: release_msi.py <msi> <version> <folder of the files>
  The folder holds kalvendo.exe, kalvendo.com, README.md, LICENSE.txt, xxHash-LICENSE.txt,
  docs/copying.md, docs/administrators.md, and kalvendo.ico, the icon that Add or remove programs
  and the shortcut show.
"""
import hashlib
import os
import subprocess
import sys
import time
import uuid

UPGRADE_CODE = uuid.UUID("C089B8A2-A55D-4EF3-872F-C749F90331CE")
FILES = ("kalvendo.exe", "kalvendo.com", "README.md", "LICENSE.txt", "xxHash-LICENSE.txt",
         "docs/copying.md", "docs/administrators.md")
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "kalvendo.wxs")

# The two tables that the PATH entry needs, which wixl makes (empty) from version 0.106 on.
TABLES = {
    "Environment": "CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL, `Name` CHAR(255) "
                   "NOT NULL LOCALIZABLE, `Value` CHAR(255) LOCALIZABLE, `Component_` CHAR(72) "
                   "NOT NULL PRIMARY KEY `Environment`)",
    "Condition": "CREATE TABLE `Condition` (`Feature_` CHAR(38) NOT NULL, `Level` SHORT NOT NULL, "
                 "`Condition` CHAR(255) PRIMARY KEY `Feature_`, `Level`)",
}

# The PATH entry, its feature's condition and the two actions that write and remove it.
ON_THE_PATH = [
    # "=-*": set at install, removed at removal, for the whole machine; "[~];" appends.
    "INSERT INTO `Environment` (`Environment`, `Name`, `Value`, `Component_`) "
    "VALUES ('OnThePath', '=-*PATH', '[~];[INSTALLDIR]', 'OnThePath')",
    "INSERT INTO `Condition` (`Feature_`, `Level`, `Condition`) "
    "VALUES ('AddToPath', 1, 'ADDTOPATH = 1')",
    "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) "
    "VALUES ('RemoveEnvironmentStrings', 3300)",
    "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) "
    "VALUES ('WriteEnvironmentStrings', 5200)",
    # A property given on msiexec's command line reaches the installing service only when it is
    # a secure one.
    "UPDATE `Property` SET `Value` = 'WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED;ADDTOPATH' "
    "WHERE `Property` = 'SecureCustomProperties'",
]


def contents_digest(folder, version):
    digest = hashlib.sha256(version.encode())
    for name in FILES:
        with open(os.path.join(folder, name), "rb") as file:
            digest.update(name.encode() + b"\0" + hashlib.sha256(file.read()).digest())
    return digest.hexdigest()


def braced(code):
    return "{" + str(code).upper() + "}"


def main(msi, version, folder):
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))
    if epoch <= 0:
        sys.exit("release_msi.py: SOURCE_DATE_EPOCH must give the sources' time")
    for name in FILES:
        os.utime(os.path.join(folder, name), (epoch, epoch))
    product_code = uuid.uuid5(UPGRADE_CODE, "Kalvendo " + version)
    package_code = uuid.uuid5(UPGRADE_CODE, contents_digest(folder, version))
    clock = ["faketime", "-f", time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(epoch))]
    environment = dict(os.environ, TZ="UTC")
    msi = os.path.abspath(msi)
    if os.path.exists(msi):
        os.remove(msi)
    # wixl takes the files by paths relative to the folder it runs in.
    subprocess.run(clock + ["wixl", "-a", "x64", "-o", msi,
                            "-D", "Version=" + version, "-D", "ProductCode=" + braced(product_code),
                            "-D", "Files=.", "-D", "Icon=kalvendo.ico", SOURCE],
                   check=True, env=environment, cwd=folder)
    present = subprocess.run(["msiinfo", "tables", msi], check=True, capture_output=True,
                             text=True).stdout.split()
    queries = []
    for query in [TABLES[name] for name in TABLES if name not in present] + ON_THE_PATH:
        queries += ["-q", query]
    subprocess.run(clock + ["msibuild", msi] + queries +
                   ["-s", "Kalvendo " + version, "QUARVIL Computers", "x64;1033",
                    braced(package_code)],
                   check=True, env=environment)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
