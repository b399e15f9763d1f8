"""Numbers that no shape, move, analysis or load case can use, from Python: a dimension, angle,
offset, point, mesh size, tolerance, Poisson's ratio or action that is NaN or infinite (and a
mesh size that is not positive). Each is refused before any work with a TavrixError that names
it, and leaves the object it was asked of as it was; the values next to them that mean
something (an optional dimension of 0, a negative tolerance, a zero or negative action) still
give their results."""

import math

import pytest
from msh_files import rectangle, write_msh

import tavrix._tavrix as m
from tavrix._tavrix import library as L

NAN, INF = math.nan, math.inf
NOT_FINITE = [(NAN, "NaN"), (INF, "inf"), (-INF, "-inf")]
ACTIONS = ["n", "vx", "vy", "mxx", "myy", "m11", "m22", "mzz"]
STEEL = m.Material("S355", 210000.0, 0.3, 355.0, 7.85e-9)
CONCRETE = m.Material("concrete", 14000.0, 0.2, 20.0, 2.5e-9)


def refusal(call):
    with pytest.raises(m.TavrixError) as info:
        call()
    return str(info.value)


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


# ---------------------------------------------------------------- shapes and point generators

CAISSON = dict(ht=2000.0, lt=10000.0, he=200.0, ho=400.0, le=3000.0, e_ext=250.0, e_int=200.0, e_ame=400.0,
               l_int=0.0, crete=20.0, devers=2.0, l_gi=300.0, h_gi=150.0, l_ge=300.0, h_ge=150.0, hj=100.0, lj=200.0)

# (function, valid keyword arguments, the tag its messages start with). Counts are left out:
# they are integers, refused by the interpreter's conversion.
SHAPES = [
    (L.rectangular_section, dict(d=300.0, b=200.0), "rectangular_section"),
    (L.triangular_section, dict(b=300.0, h=200.0), "triangular_section"),
    (L.circular_section, dict(d=200.0, n=24), "circular_section"),
    (L.circular_section_by_area, dict(area=31416.0, n=24), "circular_section_by_area"),
    (L.elliptical_section, dict(d_x=300.0, d_y=200.0, n=24), "elliptical_section"),
    (L.cruciform_section, dict(d=200.0, b=200.0, t=10.0, r=10.0, n_r=4), "cruciform_section"),
    (L.i_section, dict(d=300.0, b=150.0, t_f=10.7, t_w=7.1, r=15.0, n_r=4), "i_section"),
    (L.channel_section, dict(d=200.0, b=75.0, t_f=10.0, t_w=6.0, r=10.0, n_r=4), "channel_section"),
    (L.tee_section, dict(d=300.0, b=200.0, t_f=12.0, t_w=8.0, r=10.0, n_r=4), "tee_section"),
    (L.angle_section, dict(d=100.0, b=75.0, t=8.0, r_r=10.0, r_t=5.0, n_r=6), "angle_section"),
    (L.bulb_section, dict(d=200.0, b=30.0, t=10.0, r=5.0, n_r=4), "bulb_section"),
    (L.cee_section, dict(d=200.0, b=75.0, l=20.0, t=2.0, r_out=5.0, n_r=4), "cee_section"),
    (L.zed_section, dict(d=200.0, b_l=60.0, b_r=75.0, l=20.0, t=2.0, r_out=5.0, n_r=4), "zed_section"),
    (L.circular_hollow_section, dict(d=200.0, t=10.0, n=24), "circular_hollow_section"),
    (L.elliptical_hollow_section, dict(d_x=300.0, d_y=200.0, t=10.0, n=24), "elliptical_hollow_section"),
    (L.rectangular_hollow_section, dict(d=200.0, b=100.0, t=8.0, r_out=12.0, n_r=4), "rectangular_hollow_section"),
    (L.box_girder_section, dict(d=1000.0, b_t=2000.0, b_b=1000.0, t_ft=200.0, t_fb=150.0, t_w=100.0),
     "box_girder_section"),
    (L.tee_encorbellement, dict(ht=1000.0, lt=2000.0, he=150.0, ho=250.0, le=700.0, hj=100.0, lj=100.0),
     "TE_ENCORBELLEMENT"),
    (L.i_section_asymmetric, dict(ht=1000.0, la=200.0, lt_sup=600.0, lt_inf=800.0, ht_sup=100.0, ht_inf=150.0,
                                  hj_sup=50.0, lj_sup=100.0, hj_inf=60.0, lj_inf=120.0), "asymmetric I"),
    (L.caisson_section, CAISSON, "CAISSON"),
    (L.points_arc, dict(cx=10.0, cy=20.0, r=100.0, theta0=0.0, theta1=1.5, n=8), "points_arc"),
    (L.points_cercle, dict(cx=10.0, cy=20.0, d=100.0, n=8), "points_cercle"),
]

