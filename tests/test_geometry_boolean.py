"""Boolean operations of geometries against closed forms: squares overlapping, sharing an edge,
touching at a corner, drawn twice, nested with holes, and regular polygons one inside another,
each also moved 1e6 mm away and turned, where the areas and the ring counts must not change;
operands whose parts or whose hole and outline touch at points, against an exact integration."""

import math
import random
from fractions import Fraction

import pytest

import tavrix._tavrix as m
from boolean_drawings import SEEDS, against_exact, touching_hole
from exact_areas import INSIDE, boolean_area

S = 2.0  # side of the squares


def square(x0, y0, s=S):
    return [(x0, y0), (x0 + s, y0), (x0 + s, y0 + s), (x0, y0 + s)]


def ngon(n, r, cx=0.0, cy=0.0):
    return [(cx + r * math.cos(2 * math.pi * k / n), cy + r * math.sin(2 * math.pi * k / n)) for k in range(n)]


def ngon_area(n, r):
    return 0.5 * n * r * r * math.sin(2 * math.pi / n)


OPS = {"|": lambda a, b: a | b, "-": lambda a, b: a - b, "&": lambda a, b: a & b, "^": lambda a, b: a ^ b}
PLACES = [(0.0, 0.0, 0.0), (0.0, 1e6, -1e6), (30.0, 0.0, 0.0), (17.0, 1e6, 1e6)]


def placed(g, angle, dx, dy):
    if angle:
        g = g.rotate(angle, (0.0, 0.0))
    return g.shift(dx, dy) if dx or dy else g


# Overlap of squares offset by half a side both ways: (S/2)^2 = S^2/4. Union 2 S^2 - S^2/4,
# difference S^2 - S^2/4, xor 2 (S^2 - S^2/4) = 6 S^2 / 4. Side by side they share an edge:
# the union is one rectangle of four corners, the intersection nothing. At a corner they touch at
# a point: the union is two rings. A small square in a large one makes a hole of the difference.
# Rings: (outers, holes) of the result.
Q = S * S
CASES = [
    ("half offset", [square(0, 0)], [square(S / 2, S / 2)],
     {"|": (7 * Q / 4, 1, 0), "-": (3 * Q / 4, 1, 0), "&": (Q / 4, 1, 0), "^": (6 * Q / 4, 2, 0)}),
    ("shared edge", [square(0, 0)], [square(S, 0)],
     {"|": (2 * Q, 1, 0), "-": (Q, 1, 0), "&": None, "^": (2 * Q, 1, 0)}),
    ("corner", [square(0, 0)], [square(S, S)],
     {"|": (2 * Q, 2, 0), "-": (Q, 1, 0), "&": None, "^": (2 * Q, 2, 0)}),
    ("same", [square(0, 0)], [square(0, 0)],
     {"|": (Q, 1, 0), "-": None, "&": (Q, 1, 0), "^": None}),
    ("inside", [square(0, 0, 4 * S)], [square(S, S)],
     {"|": (16 * Q, 1, 0), "-": (15 * Q, 1, 1), "&": (Q, 1, 0), "^": (15 * Q, 1, 1)}),
    ("hole filled", [square(0, 0, 4 * S)], [square(S, S, 2 * S)],
     {"|": (16 * Q, 1, 0), "-": (12 * Q, 1, 1), "&": (4 * Q, 1, 0), "^": (12 * Q, 1, 1)}),
    ("polygons nested", [ngon(64, 1000.0)], [ngon(64, 400.0)],
     {"|": (ngon_area(64, 1000.0), 1, 0), "-": (ngon_area(64, 1000.0) - ngon_area(64, 400.0), 1, 1),
      "&": (ngon_area(64, 400.0), 1, 0), "^": (ngon_area(64, 1000.0) - ngon_area(64, 400.0), 1, 1)}),
]


