"""Bar placement from Python: the rules, catalogues, layer budget and member kinds, the three
enumerations, the detailing limits, ZoneSpec and its defaults, place_zone and place_into (results,
errors, borrowing and the lock). Expected values are hand calculations written out beside them."""

import inspect
import math

import pytest

import tavrix._tavrix as m
from lock_probe import ReadsBack, most_ticks_inside_a_call, refused_while_borrowed

C30 = m.ConcreteMaterial.eurocode(30)
B500 = m.SteelMaterial.eurocode(500)
RECT = [(0, 0), (300, 0), (300, 500), (0, 500)]
F_CTM_C30 = 0.30 * 30 ** (2 / 3)  # EN 1992-1-1 Table 3.1
BAR20 = math.pi * 20**2 / 4


def rect(outer=RECT):
    return m.ConcreteSection(outer, C30)


def zone(disposition=m.Disposition.Bottom, catalogue=(20.0, 25.0), member=None, **kw):
    """A zone of B500 bars; the default member (a beam of zero width) has no As,min."""
    return m.ZoneSpec(disposition, m.DiameterCatalogue(list(catalogue)), B500,
                      member or m.MemberKind.beam(0.0, 0.0), **kw)


def positions(result):
    return [p for layer in result.layers for p in layer.positions]


def approx_points(points):
    return [pytest.approx(p, abs=1e-9) for p in points]


# --- the value classes ----------------------------------------------------------------------------

class TestValues:
    def test_signatures(self):
        assert str(inspect.signature(m.PlacementRules)) == (
            "(cover=35.0, e_min=50.0, e_max=200.0, d_g=20.0, k1=1.0, k2=5.0, link_dia=0.0, devap_deg=22.5)")
        assert str(inspect.signature(m.DiameterCatalogue)) == "(diameters)"
        assert str(inspect.signature(m.LitsSpec)) == "(max_layers=1, layer_pitch=30.0)"
        assert str(inspect.signature(m.ZoneSpec)) == (
            "(disposition, catalogue, material, member, mode=None, rules=None, lits=None, bundle=1)")
        assert str(inspect.signature(m.MemberKind.beam)) == "(bt, d)"
        assert str(inspect.signature(m.MemberKind.slab)) == "(b, h)"
        assert str(inspect.signature(m.MemberKind.column)) == "(n_ed)"
        assert str(inspect.signature(m.PlacementRules.min_pitch)) == "(self, /, phi)"
        for name in ("place_zone", "place_into"):
            assert str(inspect.signature(getattr(m.ConcreteSection, name))) == "(self, /, zone, area_required)"
        assert str(inspect.signature(m.ConcreteSection.detailing_area_limits)) == "(self, /, member, steel)"

    def test_docstrings(self):
        assert m.PlacementRules.__doc__.endswith("Cover / spacing rules for a placement (recommended EN 1992 values).")
        assert m.BarLayout.__doc__ == "One emitted layer of bars (the reference engine `LIT`)."
        assert m.PlacementResult.governing.__doc__ == "What limited the placement."
        assert m.BarLayout.positions.__doc__ == "The bar centre coordinates `(x, y)` of this layer."
        assert m.ConcreteSection.place_into.__doc__.endswith(
            "Place a zone and append the chosen bars to this section (the placed bars are unconfined).")
        assert m.Governing.__doc__ == "What limited a placement (the reference engine escalation outcome)."

    def test_placement_rules_defaults_and_min_pitch(self):
        r = m.PlacementRules()
        assert (r.cover, r.e_min, r.e_max, r.d_g, r.k1, r.k2, r.link_dia, r.devap_deg) == (
            35.0, 50.0, 200.0, 20.0, 1.0, 5.0, 0.0, 22.5)
        # max(e_min, max(k1 phi, d_g + k2, 20) + phi)
        assert r.min_pitch(20.0) == 50.0
        assert r.min_pitch(32.0) == 64.0
        assert r.min_pitch(16.0) == 50.0
        assert r.min_pitch(20.0 * math.sqrt(4)) == 80.0  # a bundle of 4 x 20 as its equivalent diameter
        assert m.PlacementRules(e_min=10.0, d_g=40.0).min_pitch(10.0) == 55.0  # max(10, 45 + 10)

    def test_catalogues_keep_their_order(self):
        assert m.DiameterCatalogue([25, 20, 16]).diameters == [25.0, 20.0, 16.0]
        assert m.DiameterCatalogue.standard().diameters == [20.0, 25.0]
        assert m.DiameterCatalogue.full().diameters == [6.0, 8.0, 10.0, 12.0, 14.0, 16.0, 20.0, 25.0, 32.0]
        assert m.DiameterCatalogue((12,)).diameters == [12.0]
        with pytest.raises(TypeError):
            m.DiameterCatalogue("20")

    def test_lits_spec(self):
        assert (m.LitsSpec().max_layers, m.LitsSpec().layer_pitch) == (1, 30.0)
        assert m.LitsSpec(3, 45.0).max_layers == 3
        with pytest.raises(OverflowError):
            m.LitsSpec(-1)

    def test_member_kinds(self):
        assert m.MemberKind.beam(300, 450).kind == "beam"
        assert m.MemberKind.slab(1000, 200).kind == "slab"
        assert m.MemberKind.column(-1e6).kind == "column"
        with pytest.raises(TypeError):
            m.MemberKind()

    def test_zone_spec_defaults_and_bundle(self):
        z = zone()
        assert z.bundle == 1
        assert [a for a in dir(z) if not a.startswith("_")] == ["bundle"]
        assert zone(bundle=0).bundle == 0
        with pytest.raises(OverflowError):
            zone(bundle=-1)
        # None for mode, rules and lits is the same as their defaults.
        s = rect()
        explicit = zone(mode=m.WallMode.Stricte, rules=m.PlacementRules(), lits=m.LitsSpec())
        assert positions(s.place_zone(zone(mode=None, rules=None, lits=None), 100.0)) == positions(
            s.place_zone(explicit, 100.0))

    @pytest.mark.parametrize("kwargs, name", [
        (dict(disposition=2), "disposition"),
        (dict(catalogue=[20.0]), "catalogue"),
        (dict(material=C30), "material"),
        (dict(member="beam"), "member"),
        (dict(mode=1), "mode"),
        (dict(rules={}), "rules"),
        (dict(lits=2), "lits"),
    ])
    def test_zone_spec_argument_types_are_named(self, kwargs, name):
        args = dict(disposition=m.Disposition.Top, catalogue=m.DiameterCatalogue.standard(), material=B500,
                    member=m.MemberKind.beam(1, 1))
        args.update(kwargs)
        with pytest.raises(TypeError) as info:
            m.ZoneSpec(**args)
        assert f"while processing '{name}'" in getattr(info.value, "__notes__", [])


