#!/usr/bin/env python3
"""Checks the layers of the source tree by its #include lines:

- the units of core/ (a .h and its .cpp are one unit) include each other
  without a cycle;
- core/ includes no Qt header and nothing from ui/ or cli/;
- ui/ includes nothing from cli/, nor cli/ from ui/.

    python3 scripts/check_includes.py [ROOT]    # ROOT: the source tree
    python3 scripts/check_includes.py --self-test

Prints every fault and exits with 1 when there is one; a cycle is named unit
by unit, with the file and line of each include that closes it."""

import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_ENDINGS = (".h", ".cpp")


def sources(root, folder):
    """The .h and .cpp files under a folder, as paths from the root."""
    found = []
    for parent, dirs, files in os.walk(os.path.join(root, folder)):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_ENDINGS):
                found.append(os.path.relpath(os.path.join(parent, name), root).replace(os.sep, "/"))
    return found


def includes(root, path):
    """(line number, bracket, included name) of each #include of a file."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1), match.group(2)


def unit_of(path):
    """core/csv_reader.cpp and core/csv_reader.h are the unit core/csv_reader."""
    return os.path.splitext(path)[0]


def units(root, paths):
    """The unit of each file. A .cpp without a .h of its own (one header, its
    code in several files) belongs to the unit of the header it includes
    first, as every .cpp here includes its own header first."""
    headers = {unit_of(path) for path in paths if path.endswith(".h")}
    unit = {}
    for path in paths:
        unit[path] = unit_of(path)
        if path.endswith(".cpp") and unit[path] not in headers:
            for _, bracket, name in includes(root, path):
                if bracket == '"' and name.startswith("core/") and name.endswith(".h"):
                    unit[path] = unit_of(name)
                break
    return unit


def cycles(graph):
    """One cycle (a list of units, the first repeated at the end) for each
    group of units that reach each other, by Tarjan's components."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []

    def visit(unit):
        index[unit] = low[unit] = len(index)
        stack.append(unit)
        on_stack.add(unit)
        for other in sorted(graph.get(unit, ())):
            if other not in index:
                visit(other)
                low[unit] = min(low[unit], low[other])
            elif other in on_stack:
                low[unit] = min(low[unit], index[other])
        if low[unit] == index[unit]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == unit:
                    break
            if len(group) > 1:
                groups.append(set(group))

    for unit in sorted(graph):
        if unit not in index:
            visit(unit)

    found = []
    for group in groups:
        # The shortest way from the group's first unit back to itself.
        start = min(group)
        previous = {start: None}
        queue = [start]
        closing = None
        while queue and closing is None:
            unit = queue.pop(0)
            for other in sorted(graph[unit] & group):
                if other == start:
                    closing = unit
                    break
                if other not in previous:
                    previous[other] = unit
                    queue.append(other)
        path = [start]
        unit = closing
        while unit is not None and unit != start:
            path.append(unit)
            unit = previous[unit]
        found.append([start] + path[1:][::-1] + [start])
    return sorted(found)


def check(root):
    """The faults of a source tree, as lines of text."""
    faults = []
    graph = {}
    where = {}  # (unit, unit) -> the first file:line that makes the edge
    core = sources(root, "core")
    unit_of_file = units(root, core)
    for path in core:
        unit = unit_of_file[path]
        graph.setdefault(unit, set())
        for number, bracket, name in includes(root, path):
            place = f"{path}:{number}"
            if bracket == "<" and name.startswith("Q"):
                faults.append(f"{place}: the core includes the Qt header <{name}>")
            elif name.startswith(("ui/", "cli/")):
                faults.append(f'{place}: the core includes "{name}"')
            elif name.startswith("core/") and name.endswith(SOURCE_ENDINGS):
                other = unit_of(name)
                if other != unit:
                    graph[unit].add(other)
                    where.setdefault((unit, other), place)
    for folder, other in (("ui", "cli"), ("cli", "ui")):
        for path in sources(root, folder):
            for number, _, name in includes(root, path):
                if name.startswith(other + "/"):
                    faults.append(f'{path}:{number}: {folder}/ includes "{name}"')
    for cycle in cycles(graph):
        steps = ", ".join(where[(a, b)] for a, b in zip(cycle, cycle[1:]))
        faults.append(f"core units in a cycle: {' -> '.join(cycle)} ({steps})")
    return faults


def self_test():
    """Trees with each kind of fault must fail, and only with that fault."""
    cases = [
        ("a clean tree", {"core/a.h": "", "core/a.cpp": '#include "core/a.h"\n#include "core/b.h"\n',
                          "core/b.h": "#include <string>\n#include <queue>\n", "ui/w.cpp": '#include "core/a.h"\n',
                          "cli/c.cpp": '#include "core/b.h"\n'}, []),
        ("two units", {"core/a.h": '#include "core/b.h"\n', "core/b.h": "", "core/b.cpp": '#include "core/a.h"\n'},
         ["core units in a cycle: core/a -> core/b -> core/a (core/a.h:1, core/b.cpp:1)"]),
        ("three units through their .cpp files",
         {"core/a.h": "", "core/b.h": "", "core/c.h": "", "core/a.cpp": '#include "core/b.h"\n',
          "core/b.cpp": '\n#include "core/c.h"\n',
          "core/c.cpp": '#  include "core/a.h"\n', "core/d.cpp": '#include "core/a.h"\n'},
         ["core units in a cycle: core/a -> core/b -> core/c -> core/a (core/a.cpp:1, core/b.cpp:2, core/c.cpp:1)"]),
        # As number_text.h, whose code is in number_format.cpp and number_parse.cpp.
        ("a header whose code is in other files",
         {"core/t.h": '#include "core/d.h"\n', "core/t_read.cpp": '#include "core/t.h"\n#include "core/r.h"\n',
          "core/t_write.cpp": '#include "core/t.h"\n', "core/r.h": '#include "core/t.h"\n',
          "core/d.h": "", "core/d_form.cpp": '#include <string>\n#include "core/d.h"\n'},
         ["core units in a cycle: core/r -> core/t -> core/r (core/r.h:1, core/t_read.cpp:2)"]),
        ("a Qt header in the core", {"core/a.cpp": "#include <QString>\n"},
         ["core/a.cpp:1: the core includes the Qt header <QString>"]),
        ("the core on the windows", {"core/a.h": '#include "ui/text.h"\n'},
         ['core/a.h:1: the core includes "ui/text.h"']),
        ("the windows on the command line", {"ui/w.cpp": '#include "cli/run.h"\n'},
         ['ui/w.cpp:1: ui/ includes "cli/run.h"']),
        ("the command line on the windows", {"cli/sub/r.cpp": '#include "ui/seam.h"\n'},
         ['cli/sub/r.cpp:1: cli/ includes "ui/seam.h"']),
    ]
    failed = 0
    for name, files, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            got = check(root)
        if got != expected:
            failed += 1
            print(f"{name}: expected {expected}, got {got}")
    return 1 if failed else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    faults = check(root)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
