"""Prestress from Python: the PrestressState built in place and its borrows, the
Reconciliation words, and the isostatic action and total-prestress decomposition of a
ConcreteSection, against hand values of the Y1860 strand (f_p01k 1600, gamma_p 1.15,
E_p 195000)."""

import inspect
import math

import pytest

import tavrix._tavrix as m
from lock_probe import ReadsBack

C35 = m.ConcreteMaterial.eurocode(35)
Y1860 = m.StrandMaterial.eurocode(1600, 1860)
Y1860_REAL = m.StrandMaterial.eurocode(1600, 1860, law="real")
F_PD = 1600 / 1.15
RECT = [(0, 0), (400, 0), (400, 800), (0, 800)]


def section():
    return m.ConcreteSection(RECT, C35)


def state(*entries, xi_1=None):
    s = m.PrestressState(0)
    for i, (tension, rho) in enumerate(entries):
        s.set(i, tension, rho)
    if xi_1 is not None:
        s.set_xi_1(xi_1)
    return s


def entries(s, n):
    return [(s.tension(i), s.rho(i)) for i in range(n)]


def public(cls):
    return {name for name in dir(cls) if not name.startswith("_")}


class TestSurface:
    def test_signatures(self):
        assert str(inspect.signature(m.PrestressState)) == "(n_tendons)"
        want = {
            "uniform": "(n_tendons, tension, rho)",
            "set": "(self, /, tendon, tension, rho)",
            "set_xi_1": "(self, /, xi_1)",
            "tension": "(self, /, i)",
            "rho": "(self, /, i)",
            "scaled": "(self, /, r)",
            "dispersion_bounds": "(self, /, r_sup=1.1, r_inf=0.9)",
        }
        for name, sig in want.items():
            assert str(inspect.signature(getattr(m.PrestressState, name))) == sig, name
        assert str(inspect.signature(m.Reconciliation.weighted_law)) == "(pond=0.25)"
        assert str(inspect.signature(m.Reconciliation.return_to_zero)) == "(variant='identique')"
        assert str(inspect.signature(m.ConcreteSection.prestress_isostatic_action)) == (
            "(self, /, prestress, reconciliation=None)")
        assert str(inspect.signature(m.ConcreteSection.decompose_total_prestress)) == (
            "(self, /, prestress, total, reconciliation=None)")

    def test_docstrings(self):
        assert m.PrestressState.__doc__ == (
            "Per-analysis prestress state: each tendon's effective tension and overstress participation.")
        assert inspect.getdoc(m.PrestressState.uniform) == "A uniform state: every tendon at the same `(tension, rho)`."
        assert inspect.getdoc(m.PrestressState.set) == "Set one tendon's `(tension, rho)`."
        assert m.PrestressState.xi_1.__doc__ == "The section-wide surtension weight `xi_1` (1.0 if unset)."
        assert inspect.getdoc(m.PrestressState.tension) == "Effective tension of tendon `i` (MPa)."
        assert inspect.getdoc(m.PrestressState.rho) == "Overstress participation of tendon `i`."
        assert inspect.getdoc(m.PrestressState.scaled) == (
            "A copy with every tendon tension scaled by `r` (rho / xi_1 preserved). `r=1.0` identity.")
        assert inspect.getdoc(m.PrestressState.dispersion_bounds).startswith(
            "EN 1992 cl. 5.10.9 ELS prestress dispersion: the `(sup, inf)` states")
        assert m.Reconciliation.__doc__ == "The two EC2-silent G+P+Q reconciliation methods."
        assert inspect.getdoc(m.Reconciliation.weighted_law) == (
            "Ponderation de la loi (weighted law): `pond` is the short-term fraction.")
        assert m.PrestressDecomposition.__doc__.startswith(
            "The reference engine `PRECONTRAINTE TOTALE` supplied-action decomposition:")
        assert m.PrestressDecomposition.total.__doc__ == "The supplied total prestress action `(n, m_x, m_y)`."
        assert m.PrestressDecomposition.hyperstatic.__doc__ == (
            "The hyperstatic (secondary) remainder `total - isostatic`, as `(n, m_x, m_y)`.")
        assert inspect.getdoc(m.ConcreteSection.decompose_total_prestress).startswith(
            "the reference engine `PRECONTRAINTE TOTALE` decomposition:")

    def test_members_and_construction(self):
        assert public(m.PrestressState) == {
            "uniform", "set", "set_xi_1", "xi_1", "tension", "rho", "scaled", "dispersion_bounds"}
        assert public(m.Reconciliation) == {"weighted_law", "return_to_zero"}
        assert public(m.PrestressDecomposition) == {"total", "isostatic", "hyperstatic"}
        for cls in (m.PrestressState, m.Reconciliation, m.PrestressDecomposition):
            assert cls.__module__ == "builtins"
        for cls in (m.Reconciliation, m.PrestressDecomposition):
            with pytest.raises(TypeError):
                cls()
        # No value comparison: two equal states are still two objects.
        assert m.PrestressState(2) != m.PrestressState(2)