# --- the enumerations -----------------------------------------------------------------------------

ENUMS = [
    (m.Disposition, ["Top", "Bottom", "Side", "Peripheral"]),
    (m.WallMode, ["Stricte", "Parois"]),
    (m.Governing, ["SpacingMax", "DiameterMax", "SpacingMin", "LayersExhausted", "AreaMin", "Corners"]),
]


class TestEnumerations:
    @pytest.mark.parametrize("enum, names", ENUMS)
    def test_members_values_reprs_and_equality(self, enum, names):
        for value, name in enumerate(names):
            member = getattr(enum, name)
            assert isinstance(member, enum)
            assert int(member) == value
            assert repr(member) == f"{enum.__name__}.{name}"
            assert member == value and value == member
            assert not (member != value)
            assert member != value + 1
            assert member == getattr(enum, name)
            assert hash(member) == hash(value)
            for other_value, other in enumerate(names):
                assert (member == getattr(enum, other)) == (value == other_value)
                assert (member != getattr(enum, other)) == (value != other_value)

    @pytest.mark.parametrize("enum, names", ENUMS)
    def test_other_comparisons_are_not_supported(self, enum, names):
        first = getattr(enum, names[0])
        assert first.__eq__("Top") is NotImplemented
        assert first.__eq__(0.0) is NotImplemented
        assert first.__lt__(1) is NotImplemented
        assert first != "Top" and not (first == 0.0)
        with pytest.raises(TypeError):
            first < getattr(enum, names[1])  # noqa: B015
        with pytest.raises(TypeError):
            first >= 0  # noqa: B015
        with pytest.raises(TypeError):
            enum()

    def test_a_result_reports_its_member_even_when_the_class_attribute_is_rebound(self):
        saved = m.Governing.Corners
        try:
            m.Governing.Corners = 5
            r = rect().place_zone(zone(), 100.0)
            assert isinstance(r.governing, m.Governing) and r.governing == 5
            del m.Governing.Corners
            assert repr(rect().place_zone(zone(), 100.0).governing) == "Governing.Corners"
        finally:
            m.Governing.Corners = saved
        assert rect().place_zone(zone(), 100.0).governing is m.Governing.Corners

    def test_members_of_different_enumerations_never_compare_equal(self):
        assert m.Disposition.Top != m.WallMode.Stricte
        assert not (m.Disposition.Side == m.Governing.SpacingMin)
        assert m.Disposition.Side == 2
        assert int(m.Disposition.Peripheral) == 3
        assert repr(m.WallMode.Parois) == "WallMode.Parois"


