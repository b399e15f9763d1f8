"""Strain-plane analyses of a ConcreteSection from Python: forward integration of a plane, ultimate
bending and the biaxial diagram, whose ratios and margins are measured from the gross centroid."""

import inspect
import math

import pytest
from concrete_columns import square_column as column

import tavrix._tavrix as m

C30 = m.ConcreteMaterial.eurocode(30)
B500 = m.SteelMaterial.eurocode(500)
Y1860 = m.StrandMaterial.eurocode(1600, 1860)
L_SHAPE = [(0, 0), (400, 0), (400, 120), (130, 120), (130, 700), (0, 700)]


class TestSectionForces:
    def test_signature(self):
        assert str(inspect.signature(m.ConcreteSection.section_forces)) == "(self, /, eps0, chi_x, chi_y)"

    def test_uniform_compression_of_plain_concrete_acts_at_the_gross_centroid(self):
        s = m.ConcreteSection(L_SHAPE, C30)
        area, cx, cy, *_ = s.gross_properties()
        eps = -0.0012
        n, mx, my = s.section_forces(eps, 0, 0)
        # Parabola-rectangle, exponent 2: sigma = -f_cd (1 - (1 + eps / eps_c2)^2).
        assert n == pytest.approx(-20.0 * (1 - (1 + eps / 0.002) ** 2) * area, rel=1e-12)
        assert mx == pytest.approx(n * cy, rel=1e-12)
        assert my == pytest.approx(n * cx, rel=1e-12)

    def test_zero_plane_and_tendons_ignored(self):
        s = m.ConcreteSection(L_SHAPE, C30)
        assert s.section_forces(0, 0, 0) == (0.0, 0.0, 0.0)
        before = s.section_forces(-0.001, 1e-6, -2e-6)
        s.add_tendon(60, 60, 150.0, Y1860, duct_dia=50.0)
        assert s.section_forces(-0.001, 1e-6, -2e-6) == before

    def test_moments_come_back_in_user_order(self):
        # A bar in tension at (100, 40), the concrete round it carrying no tension: n = sigma A,
        # m_x = n y, m_y = n x.
        s = m.ConcreteSection([(0, 0), (200, 0), (200, 100), (0, 100)], C30)
        s.add_bar(100, 40, 314.0, B500)
        n, mx, my = s.section_forces(0.001, 0, 0)
        assert n == pytest.approx(200000 * 0.001 * 314.0, rel=1e-15)
        assert (mx, my) == pytest.approx((n * 40, n * 100), rel=1e-15)

    def test_arguments_are_floats(self):
        s = m.ConcreteSection(L_SHAPE, C30)
        with pytest.raises(TypeError) as info:
            s.section_forces(0, "0", 0)
        assert "while processing 'chi_x'" in info.value.__notes__


def anchor(bars_top=False, steel=B500):
    """300 x 600, C30/37, four 25 mm bars at y = 60 (and four at y = 540)."""
    s = m.ConcreteSection([(0, 0), (300, 0), (300, 600), (0, 600)], C30)
    for y in (60, 540) if bars_top else (60,):
        s.add_bar_array([(45 + 70 * i, y) for i in range(4)], math.pi * 25**2 / 4, steel)
    return s


AS = 4 * math.pi * 25**2 / 4
F_YD = 500 / 1.15
X_B = AS * F_YD / (17 / 21 * 300 * 20)
M_HAND = AS * F_YD * (540 - 99 / 238 * X_B)


