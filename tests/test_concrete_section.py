"""The ConcreteSection model from Python: building it up, reading it back, its gross, net and
homogenised properties, and the read-only ReinfZone."""

import inspect
import math

import numpy as np
import pytest

import tavrix._tavrix as m

C30 = m.ConcreteMaterial.eurocode(30)
B500 = m.SteelMaterial.eurocode(500)
Y1860 = m.StrandMaterial.eurocode(1600, 1860)
RECT = [(0, 0), (300, 0), (300, 500), (0, 500)]


def rect():
    return m.ConcreteSection(RECT, C30)


def snapshot(s):
    """Everything a section shows of itself."""
    zones = [(z.name, z.bars, z.dimensionable, z.control_points) for z in s.zones]
    return (s.outer, s.holes, s.bars, s.n_bars, zones, s.steel_area, s.tendon_area, s.section_type,
            s.gross_properties(), s.net_properties(), s.homog_properties(6.0))


SIGNATURES = {
    "add_bar": "(self, x, y, area, material, confined=False)",
    "add_bar_dia": "(self, x, y, dia, material, confined=False)",
    "add_bar_array": "(self, positions, area, material, confined=False)",
    "add_bar_array_dia": "(self, positions, dia, material, confined=False)",
    "add_hole": "(self, hole)",
    "add_region": "(self, polygon, material)",
    "add_tendon": "(self, x, y, area, material, bond='bonded', alpha_y=0.0, alpha_z=0.0, duct_dia=0.0)",
    "add_tendon_array": "(self, positions, area, material, bond='bonded', duct_dia=0.0)",
    "set_duct_dia": "(self, index, dia)",
    "set_all_duct_dia": "(self, dia)",
    "add_zone": "(self, name, bars, dimensionable=True)",
    "add_zone_band": "(self, name, axis, lo, hi)",
    "set_pile": "(self, k3, fck_star)",
    "set_caisson": "(self)",
    "set_normal": "(self)",
    "gross_properties": "(self)",
    "net_properties": "(self)",
    "homog_properties": "(self, n)",
}


class TestSurface:
    def test_signatures(self):
        assert str(inspect.signature(m.ConcreteSection)) == "(outer, concrete)"
        for name, sig in SIGNATURES.items():
            # "$self" in a text signature makes self positional-only.
            want = sig.replace("(self, ", "(self, /, ").replace("(self)", "(self, /)")
            assert str(inspect.signature(getattr(m.ConcreteSection, name))) == want, name
        assert str(inspect.signature(m.ConcreteSection.rebar_area)) == "(dia)"

    def test_reinf_zone_docstrings_and_no_constructor(self):
        assert m.ReinfZone.__doc__ == (
            "A declared dimensionable reinforcement zone (the reference engine `FERRAILLAGE ... DIMENSIONNABLE`): "
            "a named group of bar indices whose areas scale together by one zone factor during sizing.")
        assert m.ReinfZone.bars.__doc__ == "The indices into `ConcreteSection` bars that scale together."
        assert m.ReinfZone.control_points.__doc__ == (
            "Explicit strain-limit control points `(x, y)` (empty => the sizer auto-selects).")
        with pytest.raises(TypeError):
            m.ReinfZone()

    def test_rebar_area_on_the_class_and_an_instance(self):
        assert m.ConcreteSection.rebar_area(20.0) == pytest.approx(math.pi * 100, rel=1e-15)
        assert rect().rebar_area(20) == pytest.approx(math.pi * 100, rel=1e-15)
        with pytest.raises(m.TavrixError) as info:
            m.ConcreteSection.rebar_area(-12)
        assert str(info.value) == "unsupported operation: bar diameter dia must be a finite positive value, got -12"