# --- detailing limits -----------------------------------------------------------------------------

def test_detailing_area_limits_by_member_kind():
    slab = m.ConcreteSection([(0, 0), (1000, 0), (1000, 200), (0, 200)], C30)
    d = 0.9 * 200
    want = max(0.26 * F_CTM_C30 / 500 * 1000 * d, 0.0013 * 1000 * d)
    as_min, as_max = slab.detailing_area_limits(m.MemberKind.slab(1000, 200), B500)
    assert as_min == pytest.approx(want, rel=1e-12)
    assert as_max == pytest.approx(0.04 * 200000, rel=1e-15)
    # Column of 400 x 400 under -2 MN: max(0.1 2e6 / (500 / 1.15), 0.002 160000) = 460.
    column = m.ConcreteSection([(0, 0), (400, 0), (400, 400), (0, 400)], C30)
    as_min, as_max = column.detailing_area_limits(m.MemberKind.column(-2.0e6), B500)
    assert as_min == pytest.approx(460.0, rel=1e-12)
    assert as_max == pytest.approx(6400.0, rel=1e-15)
    # A beam: max(0.26 f_ctm / f_yk bt d, 0.0013 bt d).
    as_min, _ = rect().detailing_area_limits(m.MemberKind.beam(300, 450), B500)
    assert as_min == pytest.approx(max(0.26 * F_CTM_C30 / 500 * 300 * 450, 0.0013 * 300 * 450), rel=1e-12)
    with pytest.raises(TypeError):
        rect().detailing_area_limits(B500, B500)


# --- place_zone -----------------------------------------------------------------------------------

