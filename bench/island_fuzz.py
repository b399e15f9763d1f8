"""A fuzz of islands in holes, of Booleans where an operand's parts touch and of Booleans where an
operand's hole touches its outline, by section, with counts.

    PYTHONPATH=build/dev/python python3 -P bench/island_fuzz.py [drawings] [seed]   (default 20000, 1)

The Boolean sections draw a tenth as many operands (their exact integration is slow).

Sections:
- islands: random drawings of tests/island_drawings.py (an outline with a convex hole and an island
  in it, apart, touching at a corner, at points of the hole's sides or at their midpoints, now and
  then an island in a hole of the island; 1 to 2000 mm, turned by any angle, placed up to 1e5 mm
  away). Each is built three ways (constructor with the lists shuffled, from_polygons of the rings
  shuffled and turned either way, a union of the outline with its hole and the islands), each
  moved four ways (shift(0, 0), a rotation, a mirror, a shift by 3.3e6), and each of those rebuilt
  from its contours: area against the drawing's own shoelace sums, outer and hole counts as drawn.
- Booleans: an L and a triangle drawn on whole numbers (touching or apart, not overlapping), combined with a
  copy of themselves shifted by whole numbers by each of the four operations (both ways round on the
  first shift, and for the difference on every shift), against the areas of an exact integration by
  slabs (tests/exact_areas.py).
- holes touching their outline: operands whose hole meets their outline at a vertex, drawn on
  thirds and sixths near the seeds of tests/boolean_drawings.py, combined with copies of themselves
  moved as the seed says and at random, by each operation both ways round, against the same exact
  areas.
Prints the counts and the failures found (none expected).
"""

import collections
import math
import os
import random
import sys
from fractions import Fraction

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests"))

import tavrix._tavrix as m  # noqa: E402
from boolean_drawings import against_exact, touching_hole  # noqa: E402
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
        shifts = [(0, 3), (0, 1), (1, 1), (2, 1), (rnd.randint(-3, 3), rnd.randint(-3, 3))]
        pairs += len(shifts)
        for f in against_exact(rings, [], shifts):
            failures[f[0]] += 1
            examples.append((rings,) + f)
    print(f"Booleans against exact areas: {pairs} pairs, failures {dict(failures) or 'none'}")
    for e in examples[:10]:
        print("  ", e)


def touching_holes(count, rnd):
    drawings, pairs, failures = 0, 0, collections.Counter()
    examples = []
    for _ in range(count):
        drawing = touching_hole(rnd)
        if drawing is None:
            continue
        outline, hole, shifts = drawing
        shifts = shifts + [(rnd.randint(-3, 3), rnd.randint(-2, 2)),
                           (Fraction(rnd.randint(-9, 9), 3), rnd.randint(-2, 2))]
        drawings += 1
        pairs += len(shifts)
        for f in against_exact([outline], [hole], shifts):
            failures[f[0]] += 1
            examples.append((outline, hole) + f)
    print(f"holes touching their outline against exact areas: {drawings} drawings, {pairs} pairs, "
          f"failures {dict(failures) or 'none'}")
    for e in examples[:10]:
        print("  ", e)


def main(argv):
    count = int(argv[0]) if argv else 20000
    rnd = random.Random(int(argv[1]) if len(argv) > 1 else 1)
    islands(count, rnd)
    xors(max(count // 10, 1), rnd)
    touching_holes(max(count // 10, 1), rnd)


if __name__ == "__main__":
    main(sys.argv[1:])
