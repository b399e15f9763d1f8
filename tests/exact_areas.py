"""Exact areas of Boolean operations on polygons with rational coordinates, by slabs: between two
consecutive abscissae of vertices and crossings, the edges that span the slab are ordered by height
and the region between each two of them is a trapezoid, in the result or not by the parity of the
edges of each operand below it. Independent of the engine (and slow: for small drawings only)."""

import itertools
from fractions import Fraction


def _edges(rings):
    out = []
    for ring in rings:
        pts = [(Fraction(x), Fraction(y)) for x, y in ring]
        for a, b in zip(pts, pts[1:] + pts[:1]):
            if a[0] != b[0]:
                out.append((a, b))
    return out


def _height(edge, x):
    (x0, y0), (x1, y1) = edge
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0)


INSIDE = {
    "union": lambda a, b: a or b,
    "intersection": lambda a, b: a and b,
    "difference": lambda a, b: a and not b,
    "symmetric_difference": lambda a, b: a != b,
}


def boolean_area(a_rings, b_rings, op):
    """The area of `a op b`, each operand the even-odd region of its rings, op one of INSIDE."""
    ea, eb = _edges(a_rings), _edges(b_rings)
    xs = {Fraction(x) for ring in a_rings + b_rings for x, _ in ring}
    for (a, b), (c, d) in itertools.combinations(ea + eb, 2):
        den = (b[0] - a[0]) * (d[1] - c[1]) - (b[1] - a[1]) * (d[0] - c[0])
        if den == 0:
            continue
        t = ((c[0] - a[0]) * (d[1] - c[1]) - (c[1] - a[1]) * (d[0] - c[0])) / den
        u = ((c[0] - a[0]) * (b[1] - a[1]) - (c[1] - a[1]) * (b[0] - a[0])) / den
        if 0 <= t <= 1 and 0 <= u <= 1:
            xs.add(a[0] + t * (b[0] - a[0]))
    xs = sorted(xs)
    total = Fraction(0)
    for x0, x1 in zip(xs, xs[1:]):
        xm = (x0 + x1) / 2
        spans = sorted((_height(e, xm), _height(e, x0), _height(e, x1), side)
                       for side, edges in ((0, ea), (1, eb)) for e in edges
                       if min(e[0][0], e[1][0]) <= x0 and x1 <= max(e[0][0], e[1][0]))
        inside = [False, False]
        for (_, low0, low1, side), above in zip(spans, spans[1:]):
            inside[side] = not inside[side]
            if INSIDE[op](*inside):
                total += ((above[1] - low0) + (above[2] - low1)) / 2 * (x1 - x0)
    return total