class TestUltimateBending:
    def test_signature_and_docstrings(self):
        assert str(inspect.signature(m.ConcreteSection.ultimate_bending)) == (
            "(self, /, theta=0.0, n=0.0, prestress=None, reconciliation=None)")
        assert m.ConcreteSection.ultimate_bending.__doc__.endswith(
            "ULS ultimate bending capacity for NA orientation `theta` and axial `n`. With\n"
            "`prestress` (a `PrestressState`) the tendons contribute (`reconciliation` optional).")
        assert m.UltimateResult.__doc__ == "ULS ultimate-bending result."
        # Each moment says the point it is about.
        assert m.UltimateResult.m_rd.__doc__.startswith("Resultant moment capacity magnitude about the gross centroid")
        assert "coordinate origin" in m.UltimateResult.m_x.__doc__
        assert "coordinate origin" in m.UltimateResult.m_y.__doc__
        with pytest.raises(TypeError):
            m.UltimateResult()

    def test_pivot_b_of_the_anchor_beam(self):
        r = anchor().ultimate_bending()
        assert r.pivot == "B"
        assert r.d_n == pytest.approx(X_B, rel=1e-9)
        assert r.k_u == pytest.approx(X_B / 540, rel=1e-9)
        assert r.m_x == pytest.approx(-M_HAND, rel=1e-9)
        assert r.m_y == pytest.approx(0.0, abs=1e-9 * M_HAND)
        assert abs(r.n) < 1e-3
        # About the gross centroid (150, 300) of the beam drawn with its corner at the origin.
        assert r.m_rd == pytest.approx(math.hypot(r.m_x - r.n * 300, r.m_y - r.n * 150), rel=1e-15)
        assert r.m_rd == pytest.approx(M_HAND, rel=1e-9)

    def test_reconciliation_is_checked_and_has_no_effect(self):
        s = anchor()
        plain = s.ultimate_bending(0.2, -1e5)
        same = s.ultimate_bending(0.2, -1e5, None, m.Reconciliation.weighted_law(0.4))
        assert (same.m_x, same.m_y, same.d_n) == (plain.m_x, plain.m_y, plain.d_n)
        with pytest.raises(TypeError) as info:
            s.ultimate_bending(reconciliation="identique")
        assert "while processing 'reconciliation'" in info.value.__notes__

    def test_capacity_and_zero_depth_errors(self):
        with pytest.raises(m.TavrixError, match="^singular warping system: ultimate bending: axial force outside "
                                                "the section capacity$"):
            anchor().ultimate_bending(0.0, -1e8)
        with pytest.raises(m.TavrixError, match=r"^degenerate polygon: outer contour has 2 distinct vertices "
                                                r"\(minimum 3\)$"):
            m.ConcreteSection([(0, 0), (100, 0)], C30).ultimate_bending()
        with pytest.raises(m.TavrixError, match="^unsupported operation: orientation theta must be a finite number, "
                                                "got NaN$"):
            anchor().ultimate_bending(math.nan)

    def test_prestress_makes_the_tendons_carry(self):
        s = m.ConcreteSection([(0, 0), (300, 0), (300, 600), (0, 600)], C30)
        s.add_tendon(150, 60, 150.0, Y1860)
        # Without a state the tendon carries nothing and nothing takes tension at n = 0.
        with pytest.raises(m.TavrixError, match="outside the section capacity"):
            s.ultimate_bending()
        with_state = s.ultimate_bending(prestress=m.PrestressState.uniform(1, 1170.0, 1.0))
        assert with_state.pivot == "A"
        assert with_state.m_x < 0

    def test_an_unbonded_tendon_without_overstress_acts_as_its_constant_force(self):
        # Two 20 mm bars at y = 60 and an unbonded strand of 150 mm2 at y = 60 held at 1300 MPa
        # (rho 0): its pre-strain plus the section's strain passes 2 % in the pivot-B plane, but
        # that is not its strain, so it sets no pivot. The block 17/21 f_cd b x carries the bars'
        # yield force and P = 1300 x 150; about mid-depth its lever is 300 - 99/238 x, the
        # bars' and P's 240.
        s = m.ConcreteSection([(0, 0), (300, 0), (300, 600), (0, 600)], C30)
        s.add_bar_array_dia([(60, 60), (240, 60)], 20.0, B500)
        s.add_tendon(150, 60, 150.0, Y1860, bond="unbonded")
        state = m.PrestressState(1)
        state.set(0, 1300.0, 0.0)
        tension = 2 * math.pi * 100 * F_YD + 1300.0 * 150
        x = tension / (17 / 21 * 300 * 20)
        r = s.ultimate_bending(prestress=state)
        assert r.pivot == "B"
        assert r.d_n == pytest.approx(x, rel=1e-9)
        assert r.m_rd == pytest.approx(tension * (300 - 99 / 238 * x) + tension * 240, rel=1e-9)


