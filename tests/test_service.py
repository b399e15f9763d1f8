"""Service stresses and the service stress check from Python: the StressState readings of a
ConcreteSection (with and without a prestress state), and sls_stress with its limits. Expected
values are hand calculations and EN 1992 formulas written out here."""

import inspect
import math

import pytest

import tavrix._tavrix as m
from lock_probe import ReadsBack

C30 = m.ConcreteMaterial.eurocode(30)
B500 = m.SteelMaterial.eurocode(500)
Y1860 = m.StrandMaterial.eurocode(1600, 1860)
E_S = 200000.0


def rect(b=300.0, h=600.0, x0=0.0, y0=0.0, concrete=C30):
    return m.ConcreteSection([(x0, y0), (x0 + b, y0), (x0 + b, y0 + h), (x0, y0 + h)], concrete)


def beam(steel=B500, concrete=C30):
    """b 300, h 600, four 25 mm bars at d = 537.5."""
    s = rect(concrete=concrete)
    for x in (50.0, 116.0, 184.0, 250.0):
        s.add_bar_dia(x, 62.5, 25.0, steel)
    return s


def cracked_rectangle(b, d, a_s, alpha_e, moment):
    """EN 1992 elastic cracked rectangle: neutral axis, sigma_c, sigma_s."""
    x = (-alpha_e * a_s + math.sqrt((alpha_e * a_s) ** 2 + 2 * b * alpha_e * a_s * d)) / b
    i_cr = b * x**3 / 3 + alpha_e * a_s * (d - x) ** 2
    return x, moment * x / i_cr, alpha_e * moment * (d - x) / i_cr


def tendon_section():
    """A 300 x 500 rectangle centred on the origin with a bonded tendon of 600 mm2 at the centre."""
    s = rect(300.0, 500.0, -150.0, -250.0, m.ConcreteMaterial.eurocode(40))
    s.add_tendon(0.0, 0.0, 600.0, Y1860)
    return s


READINGS = ["nonlinear_stress", "elastic_cracked_stress", "elastic_uncracked_stress"]


class TestSurface:
    def test_signatures(self):
        cs = m.ConcreteSection
        assert str(inspect.signature(cs.nonlinear_stress)) == (
            "(self, /, n, m_x, m_y, prestress=None, reconciliation=None)")
        for name in READINGS[1:]:
            assert str(inspect.signature(getattr(cs, name))) == (
                "(self, /, n, m_x, m_y, prestress=None, reconciliation=None, phi=0.0)")
        assert str(inspect.signature(cs.sls_stress)) == (
            "(self, /, n, m_x, m_y, combination='characteristic', alpha_cc=1.0, cracked=True)")

    def test_docstrings(self):
        cs = m.ConcreteSection
        assert inspect.getdoc(cs.nonlinear_stress) == (
            "Nonlinear stress under `(n, m_x, m_y)` (`m_x = integral sigma y`, `m_y = integral sigma x`).")
        for name, word in (("elastic_cracked_stress", "cracked"), ("elastic_uncracked_stress", "uncracked")):
            assert inspect.getdoc(getattr(cs, name)) == (
                f"Elastic {word}-section stress under `(n, m_x, m_y)`. For a prestressed section, `reconciliation` + "
                "`phi` select the long-term effective modulus (`phi = 0`: instantaneous).")
        assert "ELS_NON_FISSURE" in cs.sls_stress.__doc__
        assert m.StressState.__doc__ == "Resolved stress state (per-bar stress/strain + extreme concrete stress)."
        assert m.StressState.bars.__doc__ == "Per-bar `(x, y, strain, stress)` tuples."
        assert m.StressState.tendons.__doc__ == "Per-tendon `(x, y, strain, stress, force, overstress)` tuples."
        assert m.StressState.plane.__doc__.startswith("The resolved equilibrium strain plane `(eps0, chi_x, chi_y)`")
        assert m.StressState.actions.__doc__ is None
        assert m.SlsStressVerdict.__doc__ == "SLS stress-limit verdict."

    @pytest.mark.parametrize("cls", ["StressState", "SlsStressVerdict"])
    def test_results_have_no_constructor_and_read_only_getters(self, cls):
        with pytest.raises(TypeError):
            getattr(m, cls)()
        st = beam().elastic_cracked_stress(0, -2e8, 0)
        with pytest.raises(AttributeError):
            st.plane = (0, 0, 0)

    def test_argument_errors_name_the_argument(self):
        s = tendon_section()
        for kwargs, arg in (({"prestress": 1.0}, "prestress"), ({"reconciliation": "identique"}, "reconciliation"),
                            ({"phi": "x"}, "phi")):
            with pytest.raises(TypeError) as info:
                s.elastic_uncracked_stress(0, 0, 0, **kwargs)
            assert f"while processing '{arg}'" in info.value.__notes__
        with pytest.raises(TypeError) as info:
            s.nonlinear_stress(0, "1", 0)
        assert "while processing 'm_x'" in info.value.__notes__

    def test_engine_failures_raise_with_their_prefix(self):
        with pytest.raises(m.TavrixError) as info:
            rect().elastic_cracked_stress(0, 1e8, 0)  # plain concrete carries no moment cracked
        assert str(info.value).startswith("singular warping system: ")


