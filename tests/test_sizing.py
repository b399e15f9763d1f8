"""Reinforcement sizing from Python: a single target, the zone sensitivity column, the options
and the multi-zone sizing, against hand values of the EN 1992-1-1 parabola-rectangle block."""

import inspect
import math
import threading

import numpy as np
import pytest

import tavrix._tavrix as m
from lock_probe import most_ticks_inside_a_call

C30 = m.ConcreteMaterial.eurocode(30)
B500 = m.SteelMaterial.eurocode(500)
Y1860 = m.StrandMaterial.eurocode(1600, 1860)
F_YD = 500 / 1.15
BAR = math.pi * 25**2 / 4
RECT = [(0, 0), (300, 0), (300, 600), (0, 600)]


def hand_area(moment, d=540.0, b=300.0, f_cd=20.0):
    """Singly reinforced rectangle at pivot B: alpha f_cd b x (d - a x) = M with alpha = 17/21 and
    a = 99/238 (parabola-rectangle at 3.5 per mille), then A_s = alpha f_cd b x / f_yd."""
    alpha, a = 17 / 21, 99 / 238
    x = (d - math.sqrt(d * d - 4 * a * moment / (alpha * f_cd * b))) / (2 * a)
    return alpha * f_cd * b * x / F_YD


def pivot_a_area(moment, d=540.0, b=300.0, f_cd=20.0, eps_ud=0.045):
    """Singly reinforced rectangle at pivot A, the bars at their usable strain eps_ud and the top
    fibre at eps_c <= eps_c2 = 2 per mille on the parabola: with eta = eps_c / eps_c2 the block's
    force is (eta - eta^2 / 3) f_cd b x and its centroid lies (2 eta / 3 - eta^2 / 4) / (eta -
    eta^2 / 3) x above the neutral axis, x = d eps_c / (eps_c + eps_ud). The top strain that
    balances the moment about the bars is bisected; A_s = block force / f_yd."""
    def block(eps_c):
        eta = eps_c / 0.002
        x = d * eps_c / (eps_c + eps_ud)
        force = (eta - eta * eta / 3) * f_cd * b * x
        above = (2 * eta / 3 - eta * eta / 4) / (eta - eta * eta / 3) * x
        return force, force * (d - x + above)
    lo, hi = 1e-9, 0.002
    assert block(hi)[1] >= moment, "the top fibre must stay on the parabola"
    for _ in range(100):
        mid = (lo + hi) / 2
        lo, hi = (mid, hi) if block(mid)[1] < moment else (lo, mid)
    return block(hi)[0] / F_YD


def justified_alone(section, target):
    """Whether `justify`, with its defaults, accepts the ULS target (n, m_x, m_y) about the
    section's origin, as a set of that action alone in the section's frame."""
    soll = m.Sollicitation("alone", frame="section")
    soll.add_action("G", *target, pre_weighted=True)
    return section.justify(soll).justified


def anchor(zones=False):
    """300 x 600, C30/37, four 25 mm bars at y = 60 and four at y = 540, optionally as the zones
    "bottom" and "top"."""
    s = m.ConcreteSection(RECT, C30)
    for y in (60, 540):
        s.add_bar_array([(45 + 70 * i, y) for i in range(4)], BAR, B500)
    if zones:
        s.add_zone("bottom", [0, 1, 2, 3])
        s.add_zone("top", [4, 5, 6, 7])
    return s


def bottom_only():
    s = m.ConcreteSection(RECT, C30)
    s.add_bar_array([(45 + 70 * i, 60) for i in range(4)], BAR, B500)
    return s


