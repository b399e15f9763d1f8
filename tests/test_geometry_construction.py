"""Building geometries from Python: conversions of rings and points, nesting, refusals."""

import inspect
import itertools
import math

import pytest

from drawn_copies import COPIES, COPY, PLATE, SMALL, WHERE, copy_number, expected_area, placed, rings_of

from tavrix._tavrix import Geometry, TavrixError

RECT = [(0, 0), (100, 0), (100, 50), (0, 50)]


def square(x0, y0, size):
    return [(x0, y0), (x0 + size, y0), (x0 + size, y0 + size), (x0, y0 + size)]


class TestConstructor:
    def test_rectangle_measures(self):
        g = Geometry([RECT])
        assert g.area == pytest.approx(5000.0, rel=1e-15)
        assert g.perimeter == pytest.approx(300.0, rel=1e-15)
        assert g.bounds == pytest.approx((0.0, 0.0, 100.0, 50.0), abs=1e-12)

    @pytest.mark.parametrize("holes", ["absent", None, []])
    def test_no_holes_in_three_spellings(self, holes):
        g = Geometry([RECT]) if holes == "absent" else Geometry([RECT], holes)
        assert (g.area, g.perimeter) == pytest.approx((5000.0, 300.0))

    def test_tuples_of_tuples_and_other_numbers(self):
        class Length:
            def __float__(self):
                return 3.0

        g = Geometry((((0, 0), (Length(), 0), (3, True)),))  # bool is a number too
        assert g.area == pytest.approx(1.5)

    def test_contours_round_trip_keeps_holes(self):
        g = Geometry([RECT, square(200, 0, 30)], [square(10, 10, 20), square(205, 5, 10)])
        outers, holes = g.contours()
        assert len(outers) == 2 and len(holes) == 2
        assert all(isinstance(p, tuple) and len(p) == 2 for ring in outers + holes for p in ring)
        assert all(ring[0] != ring[-1] for ring in outers + holes)  # returned open
        again = Geometry(outers, holes)
        assert again.area == pytest.approx(g.area)
        assert again.perimeter == pytest.approx(g.perimeter)
        assert again.bounds == pytest.approx(g.bounds)
        assert g.area == pytest.approx(5000 + 900 - 400 - 100)

    def test_bounds_ignore_holes(self):
        g = Geometry([RECT], [square(10, 10, 5)])
        assert g.bounds == pytest.approx((0, 0, 100, 50))


class TestFromPolygons:
    def test_outer_and_inner_ring_in_any_order_and_orientation(self):
        outer, inner = RECT, square(10, 10, 20)
        expected = Geometry([outer], [inner]).area
        for rings in ([outer, inner], [inner, outer], [outer[::-1], inner], [inner[::-1], outer[::-1]]):
            assert Geometry.from_polygons(rings).area == pytest.approx(expected)

    def test_island_in_hole_is_a_second_polygon(self):
        g = Geometry.from_polygons([square(0, 0, 10), square(2, 2, 6), square(4, 4, 2)])
        outers, holes = g.contours()
        assert len(outers) == 2 and len(holes) == 1
        assert g.area == pytest.approx(100 - 36 + 4)


def shoelace(ring):
    x0, y0 = ring[0]
    return 0.5 * sum((a - x0) * (d - y0) - (c - x0) * (b - y0) for (a, b), (c, d) in zip(ring, ring[1:] + ring[:1]))


def form(g):
    """The rings a geometry hands on: its outer and hole areas, sorted, to a part in 1e6."""
    outers, holes = g.contours()
    return ([round(abs(shoelace(r)), 2) for r in sorted(outers, key=shoelace, reverse=True)],
            sorted(round(abs(shoelace(r)), 2) for r in holes))


def ngon(n, r, cx, cy):
    return [(cx + r * math.cos(2 * math.pi * k / n), cy + r * math.sin(2 * math.pi * k / n)) for k in range(n)]


OUTLINE, HOLE = square(0, 0, 100), square(20, 20, 60)
TRIANGLE, MEDIAL = [(10, 10), (90, 10), (50, 90)], [(50, 10), (70, 50), (30, 50)]
CORNERS = [[(10, 10), (50, 10), (30, 50)], [(50, 10), (90, 10), (70, 50)], [(30, 50), (70, 50), (50, 90)]]
DIAMOND = [(50, 20), (80, 50), (50, 80), (20, 50)]