class TestBorrows:
    def test_the_section_is_borrowed_shared_for_the_whole_call(self):
        s = beam()
        for name in READINGS + ["sls_stress", "crack_width_section"]:
            with pytest.raises(RuntimeError) as err:
                getattr(s, name)(ReadsBack(lambda: s.add_hole([(0, 0), (1, 0), (1, 1)])), -1e8, 0)
            assert str(err.value) == "Already borrowed"
            # Readers may share it meanwhile.
            getattr(s, name)(ReadsBack(lambda: s.gross_properties()), -1e8, 0)
        assert s.holes == []

    def test_a_state_being_changed_cannot_be_read(self):
        s = tendon_section()
        p = m.PrestressState.uniform(1, 1000.0, 1.0)
        with pytest.raises(RuntimeError) as err:
            p.set(0, ReadsBack(lambda: s.elastic_uncracked_stress(0, 0, 0, prestress=p)), 1.0)
        assert str(err.value) == "Already mutably borrowed"
        with pytest.raises(RuntimeError) as err:
            s.elastic_uncracked_stress(0, 0, 0, prestress=p, phi=ReadsBack(lambda: p.set_xi_1(0.5)))
        assert str(err.value) == "Already borrowed"
        assert p.xi_1 == 1.0


class TestReadings:
    def test_actions_keep_the_analysis_order(self):
        st = rect(300, 500, -150, -250).elastic_uncracked_stress(-1.0e6, 5.0e7, 0.0)
        assert st.actions == pytest.approx((-1.0e6, 0.0, 5.0e7), abs=1.0)
        n, m_y, m_x = st.actions
        assert m_x == pytest.approx(5.0e7, rel=1e-9)

    def test_cracked_rectangle_by_hand(self):
        s = beam()
        a_s = 4 * math.pi * 25**2 / 4
        alpha_e = E_S / C30.e_cm
        assert alpha_e == pytest.approx(6.0908, abs=5e-5)
        x, sigma_c, sigma_s = cracked_rectangle(300, 537.5, a_s, alpha_e, 200e6)
        assert (sigma_c, sigma_s) == (pytest.approx(16.23, abs=5e-3), pytest.approx(211.98, abs=5e-3))
        st = s.elastic_cracked_stress(0, -200e6, 0)
        assert -st.concrete_stress_min == pytest.approx(sigma_c, rel=1e-7)
        assert st.concrete_stress_max == 0.0
        for bx, by, strain, stress in st.bars:
            assert by == 62.5 and stress == pytest.approx(sigma_s, rel=1e-7)
            assert strain == pytest.approx(sigma_s / E_S, rel=1e-7)
        eps0, chi_x, chi_y = st.plane
        assert eps0 + chi_y * (600 - x) == pytest.approx(0.0, abs=1e-12)  # neutral axis at depth x
        assert st.tendons == []
        assert s.elastic_uncracked_stress(0, -200e6, 0).concrete_stress_max > 0.0

    def test_bar_rows_follow_the_declaration_order_and_the_confinement(self):
        for confined in (False, True):
            s = beam()
            s.add_bar_dia(150.0, 560.0, 16.0, B500, confined=confined)
            x, y, strain, stress = s.elastic_cracked_stress(0, -2e8, 0).bars[-1]
            assert (x, y) == (150.0, 560.0) and strain < 0.0
            assert stress == (pytest.approx(E_S * strain, rel=1e-12) if confined else 0.0)

    def test_tendons_without_a_prestress_state_carry_nothing_and_are_not_listed(self):
        with_tendon, without = beam(), beam()
        with_tendon.add_tendon(150.0, 100.0, 600.0, Y1860)
        for name in READINGS:
            a = getattr(with_tendon, name)(-1e5, -1.5e8, 0)
            b = getattr(without, name)(-1e5, -1.5e8, 0)
            assert a.tendons == []
            assert a.plane == b.plane and a.bars == b.bars

    def test_without_a_prestress_state_phi_and_reconciliation_change_nothing(self):
        s = beam()
        for name in READINGS[1:]:
            ref = getattr(s, name)(-1e5, -1.5e8, 2e7)
            for kwargs in ({"phi": 2.0}, {"reconciliation": m.Reconciliation.weighted_law(0.25), "phi": 1.0},
                           {"reconciliation": m.Reconciliation.return_to_zero("instantane")}):
                other = getattr(s, name)(-1e5, -1.5e8, 2e7, **kwargs)
                assert (other.plane, other.bars, other.concrete_stress_min) == (
                    ref.plane, ref.bars, ref.concrete_stress_min)

    def test_nonlinear_reading_ignores_the_reconciliation(self):
        s = tendon_section()
        p = m.PrestressState.uniform(1, 1000.0, 1.0)
        a = s.nonlinear_stress(-2e5, 1e7, 0, prestress=p)
        b = s.nonlinear_stress(-2e5, 1e7, 0, prestress=p, reconciliation=m.Reconciliation.weighted_law(0.5))
        assert (a.plane, a.tendons, a.concrete_stress_min) == (b.plane, b.tendons, b.concrete_stress_min)
        plain = beam()
        assert plain.nonlinear_stress(-1e5, -1e8, 0).plane == plain.nonlinear_stress(
            -1e5, -1e8, 0, reconciliation=m.Reconciliation.return_to_zero("instantane")).plane


