"""Transverse shear (EN 1992-1-1 6.2) and the principal tensile stress from Python: the four
ConcreteSection methods, their verdicts and the module functions v_rd_c, v_rd_s, v_rd_max.
Expected values are EN 1992 formulas and section quantities written out here."""

import inspect
import math

import pytest

import tavrix._tavrix as m
from lock_probe import ReadsBack

C30 = m.ConcreteMaterial.eurocode(30)
B500 = m.SteelMaterial.eurocode(500)
Y1860 = m.StrandMaterial.eurocode(1600, 1860)
F_YWD = 500 / 1.15

SHEAR_GETTERS = """v_ed v_rd_c v_rd_c_cracked v_rd_c_min v_rd_c_uncracked k_size rho_l sigma_cp links_required
cot_theta v_rd_s v_rd_max v_rd asw_s_req asw_s_min strut_crushed delta_f_td f_td chord_capacity b_w d a_sl z
ok""".split()
PRINCIPAL_GETTERS = ["tau", "sigma_cp", "sigma_1", "sigma_1_limit", "ok"]


def rect(b=300.0, h=500.0, concrete=C30):
    return m.ConcreteSection([(0.0, 0.0), (b, 0.0), (b, h), (0.0, h)], concrete)


def beam():
    """300 x 600, four 25 mm bars 50 mm above the soffit: d 550, z 495."""
    s = rect(300.0, 600.0)
    for x in (50.0, 116.0, 184.0, 250.0):
        s.add_bar_dia(x, 50.0, 25.0, B500)
    return s


def tendon_beam():
    """The 300 x 500 rectangle with a bonded 600 mm2 strand at mid-depth."""
    s = rect()
    s.add_tendon(150.0, 250.0, 600.0, Y1860)
    return s


def values(verdict, names):
    return {name: getattr(verdict, name) for name in names}


def getters_in_order(cls):
    return [name for name, value in vars(cls).items() if inspect.isgetsetdescriptor(value)]


