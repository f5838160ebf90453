#!/usr/bin/env python3
"""Holds docs/architecture.md against the tree: every folder under src/ is named on the page (as
`src/<folder>`), and every file the page names exists. A file is named in backticks, with its
folder (`src/copy/CopyRun.cpp`, which may end in `.*` for a unit's two files) or by its name alone
(`DurableCopy.h`, found anywhere in the sources). And every file of a unit includes only its own
unit's headers and those of the units its row of the table of units says it may use (the column
"May use": `ui/controls`, `win`, ...; "nothing" or "—" for none; "Windows itself" for the
system's headers alone).

    architecture_test.py [<project folder>]
"""
import glob
import os
import re
import sys

EXTENSIONS = (".h", ".cpp", ".py", ".sh", ".cmake", ".md", ".rc", ".in", ".txt")
SOURCE_FOLDERS = ("src", "tests", "bench", "tools", "scripts", "cmake", "docs")


def units_and_uses(page):
    """Each unit's folder below src/ and the units it may use, from the table of units."""
    uses = {}
    for line in page.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) != 4 or not cells[0].startswith("`src/"):
            continue
        unit = cells[0].strip("`")[len("src/"):]
        uses[unit] = set(re.findall(r"`([a-z/]+)`", cells[3]))
    return uses


def unit_of(path, units):
    """The unit a file or an included header belongs to: the longest unit folder it lies in."""
    found = [unit for unit in units if path == unit or path.startswith(unit + "/")]
    return max(found, key=len) if found else None


def include_problems(root, page):
    uses = units_and_uses(page)
    if not uses:
        return ["the page has no table of units with a column of what each may use"]
    problems = []
    source = os.path.join(root, "src")
    for folder, _, files in os.walk(source):
        for name in files:
            if not name.endswith((".h", ".cpp", ".rc", ".in")):
                continue
            relative = os.path.relpath(os.path.join(folder, name), source).replace(os.sep, "/")
            unit = unit_of(relative, uses)
            if unit is None:
                problems.append(f"src/{relative} lies in no unit of the table")
                continue
            text = open(os.path.join(folder, name), encoding="utf-8", errors="replace").read()
            for header in re.findall(r'^\s*#\s*include\s+"([^"]+)"', text, re.MULTILINE):
                used = unit_of(header, uses)
                # Headers beside the file, and those the build generates (Version.h, Settings.h).
                if used is None or used == unit:
                    continue
                if used not in uses[unit]:
                    problems.append(
                        f"src/{relative} includes {header}, but {unit} may not use {used}")
    return problems


def main(root):
    page = open(os.path.join(root, "docs", "architecture.md"), encoding="utf-8").read()
    problems = []
    for folder, _, _ in os.walk(os.path.join(root, "src")):
        relative = os.path.relpath(folder, root).replace(os.sep, "/")
        if relative != "src" and relative not in page:
            problems.append(f"the folder {relative} is not named on the page")
    names = set()
    for top in SOURCE_FOLDERS:
        for _, _, files in os.walk(os.path.join(root, top)):
            names.update(files)
    for token in set(re.findall(r"`([^`\s]+)`", page)):
        if "/" in token and (token.startswith(SOURCE_FOLDERS) or token.startswith("docs/")):
            if not glob.glob(os.path.join(root, token.rstrip("/"))):
                problems.append(f"the page names {token}, which does not exist")
        elif token.endswith(EXTENSIONS) and "/" not in token and token not in names:
            problems.append(f"the page names {token}, which is no file of the sources")
    problems += include_problems(root, page)
    for problem in sorted(problems):
        print(f"FAIL: {problem}", file=sys.stderr)
    if problems:
        sys.exit(1)
    print("architecture page: matches the tree")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
