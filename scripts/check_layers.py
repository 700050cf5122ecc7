#!/usr/bin/env python3
"""Checks the include rules of docs/layers.md against the tree.

platform/ includes nothing of src/ or tools/; a production file of a src/
folder includes only the src/ folders that the "Allowed includes" block of
docs/layers.md lists for its folder. Prints each breach and exits 1, else
exits 0 quietly. Tests and benchmarks may include any folder.
"""
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
INCLUDE = re.compile(r'^\s*#\s*include\s+"(src|tools)/([a-z_]+)/', re.M)


def allowed_includes(layers_md):
    text = open(layers_md, encoding="utf-8").read()
    block = re.search(r"<!-- allowed-includes -->\n```\n(.*?)```", text, re.S)
    if not block:
        sys.exit("docs/layers.md has no allowed-includes block")
    allowed = {}
    for line in block.group(1).splitlines():
        if not line.strip():
            continue
        folder, _, rest = line.partition(":")
        allowed[folder.strip()] = set(rest.split())
    return allowed


def production_files(top):
    for folder, _, files in os.walk(top):
        if "/tests" in folder or folder.endswith("/bench"):
            continue
        for name in files:
            if name.endswith((".h", ".cpp")) and not name.endswith("_test.cpp"):
                yield os.path.join(folder, name)


def main():
    allowed = allowed_includes(os.path.join(root, "docs", "layers.md"))
    breaches = []
    for path in production_files(os.path.join(root, "platform")):
        if INCLUDE.search(open(path, encoding="utf-8", errors="replace").read()):
            breaches.append(f"{os.path.relpath(path, root)}: platform/ includes src/ or tools/")
    src = os.path.join(root, "src")
    for path in production_files(src):
        folder = os.path.relpath(path, src).split(os.sep)[0]
        if folder not in allowed:
            breaches.append(f"{os.path.relpath(path, root)}: folder {folder} is not in docs/layers.md")
            continue
        for kind, other in INCLUDE.findall(open(path, encoding="utf-8", errors="replace").read()):
            if kind == "tools":
                breaches.append(f"{os.path.relpath(path, root)}: production code includes tools/")
            elif other != folder and other not in allowed[folder]:
                breaches.append(f"{os.path.relpath(path, root)}: {folder} may not include {other}")
    for breach in sorted(set(breaches)):
        print(breach)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
