"""Building geometries from Python: conversions of rings and points, nesting, refusals."""

import inspect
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