SHAPE_CASES = [
    pytest.param(f, args, tag, name, value, text, id=f"{f.__name__}-{name}-{text}")
    for f, args, tag in SHAPES
    for name, given in args.items() if isinstance(given, float)
    for value, text in NOT_FINITE
]


@pytest.mark.parametrize("function, args, tag, name, value, text", SHAPE_CASES)
def test_a_dimension_that_is_not_finite_is_refused_by_name(function, args, tag, name, value, text):
    function(**args)  # the baseline is valid
    assert refusal(lambda: function(**{**args, name: value})) == (
        f"degenerate polygon: {tag}: {name} must be a finite number, got {text}")


@pytest.mark.parametrize("point", ["p0", "p1"])
@pytest.mark.parametrize("coordinate", [0, 1])
@pytest.mark.parametrize("value, text", NOT_FINITE)
def test_points_droite_refuses_a_point_that_is_not_finite(point, coordinate, value, text):
    args = dict(p0=(0.0, 0.0), p1=(100.0, 50.0), n=5)
    given = list(args[point])
    given[coordinate] = value
    args[point] = tuple(given)
    shown = ", ".join(text if i == coordinate else f"{c:g}" for i, c in enumerate(given))
    assert refusal(lambda: L.points_droite(**args)) == (
        f"degenerate polygon: points_droite: {point} must be a finite point, got ({shown})")


def test_the_first_parameter_that_is_not_finite_is_named_before_the_shapes_own_checks():
    # le = 0 alone is the cantilever message; with a NaN further on, the NaN is named, as with
    # a NaN count of points: the parameters are read in order before anything is drawn.
    assert refusal(lambda: L.caisson_section(**{**CAISSON, "le": 0.0})).endswith("need 0 < le < lt/2 "
                                                                                  "(no cantilever -> use box_girder_section)")
    assert refusal(lambda: L.caisson_section(**{**CAISSON, "le": 0.0, "hj": NAN, "lj": INF})) == (
        "degenerate polygon: CAISSON: hj must be a finite number, got NaN")
    assert refusal(lambda: L.points_arc(NAN, 0.0, 1.0, 0.0, 1.0, 2**40)) == (
        "degenerate polygon: points_arc: cx must be a finite number, got NaN")


