"""The `library` submodule: registration, signatures, point generators, shapes and refusals.

Expected areas are closed forms written out here (rectangles, triangles, regular polygons,
quarter-circle fillets r^2 (1 - pi/4)); second moments are checked by the engine tests."""

import inspect
import math
import types
from fractions import Fraction

import pytest

import tavrix._tavrix as m
from tavrix._tavrix import Geometry, TavrixError

L = m.library

SHAPES = {
    "rectangular_section": "d, b",
    "circular_section": "d, n",
    "circular_section_by_area": "area, n",
    "elliptical_section": "d_x, d_y, n",
    "triangular_section": "b, h",
    "cruciform_section": "d, b, t, r, n_r",
    "i_section": "d, b, t_f, t_w, r, n_r",
    "channel_section": "d, b, t_f, t_w, r, n_r",
    "tee_section": "d, b, t_f, t_w, r, n_r",
    "i_section_asymmetric": "ht, la, lt_sup, lt_inf, ht_sup, ht_inf, hj_sup, lj_sup, hj_inf, lj_inf",
    "tee_encorbellement": "ht, lt, he, ho, le, hj, lj",
    "angle_section": "d, b, t, r_r, r_t, n_r",
    "rectangular_hollow_section": "d, b, t, r_out, n_r",
    "circular_hollow_section": "d, t, n",
    "elliptical_hollow_section": "d_x, d_y, t, n",
    "cee_section": "d, b, l, t, r_out, n_r",
    "zed_section": "d, b_l, b_r, l, t, r_out, n_r",
    "bulb_section": "d, b, t, r, n_r",
    "box_girder_section": "d, b_t, b_b, t_ft, t_fb, t_w",
    "caisson_section": "ht, lt, he, ho, le, e_ext, e_int, e_ame, l_int, crete, devers, l_gi, h_gi, l_ge, h_ge, "
    "hj, lj",
}
POINTS = {
    "points_droite": (
        "p0, p1, n",
        "`n` evenly-spaced points along the segment `p0`->`p1`, endpoints inclusive (n=1 -> midpoint).",
    ),
    "points_arc": (
        "cx, cy, r, theta0, theta1, n",
        "`n` points on the arc of radius `r` at `(cx, cy)` from `theta0` to `theta1` (radians), inclusive.",
    ),
    "points_cercle": (
        "cx, cy, d, n",
        "`n` points around the full circle of diameter `d` at `(cx, cy)` (no closing duplicate).",
    ),
}

FILLET = 1 - math.pi / 4  # a quarter-circle fillet of radius r adds r^2 (1 - pi/4)


def fillet_chords(r, n):
    """Area between a quarter circle of radius r and its n-point chord polygon."""
    alpha = math.pi / 2 / (n - 1)
    return (n - 1) * r * r / 2 * (alpha - math.sin(alpha))


def ngon_area(rho, n):
    return n / 2 * math.sin(2 * math.pi / n) * rho * rho


def flat(points):
    """[(x, y), ...] as [x, y, ...], for approximate comparison."""
    return [c for p in points for c in p]


def shoelace(ring):
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1])) / 2


class TestRegistration:
    def test_all_functions_in_start_up_order(self):
        names = [n for n, v in vars(L).items() if isinstance(v, types.BuiltinFunctionType)]
        assert names == list(SHAPES)[:20] + ["points_droite", "points_arc", "points_cercle"]
        assert all(getattr(L, n).__module__ == "library" for n in names)

    @pytest.mark.parametrize("name", list(SHAPES) + list(POINTS))
    def test_signature_and_docstring(self, name):
        fn = getattr(L, name)
        params, doc = POINTS[name] if name in POINTS else (SHAPES[name], None)
        assert fn.__text_signature__ == f"({params})"
        sig = inspect.signature(fn)
        assert all(
            p.kind is inspect.Parameter.POSITIONAL_OR_KEYWORD and p.default is inspect.Parameter.empty
            for p in sig.parameters.values()
        )
        assert fn.__doc__ == doc


