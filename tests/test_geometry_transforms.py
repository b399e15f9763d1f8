"""The Geometry class from Python: transforms, offset, split, alignment, completion, and the
documented surface (signatures, docstrings, messages) of every member."""

import inspect
import math

import pytest

import tavrix._tavrix as m

Geometry = m.Geometry
TavrixError = m.TavrixError


def rect(x0, y0, x1, y1):
    return Geometry([[(x0, y0), (x1, y0), (x1, y1), (x0, y1)]])


def approx_bounds(actual, expected, tol=1e-9):
    assert actual == pytest.approx(expected, abs=tol)


def centroid(g):
    """Area centroid by the shoelace sums over the returned rings (holes come back clockwise)."""
    outers, holes = g.contours()
    a = sx = sy = 0.0
    for ring in outers + holes:
        for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1]):
            c = x0 * y1 - x1 * y0
            a += c / 2
            sx += (x0 + x1) * c / 6
            sy += (y0 + y1) * c / 6
    return sx / a, sy / a


SIGNATURES = {
    "from_polygons": "(contours)",
    "contours": "(self, /)",
    "union": "(self, /, other)",
    "difference": "(self, /, other)",
    "intersection": "(self, /, other)",
    "symmetric_difference": "(self, /, other)",
    "shift": "(self, /, dx, dy)",
    "rotate": "(self, /, angle, origin=None)",
    "mirror": "(self, /, axis, about=0.0)",
    "align_center": "(self, /, to=None)",
    "align_to": "(self, /, other, side)",
    "offset_perimeter": "(self, /, amount, n_segments=64)",
    "split": "(self, /, p1, p2)",
    "complete_symmetry": "(self, /, sym)",
}

DOCSTRINGS = {
    "contours": "The raw vertex rings as `(outers, holes)` - every component exterior, then every hole, "
    "each an open `[(x, y), ...]` list (no repeated closing vertex). Inverse of the `Geometry(outers, "
    "holes)` constructor; useful to inspect or re-export a generated polygon.",
    "union": "Boolean union (`self | other`).",
    "difference": "Boolean difference (`self - other`).",
    "intersection": "Boolean intersection (`self & other`).",
    "symmetric_difference": "Boolean symmetric difference (`self ^ other`).",
    "shift": "Translate by `(dx, dy)`.",
    "rotate": "Rotate `angle` degrees (CCW) about `origin` (default: the centroid).",
    "align_center": "Translate so the centroid sits on `to` (default: the origin).",
    "offset_perimeter": "Offset the perimeter by `amount` (positive grows, negative shrinks), rounding "
    "corners with `n_segments` per full turn.",
    "split": "Split along the infinite line through `p1` and `p2`; returns `(left, right)` relative to "
    "the directed line (`None` for an empty side).",
}


class TestDocumentedSurface:
    @pytest.mark.parametrize("name, signature", SIGNATURES.items())
    def test_signatures(self, name, signature):
        assert str(inspect.signature(getattr(Geometry, name))) == signature

    def test_constructor_signature_and_class_docstring(self):
        assert str(inspect.signature(Geometry)) == "(outers, holes=None)"
        assert Geometry.__doc__ == "A cross-section material region built from outer contours minus holes."
        assert Geometry.__module__ == "builtins"

    @pytest.mark.parametrize("name, text", DOCSTRINGS.items())
    def test_quoted_docstrings(self, name, text):
        assert getattr(Geometry, name).__doc__ == text

    def test_docstrings_told_in_words(self):
        doc = Geometry.from_polygons.__doc__
        assert "flat list of contours" in doc and "nesting" in doc and "even-odd" in doc
        assert "snap-rounded" in doc
        doc = Geometry.mirror.__doc__
        assert "y = `about`" in doc and "x = `about`" in doc
        doc = Geometry.align_to.__doc__
        assert all(f'"{side}"' in doc for side in ("left", "right", "top", "bottom"))
        doc = Geometry.complete_symmetry.__doc__
        assert "SECTION SYMETRIE" in doc and "union" in doc and "order" in doc

    def test_attributes(self):
        assert Geometry.bounds.__doc__ == "`(xmin, ymin, xmax, ymax)`."
        assert Geometry.area.__doc__ is None
        assert Geometry.perimeter.__doc__ is None
        g = rect(0, 0, 1, 1)
        for name in ("area", "perimeter", "bounds"):
            with pytest.raises(AttributeError):
                setattr(g, name, 1)

    def test_values_compare_by_identity_and_have_no_value_hash(self):
        a, b = rect(0, 0, 1, 1), rect(0, 0, 1, 1)
        assert a == a and a != b
        assert hash(a) != hash(b)
        assert "__eq__" not in vars(Geometry) and "__repr__" not in vars(Geometry)
        assert "__ior__" not in dir(Geometry) and "__reduce__" not in vars(Geometry)


