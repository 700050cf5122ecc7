#!/usr/bin/env python3
"""Checks the include rules of docs/layers.md against the tree.

docs/layers.md holds four blocks that this script reads:
  floors   the units of src/ (a folder, or a library folder inside one),
           lowest first, one a line; a line "-- sealed --" closes the
           sealed floors below it, which take no upward entry at all;
  faces    per unit, the headers that other units may include;
  rows     per unit, the face headers that hold only table rows and
           constants, which any floor may include;
  upward   the includes of a higher floor's face header, each listed by the
           lower unit with its reason.
A production file (tests, benchmarks and tools/ are not checked) breaks the
rules when it includes another unit's header that is not in its face, a
test header (its own unit's too), tools/, or a higher floor's header that
the upward list does not name for its unit; platform/ includes nothing of
src/ or tools/.
The blocks themselves must hold: every listed header exists, a rows header
declares no function and includes only rows headers or a sealed floor's face
headers, and every upward entry goes upward, has a reason and is still used,
and no sealed unit has one. No two units may include each other, directly
or round a circle, rows headers aside.

Usage: check_layers.py [ROOT] [--measure | --circles]
Prints each breach and exits 1, else exits 0 quietly; an include circle
between units is a breach, whatever the upward list says. With --measure it
prints the include graph instead: headers included from outside per unit,
upward includes, pairs of units including each other, include circles
between units and circles of files (a header with its .cpp as one file);
with --circles only the circles of files, inside one unit and across units.
"""
import collections
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"((src|tools)/[^"]+)"', re.M)
UPWARD = re.compile(r"^- `([a-z_/]+)` → `([a-z_/]+)`: (.*?) — (.*)$")
SEAL = "-- sealed --"


def read_text(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        return source.read()


def block(text, name):
    found = re.search(rf"<!-- {name} -->\n```\n(.*?)```", text, re.S)
    if not found:
        sys.exit(f"docs/layers.md has no {name} block")
    return found.group(1)


def keyed_lists(body):
    """Lines "unit: a.h b/c.h"; a unit may take several lines."""
    lists = collections.defaultdict(set)
    for line in body.splitlines():
        if line.strip():
            unit, _, rest = line.partition(":")
            lists[unit.strip()].update(rest.split())
    return lists


class Rules:
    def __init__(self, layers_md):
        text = read_text(layers_md)
        lines = [line.strip() for line in block(text, "floors").splitlines() if line.strip()]
        self.floors = [line for line in lines if line != SEAL]
        # The floors below the seal line: none of them includes a higher
        # floor, and the upward list may name none of them.
        self.sealed = set(lines[:lines.index(SEAL)]) if SEAL in lines else set()
        self.floor = {unit: number for number, unit in enumerate(self.floors)}
        self.faces = keyed_lists(block(text, "faces"))
        self.rows = keyed_lists(block(text, "rows"))
        self.upward = {}
        listing = re.search(r"<!-- upward -->\n(.*?)<!-- /upward -->", text, re.S)
        if not listing:
            sys.exit("docs/layers.md has no upward list")
        self.upward_lines = []
        for line in listing.group(1).splitlines():
            if line.startswith("- "):
                self.upward_lines.append(line)
            elif line.startswith("  ") and self.upward_lines:
                self.upward_lines[-1] += " " + line.strip()

    def unit_of(self, path):
        """The unit of a path under src/: the longest floor that holds it."""
        if not path.startswith("src/"):
            return None
        path = path[len("src/"):]
        best = None
        for unit in self.floors:
            if path.startswith(unit + "/") and (best is None or len(unit) > len(best)):
                best = unit
        return best

    def in_face(self, unit, header):
        return local_name(unit, header) in self.faces.get(unit, ()) or self.is_rows(unit, header)

    def is_rows(self, unit, header):
        return local_name(unit, header) in self.rows.get(unit, ())


def local_name(unit, header):
    """The path of a header inside its unit: src/stock/rows/x.h is rows/x.h of stock."""
    return header[len("src/") + len(unit) + 1:]


def strip_code(text):
    text = re.sub(r"//[^\n]*", "", text)
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    text = re.sub(r'"(\\.|[^"\\\n])*"', '""', text)
    return re.sub(r"'(\\.|[^'\\\n])*'", "''", text)


FUNCTION_DECLARATION = re.compile(r"\b([A-Za-z_]\w*)\s*\((?:[^;()]|\([^;()]*\))*\)\s*(const\s*)?(noexcept\s*)?;")


def declared_functions(text):
    """Functions a header declares without defining them, at namespace level."""
    text = "\n".join(line for line in strip_code(text).splitlines() if not line.lstrip().startswith("#"))
    text = re.sub(r"\bnamespace\s*\w*\s*\{", " ", text)
    text = re.sub(r'extern\s*""\s*\{', " ", text)
    previous = None
    while previous != text:
        previous, text = text, re.sub(r"\{[^{}]*\}", "@", text)
    found = []
    for statement in text.split(";")[:-1]:
        statement = statement.strip() + ";"
        match = FUNCTION_DECLARATION.search(statement)
        if match and "=" not in statement and match.group(1) not in ("static_assert", "sizeof", "alignas"):
            found.append(match.group(1))
    return found


def is_test(relative):
    parts = relative.split("/")
    return "tests" in parts or "bench" in parts or relative.endswith("_test.cpp")


def sources(root, top):
    for folder, _, files in os.walk(os.path.join(root, top)):
        for name in files:
            if name.endswith((".h", ".cpp")):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, root).replace(os.sep, "/"), path