class TestProperties:
    def test_rectangle_in_any_orientation(self):
        want = (150000.0, 150.0, 250.0, 300 * 500**3 / 12, 500 * 300**3 / 12, 0.0)
        for ring in (RECT, RECT[::-1], RECT + RECT[:1]):
            s = m.ConcreteSection(ring, C30)
            assert s.gross_properties() == pytest.approx(want, rel=1e-14, abs=1e-6)
            assert s.net_properties() == pytest.approx(want, rel=1e-14, abs=1e-6)

    def test_net_section_deducts_strand_then_duct_then_strand_again(self):
        s = rect()
        s.add_tendon(150, 80, 150.0, Y1860)
        a, i, e = 150000.0, 300 * 500**3 / 12, 80 - 250

        def net(g):
            an = a - g
            return (an, 150.0, 250 - g * e / an, i - a * g * e * e / an)

        assert s.net_properties()[:4] == pytest.approx(net(150.0), rel=1e-12)
        s.set_duct_dia(0, 80.0)
        assert s.net_properties()[:4] == pytest.approx(net(math.pi * 80**2 / 4), rel=1e-12)
        s.set_duct_dia(0, -5.0)  # stored as given: no duct, the strand again
        assert s.net_properties()[:4] == pytest.approx(net(150.0), rel=1e-12)
        # A negative bore given to add_tendon is stored as no duct.
        t = rect()
        t.add_tendon(150, 80, 150.0, Y1860, duct_dia=-5.0)
        assert t.net_properties() == s.net_properties()

    def test_homogenised_section_by_hand(self):
        n = B500.e_s / C30.e_cm
        s = rect()
        s.add_bar_dia(50, 50, 20, B500)
        s.add_bar(250, 450, 314.0, B500, confined=True)
        s.add_tendon(150, 100, 150.0, Y1860)
        parts = [(150000.0, 150, 250), (n * math.pi * 100, 50, 50), (n * 314.0, 250, 450), ((n - 1) * 150.0, 150, 100)]
        a = sum(g for g, _, _ in parts)
        cx = sum(g * x for g, x, _ in parts) / a
        cy = sum(g * y for g, _, y in parts) / a
        ixx = 300 * 500**3 / 12 + sum(g * (y - cy) ** 2 for g, _, y in parts)
        iyy = 500 * 300**3 / 12 + sum(g * (x - cx) ** 2 for g, x, _ in parts)
        ixy = sum(g * (x - cx) * (y - cy) for g, x, y in parts)
        assert s.homog_properties(n) == pytest.approx((a, cx, cy, ixx, iyy, ixy), rel=1e-10)

    def test_regions_change_no_property_and_an_empty_contour_is_refused(self):
        s = rect()
        before = (s.gross_properties(), s.net_properties(), s.homog_properties(7.0))
        s.add_region([(50, 50), (250, 50), (250, 200), (50, 200)], m.ConcreteMaterial.eurocode(60))
        assert (s.gross_properties(), s.net_properties(), s.homog_properties(7.0)) == before
        with pytest.raises(m.TavrixError) as err:
            m.ConcreteSection([], C30).gross_properties()
        assert str(err.value) == "degenerate polygon: outer contour has 0 distinct vertices (minimum 3)"

    def test_tendon_arrays_set_their_duct_on_the_new_tendons_only(self):
        s = rect()
        s.add_tendon(150, 80, 150.0, Y1860)
        s.add_tendon_array([(80, 80), (220, 80)], 150.0, Y1860, duct_dia=60.0)  # ducts 70 apart
        g = math.pi * 60**2 / 4
        assert s.net_properties()[0] == pytest.approx(150000 - 150 - 2 * g, rel=1e-14)
        assert s.tendon_area == 450.0
        s.set_all_duct_dia(60.0)
        assert s.net_properties()[0] == pytest.approx(150000 - 3 * g, rel=1e-14)
        assert s.set_duct_dia(7, 50.0) is None  # past the last tendon: nothing
        assert s.net_properties()[0] == pytest.approx(150000 - 3 * g, rel=1e-14)
        with pytest.raises(OverflowError):
            s.set_duct_dia(-1, 50.0)