class TestBooleanOperators:
    def test_inclusion_exclusion_of_overlapping_geometries(self):
        a, b = rect(0, 0, 10, 10), rect(5, 2, 20, 8)
        union, inter = a | b, a & b
        assert inter.area == pytest.approx(5 * 6)
        assert union.area == pytest.approx(a.area + b.area - inter.area)
        assert (a ^ b).area == pytest.approx(union.area - inter.area)
        assert (a - b).area == pytest.approx(a.area - inter.area)
        assert a.union(b).area == union.area and a.symmetric_difference(b).area == (a ^ b).area
        assert a.difference(b).area == (a - b).area and a.intersection(b).area == inter.area

    def test_augmented_assignment_rebinds_to_a_new_object(self):
        a = first = rect(0, 0, 10, 10)
        a |= rect(10, 0, 20, 10)
        assert a is not first and first.area == 100 and a.area == 200

    def test_vanishing_results_raise(self):
        a = rect(0, 0, 10, 10)
        for make in (lambda: a - rect(-1, -1, 11, 11), lambda: a & rect(20, 20, 30, 30), lambda: a.difference(a)):
            with pytest.raises(TavrixError) as err:
                make()
            assert str(err.value) == "non-positive material area: net area <= 0"

    def test_foreign_operands(self):
        a = rect(0, 0, 10, 10)
        for make in (lambda: a | 1, lambda: 1 | a, lambda: a - "x", lambda: a & None, lambda: a ^ 2.0):
            with pytest.raises(TypeError, match="unsupported operand"):
                make()
        with pytest.raises(TypeError) as err:
            a.union(1)
        assert "while processing 'other'" in getattr(err.value, "__notes__", [])


class TestShiftRotateMirror:
    def test_shift(self):
        g = rect(0, 0, 100, 50).shift(-10, 2.5)
        approx_bounds(g.bounds, (-10, 2.5, 90, 52.5))
        assert g.area == pytest.approx(5000)

    def test_rotate_about_the_centroid_by_default(self):
        g = rect(0, 0, 100, 50)
        approx_bounds(g.rotate(90).bounds, (25, -25, 75, 75))
        approx_bounds(g.rotate(360).bounds, g.bounds)
        approx_bounds(g.rotate(-90, None).bounds, (25, -25, 75, 75))

    def test_rotate_about_a_given_origin(self):
        g = rect(0, 0, 100, 50)
        approx_bounds(g.rotate(180, (0, 0)).bounds, (-100, -50, 0, 0))
        # (0, 0) is 100 left of the origin and turns to 100 below it; (100, 50) turns to (50, 0).
        approx_bounds(g.rotate(90, origin=(100, 0)).bounds, (50, -100, 100, 0))

    def test_rotate_then_back_restores_the_rings(self):
        g = Geometry([[(0, 0), (100, 0), (100, 60), (0, 60)]], [[(20, 10), (40, 10), (40, 50), (20, 50)]])
        back = g.rotate(33.3, (7, -2)).rotate(-33.3, (7, -2))
        for got, want in zip(back.contours(), g.contours()):
            for ring_got, ring_want in zip(got, want):
                assert ring_got == [pytest.approx(p, abs=1e-10) for p in ring_want]

    def test_mirror(self):
        g = rect(0, 0, 100, 50)
        approx_bounds(g.mirror("X", 10).bounds, (0, -30, 100, 20))  # height 0 goes to 20
        approx_bounds(g.mirror("x").bounds, (0, -50, 100, 0))
        approx_bounds(g.mirror("y", about=-5).bounds, (-110, 0, -10, 50))
        approx_bounds(g.mirror("Y").bounds, (-100, 0, 0, 50))

    def test_mirror_keeps_outer_rings_counter_clockwise_and_holes_clockwise(self):
        g = Geometry([[(0, 0), (100, 0), (100, 60), (0, 60)]], [[(20, 10), (40, 10), (40, 50), (20, 50)]])
        outers, holes = g.mirror("y").contours()

        def signed(ring):
            return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1])) / 2

        assert signed(outers[0]) > 0 and signed(holes[0]) < 0
        assert signed(outers[0]) + signed(holes[0]) == pytest.approx(6000 - 800)

    @pytest.mark.parametrize("axis", ["z", "xy", " x", "", "x ", "\u0445", 'x"'])
    def test_mirror_refuses_other_axes_with_a_bare_message(self, axis):
        quoted = '"' + axis.replace('"', '\\"') + '"'
        with pytest.raises(TavrixError) as err:
            rect(0, 0, 1, 1).mirror(axis)
        assert str(err.value) == f"mirror axis must be 'x' or 'y', got {quoted}"

    def test_mirror_converts_about_before_testing_the_axis(self):
        with pytest.raises(TypeError) as err:
            rect(0, 0, 1, 1).mirror("z", None)
        assert "while processing 'about'" in err.value.__notes__
        with pytest.raises(TypeError) as err:
            rect(0, 0, 1, 1).mirror(1)
        assert "while processing 'axis'" in err.value.__notes__

    def test_receiver_is_unchanged(self):
        g = rect(0, 0, 100, 50)
        before = g.contours()
        g.shift(5, 5), g.rotate(45), g.mirror("x"), g.offset_perimeter(3), g.split((0, 0), (1, 1))
        assert g.contours() == before

    def test_point_arguments_must_be_tuples_of_two(self):
        g = rect(0, 0, 1, 1)
        with pytest.raises(TypeError) as err:
            g.rotate(10, [0, 0])
        assert "while processing 'origin'" in err.value.__notes__
        with pytest.raises(ValueError, match="expected tuple of length 2, but got tuple of length 3") as err:
            g.split((0, 0, 0), (1, 1))
        assert "while processing 'p1'" in err.value.__notes__