class TestState:
    def test_new_state_has_zero_entries_and_reads_zero_past_the_end(self):
        s = m.PrestressState(3)
        assert entries(s, 3) == [(0.0, 0.0)] * 3
        s = m.PrestressState.uniform(3, 1200.0, 1.0)
        assert entries(s, 3) == [(1200.0, 1.0)] * 3
        assert s.tension(7) == 0.0
        assert s.rho(7) == 0.0
        assert isinstance(s.tension(7), float)

    def test_set_past_the_end_fills_with_zero_entries(self):
        s = m.PrestressState.uniform(2, 900.0, 0.5)
        assert s.set(5, 1200.0, 1.0) is None
        assert entries(s, 7) == [(900.0, 0.5), (900.0, 0.5), (0.0, 0.0), (0.0, 0.0), (0.0, 0.0),
                                 (1200.0, 1.0), (0.0, 0.0)]
        s.set(0, -100.0, 0.25)
        assert entries(s, 2) == [(-100.0, 0.25), (900.0, 0.5)]

    def test_xi_1_is_one_until_set_and_is_stored_as_given(self):
        s = m.PrestressState(1)
        assert s.xi_1 == 1.0
        s.set_xi_1(1.7)  # outside (0, 1]: stored all the same
        assert s.xi_1 == 1.7
        s.set_xi_1(0.4)
        assert s.xi_1 == 0.4

    def test_scaled_and_dispersion_bounds_are_new_states(self):
        s = state((1000.0, 1.0), (-200.0, 0.0), (1250.0, 0.3), xi_1=0.7)
        same = s.scaled(1.0)
        assert same is not s
        assert entries(same, 3) == entries(s, 3)
        assert same.xi_1 == 0.7
        half = s.scaled(0.5)
        assert entries(half, 3) == [(500.0, 1.0), (-100.0, 0.0), (625.0, 0.3)]

        sup, inf = s.dispersion_bounds()
        assert [sup.tension(i) for i in range(3)] == pytest.approx([1100.0, -220.0, 1375.0], rel=1e-15)
        assert [inf.tension(i) for i in range(3)] == pytest.approx([900.0, -180.0, 1125.0], rel=1e-15)
        assert [sup.rho(i) for i in range(3)] == [1.0, 0.0, 0.3]
        assert [inf.rho(i) for i in range(3)] == [1.0, 0.0, 0.3]
        assert sup.xi_1 == inf.xi_1 == 0.7
        pre_sup, pre_inf = s.dispersion_bounds(r_sup=1.05, r_inf=0.95)
        assert pre_sup.tension(0) == pytest.approx(1050.0, rel=1e-15)
        assert pre_inf.tension(0) == pytest.approx(950.0, rel=1e-15)
        assert entries(s, 3) == [(1000.0, 1.0), (-200.0, 0.0), (1250.0, 0.3)]  # unchanged

    @pytest.mark.parametrize("make", [
        lambda: m.PrestressState(5_000_000),
        lambda: m.PrestressState.uniform(5_000_000, 1000.0, 1.0),
    ])
    def test_absurd_count_is_refused(self, make):
        with pytest.raises(m.TavrixError) as err:
            make()
        assert str(err.value) == "unsupported operation: n_tendons 5000000 exceeds the supported maximum 1000000"

    def test_absurd_index_is_refused_and_leaves_the_state(self):
        s = m.PrestressState.uniform(2, 900.0, 1.0)
        with pytest.raises(m.TavrixError) as err:
            s.set(1_000_000, 1.0, 1.0)
        assert str(err.value) == "unsupported operation: tendon 1000000 exceeds the supported maximum 999999"
        assert entries(s, 3) == [(900.0, 1.0), (900.0, 1.0), (0.0, 0.0)]
        s.set(999_999, 5.0, 1.0)
        assert s.tension(999_999) == 5.0

    @pytest.mark.parametrize("call, arg", [
        (lambda: m.PrestressState(-1), "n_tendons"),
        (lambda: m.PrestressState(2**64), "n_tendons"),
        (lambda: m.PrestressState.uniform(-3, 1.0, 1.0), "n_tendons"),
        (lambda: m.PrestressState(2).set(-1, 1.0, 1.0), "tendon"),
        (lambda: m.PrestressState(2).tension(-1), "i"),
        (lambda: m.PrestressState(2).rho(2**70), "i"),
    ])
    def test_negative_or_oversized_integers_overflow(self, call, arg):
        with pytest.raises(OverflowError) as err:
            call()
        assert err.value.__notes__ == [f"while processing '{arg}'"]

    @pytest.mark.parametrize("call, arg", [
        (lambda: m.PrestressState(2.0), "n_tendons"),
        (lambda: m.PrestressState(2).set(0, "1200", 1.0), "tension"),
        (lambda: m.PrestressState(2).set_xi_1(None), "xi_1"),
        (lambda: m.PrestressState(2).scaled("x"), "r"),
    ])
    def test_wrong_types_name_the_argument(self, call, arg):
        with pytest.raises(TypeError) as err:
            call()
        assert err.value.__notes__ == [f"while processing '{arg}'"]