def turned(points, angle, dx=0.0, dy=0.0):
    """Points turned by `angle` (radians) about the origin, then moved by (dx, dy)."""
    c, s = math.cos(angle), math.sin(angle)
    return [(x * c - y * s + dx, x * s + y * c + dy) for x, y in points]


def turned_properties(p, angle, dx=0.0, dy=0.0):
    """Centroidal properties of a figure turned by `angle` and moved: the centroid follows the
    points; for x' = x c - y s, y' = x s + y c, int y'^2 = s^2 Iyy + c^2 Ixx + 2 s c Ixy,
    int x'^2 = c^2 Iyy + s^2 Ixx - 2 s c Ixy, int x' y' = s c (Iyy - Ixx) + (c^2 - s^2) Ixy."""
    a, cx, cy, ixx, iyy, ixy = p
    c, s = math.cos(angle), math.sin(angle)
    [(x, y)] = turned([(cx, cy)], angle, dx, dy)
    return (a, x, y, s * s * iyy + c * c * ixx + 2 * s * c * ixy, c * c * iyy + s * s * ixx - 2 * s * c * ixy,
            s * c * (iyy - ixx) + (c * c - s * s) * ixy)


BEAM = [(0, 0), (300, 0), (300, 600), (0, 600)]
VOID = [(100, 250), (200, 250), (200, 350), (100, 350)]
# The 300 x 600 rectangle: A = b h, centroid (b / 2, h / 2), I_xx = b h^3 / 12, I_yy = h b^3 / 12.
PLAIN = (300 * 600, 150.0, 300.0, 300 * 600**3 / 12, 600 * 300**3 / 12, 0.0)
# Less the 100 x 100 void about its centroid: A - 100^2, I - 100^4 / 12 about both axes.
VOIDED = (300 * 600 - 100**2, 150.0, 300.0, (300 * 600**3 - 100**4) / 12, (600 * 300**3 - 100**4) / 12, 0.0)
PLACES = {"here": (0.0, 0.0, 0.0), "turned": (0.3, 0.0, 0.0), "far and turned": (-2.1, 1e7, -3e6)}


def assert_close(got, want, rel):
    """Area and second moments within `rel` of their size, the centroid within `rel` of the
    section's size beside its distance from the origin, the product moment within `rel` of the
    other two (it is their difference where the section is turned)."""
    a, cx, cy, ixx, iyy, ixy = want
    assert got[0] == pytest.approx(a, rel=rel)
    assert abs(got[1] - cx) <= rel * (abs(cx) + 600) and abs(got[2] - cy) <= rel * (abs(cy) + 600), got
    assert got[3] == pytest.approx(ixx, rel=rel) and got[4] == pytest.approx(iyy, rel=rel)
    assert abs(got[5] - ixy) <= rel * max(abs(ixx), abs(iyy)), got