# Dimensions no section has, named: (the shape with the spoiled dimensions, the detail after the
# prefix "degenerate polygon: ").
DIMENSIONS = {
    # lengths a shape needs positive
    "i_section d 0": (lambda: L.i_section(0, 150, 10, 7, 0, 4), "i_section: d must be a finite positive value, got 0"),
    "i_section d -300": (lambda: L.i_section(-300, 150, 10, 7, 0, 4),
                         "i_section: d must be a finite positive value, got -300"),
    "i_section r -1": (lambda: L.i_section(300, 150, 10, 7, -1, 4),
                       "i_section: r must be a finite non-negative value, got -1"),
    "channel_section t_w 0": (lambda: L.channel_section(200, 75, 10, 0, 0, 4),
                              "channel_section: t_w must be a finite positive value, got 0"),
    "tee_section b -100": (lambda: L.tee_section(100, -100, 10, 8, 0, 4),
                           "tee_section: b must be a finite positive value, got -100"),
    "angle_section r_t -2": (lambda: L.angle_section(100, 80, 10, 0, -2, 4),
                             "angle_section: r_t must be a finite non-negative value, got -2"),
    "bulb_section t 0": (lambda: L.bulb_section(200, 30, 0, 5, 4), "bulb_section: t must be a finite positive value, got 0"),
    "cee_section t -2": (lambda: L.cee_section(200, 75, 20, -2, 0, 4),
                         "cee_section: t must be a finite positive value, got -2"),
    "zed_section t -2": (lambda: L.zed_section(200, 60, 75, 20, -2, 0, 4),
                         "zed_section: t must be a finite positive value, got -2"),
    "zed_section b_l 0": (lambda: L.zed_section(200, 0, 75, 20, 2, 0, 4),
                          "zed_section: b_l must be a finite positive value, got 0"),
    "cee_section r_out -5": (lambda: L.cee_section(200, 75, 20, 2, -5, 4),
                             "cee_section: r_out must be a finite non-negative value, got -5"),
    "rectangular_section d -1": (lambda: L.rectangular_section(-1, 200),
                                 "rectangular_section: d must be a finite positive value, got -1"),
    "circular_section d -200": (lambda: L.circular_section(-200, 24),
                                "circular_section: d must be a finite positive value, got -200"),
    "triangular_section b -300": (lambda: L.triangular_section(-300, -200),
                                  "triangular_section: b must be a finite positive value, got -300"),
    "elliptical_section d_y 0": (lambda: L.elliptical_section(100, 0, 16),
                                 "elliptical_section: d_y must be a finite positive value, got 0"),
    "circular_section_by_area -5": (lambda: L.circular_section_by_area(-5, 16),
                                    "circular_section_by_area: area must be a finite positive value, got -5"),
    "cruciform_section r -10": (lambda: L.cruciform_section(200, 100, 10, -10, 4),
                                "cruciform_section: r must be a finite non-negative value, got -10"),
    "elliptical_hollow_section d_x -1": (lambda: L.elliptical_hollow_section(-1, 100, 10, 16),
                                       "elliptical_hollow_section: d_x must be a finite positive value, got -1"),
    "rectangular_hollow_section r_out -1": (lambda: L.rectangular_hollow_section(200, 100, 8, -1, 4),
                                            "rectangular_hollow_section: r_out must be a finite non-negative value, "
                                            "got -1"),
    "box_girder_section t_w 0": (lambda: L.box_girder_section(1000, 2000, 1000, 200, 150, 0),
                                 "box_girder_section: t_w must be a finite positive value, got 0"),
    "box_girder_section t_w -100": (lambda: L.box_girder_section(1000, 2000, 1000, 200, 150, -100),
                                    "box_girder_section: t_w must be a finite positive value, got -100"),
    "TE_ENCORBELLEMENT lt -2000": (lambda: L.tee_encorbellement(1000, -2000, 150, 250, -1200, 0, 0),
                                   "TE_ENCORBELLEMENT: lt must be a finite positive value, got -2000"),
    "TE_ENCORBELLEMENT le -10": (lambda: L.tee_encorbellement(1000, 2000, 150, 250, -10, 0, 0),
                                 "TE_ENCORBELLEMENT: le must be a finite non-negative value, got -10"),
    "TE_ENCORBELLEMENT lj -50 under a haunch": (lambda: L.tee_encorbellement(1000, 2000, 150, 250, 700, 100, -50),
                                                "TE_ENCORBELLEMENT: lj must be a finite non-negative value, got -50"),
    "asymmetric I la 0": (lambda: L.i_section_asymmetric(1000, 0, 600, 800, 100, 150, 0, 0, 0, 0),
                          "asymmetric I: la must be a finite positive value, got 0"),
    "asymmetric I ht_inf -1": (lambda: L.i_section_asymmetric(1000, 200, 600, 800, 100, -1, 0, 0, 0, 0),
                               "asymmetric I: ht_inf must be a finite positive value, got -1"),
    "asymmetric I hj_sup -50": (lambda: L.i_section_asymmetric(1000, 200, 600, 800, 100, 150, -50, 0, 0, 0),
                                "asymmetric I: hj_sup must be a finite non-negative value, got -50"),
    "asymmetric I lj_inf -30 under a haunch": (lambda: L.i_section_asymmetric(1000, 200, 600, 800, 100, 150, 0, 0, 60, -30),
                                               "asymmetric I: lj_inf must be a finite non-negative value, got -30"),
    "CAISSON e_ext 0": (lambda: L.caisson_section(**{**CAISSON, "e_ext": 0.0}),
                        "CAISSON: e_ext must be a finite positive value, got 0"),
    "CAISSON e_ame -1": (lambda: L.caisson_section(**{**CAISSON, "e_ame": -1.0}),
                         "CAISSON: e_ame must be a finite positive value, got -1"),
    "CAISSON lj -200 under a haunch": (lambda: L.caisson_section(**{**CAISSON, "lj": -200.0}),
                                       "CAISSON: lj must be a finite non-negative value, got -200"),
    # dimensions that leave no shape together
    "i_section flanges overlapping": (lambda: L.i_section(300, 150, 200, 7, 0, 4),
                                      "i_section: flanges t_f meet or cross (2 t_f must be less than the depth d)"),
    "i_section flanges meeting": (lambda: L.i_section(300, 150, 150, 7, 0, 4),
                                  "i_section: flanges t_f meet or cross (2 t_f must be less than the depth d)"),
    "i_section web wider than the flanges": (lambda: L.i_section(300, 150, 10, 160, 0, 4),
                                             "i_section: web t_w is wider than the flanges b"),
    "i_section root radius": (lambda: L.i_section(300, 150, 10, 7, 72, 4),
                              "i_section: root radius r does not fit between the web and the flange tips, or between "
                              "the flanges"),
    "channel_section root radius": (lambda: L.channel_section(200, 75, 10, 6, 70, 4),
                                    "channel_section: root radius r does not fit between the web and the flange tips, "
                                    "or between the flanges"),
    "tee_section flange as deep as the tee": (lambda: L.tee_section(100, 100, 100, 8, 0, 4),
                                              "tee_section: flange thickness t_f must be less than the depth d"),
    "tee_section root radius under the flange": (lambda: L.tee_section(100, 200, 10, 8, 91, 4),
                                                 "tee_section: root radius r does not fit between the stem and the "
                                                 "flange tips, or under the flange"),
    "angle_section leg thinner than thick": (lambda: L.angle_section(100, 80, 90, 0, 0, 4),
                                             "angle_section: leg thickness t exceeds a leg length d or b"),
    "angle_section radii along a leg": (lambda: L.angle_section(100, 80, 10, 65, 10, 4),
                                        "angle_section: root radius r_r and toe radius r_t do not fit along the legs "
                                        "(t + r_r + r_t exceeds d or b)"),
    "bulb_section radius beyond the bulb": (lambda: L.bulb_section(200, 30, 10, 40, 4),
                                            "bulb_section: radius r exceeds the bulb's projection b"),
    "bulb_section bulb deeper than the flat": (lambda: L.bulb_section(20, 30, 10, 5, 4),
                                               "bulb_section: the bulb (b, r) does not fit in the depth d"),
    "cee_section flanges meeting": (lambda: L.cee_section(200, 75, 20, 100, 0, 4),
                                    "cee_section: thickness t at or beyond half the depth d (the flanges meet)"),
    "cee_section web meeting the lips": (lambda: L.cee_section(200, 40, 30, 20, 0, 4),
                                         "cee_section: the thickness t and the bends leave no room across the width b"),
    "cee_section lips crossing": (lambda: L.cee_section(200, 75, 120, 2, 0, 4),
                                  "cee_section: lips l meet or cross (2 l must be less than the depth d)"),
    "cee_section bends deeper than the web": (lambda: L.cee_section(200, 75, 20, 2, 120, 4),
                                              "cee_section: outer radius r_out exceeds half the depth d"),
    "cee_section bends wider than the flange": (lambda: L.cee_section(200, 75, 50, 2, 40, 4),
                                                "cee_section: the thickness t and the bends leave no room across the "
                                                "width b"),
    "zed_section lip beyond the depth": (lambda: L.zed_section(200, 60, 75, 250, 2, 0, 4),
                                         "zed_section: lip l exceeds the depth d"),
    "zed_section web across a flange": (lambda: L.zed_section(200, 2, 75, 0, 2, 0, 4),
                                        "zed_section: the thickness t and the bends leave no room across a flange "
                                        "width b_l or b_r"),
    "cruciform_section arm thicker than wide": (lambda: L.cruciform_section(200, 100, 150, 0, 4),
                                                "cruciform_section: arm thickness t exceeds the depth d or the width b"),
    "cruciform_section root radius": (lambda: L.cruciform_section(200, 100, 10, 50, 4),
                                      "cruciform_section: root radius r does not fit between the arms (t + 2 r exceeds d "
                                      "or b)"),
    "circular_hollow_section wall at the centre": (lambda: L.circular_hollow_section(100, 50, 32),
                                                   "circular_hollow_section: wall thickness t at or beyond half the "
                                                   "diameter d"),
    "elliptical_hollow_section wall past an axis": (lambda: L.elliptical_hollow_section(200, 100, 60, 32),
                                                    "elliptical_hollow_section: wall thickness t at or beyond half an "
                                                    "axis d_x or d_y"),
    "rectangular_hollow_section wall at half the width": (lambda: L.rectangular_hollow_section(200, 100, 50, 0, 4),
                                                          "rectangular_hollow_section: wall thickness t at or beyond "
                                                          "half the depth d or the width b"),
    "rectangular_hollow_section corner radius": (lambda: L.rectangular_hollow_section(200, 100, 10, 60, 4),
                                                 "rectangular_hollow_section: outer radius r_out exceeds half the depth "
                                                 "d or the width b"),
    "box_girder_section flanges meeting": (lambda: L.box_girder_section(100, 50, 50, 60, 40, 5),
                                           "box_girder_section: flanges t_ft and t_fb meet or cross (t_ft + t_fb must "
                                           "be less than the depth d)"),
    "box_girder_section webs meeting": (lambda: L.box_girder_section(100, 50, 50, 10, 10, 25),
                                        "box_girder_section: webs t_w meet or cross across the cell"),
}