class TestSurface:
    def test_signatures(self):
        cs = m.ConcreteSection
        assert str(inspect.signature(cs.shear)) == (
            "(self, /, v_ed, n_ed=0.0, asw_s=0.0, f_ywk=500.0, alpha_deg=90.0, side='bottom', m_ed=0.0, "
            "alpha_l=1.0, b_w=None, d=None, a_sl=None, z=None, gamma_s=1.15)")
        assert str(inspect.signature(cs.shear_prestressed)) == (
            "(self, /, v_ed, prestress, n_ed=0.0, asw_s=0.0, f_ywk=500.0, alpha_deg=90.0, side='bottom', m_ed=0.0, "
            "alpha_l=1.0, b_w=None, d=None, a_sl=None, z=None, gamma_s=1.15, reconciliation=None)")
        assert str(inspect.signature(cs.principal_tensile)) == "(self, /, v_ed, n_ed=0.0)"
        assert str(inspect.signature(cs.principal_tensile_prestressed)) == (
            "(self, /, v_ed, prestress, n_ed=0.0, reconciliation=None)")
        assert str(inspect.signature(m.v_rd_c)) == (
            "(c_rdc, k, rho_l, f_ck, sigma_cp=0.0, b_w=1000.0, d=1.0, k1=0.15, v_min=0.0)")
        assert str(inspect.signature(m.v_rd_s)) == "(asw_s, z, f_ywd, cot_theta, cot_alpha=0.0, sin_alpha=1.0)"
        assert str(inspect.signature(m.v_rd_max)) == "(alpha_cw, b_w, z, nu1, f_cd, cot_theta, cot_alpha=0.0)"

    def test_docstrings(self):
        cs = m.ConcreteSection
        assert m.ShearVerdict.__doc__ == "EN 1992-1-1 cl. 6.2 transverse-shear verdict."
        assert m.PrincipalStressVerdict.__doc__ == "SLS / PSC principal-tensile-stress verdict (cl. 7.3 / EN 1992-2)."
        assert inspect.getdoc(cs.shear_prestressed) == (
            "Prestressed transverse-shear check: as `shear`, adding the resolved effective prestress `P/A_c` to the "
            "precompression.")
        assert inspect.getdoc(cs.principal_tensile_prestressed) == (
            "Prestressed principal-tensile-stress check (adds the resolved effective prestress).")
        shear_doc = inspect.getdoc(cs.shear)
        for phrase in ("\"bottom\" (sagging) or \"top\" (hogging)", "derived from the section unless overridden",
                       "`asw_s = 0`"):
            assert phrase in shear_doc
        assert "sigma_1 = -sigma_cp/2 + sqrt((sigma_cp/2)^2 + tau^2)" in inspect.getdoc(cs.principal_tensile)

    def test_verdict_getters_in_order_and_read_only(self):
        assert getters_in_order(m.ShearVerdict) == SHEAR_GETTERS
        assert getters_in_order(m.PrincipalStressVerdict) == PRINCIPAL_GETTERS
        v = rect().shear(1000.0)
        p = rect().principal_tensile(1000.0)
        for obj, names in ((v, SHEAR_GETTERS), (p, PRINCIPAL_GETTERS)):
            for name in names:
                assert type(getattr(obj, name)) is (bool if name in ("ok", "links_required", "strut_crushed")
                                                    else float)
            with pytest.raises(AttributeError):
                obj.ok = True
        for cls in (m.ShearVerdict, m.PrincipalStressVerdict):
            with pytest.raises(TypeError):
                cls()

    def test_argument_errors_name_the_argument(self):
        s, state = tendon_beam(), m.PrestressState.uniform(1, 1000.0, 1.0)
        cases = [
            (lambda: s.shear(), None),
            (lambda: s.shear("1"), "v_ed"),
            (lambda: s.shear(1.0, b_w="300"), "b_w"),
            (lambda: s.shear(1.0, side=3), "side"),
            (lambda: s.shear_prestressed(1.0, None), "prestress"),
            (lambda: s.shear_prestressed(1.0, 5.0), "prestress"),
            (lambda: s.shear_prestressed(1.0, state, reconciliation="identique"), "reconciliation"),
            (lambda: s.principal_tensile(None), "v_ed"),
            (lambda: s.principal_tensile_prestressed(1.0, state, reconciliation=1), "reconciliation"),
            (lambda: m.v_rd_s(1.0, 2.0, "3", 1.0), "f_ywd"),
        ]
        for call, arg in cases:
            with pytest.raises(TypeError) as info:
                call()
            if arg:
                assert f"while processing '{arg}'" in info.value.__notes__

    def test_ints_are_accepted_and_the_optional_geometry_may_be_none(self):
        a = beam().shear(100000, n_ed=0, b_w=None, d=None, a_sl=None, z=None)
        b = beam().shear(100000.0)
        assert values(a, SHEAR_GETTERS) == values(b, SHEAR_GETTERS)

    def test_geometry_failure_raises_with_its_prefix(self):
        s = m.ConcreteSection([(0.0, 0.0), (300.0, 0.0)], C30)
        for call in (lambda: s.shear(1.0), lambda: s.principal_tensile(1.0)):
            with pytest.raises(m.TavrixError) as info:
                call()
            assert str(info.value).startswith("degenerate polygon: ")


class TestSideWords:
    @pytest.mark.parametrize("word,top", [("bottom", False), ("bot", False), ("inf", False), ("sagging", False),
                                          ("top", True), ("sup", True), ("hogging", True), ("Hogging", True),
                                          ("BOTTOM", False)])
    def test_words_choose_the_tension_side(self, word, top):
        s = rect(300.0, 600.0)
        s.add_bar(150.0, 50.0, 400.0, B500)
        s.add_bar(150.0, 560.0, 100.0, B500)
        v = s.shear(1000.0, side=word)
        assert v.a_sl == (100.0 if top else 400.0)
        assert v.d == pytest.approx(560.0 if top else 550.0, abs=1e-9)

    @pytest.mark.parametrize("word,shown", [("LEFT", "left"), ("", ""), ("sag", "sag")])
    def test_unknown_word_is_refused_lower_cased(self, word, shown):
        with pytest.raises(m.TavrixError) as info:
            rect().shear(1000.0, side=word)
        assert str(info.value) == f'unknown shear side "{shown}"'

    def test_the_word_is_parsed_after_every_conversion(self):
        with pytest.raises(TypeError) as info:
            rect().shear(1000.0, side="left", gamma_s="x")
        assert "while processing 'gamma_s'" in info.value.__notes__