def includes_of(path):
    return [match[0] for match in INCLUDE.findall(read_text(path))]


class Tree:
    """The production files of src/ with the src/ and tools/ headers each includes."""

    def __init__(self, root):
        self.root = root
        self.files = {relative: includes_of(path) for relative, path in sources(root, "src")
                      if not is_test(relative)}


def check_blocks(rules, root, breaches):
    units = set(rules.floors)
    for name, lists in (("faces", rules.faces), ("rows", rules.rows)):
        for unit, headers in lists.items():
            if unit not in units:
                breaches.append(f"docs/layers.md: {name} names {unit}, which is on no floor")
                continue
            for local in headers:
                header = f"src/{unit}/{local}"
                if not os.path.isfile(os.path.join(root, header)):
                    breaches.append(f"docs/layers.md: {name} of {unit} lists {local}, which does not exist")
                elif rules.unit_of(header) != unit:
                    breaches.append(f"docs/layers.md: {header} belongs to {rules.unit_of(header)}, not {unit}")
    for unit, headers in rules.rows.items():
        for local in headers:
            header = f"src/{unit}/{local}"
            path = os.path.join(root, header)
            if not os.path.isfile(path):
                continue
            text = read_text(path)
            for name in declared_functions(text):
                breaches.append(f"{header}: a rows header declares function {name}")
            for included in includes_of(path):
                other = rules.unit_of(included)
                # A sealed floor includes no higher one, so its headers tie
                # no circle either.
                if included.startswith("src/") and (other is None or not (rules.is_rows(other, included) or (
                        other in rules.sealed and rules.in_face(other, included)))):
                    breaches.append(f"{header}: a rows header includes {included}, which is neither a rows "
                                    "header nor a sealed floor's face")


def check_files(rules, tree, breaches):
    used_upward = set()
    for relative, included in tree.files.items():
        unit = rules.unit_of(relative)
        if unit is None:
            breaches.append(f"{relative}: its folder is on no floor of docs/layers.md")
            continue
        for header in included:
            if header.startswith("tools/"):
                breaches.append(f"{relative}: production code includes {header}")
                continue
            if is_test(header):
                breaches.append(f"{relative}: production code includes test header {header}")
                continue
            other = rules.unit_of(header)
            if other is None or other == unit:
                continue
            if not rules.in_face(other, header):
                breaches.append(f"{relative}: {header} is private to {other} (its face: docs/layers.md)")
            elif rules.is_rows(other, header):
                continue
            elif rules.floor[other] > rules.floor[unit]:
                if unit in rules.sealed:
                    breaches.append(f"{relative}: {unit} includes {header} of higher floor {other}, and {unit} "
                                    "is sealed (pass the call in through a hook, or move the routine down)")
                elif (unit, header) in rules.upward:
                    used_upward.add((unit, header))
                else:
                    breaches.append(f"{relative}: {unit} includes {header} of higher floor {other}, not listed "
                                    "(list it with its reason, or pass the call in)")
    return used_upward


def parse_upward(rules, breaches):
    for line in rules.upward_lines:
        match = UPWARD.match(line)
        if not match:
            breaches.append(f"docs/layers.md: upward entry not read: {line[:60]}")
            continue
        lower, higher, headers, reason = match.groups()
        if not reason.strip():
            breaches.append(f"docs/layers.md: upward entry {lower} → {higher} has no reason")
        for unit in (lower, higher):
            if unit not in rules.floor:
                breaches.append(f"docs/layers.md: upward entry names {unit}, which is on no floor")
        if lower in rules.sealed:
            breaches.append(f"docs/layers.md: upward entry {lower} → {higher}: {lower} is sealed and takes none")
        if lower in rules.floor and higher in rules.floor and rules.floor[lower] >= rules.floor[higher]:
            breaches.append(f"docs/layers.md: {lower} → {higher} does not go upward")
        for local in re.findall(r"`([^`]+)`", headers):
            header = f"src/{higher}/{local}"
            if not rules.in_face(higher, header):
                breaches.append(f"docs/layers.md: upward entry {lower} → {header} is not in the face")
            rules.upward[(lower, header)] = line


