"""The cover-zone, fatigue, brittle-failure and pivot-3 checks of ConcreteSection, their verdict
classes, and the bond factors xi_bond and xi_1, from Python. Expected values are hand
calculations and EN 1992 formulas written out here."""

import inspect
import math

import pytest

import tavrix._tavrix as m
from lock_probe import ReadsBack

C30 = m.ConcreteMaterial.eurocode(30)
B500 = m.SteelMaterial.eurocode(500)
Y1860 = m.StrandMaterial.eurocode(1600, 1860)
F_CTM_30 = 0.3 * 30 ** (2 / 3)
INF = math.inf

VERDICTS = {
    "CoverZoneVerdict": ["sigma_t_zone", "f_tlim_ze", "sigma_t_outside", "f_tlim_hze", "ok"],
    "FatigueVerdict": ["sigma_p", "sigma_p_limit", "sigma_c", "sigma_c_limit", "sigma_ct", "sigma_ct_limit",
                       "sigma_s", "sigma_s_limit", "ok"],
    "BrittleFailureVerdict": ["m_cr", "m_rd", "sigma_cp", "a_s_min", "ok"],
    "Pivot3Verdict": ["eps_centroid", "eps_limit", "ok"],
}


def rect(b, h, x0=0.0, y0=0.0, concrete=C30):
    return m.ConcreteSection([(x0, y0), (x0 + b, y0), (x0 + b, y0 + h), (x0, y0 + h)], concrete)


def centred_tendon_beam():
    """400 x 600 centred on the origin with 500 mm2 at the centroid holding 1000 MPa without
    overstress: the tendon has no stiffness and pushes T A_p = 5e5 N, so the concrete stress is
    -P/A + M_x y / I_xx + M_y x / I_yy whatever the modulus."""
    s = rect(400.0, 600.0, -200.0, -300.0)
    s.add_tendon(0.0, 0.0, 500.0, Y1860)
    return s, m.PrestressState.uniform(1, 1000.0, 0.0)


def bent_rectangle():
    """300 x 600 from the origin with three 16 mm bars at d = 550, symmetric about x = 150."""
    s = rect(300.0, 600.0)
    for x in (75.0, 150.0, 225.0):
        s.add_bar_dia(x, 50.0, 16.0, B500)
    return s