@pytest.mark.parametrize("make, detail", DIMENSIONS.values(), ids=DIMENSIONS.keys())
def test_dimensions_no_section_has_are_refused_by_name(make, detail):
    assert refusal(make) == "degenerate polygon: " + detail


def polygon_quarter(r, n):
    """Area of the polygon of a quarter circle of radius r drawn with n points (n - 1 chords),
    with the centre: (n - 1) triangles of apex angle (pi / 2) / (n - 1)."""
    return (n - 1) * 0.5 * r * r * math.sin(math.pi / 2 / (n - 1))


class TestTheSmallestShapes:
    """Shapes at the edge of their dimensions, with the areas of the outlines they stand for."""

    def test_flush_webs_and_arms_give_rectangles(self):
        # A web as wide as the flanges, an arm as thick as the cross is wide, a tee with its stem as
        # wide as the flange: each is the rectangle that bounds it.
        assert L.i_section(300, 150, 10, 150, 0, 4).area == pytest.approx(300 * 150, rel=1e-12)
        assert L.cruciform_section(200, 100, 100, 0, 4).area == pytest.approx(200 * 100, rel=1e-12)
        assert L.tee_section(100, 80, 10, 80, 0, 4).area == pytest.approx(100 * 80, rel=1e-12)

    def test_root_radii_that_just_fit(self):
        # i_section: 2 r = b - t_w fills each side of the web between the tips with a fillet; the
        # area adds 4 (r^2 - polygon of the quarter circle) to the sharp-cornered I.
        d, b, t_f, t_w, n = 300.0, 150.0, 10.0, 10.0, 64
        r = (b - t_w) / 2
        sharp = 2 * b * t_f + (d - 2 * t_f) * t_w
        assert L.i_section(d, b, t_f, t_w, r, n).area == pytest.approx(sharp + 4 * (r * r - polygon_quarter(r, n)),
                                                                        rel=1e-12)
        # Angle: t + r_r + r_t = b exactly, sharp toe r_t = 0.
        assert L.angle_section(100, 80, 10, 70, 0, n).area == pytest.approx(
            100 * 10 + 70 * 10 + (70 * 70 - polygon_quarter(70, n)), rel=1e-12)

    def test_thin_and_thick_walls(self):
        # A wall just under half the width: the hole is a sliver; a hair-thin wall.
        n = 64
        ring = lambda rho: n / 2 * math.sin(2 * math.pi / n) * rho * rho  # noqa: E731
        assert L.circular_hollow_section(100, 49.999, n).area == pytest.approx(ring(50) - ring(0.001), rel=1e-12)
        assert L.circular_hollow_section(100, 1e-3, n).area == pytest.approx(ring(50) - ring(50 - 1e-3), rel=1e-9)
        assert L.rectangular_hollow_section(200, 100, 49.9, 0, 4).area == pytest.approx(
            200 * 100 - 0.2 * 100.2, rel=1e-9)
        assert L.box_girder_section(100, 50, 50, 49.9, 50, 5).area == pytest.approx(50 * 100 - 40 * 0.1, rel=1e-6)

    def test_a_tee_without_cantilevers_is_its_web(self):
        assert L.tee_encorbellement(1000, 2000, 150, 250, 0, 0, 0).area == pytest.approx(1000 * 2000, rel=1e-12)

    def test_folded_shapes_at_their_limits(self):
        # Lips a hair short of half the depth (at half they meet), the lip just clear of the web.
        long_lips = L.cee_section(200, 75, 99.999, 2, 0, 4)
        assert long_lips.area == pytest.approx(200 * 2 + 2 * 73 * 2 + 2 * 97.999 * 2, rel=1e-12)
        assert L.cee_section(200, 4.001, 20, 2, 0, 4).area == pytest.approx(
            200 * 2 + 2 * 0.001 * 2 + 2 * 18 * 2 + 2 * 2 * 2, rel=1e-9)