class TestSizeReinforcement:
    def test_signature_docstrings_and_result_class(self):
        assert str(inspect.signature(m.ConcreteSection.size_reinforcement)) == (
            "(self, /, n, m_x, m_y, theta=0.0, prestress=None, reconciliation=None)")
        assert m.ConcreteSection.size_reinforcement.__doc__.endswith(
            "Size reinforcement to a target moment at `(n, theta)`, minimising total steel. With `prestress` the "
            "tendons (and their predeformation) contribute to the capacity.")
        assert m.SizingResult.__doc__ == "Reinforcement-sizing result."
        with pytest.raises(TypeError):
            m.SizingResult()

    @pytest.mark.parametrize("moment", [200e6, 350e6])
    def test_bottom_bars_take_the_hand_area(self, moment):
        r = bottom_only().size_reinforcement(0.0, -moment, 0.0)
        assert r.total == pytest.approx(hand_area(moment), rel=1e-5)
        areas = r.areas
        assert isinstance(areas, np.ndarray) and areas.dtype == np.float64 and areas.shape == (4,)
        assert areas == pytest.approx([hand_area(moment) / 4] * 4, rel=1e-5)

    def test_areas_are_a_fresh_copy_at_each_read(self):
        r = bottom_only().size_reinforcement(0.0, -200e6, 0.0)
        first = r.areas
        first[:] = 0.0
        assert r.areas.sum() == pytest.approx(r.total, rel=1e-12)

    def test_moments_are_taken_in_user_order_with_their_sense(self):
        # m_x comes first: -30 kN.m about x (compression at the top) is the singly reinforced hand
        # area, at pivot A: the justification keeps the bars within their usable strain at the
        # target's equilibrium, which the pivot-B area (about 0.25 % less) would strain past it. The
        # same about y bends the 300 mm width across the row of bars, which needs more.
        s = bottom_only()
        about_x = s.size_reinforcement(0.0, -30e6, 0.0).total
        assert about_x == pytest.approx(pivot_a_area(30e6), rel=1e-6)
        assert about_x > hand_area(30e6) * 1.002
        assert s.size_reinforcement(0.0, 0.0, -30e6).total > 1.5 * about_x
        # +300 kN.m about x compresses the bottom: the family of theta = 0 bends the other way.
        with pytest.raises(m.TavrixError, match="^unsupported operation: section non-dimensionnable: orientation "
                                                "theta bends the section the other way than the target moment$"):
            s.size_reinforcement(0.0, 300e6, 0.0)
        # With theta = pi the family bends that way, but its tension side at the top has no bar.
        with pytest.raises(m.TavrixError, match="^unsupported operation: section non-dimensionnable: target moment "
                                                "exceeds the concrete-limited capacity$"):
            s.size_reinforcement(0.0, 300e6, 0.0, theta=math.pi)

    def test_prestress_dispatch_and_reconciliation(self):
        s = bottom_only()
        s.add_tendon(150, 100, 300.0, Y1860)
        plain = s.size_reinforcement(0.0, -400e6, 0.0)
        # Without a state the tendon carries nothing; the reconciliation is still checked.
        assert plain.total == pytest.approx(hand_area(400e6), rel=1e-5)
        same = s.size_reinforcement(0.0, -400e6, 0.0, reconciliation=m.Reconciliation.weighted_law(0.5))
        assert same.total == plain.total
        with pytest.raises(TypeError) as info:
            s.size_reinforcement(0.0, -400e6, 0.0, reconciliation="identique")
        assert "while processing 'reconciliation'" in info.value.__notes__
        # With a bonded tendon at 1000 MPa on its plateau f_pd = 1600 / 1.15 (d_p = 500): moment about
        # the bars alpha f_cd b x (540 - a x) = M + A_p f_pd 40, A_s = (alpha f_cd b x - A_p f_pd) / f_yd.
        state = m.PrestressState.uniform(1, 1000.0, 1.0)
        f_pd = 1600 / 1.15
        x_force = hand_area(400e6 + 300 * f_pd * 40) * F_YD
        expected = (x_force - 300 * f_pd) / F_YD
        prestressed = s.size_reinforcement(0.0, -400e6, 0.0, prestress=state)
        assert prestressed.total == pytest.approx(expected, rel=1e-5)
        other = s.size_reinforcement(0.0, -400e6, 0.0, 0.0, state, m.Reconciliation.weighted_law(0.2))
        assert other.total == prestressed.total
        with pytest.raises(TypeError) as info:
            s.size_reinforcement(0.0, 1e6, 0.0, prestress=1.0)
        assert "while processing 'prestress'" in info.value.__notes__

    def test_errors(self):
        bare = m.ConcreteSection(RECT, C30)
        with pytest.raises(m.TavrixError, match="^unsupported operation: size_reinforcement needs at least one "
                                                "candidate bar position$"):
            bare.size_reinforcement(0.0, 1e6, 0.0)
        with pytest.raises(m.TavrixError, match="^unsupported operation: section non-dimensionnable: target moment "
                                                "exceeds the concrete-limited capacity$"):
            bottom_only().size_reinforcement(0.0, -1e10, 0.0)


def five_bars(confined=False):
    """The 300 x 600 beam with five bars: three of 491 mm2 at y = 60 and two of 201 mm2 at y = 540."""
    s = m.ConcreteSection(RECT, C30)
    s.add_bar_array([(50, 60), (150, 60), (250, 60)], 491.0, B500, confined=confined)
    s.add_bar_array([(50, 540), (250, 540)], 201.0, B500, confined=confined)
    return s