class TestSurface:
    def test_signatures(self):
        cs = m.ConcreteSection
        assert str(inspect.signature(cs.cover_zone)) == (
            "(self, /, n, m_x, m_y, prestress, f_tlim_ze=0.0, f_tlim_hze=None, reconciliation=None, phi=0.0)")
        assert str(inspect.signature(cs.fatigue)) == (
            "(self, /, n, m_x, m_y, prestress=None, direction='compression', f_ct_limit=None, reconciliation=None, "
            "phi=0.0)")
        assert str(inspect.signature(cs.brittle_failure)) == "(self, /, prestress, reconciliation=None)"
        assert str(inspect.signature(cs.pivot3)) == "(self, /, theta=0.0, n=0.0, prestress=None, reconciliation=None)"
        assert str(inspect.signature(m.xi_bond)) == "(kind, pre_tensioned=False, high_strength=False)"
        assert str(inspect.signature(m.xi_1)) == "(xi, phi_s, phi_p)"

    def test_docstrings(self):
        cs = m.ConcreteSection
        assert m.CoverZoneVerdict.__doc__ == "Cover-zone tensile-limit verdict."
        assert m.FatigueVerdict.__doc__ == "Simplified fatigue verdict."
        assert m.BrittleFailureVerdict.__doc__ == "Brittle-failure (non-fragile) verdict."
        assert m.Pivot3Verdict.__doc__ == (
            "Pivot-3 verdict (the reference engine X.5): the ULS strain at the section centroid vs `eps_c2`.")
        assert inspect.getdoc(cs.cover_zone).startswith(
            "Cover-zone tensile check under `(n, m_x, m_y)` (EN 1992-2 / the reference engine X.6): ")
        assert inspect.getdoc(cs.cover_zone).endswith("(`phi = 0`: instantaneous).")
        assert inspect.getdoc(cs.fatigue).startswith("Simplified fatigue check under `(n, m_x, m_y)`. ")
        assert "`\"tous\"` (both)" in inspect.getdoc(cs.fatigue)
        assert inspect.getdoc(cs.brittle_failure) == (
            "Brittle-failure check (verdict + indicative A_s,min) for the prestress `state`.")
        assert inspect.getdoc(cs.pivot3) == (
            "Pivot-3 check (the reference engine X.5): resolve ULS bending at `(theta, n)` (optionally with "
            "`prestress`), then verify the centroid strain `<= eps_c2` in compression.")
        assert inspect.getdoc(m.xi_bond) == (
            "Bond ratio `xi` (the reference engine X.4 / EN 1992 Table 6.2) by tendon `kind` (\"smooth\"/\"strand\"/ "
            "\"indented\"/\"ribbed\"), `pre_tensioned` vs post-tensioned bonded, and `high_strength` (>= C70/85). "
            "Returns NaN for the n/a smooth-bars-wires pre-tensioned combination.")
        assert inspect.getdoc(m.xi_1).endswith("Pass to `PrestressState.set_xi_1`.")

    @pytest.mark.parametrize("cls", sorted(VERDICTS))
    def test_verdicts_have_read_only_getters_in_order_and_no_constructor(self, cls):
        kind = getattr(m, cls)
        assert [k for k in vars(kind) if not k.startswith("_")] == VERDICTS[cls]
        with pytest.raises(TypeError):
            kind()

    def test_verdict_values_are_floats_and_a_bool(self):
        s, state = centred_tendon_beam()
        verdicts = [s.cover_zone(0, 1e8, 0, state), s.fatigue(0, 1e8, 0, state), s.brittle_failure(state),
                    bent_rectangle().pivot3()]
        for v in verdicts:
            names = VERDICTS[type(v).__name__]
            assert all(type(getattr(v, k)) is float for k in names[:-1])
            assert type(v.ok) is bool
            with pytest.raises(AttributeError):
                v.ok = True

    def test_argument_errors_name_the_argument(self):
        s, state = centred_tendon_beam()
        calls = [
            (lambda: s.cover_zone(0, 0, 0, None), "prestress"),
            (lambda: s.cover_zone(0, 0, 0, 1.0), "prestress"),
            (lambda: s.cover_zone(0, 0, 0, state, f_tlim_hze="1"), "f_tlim_hze"),
            (lambda: s.cover_zone(0, 0, 0, state, reconciliation="identique"), "reconciliation"),
            (lambda: s.fatigue(0, "1", 0), "m_x"),
            (lambda: s.fatigue(0, 0, 0, prestress=3), "prestress"),
            (lambda: s.fatigue(0, 0, 0, direction=1), "direction"),
            (lambda: s.fatigue(0, 0, 0, f_ct_limit="0"), "f_ct_limit"),
            (lambda: s.brittle_failure(None), "prestress"),
            (lambda: s.brittle_failure(state, reconciliation=0), "reconciliation"),
            (lambda: s.pivot3(theta="0"), "theta"),
            (lambda: s.pivot3(prestress=[]), "prestress"),
            (lambda: s.pivot3(reconciliation=1.0), "reconciliation"),
            (lambda: m.xi_bond(1), "kind"),
            (lambda: m.xi_bond("strand", "yes"), "pre_tensioned"),
            (lambda: m.xi_bond("strand", False, 1.5), "high_strength"),
            (lambda: m.xi_1("0.5", 1, 1), "xi"),
            (lambda: m.xi_1(0.5, None, 1), "phi_s"),
            (lambda: m.xi_1(0.5, 1, "1"), "phi_p"),
        ]
        for call, arg in calls:
            with pytest.raises(TypeError) as err:
                call()
            assert err.value.__notes__ == [f"while processing '{arg}'"], arg
        with pytest.raises(TypeError):
            s.cover_zone(0, 0, 0)
        with pytest.raises(TypeError):
            s.brittle_failure()

    def test_the_section_and_the_state_are_read_under_a_shared_borrow(self):
        s, state = centred_tendon_beam()
        r = bent_rectangle()
        calls = {
            "cover_zone": (s, lambda v: s.cover_zone(v, 1e8, 0, state)),
            "fatigue": (s, lambda v: s.fatigue(v, 1e8, 0, state)),
            "pivot3": (r, lambda v: r.pivot3(v)),
        }
        for name, (section, call) in calls.items():
            with pytest.raises(RuntimeError) as err:
                call(ReadsBack(lambda: section.add_hole([(0, 0), (1, 0), (1, 1)])))
            assert str(err.value) == "Already borrowed", name
            call(ReadsBack(lambda: section.gross_properties()))
            assert section.holes == []
        with pytest.raises(RuntimeError) as err:
            s.cover_zone(0, 1e8, 0, state, phi=ReadsBack(lambda: state.set_xi_1(0.5)))
        assert str(err.value) == "Already borrowed"
        assert state.xi_1 == 1.0