class TestPointGenerators:
    def test_points_arc(self):
        assert flat(L.points_arc(0, 0, 1, 0, math.pi, 3)) == pytest.approx(flat([(1, 0), (0, 1), (-1, 0)]), abs=1e-15)
        assert L.points_arc(0, 0, 1, 0, math.pi, n=1) == [(1.0, 0.0)]
        assert L.points_arc(0, 0, 1, 0, math.pi, 0) == []
        pts = L.points_arc(cx=2, cy=-1, r=3, theta0=math.pi, theta1=0, n=5)  # clockwise
        assert [math.hypot(x - 2, y + 1) for x, y in pts] == pytest.approx([3] * 5)
        assert pts[2] == pytest.approx((2, 2))

    def test_points_cercle(self):
        pts = L.points_cercle(0, 0, 2, 4)
        assert flat(pts) == pytest.approx(flat([(1, 0), (0, 1), (-1, 0), (0, -1)]), abs=1e-15)
        assert L.points_cercle(10, 20, 6, 0) == []
        many = L.points_cercle(10, 20, 6, 7)
        assert many[0] == (13.0, 20.0)
        assert [math.hypot(x - 10, y - 20) for x, y in many] == pytest.approx([3] * 7)
        assert shoelace(many) == pytest.approx(ngon_area(3, 7))  # counter-clockwise

    def test_points_droite(self):
        assert L.points_droite((0, 0), (10, 0), 1) == [(5.0, 0.0)]
        assert L.points_droite((0, 0), (10, 0), 3) == [(0.0, 0.0), (5.0, 0.0), (10.0, 0.0)]
        assert L.points_droite((0, 0), (10, 0), 0) == []
        pts = L.points_droite(p0=(0.1, 0.2), p1=(1.1, -0.8), n=11)
        assert pts[0] == (0.1, 0.2)
        assert flat(pts) == pytest.approx(flat([(0.1 + i / 10, 0.2 - i / 10) for i in range(11)]), abs=1e-15)

    @pytest.mark.parametrize(
        "call, error, argument",
        [
            (lambda: L.points_droite([0, 0], (1, 1), 2), TypeError, "p0"),
            (lambda: L.points_droite((0, 0), (1, 1, 1), 2), ValueError, "p1"),
            (lambda: L.points_droite((0, 0), (1, 1), -1), OverflowError, "n"),
            (lambda: L.points_arc(0, 0, "1", 0, 1, 3), TypeError, "r"),
            (lambda: L.points_arc(0, 0, 1, 0, 1, 2.0), TypeError, "n"),
            (lambda: L.points_cercle(0, 0, 1, -3), OverflowError, "n"),
            # Every argument is wrong: the first in signature order is reported.
            (lambda: L.points_arc(None, "y", [], 0, 1, -1), TypeError, "cx"),
            (lambda: L.i_section("200", 100, 10, 6, 0, -1), TypeError, "d"),
            (lambda: L.i_section(200, 100, 10, 6, 0, -1), OverflowError, "n_r"),
            (lambda: L.caisson_section(*[1.0] * 16, lj=object()), TypeError, "lj"),
        ],
    )
    def test_conversion_errors_name_the_argument(self, call, error, argument):
        with pytest.raises(error) as info:
            call()
        assert info.value.__notes__ == [f"while processing '{argument}'"]


def caisson_box():
    """Deck 10 m, cantilevers 3 m, vertical webs 400 thick, slabs 250 over 200: keyword form."""
    return dict(ht=2000, lt=10000, he=200, ho=400, le=3000, e_ext=250, e_int=200, e_ame=400, l_int=0, crete=0,
                devers=0, l_gi=0, h_gi=0, l_ge=0, h_ge=0, hj=0, lj=0)


