#!/usr/bin/env python3
"""Tests of check_layers.py on small trees made in a temporary directory."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

LAYERS = """# Layers

<!-- floors -->
```
base
{seal}lib
lib/rows
top
```

<!-- faces -->
```
base: face.h
lib: api.h
lib/rows: rows_api.h
top: entry.h
```

<!-- rows -->
```
base: record.h
top: top_row.h
```

<!-- upward -->
{upward}<!-- /upward -->
"""

# The tree every case starts from: base below lib below top, each including
# only the faces below it; a rows header of top that base includes.
TREE = {
    "src/base/face.h": "#pragma once\nint base_call();\n",
    "src/base/private.h": "#pragma once\nint base_own();\n",
    "src/base/record.h": "#pragma once\nstruct base_rec { char code[3]; };\n",
    "src/base/base.cpp": '#include "src/base/face.h"\n#include "src/base/private.h"\n'
                         '#include "src/top/top_row.h"\n',
    "src/lib/api.h": '#pragma once\n#include "src/base/face.h"\nint lib_call();\n',
    "src/lib/lib.cpp": '#include "src/lib/api.h"\n#include "src/base/record.h"\n',
    "src/lib/rows/rows_api.h": "#pragma once\nint rows_call();\n",
    "src/lib/rows/private_rows.h": "#pragma once\nint rows_own();\n",
    "src/top/entry.h": "#pragma once\nint top_call();\n",
    "src/top/top_row.h": "#pragma once\n#include <cstddef>\n"
                         "struct top_rec {\n  char code[4];\n};\n"
                         "static_assert(sizeof(top_rec) == 4);\n"
                         "template <std::size_t N> int width(const char (&)[N]) { return int(N); }\n",
    "src/top/top.cpp": '#include "src/top/entry.h"\n#include "src/lib/api.h"\n#include "src/lib/rows/rows_api.h"\n',
    "src/top/tests/top_test.cpp": '#include "src/base/private.h"\n#include "tools/fixture.h"\n',
    "platform/core/core.h": "#pragma once\n",
}


def write_tree(root, changes, upward, sealed):
    files = dict(TREE)
    files.update(changes)
    files["docs/layers.md"] = LAYERS.format(upward=upward, seal="-- sealed --\n" if sealed else "")
    for relative, text in files.items():
        if text is None:
            continue
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)


def run_check(changes, upward="", sealed=False):
    """The breaches of the tree; sealed puts the seal line above base."""
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, changes, upward, sealed)
        return check_layers.check(root)


def file_circles_of(changes):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, changes, "", False)
        rules = check_layers.Rules(os.path.join(root, "docs", "layers.md"))
        return check_layers.file_circles(rules, check_layers.Tree(root))


UP_LIB = "- `base` → `lib`: `api.h` — the base needs the library's call.\n"
# The library without its include of the base, so that an upward include of
# its face closes no circle.
LIB_ALONE = {"src/lib/api.h": "#pragma once\nint lib_call();\n"}
# The top without its include of the library, for the same reason.
TOP_ALONE = {"src/top/top.cpp": '#include "src/top/entry.h"\n#include "src/lib/rows/rows_api.h"\n'}


class LayerRules(unittest.TestCase):
    def test_the_starting_tree_passes(self):
        self.assertEqual(run_check({}), [])

    def test_breaches(self):
        cases = [
            ("another unit's private header",
             {"src/lib/lib2.cpp": '#include "src/base/private.h"\n'}, "",
             "src/lib/lib2.cpp: src/base/private.h is private to base (its face: docs/layers.md)"),
            ("a sub-unit's private header from its parent folder",
             {"src/lib/lib2.cpp": '#include "src/lib/rows/private_rows.h"\n'}, "",
             "src/lib/lib2.cpp: src/lib/rows/private_rows.h is private to lib/rows (its face: docs/layers.md)"),
            ("an unlisted include of a higher floor's face",
             {"src/base/up.cpp": '#include "src/lib/api.h"\n'}, "",
             "src/base/up.cpp: base includes src/lib/api.h of higher floor lib, not listed "
             "(list it with its reason, or pass the call in)"),
            ("an upward entry no file uses",
             {}, UP_LIB,
             "docs/layers.md: no file of base includes src/lib/api.h any more: drop it from the upward list"),
            ("an upward entry that goes down",
             {"src/top/more.cpp": '#include "src/lib/api.h"\n'},
             "- `top` → `lib`: `api.h` — why.\n",
             "docs/layers.md: top → lib does not go upward"),
            ("an upward entry without its reason",
             {"src/base/up.cpp": '#include "src/lib/api.h"\n'},
             "- `base` → `lib`: `api.h` — \n",
             "docs/layers.md: upward entry base → lib has no reason"),
            ("an upward entry of a private header",
             {}, "- `base` → `lib`: `hidden.h` — why.\n",
             "docs/layers.md: upward entry base → src/lib/hidden.h is not in the face"),
            ("a rows header that declares a function",
             {"src/top/top_row.h": "#pragma once\nstruct top_rec { char code[4]; };\nint top_rec_read(top_rec* row);\n"},
             "", "src/top/top_row.h: a rows header declares function top_rec_read"),
            ("a rows header that includes a face header",
             {"src/top/top_row.h": '#pragma once\n#include "src/top/entry.h"\nstruct top_rec { char code[4]; };\n'},
             "", "src/top/top_row.h: a rows header includes src/top/entry.h, which is neither a rows header nor a "
             "sealed floor's face"),
            ("a face entry for a missing header",
             {"src/base/face.h": None, "src/base/base.cpp": '#include "src/base/private.h"\n'}, "",
             "docs/layers.md: faces of base lists face.h, which does not exist"),
            ("production code including tools/",
             {"src/lib/lib2.cpp": '#include "tools/fixture.h"\n'}, "",
             "src/lib/lib2.cpp: production code includes tools/fixture.h"),
            ("production code including a test header",
             {"src/lib/lib2.cpp": '#include "src/top/tests/helper.h"\n', "src/top/tests/helper.h": ""}, "",
             "src/lib/lib2.cpp: production code includes test header src/top/tests/helper.h"),
            ("production code including a test header of its own unit",
             {"src/top/more.cpp": '#include "src/top/tests/helper.h"\n', "src/top/tests/helper.h": ""}, "",
             "src/top/more.cpp: production code includes test header src/top/tests/helper.h"),
            ("a folder on no floor",
             {"src/stray/stray.cpp": "int stray() { return 0; }\n"}, "",
             "src/stray/stray.cpp: its folder is on no floor of docs/layers.md"),
            ("platform including src/",
             {"platform/core/core.cpp": '#include "src/base/face.h"\n'}, "",
             "platform/core/core.cpp: platform/ includes src/ or tools/"),
        ]
        for name, changes, upward, expected in cases:
            with self.subTest(name):
                self.assertIn(expected, run_check(changes, upward))

    def test_a_sealed_floor_takes_no_upward_include(self):
        cases = [
            ("an upward entry of a sealed unit", {"src/base/up.cpp": '#include "src/lib/api.h"\n'}, UP_LIB,
             "docs/layers.md: upward entry base → lib: base is sealed and takes none"),
            ("an upward include of a sealed unit", {"src/base/up.cpp": '#include "src/lib/api.h"\n'}, "",
             "src/base/up.cpp: base includes src/lib/api.h of higher floor lib, and base is sealed "
             "(pass the call in through a hook, or move the routine down)"),
        ]
        for name, changes, upward, expected in cases:
            with self.subTest(name):
                self.assertIn(expected, run_check(changes, upward, sealed=True))
        with self.subTest("a sealed unit may still include a higher floor's rows header"):
            self.assertEqual(run_check({}, sealed=True), [])
        with self.subTest("a rows header may include a sealed floor's face"):
            row = {"src/top/top_row.h": '#pragma once\n#include "src/base/face.h"\nstruct top_rec { char c[2]; };\n'}
            self.assertEqual(run_check(row, sealed=True), [])
        with self.subTest("the floors above the seal still take listed entries"):
            self.assertEqual(run_check({"src/lib/up.cpp": '#include "src/top/entry.h"\n', **TOP_ALONE},
                                       "- `lib` → `top`: `entry.h` — the library needs the top's call.\n",
                                       sealed=True), [])

    def test_a_circle_between_units_fails_even_when_listed(self):
        circle = {"src/lib/up.cpp": '#include "src/top/entry.h"\n'}
        upward = "- `lib` → `top`: `entry.h` — the library needs the top's call.\n"
        self.assertIn("include circle between units: lib top (a listed upward include closes it: pass the call in)",
                      run_check(circle, upward))
        with self.subTest("an upward include that closes no circle passes"):
            self.assertEqual(run_check({**circle, **TOP_ALONE}, upward), [])

    def test_file_circles(self):
        one_unit = {"src/top/a.h": "#pragma once\n", "src/top/a.cpp": '#include "src/top/b.h"\n',
                    "src/top/b.h": "#pragma once\n", "src/top/b.cpp": '#include "src/top/a.h"\n'}
        self.assertEqual(file_circles_of(one_unit), ([["src/top/a", "src/top/b"]], []))
        across = {"src/base/face.cpp": '#include "src/top/entry.h"\n',
                  "src/top/entry.cpp": '#include "src/base/face.h"\n'}
        self.assertEqual(file_circles_of(across), ([], [["src/base/face", "src/top/entry"]]))
        with self.subTest("a rows header of another unit ties no circle"):
            rows = {"src/top/top_row.cpp": '#include "src/base/face.h"\n'}
            self.assertEqual(file_circles_of(rows), ([], []))

    def test_allowed(self):
        cases = [
            ("a listed upward include", {"src/base/up.cpp": '#include "src/lib/api.h"\n', **LIB_ALONE}, UP_LIB),
            ("a listed upward entry written over two lines",
             {"src/base/up.cpp": '#include "src/lib/api.h"\n', **LIB_ALONE},
             "- `base` → `lib`:\n  `api.h` — the base needs\n  the library's call.\n"),
            ("a test including private headers of any unit",
             {"src/lib/tests/lib_test.cpp": '#include "src/base/private.h"\n#include "src/lib/rows/private_rows.h"\n'},
             ""),
            ("a benchmark including a private header",
             {"src/top/bench/top_bench.cpp": '#include "src/base/private.h"\n'}, ""),
        ]
        for name, changes, upward in cases:
            with self.subTest(name):
                self.assertEqual(run_check(changes, upward), [])


if __name__ == "__main__":
    unittest.main()