class TestAlignment:
    def test_align_center(self):
        ell = Geometry([[(0, 0), (80, 0), (80, 10), (10, 10), (10, 120), (0, 120)]])
        assert centroid(ell.align_center()) == pytest.approx((0, 0), abs=1e-9)
        assert centroid(ell.align_center((5, 5))) == pytest.approx((5, 5), abs=1e-9)
        assert centroid(ell.align_center(to=None)) == pytest.approx((0, 0), abs=1e-9)

    @pytest.mark.parametrize(
        "side, shift",
        [("left", (-100, 0)), ("right", (100, 0)), ("top", (0, 50)), ("bottom", (0, -50))],
    )
    def test_align_to_a_copy_of_itself_moves_by_its_size(self, side, shift):
        g = rect(0, 0, 100, 50)
        approx_bounds(g.align_to(g, side).bounds, (shift[0], shift[1], 100 + shift[0], 50 + shift[1]))

    def test_align_to_centres_bounding_boxes_not_centroids(self):
        base = rect(-50, 0, 150, 20)
        ell = Geometry([[(0, 0), (80, 0), (80, 10), (10, 10), (10, 120), (0, 120)]])
        approx_bounds(ell.align_to(base, "top").bounds, (10, 20, 90, 140))

    @pytest.mark.parametrize("side", ["Left", "TOP", " left", "up", ""])
    def test_align_to_side_is_matched_exactly(self, side):
        g = rect(0, 0, 1, 1)
        with pytest.raises(TavrixError) as err:
            g.align_to(g, side)
        assert str(err.value) == f'align_to side must be left/right/top/bottom, got "{side}"'

    def test_align_to_needs_a_geometry(self):
        with pytest.raises(TypeError) as err:
            rect(0, 0, 1, 1).align_to((0, 0), "left")
        assert "while processing 'other'" in err.value.__notes__