class TestLoadsBeyondTheSection:
    # 1000 MN of tension: the four bars yield at 4 x 491 x 434.8 = 854 kN, and concrete without
    # tension adds nothing. No strain plane balances it under the cracked or the nonlinear laws.
    N = 1.0e9

    @pytest.mark.parametrize("call,reading", [
        (lambda s, n: s.elastic_cracked_stress(n, 0.0, 0.0), "elastic cracked stress"),
        (lambda s, n: s.nonlinear_stress(n, 0.0, 0.0), "nonlinear stress"),
        (lambda s, n: s.sls_stress(n, 0.0, 0.0), "elastic cracked stress"),
        (lambda s, n: s.crack_width_section(n, 0.0, 0.0), "elastic cracked stress"),
    ], ids=["elastic_cracked_stress", "nonlinear_stress", "sls_stress", "crack_width_section"])
    def test_the_error_says_the_section_cannot_carry_the_load_under_the_readings_laws(self, call, reading):
        with pytest.raises(m.TavrixError) as info:
            call(beam(), self.N)
        text = str(info.value)
        assert text.startswith(f"singular warping system: {reading}: the section cannot carry the load "
                               "(n = 1000000000, m_x = 0, m_y = 0) under the laws of this reading (")
        assert "dense system" not in text

    def test_the_uncracked_reading_carries_what_its_linear_concrete_carries(self):
        # Concrete linear in tension takes the 1000 MN (a strain of N / (E_cm A_c) and more):
        # the uncracked reading balances it; bars alone on an outline without area are no section
        # and are refused before any reading.
        state = beam().elastic_uncracked_stress(self.N, 0.0, 0.0)
        assert state.actions[0] == pytest.approx(self.N, rel=1e-9)
        bars_only = m.ConcreteSection([(0, 0), (300, 0), (600, 0)], C30)
        bars_only.add_bar_dia(50.0, 0.0, 25.0, B500)
        with pytest.raises(m.TavrixError, match=r"^non-positive material area: outer contour encloses no area$"):
            bars_only.elastic_uncracked_stress(self.N, 0.0, 0.0)

    def test_a_prestressed_reading_says_the_same(self):
        s = tendon_section()
        state = m.PrestressState.uniform(1, 1000.0, 1.0)
        for reading in ("elastic_cracked_stress", "nonlinear_stress"):
            with pytest.raises(m.TavrixError, match="the section cannot carry the load"):
                getattr(s, reading)(self.N, 0.0, 0.0, prestress=state)