class TestSizingCarriesItsTarget:
    @pytest.mark.parametrize("n", [1.0e6, 1.0e8])
    def test_a_pure_tension_takes_the_steel_that_carries_it(self, n):
        # A tension at the centroid of the steel, (150, (1473 * 60 + 402 * 540) / 1875): concrete
        # carries no tension and every bar yields, so the least steel that carries n is n / f_yd
        # (2300 mm2 for 1 MN), in the declared proportions. The layout returned is justified at the
        # target, never below n / f_yd, and one 2 % smaller is not.
        s = five_bars()
        y_s = (3 * 491 * 60 + 2 * 201 * 540) / (3 * 491 + 2 * 201)
        target = (n, n * y_s, n * 150)
        r = s.size_reinforcement(*target)
        assert r.total >= n / F_YD * (1 - 1e-12)
        assert r.total == pytest.approx(n / F_YD, rel=0.02)
        areas = list(r.areas)
        assert areas[1] / areas[4] == pytest.approx(491 / 201, rel=1e-12)

        def sized(scale):
            section = m.ConcreteSection(RECT, C30)
            for (x, y), a in zip([(50, 60), (150, 60), (250, 60), (50, 540), (250, 540)], areas):
                section.add_bar(x, y, scale * a, B500)
            return section
        assert justified_alone(sized(1.0), target)
        assert not justified_alone(sized(0.98), target)

    def test_a_target_beyond_every_multiplier_is_refused(self):
        # Unconfined bars carry no compression: 100 MN is beyond the concrete's
        # 300 x 600 x 20 = 3.6 MN at any multiplier.
        # 100 MN at the gross centroid (150, 300).
        target = (-1.0e8, -1.0e8 * 300, -1.0e8 * 150)
        with pytest.raises(m.TavrixError, match="^unsupported operation: section non-dimensionnable: target moment "
                                                "exceeds the concrete-limited capacity$"):
            five_bars().size_reinforcement(*target)
        # Confined, the bars take the rest: (100 - 3.6) MN over the steel's stress at eps_c2 (400 MPa).
        r = five_bars(confined=True).size_reinforcement(*target)
        assert r.total >= (1.0e8 - 3.6e6) / 400.0 * (1 - 1e-9)

    def test_a_tension_with_a_moment_is_carried_by_the_layout_returned(self):
        s = five_bars()
        n, mx = 4.0e5, -1.5e8
        r = s.size_reinforcement(n, mx, 0.0)
        sized = m.ConcreteSection(RECT, C30)
        for (x, y), a in zip([(50, 60), (150, 60), (250, 60), (50, 540), (250, 540)], r.areas):
            sized.add_bar(x, y, a, B500)
        u = sized.ultimate_bending(0.0, n)
        assert u.m_rd >= abs(mx) * (1 - 1e-6)
        # The target, about the origin at the section's corner, as the biaxial diagram reads it.
        assert sized.biaxial(n).utilization(mx, 0.0) <= 1 + 1e-6


class TestMaColumn:
    def test_signature(self):
        assert str(inspect.signature(m.ConcreteSection.m_a_column)) == "(self, /, zone_bars, eps0, chi_x, chi_y)"
        assert "returns `(d_n, d_m_x, d_m_y)`" in m.ConcreteSection.m_a_column.__doc__

    def test_hand_values_in_user_order(self):
        # Bars of 100 and 300 mm2 at (50, 100) and (150, 300) under eps = 0.001 + 1e-5 y: 0.002 (400 MPa)
        # and 0.004 (yielded at f_yd); weights 1/4 and 3/4. d_m_x sums sigma y, d_m_y sigma x.
        s = m.ConcreteSection(RECT, C30)
        s.add_bar(50, 100, 100.0, B500)
        s.add_bar(150, 300, 300.0, B500)
        d_n, d_m_x, d_m_y = s.m_a_column([0, 1], 0.001, 0.0, 1e-5)
        assert d_n == pytest.approx(0.25 * 400 + 0.75 * F_YD, rel=1e-12)
        assert d_m_x == pytest.approx(0.25 * 400 * 100 + 0.75 * F_YD * 300, rel=1e-12)
        assert d_m_y == pytest.approx(0.25 * 400 * 50 + 0.75 * F_YD * 150, rel=1e-12)
        assert s.m_a_column([], 0.001, 0.0, 1e-5) == (0.0, 0.0, 0.0)

    def test_bad_indices(self):
        s = anchor()
        with pytest.raises(m.TavrixError) as info:
            s.m_a_column([0, 8], 0.001, 0.0, 0.0)
        assert str(info.value) == "unsupported operation: m_a_column: bar index 8 out of range for 8 bars"
        with pytest.raises(OverflowError):
            s.m_a_column([-1], 0.001, 0.0, 0.0)
        with pytest.raises(TypeError) as info:
            s.m_a_column("01", 0.001, 0.0, 0.0)
        assert "while processing 'zone_bars'" in info.value.__notes__


class TestSizingOptions:
    def test_signatures_and_docstrings(self):
        assert str(inspect.signature(m.SizingOptions)) == (
            "(eps_min=Ellipsis, eps_max=0.045, max_iter=60, tol=0.0001, crack_control_min_area=None)")
        assert m.SizingOptions.__doc__.startswith("Options for `ConcreteSection.size_reinforcement_zones`")
        assert str(inspect.signature(m.SizingOptions.eurocode)) == "(section)"
        assert str(inspect.signature(m.SizingOptions.with_crack_control_min)) == "(self, /, as_min)"
        assert m.ZoneSizingResult.per_zone.__doc__ == "Sized total area per dimensionable zone as `(name, area)` pairs."
        assert m.ZoneSizingResult.total.__doc__ == "Total added reinforcement area over all dimensionable zones."
        with pytest.raises(TypeError):
            m.ZoneSizingResult()

    def test_defaults_and_fields(self):
        o = m.SizingOptions()
        assert (o.eps_min, o.eps_max, o.max_iter, o.tol, o.crack_control_min_area) == (-0.0035, 0.045, 60, 1e-4, None)
        o = m.SizingOptions(-0.002, 0.01, 5, 1e-3, 150.0)
        assert (o.eps_min, o.eps_max, o.max_iter, o.tol, o.crack_control_min_area) == (-0.002, 0.01, 5, 1e-3, 150.0)
        with pytest.raises(OverflowError):
            m.SizingOptions(max_iter=-1)

    def test_with_crack_control_min_is_a_copy(self):
        o = m.SizingOptions(max_iter=7)
        floored = o.with_crack_control_min(250.0)
        assert floored.crack_control_min_area == 250.0 and floored.max_iter == 7
        assert o.crack_control_min_area is None

    def test_eurocode_band(self):
        bare = m.ConcreteSection(RECT, C30)
        o = m.SizingOptions.eurocode(bare)
        assert (o.eps_min, o.eps_max, o.max_iter, o.tol, o.crack_control_min_area) == (-0.0035, 0.045, 60, 1e-4, None)
        # eps_ud = 0.9 eps_uk: class B 0.045, class C 0.0675; the most ductile bar wins.
        bare.add_bar(10, 10, 100.0, B500)
        bare.add_bar(20, 10, 100.0, m.SteelMaterial.eurocode(500, ductility="C"))
        assert m.SizingOptions.eurocode(bare).eps_max == pytest.approx(0.9 * 0.075, rel=1e-15)
        # C90/105: eps_cu2 = 2.6 per mille.
        high = m.ConcreteSection(RECT, m.ConcreteMaterial.eurocode(90))
        assert m.SizingOptions.eurocode(high).eps_min == pytest.approx(-0.0026, rel=1e-15)
        with pytest.raises(TypeError) as info:
            m.SizingOptions.eurocode(RECT)
        assert "while processing 'section'" in info.value.__notes__