class TestShear:
    def test_plain_rectangle_example(self):
        v = rect().shear(v_ed=100000.0)
        k = min(1 + math.sqrt(200 / 450), 2.0)
        v_min = 0.035 * k**1.5 * math.sqrt(30)
        assert v.b_w == pytest.approx(300.0, abs=1e-9)
        assert (v.d, v.z, v.a_sl, v.rho_l, v.sigma_cp) == (450.0, 405.0, 0.0, 0.0, 0.0)
        assert v.k_size == pytest.approx(k, rel=1e-15)
        assert v.v_rd_c == v.v_rd_c_min == pytest.approx(v_min * 300 * 450, rel=1e-12)
        assert v.chord_capacity == 0.0
        assert v.cot_theta == 2.5
        assert v.links_required and not v.ok

    def test_beam_with_links_by_eq_6_13_and_6_14(self):
        v_ed, asw_s = 650000.0, 2.0
        v = beam().shear(v_ed, asw_s=asw_s, m_ed=1e8)
        z = 495.0
        x = 300 * z * 0.6 * (1 - 30 / 250) * 20.0
        cot = (x + math.sqrt(x * x - 4 * v_ed * v_ed)) / (2 * v_ed)
        assert v.cot_theta == pytest.approx(cot, rel=1e-12)
        assert v.v_rd_s == pytest.approx(asw_s * z * F_YWD * cot, rel=1e-12)
        assert v.v_rd_max == pytest.approx(x * cot / (1 + cot * cot), rel=1e-12)
        assert v.asw_s_req == pytest.approx(v_ed / (z * F_YWD * cot), rel=1e-12)
        assert v.asw_s_min == pytest.approx(0.08 * math.sqrt(30) / 500 * 300, rel=1e-12)
        assert v.delta_f_td == pytest.approx(0.5 * v_ed * cot, rel=1e-12)
        assert v.f_td == pytest.approx(1e8 / z + 0.5 * v_ed * cot, rel=1e-12)
        assert v.chord_capacity == pytest.approx(4 * math.pi * 25**2 / 4 * F_YWD, rel=1e-12)
        assert v.ok and v.links_required and not v.strut_crushed

    def test_gamma_s_and_f_ywk_set_the_link_design_strength(self):
        v = beam().shear(300000.0, asw_s=1.0, f_ywk=400.0, gamma_s=1.0)
        assert v.v_rd_s == pytest.approx(1.0 * 495.0 * 400.0 * 2.5, rel=1e-12)

    def test_negative_shear_gives_the_verdict_of_its_magnitude(self):
        for kwargs in ({"v_ed": 100000.0}, {"v_ed": 650000.0, "asw_s": 2.0, "m_ed": 1e8}, {"v_ed": 5e6}):
            pos = beam().shear(**kwargs)
            kwargs["v_ed"] = -kwargs["v_ed"]
            neg = beam().shear(**kwargs)
            assert neg.v_ed == kwargs["v_ed"]
            assert values(neg, SHEAR_GETTERS[1:]) == values(pos, SHEAR_GETTERS[1:])
            assert neg.asw_s_req > 0 and neg.delta_f_td > 0

    def test_five_meganewtons_either_way_fail_a_small_beam(self):
        for v_ed in (5e6, -5e6):
            v = rect(200.0, 300.0).shear(v_ed)
            assert v.strut_crushed and not v.ok

    def test_alpha_45_inclines_the_links(self):
        v = beam().shear(650000.0, asw_s=1.5, alpha_deg=45.0)
        cot, s45 = v.cot_theta, math.sqrt(0.5)
        assert v.v_rd_s == pytest.approx(1.5 * 495.0 * F_YWD * (cot + 1.0) * s45, rel=1e-12)
        assert v.delta_f_td == pytest.approx(0.5 * 650000.0 * (cot - 1.0), rel=1e-9)

    # 300 x 500 C30/37 with one 1500 mm2 bar 50 mm above the soffit: b_w 300, d 450, z 405 and
    # X = alpha_cw b_w z nu_1 f_cd = 300 405 0.6 (1 - 30/250) 20 = 1 283 040 N (Eq 6.6N).
    X = 300 * 405 * 0.6 * (1 - 30 / 250) * 20

    @staticmethod
    def one_bar_beam():
        s = rect()
        s.add_bar(150.0, 50.0, 1500.0, B500)
        return s

    @staticmethod
    def eq_6_14(cot, alpha_deg):
        cot_a = 1 / math.tan(math.radians(alpha_deg))
        return TestShear.X * (cot + cot_a) / (1 + cot * cot)

    def test_inclined_links_judge_the_strut_by_their_own_resistance(self):
        v = self.one_bar_beam().shear(898128.0, asw_s=4.0, alpha_deg=45.0)
        assert v.v_rd_max == pytest.approx(898128.0, rel=1e-12)  # 0.7 X: the strut fully used
        assert v.v_rd_s > 898128.0
        assert not v.strut_crushed and v.ok
        assert v.cot_theta == pytest.approx((1 + math.sqrt(1.84)) / 1.4, rel=1e-12)

    @pytest.mark.parametrize("alpha_deg,fraction,cot,crushed", [
        (45.0, 0.45, 2.5, False),      # V(2.5) = 3.5 / 7.25 X = 0.483 X
        (45.0, 0.99, None, False),
        (45.0, 1.01, 1.0, True),       # V(1) = X
        (60.0, 0.40, 2.5, False),      # V(2.5) = 0.424 X
        # the larger root of 0.7 cot^2 - cot + (0.7 - cot 60) = 0
        (60.0, 0.70, (1 + math.sqrt(1 - 2.8 * (0.7 - 1 / math.sqrt(3)))) / 1.4, False),
        (60.0, 0.78, None, False),
        (60.0, 0.80, 1.0, True),       # V(1) = (1 + cot 60) / 2 X = 0.789 X
    ])
    def test_inclined_links_across_and_beyond_the_crushing_range(self, alpha_deg, fraction, cot, crushed):
        v_ed = fraction * self.X
        v = self.one_bar_beam().shear(v_ed, asw_s=8.0, alpha_deg=alpha_deg)
        assert v.strut_crushed is crushed
        if cot is not None:
            assert v.cot_theta == pytest.approx(cot, abs=5e-7)
        if not crushed and v.cot_theta < 2.5:
            assert self.eq_6_14(v.cot_theta, alpha_deg) == pytest.approx(v_ed, rel=1e-12)
        assert v.v_rd_max == pytest.approx(self.eq_6_14(v.cot_theta, alpha_deg), rel=1e-12)
        sin_a = math.sin(math.radians(alpha_deg))
        cot_a = 1 / math.tan(math.radians(alpha_deg))
        assert v.v_rd_s == pytest.approx(8.0 * 405 * F_YWD * (v.cot_theta + cot_a) * sin_a, rel=1e-12)  # Eq 6.13
        assert v.ok is not crushed

    def test_vertical_links_keep_their_strut(self):
        # Eq 6.9: the flatter root of X cot / (1 + cot^2) = V_Ed; crushed beyond X / 2.
        for fraction in (0.40, 0.49):
            v_ed = fraction * self.X
            v = self.one_bar_beam().shear(v_ed, asw_s=8.0)
            expected = (self.X + math.sqrt(self.X**2 - 4 * v_ed**2)) / (2 * v_ed)
            assert v.cot_theta == pytest.approx(expected, rel=1e-13)
            assert not v.strut_crushed
        assert self.one_bar_beam().shear(0.51 * self.X, asw_s=8.0).strut_crushed

    def test_overrides_each_alone(self):
        derived = beam().shear(100000.0)
        assert (derived.b_w, derived.d, derived.z) == pytest.approx((300.0, 550.0, 495.0), abs=1e-9)
        assert beam().shear(100000.0, z=400.0).d == pytest.approx(550.0, abs=1e-9)
        v = beam().shear(100000.0, d=500.0)
        assert (v.d, v.z) == (500.0, 450.0)
        v = beam().shear(100000.0, b_w=120.0, d=410.0, a_sl=800.0, z=350.0)
        assert (v.b_w, v.d, v.a_sl, v.z) == (120.0, 410.0, 800.0, 350.0)
        assert v.rho_l == pytest.approx(800.0 / (120.0 * 410.0), rel=1e-15)

    def test_precompression_cap_and_eq_6_4(self):
        v = rect().shear(1000.0, n_ed=-1e7)
        raw = 1e7 / 150000.0
        f_ctd = 0.7 * 0.3 * 30 ** (2 / 3) / 1.5
        i, s_c = 300 * 500**3 / 12, 300 * 250 * 125
        assert v.sigma_cp == pytest.approx(0.2 * 20.0, rel=1e-15)
        assert v.v_rd_c_uncracked == pytest.approx(i * 300 / s_c * math.sqrt(f_ctd**2 + raw * f_ctd), rel=1e-12)
        assert rect().shear(1000.0, n_ed=2e5).sigma_cp == 0.0