# Islands in holes, (outers, holes, area worked out by hand).
ISLANDS = {
    # 10000 - 60^2 + 20^2.
    "apart": ([OUTLINE, square(40, 40, 20)], [HOLE], 10000 - 3600 + 400),
    "touching at a corner": ([OUTLINE, square(20, 20, 20)], [HOLE], 10000 - 3600 + 400),
    # The diamond's corners on the midpoints of the hole's sides: + 60^2 / 2.
    "touching at four points": ([OUTLINE, DIAMOND], [HOLE], 10000 - 3600 + 1800),
    # A triangle 80 wide and 80 high, 3200, and its medial triangle, a quarter of it.
    "touching at three points": ([OUTLINE, MEDIAL], [TRIANGLE], 10000 - 3200 + 800),
    # An island with a hole holding an island: squares of 60, 40, 20, 10 about the centre.
    "island in a hole of an island": ([OUTLINE, square(30, 30, 40), square(45, 45, 10)], [HOLE, square(40, 40, 20)],
                                      10000 - 3600 + 1600 - 400 + 100),
    # Regular 12-gons drawn with cos and sin, hole of radius 30 and island of radius 20: 3 r^2 each.
    "twelve-gons": ([OUTLINE, ngon(12, 20, 50, 50)], [ngon(12, 30, 50, 50)], 10000 - 3 * 30**2 + 3 * 20**2),
}

MOVES = {
    "as built": lambda g: g,
    "shift0": lambda g: g.shift(0, 0),
    "rotate37": lambda g: g.rotate(37),
    "mirror": lambda g: g.mirror("y", 7.0),
    "far": lambda g: g.shift(3.3e6, -1e5),
}


class TestIslandsInHoles:
    """An outer ring inside a hole is an island there, whatever the order of the lists, so that
    `Geometry(*g.contours())` rebuilds every geometry; rings that touch at points nest as rings
    apart do; one region has one form whatever builds or moves it."""

    @pytest.mark.parametrize("move", sorted(MOVES))
    @pytest.mark.parametrize("case", sorted(ISLANDS))
    def test_contours_rebuild_the_geometry_in_any_order(self, case, move):
        outers, holes, area = ISLANDS[case]
        for o, h in ((outers, holes), (outers[::-1], holes[::-1])):
            g = MOVES[move](Geometry(o, h))
            assert g.area == pytest.approx(area, rel=1e-9)
            outers_back, holes_back = g.contours()
            for again in (Geometry(outers_back, holes_back), Geometry(outers_back[::-1], holes_back[::-1])):
                assert again.area == pytest.approx(area, rel=1e-9)
                assert form(again) == form(g)

    def test_the_constructor_keeps_the_island_it_used_to_delete(self):
        g = Geometry([OUTLINE, square(40, 40, 20)], [HOLE])
        assert g.area == pytest.approx(6800.0, rel=1e-12)
        assert form(g) == ([10000.0, 400.0], [3600.0])
        # A hole in a hole still takes nothing more out.
        assert Geometry([OUTLINE], [HOLE, square(40, 40, 20)]).area == pytest.approx(6400.0, rel=1e-12)

    @pytest.mark.parametrize("island, area", [(DIAMOND, 8200.0), (square(40, 40, 20), 6800.0)])
    def test_the_even_odd_island_touching_its_hole_is_solid(self, island, area):
        # Inside the hole and the outline: depth 2, solid, touching its hole or apart from it.
        for rings in itertools.permutations([OUTLINE, HOLE, island]):
            for turned in (list(rings), [r[::-1] for r in rings]):
                g = Geometry.from_polygons(turned)
                assert g.area == pytest.approx(area, rel=1e-12)
                assert len(g.contours()[0]) == 2 and len(g.contours()[1]) == 1

    THREE_POINTS = {
        "outline and hole, island": lambda: Geometry([OUTLINE, MEDIAL], [TRIANGLE]),
        "three touching holes": lambda: Geometry([OUTLINE], CORNERS),
        "flat list": lambda: Geometry.from_polygons([MEDIAL, TRIANGLE, OUTLINE]),
        "flat list of corners": lambda: Geometry.from_polygons([OUTLINE] + CORNERS),
        "union": lambda: Geometry([OUTLINE], [TRIANGLE]) | Geometry([MEDIAL]),
        "difference": lambda: Geometry([OUTLINE]) - Geometry(CORNERS),
        "cut one by one": lambda: Geometry([OUTLINE]) - Geometry([CORNERS[0]]) - Geometry([CORNERS[1]]) - Geometry([CORNERS[2]]),
        "xor": lambda: Geometry([OUTLINE], [TRIANGLE]) ^ Geometry([MEDIAL]),
    }

    @pytest.mark.parametrize("move", sorted(MOVES))
    @pytest.mark.parametrize("build", sorted(THREE_POINTS))
    def test_an_island_touching_its_hole_at_three_points_has_one_form(self, build, move):
        g = MOVES[move](self.THREE_POINTS[build]())
        # The outline with the triangular hole, and the island: two pieces that touch at points.
        assert form(g) == ([10000.0, 800.0], [3200.0])
        assert g.area == pytest.approx(10000 - 3200 + 800, rel=1e-9)
        outers, holes = g.contours()
        for ring in outers + holes:
            assert len(set(ring)) == len(ring), "a ring passes a point twice"


