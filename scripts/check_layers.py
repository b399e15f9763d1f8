#!/usr/bin/env python3
"""Checks that the engine's includes run one way: a module may include itself and the modules
listed before it, never one listed after it. Every engine file must belong to a module, so a new
folder or public header has to be placed in the order below before the tests pass. The engine
also stays free of Python.

    python3 scripts/check_layers.py        (exit status 1 and one line per fault otherwise)
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# The modules from the bottom up, each with its public headers (under core/include/tavrix) and
# its sources (folders under core/src). A folder or header name ending in "/" is a whole tree.
MODULES = [
    ("words", ["words.hpp"], []),
    ("format", ["format.hpp"], ["format/"]),
    ("error", ["error.hpp", "interrupt.hpp", "user_count.hpp", "user_number.hpp"], ["error/"]),
    ("parallel", [], ["parallel/"]),
    ("linalg", ["linalg.hpp"], ["linalg/"]),
    ("material", ["material/"], ["material/"]),
    # Building a geometry already needs the exact grid kernel (snapping, repair, nesting), which
    # works on the geometry's own rings: the two are one layer.
    ("geometry", ["geometry.hpp", "planar.hpp", "ring_position.hpp", "ops.hpp"], ["geometry/", "ops/"]),
    ("effort", ["effort.hpp", "frame.hpp"], ["frame/"]),
    ("library", ["library.hpp"], ["library/"]),
    ("symmetry", ["symmetry.hpp"], ["symmetry/"]),
    ("properties", ["properties.hpp"], ["properties/"]),
    ("mesh", ["mesh.hpp"], ["mesh/"]),
    ("io", ["io/"], ["io/"]),
    ("fea", ["fea.hpp"], ["fea/"]),
    ("warping", ["warping.hpp"], ["warping/"]),
    ("stress", ["stress.hpp", "point_location.hpp"], ["stress/"]),
    ("section", ["section.hpp"], ["section/"]),
    ("composite", ["composite.hpp", "composite_dxf.hpp", "composite_section.hpp"], ["composite/"]),
    ("thinwall", ["thinwall/"], ["thinwall/"]),
    ("rc", ["rc/"], ["rc/"]),
]

INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def matches(relative: str, pattern: str) -> bool:
    return relative.startswith(pattern) if pattern.endswith("/") else relative == pattern


def module_of(core: pathlib.Path, path: pathlib.Path):
    """The (rank, name) of the module an engine file belongs to, or None."""
    for rank, (name, headers, sources) in enumerate(MODULES):
        if path.is_relative_to(core / "include" / "tavrix"):
            relative = path.relative_to(core / "include" / "tavrix").as_posix()
            if any(matches(relative, h) for h in headers):
                return rank, name
        elif path.is_relative_to(core / "src"):
            relative = path.relative_to(core / "src").as_posix()
            if any(matches(relative, s) for s in sources):
                return rank, name
    return None


def resolve(core: pathlib.Path, including: pathlib.Path, bracket: str, target: str):
    """The engine file an include names, or None for a header from outside the engine."""
    candidates = [core / "include" / target, core / "src" / target]
    if bracket == '"':
        candidates.insert(0, including.parent / target)
    for candidate in candidates:
        if candidate.is_file():
            return candidate.resolve()
    return None


def faults(core: pathlib.Path = ROOT / "core"):
    """One line per include that runs the wrong way, per engine file outside every module and
    per engine file that includes Python."""
    core = core.resolve()
    files = sorted(p for p in core.glob("include/**/*") if p.suffix in (".hpp", ".h"))
    files += sorted(p for p in core.glob("src/**/*") if p.suffix in (".hpp", ".h", ".cpp"))
    for path in files:
        shown = path.relative_to(core.parent).as_posix()
        here = module_of(core, path)
        if here is None:
            yield f"{shown}: belongs to no module (add it to MODULES in scripts/check_layers.py)"
            continue
        for bracket, target in INCLUDE_LINE.findall(path.read_text(encoding="utf-8")):
            if target == "Python.h" or target.startswith("py/"):
                yield f"{shown}: the engine includes Python ({target})"
                continue
            included = resolve(core, path, bracket, target)
            if included is None:
                if bracket == '"':
                    yield f'{shown}: "{target}" names no engine file'
                continue
            there = module_of(core, included)
            if there is None:
                continue  # reported where that file itself is checked
            if there[0] > here[0]:
                yield f"{shown}: module '{here[1]}' includes {target} of module '{there[1]}', which lies above it"


def main() -> int:
    found = list(faults())
    for line in found:
        print(line)
    if found:
        print(f"check_layers: {len(found)} include(s) run the wrong way")
        return 1
    print(f"check_layers: the engine's includes run one way ({len(MODULES)} modules)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