class TestPrestressed:
    def test_without_tendons_equals_shear(self):
        state = m.PrestressState.uniform(2, 1200.0, 1.0)
        for kwargs in ({}, {"asw_s": 2.0, "m_ed": 1e8, "side": "top", "n_ed": -2e5}):
            a = beam().shear(650000.0, **kwargs)
            b = beam().shear_prestressed(650000.0, state, **kwargs)
            assert values(a, SHEAR_GETTERS) == values(b, SHEAR_GETTERS)
        p, q = rect().principal_tensile(1e5, -3e5), rect().principal_tensile_prestressed(1e5, state, -3e5)
        assert values(p, PRINCIPAL_GETTERS) == values(q, PRINCIPAL_GETTERS)

    def test_effective_prestress_adds_p_over_a_c(self):
        s, state = tendon_beam(), m.PrestressState.uniform(1, 1000.0, 1.0)
        # P = 1000 x 600 = 600 kN over 150000 mm2: 4 MPa, less 1 MPa of a 150 kN tension.
        v = s.shear_prestressed(1000.0, state, n_ed=1.5e5)
        assert v.sigma_cp == pytest.approx((600000.0 - 150000.0) / 150000.0, rel=1e-12)
        p = s.principal_tensile_prestressed(100000.0, state)
        assert p.sigma_cp == pytest.approx(4.0, rel=1e-12)
        assert p.sigma_1 == pytest.approx(math.sqrt(4.0 + 1.0) - 2.0, rel=1e-12)

    def test_reconciliation_does_not_change_the_result(self):
        s, state = tendon_beam(), m.PrestressState.uniform(1, 1000.0, 1.0)
        base = values(s.shear_prestressed(1000.0, state), SHEAR_GETTERS)
        for rec in (m.Reconciliation.weighted_law(0.25), m.Reconciliation.return_to_zero("instantane")):
            assert values(s.shear_prestressed(1000.0, state, reconciliation=rec), SHEAR_GETTERS) == base
            assert values(s.principal_tensile_prestressed(1e5, state, reconciliation=rec), PRINCIPAL_GETTERS) == \
                values(s.principal_tensile_prestressed(1e5, state), PRINCIPAL_GETTERS)