class TestSizeReinforcementZones:
    def test_signature(self):
        assert str(inspect.signature(m.ConcreteSection.size_reinforcement_zones)) == (
            "(self, /, solls, options=None, prestress=None, reconciliation=None)")

    def test_symmetric_section_under_opposite_moments(self):
        # Each zone lies in the compressed depth (x = 127 mm > 60 mm) under the other sign and,
        # unconfined, carries nothing there: both zones are the singly reinforced hand area.
        moment = 300e6
        solls = [m.SizingTarget("sag", 0.0, -moment, 0.0), m.SizingTarget("hog", 0.0, moment, 0.0)]
        r = anchor(zones=True).size_reinforcement_zones(solls)
        areas = dict(r.per_zone)
        assert areas["bottom"] == pytest.approx(hand_area(moment), rel=1e-3)
        assert areas["top"] == pytest.approx(hand_area(moment), rel=1e-3)
        assert [name for name, _ in r.per_zone] == ["bottom", "top"]
        assert r.total == pytest.approx(sum(areas.values()), rel=1e-15)
        assert r.iterations > 0

    def test_a_sagging_beam_leaves_its_top_zone_empty(self):
        moment = 250e6
        r = anchor(zones=True).size_reinforcement_zones([m.SizingTarget("sag", 0.0, -moment, 0.0)])
        areas = dict(r.per_zone)
        assert areas["bottom"] == pytest.approx(hand_area(moment), rel=1e-3)
        assert areas["top"] <= 1e-3 * hand_area(moment)

    def test_default_options_are_the_eurocode_band(self):
        s = anchor(zones=True)
        solls = [m.SizingTarget("sag", -2e5, -250e6, 20e6)]
        default = s.size_reinforcement_zones(solls)
        explicit = s.size_reinforcement_zones(solls, m.SizingOptions.eurocode(s))
        assert (default.per_zone, default.iterations) == (explicit.per_zone, explicit.iterations)
        looser = s.size_reinforcement_zones(solls, m.SizingOptions(max_iter=0))
        assert looser.iterations == 0

    def test_without_iterations_the_feasible_start_is_reported(self):
        # S0 = F / (0.25 L f_yd), F = |n| L + M = 300 kN.m, L = 600 mm: feasible as it is.
        r = anchor(zones=True).size_reinforcement_zones([m.SizingTarget("sag", 0.0, -300e6, 0.0)],
                                                         m.SizingOptions(max_iter=0))
        s0 = 300e6 / (0.25 * 600 * F_YD)
        assert r.iterations == 0
        assert dict(r.per_zone) == pytest.approx({"bottom": s0, "top": s0}, rel=1e-12)

    def test_the_floor(self):
        solls = [m.SizingTarget("sag", 0.0, -300e6, 0.0)]
        r = anchor(zones=True).size_reinforcement_zones(solls, m.SizingOptions().with_crack_control_min(1e5))
        assert r.per_zone == [("bottom", 1e5), ("top", 1e5)]
        assert r.total == 2e5

    def test_prestress_is_resolved_and_reconciliation_checked(self):
        s = anchor(zones=True)
        s.add_tendon(150, 100, 300.0, Y1860)
        solls = [m.SizingTarget("sag", 0.0, -400e6, 0.0)]
        plain = dict(s.size_reinforcement_zones(solls).per_zone)
        prestressed = dict(s.size_reinforcement_zones(solls, prestress=m.PrestressState.uniform(1, 1000.0, 1.0),
                                                      reconciliation=m.Reconciliation.weighted_law(0.3)).per_zone)
        assert plain["bottom"] == pytest.approx(hand_area(400e6), rel=1e-3)
        # The tendon at its plateau takes A_p f_pd of the tension (see the single-target test).
        f_pd = 1600 / 1.15
        expected = (hand_area(400e6 + 300 * f_pd * 40) * F_YD - 300 * f_pd) / F_YD
        assert prestressed["bottom"] == pytest.approx(expected, rel=1e-3)
        with pytest.raises(TypeError) as info:
            s.size_reinforcement_zones(solls, reconciliation=0.3)
        assert "while processing 'reconciliation'" in info.value.__notes__

    def test_argument_errors(self):
        s = anchor(zones=True)
        with pytest.raises(TypeError) as info:
            s.size_reinforcement_zones("sag")
        assert str(info.value) == "Can't extract `str` to `Vec`"
        assert "while processing 'solls'" in info.value.__notes__
        with pytest.raises(TypeError) as info:
            s.size_reinforcement_zones([m.SizingTarget("a", 0, 1e6, 0), (0.0, 1e6, 0.0)])
        assert "while processing 'solls'" in info.value.__notes__
        with pytest.raises(TypeError) as info:
            s.size_reinforcement_zones([], options={"max_iter": 3})
        assert "while processing 'options'" in info.value.__notes__

    def test_engine_errors_in_order(self):
        no_zone = m.ConcreteSection(RECT, C30)
        with pytest.raises(m.TavrixError, match="^unsupported operation: size_reinforcement_zones needs at least "
                                                "one sollicitation$"):
            no_zone.size_reinforcement_zones([])
        with pytest.raises(m.TavrixError, match="^unsupported operation: size_reinforcement_zones needs at least "
                                                "one dimensionable zone$"):
            no_zone.size_reinforcement_zones([m.SizingTarget("t", 0.0, 1e6, 0.0)])
        bad = anchor()
        bad.add_zone("bad", [0, 9])
        with pytest.raises(m.TavrixError) as info:
            bad.size_reinforcement_zones([m.SizingTarget("t", 0.0, 1e6, 0.0)])
        assert str(info.value) == "unsupported operation: m_a_column: bar index 9 out of range for 8 bars"
        with pytest.raises(m.TavrixError, match="^unsupported operation: section non-dimensionnable: target action "
                                                "exceeds the concrete-limited capacity$"):
            anchor(zones=True).size_reinforcement_zones([m.SizingTarget("t", -1e12, 0.0, 0.0)])

    def test_an_iteration_count_beyond_what_a_call_may_run_is_refused_when_sizing(self):
        # Accepted by the options (no value is validated there), refused before any work.
        endless = m.SizingOptions(max_iter=2**64 - 1, tol=0.0)
        assert endless.max_iter == 2**64 - 1
        with pytest.raises(m.TavrixError) as info:
            anchor(zones=True).size_reinforcement_zones([m.SizingTarget("t", 0.0, -300e6, 0.0)], endless)
        assert str(info.value) == ("unsupported operation: max_iter 18446744073709551615 exceeds the supported "
                                   "maximum 1000")

    def test_runs_without_the_interpreter_lock_and_keeps_the_section_borrowed(self):
        s = anchor(zones=True)
        solls = [m.SizingTarget(f"t{k}", -1e5 * k, 250e6 * math.cos(k), 40e6 * math.sin(k)) for k in range(12)]
        assert most_ticks_inside_a_call(lambda: s.size_reinforcement_zones(solls), 0.3) >= 5

        done, errors = threading.Event(), []

        def run():
            try:
                s.size_reinforcement_zones(solls)
            finally:
                done.set()

        worker = threading.Thread(target=run)
        worker.start()
        while not done.is_set():
            try:
                s.add_bar(10, 10, 1.0, B500)
            except RuntimeError as e:
                errors.append(str(e))
        worker.join()
        assert "Already borrowed" in errors