class TestPrestressedReadings:
    PHI = 1.5

    def hand(self, e_long, a_p=600.0, tension=1000.0, e_p=195000.0, a_c=150000.0):
        """Uniform strain of the centred tendon at rest: E' eps A_c + A_p (tension + E_p eps) = 0."""
        eps = -a_p * tension / (e_long * a_c + a_p * e_p)
        return eps, e_long * eps

    @pytest.mark.parametrize("reading", READINGS[1:])
    def test_concrete_stress_under_each_long_term_modulus(self, reading):
        s = tendon_section()
        e = m.ConcreteMaterial.eurocode(40).e_cm
        p = m.PrestressState.uniform(1, 1000.0, 1.0)
        cases = [
            (None, e / (1 + self.PHI)),  # the default: return to zero "identique"
            (m.Reconciliation.return_to_zero("identique"), e / (1 + self.PHI)),
            (m.Reconciliation.weighted_law(0.25), 0.25 * e + 0.75 * e / (1 + self.PHI)),
            (m.Reconciliation.return_to_zero("instantane"), e),
            # The ends of the fraction: all long-term, all short-term.
            (m.Reconciliation.weighted_law(0.0), e / (1 + self.PHI)),
            (m.Reconciliation.weighted_law(1.0), e),
        ]
        for rec, e_long in cases:
            st = getattr(s, reading)(0, 0, 0, prestress=p, reconciliation=rec, phi=self.PHI)
            eps, sigma = self.hand(e_long)
            assert st.concrete_stress_min == pytest.approx(sigma, rel=1e-8)
            assert st.concrete_stress_max == pytest.approx(sigma, rel=1e-8)
            ((x, y, strain, stress, force, overstress),) = st.tendons
            assert (x, y) == (0.0, 0.0)
            assert strain == pytest.approx(1000.0 / 195000.0 + eps, rel=1e-9)
            assert overstress == pytest.approx(195000.0 * eps, rel=1e-7)
            assert stress == pytest.approx(1000.0 + 195000.0 * eps, rel=1e-9)
            assert force == pytest.approx(600.0 * stress, rel=1e-12)
        # At phi = 0 all of them read the instantaneous modulus.
        at_zero = [getattr(s, reading)(0, 0, 0, prestress=p, reconciliation=rec).concrete_stress_min
                   for rec, _ in cases]
        assert at_zero == pytest.approx([self.hand(e)[1]] * len(cases), rel=1e-8)

    def test_an_inclined_tendon_gives_its_force_along_the_axis(self):
        s = rect(300.0, 500.0, -150.0, -250.0, m.ConcreteMaterial.eurocode(40))
        s.add_tendon(0.0, 0.0, 600.0, Y1860, alpha_y=0.6)
        p = m.PrestressState.uniform(1, 1000.0, 1.0)
        ((_, _, _, stress, force, _),) = s.elastic_uncracked_stress(0, 0, 0, prestress=p).tendons
        assert force == pytest.approx(600.0 * stress * 0.8, rel=1e-12)

    def test_an_unbonded_tendon_takes_no_overstress(self):
        s = rect(300.0, 500.0, -150.0, -250.0, m.ConcreteMaterial.eurocode(40))
        s.add_tendon(0.0, 0.0, 600.0, Y1860)
        p = m.PrestressState(1)
        p.set(0, 1000.0, 0.0)
        st = s.elastic_uncracked_stress(-5e5, 0, 0, prestress=p)
        ((_, _, _, stress, force, overstress),) = st.tendons
        assert (stress, overstress) == (pytest.approx(1000.0, rel=1e-12), 0.0)
        # The concrete takes the external force and the locked-in one.
        e = m.ConcreteMaterial.eurocode(40).e_cm  # phi = 0: the instantaneous modulus
        assert st.concrete_stress_min == pytest.approx((-5e5 - 600.0 * 1000.0) / 150000.0, rel=1e-8)
        assert st.plane[0] == pytest.approx((-5e5 - 600.0 * 1000.0) / 150000.0 / e, rel=1e-8)