class TestPrincipal:
    def test_rectangle_example_tau_one_megapascal(self):
        p = rect().principal_tensile(100000.0)
        assert p.tau == pytest.approx(1.0, rel=1e-12)
        assert p.sigma_cp == 0.0
        assert p.sigma_1 == pytest.approx(1.0, rel=1e-12)
        assert p.sigma_1_limit == pytest.approx(0.7 * 0.3 * 30 ** (2 / 3), rel=1e-12)
        assert p.ok

    def test_sign_tension_and_large_precompression(self):
        neg = rect().principal_tensile(-100000.0, n_ed=-3e5)
        pos = rect().principal_tensile(100000.0, n_ed=-3e5)
        assert neg.tau == pytest.approx(-1.0, rel=1e-12) and neg.sigma_1 == pos.sigma_1
        assert pos.sigma_1 == pytest.approx(math.sqrt(2.0) - 1.0, rel=1e-12)
        assert rect().principal_tensile(100000.0, n_ed=4e5).sigma_cp == 0.0
        big = rect().principal_tensile(100000.0, n_ed=-1e6 * 150000.0)
        assert 0.0 < big.sigma_1 == pytest.approx(1.0 / 1e6, rel=1e-6)


class TestModuleFunctions:
    def test_closed_forms_and_defaults(self):
        crd = 0.12 * 1.6 * (100 * 0.01 * 30) ** (1 / 3)
        assert m.v_rd_c(0.12, 1.6, 0.01, 30.0) == pytest.approx(1000.0 * crd, rel=1e-12)
        assert m.v_rd_c(0.12, 1.6, 0.01, 30, 2, 300, 550, 0.15, 0.4) == pytest.approx(
            300 * 550 * (crd + 0.3), rel=1e-12)
        assert m.v_rd_c(0.12, 1.6, 0.01, 30, 2, 300, 550, 0.15, 2.0) == pytest.approx(300 * 550 * 2.3, rel=1e-12)
        assert m.v_rd_s(0.5, 450, 435, 2.5) == pytest.approx(0.5 * 450 * 435 * 2.5, rel=1e-15)
        assert m.v_rd_s(0.5, 450, 435, 2.0, 1.0, math.sqrt(0.5)) == pytest.approx(
            0.5 * 450 * 435 * 3.0 * math.sqrt(0.5), rel=1e-15)
        assert m.v_rd_max(1.0, 300, 450, 0.528, 20, 2.0) == pytest.approx(300 * 450 * 0.528 * 20 * 2 / 5, rel=1e-15)
        assert m.v_rd_max(1.0, 300, 450, 0.528, 20, 2.0, 1.0) == pytest.approx(
            300 * 450 * 0.528 * 20 * 3 / 5, rel=1e-15)

    def test_code_bounds_are_not_enforced(self):
        # k 3 and rho_l 0.05 are used as given: finite numbers beyond the EN 1992 bounds.
        assert m.v_rd_c(0.12, 3.0, 0.05, 30.0) == pytest.approx(1000 * 0.12 * 3 * (100 * 0.05 * 30) ** (1 / 3),
                                                                 rel=1e-12)


class TestBorrows:
    def test_the_section_is_borrowed_for_reading(self):
        s = beam()
        calls = [lambda x: s.shear(x), lambda x: s.principal_tensile(x)]
        for call in calls:
            with pytest.raises(RuntimeError) as err:
                call(ReadsBack(lambda: s.add_hole([(0, 0), (1, 0), (1, 1)])))
            assert str(err.value) == "Already borrowed"
            call(ReadsBack(lambda: s.gross_properties()))
        assert s.holes == []

    def test_the_prestress_state_is_borrowed_for_reading(self):
        s, state = tendon_beam(), m.PrestressState.uniform(1, 1000.0, 1.0)
        with pytest.raises(RuntimeError) as err:
            s.shear_prestressed(1.0, state, n_ed=ReadsBack(lambda: state.set_xi_1(0.5)))
        assert str(err.value) == "Already borrowed"
        with pytest.raises(RuntimeError) as err:
            s.principal_tensile_prestressed(1.0, state, n_ed=ReadsBack(lambda: state.set(0, 1.0, 1.0)))
        assert str(err.value) == "Already borrowed"
        assert state.xi_1 == 1.0
