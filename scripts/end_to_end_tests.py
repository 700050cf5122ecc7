#!/usr/bin/env python3
"""Lists the end-to-end tests of a test program, as CTest names them.

A test is end-to-end when its source file, or a header of the project's that
the file includes (at any depth), names one of the programs the tests run on
a company - CYCLOR_PROGRAM, SUITE_PROGRAM or QEL_PROGRAM - that the build
gives the test program (the definitions passed). The file is the unit: its
other tests run on both stores as well.

Each line written is a test's name, followed by a tab and "sqlite-only" for
a test that runs on SQLite alone: the tests that work on
SQLite's own files (the power-cut layer, damaged pages, a full disk) run on
that store alone. Those are the patterns of scripts/sqlite-only-tests.

    end_to_end_tests.py PROGRAM SOURCE_ROOT OUTPUT [DEFINITION...]
"""

import fnmatch
import json
import os
import re
import subprocess
import sys
import tempfile

PROGRAM_MACROS = ("CYCLOR_PROGRAM", "SUITE_PROGRAM", "QEL_PROGRAM")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


class Scanner:
    def __init__(self, root, macros):
        self.root = root
        self.names = re.compile(r"\b(" + "|".join(macros) + r")\b") if macros else None
        self.known = {}

    def resolve(self, name, beside):
        for base in (self.root, beside):
            path = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(path):
                return path
        return None

    def runs_programs(self, path, seen=None):
        if path in self.known:
            return self.known[path]
        seen = seen or set()
        seen.add(path)
        text = read(path)
        found = bool(self.names and self.names.search(text))
        for name in INCLUDE.findall(text):
            if found:
                break
            included = self.resolve(name, os.path.dirname(path))
            if included and included not in seen:
                found = self.runs_programs(included, seen)
        self.known[path] = found
        return found


def sqlite_only_patterns(root):
    patterns = []
    for line in read(os.path.join(root, "scripts", "sqlite-only-tests")).splitlines():
        pattern = line.split("#", 1)[0].strip()
        if pattern:
            patterns.append(pattern)
    return patterns


def listed_tests(program):
    """(CTest name, source file) of each test of the program."""
    with tempfile.TemporaryDirectory() as folder:
        listing = os.path.join(folder, "tests.json")
        subprocess.run([os.path.abspath(program), "--gtest_list_tests", "--gtest_output=json:" + listing],
                       check=True, stdout=subprocess.DEVNULL, cwd=folder)
        with open(listing, encoding="utf-8") as f:
            tests = json.load(f)
    for suite in tests.get("testsuites", []):
        for test in suite.get("testsuite", []):
            name = test["name"]
            # CTest's discovery names a value-parameterised case by its value
            # ("Reads/files"), not by its number ("Reads/0"), and strips the
            # line it finds it on.
            if "value_param" in test:
                value = test["value_param"]
                name = re.sub(r"/[0-9]+$", lambda _: "/" + value, name).rstrip()
            yield suite["name"] + "." + name, test.get("file", "")


def main():
    if len(sys.argv) < 4:
        sys.exit("usage: end_to_end_tests.py PROGRAM SOURCE_ROOT OUTPUT [DEFINITION...]")
    program, root, output = sys.argv[1:4]
    given = {definition.split("=", 1)[0] for definition in sys.argv[4:]}
    scanner = Scanner(os.path.abspath(root), [m for m in PROGRAM_MACROS if m in given])
    sqlite_only = sqlite_only_patterns(root)
    lines = []
    for name, source in listed_tests(program):
        if not source or not scanner.runs_programs(os.path.abspath(source)):
            continue
        if re.search(r"[;\[\]]", name):
            continue  # CTest's discovery leaves such names out of its lists
        only = any(fnmatch.fnmatchcase(name, p) for p in sqlite_only)
        lines.append(name + ("\tsqlite-only" if only else ""))
    with open(output + ".tmp", "w", encoding="utf-8") as f:
        f.write("".join(line + "\n" for line in lines))
    os.replace(output + ".tmp", output)


if __name__ == "__main__":
    main()