class TestCoverZone:
    def test_zone_and_outside_by_hand_in_user_order(self):
        s, state = centred_tendon_beam()
        p, a, i_xx, i_yy = 5e5, 400.0 * 600, 400.0 * 600**3 / 12, 600.0 * 400**3 / 12
        for m_x, m_y in ((1e8, 2e7), (2e7, 1e8)):
            # Every contour point is 200 mm or more from the tendon: the zone holds the tendon
            # and the point 100 mm up the stress gradient; outside, the hottest corner.
            zone = -p / a + 100.0 * math.hypot(m_x / i_xx, m_y / i_yy)
            outside = -p / a + m_x * 300 / i_xx + m_y * 200 / i_yy
            for rec, phi in ((None, 0.0), (m.Reconciliation.weighted_law(0.4), 2.0)):
                v = s.cover_zone(0.0, m_x, m_y, state, 1.0, reconciliation=rec, phi=phi)
                assert v.sigma_t_zone == pytest.approx(zone, rel=1e-9)
                assert v.sigma_t_outside == pytest.approx(outside, rel=1e-9)
                # f_tlim_hze=None takes f_tlim_ze for the whole section.
                assert (v.f_tlim_ze, v.f_tlim_hze) == (1.0, 1.0)
                assert v.ok == (outside <= 1.0 + 1e-9 and zone <= 1.0 + 1e-9)

    def test_each_limit_governs_its_own_class(self):
        s, state = centred_tendon_beam()
        v = s.cover_zone(0.0, 1e8, 0.0, state, 0.0, 5.0)
        assert v.sigma_t_zone < 0.0 < v.sigma_t_outside < 5.0
        assert v.ok and (v.f_tlim_ze, v.f_tlim_hze) == (0.0, 5.0)
        assert not s.cover_zone(0.0, 1e8, 0.0, state, 0.0, v.sigma_t_outside - 1e-6).ok
        assert s.cover_zone(0.0, 1e8, 0.0, state, v.sigma_t_zone, v.sigma_t_outside).ok
        assert not s.cover_zone(0.0, 1e8, 0.0, state, v.sigma_t_zone - 1e-6, 5.0).ok

    def test_without_tendons_the_zone_is_empty_and_passes(self):
        v = rect(300.0, 500.0, -150.0, -250.0).cover_zone(0.0, -5e7, 0.0, m.PrestressState(0), 0.0, 10.0)
        assert v.sigma_t_zone == -INF
        assert v.sigma_t_outside == pytest.approx(5e7 * 250 / (300.0 * 500**3 / 12), rel=1e-9)
        assert v.ok

    def test_contours_that_cannot_be_sampled_are_refused(self):
        s = rect(300.0, 600.0)
        s.add_hole([(-1e308, 10.0), (1e308, 10.0)])  # two vertices: no area, an edge of infinite length
        with pytest.raises(m.TavrixError) as err:
            s.cover_zone(-1e5, 1e6, 0.0, m.PrestressState(0))
        assert str(err.value) == "degenerate polygon: hole 0 lies outside the outer contour"
        huge = rect(7e7, 7e7)  # 4 x 2.8e6 samples
        with pytest.raises(m.TavrixError) as err:
            huge.cover_zone(0.0, 0.0, 0.0, m.PrestressState(0))
        assert str(err.value) == (
            "unsupported operation: cover_zone samples 11200000 exceeds the supported maximum 10000000")

    def test_reading_failures_raise_with_their_prefix(self):
        with pytest.raises(m.TavrixError) as err:
            m.ConcreteSection([(0, 0), (1, 0), (2, 0)], C30).cover_zone(-1e5, 0, 0, m.PrestressState(0))
        assert str(err.value) == "non-positive material area: outer contour encloses no area"


