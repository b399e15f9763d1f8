"""Random operands of Boolean operations whose hole touches their outline at a vertex, and the check
of every operation of one with shifted copies of itself against the exact areas of exact_areas.py.

The operands are drawn near seed drawings: points moved by thirds and sixths (a point that outline
and hole share moves with both), then turned by quarter turns and mirrored, all exactly, so that
the slab integration sees the very drawing the engine sees. Where an outline and its hole meet at
a vertex, a thin piece lies between the hole's side and the outline's side there; an edge of the
copy that cuts it off, level with sides of both, leaves it a part of the result of its own. Used by
tests/test_geometry_boolean.py and, at a larger count, by bench/island_fuzz.py."""

import math
from fractions import Fraction

import tavrix._tavrix as m
from exact_areas import INSIDE, boolean_area
from island_drawings import shoelace

# (outline, hole, shifts): the hole meets the outline at (1, 2); its side from there to (7/3, 1)
# runs beside the outline's side to (5/2, 1), and the copy moved by (1, 1) cuts the piece between
# them off along y = 1, the level of the outline's top and of the hole's bottom.
F = Fraction
SEEDS = [
    ([(4, 0), (6, 0), (6, 1), (F(5, 2), 1), (1, 2), (0, 2), (0, 0), (F(11, 3), 0), (5, -1)],
     [(1, 2), (F(7, 3), 1), (1, 1)], [(1, 1), (-1, -1)]),
    # A plainer one: a block whose hole, a triangle under a slope of its roof, meets it at the
    # slope's upper corner; the intersection with the copy moved by (1, 2) is the piece between
    # them (1/3 wide at y = 2, 1 high: 1/6) alone.
    ([(0, 0), (4, 0), (4, 2), (2, 2), (1, 3), (0, 3)], [(1, 3), (F(5, 3), 2), (1, 2)], [(0, 2), (1, 2), (0, -2)]),
]


def _turned(p, quarters, mirrored):
    x, y = p
    for _ in range(quarters):
        x, y = -y, x
    return (-x, y) if mirrored else (x, y)


def touching_hole(rnd):
    """(outline, hole, shifts) in exact numbers near one of the seeds, with the seed's shifts of the
    copy turned as the drawing is, or None where the moved drawing is not an outline holding its
    hole (the outline filling what its shoelace sum says, the hole inside it)."""
    outline, hole, shifts = rnd.choice(SEEDS)
    moved = {}

    def move(p):
        if p not in moved:
            q = (F(p[0]), F(p[1]))
            if rnd.random() < 0.3:
                d = rnd.choice([1, 2, 3, 6])
                q = (q[0] + F(rnd.randint(-2, 2), d), q[1] + (F(rnd.randint(-1, 1), d) if rnd.random() < 0.3 else 0))
            moved[p] = q
        return moved[p]

    outline, hole = [move(p) for p in outline], [move(p) for p in hole]
    if len(set(outline)) < len(outline) or shoelace(outline) == 0 or shoelace(hole) == 0:
        return None
    # A ring that crosses itself fills less by the even-odd rule than its shoelace sum says; a hole
    # inside its outline leaves all of itself in their intersection.
    if boolean_area([outline], [], "union") != abs(shoelace(outline)):
        return None
    if boolean_area([outline], [hole], "intersection") != abs(shoelace(hole)):
        return None
    quarters, mirrored = rnd.randrange(4), rnd.random() < 0.5
    return ([_turned(p, quarters, mirrored) for p in outline], [_turned(p, quarters, mirrored) for p in hole],
            [_turned(s, quarters, mirrored) for s in shifts])


def _floats(ring):
    return [(float(x), float(y)) for x, y in ring]


def _area_or_zero(f):
    try:
        return f().area
    except m.TavrixError:
        return 0.0


def against_exact(outers, holes, shifts):
    """Every operation of the geometry of exact `outers` and `holes` (each hole inside an outer)
    with its copies moved by `shifts`, both ways round, against the exact area: the list of
    (op, shift, swapped, area, exact) where they differ."""
    g = m.Geometry([_floats(r) for r in outers], [_floats(r) for r in holes])
    rings = outers + holes
    failures = []
    for shift in shifts:
        h = g.shift(float(shift[0]), float(shift[1]))
        copy = [[(x + shift[0], y + shift[1]) for x, y in r] for r in rings]
        for op in INSIDE:
            for swapped, (a, b), (ra, rb) in ((False, (g, h), (rings, copy)), (True, (h, g), (copy, rings))):
                if swapped and op in ("union", "intersection", "symmetric_difference") and shift != shifts[0]:
                    continue  # symmetric operations: both orders are read on the first shift only
                exact = float(boolean_area(ra, rb, op))
                got = _area_or_zero(lambda: getattr(a, op)(b))
                if not math.isclose(got, exact, rel_tol=1e-9, abs_tol=1e-9):
                    failures.append((op, shift, swapped, got, exact))
    return failures