class TestBorrows:
    def test_set_holds_the_state_exclusively_while_converting(self):
        s = m.PrestressState(2)
        for call in (lambda: s.set(0, ReadsBack(lambda: s.tension(0)), 1.0),
                     lambda: s.set_xi_1(ReadsBack(lambda: s.xi_1))):
            with pytest.raises(RuntimeError) as err:
                call()
            assert str(err.value) == "Already mutably borrowed"
        with pytest.raises(RuntimeError) as err:
            s.set(0, ReadsBack(lambda: s.set_xi_1(0.5)), 1.0)
        assert str(err.value) == "Already borrowed"
        assert entries(s, 2) == [(0.0, 0.0), (0.0, 0.0)]
        assert s.xi_1 == 1.0
        s.set(1, 3.0, 1.0)  # every borrow was given back
        assert s.tension(1) == 3.0

    def test_a_state_given_to_the_section_is_borrowed_for_the_whole_call(self):
        c = section()
        c.add_tendon(100, 100, 150, Y1860)
        s = m.PrestressState.uniform(1, 1000.0, 1.0)
        with pytest.raises(RuntimeError) as err:
            c.decompose_total_prestress(s, (ReadsBack(lambda: s.set(0, 1.0, 1.0)), 0.0, 0.0))
        assert str(err.value) == "Already borrowed"
        assert s.tension(0) == 1000.0
        # A state being changed cannot be given to a call.
        with pytest.raises(RuntimeError) as err:
            s.set(0, ReadsBack(lambda: c.prestress_isostatic_action(s)), 1.0)
        assert str(err.value) == "Already mutably borrowed"
        # Readers may share it meanwhile.
        d = c.decompose_total_prestress(s, (ReadsBack(lambda: s.tension(0)), 0.0, 0.0))
        assert d.total == (1.0, 0.0, 0.0)


class TestReconciliation:
    @pytest.mark.parametrize("word", ["identique", "IDENTIQUE", "instantane", "Instantane", "instantaneous",
                                      "Instantaneous"])
    def test_known_words(self, word):
        assert isinstance(m.Reconciliation.return_to_zero(word), m.Reconciliation)
        assert isinstance(m.Reconciliation.return_to_zero(variant=word), m.Reconciliation)

    @pytest.mark.parametrize("word, shown", [
        ("zero", '"zero"'),
        ("ZERO", '"zero"'),
        (" identique", '" identique"'),
        ("ZÉRO", '"zÉro"'),  # ASCII folding: the accented capital stays
        ('a"B\\', '"a\\"b\\\\"'),
    ])
    def test_unknown_word_is_shown_lower_cased_and_quoted(self, word, shown):
        with pytest.raises(m.TavrixError) as err:
            m.Reconciliation.return_to_zero(word)
        assert str(err.value) == f"unknown return variant {shown}"

    def test_variant_must_be_a_string_and_pond_any_number(self):
        with pytest.raises(TypeError) as err:
            m.Reconciliation.return_to_zero(None)
        assert err.value.__notes__ == ["while processing 'variant'"]
        for pond in (0.25, -3.0, 2.0, math.nan):
            assert isinstance(m.Reconciliation.weighted_law(pond), m.Reconciliation)
        assert isinstance(m.Reconciliation.weighted_law(), m.Reconciliation)
        with pytest.raises(TypeError):
            m.Reconciliation.weighted_law("0.25")