@pytest.mark.parametrize("angle, dx, dy", PLACES)
@pytest.mark.parametrize("name, a, b, expected", CASES, ids=[c[0] for c in CASES])
def test_booleans_against_closed_forms(name, a, b, expected, angle, dx, dy):
    ga, gb = placed(m.Geometry(a), angle, dx, dy), placed(m.Geometry(b), angle, dx, dy)
    for op, want in expected.items():
        if want is None:
            with pytest.raises(m.TavrixError, match="net area <= 0"):
                OPS[op](ga, gb)
            continue
        area, outers, holes = want
        g = OPS[op](ga, gb)
        assert g.area == pytest.approx(area, rel=1e-9), (name, op)
        got_outers, got_holes = g.contours()
        assert (len(got_outers), len(got_holes)) == (outers, holes), (name, op)


def test_shared_edge_union_is_one_rectangle_of_four_corners():
    outers, holes = (m.Geometry([square(0, 0)]) | m.Geometry([square(S, 0)])).contours()
    assert holes == []
    assert sorted(outers[0]) == sorted([(0.0, 0.0), (2 * S, 0.0), (2 * S, S), (0.0, S)])


@pytest.mark.parametrize("angle, dx, dy", PLACES)
def test_overlapping_circles_add_up(angle, dx, dy):
    # Inclusion and exclusion: |A u B| = |A| + |B| - |A n B|, |A ^ B| = |A u B| - |A n B|,
    # |A - B| = |A| - |A n B|, whatever the overlap's own shape.
    n = 2000
    a = placed(m.Geometry([ngon(n, 1000.0)]), angle, dx, dy)
    b = placed(m.Geometry([ngon(n, 1000.0, 500.0)]), angle, dx, dy)
    union, inter, diff, xor = (a | b).area, (a & b).area, (a - b).area, (a ^ b).area
    whole = ngon_area(n, 1000.0)
    assert union == pytest.approx(2 * whole - inter, rel=1e-9)
    assert xor == pytest.approx(union - inter, rel=1e-9)
    assert diff == pytest.approx(whole - inter, rel=1e-9)
    # The lens of two unit-radius-R circles d apart: 2 R^2 acos(d / 2R) - (d / 2) sqrt(4 R^2 - d^2).
    lens = 2 * 1000.0**2 * math.acos(0.25) - 250.0 * math.sqrt(4 * 1000.0**2 - 500.0**2)
    assert inter == pytest.approx(lens, rel=1e-5)


def test_xor_of_crossing_circles_gives_rings_touching_only_where_they_cross():
    # The two crescents of A ^ B meet the lens's ends, the points where the circles cross: the
    # result is two rings that share those two points and nothing else.
    a = m.Geometry([ngon(256, 1000.0)])
    b = m.Geometry([ngon(256, 1000.0, 500.0)])
    outers, holes = (a ^ b).contours()
    assert holes == []
    assert len(outers) == 2
    common = set(outers[0]) & set(outers[1])
    assert len(common) == 2
    for x, y in common:
        assert x == pytest.approx(250.0, abs=1e-6)
        assert abs(y) == pytest.approx(math.sqrt(1000.0**2 - 250.0**2), rel=1e-3)


# An L, 4 x 4 less its lower right 2 x 2 quarter (area 12), and a triangle touching it at (2, 1),
# on the L's inner edge, and at its corner (4, 2): between them a void (2, 1), (2, 2), (4, 2).
L_SHAPE = [(0, 0), (2, 0), (2, 2), (4, 2), (4, 4), (0, 4)]
TRIANGLE = [(2, 1), (4, 2), (4, 0)]  # base 2 on x = 4, height 2: area 2

# Operands whose parts touch each other or their copy at points, as (rings, shift of the copy):
# the L and the triangle; another L and a triangle that touch the copy's L at two points, leaving
# pieces of the xor that touch in a loop; and a ring pinched at (1, 2.666...) whose xor with its
# copy has a loop that Clipper runs the wrong way round within a ring.
TOUCHING = [([L_SHAPE, TRIANGLE], (0, 3)),
            ([[(0, 0), (3, 0), (3, 3), (1, 3), (1, 1), (0, 1)], [(4, 5), (0, 3), (1, 5)]], (0, 2)),
            ([[(2, 0.5), (5, 0), (1, 8 / 3), (1, 5), (0, 5), (0, 10 / 3), (-1, 4), (-1, 1), (0, 5 / 6), (0, 0), (2, 0)]], (1, 1))]