class TestPlaceZone:
    def test_bottom_of_a_300x500_beam(self):
        # V = 10 + 35 = 45, u = 210, p_min = 50, capacity 5; two bars 200 apart about x = 150.
        s = rect()
        r = s.place_zone(zone(), 100.0)
        assert isinstance(r, m.PlacementResult)
        assert len(r.layers) == 1
        layer = r.layers[0]
        assert isinstance(layer, m.BarLayout)
        assert layer.positions == approx_points([(50.0, 45.0), (250.0, 45.0)])
        assert (layer.diameter, layer.n_bars, layer.bundle, layer.pitch, layer.layer_index) == (20.0, 2, 1, 200.0, 0)
        assert r.diameter == 20.0
        assert r.area_placed == pytest.approx(2 * BAR20, rel=1e-15)
        assert r.area_required == 100.0
        assert r.governing is m.Governing.Corners
        assert s.n_bars == 0
        assert r.layers[0] is not r.layers[0]  # a new object at each read

    def test_as_min_governs_a_zero_area(self):
        r = rect().place_zone(zone(member=m.MemberKind.beam(300, 450)), 0.0)
        assert r.governing == m.Governing.AreaMin
        assert r.area_required == 0.0
        assert r.area_placed >= max(0.26 * F_CTM_C30 / 500 * 300 * 450, 0.0013 * 300 * 450)

    def test_two_layers_of_four_and_three(self):
        # 7 bars of 20 > capacity 5: layers of 4 and 3 at p_min = 50, the second 45 higher.
        r = rect().place_zone(zone(lits=m.LitsSpec(2)), 2000.0)
        assert r.governing == m.Governing.SpacingMin
        assert [l.layer_index for l in r.layers] == [0, 1]
        assert r.layers[0].positions == approx_points([(75, 45), (125, 45), (175, 45), (225, 45)])
        assert r.layers[1].positions == approx_points([(100, 90), (150, 90), (200, 90)])

    def test_escalation_and_the_final_error(self):
        r = rect().place_zone(zone(), 2000.0)  # 7 bars of 20 do not fit; 5 of 25 do
        assert (r.diameter, r.governing) == (25.0, m.Governing.DiameterMax)
        with pytest.raises(m.TavrixError) as info:
            rect().place_zone(zone(), 3000.0)
        assert str(info.value) == ("unsupported operation: section non-dimensionnable: cannot fit the reinforcement "
                                   "within the spacing / cover / layer limits")

    def test_peripheral_square(self):
        square = rect([(0, 0), (400, 0), (400, 400), (0, 400)])
        r = square.place_zone(zone(m.Disposition.Peripheral, member=m.MemberKind.column(0.0)), 1000.0)
        # V = 10 + 35 = 45: the outline offset inwards by V is the square 45 ... 355; four bars from
        # its corner nearest (0, 0), 310 apart along it: its four corners.
        assert positions(r) == approx_points([(45, 45), (355, 45), (355, 355), (45, 355)])
        assert r.layers[0].pitch == pytest.approx(310.0, abs=1e-9)

    @pytest.mark.parametrize("disposition, area", [
        (m.Disposition.Top, 100.0), (m.Disposition.Bottom, 1500.0), (m.Disposition.Side, 100.0),
        (m.Disposition.Side, 4000.0)])
    def test_a_clockwise_outline_gives_the_same_bars(self, disposition, area):
        ccw = sorted(positions(rect().place_zone(zone(disposition), area)))
        cw = sorted(positions(rect(RECT[::-1]).place_zone(zone(disposition), area)))
        assert cw == [pytest.approx(p, abs=1e-9) for p in ccw]

    def test_tee_overhang_bars_sit_inside_the_flange(self):
        tee = [(350, 0), (650, 0), (650, 600), (1000, 600), (1000, 750), (0, 750), (0, 600), (350, 600)]
        r = rect(tee).place_zone(zone(), 6 * BAR20 - 1.0)
        ys = sorted({round(y, 9) for _, y in positions(r)})
        assert ys == [45.0, 645.0]  # V above the soffit and above the flange underside, never 555

    def test_parois_uses_the_upper_edge_of_a_hole(self):
        s = rect()
        s.add_hole([(50, 200), (250, 200), (250, 300), (50, 300)])
        r = s.place_zone(zone(m.Disposition.Top, mode=m.WallMode.Parois), 100.0)
        assert sorted(positions(r)) == approx_points([(150, 345), (150, 455)])
        r = s.place_zone(zone(m.Disposition.Top, mode=m.WallMode.Stricte), 100.0)
        assert sorted(positions(r)) == approx_points([(50, 455), (250, 455)])


# --- cover to every face, spacing in straight line, As,max -----------------------------------------
# Measured here, apart from the engine: the distance from each bar centre to every edge of the
# outline and of the voids, whether it lies in the concrete, and the straight distances between bars.

def _to_segment(p, a, b):
    (px, py), (ax, ay), (bx, by) = p, a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def _inside(p, ring):
    x, y = p
    inside = False
    for (ax, ay), (bx, by) in zip(ring, ring[1:] + ring[:1]):
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return inside


def cover(p, outline, holes=()):
    """Distance from p to the nearest face of the concrete, negative outside it."""
    d = min(_to_segment(p, a, b) for ring in (outline, *holes) for a, b in zip(ring, ring[1:] + ring[:1]))
    inside = _inside(p, outline) and not any(_inside(p, h) for h in holes)
    return d if inside else -d


def closest_pair(points):
    return min(math.dist(p, q) for i, p in enumerate(points) for q in points[i + 1:])


TEE = [(350, 0), (650, 0), (650, 600), (1000, 600), (1000, 750), (0, 750), (0, 600), (350, 600)]
TRAPEZOID = [(0, 0), (400, 0), (320, 600), (80, 600)]


@pytest.mark.parametrize("outline, area", [
    (RECT, 2000.0), ([(0, 0), (1200, 0), (1200, 250), (0, 250)], 3000.0), (TEE, 4000.0), (TRAPEZOID, 3000.0)])
def test_peripheral_bars_keep_v_from_every_face_and_the_pitch_in_straight_line(outline, area):
    r = rect(outline).place_zone(zone(m.Disposition.Peripheral), area)
    v = r.diameter / 2 + 35.0
    bars = positions(r)
    assert min(cover(p, outline) for p in bars) == pytest.approx(v, abs=1e-9)
    assert closest_pair(bars) >= 50.0 - 1e-9  # max(50, max(20 or 25, 25, 20) + 20 or 25) = 50
    assert r.area_placed >= area


