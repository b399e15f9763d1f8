"""Random sections with islands in holes, apart from their hole or touching it at points, and the
checks that every construction of one must pass: its area against the drawing's own shoelace sums,
one form (outer and hole counts) whichever construction builds it and whichever move moves it, and
`Geometry(*g.contours())` rebuilding it. Used by tests/test_geometry_islands.py and, at a larger
count, by bench/island_fuzz.py."""

import math
import random

import tavrix._tavrix as m


def shoelace(ring):
    """The signed area of the ring: exact for whole numbers and fractions."""
    x0, y0 = ring[0]
    return sum((a - x0) * (d - y0) - (c - x0) * (b - y0) for (a, b), (c, d) in zip(ring, ring[1:] + ring[:1])) / 2


def ngon(n, r, cx=0.0, cy=0.0, phase=0.0):
    return [(cx + r * math.cos(phase + 2 * math.pi * k / n), cy + r * math.sin(phase + 2 * math.pi * k / n))
            for k in range(n)]


def between(a, b, t):
    return (a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]))


def island_in(hole, centre, rnd):
    """An island in a convex hole: apart from it, touching it at one corner, or touching it at two
    or more points of its sides (corners of the island on the hole's sides). Returns the ring and
    how it meets the hole."""
    k = len(hole)
    how = rnd.choice(["apart", "corner", "points", "medial"])
    if how == "apart":
        inradius = min(abs(shoelace([centre, hole[i], hole[(i + 1) % k]])) * 2 / math.dist(hole[i], hole[(i + 1) % k])
                       for i in range(k))
        return ngon(rnd.randint(3, 7), inradius * rnd.uniform(0.2, 0.8), *centre, rnd.uniform(0, 2 * math.pi)), how
    if how == "corner":
        v = hole[rnd.randrange(k)]
        # Two more corners towards the centre, on either side of the line from the corner to it.
        a, b = between(v, centre, 0.6), between(v, centre, 0.9)
        d = (b[0] - a[0], b[1] - a[1])
        return [v, (a[0] - 0.5 * d[1], a[1] + 0.5 * d[0]), b, (a[0] + 0.5 * d[1], a[1] - 0.5 * d[0])], how
    if how == "medial":
        return [between(hole[i], hole[(i + 1) % k], 0.5) for i in range(k)], how
    sides = sorted(rnd.sample(range(k), rnd.randint(min(3, k), k)))
    if len(sides) < 3:
        sides = list(range(k))
    return [between(hole[i], hole[(i + 1) % k], rnd.choice([0.25, 1 / 3, 0.5, 0.6])) for i in sides], how


def drawing(rnd):
    """(outers, holes, area, how): an outline with a convex hole and an island in it, now and then
    a hole in the island holding a second island; placed anywhere, turned by any angle."""
    size = rnd.choice([1.0, 100.0, 2000.0])
    outline = [(0, 0), (size, 0), (size, size), (0, size)]
    centre = (size / 2, size / 2)
    hole = ngon(rnd.randint(3, 8), size * 0.4, *centre, rnd.uniform(0, 2 * math.pi))
    island, how = island_in(hole, centre, rnd)
    outers, holes = [outline, island], [hole]
    if how == "apart" and rnd.random() < 0.3:
        # A hole in the island and an island in that hole, apart.
        inner = [between(centre, p, 0.5) for p in island]
        outers.append([between(centre, p, 0.5) for p in inner])
        holes.append(inner)
    area = sum(abs(shoelace(r)) for r in outers) - sum(abs(shoelace(r)) for r in holes)
    angle = rnd.choice([0.0, 90.0, 37.0, rnd.uniform(0, 360)])
    dx, dy = rnd.choice([(0.0, 0.0), (1e5, -3e4), (rnd.uniform(-1e3, 1e3), rnd.uniform(-1e3, 1e3))])
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def place(ring):
        return [(c * x - s * y + dx, s * x + c * y + dy) for x, y in ring]

    return [place(r) for r in outers], [place(r) for r in holes], area, how


def counts(g):
    outers, holes = g.contours()
    return len(outers), len(holes)


def check(rnd, outers, holes, area):
    """The constructions of one drawing and their moves; returns the list of failures (empty when
    every check holds) and the number of geometries checked."""
    failures, checked = [], 0
    expected = (len(outers), len(holes))
    shuffled_outers, shuffled_holes = outers[:], holes[:]
    rnd.shuffle(shuffled_outers)
    rnd.shuffle(shuffled_holes)
    flat = [r if rnd.random() < 0.5 else r[::-1] for r in outers + holes]
    rnd.shuffle(flat)
    builds = {
        "constructor": lambda: m.Geometry(shuffled_outers, shuffled_holes),
        "from_polygons": lambda: m.Geometry.from_polygons(flat),
        "union": lambda: m.Geometry([outers[0]], holes[:1]) | m.Geometry(outers[1:], holes[1:]),
    }
    moves = {
        "shift0": lambda g: g.shift(0, 0),
        "rotate": lambda g: g.rotate(rnd.choice([90.0, 37.0, rnd.uniform(0, 360)])),
        "mirror": lambda g: g.mirror(rnd.choice("xy"), rnd.uniform(-10, 10)),
        "far": lambda g: g.shift(3.3e6, -1e5),
    }
    for name, build in builds.items():
        try:
            g = build()
        except m.TavrixError as e:
            failures.append((name, str(e)))
            continue
        for label, h in [(name, g)] + [(f"{name} {mv}", move(g)) for mv, move in moves.items()]:
            for what, k in ((label, h), (f"{label} round trip", m.Geometry(*h.contours()))):
                checked += 1
                if counts(k) != expected:
                    failures.append((what, "form", counts(k), expected))
                if not math.isclose(k.area, area, rel_tol=1e-9):
                    failures.append((what, "area", k.area, area))
    return failures, checked