class TestIsostaticAction:
    def test_sum_of_tendon_forces_and_moments(self):
        c = section()
        c.add_tendon(80, 100, 150, Y1860)                               # F1 = 1200 * 150
        c.add_tendon(320, 60, 100, Y1860, alpha_y=0.3, alpha_z=0.4)     # F2 = 1000 * 100 * c2
        c.add_tendon(200, 700, 50, Y1860, bond="unbonded")              # F3 = 400 * 50
        c.add_tendon(200, 400, 150, Y1860, alpha_y=0.6, alpha_z=0.8)    # in the plane: nothing
        c.add_tendon(200, 400, 150, Y1860, alpha_y=1.0)                 # in the plane: nothing
        s = state((1200.0, 1.0), (1000.0, 0.0), (400.0, 0.0), (1000.0, 1.0), (1000.0, 1.0))
        f1, f2, f3 = 1200.0 * 150, 1000.0 * 100 * math.sqrt(1 - 0.09 - 0.16), 400.0 * 50
        n, m_x, m_y = c.prestress_isostatic_action(s)
        assert n == pytest.approx(f1 + f2 + f3, rel=1e-12)
        assert m_x == pytest.approx(f1 * 100 + f2 * 60 + f3 * 700, rel=1e-12)
        assert m_y == pytest.approx(f1 * 80 + f2 * 320 + f3 * 200, rel=1e-12)

    def test_a_negative_tension_is_refused_and_zero_carries_nothing(self):
        # A tendon pulled into compression is no prestress: stored as given, refused where read.
        c = section()
        c.add_tendon(0, 250, 120, Y1860)
        s = state((-600.0, 1.0))
        with pytest.raises(m.TavrixError) as err:
            c.prestress_isostatic_action(s)
        assert str(err.value) == "unsupported operation: tendon 0 tension must be a finite non-negative value, got -600"
        assert entries(s, 1) == [(-600.0, 1.0)]
        assert c.prestress_isostatic_action(state((0.0, 1.0))) == (0.0, 0.0, 0.0)

    def test_above_the_plateau_the_force_is_the_plateau_stress(self):
        c = section()
        c.add_tendon(100, 100, 150, Y1860, alpha_y=0.2)
        n, _, _ = c.prestress_isostatic_action(state((1500.0, 1.0)))
        assert n == pytest.approx(F_PD * 150 * math.sqrt(1 - 0.04), rel=1e-12)

    def test_real_law_force_reads_back_the_tension(self):
        c = section()
        c.add_tendon(100, 100, 150, Y1860_REAL)
        n, _, _ = c.prestress_isostatic_action(state((1500.0, 1.0)))
        assert n == pytest.approx(1500.0 * 150, abs=1e-9 * 150)

    def test_tendons_without_entries_carry_nothing_and_surplus_entries_are_ignored(self):
        c = section()
        c.add_tendon(100, 100, 150, Y1860)
        c.add_tendon(300, 100, 150, Y1860, bond="unbonded")
        assert c.prestress_isostatic_action(m.PrestressState(0)) == (0.0, 0.0, 0.0)
        n, _, _ = c.prestress_isostatic_action(state((1000.0, 1.0), (0.0, 0.0), (1000.0, 1.0)))
        assert n == pytest.approx(1000.0 * 150, rel=1e-12)

    def test_section_without_tendons_and_the_state_unchanged(self):
        s = m.PrestressState.uniform(3, 1000.0, 1.0)
        assert section().prestress_isostatic_action(s) == (0.0, 0.0, 0.0)
        assert entries(s, 3) == [(1000.0, 1.0)] * 3

    def test_tendons_outside_the_concrete_act_as_those_inside(self):
        # An external tendon 1 m below the soffit and an unbonded one in a void take no concrete
        # away, yet their forces act all the same: F = 1000 * 150 at each, about the origin.
        c = section()
        c.add_hole([(150, 300), (250, 300), (250, 400), (150, 400)])
        c.add_tendon(200, -1000, 150, Y1860, bond="external", duct_dia=80.0)
        c.add_tendon(200, 350, 150, Y1860, bond="unbonded")
        c.add_tendon(100, 100, 150, Y1860)
        assert c.net_properties()[0] == pytest.approx(400 * 800 - 100 * 100 - 150, rel=1e-12)
        f = 1000.0 * 150
        n, m_x, m_y = c.prestress_isostatic_action(m.PrestressState.uniform(3, 1000.0, 1.0))
        assert (n, m_x, m_y) == pytest.approx((3 * f, f * (-1000 + 350 + 100), f * (200 + 200 + 100)), rel=1e-12)

    def test_a_strand_area_whose_force_overflows_is_refused_before_the_section_changes(self):
        # 1e308 mm2 gave an isostatic action of inf: refused by its name, the section keeps the
        # one tendon it had, whose action is 1200 * 150.
        c = section()
        c.add_tendon(80, 100, 150, Y1860)
        with pytest.raises(m.TavrixError) as err:
            c.add_tendon(200, 400, 1e308, Y1860)
        assert str(err.value).startswith("unsupported operation: tendon area area must be at most "
                                         "10000000000000000000000, got 1000000")
        assert c.tendon_area == 150.0
        n, m_x, m_y = c.prestress_isostatic_action(state((1200.0, 1.0)))
        assert (n, m_x, m_y) == pytest.approx((1200.0 * 150, 1200.0 * 150 * 100, 1200.0 * 150 * 80), rel=1e-12)
        assert math.isfinite(c.ultimate_bending(0.0, 0.0, prestress=state((1200.0, 1.0))).m_rd)

    def test_arguments(self):
        c = section()
        with pytest.raises(TypeError) as err:
            c.prestress_isostatic_action(None)
        assert err.value.__notes__ == ["while processing 'prestress'"]
        with pytest.raises(TypeError) as err:
            c.prestress_isostatic_action(m.PrestressState(0), reconciliation="identique")
        assert err.value.__notes__ == ["while processing 'reconciliation'"]
        for rec in (None, m.Reconciliation.weighted_law(0.3), m.Reconciliation.return_to_zero("instantane")):
            assert c.prestress_isostatic_action(m.PrestressState(0), rec) == (0.0, 0.0, 0.0)