class TestBiaxial:
    def test_signatures_and_docstrings(self):
        assert str(inspect.signature(m.ConcreteSection.biaxial)) == (
            "(self, /, n, n_points=48, prestress=None, reconciliation=None)")
        assert m.BiaxialDiagram.__doc__ == "Biaxial bending diagram."
        assert str(inspect.signature(m.BiaxialDiagram.utilization_fixed)) == "(self, /, m_x, m_y, fixed='n')"
        assert m.BiaxialDiagram.utilization.__doc__.endswith(
            "Signed utilization along the moment-resultant ray `r = |M| / |M_edge|` (< 1 justified).")
        assert m.BiaxialDiagram.delta_m.__doc__.endswith(
            "Signed margin along the moment-resultant ray `\u0394M = |M| - |M_edge|` (negative => justified).")

    def test_anchor_diagram_against_the_hand_moment(self):
        d = anchor(bars_top=True).biaxial(0.0, 24)
        assert d.n == 0.0
        mx, my = d.m_x, d.m_y
        assert mx.dtype.name == "float64" and len(mx) == len(my) == 24
        assert mx[0] == pytest.approx(M_HAND, rel=1e-9)
        assert mx[12] == pytest.approx(-M_HAND, rel=1e-9)
        assert d.utilization(M_HAND / 2, 0) == pytest.approx(0.5, abs=1e-6)
        assert d.utilization(0, 0) == 0.0
        assert d.delta_m(0, 0) == pytest.approx(-M_HAND, rel=1e-6)
        assert d.point_in_diagram(0.5 * M_HAND, 0.0) and not d.point_in_diagram(1.5 * M_HAND, 0.0)
        assert d.utilization_fixed(0.2 * M_HAND, 0.0, "MX") <= 1.0
        assert d.delta_m_fixed(0.0, 0.0, fixed="m_y") < 0.0
        # Fresh arrays on every read.
        mx[0] = 0.0
        assert d.m_x[0] == pytest.approx(M_HAND, rel=1e-9)
        assert d.m_x is not d.m_x

    def test_fixed_words(self):
        d = anchor(bars_top=True).biaxial(0.0, 8)
        with pytest.raises(m.TavrixError) as info:
            d.utilization_fixed(1.0, 2.0, " MX")
        assert str(info.value) == "unknown fixed component ' mx' (expected 'n', 'mx', or 'my')"
        with pytest.raises(TypeError) as info:
            d.delta_m_fixed(1.0, 2.0, fixed=1)
        assert "while processing 'fixed'" in info.value.__notes__

    def test_beyond_capacity_the_diagram_is_empty(self):
        d = anchor().biaxial(-1e8, 16)
        assert len(d.m_x) == 0
        assert d.utilization(1.0, 0.0) == math.inf
        assert not d.point_in_diagram(0.0, 0.0)

    def test_an_absurd_point_count_is_refused(self):
        with pytest.raises(m.TavrixError, match="^unsupported operation: n_points 5000000 exceeds the supported "
                                                "maximum 1000000$"):
            anchor().biaxial(0.0, 5_000_000)
        with pytest.raises(OverflowError):
            anchor().biaxial(0.0, -1)


# The reference 400 x 400 column with 8 HA20 and a tee (600 x 150 flange over a 250 x 550 web, three HA25
# at the foot of the web, four HA12 in the flange), each drawn with its own offset.
OFFSETS = [(0.0, 0.0), (1000.0, 0.0), (-2500.0, 7300.0), (1.0e5, -4.0e4), (1.0e6, 1.0e6)]


def tee(dx=0.0, dy=0.0):
    outline = [(0, 0), (250, 0), (250, 550), (425, 550), (425, 700), (-175, 700), (-175, 550), (0, 550)]
    s = m.ConcreteSection([(dx + x, dy + y) for x, y in outline], C30)
    s.add_bar_array_dia([(dx + x, dy + 50) for x in (50, 125, 200)], 25.0, B500)
    s.add_bar_array_dia([(dx + x, dy + 650) for x in (-125, 25, 225, 375)], 12.0, B500)
    return s


def centre(section, n):
    """The moments (n c_y, n c_x) of n acting at the gross centroid."""
    _, cx, cy, _, _, _ = section.gross_properties()
    return n * cy, n * cx