class TestSizingTargetsInTheirFrame:
    """A 300 x 500 beam drawn from its corner, C30/37, three unconfined 16 mm bars at y = 50 (zone
    "bottom") and two at y = 450 (zone "top"), under a compression of 200 kN and a moment of
    -120 kN.m about the gross centroid (150, 250) that compresses the top."""

    N, M = -2e5, -1.2e8

    @staticmethod
    def beam():
        s = m.ConcreteSection([(0, 0), (300, 0), (300, 500), (0, 500)], C30)
        s.add_bar_array([(50, 50), (150, 50), (250, 50)], 201.0, B500)
        s.add_bar_array([(75, 450), (225, 450)], 201.0, B500)
        s.add_zone("bottom", [0, 1, 2])
        s.add_zone("top", [3, 4])
        return s

    def action_sets(self):
        """The action in the default frame "brut" (about the gross centroid), and the same action in
        the frame "section" with its moments moved to the drawing's origin by hand."""
        brut = m.Sollicitation("brut")
        brut.add_action("G", self.N, self.M, 0.0, pre_weighted=True)
        section = m.Sollicitation("section", frame="section")
        section.add_action("G", self.N, self.M + self.N * 250, self.N * 150, pre_weighted=True)
        return brut, section

    def test_a_brut_set_and_its_section_frame_copy_give_one_answer(self):
        s = self.beam()
        brut, section = self.action_sets()
        assert s.justify(brut).max_ratio == pytest.approx(s.justify(section).max_ratio, rel=1e-12)
        by_set = dict(s.size_reinforcement_zones(brut.sizing_targets()).per_zone)
        by_copy = dict(s.size_reinforcement_zones(section.sizing_targets()).per_zone)
        by_combination = dict(s.size_reinforcement_zones([c.sizing_target() for c in brut.combine()]).per_zone)
        for zone in ("bottom", "top"):
            assert by_set[zone] == pytest.approx(by_copy[zone], rel=1e-9, abs=1e-9 * by_copy["bottom"])
            assert by_combination[zone] == by_set[zone]
        # Singly reinforced at pivot B, d = 450: the moment about the bottom bars is |M| + |N| (d - h / 2),
        # alpha f_cd b x (d - a x) = that, and A_s = (alpha f_cd b x - |N|) / f_yd; the compressed top
        # zone, unconfined, carries nothing and is left empty.
        alpha, a, d = 17 / 21, 99 / 238, 450.0
        moment = -self.M - self.N * (d - 250)
        x = (d - math.sqrt(d * d - 4 * a * moment / (alpha * 20 * 300))) / (2 * a)
        assert by_set["bottom"] == pytest.approx((alpha * 20 * 300 * x + self.N) / F_YD, rel=1e-3)
        assert by_set["top"] <= 1e-3 * by_set["bottom"]

    def test_a_target_built_by_hand_is_in_the_section_frame(self):
        s = self.beam()
        _, section = self.action_sets()
        by_hand = m.SizingTarget("g", self.N, self.M + self.N * 250, self.N * 150)
        assert s.size_reinforcement_zones([by_hand]).per_zone == s.size_reinforcement_zones(
            section.sizing_targets()).per_zone


