#!/usr/bin/env python3
"""Holds docs/architecture.md against the tree: every folder under src/ is named on the page (as
`src/<folder>`), and every file the page names exists. A file is named in backticks, with its
folder (`src/copy/CopyRun.cpp`, which may end in `.*` for a unit's two files) or by its name alone
(`DurableCopy.h`, found anywhere in the sources).

    architecture_test.py [<project folder>]
"""
import glob
import os
import re
import sys

EXTENSIONS = (".h", ".cpp", ".py", ".sh", ".cmake", ".md", ".rc", ".in", ".txt")
SOURCE_FOLDERS = ("src", "tests", "bench", "tools", "scripts", "cmake", "docs")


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
    for problem in sorted(problems):
        print(f"FAIL: {problem}", file=sys.stderr)
    if problems:
        sys.exit(1)
    print("architecture page: matches the tree")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