class TestFatigue:
    # A plain 300 x 600 rectangle under m_x = 5 W: +-5 MPa, above 0.7 f_ctm and below 0.6 f_ck.
    W = 300.0 * 600**2 / 6

    @pytest.mark.parametrize("word,ok", [
        ("c", True), ("compr", True), ("compression", True), ("Compression", True), ("C", True),
        ("t", False), ("tension", False), ("traction", False), ("TRACTION", False),
        ("all", False), ("tous", False), ("both", False), ("Tous", False),
    ])
    def test_direction_words_choose_the_concrete_legs(self, word, ok):
        v = rect(300.0, 600.0, -150.0, -300.0).fatigue(0.0, 5.0 * self.W, 0.0, direction=word)
        assert v.sigma_c == pytest.approx(5.0, rel=1e-9)
        assert v.sigma_ct == pytest.approx(5.0, rel=1e-9)
        assert v.sigma_c_limit == 0.6 * 30
        assert v.sigma_ct_limit == pytest.approx(0.7 * F_CTM_30, rel=1e-15)
        assert (v.sigma_p, v.sigma_p_limit, v.sigma_s, v.sigma_s_limit) == (0.0, 0.0, 0.0, INF)
        assert v.ok is ok

    @pytest.mark.parametrize("word", [" tous", "tous ", "compressive", ""])
    def test_other_direction_words_are_refused(self, word):
        with pytest.raises(m.TavrixError) as err:
            rect(300.0, 600.0).fatigue(0.0, 0.0, 0.0, direction=word.upper())
        assert str(err.value) == f'unknown fatigue direction "{word}"'

    def test_tension_limit_zero_or_given_and_the_caps_of_the_cards(self):
        s = rect(300.0, 600.0, -150.0, -300.0)
        s.add_bar(0.0, -250.0, 1000.0, B500.with_fatigue_simplifie(30.0), True)
        s.add_tendon(0.0, 0.0, 500.0, Y1860.with_sls_stress_limit(1100.0))
        state = m.PrestressState.uniform(1, 1000.0, 0.0)
        v = s.fatigue(-1e5, 1e8, 0.0, state, "traction", 0.0)
        assert v.sigma_ct_limit == 0.0 and v.sigma_ct > 0.0 and not v.ok
        assert v.sigma_p == pytest.approx(1000.0, rel=1e-12) and v.sigma_p_limit == 1100.0
        assert v.sigma_s_limit == 30.0
        # Under compression alone: the bar (30 MPa cap) decides.
        light = s.fatigue(-1e5, 1e7, 0.0, state, "c")
        assert light.ok == (light.sigma_s <= 30.0)
        assert s.fatigue(0.0, 0.0, 0.0, state).ok

    def test_without_prestress_the_tendons_carry_nothing(self):
        s, state = centred_tendon_beam()
        v = s.fatigue(0.0, 1e8, 0.0)
        assert v.sigma_p == 0.0
        assert v.sigma_p_limit == pytest.approx(0.8 * 1860, rel=1e-15)  # the section's tendon still sets it
        # With the state, the concrete carries -P / A more everywhere.
        w = s.fatigue(0.0, 1e8, 0.0, state)
        assert w.sigma_p == pytest.approx(1000.0, rel=1e-12)
        assert w.sigma_ct == pytest.approx(v.sigma_ct - 5e5 / 240000.0, rel=1e-9)