# (call, area, tolerance, outer points, hole points or 0, bounds or None)
SHAPE_CASES = {
    "rectangle": (lambda: L.rectangular_section(300, 200), 60000, 0, 4, 0, (0, 0, 200, 300)),
    "triangle": (lambda: L.triangular_section(3, 4), 6, 0, 3, 0, (0, 0, 3, 4)),
    "circle square": (lambda: L.circular_section(100, 4), 5000, 0, 4, 0, (-50, -50, 50, 50)),
    "circle": (lambda: L.circular_section(d=100, n=64), ngon_area(50, 64), 0, 64, 0, (-50, -50, 50, 50)),
    "circle by area": (lambda: L.circular_section_by_area(1000, 64), 1000, 0, 64, 0, None),
    "ellipse": (lambda: L.elliptical_section(200, 100, 32), ngon_area(1, 32) * 100 * 50, 0, 32, 0,
                (-100, -50, 100, 50)),
    "cruciform": (lambda: L.cruciform_section(200, 100, 10, 0, 4), 2900, 0, 12, 0, (-50, -100, 50, 100)),
    "cruciform rounded": (lambda: L.cruciform_section(200, 100, 10, 5, 4), 2900 + 4 * FILLET * 25,
                          4 * fillet_chords(5, 4), 24, 0, (-50, -100, 50, 100)),
    "i": (lambda: L.i_section(200, 100, 10, 6, 0, 4), 3080, 0, 12, 0, (0, 0, 100, 200)),
    "i rounded": (lambda: L.i_section(200, 100, 10, 6, 10, 8), 3080 + 4 * FILLET * 100, 4 * fillet_chords(10, 8),
                  40, 0, (0, 0, 100, 200)),
    "channel": (lambda: L.channel_section(200, 75, 10, 6, 0, 4), 2580, 0, 8, 0, (0, 0, 75, 200)),
    "channel rounded": (lambda: L.channel_section(200, 75, 10, 6, 8, 6), 2580 + 2 * FILLET * 64,
                        2 * fillet_chords(8, 6), 18, 0, (0, 0, 75, 200)),
    "tee": (lambda: L.tee_section(100, 100, 10, 8, 0, 4), 1720, 0, 8, 0, (0, 0, 100, 100)),
    "angle": (lambda: L.angle_section(100, 80, 10, 0, 0, 4), 1700, 0, 6, 0, (0, 0, 80, 100)),
    "angle rounded": (lambda: L.angle_section(100, 80, 10, 8, 4, 12), 1700 + FILLET * (64 - 2 * 16),
                      fillet_chords(8, 12) + 2 * fillet_chords(4, 12), 39, 0, (0, 0, 80, 100)),
    "angle flush toe": (lambda: L.angle_section(100, 80, 10, 5, 10, 4), 1700 + FILLET * (25 - 2 * 100),
                        fillet_chords(5, 4) + 2 * fillet_chords(10, 4), 13, 0, (0, 0, 80, 100)),
    "bulb": (lambda: L.bulb_section(200, 30, 10, 0, 4), 2000 + 30 * 30 * math.tan(math.pi / 6) / 2, 0, 5, 0,
             (-5, 0, 35, 200)),
    "cee": (lambda: L.cee_section(200, 75, 20, 2, 0, 4), 764, 0, 12, 0, (0, 0, 75, 200)),
    # Web, two flanges ending square, and two bends of radii 3 to 5.
    "cee no lips": (lambda: L.cee_section(200, 75, 0, 2, 5, 6), 2 * 190 + 2 * 70 * 2 + 2 * math.pi / 4 * (25 - 9),
                    2 * (fillet_chords(5, 6) + fillet_chords(3, 6)), 28, 0, (0, 0, 75, 200)),
    # Web 2 x 200, bottom flange 73 x 2 and lip 2 x 18, top flange 58 x 2 and lip 2 x 18.
    "zed": (lambda: L.zed_section(200, 60, 75, 20, 2, 0, 4), 2 * 200 + 73 * 2 + 2 * 18 + 58 * 2 + 2 * 18, 0, 12,
            0, (-58, 0, 75, 200)),
    "chs": (lambda: L.circular_hollow_section(100, 10, 64), ngon_area(50, 64) - ngon_area(40, 64), 0, 64, 64,
            (-50, -50, 50, 50)),
    "ehs": (lambda: L.elliptical_hollow_section(200, 100, 10, 64), ngon_area(1, 64) * (100 * 50 - 90 * 40), 0, 64,
            64, (-100, -50, 100, 50)),
    "rhs": (lambda: L.rectangular_hollow_section(200, 100, 10, 0, 4), 5600, 0, 4, 4, (0, 0, 100, 200)),
    "rhs rounded": (lambda: L.rectangular_hollow_section(200, 100, 10, 15, 8), 5600 - 4 * FILLET * (225 - 25),
                    4 * (fillet_chords(15, 8) + fillet_chords(5, 8)), 32, 32, (0, 0, 100, 200)),
    "rhs sharp inside": (lambda: L.rectangular_hollow_section(200, 100, 10, 8, 8), 5600 - 4 * FILLET * 64,
                         4 * fillet_chords(8, 8), 32, 4, (0, 0, 100, 200)),
    "box girder": (lambda: L.box_girder_section(100, 50, 50, 10, 10, 5), 1800, 1e-9, 4, 4, (0, 0, 50, 100)),
    # Outer trapezoid less the hole trapezoid (webs 50 sqrt 5 wide horizontally).
    "box girder trapezoid": (lambda: L.box_girder_section(1000, 2000, 1000, 200, 150, 100),
                             (1000 + 2000) / 2 * 1000
                             - ((1575 - 425 - 100 * math.sqrt(5)) + (1900 - 100 - 100 * math.sqrt(5))) / 2 * 650,
                             1e-6, 4, 4, (0, 0, 2000, 1000)),
    "tee encorbellement": (lambda: L.tee_encorbellement(1000, 2000, 150, 250, 700, 0, 0), 880000, 1e-6, 8, 0,
                           (-1000, 0, 1000, 1000)),
    "tee encorbellement haunched": (lambda: L.tee_encorbellement(1000, 2000, 150, 250, 700, 100, 0), 890000,
                                    1e-6, 10, 0, (-1000, 0, 1000, 1000)),
    "i asymmetric": (lambda: L.i_section_asymmetric(1000, 200, 600, 800, 100, 150, 0, 0, 0, 0), 330000, 1e-6, 12,
                     0, (-400, 0, 400, 1000)),
    # Web full height 4000 x 2000, two cantilevers of mean thickness 300, less the 3200 x 1550 cell.
    "caisson": (lambda: L.caisson_section(**caisson_box()), 4000 * 2000 + 2 * 3000 * 300 - 3200 * 1550, 1e-6, 8,
                4, (-5000, 0, 5000, 2000)),
}