def test_bottom_bars_of_a_trapezoid_end_v_from_the_inclined_sides():
    # The bar line y = 45 ends where it comes 45 from the side 600 x + 80 y = 240000.
    r = rect(TRAPEZOID).place_zone(zone(), 1500.0)
    x1 = (240000 - 80 * 45 - 45 * math.hypot(600, 80)) / 600
    xs = [x for x, _ in positions(r)]
    assert (min(xs), max(xs)) == (pytest.approx(400 - x1, abs=1e-9), pytest.approx(x1, abs=1e-9))
    assert min(cover(p, TRAPEZOID) for p in positions(r)) == pytest.approx(45.0, abs=1e-9)


def test_bars_beside_a_void_keep_the_cover_from_it():
    # The bar line y = 45 passes 35 below the void: the bars stand aside from it, 45 from its corners.
    s = m.ConcreteSection([(0, 0), (1000, 0), (1000, 800), (0, 800)], C30)
    void = [(300, 80), (700, 80), (700, 700), (300, 700)]
    s.add_hole(void)
    bars = positions(s.place_zone(zone(), 1000.0))
    assert len(bars) == 4
    assert min(cover(p, s.outer, [void]) for p in bars) >= 45.0 - 1e-9
    assert not any(300 - math.sqrt(45**2 - 35**2) < x < 700 + math.sqrt(45**2 - 35**2) for x, _ in bars)


def test_layers_that_meet_those_of_the_opposite_face_are_refused():
    # 160 mm wall, HA8 on both sides: the second layers would lie at x = 72 and 88, 16 apart.
    wall = rect([(0, 0), (160, 0), (160, 600), (0, 600)])
    with pytest.raises(m.TavrixError) as info:
        wall.place_zone(zone(m.Disposition.Side, catalogue=[8.0], lits=m.LitsSpec(3)), 2000.0)
    assert str(info.value) == ("unsupported operation: section non-dimensionnable: the layers asked for do not fit: "
                               "bars of different faces or layers come closer than the spacing of EN 1992 §8.2(2)")


def test_the_placed_area_never_passes_as_max():
    # As,max = 0.04 * 300 * 500 = 6000: 13 bars of 25 (6381) or 8 of 32 (6434) would pass it.
    z = zone(catalogue=[20.0, 25.0, 32.0], lits=m.LitsSpec(3))
    with pytest.raises(m.TavrixError) as info:
        rect().place_zone(z, 5900.0)
    assert str(info.value) == ("unsupported operation: section non-dimensionnable: required steel 5900 cannot be "
                               "placed within As,max 6000: every layout of whole bars that fits exceeds it")
    r = rect().place_zone(z, 5850.0)  # 12 bars of 25: 5890.5
    assert (r.diameter, r.area_placed) == (25.0, pytest.approx(12 * math.pi * 25**2 / 4, rel=1e-15))


# --- errors ---------------------------------------------------------------------------------------

NON_DIM = "unsupported operation: "