class TestDecomposition:
    def test_hyperstatic_is_total_less_isostatic(self):
        c = section()
        c.add_tendon(200, 120, 1500, Y1860)
        c.add_tendon(100, 300, 500, Y1860, alpha_y=0.1)
        s = state((1100.0, 1.0), (1000.0, 1.0))
        total = (-2.0e6, 3.5e8, -1.0e7)
        d = c.decompose_total_prestress(s, total, m.Reconciliation.return_to_zero())
        assert isinstance(d, m.PrestressDecomposition)
        f1, f2 = 1100.0 * 1500, 1000.0 * 500 * math.sqrt(1 - 0.01)
        assert d.total == total
        assert d.isostatic == pytest.approx((f1 + f2, f1 * 120 + f2 * 300, f1 * 200 + f2 * 100), rel=1e-12)
        assert d.isostatic == c.prestress_isostatic_action(s)
        assert d.hyperstatic == tuple(t - i for t, i in zip(total, d.isostatic))
        assert all(isinstance(v, float) for leg in (d.total, d.isostatic, d.hyperstatic) for v in leg)

    def test_without_tendons_everything_is_hyperstatic(self):
        d = section().decompose_total_prestress(m.PrestressState(2), (1, -2.5, 3))
        assert d.isostatic == (0.0, 0.0, 0.0)
        assert d.hyperstatic == (1.0, -2.5, 3.0)

    @pytest.mark.parametrize("total, error", [
        ([1.0, 2.0, 3.0], TypeError),
        ((1.0, 2.0), ValueError),
        ((1.0, 2.0, 3.0, 4.0), ValueError),
        ((1.0, "2", 3.0), TypeError),
    ])
    def test_total_must_be_a_tuple_of_three_numbers(self, total, error):
        with pytest.raises(error) as err:
            section().decompose_total_prestress(m.PrestressState(0), total)
        assert err.value.__notes__ == ["while processing 'total'"]