@pytest.mark.parametrize("case", list(SHAPE_CASES))
def test_shape_area_rings_and_bounds(case):
    make, area, tol, n_outer, n_hole, bounds = SHAPE_CASES[case]
    g = make()
    assert isinstance(g, Geometry)
    if area is not None:
        # The chord bound is reached to rounding: allow its own last digits.
        assert g.area == pytest.approx(area, rel=1e-12, abs=tol * (1 + 1e-9))
    outers, holes = g.contours()
    assert [len(r) for r in outers] == [n_outer]
    assert shoelace(outers[0]) > 0  # counter-clockwise
    assert [len(r) for r in holes] == ([n_hole] if n_hole else [])
    if n_hole:
        assert shoelace(holes[0]) < 0
    if bounds is not None:
        assert g.bounds == pytest.approx(bounds, abs=1e-12)


def bulb_with_chords(d, b, t, r):
    """The bulb flat whose three arcs are drawn as chords: the polygon of its straight lines (the
    web faces, the 30-degree flank tangent to both radii, the bulb's face and top) less the
    triangles the chords cut off its corners, r tan(s/2) a side at the angle pi - s; the 60-degree
    root fillet adds what the 60-degree rounding removes, the top corner loses r^2 / 2."""
    tan30 = math.tan(math.pi / 6)
    touch_x, touch_y = b + t / 2 - r / 2, d - r - r * math.sqrt(3) / 2  # the flank on the rounding
    y_face, y_root = touch_y + (r / 2) * tan30, touch_y - (b - r / 2) * tan30
    return t * d + b * (d - (y_face + y_root) / 2) - r * r / 2