class TestTendonsOutsideTheConcrete:
    """A tendon outside the concrete (beyond the outline, or inside a void) takes no concrete
    away from the net section and, not bonded to it, adds nothing to the homogenised one; a
    tendon inside keeps its rule. Each where it is drawn, turned and far away."""

    @staticmethod
    def built(tendons, place, outer=BEAM, voids=()):
        s = m.ConcreteSection(place(outer), C30)
        for v in voids:
            s.add_hole(place(v))
        for (x, y), bond, duct in tendons:
            [(x, y)] = place([(x, y)])
            s.add_tendon(x, y, 600.0, Y1860, bond=bond, duct_dia=duct)
        return s

    @pytest.mark.parametrize("where", PLACES)
    def test_an_external_tendon_below_the_section(self, where):
        angle, dx, dy = PLACES[where]
        place = lambda pts: turned(pts, angle, dx, dy)  # noqa: E731
        rel = 1e-12 if where == "here" else 1e-9
        want = turned_properties(PLAIN, angle, dx, dy)
        # 1 m below the soffit, without a duct or in one clear of the section.
        for duct in (0.0, 80.0):
            s = self.built([((150, -1000), "external", duct)], place)
            assert_close(s.net_properties(), want, rel)
            assert_close(s.homog_properties(6.0), want, rel)
        # The same section with the tendon inside, bonded: the strand is deducted at (150, 100),
        # e = 100 - 300, and added (n - 1) times to the homogenised section.
        s = self.built([((150, 100), "bonded", 0.0)], place)
        for g in (-600.0, 5 * 600.0):
            a = PLAIN[0] + g
            cy = (PLAIN[0] * 300 + g * 100) / a
            ixx = PLAIN[3] + PLAIN[0] * (300 - cy) ** 2 + g * (100 - cy) ** 2
            got = s.net_properties() if g < 0 else s.homog_properties(6.0)
            assert_close(got, turned_properties((a, 150.0, cy, ixx, PLAIN[4], 0.0), angle, dx, dy), rel)

    @pytest.mark.parametrize("where", PLACES)
    def test_an_unbonded_tendon_in_a_void(self, where):
        angle, dx, dy = PLACES[where]
        place = lambda pts: turned(pts, angle, dx, dy)  # noqa: E731
        rel = 1e-12 if where == "here" else 1e-9
        for duct in (0.0, 100.0):  # no duct, or one touching the four sides of the void
            s = self.built([((150, 300), "unbonded", duct)], place, voids=[VOID])
            want = turned_properties(VOIDED, angle, dx, dy)
            assert_close(s.net_properties(), want, rel)
            assert_close(s.homog_properties(6.0), want, rel)
            assert s.gross_properties() == s.net_properties()

    def test_a_duct_across_the_boundary_is_refused(self):
        # An external duct reaching 0.5 mm into the soffit, a duct about a tendon in the void
        # reaching out of it: neither wholly in the concrete nor wholly out of it.
        for tendon, voids, shown in (((150, -29.5), [], "(150, -29.5)"), ((150, 300), [VOID], "(150, 300)")):
            s = self.built([(tendon, "external", 60.0 if not voids else 101.0)], lambda pts: list(pts), voids=voids)
            with pytest.raises(m.TavrixError) as info:
                s.net_properties()
            dia = "60" if not voids else "101"
            assert str(info.value) == (
                f"unsupported operation: tendon 0 duct of diameter {dia} at {shown} does not lie outside the concrete")


class TestOverlappingDucts:
    """Each duct takes its own concrete away: ducts that overlap would take the concrete between
    them twice, and are refused naming both; ducts that touch are valid."""

    @pytest.mark.parametrize("where", PLACES)
    def test_overlapping_ducts_are_refused_and_touching_ones_deduct_both_discs(self, where):
        angle, dx, dy = PLACES[where]
        place = lambda pts: turned(pts, angle, dx, dy)  # noqa: E731

        def with_ducts(apart):
            s = m.ConcreteSection(place(BEAM), C30)
            s.add_hole(place(VOID))
            for x in (120.0, 120.0 + apart):
                [(px, py)] = place([(x, 120.0)])
                s.add_tendon(px, py, 600.0, Y1860, duct_dia=60.0)
            return s

        # Centres 20 apart: both discs would be deducted in full (2 pi 30^2) where their union is
        # smaller by the lens 2 r^2 acos(d / 2r) - (d / 2) sqrt(4 r^2 - d^2).
        s = with_ducts(20.0)
        with pytest.raises(m.TavrixError) as info:
            s.net_properties()
        assert str(info.value).startswith("unsupported operation: tendon 1 duct of diameter 60 at (")
        assert str(info.value).endswith(") overlaps the duct of tendon 0")
        with pytest.raises(m.TavrixError):
            s.ultimate_bending()
        # One diameter apart they touch: both discs deducted, A = 170000 - 2 pi 30^2.
        s = with_ducts(60.0)
        assert s.net_properties()[0] == pytest.approx(VOIDED[0] - 2 * math.pi * 30**2,
                                                      rel=1e-12 if where == "here" else 1e-9)

    def test_the_later_duct_is_named_with_the_first_it_overlaps(self):
        s = rect()
        s.add_tendon_array([(60, 100), (150, 100), (240, 100)], 600.0, Y1860, duct_dia=60.0)
        s.add_tendon(150, 400, 600.0, Y1860)  # no duct: a point, never an overlap
        s.add_tendon(195, 100, 600.0, Y1860, duct_dia=40.0)  # over tendons 1 and 2, 45 from each
        with pytest.raises(m.TavrixError) as info:
            s.homog_properties(6.0)
        assert str(info.value) == (
            "unsupported operation: tendon 4 duct of diameter 40 at (195, 100) overlaps the duct of tendon 1")
        # Made smaller, it stays 5 clear of both: three ducts of 60, one of 20 and tendon 3's strand.
        s.set_duct_dia(4, 20.0)
        assert s.net_properties()[0] == pytest.approx(150000 - 3 * math.pi * 30**2 - math.pi * 10**2 - 600,
                                                      rel=1e-12)