class TestBrittleFailure:
    def test_prestress_at_the_bottom_fibre_from_the_states_tensions(self):
        # 300 x 600 from the origin: A 180000, cy 300, I 5.4e9. One tendon 100 mm above the soffit at
        # 1500 MPa (above the strand's f_pd: the state's own tension counts, not the law's).
        s = rect(300.0, 600.0)
        s.add_bar_dia(150.0, 40.0, 12.0, B500)
        s.add_tendon(150.0, 100.0, 300.0, Y1860)
        state = m.PrestressState.uniform(1, 1500.0, 1.0)
        a, cy, i = 180000.0, 300.0, 300.0 * 600**3 / 12
        p, e = 1500.0 * 300, 300.0 - 100.0
        sigma_cp = p / a + p * e * cy / i
        m_cr = (F_CTM_30 + sigma_cp) * i / cy
        v = s.brittle_failure(state)
        assert v.sigma_cp == pytest.approx(sigma_cp, rel=1e-12)
        assert v.m_cr == pytest.approx(m_cr, rel=1e-12)
        assert v.a_s_min == pytest.approx(m_cr / (500.0 * 0.9 * (600.0 - 100.0)), rel=1e-12)
        assert v.m_rd == pytest.approx(s.ultimate_bending(0.0, 0.0, state).m_rd, rel=1e-15)
        assert v.ok == (v.m_rd >= v.m_cr)
        for rec in (m.Reconciliation.weighted_law(0.3), m.Reconciliation.return_to_zero("instantane")):
            same = s.brittle_failure(state, rec)
            assert (same.m_cr, same.m_rd, same.sigma_cp, same.a_s_min) == (v.m_cr, v.m_rd, v.sigma_cp, v.a_s_min)

    def test_reinforced_rectangle_by_the_parabola_rectangle_block(self):
        # Pivot B: x = A_s f_yd / (17/21 b f_cd), M_Rd = A_s f_yd (d - 99/238 x); no prestress.
        s = bent_rectangle()
        a_s, f_yd = 3 * math.pi * 64, 500 / 1.15
        x = a_s * f_yd / (17 / 21 * 300 * 20)
        v = s.brittle_failure(m.PrestressState(0))
        m_cr = F_CTM_30 * 300 * 600**2 / 6
        assert v.sigma_cp == 0.0
        assert v.m_cr == pytest.approx(m_cr, rel=1e-12)
        assert v.m_rd == pytest.approx(a_s * f_yd * (550 - 99 / 238 * x), rel=1e-8)
        assert v.a_s_min == pytest.approx(m_cr / (500.0 * 0.9 * 600), rel=1e-12)
        assert v.ok

    def test_ultimate_failures_raise_with_their_prefix(self):
        with pytest.raises(m.TavrixError) as err:
            rect(300.0, 600.0).brittle_failure(m.PrestressState(0))  # plain concrete at n = 0
        assert str(err.value) == "singular warping system: ultimate bending: axial force outside the section capacity"


class TestPivot3:
    def test_centroid_strain_of_the_pivot_b_plane(self):
        s = bent_rectangle()
        x = 3 * math.pi * 64 * (500 / 1.15) / (17 / 21 * 300 * 20)
        v = s.pivot3()
        assert v.eps_centroid == pytest.approx(-0.0035 * (1 - (600 - 300) / x), rel=1e-8)
        assert v.eps_limit == 0.002
        assert v.ok
        assert s.pivot3(reconciliation=m.Reconciliation.weighted_law(0.5)).eps_centroid == v.eps_centroid

    def test_compression_beyond_eps_c2_at_the_centroid_fails(self):
        # T: 1000 x 100 flange on a 200 x 500 web, cy 200 below the top. At x = 550 the flange and
        # the web down to 3x/7 are on the plateau, the web below on the parabola (2/3 f_cd).
        t = m.ConcreteSection([(0, 0), (200, 0), (200, 500), (600, 500), (600, 600), (-400, 600), (-400, 500),
                               (0, 500)], C30)
        x = 550.0
        n = -20.0 * (1000 * 100 + 200 * (3 * x / 7 - 100) + 2 / 3 * 200 * (4 * x / 7))
        v = t.pivot3(0.0, n)
        assert v.eps_centroid == pytest.approx(-0.0035 * (1 - 200 / x), rel=1e-8)
        assert v.eps_centroid < -v.eps_limit
        assert not v.ok

    @pytest.mark.parametrize("n", [-3.0e6, -3.3e6])
    def test_a_centroid_at_the_pivot_c_depth_reads_eps_c2_and_passes(self, n):
        # Web 200 x 600 under a 480 x 100 flange, h 700: cy = (120000 * 300 + 48000 * 650) / 168000 = 400,
        # 3h/7 = 300 below the top, where every plane of domain C (n between about -2.9e6 and the
        # squash load -20 * 168000) has the strain -eps_c2.
        t = m.ConcreteSection([(0, 0), (200, 0), (200, 600), (340, 600), (340, 700), (-140, 700), (-140, 600),
                               (0, 600)], C30)
        v = t.pivot3(0.0, n)
        assert v.eps_centroid == pytest.approx(-0.002, abs=1e-15)
        assert v.ok

    def test_ultimate_failures_raise_with_their_prefix(self):
        with pytest.raises(m.TavrixError) as err:
            bent_rectangle().pivot3(0.0, -1e9)
        assert str(err.value) == "singular warping system: ultimate bending: axial force outside the section capacity"