@pytest.mark.parametrize("make, area, message", [
    (lambda: zone(catalogue=[20.0, math.nan]), 100.0, "catalogue diameter NaN is not a finite positive value"),
    (lambda: zone(catalogue=[0.0]), 100.0, "catalogue diameter 0 is not a finite positive value"),
    (lambda: zone(catalogue=[20.0, -20.0]), 100.0, "catalogue diameter -20 is not a finite positive value"),
    (lambda: zone(catalogue=[math.inf, 20.0]), 100.0, "catalogue diameter inf is not a finite positive value"),
    (lambda: zone(), math.nan, "required area area_required must be a finite non-negative value, got NaN"),
    (lambda: zone(rules=m.PlacementRules(e_max=40.0)), 100.0, "e_max 40 is below the minimum pitch 50 for diameter 20"),
    (lambda: zone(catalogue=[]), 100.0, "empty diameter catalogue"),
    (lambda: zone(bundle=5, catalogue=[]), math.nan, "GROUPE ng=5 exceeds the EN 1992 §8.9.1 bundle limit (nb <= 4)"),
    (lambda: zone(bundle=4, catalogue=[32.0]), 100.0,
     "GROUPE ng=4: no catalogue diameter satisfies the EN 1992 §8.9.1 equivalent-diameter limit phi_n = "
     "phi*sqrt(ng) <= 55 mm (use a smaller diameter or fewer bars)"),
    (lambda: zone(), 6000.6, "section non-dimensionnable: required steel 6001 exceeds As,max 6000 (enlarge the concrete)"),
    (lambda: zone(m.Disposition.Peripheral, catalogue=[20.0], rules=m.PlacementRules(e_min=400.0)), 2400.0,
     "section non-dimensionnable: peripheral reinforcement does not fit within the spacing limit"),
    # A cover that is not finite would leave no line for the bars, a negative one put them outside.
    (lambda: zone(rules=m.PlacementRules(cover=math.inf)), 100.0, "rules cover must be a finite non-negative value, got inf"),
    (lambda: zone(rules=m.PlacementRules(link_dia=math.nan)), 100.0,
     "rules link_dia must be a finite non-negative value, got NaN"),
    (lambda: zone(m.Disposition.Peripheral, rules=m.PlacementRules(cover=-40.0)), 100.0,
     "rules cover must be a finite non-negative value, got -40"),
    (lambda: zone(lits=m.LitsSpec(1, math.inf)), 100.0, "lits layer_pitch must be a finite non-negative value, got inf"),
])
def test_refused_inputs_raise_and_leave_the_section_unchanged(make, area, message):
    s = rect()
    s.add_bar(150.0, 250.0, 100.0, B500)
    before = (s.bars, s.zones)
    for call in (s.place_zone, s.place_into):
        with pytest.raises(m.TavrixError) as info:
            call(make(), area)
        assert str(info.value) == NON_DIM + message
    assert (s.bars, s.zones) == before


def test_bundle_limits_keep_the_diameters_within_55_mm():
    r = rect().place_zone(zone(bundle=4, catalogue=[32.0, 25.0]), 100.0)
    assert r.diameter == 25.0
    assert r.layers[0].bundle == 4
    assert rect().place_zone(zone(bundle=2, catalogue=[math.inf, 20.0]), 100.0).diameter == 20.0


def test_a_huge_layer_budget_does_not_hang():
    huge = zone(catalogue=[1e-200], lits=m.LitsSpec(2**64 - 1))
    with pytest.raises(m.TavrixError, match="cannot fit the reinforcement"):
        rect().place_zone(huge, 100.0)


# --- place_into -----------------------------------------------------------------------------------

def test_place_into_appends_unconfined_bars_identical_to_place_zone():
    s = rect()
    z = zone(catalogue=[20.0], bundle=2)
    expected = s.place_zone(z, 1500.0)
    r = s.place_into(z, 1500.0)
    assert positions(r) == positions(expected)
    assert (r.area_placed, r.diameter, r.governing) == (expected.area_placed, expected.diameter, expected.governing)
    bundle_area = 2 * BAR20
    assert s.bars == [(x, y, pytest.approx(bundle_area, rel=1e-15), False) for x, y in positions(expected)]
    assert s.zones == []
    assert s.steel_area == pytest.approx(r.area_placed, rel=1e-12)


# --- borrowing and the lock -----------------------------------------------------------------------

def test_place_zone_reads_and_place_into_writes_the_section():
    s = rect()
    seen = []
    s.place_zone(zone(), ReadsBack(refused_while_borrowed(lambda: s.add_bar(0.0, 0.0, 1.0, B500), seen), 100.0))
    s.place_into(zone(), ReadsBack(refused_while_borrowed(lambda: s.gross_properties(), seen), 100.0))
    assert seen == ["Already borrowed", "Already mutably borrowed"]
    assert s.n_bars == 2


def test_place_zone_releases_the_lock():
    # A 100000-gon whose ring is too short for the bars asked: every diameter of the full catalogue
    # walks the whole contour before the placement gives up.
    n = 100000
    s = rect([(2000 * math.cos(2 * math.pi * k / n), 2000 * math.sin(2 * math.pi * k / n)) for k in range(n)])
    z = zone(m.Disposition.Peripheral, catalogue=m.DiameterCatalogue.full().diameters,
             rules=m.PlacementRules(e_min=5000.0))

    def call():
        with pytest.raises(m.TavrixError):
            s.place_zone(z, 1e5)

    assert most_ticks_inside_a_call(call, 0.3) >= 5