def limits(s, combination="characteristic", cracked=True, load=(-1e5, -1.2e8, 0.0)):
    v = s.sls_stress(*load, combination=combination, cracked=cracked)
    return v.sigma_c_limit, v.sigma_s_limit


CHAR_05 = C30.with_els_stress_coeffs(0.5, None)
QP_04 = C30.with_els_stress_coeffs(None, 0.4)
CARD = B500.with_sls_stress_limit(350.0).with_els_traction_coeffs(0.6, None, None)


class TestSlsStress:
    @pytest.mark.parametrize("concrete, steel, word, c_limit, s_limit", [
        (C30, B500, "characteristic", 0.6 * 30, 0.8 * 500),
        (C30, B500, "CHAR", 0.6 * 30, 0.8 * 500),
        (C30, B500, "frequent", 0.6 * 30, 0.8 * 500),
        (C30, B500, "Freq", 0.6 * 30, 0.8 * 500),
        (C30, B500, "QP", 0.45 * 30, 0.8 * 500),
        (C30, B500, "quasi-permanent", 0.45 * 30, 0.8 * 500),
        (C30, B500, "quasi_permanent", 0.45 * 30, 0.8 * 500),
        (CHAR_05, B500, "characteristic", 0.5 * 30, 400.0),
        (CHAR_05, B500, "frequent", 0.5 * 30, 400.0),  # the characteristic card governs frequent
        (CHAR_05, B500, "qp", 0.45 * 30, 400.0),
        (QP_04, B500, "qp", 0.4 * 30, 400.0),
        (QP_04, B500, "characteristic", 0.6 * 30, 400.0),
        (C30, CARD, "characteristic", 18.0, 0.6 * 500),  # the coefficient before the absolute limit
        (C30, CARD, "frequent", 18.0, 350.0),  # no frequent coefficient: the absolute limit
        (C30, CARD, "qp", 13.5, 350.0),
        (C30, B500.with_section_pieu(2.0 / 3.0), "characteristic", 18.0, 2.0 / 3.0 * 500),  # 400 capped
        (C30, B500.with_sls_stress_limit(300.0).with_section_pieu(0.8), "frequent", 18.0, 300.0),
        (C30, B500.with_els_traction_coeffs(None, None, 0.7), "qp", 13.5, 350.0),
    ])
    def test_limits(self, concrete, steel, word, c_limit, s_limit):
        got = limits(beam(steel, concrete), word)
        assert got == (pytest.approx(c_limit, rel=1e-15), pytest.approx(s_limit, rel=1e-15))
        v = beam(steel, concrete).sls_stress(-1e5, -1.2e8, 0.0, combination=word)
        assert (v.sigma_c_mean, v.sigma_c_mean_limit) == (0.0, math.inf)

    def test_pile_factor_caps_at_333(self):
        assert limits(beam(B500.with_section_pieu(2.0 / 3.0)))[1] == pytest.approx(333.3333333333333, rel=1e-15)

    def test_only_the_first_bar_sets_the_steel_limit(self):
        s = beam()
        s.add_bar_dia(150.0, 62.5, 25.0, B500.with_sls_stress_limit(200.0))
        assert limits(s)[1] == 400.0

    def test_stresses_are_the_cracked_readings(self):
        v = beam().sls_stress(0, -200e6, 0)
        a_s = 4 * math.pi * 25**2 / 4
        _, sigma_c, sigma_s = cracked_rectangle(300, 537.5, a_s, E_S / C30.e_cm, 200e6)
        assert v.sigma_c == pytest.approx(sigma_c, rel=1e-7)
        assert v.sigma_s == pytest.approx(sigma_s, rel=1e-7)
        assert v.ok is True  # 16.2 <= 18 and 212 <= 400
        assert beam().sls_stress(0, -200e6, 0, combination="qp").ok is False  # 16.2 > 13.5

    def test_uncracked_steel_stress_is_lower_when_the_concrete_is_in_tension(self):
        s = beam()
        cracked = s.sls_stress(0, -1.2e8, 0)
        uncracked = s.sls_stress(0, -1.2e8, 0, cracked=False)
        assert 0.0 < uncracked.sigma_s < cracked.sigma_s
        assert uncracked.sigma_c < cracked.sigma_c

    def test_a_section_without_bars_passes_its_steel_leg_with_limit_zero(self):
        v = rect().sls_stress(-5e5, -5e5 * 300, -5e5 * 150)  # a compression at the centroid
        assert (v.sigma_s, v.sigma_s_limit) == (0.0, 0.0)
        assert v.sigma_c == pytest.approx(5e5 / 180000, rel=1e-9)
        assert v.ok is True

    def test_a_bar_in_compression_gives_no_tension(self):
        s = beam()
        v = s.sls_stress(-5e5, -5e5 * 300, -5e5 * 150)
        assert v.sigma_s == 0.0

    def test_alpha_cc_is_read_by_no_limit(self):
        s = beam()
        fields = ("sigma_c", "sigma_c_limit", "sigma_c_mean", "sigma_c_mean_limit", "sigma_s", "sigma_s_limit", "ok")
        a = s.sls_stress(0, -2e8, 0)
        b = s.sls_stress(0, -2e8, 0, alpha_cc=0.85)
        assert [getattr(a, f) for f in fields] == [getattr(b, f) for f in fields]

    def test_a_limit_that_is_not_a_number_is_refused_by_the_card(self):
        with pytest.raises(m.TavrixError, match="reinforcement SLS stress limit must be a finite positive value, got NaN"):
            B500.with_sls_stress_limit(float("nan"))

    @pytest.mark.parametrize("word, shown", [("rare", '"rare"'), ("QUASI PERMANENT", '"quasi permanent"'),
                                             ('a"b', '"a\\"b"'), (" qp", '" qp"')])
    def test_unknown_combination(self, word, shown):
        with pytest.raises(m.TavrixError) as info:
            beam().sls_stress(0, -1e8, 0, combination=word)
        assert info.value.args == (f"unknown SLS combination {shown}",)

    def test_engine_errors_raise_with_their_prefix(self):
        with pytest.raises(m.TavrixError) as info:
            rect().sls_stress(0, 1e8, 0)
        assert str(info.value).startswith("singular warping system: ")