class TestOffset:
    @pytest.mark.parametrize("n", [8, 16, 64, 200])
    def test_growing_a_rectangle(self, n):
        b, h, t = 100, 50, 5
        # The four rounded corners are quarter arcs of n/4 chords each: together the inscribed
        # n-gon of radius t, whose area tends to pi t^2.
        corners = n * t * t * math.sin(2 * math.pi / n) / 2
        grown = rect(0, 0, b, h).offset_perimeter(t, n)
        assert grown.area == pytest.approx(b * h + 2 * t * (b + h) + corners, abs=1e-9)
        assert abs(grown.area - (b * h + 2 * t * (b + h) + math.pi * t * t)) <= math.pi * t * t - corners + 1e-9

    def test_default_and_bounded_segment_counts(self):
        g = rect(0, 0, 100, 50)
        assert g.offset_perimeter(5).area == g.offset_perimeter(5, 64).area
        assert g.offset_perimeter(5, n_segments=0).area == pytest.approx(g.offset_perimeter(5, 8).area)
        assert g.offset_perimeter(5, 1000).area == pytest.approx(g.offset_perimeter(5, 200).area)

    def test_shrinking(self):
        g = rect(0, 0, 100, 50)
        assert g.offset_perimeter(-10).area == pytest.approx(80 * 30)
        with pytest.raises(TavrixError) as err:
            g.offset_perimeter(-25)
        assert str(err.value) == "non-positive material area: net area <= 0"

    def test_a_large_outline_offsets_through_its_band(self):
        # A regular polygon of 20000 sides and circumradius r: shrunk by d, the regular polygon of
        # apothem r cos(pi / N) - d; grown by d, its area lies between the exact offset (less the
        # arc tolerance along the boundary) and the polygon of apothem r cos(pi / N) + d. A wavy
        # outline shrunk and then grown back keeps within itself (but for the arc tolerance along
        # its boundary), and loses little.
        n, r, d = 20000, 1000.0, 10.0
        g = Geometry([[(r * math.cos(2 * math.pi * k / n), r * math.sin(2 * math.pi * k / n)) for k in range(n)]])
        apothem, side = r * math.cos(math.pi / n), 2 * r * math.sin(math.pi / n)
        shrunk = g.offset_perimeter(-d)
        assert shrunk.area == pytest.approx(n * (apothem - d) ** 2 * math.tan(math.pi / n), rel=1e-9)
        grown = g.offset_perimeter(d)
        tolerance = d * (1 - math.cos(math.pi / 64))
        exact = n * side * apothem / 2 + n * side * d + math.pi * d * d
        assert exact - tolerance * (n * side + 2 * math.pi * d) <= grown.area <= n * (apothem + d) ** 2 * math.tan(math.pi / n)
        wavy = Geometry([[((r + 50 * math.sin(40 * t)) * math.cos(t), (r + 50 * math.sin(40 * t)) * math.sin(t))
                          for t in (2 * math.pi * k / n for k in range(n))]])
        round_trip = wavy.offset_perimeter(-d).offset_perimeter(d)
        assert round_trip.area <= wavy.area + tolerance * wavy.perimeter
        assert round_trip.area == pytest.approx(wavy.area, rel=1e-3)

    def test_segment_count_conversion(self):
        g = rect(0, 0, 1, 1)
        with pytest.raises(OverflowError) as err:
            g.offset_perimeter(1, -1)
        assert "while processing 'n_segments'" in err.value.__notes__
        with pytest.raises(OverflowError):
            g.offset_perimeter(1, 2**64)
        with pytest.raises(TypeError):
            g.offset_perimeter(1, 8.0)


class TestSplit:
    def test_through_the_middle(self):
        g = rect(0, 0, 100, 50)
        left, right = g.split((30, -1), (30, 1))
        assert left.area == pytest.approx(1500) and right.area == pytest.approx(3500)
        assert left.area + right.area == pytest.approx(g.area)
        approx_bounds(left.bounds, (0, 0, 30, 50))
        swapped = g.split((30, 1), (30, -1))
        assert swapped[0].area == pytest.approx(3500) and swapped[1].area == pytest.approx(1500)

    def test_a_line_that_misses_gives_none_on_one_side(self):
        g = rect(0, 0, 100, 50)
        result = g.split((0, 60), (1, 60))
        assert isinstance(result, tuple) and len(result) == 2
        left, right = result
        assert left is None and right.area == pytest.approx(5000)
        assert right is not g

    def test_coincident_points_give_the_whole_and_none(self):
        g = rect(0, 0, 100, 50)
        whole, none = g.split((3, 3), (3, 3))
        assert whole.area == pytest.approx(5000) and none is None

    def test_far_section_is_split_by_a_line_through_distant_points(self):
        left, right = rect(1000, 1000, 1100, 1050).split((0, 0), (1, 1))
        assert left.area == pytest.approx(1250) and right.area == pytest.approx(3750)


class TestCompleteSymmetry:
    def test_quarter_with_yz_gives_four_times_its_area(self):
        quarter = rect(0, 0, 50, 25)
        for word in ("YZ", "zy", " yz\t"):
            full = quarter.complete_symmetry(word)
            assert full.area == pytest.approx(4 * 1250)
            approx_bounds(full.bounds, (-50, -25, 50, 25))

    def test_y_flips_y_and_z_flips_x(self):
        g = rect(10, 10, 20, 20)
        approx_bounds(g.complete_symmetry("y").bounds, (10, -20, 20, 20))
        approx_bounds(g.complete_symmetry("Z").bounds, (-20, 10, 20, 20))
        assert g.complete_symmetry("y").area == pytest.approx(200)

    @pytest.mark.parametrize("word, shown", [("x", '"x"'), (" X ", '"x"'), ("y z", '"y z"'), ("", '""')])
    def test_unknown_words(self, word, shown):
        with pytest.raises(TavrixError) as err:
            rect(0, 0, 1, 1).complete_symmetry(word)
        assert str(err.value) == f"unsupported operation: unknown SYMETRIE {shown} (expected Y, Z, or YZ)"

    def test_sym_must_be_a_string(self):
        with pytest.raises(TypeError) as err:
            rect(0, 0, 1, 1).complete_symmetry(None)
        assert "while processing 'sym'" in err.value.__notes__