class TestBondFactors:
    # Table 6.2 of EN 1992-1-1: (pre-tensioned, post-tensioned <= C50/60, post-tensioned >= C70/85).
    ROWS = {
        "smooth": (math.nan, 0.3, 0.15),
        "strand": (0.6, 0.5, 0.25),
        "indented": (0.7, 0.6, 0.3),
        "ribbed": (0.8, 0.7, 0.35),
    }
    WORDS = [("smooth", "smooth"), ("wire", "smooth"), ("Wires", "smooth"), ("SMOOTH_BARS_WIRES", "smooth"),
             ("strand", "strand"), ("Strands", "strand"), ("toron", "strand"), ("TORONS", "strand"),
             ("indented", "indented"), ("Indented_Wires", "indented"),
             ("ribbed", "ribbed"), ("ribbed_bars", "ribbed"), ("HA", "ribbed"), ("ha", "ribbed")]

    @pytest.mark.parametrize("word,row", WORDS)
    @pytest.mark.parametrize("pre,high,column", [(True, False, 0), (True, True, 0), (False, False, 1),
                                                 (False, True, 2)])
    def test_table_6_2(self, word, row, pre, high, column):
        expected = self.ROWS[row][column]
        got = m.xi_bond(word, pre, high)
        assert type(got) is float
        assert (math.isnan(got) and math.isnan(expected)) or got == expected

    def test_defaults_are_post_tensioned_normal_strength(self):
        assert m.xi_bond("HA") == 0.7
        assert m.xi_bond("Strand", pre_tensioned=True, high_strength=True) == 0.6

    @pytest.mark.parametrize("word", ["rope", " strand", "strand ", "", "barres"])
    def test_unknown_kinds(self, word):
        with pytest.raises(m.TavrixError) as err:
            m.xi_bond(word.upper())
        assert str(err.value) == f'unknown bond kind "{word}"'

    @pytest.mark.parametrize("xi,phi_s,phi_p,expected", [
        (0.5, 20.0, 10.0, 1.0),
        (0.25, 16.0, 16.0, 0.5),
        (0.5, 12.0, 25.0, math.sqrt(0.24)),
        (0.5, 20.0, 0.0, 1.0),   # sqrt(+inf)
    ])
    def test_xi_1(self, xi, phi_s, phi_p, expected):
        assert m.xi_1(xi, phi_s, phi_p) == expected

    @pytest.mark.parametrize("xi,phi_s,phi_p,message", [
        (math.nan, 20.0, 10.0, "bond ratio xi must be a finite non-negative value, got NaN"),
        (-0.5, 20.0, 10.0, "bond ratio xi must be a finite non-negative value, got -0.5"),
        (0.5, math.inf, 10.0, "bar diameter phi_s must be a finite non-negative value, got inf"),
        (0.5, 20.0, -math.inf, "tendon diameter phi_p must be a finite non-negative value, got -inf"),
    ])
    def test_xi_1_refuses_what_has_no_weight(self, xi, phi_s, phi_p, message):
        with pytest.raises(m.TavrixError) as err:
            m.xi_1(xi, phi_s, phi_p)
        assert str(err.value) == "unsupported operation: " + message

    def test_xi_1_refuses_the_nan_of_the_pre_tensioned_smooth_family(self):
        # Table 6.2 gives no ratio for them, so no weight exists: refused, not a full weight of 1.
        with pytest.raises(m.TavrixError) as err:
            m.xi_1(m.xi_bond("smooth", True), 20.0, 10.0)
        assert str(err.value) == "unsupported operation: bond ratio xi must be a finite non-negative value, got NaN"

    @pytest.mark.parametrize("kind", ["strand", "indented", "ribbed"])
    def test_xi_1_without_passive_bars_is_the_root_of_the_bond_ratio(self, kind):
        # EN 1992-1-1 7.3.2(3): only prestressing steel present, xi_1 = sqrt(xi).
        xi = m.xi_bond(kind)
        assert m.xi_1(xi, 0.0, 12.5) == math.sqrt(xi)
        assert m.xi_1(0.5, 0.0, 12.5) == math.sqrt(0.5)

    @pytest.mark.parametrize("xi,phi_p,expected", [
        (0.5, 0.0, 1.0),   # 0 / 0
        (0.0, 12.5, 0.0),
    ])
    def test_xi_1_without_passive_bars_keeps_its_rules_for_other_inputs(self, xi, phi_p, expected):
        assert m.xi_1(xi, 0.0, phi_p) == expected