class TestDimensionsThatMeanNone:
    """The finite values the shapes give a meaning to are kept, with the areas of the outlines
    they stand for."""

    def test_no_lip(self):
        # Sharp corners, no lip: the web 200 x 2 and two flanges 73 x 2.
        assert L.cee_section(200.0, 75.0, 0.0, 2.0, 0.0, 4).area == pytest.approx(200 * 2 + 2 * 73 * 2, rel=1e-12)
        # The zed's flanges reach x = 75 below and x = t - b_l = -58 above, beside the web 0..2.
        assert L.zed_section(200.0, 60.0, 75.0, 0.0, 2.0, 0.0, 4).area == pytest.approx(
            200 * 2 + 73 * 2 + 58 * 2, rel=1e-12)
        # A lip of -0 is the lip of 0 (below 0 a lip is refused).
        assert L.cee_section(200.0, 75.0, -0.0, 2.0, 0.0, 4).area == L.cee_section(200.0, 75.0, 0.0, 2.0, 0.0, 4).area

    def test_no_haunch(self):
        # Web 600 x 750, slab 2000 x 150, the two sloping cantilever soffits 2 x 700 x 100 / 2
        # and the 600 x 100 band over the web between them.
        expected = 600 * 750 + 2000 * 150 + 2 * 700 * 100 / 2 + 600 * 100
        assert L.tee_encorbellement(1000.0, 2000.0, 150.0, 250.0, 700.0, 0.0, 0.0).area == pytest.approx(
            expected, rel=1e-12)
        assert L.tee_encorbellement(1000.0, 2000.0, 150.0, 250.0, 700.0, -0.0, 0.0).area == pytest.approx(
            expected, rel=1e-12)

    def test_caisson_optional_dimensions(self):
        plain = {**CAISSON, "l_gi": 0.0, "h_gi": 0.0, "l_ge": 0.0, "h_ge": 0.0, "hj": 0.0, "lj": 0.0, "crete": 0.0}
        area = L.caisson_section(**plain).area
        # A soffit width of 0 or below starts the webs from the root width.
        assert L.caisson_section(**{**plain, "l_int": -1.0}).area == area
        # A gusset with one dimension 0 or below is not drawn; no crown at 0 or below.
        for change in ({"l_gi": 300.0}, {"h_ge": 150.0, "l_ge": -1.0}, {"crete": -1.0}):
            assert L.caisson_section(**{**plain, **change}).area == area

    def test_points_on_a_zero_radius_or_segment(self):
        assert L.points_arc(10.0, 20.0, 0.0, 0.0, 1.0, 3) == [(10.0, 20.0)] * 3
        assert L.points_cercle(10.0, 20.0, 0.0, 4) == [(10.0, 20.0)] * 4
        assert L.points_droite((-1.0, 0.0), (-1.0, 0.0), 3) == [(-1.0, 0.0)] * 3