class TestXorWherePartsTouch:
    """The xor of an operand whose parts touch at two points, enclosing a void, with a shifted copy
    of itself: the union less the intersection, the two differences together, and the area that an
    exact integration by slabs gives (exact_areas.py)."""

    def test_the_copy_shifted_up_by_three(self):
        g = m.Geometry([L_SHAPE, TRIANGLE])
        assert g.area == pytest.approx(14.0, rel=1e-15)
        h = g.shift(0, 3)
        # g & h: the L's top row y = 3..4 under the copy's left column (2 x 1 = 2), and the part of
        # the copy's triangle (2, 4), (4, 5), (4, 3) below y = 4, the triangle (2, 4), (4, 3), (4, 4)
        # (1). So |g ^ h| = 14 + 14 - 2 * 3 = 22.
        assert (g & h).area == pytest.approx(3.0, rel=1e-12)
        assert (g ^ h).area == pytest.approx(22.0, rel=1e-12)

    @pytest.mark.parametrize("angle, dx, dy", PLACES)
    @pytest.mark.parametrize("shift", [(0, 3), (0, 1), (0, 2), (1, 0), (1, 1), (2, 1), (0.5, 2.5), (3, 1), (0, 4)])
    def test_every_operation_against_the_exact_area(self, shift, angle, dx, dy):
        rings = [L_SHAPE, TRIANGLE]
        g = m.Geometry(rings)
        h = g.shift(*shift)
        copy = [[(x + shift[0], y + shift[1]) for x, y in r] for r in rings]
        moved_g, moved_h = placed(g, angle, dx, dy), placed(h, angle, dx, dy)
        for op in INSIDE:
            exact = float(boolean_area(rings, copy, op))
            if exact == 0.0:
                with pytest.raises(m.TavrixError, match="net area <= 0"):
                    getattr(moved_g, op)(moved_h)
                continue
            assert getattr(moved_g, op)(moved_h).area == pytest.approx(exact, rel=1e-9), op
        xor = moved_g ^ moved_h
        # Exteriors counter-clockwise and holes clockwise.
        outers, holes = xor.contours()
        assert all(_area(r) > 0 for r in outers) and all(_area(r) < 0 for r in holes)

    @pytest.mark.parametrize("angle, dx, dy", PLACES)
    @pytest.mark.parametrize("rings, shift", TOUCHING)
    def test_xor_of_touching_parts_against_the_exact_area(self, rings, shift, angle, dx, dy):
        g = placed(m.Geometry(rings), angle, dx, dy)
        h = placed(m.Geometry(rings).shift(*shift), angle, dx, dy)
        copy = [[(x + shift[0], y + shift[1]) for x, y in r] for r in rings]
        exact = float(boolean_area(rings, copy, "symmetric_difference"))
        xor = (g ^ h).area
        assert xor == pytest.approx(exact, rel=1e-9)
        assert xor == pytest.approx((g - h).area + (h - g).area, rel=1e-9)
        assert xor == pytest.approx((g | h).area - (g & h).area, rel=1e-9)