# The beam of 350 x 650 with three 314 mm2 bars at y = 55 and two 113 mm2 at y = 595, and a tee
# 1000 wide with a 300 mm web, three 491 mm2 bars in the web and eight 201 mm2 in the flange.
BEAM_350 = ([(0, 0), (350, 0), (350, 650), (0, 650)],
        [(60, 55, 314.0), (175, 55, 314.0), (290, 55, 314.0), (70, 595, 113.0), (280, 595, 113.0)])
TEE_WIDE = ([(350, 0), (650, 0), (650, 600), (1000, 600), (1000, 750), (0, 750), (0, 600), (350, 600)],
       [(400, 55, 491.0), (500, 55, 491.0), (600, 55, 491.0)] + [(62.5 + 125 * i, 695, 201.0) for i in range(8)])


def placed(point, angle, at):
    c, s = math.cos(angle), math.sin(angle)
    return (c * point[0] - s * point[1] + at[0], s * point[0] + c * point[1] + at[1])


def drawn_section(shape, areas=None, scale=1.0, angle=0.0, at=(0.0, 0.0), confined=False, tendon=None):
    """The shape turned by `angle` about the origin and moved by `at`, its bars at `areas` (else
    their own) times `scale`; a tendon (x, y, area) of strand when given."""
    outline, bars = shape
    s = m.ConcreteSection([placed(p, angle, at) for p in outline], C30)
    for i, (x, y, a) in enumerate(bars):
        s.add_bar(*placed((x, y), angle, at), (a if areas is None else areas[i]) * scale, B500, confined=confined)
    if tendon:
        s.add_tendon(*placed(tendon[:2], angle, at), tendon[2], Y1860)
    return s


def drawn_target(shape, about_centroid, angle=0.0, at=(0.0, 0.0)):
    """(n, m_x, m_y) about the drawing's origin of a target given about the gross centroid of the
    shape as drawn untouched: its moment vector (m_y, m_x) turns as a point does, and the force at
    the moved centroid adds its moments."""
    n, m_x, m_y = about_centroid
    _, cx, cy, *_ = m.ConcreteSection(shape[0], C30).gross_properties()
    c, s = math.cos(angle), math.sin(angle)
    x, y = placed((cx, cy), angle, at)
    return (n, s * m_y + c * m_x + n * y, c * m_y - s * m_x + n * x)


def justified_set(section, target, state=None):
    """`justify` with its defaults on a set of the target alone in the section's frame; with a
    prestress state, a P action of rho 1 reads the tendons at the state's own xi_1."""
    soll = m.Sollicitation("alone", frame="section")
    soll.add_action("G", *target, pre_weighted=True)
    if state is None:
        return section.justify(soll).justified
    soll.add_action("P", rho=1.0, pre_weighted=True)
    return section.justify(soll, prestress=state).justified