# ---------------------------------------------------------------- geometry moves

MOVES = [
    ("rotate", "angle", lambda g, v: g.rotate(v, (10.0, 20.0))),
    ("shift", "dx", lambda g, v: g.shift(v, -20.0)),
    ("shift", "dy", lambda g, v: g.shift(10.0, v)),
    ("mirror", "about", lambda g, v: g.mirror("x", v)),
    ("mirror", "about", lambda g, v: g.mirror("Y", v)),
]
POINT_MOVES = [
    ("rotate", "origin", lambda g, p: g.rotate(30.0, p)),
    ("align_center", "to", lambda g, p: g.align_center(p)),
    ("split", "p1", lambda g, p: g.split(p, (1e5 + 50, 2e5 + 60))),
    ("split", "p2", lambda g, p: g.split((1e5 + 50, 2e5 - 10), p)),
]


@pytest.fixture
def plate():
    """A 100 x 50 rectangle with a hole, far from the origin."""
    return m.Geometry([rect(1e5, 2e5, 1e5 + 100, 2e5 + 50)], [rect(1e5 + 10, 2e5 + 10, 1e5 + 30, 2e5 + 40)])


@pytest.mark.parametrize("value, text", NOT_FINITE)
@pytest.mark.parametrize("move, name, call", MOVES)
def test_a_move_refuses_a_number_that_is_not_finite(plate, move, name, call, value, text):
    before = (plate.contours(), plate.bounds, plate.area)
    assert refusal(lambda: call(plate, value)) == f"degenerate polygon: {move}: {name} must be a finite number, got {text}"
    assert (plate.contours(), plate.bounds, plate.area) == before