def check(root):
    rules = Rules(os.path.join(root, "docs", "layers.md"))
    breaches = []
    for relative, path in sources(root, "platform"):
        if not is_test(relative) and includes_of(path):
            breaches.append(f"{relative}: platform/ includes src/ or tools/")
    parse_upward(rules, breaches)
    check_blocks(rules, root, breaches)
    tree = Tree(root)
    used = check_files(rules, tree, breaches)
    for lower, header in sorted(set(rules.upward) - used):
        breaches.append(f"docs/layers.md: no file of {lower} includes {header} any more: drop it from the upward list")
    for members in circles(unit_graph(rules, tree)):
        breaches.append(f"include circle between units: {' '.join(members)} (a listed upward include closes it: "
                        "pass the call in)")
    return breaches


def unit_graph(rules, tree):
    """Which units include which, rows headers aside: a rows header calls
    nothing and ties no circle."""
    graph = collections.defaultdict(set)
    for relative, included in tree.files.items():
        unit = rules.unit_of(relative)
        for header in included:
            other = rules.unit_of(header)
            if unit is None or other is None or other == unit or rules.is_rows(other, header):
                continue
            graph[unit].add(other)
    return graph


def circles(graph):
    """The strongly connected sets of two or more units (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(unit):
        index[unit] = low[unit] = len(index)
        stack.append(unit)
        on_stack.add(unit)
        for other in graph.get(unit, ()):
            if other not in index:
                visit(other)
                low[unit] = min(low[unit], low[other])
            elif other in on_stack:
                low[unit] = min(low[unit], index[other])
        if low[unit] == index[unit]:
            members = []
            while True:
                other = stack.pop()
                on_stack.discard(other)
                members.append(other)
                if other == unit:
                    break
            if len(members) > 1:
                found.append(sorted(members))

    sys.setrecursionlimit(10000)
    for unit in sorted(graph):
        if unit not in index:
            visit(unit)
    return found


def measure(root):
    rules = Rules(os.path.join(root, "docs", "layers.md"))
    tree = Tree(root)
    outside = collections.defaultdict(set)
    graph = collections.defaultdict(set)
    upward_files = set()
    for relative, included in tree.files.items():
        unit = rules.unit_of(relative)
        for header in included:
            other = rules.unit_of(header)
            if unit is None or other is None or other == unit:
                continue
            outside[other].add(header)
            if rules.is_rows(other, header):
                continue  # a rows header calls nothing: it ties no circle
            graph[unit].add(other)
            if rules.floor[other] > rules.floor[unit]:
                upward_files.add(relative)
    print("headers included from outside their unit by production code (rows headers among them):")
    for unit in rules.floors:
        rows = sum(1 for header in outside[unit] if rules.is_rows(unit, header))
        print(f"  {unit}: {len(outside[unit])} ({rows})")
    print(f"  all: {sum(len(headers) for headers in outside.values())}")
    print(f"files including a higher floor's header that is not a rows header: {len(upward_files)}")
    pairs = sorted((a, b) for a in graph for b in graph[a] if a < b and a in graph.get(b, ()))
    print(f"pairs of units including each other (rows headers aside): {len(pairs)}")
    for members in circles(graph):
        print(f"include circle of {len(members)} units: {' '.join(members)}")
    report_file_circles(rules, tree)


def report_file_circles(rules, tree):
    within, across = file_circles(rules, tree)
    print(f"circles of files inside one unit: {len(within)}; across units: {len(across)}")
    for members in sorted(across, key=len, reverse=True):
        print(f"  circle of {len(members)} files across units: {' '.join(members)}")
    for members in sorted(within, key=len, reverse=True):
        print(f"  circle of {len(members)} files in {rules.unit_of(members[0] + '.h')}: {' '.join(members)}")


def file_circles(rules, tree):
    """Circles of production files, a header and its .cpp taken as one file,
    through includes other than rows headers: those inside one unit, and
    those that cross units."""
    graph = collections.defaultdict(set)
    for relative, included in tree.files.items():
        for header in included:
            other = rules.unit_of(header)
            if other is not None and rules.is_rows(other, header) and other != rules.unit_of(relative):
                continue
            if stem(header) != stem(relative) and os.path.isfile(os.path.join(tree.root, header)):
                graph[stem(relative)].add(stem(header))
    within, across = [], []
    for members in circles(graph):
        units = {rules.unit_of(member + ".h") for member in members}
        (within if len(units) == 1 else across).append(members)
    return within, across


def stem(path):
    return os.path.splitext(path)[0]


def main(arguments):
    root = next((argument for argument in arguments if not argument.startswith("--")),
                os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    if "--measure" in arguments:
        measure(root)
        return 0
    if "--circles" in arguments:
        report_file_circles(Rules(os.path.join(root, "docs", "layers.md")), Tree(root))
        return 0
    breaches = check(root)
    for breach in sorted(set(breaches)):
        print(breach)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