class TestHoleTouchingItsOutline:
    """An operand whose hole meets its outline at (1, 2), with its copy moved by (1, 1): the thin
    piece between the hole's side and the outline's side there, cut off by the copy's bottom edge
    along y = 1, is a part of the intersection of its own and must keep its area."""

    OUTLINE, HOLE, _ = SEEDS[0]
    OUTLINE_AND_HOLE = [OUTLINE, HOLE]  # exact, for the slab integration
    RINGS = [[(float(x), float(y)) for x, y in r] for r in OUTLINE_AND_HOLE]
    COPY = [[(x + 1, y + 1) for x, y in r] for r in OUTLINE_AND_HOLE]
    # A frame round the drawing, drawn in both operands: 100 x 100 less 40 x 40, area 8400.
    FRAME = [(-50.0, -50.0), (50.0, -50.0), (50.0, 50.0), (-50.0, 50.0)]
    FRAME_HOLE = [(-20.0, -20.0), (20.0, -20.0), (20.0, 20.0), (-20.0, 20.0)]

    def operands(self):
        g = m.Geometry([self.RINGS[0]], [self.RINGS[1]])
        return g, g.shift(1.0, 1.0)

    def test_the_intersection_holds_the_piece_between_hole_and_outline(self):
        g, h = self.operands()
        # Above y = 1 the operand is the square (0, 1)..(1, 2) and the piece (7/3, 1), (5/2, 1),
        # (1, 2) between the hole's side and the outline's; the copy covers x >= 1 there, so it
        # keeps the piece, 1/6 wide at y = 1 and 1 high: 1/12. Below y = 1 the copy's notch
        # (14/3, 1), (6, 0), (5, 1) lies inside the operand: base 1/3, height 1, area 1/6.
        inter = g & h
        assert inter.area == pytest.approx(1 / 6 + 1 / 12, rel=1e-12)
        exact = boolean_area(self.OUTLINE_AND_HOLE, self.COPY, "intersection")
        assert exact == Fraction(1, 4)
        outers, holes = inter.contours()
        assert (len(outers), len(holes)) == (2, 0)
        assert all(_area(r) > 0 for r in outers)
        assert inter.area == pytest.approx(g.area + h.area - (g | h).area, rel=1e-12)

    @pytest.mark.parametrize("swapped", [False, True], ids=["g op h", "h op g"])
    @pytest.mark.parametrize("move", ["none", "far", "turned", "turned far", "mirrored"])
    def test_every_operation_moved_turned_mirrored_and_swapped(self, move, swapped):
        g, h = self.operands()
        moves = {"none": lambda k: k, "far": lambda k: k.shift(1e6, -1e6),
                 "turned": lambda k: k.rotate(30.0, (0.0, 0.0)),
                 "turned far": lambda k: k.rotate(17.0, (0.0, 0.0)).shift(1e6, 1e6),
                 "mirrored": lambda k: k.mirror("y", 3.0)}
        a, b = moves[move](g), moves[move](h)
        ra, rb = self.OUTLINE_AND_HOLE, self.COPY
        if swapped:
            a, b, ra, rb = b, a, rb, ra
        for op in INSIDE:
            exact = float(boolean_area(ra, rb, op))
            result = getattr(a, op)(b)
            assert result.area == pytest.approx(exact, rel=1e-9), op
            outers, holes = result.contours()
            assert all(_area(r) > 0 for r in outers) and all(_area(r) < 0 for r in holes), op

    def test_the_piece_inside_the_hole_of_a_frame(self):
        # Drawn inside the frame's hole, the piece lies in the boxes of the frame and of its hole:
        # still a part of its own, not a hole of the frame.
        g = m.Geometry([self.RINGS[0], self.FRAME], [self.RINGS[1], self.FRAME_HOLE])
        h = m.Geometry([[(x + 1, y + 1) for x, y in self.RINGS[0]], self.FRAME],
                       [[(x + 1, y + 1) for x, y in self.RINGS[1]], self.FRAME_HOLE])
        inter = g & h
        assert inter.area == pytest.approx(8400 + 0.25, rel=1e-12)
        outers, holes = inter.contours()
        assert (len(outers), len(holes)) == (3, 1)


@pytest.mark.parametrize("seed", range(8))
def test_holes_touching_their_outline_against_the_exact_area(seed):
    # Drawings near the seeds of boolean_drawings.py, turned and mirrored, each with its copies.
    rnd = random.Random(seed)
    drawn = 0
    for _ in range(25):
        drawing = touching_hole(rnd)
        if drawing is None:
            continue
        outline, hole, shifts = drawing
        drawn += 1
        assert against_exact([outline], [hole], shifts) == [], (outline, hole)
    assert drawn >= 10


def _area(ring):
    x0, y0 = ring[0]
    return 0.5 * sum((a - x0) * (d - y0) - (c - x0) * (b - y0) for (a, b), (c, d) in zip(ring, ring[1:] + ring[:1]))