@pytest.mark.parametrize("value, text", NOT_FINITE)
@pytest.mark.parametrize("coordinate", [0, 1])
@pytest.mark.parametrize("move, name, call", POINT_MOVES)
def test_a_move_refuses_a_point_that_is_not_finite(plate, move, name, call, coordinate, value, text):
    point = [5.0, -7.5]
    point[coordinate] = value
    shown = ", ".join(text if i == coordinate else f"{c:g}" for i, c in enumerate(point))
    before = plate.contours()
    assert refusal(lambda: call(plate, tuple(point))) == (
        f"degenerate polygon: {move}: {name} must be a finite point, got ({shown})")
    assert plate.contours() == before


def test_the_mirror_axis_word_is_checked_before_the_offset(plate):
    assert refusal(lambda: plate.mirror("z", NAN)) == "mirror axis must be 'x' or 'y', got \"z\""


def test_moves_by_zero_and_negative_amounts_keep_their_meaning():
    g = m.Geometry([rect(0, 0, 100, 50)])
    assert g.rotate(0.0).bounds == g.bounds
    assert g.rotate(-90.0, (0.0, 0.0)).bounds == pytest.approx((0.0, -100.0, 50.0, 0.0), abs=1e-9)
    assert g.shift(0.0, -1.0).bounds == (0.0, -1.0, 100.0, 49.0)
    assert g.mirror("x", 0.0).bounds == (0.0, -50.0, 100.0, 0.0)
    assert g.mirror("y", -1.0).bounds == (-102.0, 0.0, -2.0, 50.0)
    assert g.align_center((0.0, 0.0)).bounds == (-50.0, -25.0, 50.0, 25.0)


# ---------------------------------------------------------------- analyses

B, D = 60.0, 120.0


@pytest.fixture(scope="module")
def section():
    return m.Section(m.Geometry([rect(0, 0, B, D)]), STEEL)


@pytest.fixture(scope="module")
def slab():
    return m.CompositeSection(m.CompoundGeometry([
        m.MaterialRegion(m.Geometry([rect(-500, 0, 500, 200)]), CONCRETE),
        m.MaterialRegion(m.Geometry([rect(-150, 200, 150, 220)]), STEEL),
    ]))


def mesh_size_text(name, text):
    return (f"mesh refinement did not converge: {name}={text} is not a finite positive area; "
            "ask for a largest element area above 0")


BAD_MESH_SIZES = NOT_FINITE + [(0.0, "0"), (-1.0, "-1")]
ANALYSES = {
    "analyze": lambda s, size: s.analyze(size),
    "warping_regions": lambda s, size: s.warping_regions(size),
    "torsion_constant": lambda s, size: s.torsion_constant(size),
}


@pytest.mark.parametrize("value, text", BAD_MESH_SIZES)
@pytest.mark.parametrize("method", ANALYSES)
def test_a_mesh_size_that_no_mesh_can_meet_is_refused_by_name(section, method, value, text):
    assert refusal(lambda: ANALYSES[method](section, value)) == mesh_size_text("mesh_size", text)


@pytest.mark.parametrize("value, text", BAD_MESH_SIZES)
def test_adaptive_analysis_refuses_its_initial_mesh_size(section, value, text):
    assert refusal(lambda: section.analyze_adaptive(value)) == mesh_size_text("initial_mesh_size", text)


@pytest.mark.parametrize("value, text", NOT_FINITE)
def test_adaptive_analysis_refuses_a_tolerance_that_is_not_finite(section, value, text):
    assert refusal(lambda: section.analyze_adaptive(400.0, value, 3)) == (
        f"unsupported operation: target_rel must be a finite number, got {text}")
    # The mesh size is read first.
    assert refusal(lambda: section.analyze_adaptive(NAN, value)) == mesh_size_text("initial_mesh_size", "NaN")


def test_a_tolerance_of_zero_or_below_runs_every_pass(section):
    # The torsion constant of a b x d rectangle, d >= b, from the series of the Prandtl stress function.
    series = sum(math.tanh((2 * k + 1) * math.pi * D / (2 * B)) / (2 * k + 1) ** 5 for k in range(50))
    j = B**3 * D / 3 * (1 - 192 / math.pi**5 * B / D * series)
    two_passes = section.analyze_adaptive(400.0, 0.0, 2)
    for target in (0.0, -1.0):
        solved = section.analyze_adaptive(400.0, target, 2)
        assert solved.n_elements == two_passes.n_elements > section.analyze(400.0).n_elements
        assert solved.warping().j == pytest.approx(j, rel=2e-3)