class TestBuilding:
    def test_bars_read_back_in_declaration_order(self):
        s = rect()
        s.add_bar(40, 40, 201.0, B500)
        s.add_bar_dia(260, 40, 16, B500, confined=True)
        s.add_bar_array([(40, 460), (260, 460)], 113.0, B500, confined=np.bool_(True))
        s.add_bar_array_dia([(150, 250)], 10, B500)
        assert s.n_bars == 5
        assert s.bars == [(40.0, 40.0, 201.0, False), (260.0, 40.0, pytest.approx(math.pi * 64), True),
                          (40.0, 460.0, 113.0, True), (260.0, 460.0, 113.0, True),
                          (150.0, 250.0, pytest.approx(math.pi * 25), False)]
        assert s.steel_area == pytest.approx(201 + math.pi * 64 + 226 + math.pi * 25, rel=1e-15)
        s.add_hole([(100, 200), (200, 200), (200, 300)])
        assert s.holes == [[(100.0, 200.0), (200.0, 200.0), (200.0, 300.0)]]
        assert s.outer == [(0.0, 0.0), (300.0, 0.0), (300.0, 500.0), (0.0, 500.0)]

    def test_empty_sums_are_negative_zero(self):
        s = rect()
        assert s.steel_area == 0.0 and math.copysign(1.0, s.steel_area) == -1.0
        assert s.tendon_area == 0.0 and math.copysign(1.0, s.tendon_area) == -1.0

    def test_section_type_words(self):
        s = rect()
        assert s.section_type == "normal"
        s.set_pile(0.9, 25.0)
        assert s.section_type == "pieu"
        s.set_caisson()
        assert s.section_type == "caisson"
        s.set_normal()
        assert s.section_type == "normal"

    def test_zones_are_new_read_only_copies(self):
        s = rect()
        s.add_bar_array([(40, 40), (150, 40), (260, 40), (40, 460)], 201.0, B500)
        s.add_zone("bottom", [0, 1, 2])
        s.add_zone_band("top", "Y", 460, 460)
        s.add_zone_band("none", "x", 400, 500)
        s.add_zone("frozen", [9, 0], dimensionable=False)
        zones = s.zones
        assert [(z.name, z.bars, z.dimensionable, z.control_points) for z in zones] == [
            ("bottom", [0, 1, 2], True, []), ("top", [3], True, []), ("none", [], True, []),
            ("frozen", [9, 0], False, [])]
        assert s.zones[0] is not zones[0]
        with pytest.raises(AttributeError):
            zones[0].name = "other"
        s.add_bar(150, 460, 201.0, B500)
        assert zones[1].bars == [3]  # taken before: does not follow the section