class TestRingsDrawnOverAgain:
    @pytest.mark.parametrize("where", WHERE)
    @pytest.mark.parametrize("small", SMALL)
    @pytest.mark.parametrize("copies", COPIES)
    def test_each_copy_counts_in_the_nesting_of_what_it_holds(self, copies, small, where):
        g = Geometry.from_polygons([placed(ring, where) for ring in rings_of(copies, small)])
        assert g.area == pytest.approx(expected_area(copies), rel=1e-9)
        outers, holes = g.contours()
        # A solid small square apart from the copies is an island in their hole; in their corner
        # it joins the plate along two edges and leaves an L-shaped hole.
        island = (1 + copies) % 2 == 0 and small == "apart"
        assert (len(outers), len(holes)) == ((2, 1) if island else (1, 1))
        assert all(len(set(ring)) == len(ring) for ring in outers + holes)

    @pytest.mark.parametrize("where", WHERE)
    @pytest.mark.parametrize("times", [2, 3, 5, 4000])
    def test_outers_and_holes_drawn_over_again_are_drawn_once(self, times, where):
        outer, hole = placed(PLATE, where), placed(COPY, where)
        once = Geometry([outer], [hole])
        # Each copy from another corner, every other four the other way round.
        outers = [placed(copy_number(k, PLATE), where) for k in range(times)]
        holes = [placed(copy_number(k), where) for k in range(times)]
        again = Geometry(outers, holes)
        assert again.area == once.area
        assert again.contours() == once.contours()
        # From a flat list, the plate drawn over again holds the copy as many times: even-odd.
        flat = Geometry.from_polygons(outers + [hole])
        assert flat.area == pytest.approx(100 * 80 - (1600 if times % 2 == 1 else 0), rel=1e-9)


class TestConversionErrors:
    @pytest.mark.parametrize(
        "call, exc, argument",
        [
            (lambda: Geometry([[(0, 0), [1, 0], (1, 1)]]), TypeError, "outers"),
            (lambda: Geometry([[(0, 0), (1, 0, 0), (1, 1)]]), ValueError, "outers"),
            (lambda: Geometry("abc"), TypeError, "outers"),
            (lambda: Geometry(["abc"]), TypeError, "outers"),
            (lambda: Geometry([[(0, 0), ("1", 0), (1, 1)]]), TypeError, "outers"),
            (lambda: Geometry([RECT], 5), TypeError, "holes"),
            (lambda: Geometry.from_polygons([[(0, 0), (1, 0), [1, 1]]]), TypeError, "contours"),
            (lambda: Geometry([RECT]).union(1), TypeError, "other"),
        ],
    )
    def test_note_names_the_argument(self, call, exc, argument):
        with pytest.raises(exc) as info:
            call()
        assert info.value.__notes__ == [f"while processing '{argument}'"]

    def test_wrong_tuple_length_message(self):
        with pytest.raises(ValueError) as info:
            Geometry([[(0, 0), (1, 0, 0), (1, 1)]])
        assert str(info.value) == "expected tuple of length 2, but got tuple of length 3"


class TestBadCoordinates:
    @pytest.mark.parametrize("bad", [math.nan, math.inf, -math.inf, 1e300])
    def test_non_finite_or_huge_coordinate_is_an_engine_error(self, bad):
        for build in (lambda r: Geometry([r]), lambda r: Geometry.from_polygons([r])):
            with pytest.raises(TavrixError) as info:
                build([(0, 0), (bad, 0), (1, 1)])
            assert str(info.value).startswith("degenerate polygon: coordinate ")

    def test_message_names_the_value(self):
        for bad, shown in ((math.inf, "inf"), (-math.inf, "-inf")):
            with pytest.raises(TavrixError) as info:
                Geometry([[(0, 0), (bad, 0), (1, 1)]])
            assert str(info.value).startswith(f"degenerate polygon: coordinate {shown} is outside the supported range")
        with pytest.raises(TavrixError) as info:
            Geometry([[(0, 0), (1, math.nan), (1, 1)]])
        assert str(info.value) == "degenerate polygon: coordinate NaN is not a number"


def test_signatures():
    assert str(inspect.signature(Geometry)) == "(outers, holes=None)"
    assert str(inspect.signature(Geometry.from_polygons)) == "(contours)"
    assert Geometry.__doc__ == "A cross-section material region built from outer contours minus holes."
