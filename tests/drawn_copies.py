"""A square drawn many times over on one spot inside a plate, with a small square held apart
from the copies or in their corner: the cases of copies shared by the tests of the geometry
construction and of the DXF imports.

By the nesting rule a ring is solid when an even number of rings hold it. The copies do not hold
one another, so each lies in the plate alone and is a hole; the small square lies in the plate and
in every copy, so it is solid exactly when 1 + copies is even. A construction that counted the
copies once would make it solid for every count.
"""

import math

COPIES = [1, 2, 3, 4, 1500, 1501]

PLATE = [(0.0, 0.0), (100.0, 0.0), (100.0, 80.0), (0.0, 80.0)]
COPY = [(10.0, 20.0), (50.0, 20.0), (50.0, 60.0), (10.0, 60.0)]
SMALL = {
    "apart": [(25.0, 35.0), (35.0, 35.0), (35.0, 45.0), (25.0, 45.0)],
    "in their corner": [(10.0, 20.0), (20.0, 20.0), (20.0, 30.0), (10.0, 30.0)],
}
# Far away, every point is turned by 30 degrees about the origin and moved by (1e7, -3e6).
WHERE = {"at the origin": (0.0, (0.0, 0.0)), "far away and turned": (math.radians(30), (1e7, -3e6))}


def placed(ring, where):
    turn, (dx, dy) = WHERE[where]
    c, s = math.cos(turn), math.sin(turn)
    return [(x * c - y * s + dx, x * s + y * c + dy) for x, y in ring]


def copy_number(k, ring=COPY):
    """The k-th copy starts at corner k % 4, and runs the other way round every other four."""
    start = k % 4
    ring = ring[start:] + ring[:start]
    return ring if (k // 4) % 2 == 0 else [ring[0]] + ring[1:][::-1]


def rings_of(copies, small):
    """The plate, the copies and the small square, in that order."""
    return [PLATE] + [copy_number(k) for k in range(copies)] + [SMALL[small]]


def expected_area(copies):
    return 100 * 80 - 40 * 40 + (10 * 10 if (1 + copies) % 2 == 0 else 0)
