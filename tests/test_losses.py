"""Prestress losses from Python: the ConcreteSection methods on losses and phases and the
PrestressLosses result, on a 300 x 500 C40/50 beam with one bonded Y1860 tendon of 750 mm2
tensioned to 1200 MPa, 150 mm below the centroid. The expected losses are EN 1992-1-1 Eq 5.46
written out, with the concrete stress at the tendon solved by hand on the uncracked section."""

import inspect
import math

import pytest

import tavrix._tavrix as m

C40 = m.ConcreteMaterial.eurocode(40)
Y1860 = m.StrandMaterial.eurocode(1600, 1860)
E_P, F_PK = 195000.0, 1860.0
B, H = 300.0, 500.0
A_C, I_C = B * H, B * H**3 / 12
A_P, X_P, Y_P, SIGMA = 750.0, 150.0, 100.0, 1200.0
Z_CP = Y_P - H / 2
TD = m.TimeDependent(40.0, rh=70.0, h0=2 * A_C / (2 * (B + H)))


def beam(tendons=((X_P, Y_P),)):
    s = m.ConcreteSection([(0, 0), (B, 0), (B, H), (0, H)], C40)
    for x, y in tendons:
        s.add_tendon(x, y, A_P, Y1860)
    return s


def bonded(*tensions):
    """A state of bonded tendons (rho 1) at these tensions."""
    s = m.PrestressState(0)
    for i, t in enumerate(tensions):
        s.set(i, t, 1.0)
    return s


def e_cm():
    return 22000 * (48 / 10) ** 0.3  # EN 1992-1-1 Table 3.1, f_cm = 48 MPa


def sigma_c_at_tendon(n, m_c):
    """Compression at the tendon of the uncracked beam under n and the moment m_c about the
    centroidal axis, the tendon locked at SIGMA with its own stiffness E_p A_p."""
    e, k = e_cm(), E_P * A_P
    k00, k01, k11 = e * A_C + k, k * Z_CP, e * I_C + k * Z_CP**2
    r0, r1 = n - A_P * SIGMA, m_c - A_P * SIGMA * Z_CP
    det = k00 * k11 - k01 * k01
    eps_c, kappa = (r0 * k11 - k01 * r1) / det, (k00 * r1 - k01 * r0) / det
    return -e * (eps_c + kappa * Z_CP)


def eq_5_46(t, sigma_c_qp, factor, rho_1000, k, t0=28.0, ts=7.0):
    """EN 1992-1-1 Eq 5.46 with the relaxation of Eq 3.28-3.30."""
    phi, eps_cs = TD.creep_coefficient(t, t0), TD.shrinkage(t, ts)
    t_h = min(24 * max(t - t0, 0), 500000)
    mu = SIGMA / F_PK
    d_pr = SIGMA * 1e-5 * (factor * rho_1000) * math.exp(k * mu) * (t_h / 1000) ** (0.75 * (1 - mu))
    n_p = E_P / e_cm()
    den = 1 + n_p * A_P / A_C * (1 + A_C / I_C * Z_CP**2) * (1 + 0.8 * phi)
    return {"creep": n_p * phi * sigma_c_qp / den, "shrinkage": eps_cs * E_P / den, "relaxation": 0.8 * d_pr / den}