# One table for both word families: the bond is lower-cased by Unicode rules, the axis by
# ASCII rules; neither is trimmed.
WORDS = [
    ("bond", "bonded", None), ("bond", "injected", None), ("bond", "UNBONDED", None), ("bond", "External", None),
    ("bond", "non_injected", None), ("bond", "NON_INJECTED", None),
    ("bond", "externalbonded", 'unknown bond state "externalbonded"'),
    ("bond", " bonded", 'unknown bond state " bonded"'),
    ("bond", "BONDÉ", 'unknown bond state "bondé"'),
    ("bond", 'a"b\\', 'unknown bond state "a\\"b\\\\"'),
    ("axis", "x", None), ("axis", "Y", None),
    ("axis", "xy", "unknown axis \"xy\" (expected 'x' or 'y')"),
    ("axis", "", "unknown axis \"\" (expected 'x' or 'y')"),
    ("axis", " x", "unknown axis \" x\" (expected 'x' or 'y')"),
]


@pytest.mark.parametrize("family, word, error", WORDS)
def test_option_words(family, word, error):
    s = rect()
    s.add_bar(40, 40, 201.0, B500)
    before = snapshot(s)
    if family == "bond":
        call = lambda: s.add_tendon(150, 80, 150.0, Y1860, bond=word)  # noqa: E731
    else:
        call = lambda: s.add_zone_band("z", word, 0, 1000)  # noqa: E731
    if error is None:
        call()
        assert snapshot(s) != before
    else:
        with pytest.raises(m.TavrixError) as info:
            call()
        assert str(info.value) == error
        assert snapshot(s) == before


def test_unbonded_words_store_an_unbonded_tendon():
    # The bond shows where a prestress state has no entry for a tendon: a bonded one follows
    # the section strain (rho 1) as passive steel, an unbonded one takes no part (rho 0).
    s = rect()
    s.add_tendon(150, 80, 150.0, Y1860, bond="EXTERNAL")
    s.add_tendon(150, 80, 150.0, Y1860, bond="Injected")
    assert s.tendon_area == 300.0
    unbonded, bonded = s.elastic_uncracked_stress(-1e6, 0, 0, prestress=m.PrestressState(0)).tendons
    strain = bonded[2]
    assert strain < 0 and unbonded[2] == strain
    assert unbonded[3] == 0.0 and unbonded[5] == 0.0
    assert bonded[3] == pytest.approx(195000 * strain, rel=1e-12)  # E_p of strand, elastic


@pytest.mark.parametrize("call, arg", [
    (lambda s: s.add_bar(40, 40, 201.0, B500, confined=1), "confined"),
    (lambda s: s.add_bar(40, 40, 201.0, C30), "material"),
    (lambda s: s.add_bar("40", 40, 201.0, B500), "x"),
    (lambda s: s.add_bar_array([[40, 40]], 201.0, B500), "positions"),
    (lambda s: s.add_bar_array("ab", 201.0, B500), "positions"),
    (lambda s: s.add_hole([(0, 0), (1, 1), [2, 2]]), "hole"),
    (lambda s: s.add_region([(0, 0), (1, 0), (1, 1)], B500), "material"),
    (lambda s: s.add_zone("z", [0, "1"]), "bars"),
    (lambda s: s.add_zone("z", [0], dimensionable=0), "dimensionable"),
    (lambda s: s.add_tendon(150, 80, 150.0, Y1860, alpha_y="0.1"), "alpha_y"),
    (lambda s: s.homog_properties(None), "n"),
])
def test_argument_errors_name_the_argument_and_change_nothing(call, arg):
    s = rect()
    s.add_bar(40, 40, 201.0, B500)
    before = snapshot(s)
    with pytest.raises(TypeError) as info:
        call(s)
    assert f"while processing '{arg}'" in getattr(info.value, "__notes__", [])
    assert snapshot(s) == before


def test_outer_contour_of_lists_is_refused():
    with pytest.raises(TypeError) as info:
        m.ConcreteSection([[0, 0], [300, 0], [300, 500]], C30)
    assert "while processing 'outer'" in info.value.__notes__