# A fillet count below 2 draws each arc with a radius as its chord, as a count of 2 does: the shape
# with its corners cut square across, r^2 / 2 gained at each re-entrant quarter circle and lost at
# each convex one; a bend of radii r_out and r_in is the band between its chords, (r_out^2 - r_in^2) / 2.
CHORD_DRAWN = {
    "i": (lambda n_r: L.i_section(200, 100, 10, 6, 10, n_r), 3080 + 4 * 100 / 2),
    "channel": (lambda n_r: L.channel_section(200, 75, 10, 6, 8, n_r), 2580 + 2 * 64 / 2),
    "tee": (lambda n_r: L.tee_section(100, 100, 10, 8, 6, n_r), 1720 + 2 * 36 / 2),
    "angle": (lambda n_r: L.angle_section(100, 80, 10, 8, 4, n_r), 1700 + 64 / 2 - 2 * 16 / 2),
    "angle flush toe": (lambda n_r: L.angle_section(100, 80, 10, 5, 10, n_r), 1700 + 25 / 2 - 2 * 100 / 2),
    "cruciform": (lambda n_r: L.cruciform_section(200, 100, 10, 5, n_r), 2900 + 4 * 25 / 2),
    # Web 2 x 190, flanges 65 x 2, lips 2 x 15 clear of the bends, four bends of radii 5 and 3.
    "cee": (lambda n_r: L.cee_section(200, 75, 20, 2, 5, n_r), 2 * 190 + 2 * 65 * 2 + 2 * 2 * 15 + 4 * (25 - 9) / 2),
    # Flanges 66 x 2 between bends of radii 5 and 3 at the web and short lips of radii 4 and 2.
    "cee short lips": (lambda n_r: L.cee_section(200, 75, 4, 2, 5, n_r),
                       2 * 190 + 2 * 66 * 2 + 2 * (25 - 9) / 2 + 2 * (16 - 4) / 2),
    "zed": (lambda n_r: L.zed_section(200, 60, 75, 20, 2, 5, n_r),
            2 * 190 + 65 * 2 + 50 * 2 + 2 * 2 * 15 + 4 * (25 - 9) / 2),
    "rhs": (lambda n_r: L.rectangular_hollow_section(200, 100, 10, 15, n_r),
            (200 * 100 - 4 * 225 / 2) - (180 * 80 - 4 * 25 / 2)),
    "bulb": (lambda n_r: L.bulb_section(200, 30, 10, 4, n_r), bulb_with_chords(200, 30, 10, 4)),
}


@pytest.mark.parametrize("case", list(CHORD_DRAWN))
@pytest.mark.parametrize("n_r", [0, 1])
def test_fewer_than_two_points_per_arc_draw_its_chord(case, n_r):
    make, area = CHORD_DRAWN[case]
    g = make(n_r)
    assert g.area == pytest.approx(area, rel=1e-12)
    assert g.contours() == make(2).contours()


def test_lips_a_hair_short_of_meeting_and_optional_lengths_of_zero_keep_the_shape():
    # Long lips of 99.999 on a depth of 200: the web 200 x 2, flanges 73 x 2 and lips 97.999 x 2
    # clear of the flanges, the two lips 0.002 apart.
    assert L.cee_section(200, 75, 99.999, 2, 0, 4).area == pytest.approx(200 * 2 + 2 * 73 * 2 + 2 * 97.999 * 2,
                                                                         rel=1e-12)
    for none in (0.0, -0.0):
        assert L.cee_section(200, 75, none, 2, 0, 4).area == 200 * 2 + 2 * 73 * 2
        assert L.zed_section(200, 60, 75, none, 2, 0, 4).area == 200 * 2 + 73 * 2 + 58 * 2
        # No haunch, whatever its width: the 8-point outline.
        (ring,), _ = L.tee_encorbellement(1000, 2000, 150, 250, 700, none, 100).contours()
        assert len(ring) == 8