class TestSurface:
    def test_signatures(self):
        tail = "t0=28.0, ts=7.0, relaxation_class='2', sustained=None)"
        assert str(inspect.signature(m.ConcreteSection.prestress_losses)) == (
            "(self, /, prestress, time_dependent, t, " + tail)
        assert str(inspect.signature(m.ConcreteSection.after_losses)) == (
            "(self, /, prestress, time_dependent, t, " + tail)
        assert str(inspect.signature(m.ConcreteSection.phase_sequence)) == (
            "(self, /, prestress, time_dependent, ages, " + tail)
        for name in ("elastic_shortening_for", "total_with_elastic_shortening"):
            assert str(inspect.signature(getattr(m.PrestressLosses, name))) == "(self, /, tensioning, n_tendons)"

    @pytest.mark.parametrize("owner, name, doc", [
        ("ConcreteSection", "prestress_losses",
         "Time-dependent prestress losses (creep + shrinkage + relaxation, EN 1992 Eq 5.46) for the governing "
         "tendon, between loading age `t0` and time `t` (days), drying from `ts`. `sustained = (n, m_x, m_y)` is "
         "the sustained quasi-permanent action driving the creep term `sigma_c,QP` (defaults to prestress only)."),
        ("ConcreteSection", "after_losses",
         "The prestress state after the time-dependent losses (transfer -> service). `sustained = (n, m_x, m_y)` "
         "is the sustained quasi-permanent action driving the creep term (defaults to prestress only)."),
        ("ConcreteSection", "phase_sequence",
         "Construction-phase sequence: returns `(age, PrestressState)` per age in `ages`. `sustained = (n, m_x, "
         "m_y)` is the sustained quasi-permanent action driving the creep term at every phase (defaults to "
         "prestress only)."),
        ("PrestressLosses", "elastic_shortening_for",
         'Immediate elastic-shortening loss for the `tensioning` concomitance ("pretension" = Eq 5.45 j=1, '
         '"posttension" = Eq 5.44 mean over `n_tendons`).'),
        ("PrestressLosses", "total_with_elastic_shortening",
         "Complete jacking->service loss: the immediate elastic shortening (per `tensioning` / `n_tendons`) plus "
         "the time-dependent `total` (creep + shrinkage + relaxation)."),
    ])
    def test_method_docstrings(self, owner, name, doc):
        assert getattr(getattr(m, owner), name).__doc__ == doc

    def test_class_docstring_and_getters_without_docstrings(self):
        assert m.PrestressLosses.__doc__ == "Prestress-loss breakdown (stress losses, MPa)."
        for name in ("elastic_shortening", "creep", "shrinkage", "relaxation", "total"):
            assert getattr(m.PrestressLosses, name).__doc__ is None

    def test_no_constructor_and_read_only_getters(self):
        with pytest.raises(TypeError):
            m.PrestressLosses()
        losses = beam().prestress_losses(bonded(SIGMA), TD, 365.0)
        with pytest.raises(AttributeError):
            losses.total = 0.0


class TestAgainstEq546:
    @pytest.mark.parametrize("word, factor, rho_1000, k", [
        ("1", 5.39, 8.0, 6.7), ("class2", 0.66, 2.5, 9.1), ("CLASS3", 1.98, 4.0, 8.0)])
    def test_governing_tendon_losses_with_a_sustained_action_in_user_order(self, word, factor, rho_1000, k):
        # 200 kN compression and a sagging 60 kN.m about the centroid, given about the origin.
        n_s, m_c = -2.0e5, -6.0e7
        got = beam().prestress_losses(bonded(SIGMA), TD, 10000.0, relaxation_class=word,
                                      sustained=(n_s, m_c + n_s * H / 2, n_s * B / 2))
        want = eq_5_46(10000.0, sigma_c_at_tendon(n_s, m_c), factor, rho_1000, k)
        for name, value in want.items():
            assert getattr(got, name) == pytest.approx(value, rel=1e-8), name
        assert got.total == pytest.approx(sum(want.values()), rel=1e-8)
        assert got.elastic_shortening == pytest.approx(E_P / e_cm() * sigma_c_at_tendon(0, 0), rel=1e-8)

    def test_a_moment_about_the_y_axis_leaves_a_tendon_on_that_axis_alone(self):
        s, state = beam(), bonded(SIGMA)
        alone = s.prestress_losses(state, TD, 365.0)
        about_y = s.prestress_losses(state, TD, 365.0, sustained=(0.0, 0.0, 5.0e7))
        about_x = s.prestress_losses(state, TD, 365.0, sustained=(0.0, -5.0e7, 0.0))
        assert about_y.creep == pytest.approx(alone.creep, rel=1e-9)
        assert about_x.creep == pytest.approx(eq_5_46(365.0, sigma_c_at_tendon(0, -5.0e7), 0.66, 2.5, 9.1)["creep"],
                                              rel=1e-8)
        assert about_x.creep < 0.9 * alone.creep


