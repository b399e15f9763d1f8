"""Strain-plane analyses of a ConcreteSection from Python: forward integration of a plane and
ultimate bending."""

import inspect
import math

import pytest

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
        # A bar alone (no concrete area) in tension at (100, 40): n = sigma A, m_x = n y, m_y = n x.
        s = m.ConcreteSection([], C30)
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
        assert m.UltimateResult.m_rd.__doc__ == "Resultant moment capacity magnitude."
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
        assert r.m_rd == pytest.approx(math.hypot(r.m_x, r.m_y), rel=1e-15)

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
        with pytest.raises(m.TavrixError, match="^degenerate polygon: zero-depth section$"):
            m.ConcreteSection([(0, 0), (100, 0)], C30).ultimate_bending()

    def test_prestress_makes_the_tendons_carry(self):
        s = m.ConcreteSection([(0, 0), (300, 0), (300, 600), (0, 600)], C30)
        s.add_tendon(150, 60, 150.0, Y1860)
        # Without a state the tendon carries nothing and nothing takes tension at n = 0.
        with pytest.raises(m.TavrixError, match="outside the section capacity"):
            s.ultimate_bending()
        with_state = s.ultimate_bending(prestress=m.PrestressState.uniform(1, 1170.0, 1.0))
        assert with_state.pivot == "A"
        assert with_state.m_x < 0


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