def test_rounded_corners_add_a_little_more_than_the_fillets():
    # Chords cut inside each arc, so the fillets come out slightly larger than r^2 (1 - pi/4).
    excess = L.i_section(200, 100, 10, 6, 10, 8).area - 3080
    assert 4 * FILLET * 100 < excess < 4 * FILLET * 100 + 4 * fillet_chords(10, 8) + 1e-9


def test_circle_of_given_area_is_the_square_with_corners_on_the_axes():
    (ring,), _ = L.circular_section_by_area(100, 4).contours()
    r = math.sqrt(50)  # half the diagonal of the square of side 10
    assert flat(sorted(ring)) == pytest.approx(flat(sorted([(r, 0), (0, r), (-r, 0), (0, -r)])), abs=1e-12)


def test_triangle_has_its_right_angle_at_the_origin():
    (ring,), _ = L.triangular_section(3, 4).contours()
    assert sorted(ring) == [(0, 0), (0, 4), (3, 0)]
    assert (sum(x for x, _ in ring) / 3, sum(y for _, y in ring) / 3) == pytest.approx((1, 4 / 3))


def test_numbers_are_converted_by_the_float_protocol():
    class Length:
        def __float__(self):
            return 10.0

    g = L.i_section(Fraction(200), 100, Length(), 6, 0, True)  # bool is an int: n_r = 1
    assert g.area == pytest.approx(3080)


def test_results_are_new_values():
    a, b = L.rectangular_section(10, 20), L.rectangular_section(10, 20)
    assert a is not b and a.area == b.area == 200


NAN = float("nan")
TE = "degenerate polygon: TE_ENCORBELLEMENT: "
ASYM = "degenerate polygon: asymmetric I: "
CAISSON = "degenerate polygon: CAISSON: "
VERTICES = "degenerate polygon: contour has {} vertices (minimum 3)"
LIPS_MEET = "degenerate polygon: cee_section: lips l meet or cross (2 l must be less than the depth d)"


def caisson(**changes):
    return lambda: L.caisson_section(**{**caisson_box(), **changes})