class TestPileSection:
    def pile(self, k3, fck_star):
        s = beam()
        s.set_pile(k3, fck_star)
        return s

    @pytest.mark.parametrize("k3, fck_star, c_limit", [(1.0, 20.0, 0.6 * 20.0), (1.3, 30.0, 0.6 * 30.0),
                                                       (1.2, 22.0, 0.6 * 1.2 * 22.0)])
    def test_compression_limits(self, k3, fck_star, c_limit):
        v = self.pile(k3, fck_star).sls_stress(-1e6, -1e6 * 300, -1e6 * 150)
        assert v.sigma_c_limit == pytest.approx(c_limit, rel=1e-15)
        assert v.sigma_c_limit <= 0.6 * 30
        assert v.sigma_c_mean_limit == pytest.approx(0.3 * k3 * fck_star, rel=1e-15)

    def test_mean_compression_at_the_gross_centroid(self):
        # A compression at the centroid: the unconfined bars carry none of it, so the strain is
        # uniform and the mean stress is n / A.
        v = self.pile(1.0, 25.0).sls_stress(-1.2e6, -1.2e6 * 300, -1.2e6 * 150)
        assert v.sigma_c_mean == pytest.approx(1.2e6 / 180000, rel=1e-9)
        assert v.sigma_c == pytest.approx(v.sigma_c_mean, rel=1e-9)
        assert v.ok is True  # 6.67 <= 0.3 x 25 = 7.5 and <= 15
        assert self.pile(1.0, 20.0).sls_stress(-1.2e6, -1.2e6 * 300, -1.2e6 * 150).ok is False  # 6.67 > 6

    def test_centroid_in_tension_gives_no_mean_compression(self):
        v = self.pile(1.0, 25.0).sls_stress(1e5, 1e5 * 62.5 - 1.5e8, 1e5 * 150)
        assert v.sigma_c_mean == 0.0
        assert v.sigma_c > 0.0