class TestSizedLayoutsAreJustified:
    """A user sizes, then justifies the same action: the layout returned passes with the
    justification's defaults, and the same layout scaled by 0.98 does not."""

    CASES = {
        # name: (shape, target about the gross centroid, theta, confined bars)
        "sagging, pivot B": (BEAM_350, (0.0, -2.5e8, 0.0), 0.0, False),
        "sagging, light": (BEAM_350, (0.0, -3e7, 0.0), 0.0, False),
        "biaxial": (BEAM_350, (0.0, -1.5e8, 9e7), 0.7, False),
        "tension with moment": (BEAM_350, (3e5, -4e7, 0.0), 0.0, False),
        "tension at the centroid": (BEAM_350, (5e5, 0.0, 0.0), 0.0, False),
        "compression, confined": (BEAM_350, (-5e6, -1e8, 0.0), 0.0, True),
        "near the concrete's capacity": (BEAM_350, (0.0, -7e8, 0.0), 0.0, False),
        "tee in tension": (TEE_WIDE, (6e5, -3e8, 0.0), 0.0, False),
        "tee in compression": (TEE_WIDE, (-4e5, -1.2e8, 0.0), 0.0, False),
    }

    @pytest.mark.parametrize("drawing", [(0.0, (0.0, 0.0)), (0.6, (1.0e4, -3.0e3))], ids=["as drawn", "turned"])
    @pytest.mark.parametrize("name", list(CASES))
    def test_the_layout_returned_is_justified_and_a_smaller_one_is_not(self, name, drawing):
        shape, about_centroid, theta, confined = self.CASES[name]
        angle, at = drawing
        target = drawn_target(shape, about_centroid, angle, at)
        r = drawn_section(shape, angle=angle, at=at, confined=confined).size_reinforcement(*target, theta=theta + angle)
        areas = list(r.areas)
        assert justified_set(drawn_section(shape, areas, angle=angle, at=at, confined=confined), target)
        assert not justified_set(drawn_section(shape, areas, 0.98, angle, at, confined), target)
        if about_centroid[0] > 0:  # a tension needs at least its force at f_yd
            assert r.total >= about_centroid[0] / F_YD

    @pytest.mark.parametrize("target", [(0.0, -3e8, 0.0), (2e5, -2e8, 0.0)])
    def test_a_prestressed_layout_is_justified_with_the_tendons_at_their_own_xi_1(self, target):
        shape, tendon = BEAM_350, (175, 150, 300.0)
        state = m.PrestressState.uniform(1, 1000.0, 1.0)
        drawn = drawn_target(shape, target)
        r = drawn_section(shape, tendon=tendon).size_reinforcement(*drawn, prestress=state)
        areas = list(r.areas)
        assert r.total > 100.0  # the tendon alone does not carry it
        assert justified_set(drawn_section(shape, areas, tendon=tendon), drawn, state)
        assert not justified_set(drawn_section(shape, areas, 0.98, tendon=tendon), drawn, state)

    def test_a_moment_of_rounding_size_is_sized_as_the_force_at_the_centroid(self):
        # 500 kN at the centroid (175, 325) written about the origin, then with 1e-3 N.mm added to
        # m_x: the force times the section's size is 3.25e8 N.mm, so that moment points nowhere and
        # the target is sized as the pure tension, not refused as bending the other way.
        s = drawn_section(BEAM_350)
        pure = s.size_reinforcement(5e5, 5e5 * 325, 5e5 * 175).total
        nudged = s.size_reinforcement(5e5, 5e5 * 325 + 1e-3, 5e5 * 175).total
        assert nudged == pytest.approx(pure, rel=1e-6)
        # A moment of the other sense that the section would feel is refused as before: 1 kN.m
        # hogging against theta = 0.
        with pytest.raises(m.TavrixError, match="bends the section the other way than the target moment$"):
            s.size_reinforcement(5e5, 5e5 * 325 + 1e6, 5e5 * 175)

# ---- the least layout the justification carries, wherever the section is drawn

TEE = [(350, 0), (650, 0), (650, 600), (1000, 600), (1000, 750), (0, 750), (0, 600), (350, 600)]
COLUMN = [(0, 0), (400, 0), (400, 400), (0, 400)]
# Each section: its outline and its two zones (name, bar positions, declared area of a bar).
ZONED = {
    "rectangle": (RECT, [("bottom", [(50, 55), (150, 55), (250, 55)], 314.0),
                         ("top", [(50, 545), (150, 545), (250, 545)], 314.0)]),
    "tee": (TEE, [("web", [(400, 55), (500, 55), (600, 55)], 491.0),
                  ("flange", [(62.5 + 125 * i, 695) for i in range(8)], 201.0)]),
    "column": (COLUMN, [("s", [(55, 55), (345, 55)], 491.0), ("n", [(55, 345), (345, 345)], 491.0)]),
}


def drawn(points, turn, dx, dy):
    c, s = math.cos(math.radians(turn)), math.sin(math.radians(turn))
    return [(x * c - y * s + dx, x * s + y * c + dy) for x, y in points]


def zoned(kind, confined, outline=None, areas=None, turn=0.0, dx=0.0, dy=0.0):
    """The section `kind` (its outline as listed, or `outline`) turned by `turn` degrees about the
    origin and moved by (dx, dy), its bars at their declared areas or sharing `areas` per zone."""
    points, zones = ZONED[kind]
    s = m.ConcreteSection(drawn(outline or points, turn, dx, dy), C30)
    for z, (name, bars, area) in enumerate(zones):
        first = s.n_bars
        for x, y in drawn(bars, turn, dx, dy):
            s.add_bar(x, y, area if areas is None else areas[z] / len(bars), B500, confined=confined)
        s.add_zone(name, list(range(first, s.n_bars)))
    return s


def in_axes(section, n, moment, turn):
    """(n, m_x, m_y) about the drawing's origin of n and a moment about x through the gross centroid,
    the moment turned with the section."""
    _, cx, cy = section.gross_properties()[:3]
    c, s = math.cos(math.radians(turn)), math.sin(math.radians(turn))
    return n, moment * c + n * cy, -moment * s + n * cx


def drawings(kind):
    """(label, outline, turn, dx, dy): from every vertex both ways, moved far, 1e-9 mm further, turned."""
    points = ZONED[kind][0]
    k = len(points)
    out = [(f"from {i}{' reversed' if rev else ''}", [points[(i - j if rev else i + j) % k] for j in range(k)],
            0.0, 0.0, 0.0) for i in range(k) for rev in (False, True)]
    out += [("moved", points, 0.0, 12345.0, -6789.0),
            ("moved 1e-9 further", points, 0.0, 12345.0 + 1e-9, -6789.0 + 1e-9),
            ("turned", points, 37.0, 0.0, 0.0)]
    return out