REFUSALS = [
    # Rings the geometry construction refuses.
    (lambda: L.circular_section(10, 2), VERTICES.format(2)),
    (lambda: L.circular_section_by_area(100, 0), VERTICES.format(0)),
    # Dimensions of no shape, named (a zero thickness is a hollow section without wall).
    (lambda: L.circular_section(0, 16), "degenerate polygon: circular_section: d must be a finite positive value, got 0"),
    (lambda: L.rectangular_section(0, 10),
     "degenerate polygon: rectangular_section: d must be a finite positive value, got 0"),
    (lambda: L.triangular_section(3, 0), "degenerate polygon: triangular_section: h must be a finite positive value, got 0"),
    (lambda: L.circular_hollow_section(100, 0, 32),
     "degenerate polygon: circular_hollow_section: t must be a finite positive value, got 0"),
    (lambda: L.i_section(NAN, 100, 10, 6, 0, 4), "degenerate polygon: i_section: d must be a finite number, got NaN"),
    (lambda: L.elliptical_section(math.inf, 10, 8),
     "degenerate polygon: elliptical_section: d_x must be a finite number, got inf"),
    (lambda: L.box_girder_section(0, 50, 40, 10, 10, 5),
     "degenerate polygon: box_girder_section: d must be a finite positive value, got 0"),
    # Counts that would size an unreasonable allocation.
    (lambda: L.points_arc(0, 0, 1, 0, 1, 2**40),
     "unsupported operation: point count 1099511627776 exceeds the limit of 16777216"),
    (lambda: L.points_cercle(0, 0, 1, 2**24 + 1),
     "unsupported operation: point count 16777217 exceeds the limit of 16777216"),
    (lambda: L.points_droite((0, 0), (1, 1), 2**64 - 1),
     "unsupported operation: point count 18446744073709551615 exceeds the limit of 16777216"),
    (lambda: L.circular_section(10, 2**40),
     "unsupported operation: point count 1099511627776 exceeds the limit of 16777216"),
    # The shapes' own checks.
    (lambda: L.angle_section(100, 80, 10, 5, 12, 4), "degenerate polygon: angle toe radius r_t cannot exceed thickness t"),
    # Lips of half the depth meet (long lips, then short ones all bend): the channel would be a box.
    (lambda: L.cee_section(200, 75, 100, 2, 0, 4), LIPS_MEET),
    (lambda: L.cee_section(20, 30, 10, 2, 10, 4), LIPS_MEET),
    # A lip or a haunch height below 0 is refused; 0 is none.
    (lambda: L.cee_section(200, 75, -1, 2, 5, 4), "degenerate polygon: cee_section: l must be a finite non-negative "
                                                  "value, got -1"),
    (lambda: L.zed_section(200, 60, 75, -0.5, 2, 5, 4), "degenerate polygon: zed_section: l must be a finite "
                                                        "non-negative value, got -0.5"),
    (lambda: L.tee_encorbellement(1000, 2000, 150, 250, 700, -1, 0), TE + "hj must be a finite non-negative value, "
                                                                          "got -1"),
    (lambda: L.tee_encorbellement(1000, 1400, 150, 250, 700, 0, 0),
     TE + "cantilevers wider than the total width (web <= 0)"),
    (lambda: L.tee_encorbellement(1000, 2000, 150, 1000, 700, 0, 0),
     TE + "table thickness must satisfy 0 < ho < ht and he > 0"),
    (lambda: L.tee_encorbellement(1000, 2000, 0, 250, 700, 0, 0),
     TE + "table thickness must satisfy 0 < ho < ht and he > 0"),
    (lambda: L.tee_encorbellement(1000, 2000, 150, 250, 700, 800, 0),
     TE + "joue exceeds the web height or the cantilever width"),
    (lambda: L.tee_encorbellement(1000, 2000, 150, 250, 700, 0, 800),
     TE + "joue exceeds the web height or the cantilever width"),
    (lambda: L.i_section_asymmetric(200, 200, 600, 800, 100, 100, 0, 0, 0, 0),
     ASYM + "flange thicknesses exceed the total height"),
    (lambda: L.i_section_asymmetric(1000, 700, 600, 800, 100, 150, 0, 0, 0, 0), ASYM + "web is wider than a flange"),
    (lambda: L.i_section_asymmetric(1000, 200, 600, 800, 100, 150, 400, 0, 350, 0),
     ASYM + "joues consume the clear web height (hj_sup + hj_inf >= web)"),
    (lambda: L.i_section_asymmetric(1000, 200, 600, 800, 100, 150, 0, 0, 50, 400),
     ASYM + "joue width exceeds the flange overhang"),
    (caisson(le=0), CAISSON + "need 0 < le < lt/2 (no cantilever -> use box_girder_section)"),
    (caisson(le=5000), CAISSON + "need 0 < le < lt/2 (no cantilever -> use box_girder_section)"),
    (caisson(he=0), CAISSON + "table thickness must satisfy 0 < ho < ht and he > 0"),
    (caisson(e_ext=1000, e_int=1000), CAISSON + "slab thicknesses exceed the height (cell height <= 0)"),
    (caisson(hj=1700), CAISSON + "cantilever joue exceeds the web height (hj) or reaches the centre (lj)"),
    (caisson(hj=100, lj=2000), CAISSON + "cantilever joue exceeds the web height (hj) or reaches the centre (lj)"),
    (caisson(e_ame=2000), CAISSON + "web thickness e_ame closes the cell (inner face crosses the centre)"),
    (caisson(h_ge=1550), CAISSON + "gusset exceeds the cell dimensions"),
    (caisson(l_gi=1600), CAISSON + "gusset exceeds the cell dimensions"),
    (caisson(l_gi=300, h_gi=800, l_ge=300, h_ge=800),
     CAISSON + "intrados and extrados gussets overlap on the web (combined height >= cell)"),
    (caisson(devers=-4), CAISSON + "crown/cross-fall drops an extrados tip to or below the soffit tip"),
]


@pytest.mark.parametrize("call, message", REFUSALS)
def test_refusals(call, message):
    with pytest.raises(TavrixError) as info:
        call()
    assert str(info.value) == message