class TestRatiosFromTheGrossCentroid:
    @pytest.mark.parametrize("make,n", [(column, -1.5e6), (tee, -2.0e6), (tee, 3.0e5)], ids=["column", "tee", "tee-tension"])
    def test_points_between_the_centre_and_a_vertex_have_the_ratio_of_their_place(self, make, n):
        # A point a fraction s of the way from the centre to a vertex of the diagram lies on the
        # ray through that vertex: its utilisation is s and its margin (s - 1) times the vertex's
        # distance, inside the diagram for s < 1 and outside beyond, wherever the section is drawn.
        for dx, dy in OFFSETS:
            s = make(dx, dy)
            d = s.biaxial(n, 24)
            c_x, c_y = centre(s, n)
            assert len(d.m_x) == 24
            for k in (0, 5, 13, 20):
                vx, vy = d.m_x[k] - c_x, d.m_y[k] - c_y
                reach = math.hypot(vx, vy)
                for frac in (0.3, 0.95, 1.5):
                    p = (c_x + frac * vx, c_y + frac * vy)
                    assert d.utilization(*p) == pytest.approx(frac, rel=1e-9)
                    assert d.utilization_fixed(*p, "n") == d.utilization(*p)
                    assert d.delta_m(*p) == pytest.approx((frac - 1) * reach, rel=1e-9)
                    assert d.point_in_diagram(*p) == (frac < 1)
            assert d.utilization(c_x, c_y) == 0.0

    @pytest.mark.parametrize("make,n,moment", [(column, -1.5e6, (60e6, 10e6)), (tee, -2.0e6, (150e6, -40e6)),
                                               (tee, 3.0e5, (-90e6, 20e6))], ids=["column", "tee", "tee-tension"])
    def test_every_ratio_and_margin_of_a_moved_section_and_its_actions_is_the_same(self, make, n, moment):
        # The moment is about the gross centroid; about the drawing's origin it is that plus
        # (n c_y, n c_x), so the section and its actions move together.
        ref = None
        for dx, dy in OFFSETS:
            s = make(dx, dy)
            d = s.biaxial(n, 24)
            c_x, c_y = centre(s, n)
            p = (moment[0] + c_x, moment[1] + c_y)
            values = [d.utilization(*p), d.delta_m(*p), d.point_in_diagram(*p)]
            for fixed in ("mx", "my"):
                values += [d.utilization_fixed(*p, fixed), d.delta_m_fixed(*p, fixed)]
            if ref is None:
                ref = values
                assert values[2] and values[0] < 1.0  # inside, measured below 1
                continue
            scale = abs(ref[1])
            for got, want in zip(values, ref):
                if isinstance(want, bool):
                    assert got == want
                else:
                    assert got == pytest.approx(want, rel=1e-9, abs=1e-9 * scale)

    def test_a_point_inside_the_tee_diagram_is_measured_below_one_far_from_the_origin_too(self):
        # The tee drawn with its web corner at the origin: its centroid lies some 410 mm up, so under
        # 2 MN of compression the centre is 8e8 N.mm from the origin of the moment plane, and that
        # origin lies outside the diagram: a ray from it would first enter the diagram, and read
        # every point inside as beyond the boundary.
        s = tee()
        n = -2.0e6
        d = s.biaxial(n, 24)
        c_x, c_y = centre(s, n)
        assert abs(c_x) > 8e8
        assert not d.point_in_diagram(0.0, 0.0)
        p = (c_x + 0.2 * (d.m_x[0] - c_x), c_y + 0.2 * (d.m_y[0] - c_y))
        assert d.point_in_diagram(*p)
        assert d.utilization(*p) == pytest.approx(0.2, rel=1e-9)


def justify_column(dx, dy, n, m_x, m_y, frame, **options):
    deck = m.Sollicitation("column", frame=frame)
    deck.add_action("G", n=n, m_x=m_x, m_y=m_y, limit_state="elu", pre_weighted=True)
    return column(dx, dy).justify(deck, **options)


class TestJustificationFromTheGrossCentroid:
    @pytest.mark.parametrize("fixer", ["n", "mx", "my"])
    @pytest.mark.parametrize("moment", [(60e6, 10e6), (-150e6, 90e6)])
    def test_a_column_moved_with_its_actions_keeps_its_verdict_ratio_and_margin(self, moment, fixer):
        n = -1.5e6
        ref = justify_column(0.0, 0.0, n, *moment, "brut", fixer=fixer).verdicts[0]
        for dx, dy in OFFSETS[1:]:
            for frame, mx, my in (("brut", moment[0], moment[1]),
                                  ("section", moment[0] + n * dy, moment[1] + n * dx)):
                v = justify_column(dx, dy, n, mx, my, frame, fixer=fixer).verdicts[0]
                assert v.justified == ref.justified
                assert v.exceeded == ref.exceeded
                assert v.ratio == pytest.approx(ref.ratio, rel=1e-9)
                assert v.delta_m == pytest.approx(ref.delta_m, rel=1e-9, abs=1e-9 * abs(ref.delta_m))

    def test_the_ratio_along_a_vertex_of_the_diagram_is_the_moment_over_the_ultimate_moment(self):
        # theta = 0 is an orientation of the 24-point diagram: along (-1, 0) from the centre the
        # boundary is the ultimate moment about the centroid of the top-compressed plane.
        n = -1.5e6
        for dx, dy in OFFSETS:
            u = column(dx, dy).ultimate_bending(0.0, n)
            m_u = math.hypot(u.m_x - u.n * dy, u.m_y - u.n * dx)  # its own force about the centroid
            v = justify_column(dx, dy, n, -0.6 * m_u, 0.0, "brut").verdicts[0]
            assert v.ratio == pytest.approx(0.6, rel=1e-9)
            assert v.delta_m == pytest.approx(-0.4 * m_u, rel=1e-9)
            assert v.justified