class TestTensioning:
    @pytest.mark.parametrize("word, n, factor", [
        ("pre", 1, 1.0), ("Pretension", 6, 1.0), ("PRETENSIONING", 0, 1.0),
        ("post", 0, 0.0), ("posttension", 1, 0.0), ("post_tension", 2, 0.25), ("PostTensioning", 5, 0.4)])
    def test_concomitance_factor(self, word, n, factor):
        losses = beam().prestress_losses(bonded(SIGMA), TD, 365.0)
        assert losses.elastic_shortening_for(word, n) == pytest.approx(factor * losses.elastic_shortening, rel=1e-15)
        assert losses.total_with_elastic_shortening(word, n) == pytest.approx(
            losses.total + factor * losses.elastic_shortening, rel=1e-15)

    @pytest.mark.parametrize("word, shown", [
        ("both", '"both"'), (" pre", '" pre"'), ("Post-Tension", '"post-tension"'), ('a"b\\', '"a\\"b\\\\"')])
    def test_unknown_words(self, word, shown):
        losses = beam().prestress_losses(bonded(SIGMA), TD, 365.0)
        for method in (losses.elastic_shortening_for, losses.total_with_elastic_shortening):
            with pytest.raises(m.TavrixError) as err:
                method(word, 2)
            assert str(err.value) == f"unknown tensioning {shown} (expected 'pretension' or 'posttension')"

    def test_a_negative_count_is_an_overflow(self):
        losses = beam().prestress_losses(bonded(SIGMA), TD, 365.0)
        with pytest.raises(OverflowError) as err:
            losses.elastic_shortening_for("post", -1)
        assert err.value.__notes__ == ["while processing 'n_tendons'"]


class TestStatesAndPhases:
    def test_after_losses_is_a_new_state_clamped_and_completed(self):
        s = beam([(X_P, Y_P), (X_P, 140.0), (X_P, 180.0)])
        state = bonded(SIGMA, 5.0)
        state.set_xi_1(0.8)
        td_losses = s.prestress_losses(state, TD, 365.0)  # governing: tendon 0
        after = s.after_losses(state, TD, 365.0)
        assert after is not state
        assert after.tension(0) == pytest.approx(SIGMA - td_losses.total, rel=1e-15)
        assert (after.tension(1), after.rho(1)) == (0.0, 1.0)  # the loss exceeds 5 MPa
        assert (after.tension(2), after.rho(2)) == (0.0, 0.0)  # added as (0, 0)
        assert after.xi_1 == 0.8
        assert (state.tension(0), state.tension(1)) == (SIGMA, 5.0)

    def test_phases_pair_each_age_with_its_state_in_the_given_order(self):
        s, state = beam(), bonded(SIGMA)
        phases = s.phase_sequence(state, TD, [60, 365.0, 10000])
        assert [age for age, _ in phases] == [60.0, 365.0, 10000.0]
        for age, phase in phases:
            assert isinstance(phase, m.PrestressState)
            assert phase.tension(0) == s.after_losses(state, TD, age).tension(0)
        back = s.phase_sequence(state, TD, (10000, 365, 60))
        assert [p.tension(0) for _, p in back] == [p.tension(0) for _, p in reversed(phases)]
        assert s.phase_sequence(state, TD, []) == []

    def test_relaxation_over_no_time_is_zero_even_above_f_pk(self):
        losses = beam().prestress_losses(bonded(1900.0), TD, 20.0, relaxation_class="1")
        assert (losses.creep, losses.relaxation) == (0.0, 0.0)
        assert losses.total == losses.shrinkage > 0


class TestErrors:
    def test_no_tendon(self):
        s = m.ConcreteSection([(0, 0), (B, 0), (B, H), (0, H)], C40)
        for call in (lambda: s.prestress_losses(bonded(SIGMA), TD, 365.0),
                     lambda: s.after_losses(bonded(SIGMA), TD, 365.0),
                     lambda: s.phase_sequence(bonded(SIGMA), TD, [365.0])):
            with pytest.raises(m.TavrixError) as err:
                call()
            assert str(err.value) == "unsupported operation: prestress_losses needs at least one tendon"

    def test_unknown_relaxation_class(self):
        with pytest.raises(m.TavrixError) as err:
            beam().after_losses(bonded(SIGMA), TD, 365.0, relaxation_class="Class 2")
        assert str(err.value) == 'unknown relaxation class "class 2"'

    @pytest.mark.parametrize("kwargs, argument, error", [
        ({"sustained": [0.0, 1.0e7, 0.0]}, "sustained", TypeError),
        ({"sustained": (0.0, 1.0e7)}, "sustained", ValueError),
        ({"prestress": None}, "prestress", TypeError),
        ({"time_dependent": 70.0}, "time_dependent", TypeError),
    ])
    def test_argument_conversion(self, kwargs, argument, error):
        args = {"prestress": bonded(SIGMA), "time_dependent": TD, "t": 365.0, **kwargs}
        with pytest.raises(error) as err:
            beam().prestress_losses(**args)
        assert err.value.__notes__ == [f"while processing '{argument}'"]

    def test_ages_must_be_a_sequence_of_numbers_not_a_string(self):
        with pytest.raises(TypeError) as err:
            beam().phase_sequence(bonded(SIGMA), TD, "365")
        assert err.value.__notes__ == ["while processing 'ages'"]