def least_justified_total(kind, confined, n, moment, turn=0.0):
    """The least total of the two zones that `justify` accepts, found without the sizing: for each
    share of the first zone that carries the target at the least total found so far, the total is
    bisected to 1e-4 with `justify` as the criterion; the shares 0, 0.1, ..., 1, then 0.02 and 0.002
    apart round the best."""
    target = in_axes(zoned(kind, confined, turn=turn), n, moment, turn)

    def carries(total, u):
        return justified_alone(zoned(kind, confined, areas=[u * total, (1 - u) * total], turn=turn), target)

    best, share = 2e4, 0.5
    for step, shares in ((0.1, range(0, 11)), (0.02, range(-5, 6)), (0.002, range(-5, 6))):
        centre = share if step < 0.1 else 0.0
        for u in [centre + step * k for k in shares]:
            ceiling = best * (1 - 1e-4)
            if 0 <= u <= 1 and carries(ceiling, u):
                lo, hi = 0.0, ceiling
                while hi - lo > 1e-4 * hi:
                    lo, hi = (lo, (lo + hi) / 2) if carries((lo + hi) / 2, u) else ((lo + hi) / 2, hi)
                best, share = hi, u
    return best


class TestZoneSizingFindsTheLeastJustifiedLayoutWhereverDrawn:
    """Targets with an axial force and a moment, from tension to near the squash load, sized on
    every drawing of their section: from every vertex of its outline both ways, moved far and
    1e-9 mm further, and turned by 37 degrees. The totals of the drawings that are not turned agree;
    every layout is justified by `justify` with its defaults; each total lies within 1 % of the least
    that `justify` accepts on its drawing (the turned one is read on a diagram whose orientations
    stay in the drawing's frame, so it is compared with its own least)."""

    # kind, confined bars, n (N), moment about x through the gross centroid (N.mm), and how far
    # apart the totals of the drawings not turned may lie. A tension that only just exceeds what
    # the layout's yielded bars carry is read by the justification from an equilibrium its steps
    # find or not as the last digits of the drawing fall; the sizing then takes the layout on a
    # grid of 1e-3 of the total past that, and drawings may land one step apart.
    REPRODUCERS = {
        "tee, compression with a moment": ("tee", False, -4e5, -120e6, 1e-9),
        "tee, tension with a moment": ("tee", False, 1e6, -250e6, 1.1e-3),
        "rectangle, tension with a sagging moment": ("rectangle", False, 6e5, -120e6, 1e-9),
        "rectangle, tension with a hogging moment": ("rectangle", False, 3e5, 90e6, 1e-9),
        "rectangle, tension with a small moment": ("rectangle", False, 1e6, -40e6, 1e-9),
        "column, near the squash load": ("column", True, -4.4e6, -10e6, 1e-9),
        "rectangle, confined bars, near the squash load": ("rectangle", True, -6e6, 0.0, 1e-9),
    }

    @pytest.fixture(scope="class")
    def least(self):
        cache = {}

        def of(case, turn):
            if (case, turn) not in cache:
                kind, confined, n, moment, _ = self.REPRODUCERS[case]
                cache[case, turn] = least_justified_total(kind, confined, n, moment, turn)
            return cache[case, turn]
        return of

    @pytest.mark.parametrize("case", REPRODUCERS)
    def test_one_justified_least_total_on_every_drawing(self, case, least):
        kind, confined, n, moment, apart = self.REPRODUCERS[case]
        plain = []
        for label, outline, turn, dx, dy in drawings(kind):
            s = zoned(kind, confined, outline, turn=turn, dx=dx, dy=dy)
            target = in_axes(s, n, moment, turn)
            r = s.size_reinforcement_zones([m.SizingTarget("t", *target)])
            areas = [area for _, area in r.per_zone]
            assert justified_alone(zoned(kind, confined, outline, areas, turn, dx, dy), target), label
            # No total below what the bars' yield force can carry carries a tension.
            assert r.total >= n / F_YD * (1 - 1e-12), label
            assert r.total == pytest.approx(least(case, turn), rel=1e-2), label
            if turn == 0.0:
                plain.append(r.total)
        assert max(plain) <= min(plain) * (1 + apart)

    def test_a_tension_is_never_carried_below_the_yield_force_of_the_bars(self):
        # 1 MN with 40 kN.m on the rectangle: n / f_yd = 2300 mm2 is the least any layout can have
        # (bars at f_yd, concrete without tension). The layout returned has at least that and at
        # most 0.5 % more, is justified, and in its shares at n / f_yd less 1e-9 is not.
        s = zoned("rectangle", False)
        target = in_axes(s, 1e6, -40e6, 0.0)
        areas = [a for _, a in s.size_reinforcement_zones([m.SizingTarget("t", *target)]).per_zone]
        assert 1e6 / F_YD <= sum(areas) <= 1.005e6 / F_YD
        assert justified_alone(zoned("rectangle", False, areas=areas), target)
        below = 1e6 / F_YD * (1 - 1e-9) / sum(areas)
        assert not justified_alone(zoned("rectangle", False, areas=[below * a for a in areas]), target)