@pytest.mark.parametrize("value, text", BAD_MESH_SIZES)
@pytest.mark.parametrize("index", [0, 1])
@pytest.mark.parametrize("method", ["analyze", "warping"])
def test_a_region_mesh_size_is_refused_by_its_index(slab, method, index, value, text):
    sizes = [2000.0, 200.0]
    sizes[index] = value
    assert refusal(lambda: getattr(slab, method)(sizes)) == mesh_size_text(f"region_mesh_sizes[{index}]", text)


@pytest.fixture(scope="module")
def imported(tmp_path_factory):
    nodes, triangles = rectangle(20.0, 40.0, 4, 8, quadratic=True)
    return m.import_gmsh(write_msh(tmp_path_factory.mktemp("msh") / "r.msh", nodes, triangles))


@pytest.mark.parametrize("nu, text", NOT_FINITE + [(-1.0, "-1"), (0.6, "0.6")])
def test_a_poisson_ratio_no_elastic_material_has_is_refused(imported, nu, text):
    assert refusal(lambda: imported.warping(nu)) == (
        f"unsupported operation: poissons_ratio must lie in (-1, 0.5], got {text}")


def test_the_poisson_ratio_range_is_kept_to_its_ends(imported):
    # The torsion constant does not depend on the Poisson's ratio; the shear areas do.
    j = imported.warping(0.0).j
    for nu in (0.5, -0.99):
        w = imported.warping(nu)
        assert w.j == pytest.approx(j, rel=1e-12)
        assert math.isfinite(w.a_sx) and w.a_sx > 0


# ---------------------------------------------------------------- loads and sample points

@pytest.fixture(scope="module")
def solved(section):
    return section.analyze(200.0)


@pytest.fixture(scope="module")
def slab_solved(slab):
    return slab.analyze([2000.0, 200.0])


LOAD_CALLS = {
    "stress": lambda s, load: s.stress(**load),
    "stress_at": lambda s, load: s.stress_at([(B / 2, D / 2)], **load),
}


@pytest.mark.parametrize("value, text", NOT_FINITE)
@pytest.mark.parametrize("action", ACTIONS)
@pytest.mark.parametrize("call", LOAD_CALLS)
@pytest.mark.parametrize("which", ["solved", "slab_solved"])
def test_an_action_that_is_not_finite_is_refused_by_name(request, which, call, action, value, text):
    target = request.getfixturevalue(which)
    assert refusal(lambda: LOAD_CALLS[call](target, {action: value})) == (
        f"unsupported operation: load {action} must be a finite number, got {text}")


def test_actions_are_named_in_their_order_before_the_section_is_asked_anything(solved):
    assert refusal(lambda: solved.stress(mzz=INF, vx=NAN)) == (
        "unsupported operation: load vx must be a finite number, got NaN")


@pytest.mark.parametrize("value, text", NOT_FINITE)
@pytest.mark.parametrize("coordinate", [0, 1])
@pytest.mark.parametrize("which", ["solved", "slab_solved"])
def test_a_sample_point_that_is_not_finite_is_refused_by_its_index(request, which, coordinate, value, text):
    target = request.getfixturevalue(which)
    point = [5.0, 60.0]
    point[coordinate] = value
    shown = ", ".join(text if i == coordinate else f"{c:g}" for i, c in enumerate(point))
    # The point outside the section comes first; the one that is not finite is refused before
    # any point is located.
    points = [(5.0, 60.0), (1e4, 1e4), tuple(point)]
    assert refusal(lambda: target.stress_at(points, n=1.0)) == (
        f"point outside section domain: points[2] must be a finite point, got ({shown})")


def test_refused_loads_leave_the_solved_section_as_it_was(solved):
    before = solved.stress(n=-1.0, mxx=-1.0)["zz"].copy()
    for action in ACTIONS:
        with pytest.raises(m.TavrixError):
            solved.stress(**{action: NAN})
    after = solved.stress(n=-1.0, mxx=-1.0)["zz"]
    assert (after == before).all()
    # A negative axial force is a compression of -1 / A at every node (bending by -1 N.mm aside).
    ys = solved.mesh_nodes()[:, 1]
    assert after == pytest.approx(-1.0 / (B * D) - (ys - D / 2) / (B * D**3 / 12), rel=1e-9, abs=1e-15)
