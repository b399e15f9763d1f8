"""A fuzz of islands in holes and of xors where an operand's parts touch, by section, with counts.

    PYTHONPATH=build/dev/python python3 -P bench/island_fuzz.py [drawings] [seed]   (default 20000, 1)

The Boolean section draws a tenth as many operands (its exact integration is slow).

Sections:
- islands: random drawings of tests/island_drawings.py (an outline with a convex hole and an island
  in it, apart, touching at a corner, at points of the hole's sides or at their midpoints, now and
  then an island in a hole of the island; 1 to 2000 mm, turned by any angle, placed up to 1e5 mm
  away). Each is built three ways (constructor with the lists shuffled, from_polygons of the rings
  shuffled and turned either way, a union of the outline with its hole and the islands), each
  moved four ways (shift(0, 0), a rotation, a mirror, a shift by 3.3e6), and each of those rebuilt
  from its contours: area against the drawing's own shoelace sums, outer and hole counts as drawn.
- Booleans: an L and a triangle drawn on whole numbers (touching or apart, not overlapping), combined with a
  copy of themselves shifted by whole numbers by each of the four operations, against the areas of
  an exact integration by slabs (tests/exact_areas.py).
Prints the counts and the failures found (none expected).
"""

import collections
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests"))

import tavrix._tavrix as m  # noqa: E402
from exact_areas import INSIDE, boolean_area  # noqa: E402
from island_drawings import check, drawing, shoelace  # noqa: E402


def islands(count, rnd):
    kinds, failures, geometries = collections.Counter(), [], 0
    for _ in range(count):
        outers, holes, area, how = drawing(rnd)
        kinds[how] += 1
        found, checked = check(rnd, outers, holes, area)
        geometries += checked
        failures += [(how,) + f for f in found]
    print(f"islands: {count} drawings ({dict(kinds)}), {geometries} geometries checked, {len(failures)} failures")
    for f in failures[:10]:
        print("  ", f)


def l_shape(rnd):
    w, h = rnd.randint(2, 6), rnd.randint(2, 6)
    nx, ny = rnd.randint(1, w - 1), rnd.randint(1, h - 1)
    # The w x h rectangle less an nx x ny notch at its top right corner, turned by quarter turns.
    ring = [(0, 0), (w, 0), (w, h - ny), (w - nx, h - ny), (w - nx, h), (0, h)]
    for _ in range(rnd.randrange(4)):
        ring = [(-y, x) for x, y in ring]
    return ring


def area_or_zero(f):
    try:
        return f().area
    except m.TavrixError:
        return 0.0


def xors(count, rnd):
    pairs, failures = 0, collections.Counter()
    examples = []
    for _ in range(count):
        triangle = [(rnd.randint(-1, 7), rnd.randint(-1, 7)) for _ in range(3)]
        if shoelace(triangle) == 0:
            continue
        rings = [l_shape(rnd), triangle]
        try:
            g = m.Geometry(rings)
        except m.TavrixError:
            continue
        if not math.isclose(g.area, sum(abs(shoelace(r)) for r in rings), rel_tol=1e-12):
            continue  # parts that overlap: the operand is their union, not their even-odd region
        for shift in [(0, 3), (0, 1), (1, 1), (2, 1), (rnd.randint(-3, 3), rnd.randint(-3, 3))]:
            h = g.shift(*shift)
            copy = [[(x + shift[0], y + shift[1]) for x, y in r] for r in rings]
            pairs += 1
            for op in INSIDE:
                exact = float(boolean_area(rings, copy, op))
                got = area_or_zero(lambda: getattr(g, op)(h))
                if not math.isclose(got, exact, rel_tol=1e-9, abs_tol=1e-9):
                    failures[op] += 1
                    examples.append((op, rings, shift, got, exact))
    print(f"Booleans against exact areas: {pairs} pairs, failures {dict(failures) or 'none'}")
    for e in examples[:10]:
        print("  ", e)


def main(argv):
    count = int(argv[0]) if argv else 20000
    rnd = random.Random(int(argv[1]) if len(argv) > 1 else 1)
    islands(count, rnd)
    xors(max(count // 10, 1), rnd)


if __name__ == "__main__":
    main(sys.argv[1:])
