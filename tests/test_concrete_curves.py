"""Response curves of a ConcreteSection from Python: moment-curvature, the plastic N-M diagram and
the bounded-strain diagram, and their results MomentCurvature and MomentInteraction."""

import inspect
import math

import numpy as np
import pytest
from concrete_columns import square_column
from lock_probe import most_ticks_inside_a_call

import tavrix._tavrix as m

C30 = m.ConcreteMaterial.eurocode(30)
B500 = m.SteelMaterial.eurocode(500)
Y1860 = m.StrandMaterial.eurocode(1600, 1860)
AS = 4 * math.pi * 25**2 / 4
F_YD = 500 / 1.15
F_CD = 20.0
F_CTM = 0.3 * 30 ** (2 / 3)           # EN 1992-1-1 Table 3.1
E_CM = 22000 * (38 / 10) ** 0.3


def beam(bars=True):
    """300 x 600 on the origin's corner, C30/37, four 25 mm bars at y = 60."""
    s = m.ConcreteSection([(0, 0), (300, 0), (300, 600), (0, 600)], C30)
    if bars:
        s.add_bar_array([(45 + 70 * i, 60) for i in range(4)], math.pi * 25**2 / 4, B500)
    return s


class TestMomentCurvature:
    def test_signatures_and_docstrings(self):
        assert str(inspect.signature(m.ConcreteSection.moment_curvature)) == (
            "(self, /, theta=0.0, n=0.0, steps=40, prestress=None, reconciliation=None)")
        assert m.ConcreteSection.moment_curvature.__doc__.endswith(
            "Moment-curvature at axial force `n` and NA orientation `theta`.")
        assert m.MomentCurvature.__doc__ == "Moment-curvature response."
        assert m.MomentCurvature.cracking.__doc__ == (
            "Cracking marker `(kappa_cr, M_cr)` or `None` (gross-section `M_cr = f_ctm * W`).")
        assert m.MomentCurvature.first_yield.__doc__ == (
            "First-yield marker `(kappa_y, M_y)` or `None` (governing bar reaches `eps_yd`).")
        assert str(inspect.signature(m.MomentCurvature.moment_at)) == "(self, /, kappa)"
        with pytest.raises(TypeError):
            m.MomentCurvature()

    def test_curve_of_the_beam(self):
        c = beam().moment_curvature()
        kappa, moment = c.kappa, c.moment
        assert kappa.dtype == np.float64 and kappa.ndim == 1 and len(kappa) == len(moment) == 41
        assert kappa[0] == 0.0 and kappa[-1] == pytest.approx(c.kappa_ult, rel=1e-15)
        # The pivot-B moment of the block: As f_yd = 17/21 f_cd b x, lever d - 99/238 x.
        x = AS * F_YD / (17 / 21 * 300 * F_CD)
        assert c.moment_ult == pytest.approx(AS * F_YD * (540 - 99 / 238 * x), rel=1e-9)
        assert abs(moment[0]) <= 1e-6 * c.moment_ult
        assert c.n == 0.0
        # The gross rectangle cracks at f_ctm: M_cr = f_ctm b h^2 / 6, kappa_cr = f_ctm / (E_cm h / 2).
        kappa_cr, m_cr = c.cracking
        assert kappa_cr == pytest.approx(F_CTM / (E_CM * 300), rel=1e-12)
        assert m_cr == pytest.approx(F_CTM * 300 * 600**2 / 6, rel=1e-9)
        kappa_y, m_y = c.first_yield
        assert 0 < kappa_y < c.kappa_ult and m_cr < m_y < c.moment_ult
        assert c.moment_at(kappa_y) == m_y
        # Fresh arrays at every read.
        kappa[5] = -1.0
        assert c.kappa[5] > 0 and c.kappa is not c.kappa

    def test_moment_at_reads_the_curve(self):
        c = beam().moment_curvature(steps=4)
        k, mo = c.kappa, c.moment
        assert c.moment_at(k[2]) == mo[2]
        assert c.moment_at((k[1] + k[2]) / 2) == pytest.approx((mo[1] + mo[2]) / 2, rel=1e-12)
        assert c.moment_at(-1.0) == mo[0]
        assert c.moment_at(1.0) == mo[-1]
        assert c.moment_at(1) == mo[-1]  # an int converts
        for kappa, shown in ((math.nan, "NaN"), (math.inf, "inf"), (-math.inf, "-inf")):
            with pytest.raises(m.TavrixError) as err:
                c.moment_at(kappa)
            assert str(err.value) == f"unsupported operation: curvature kappa must be a finite number, got {shown}"

    def test_step_counts(self):
        for steps in (0, 1, 2):
            assert len(beam().moment_curvature(steps=steps).kappa) == 3
        with pytest.raises(m.TavrixError) as info:
            beam().moment_curvature(steps=1_000_001)
        assert str(info.value) == "unsupported operation: steps 1000001 exceeds the supported maximum 1000000"
        with pytest.raises(OverflowError):
            beam().moment_curvature(steps=-1)

    def test_prestress_and_reconciliation(self):
        s = beam()
        s.add_tendon(150, 100, 150.0, Y1860)
        plain = s.moment_curvature(0.0, -2e5, 10)
        assert plain.cracking[0] == pytest.approx((F_CTM + 2e5 / (300 * 600)) / (E_CM * 300), rel=1e-12)
        # Any state, even of zero tension, takes the prestressed path: no cracking marker.
        zero = s.moment_curvature(0.0, -2e5, 10, m.PrestressState(1))
        assert zero.cracking is None
        assert zero.moment_ult == pytest.approx(plain.moment_ult, rel=1e-12)
        tensioned = s.moment_curvature(0.0, -2e5, 10, m.PrestressState.uniform(1, 1000.0, 1.0))
        assert tensioned.moment_ult > plain.moment_ult
        same = s.moment_curvature(0.0, -2e5, 10, None, m.Reconciliation.weighted_law(0.3))
        assert np.array_equal(same.moment, plain.moment) and same.cracking == plain.cracking
        with pytest.raises(TypeError) as info:
            s.moment_curvature(reconciliation="identique")
        assert "while processing 'reconciliation'" in info.value.__notes__
        with pytest.raises(TypeError) as info:
            s.moment_curvature(prestress=1.0)
        assert "while processing 'prestress'" in info.value.__notes__

    def test_no_markers_and_the_errors_passed_on(self):
        assert beam().moment_curvature(n=1.01 * F_CTM * 300 * 600).cracking is None
        plain = beam(bars=False).moment_curvature(n=-5e5, steps=10)
        assert plain.first_yield is None and plain.cracking is not None
        with pytest.raises(m.TavrixError, match="^singular warping system: ultimate bending: axial force outside "
                                                "the section capacity$"):
            beam().moment_curvature(n=-1e8)
        # No plane carries an axial force that is not a number: refused rather than drawn.
        for prestress in (None, m.PrestressState(0)):
            with pytest.raises(m.TavrixError) as info:
                beam().moment_curvature(n=math.nan, prestress=prestress)
            assert str(info.value) == "unsupported operation: target n is not a finite number"


class TestMomentInteraction:
    def test_signatures_and_docstrings(self):
        assert str(inspect.signature(m.ConcreteSection.moment_interaction)) == (
            "(self, /, theta=0.0, n_points=30, prestress=None, reconciliation=None)")
        assert m.ConcreteSection.moment_interaction.__doc__.endswith(
            "N-M interaction diagram for NA orientation `theta`.")
        assert str(inspect.signature(m.ConcreteSection.bounded_strain_interaction)) == (
            "(self, /, theta=0.0, n_points=120)")
        assert m.ConcreteSection.bounded_strain_interaction.__doc__.endswith(
            "the reference engine standalone `INTERACTION` (`DEFORMATIONS BORNEES`) bounded-strain N-M diagram for NA\n"
            "orientation `theta`. Unlike `moment_interaction` (the plastic / `NON_BORNEES` surface of ultimate states:\n"
            "steel on the horizontal branch capped at `f_yd` with its strain unbounded, steel with an inclined top branch\n"
            "or an explicit `eps_ud` held within it), every fibre is held within its\n"
            "constitutive strain endpoints (concrete <= `eps_cu`, each bar within `+/- eps_ud`).\n"
            "Moments are about the section centroid; prestress is excluded (the reference engine standalone\n"
            "convention). Reproduces the reference engine standalone-INTERACTION apex (e.g. 0.40361 MN.m).")
        assert m.MomentInteraction.__doc__.startswith("N-M interaction diagram.\n\nRead in the plane of its orientation")
        assert "(-cos theta, sin theta)" in m.MomentInteraction.__doc__
        assert m.MomentInteraction.direction.__doc__.startswith("The moment vector `(m_x, m_y)` of a positive moment")
        for name, args in (("capacity", "(self, /, n)"), ("point_in_diagram", "(self, /, n, m)"),
                           ("delta_m", "(self, /, n, m)"), ("utilization", "(self, /, n, m)")):
            assert str(inspect.signature(getattr(m.MomentInteraction, name))) == args
        assert m.MomentInteraction.delta_m.__doc__.endswith(
            "Signed margin to the envelope edge `\u0394M = |m| - capacity(n)` (negative => justified).")
        assert m.MomentInteraction.utilization.__doc__.endswith(
            "Signed utilization ratio `r = |m| / capacity(n)` (the reference engine; < 1 justified).")
        with pytest.raises(TypeError):
            m.MomentInteraction()

    def test_plastic_diagram_of_the_beam(self):
        d = beam().moment_interaction()
        n, mo = d.n, d.m
        # 30 depths, 5 planes of domain C and the two uniform states.
        assert n.dtype == np.float64 and len(n) == len(mo) == 37
        assert np.all(np.diff(n) > 0) and np.all(mo[1:] > 0)
        # Squash load of the gross concrete (the bars are unconfined, the concrete's force acts at
        # the centroid) and the bars at f_yd, 240 mm below the centroid.
        assert n[0] == pytest.approx(-F_CD * 300 * 600, rel=1e-12)
        assert mo[0] == pytest.approx(0.0, abs=1e-12 * F_CD * 300 * 600**2)
        assert n[-1] == pytest.approx(AS * F_YD, rel=1e-12) and mo[-1] == pytest.approx(AS * F_YD * 240, rel=1e-12)
        # The queries, by hand on the diagram's own points.
        i = 10
        mid = (n[i] + n[i + 1]) / 2
        cap = (mo[i] + mo[i + 1]) / 2
        assert d.capacity(mid) == pytest.approx(cap, rel=1e-12)
        assert d.utilization(mid, cap / 2) == pytest.approx(0.5, rel=1e-12)
        # A negative moment is one of the other sense, read against the reach of the opposite
        # family, the diagram of theta = pi: the same planes, sampled at the same forces.
        hogging = beam().moment_interaction(math.pi).capacity(mid)
        assert d.utilization(mid, -hogging / 2) == pytest.approx(0.5, rel=1e-12)
        assert d.delta_m(mid, cap / 4) == pytest.approx(-0.75 * cap, rel=1e-12)
        assert d.point_in_diagram(mid, 0.99 * cap) and not d.point_in_diagram(mid, 1.01 * cap)
        beyond = n[-1] + 1.0
        assert d.capacity(beyond) == 0.0
        assert d.utilization(beyond, 1.0) == math.inf and d.utilization(beyond, 0.0) == 0.0
        assert d.delta_m(beyond, 1.0) == math.inf and d.delta_m(beyond, 0.0) == 0.0
        assert d.point_in_diagram(beyond, 0.0) and not d.point_in_diagram(beyond, 1e-8 * mo.max())
        n[0] = 0.0
        assert d.n[0] < 0

    def test_prestress_and_counts(self):
        s = beam(bars=False)
        s.add_tendon(150, 80, 600.0, Y1860)
        # No bar and tendons carrying nothing: 8 depths, 2 planes of domain C and the compression
        # point, no tension point.
        assert len(s.moment_interaction(n_points=3).n) == 11
        d = s.moment_interaction(0.0, 0, m.PrestressState.uniform(1, 1000.0, 1.0),
                                 m.Reconciliation.return_to_zero("identique"))
        assert len(d.n) == 12
        # The strand at its design strength, 220 mm below the centroid.
        assert d.n[-1] == pytest.approx(600 * 1600 / 1.15, rel=1e-12)
        assert d.m[-1] == pytest.approx(600 * 1600 / 1.15 * 220, rel=1e-12)
        with pytest.raises(m.TavrixError) as info:
            s.moment_interaction(n_points=2_000_000)
        assert str(info.value) == "unsupported operation: n_points 2000000 exceeds the supported maximum 1000000"
        with pytest.raises(OverflowError):
            s.moment_interaction(n_points=-3)
        with pytest.raises(TypeError) as info:
            s.moment_interaction(reconciliation=1)
        assert "while processing 'reconciliation'" in info.value.__notes__

    def test_bounded_strain_diagram_of_a_plain_rectangle(self):
        d = beam(bars=False).bounded_strain_interaction(n_points=0)
        # Levels k 750 / 7 from y = 0: the two above the top are dropped; each kept level is the
        # full block over 600 - l_k, moment about the centroid; then the uniform -eps_c2 point.
        # Between it and the full-depth block, two planes of domain C.
        hand = [(-F_CD * 300 * 600, 0.0)]
        for k in range(6):
            x = 600 - k * 750 / 7
            f = 17 / 21 * F_CD * 300 * x
            hand.append((-f, f * (600 - 99 / 238 * x - 300)))
        assert len(d.n) == len(hand) + 2
        assert hand[0][0] < d.n[1] < d.n[2] < hand[1][0]
        for (n, mo), got_n, got_m in zip(hand, np.delete(d.n, [1, 2]), np.delete(d.m, [1, 2])):
            assert got_n == pytest.approx(n, rel=1e-9)
            assert got_m == pytest.approx(mo, abs=1e-9 * F_CD * 300 * 600**2)
        # With the four bars at y = 60: the 96 levels below the top give distinct points; the 24
        # above it are limited by the bars alone, all at eps_ud, so they and the tension point
        # carry the same force As f_yd and collapse into one; with the compression point and the
        # 20 planes of domain C but the one nearest the uniform strain, which lies within the
        # thinning tolerance of the squash load (the force grows with the square of the
        # curvature there), 117.
        d = beam().bounded_strain_interaction()
        assert len(d.n) == 117
        assert d.n[-1] == pytest.approx(AS * F_YD, rel=1e-12)
        assert d.m[-1] == pytest.approx(AS * F_YD * 240, rel=1e-12)
        with pytest.raises(m.TavrixError) as info:
            beam().bounded_strain_interaction(n_points=1_000_001)
        assert str(info.value) == "unsupported operation: n_points 1000001 exceeds the supported maximum 1000000"

    def test_what_would_make_a_force_not_a_number_is_refused_by_name(self):
        s = beam()
        s.add_bar(math.nan, 300, 100.0, B500)
        for call in (s.moment_interaction, s.bounded_strain_interaction):
            with pytest.raises(m.TavrixError) as info:
                call()
            assert str(info.value) == "unsupported operation: bar 4 position must be a finite point, got (NaN, 300)"
        for call in (beam().moment_interaction, beam().bounded_strain_interaction):
            with pytest.raises(m.TavrixError) as info:
                call(theta=math.nan)
            assert str(info.value) == "unsupported operation: orientation theta must be a finite number, got NaN"


def test_the_curves_keep_the_interpreter_lock():
    # Calls of about 0.3 s: one that released the lock would leave the ticker thread beside it a
    # tick about every millisecond, some 300; one that keeps it, only what the scheduler lets
    # through at the call's two ends (a few, more on a loaded machine).
    s = beam()
    for call in (lambda: s.moment_curvature(steps=1600), lambda: s.moment_interaction(n_points=80000),
                 lambda: s.bounded_strain_interaction(n_points=80000)):
        assert most_ticks_inside_a_call(call, 0.1) <= 30


HARDENING = m.SteelMaterial.eurocode(500, hardening=True)


def hardening_beam(dx=0.0, dy=0.0):
    """400 x 800 centred on (dx, dy): 4 HA25 at 50 mm above the soffit, 2 HA16 at 50 mm below the top,
    steel with the inclined top branch."""
    s = m.ConcreteSection([(dx - 200, dy - 400), (dx + 200, dy - 400), (dx + 200, dy + 400), (dx - 200, dy + 400)],
                          C30)
    s.add_bar_array_dia([(dx + x, dy - 350) for x in (-150, -50, 50, 150)], 25.0, HARDENING)
    s.add_bar_array_dia([(dx + x, dy + 350) for x in (-150, 150)], 16.0, HARDENING)
    return s


def about_centroid(section, u):
    """The moment magnitude of an ultimate state about the gross centroid, with its own force."""
    _, cx, cy, _, _, _ = section.gross_properties()
    return math.hypot(u.m_x - u.n * cy, u.m_y - u.n * cx)


class TestDiagramsAboutTheGrossCentroid:
    @pytest.mark.parametrize("theta", [0.0, 0.4, -2.0])
    def test_a_column_drawn_at_its_corner_has_the_diagram_of_the_centred_one(self, theta):
        centred = square_column().moment_interaction(theta, 30)
        for dx, dy in ((200.0, 200.0), (-3000.0, 1500.0), (1.0e6, -1.0e6)):
            moved = square_column(dx, dy).moment_interaction(theta, 30)
            scale_n, scale_m = np.abs(centred.n).max(), np.abs(centred.m).max()
            assert np.allclose(moved.n, centred.n, rtol=0, atol=1e-9 * scale_n)
            assert np.allclose(moved.m, centred.m, rtol=0, atol=1e-9 * scale_m)
            for n in (-3.1e6, -2.0e6, -1.0e6, 0.0, 5.0e5, 1.0e6):
                assert moved.capacity(n) == pytest.approx(centred.capacity(n), rel=1e-9, abs=1e-9 * scale_m)
                assert moved.point_in_diagram(n, 0.9 * centred.capacity(n))
                assert moved.utilization(n, 0.5 * centred.capacity(n)) == pytest.approx(0.5, rel=1e-9)

    @pytest.mark.parametrize("make", [square_column, hardening_beam])
    def test_each_interior_point_is_the_ultimate_moment_about_the_centroid_at_its_force(self, make):
        for dx, dy in ((0.0, 0.0), (200.0, 400.0), (-7.5e4, 2.5e4)):
            s = make(dx, dy)
            _, cx, cy, *_ = s.gross_properties()
            for theta in (0.0, 0.9):
                d = s.moment_interaction(theta, 30)
                assert np.all(np.diff(d.n) > 0)
                assert d.direction == pytest.approx((-math.cos(theta), math.sin(theta)), rel=1e-15)
                # Near the squash load the planes of domain C carry small moments: measured
                # against the diagram's peak there.
                peak = d.m.max()
                for n, moment in zip(d.n[1:-1], d.m[1:-1]):
                    if theta == 0.0:
                        # Symmetric about the plane: the ultimate state at theta itself.
                        want = about_centroid(s, s.ultimate_bending(theta, n))
                        assert moment == pytest.approx(want, rel=1e-8, abs=1e-10 * peak)
                    elif dx == 0.0 and moment > 0.01 * peak:
                        # Not symmetric about the plane at 0.9: the far edge of the section's moments
                        # at that force along (-cos 0.9, sin 0.9) from the centroid, as a biaxial
                        # diagram of 720 orientations holds it (its chords within a few 1e-4 of the
                        # peak): just short of it inside, just beyond outside (where the section's
                        # moments at that force span more than that); drawn elsewhere, the diagram is
                        # the centred one (the test above).
                        u = (-math.cos(theta), math.sin(theta))
                        b = s.biaxial(n, 720)
                        for x, inside in ((moment - 5e-4 * peak, True), (moment + 5e-4 * peak, False)):
                            assert b.point_in_diagram(n * cy + x * u[0], n * cx + x * u[1]) == inside


def unsymmetric_beam():
    """300 x 500 centred, C50/60, three 25 mm bars 50 mm above the soffit and two 14 mm bars 50 mm below
    the top, all confined."""
    s = m.ConcreteSection([(-150, -250), (150, -250), (150, 250), (-150, 250)], m.ConcreteMaterial.eurocode(50))
    s.add_bar_array_dia([(x, -200) for x in (-100, 0, 100)], 25.0, B500, confined=True)
    s.add_bar_array_dia([(x, 200) for x in (-100, 100)], 14.0, B500, confined=True)
    return s


class TestDiagramsOfUnsymmetricSteel:
    @pytest.mark.parametrize("theta", [0.0, math.pi])
    def test_the_diagrams_read_no_more_than_ultimate_bending(self, theta):
        # At each force the family's ultimate moment about the centroid, in its own sense: a
        # moment 3 % of the diagram's peak above it is read outside, whatever the diagram.
        s = unsymmetric_beam()
        sense = (-math.cos(theta), math.sin(theta))
        for d in (s.moment_interaction(theta), s.bounded_strain_interaction(theta)):
            peak = d.m.max()
            for n in np.linspace(d.n[0], d.n[-1], 40)[1:-1]:
                u = s.ultimate_bending(theta, n)
                ultimate = sense[0] * u.m_x + sense[1] * u.m_y
                if ultimate + 0.03 * peak > 0:
                    assert d.utilization(n, ultimate + 0.03 * peak) > 1
                    assert not d.point_in_diagram(n, ultimate + 0.03 * peak)
        # Under 5.06 MN the compression on the light side carries far less than 60 kN.m; near
        # the squash load that family bends the section the other way and carries no moment of
        # its sense at all.
        if theta == 0.0:
            assert s.ultimate_bending(0.0, -5.06e6).m_x > -6e7
            for d in (s.moment_interaction(0.0), s.bounded_strain_interaction(0.0)):
                assert d.utilization(-5.06e6, 6e7) > 1
                assert d.m[0] < 0 and d.capacity(d.n[0] + 1.0) < 0
                assert d.utilization(d.n[0] + 1.0, 1.0) == math.inf


class TestHardeningSteelWithinItsUsableStrain:
    # EN 1992-1-1 3.2.7 for B500B: f_yd = 500 / 1.15, k = 1.08, eps_uk = 5 %, eps_ud = 0.9 eps_uk;
    # the inclined branch from (eps_yd, f_yd) to (eps_uk, k f_yk / 1.15).
    F_YD_H = 500 / 1.15
    EPS_YD = F_YD_H / 200000
    EPS_UD = 0.9 * 0.05
    SIGMA_UD = F_YD_H + (1.08 * 500 / 1.15 - F_YD_H) * (EPS_UD - EPS_YD) / (0.05 - EPS_YD)
    A_S = 4 * math.pi * 25**2 / 4 + 2 * math.pi * 16**2 / 4

    def test_the_diagram_ends_at_the_tension_the_bars_carry_at_eps_ud(self):
        s = hardening_beam()
        tension = self.A_S * self.SIGMA_UD  # 1102.2 kN
        assert tension == pytest.approx(1102.2e3, rel=1e-4)
        d = s.moment_interaction(0.0, 30)
        assert np.all(np.diff(d.n) > 0)
        assert d.n[-1] == pytest.approx(tension, rel=1e-12)
        # The four 25 mm bars 350 mm below the centroid pull harder than the two 16 mm bars 350 mm above.
        pull = (4 * math.pi * 25**2 / 4 - 2 * math.pi * 16**2 / 4) * self.SIGMA_UD * 350
        assert d.m[-1] == pytest.approx(pull, rel=1e-12)
        assert np.all(d.n[:-1] < tension)
        # Beyond it the force lies outside the section for the diagram and for ultimate bending.
        assert d.capacity(1.12e6) == 0.0
        assert not d.point_in_diagram(1.12e6, 1.0e6)
        with pytest.raises(m.TavrixError, match="axial force outside the section capacity"):
            s.ultimate_bending(0.0, 1.12e6)

    def test_the_tension_side_points_turn_about_the_bottom_bars_at_eps_ud(self):
        # Pivot A: the points of more tension than the balanced ones strain the bottom bars to
        # eps_ud exactly and the top fibre less than eps_cu2; their moments are those of
        # ultimate bending (the test above), not of the planes that strain the bars past eps_ud.
        s = hardening_beam()
        d = s.moment_interaction(0.0, 30)
        tension_side = [n for n in d.n[1:-1] if n > 6.0e5]
        assert tension_side
        for n in tension_side:
            u = s.ultimate_bending(0.0, n)
            assert u.pivot == "A"
            state = s.nonlinear_stress(u.n, u.m_x, u.m_y)
            assert max(e for _, _, e, _ in state.bars) == pytest.approx(self.EPS_UD, rel=1e-6)


def top_heavy_beam(angle=0.0, at=(0.0, 0.0)):
    """300 x 600 C30, four 32 mm bars 60 mm below the top and one 8 mm bar 60 mm above the soffit,
    unconfined: symmetric about its vertical axis, far more steel on top. Turned by `angle` about
    the origin and moved by `at`."""
    def place(x, y):
        c, s = math.cos(angle), math.sin(angle)
        return (c * x - s * y + at[0], s * x + c * y + at[1])
    s = m.ConcreteSection([place(*p) for p in [(0, 0), (300, 0), (300, 600), (0, 600)]], C30)
    s.add_bar_array_dia([place(45 + 70 * i, 540) for i in range(4)], 32.0, B500)
    s.add_bar_dia(*place(150, 60), 8.0, B500)
    return s


def prestressed_beam():
    """400 x 900 C30, a bonded tendon of 1500 mm2 at (200, 100) held at 1000 MPa, two 12 mm bars at the
    top and two 16 mm bars at the bottom."""
    s = m.ConcreteSection([(0, 0), (400, 0), (400, 900), (0, 900)], C30)
    s.add_bar_array_dia([(50, 850), (350, 850)], 12.0, B500)
    s.add_bar_array_dia([(50, 50), (350, 50)], 16.0, B500)
    s.add_tendon(200, 100, 1500.0, Y1860)
    return s, m.PrestressState.uniform(1, 1000.0, 1.0)


def l_section(angle=0.0, at=(0.0, 0.0)):
    """An L (0,0)-(500,0)-(500,200)-(200,200)-(200,600)-(0,600), C30, seven 16 mm bars, unconfined: no
    axis of symmetry. Turned by `angle` about the origin and moved by `at`."""
    def place(x, y):
        c, s = math.cos(angle), math.sin(angle)
        return (c * x - s * y + at[0], s * x + c * y + at[1])
    outline = [(0, 0), (500, 0), (500, 200), (200, 200), (200, 600), (0, 600)]
    s = m.ConcreteSection([place(*p) for p in outline], C30)
    s.add_bar_array_dia([place(*p) for p in [(40, 40), (250, 40), (460, 40), (460, 160), (40, 560), (160, 560),
                                             (40, 300)]], 16.0, B500)
    return s


class TestDiagramsReadInTheirPlane:
    """A diagram of orientation theta reads the load (n, m u), u = (-cos theta, sin theta), as the
    biaxial diagram at n reads it: inside the one where inside the other, but within the sampling
    of the two diagrams near an edge (2 % of the peak)."""

    @staticmethod
    def agrees_with_the_biaxial(section, theta, diagram, prestress=None):
        _, cx, cy, *_ = section.gross_properties()
        u = (-math.cos(theta), math.sin(theta))
        peak = max(np.abs(diagram.m).max(), 1.0)
        grid = np.linspace(-1.3 * peak, 1.3 * peak, 261)
        checked = 0
        for n in np.linspace(diagram.n[0], diagram.n[-1], 13)[1:-1]:
            b = section.biaxial(n, 48, prestress=prestress)
            inside = np.array([b.point_in_diagram(n * cy + x * u[0], n * cx + x * u[1]) for x in grid])
            edges = [grid[i] for i in range(1, len(grid)) if inside[i] != inside[i - 1]]
            for x in np.linspace(-1.2 * peak, 1.2 * peak, 49):
                in_scalar = diagram.point_in_diagram(n, x)
                in_biaxial = b.point_in_diagram(n * cy + x * u[0], n * cx + x * u[1])
                # The utilisation says what membership says, away from an edge.
                r = diagram.utilization(n, x)
                if abs(r - 1.0) > 1e-9:
                    assert (r <= 1.0) == in_scalar, (n, x, r)
                if in_scalar != in_biaxial:
                    near = min((abs(x - e) for e in edges), default=math.inf)
                    assert near <= 0.02 * peak + 1.3 * peak / 130, (n, x, in_scalar, in_biaxial, near / peak)
                checked += 1
        return checked

    @pytest.mark.parametrize("theta", [0.0, math.pi])
    def test_the_top_heavy_beam(self, theta):
        s = top_heavy_beam()
        for d in (s.moment_interaction(theta), s.bounded_strain_interaction(theta, 60)):
            assert self.agrees_with_the_biaxial(s, theta, d) > 400
        if theta == 0.0:
            d = s.moment_interaction(0.0)
            # At +800 kN the heavy top bars pull the section into hogging: no sagging moment is
            # carried, however small, nor the force at the centroid alone.
            assert d.utilization(8e5, 8.6e7) == math.inf and not d.point_in_diagram(8e5, 8.6e7)
            assert d.capacity(8e5) < 0 and d.utilization(8e5, 0.0) == math.inf
            # At -3 MN a sagging 64 kN.m is carried, as the biaxial diagram reads it.
            _, cx, cy, *_ = s.gross_properties()
            r = s.biaxial(-3e6, 48).utilization(-3e6 * cy - 6.4e7, -3e6 * cx)
            assert d.utilization(-3e6, 6.4e7) == pytest.approx(r, rel=0.02) and r < 1

    @pytest.mark.parametrize("theta", [math.pi, 0.0])
    def test_the_prestressed_beam(self, theta):
        s, state = prestressed_beam()
        d = s.moment_interaction(theta, prestress=state)
        assert self.agrees_with_the_biaxial(s, theta, d, state) > 400
        if theta == math.pi:
            # At +2.2 MN the tendon near the soffit pulls the section into sagging: nothing of the
            # hogging sense of theta = pi is carried.
            assert d.utilization(2.2e6, 1e6) == math.inf

    @pytest.mark.parametrize("theta", [0.4 + math.pi, 0.4, 2.0])
    def test_the_l_section(self, theta):
        s = l_section()
        for d in (s.moment_interaction(theta), s.bounded_strain_interaction(theta, 60)):
            assert self.agrees_with_the_biaxial(s, theta, d) > 400

    def test_a_diagram_turns_and_moves_with_its_section(self):
        d0 = l_section().moment_interaction(0.4 + math.pi)
        scale_n, scale_m = np.abs(d0.n).max(), np.abs(d0.m).max()
        for angle, at in ((0.7, (0.0, 0.0)), (-2.1, (3.0e4, -1.2e4))):
            d = l_section(angle, at).moment_interaction(0.4 + math.pi + angle)
            assert len(d.n) == len(d0.n)
            assert np.allclose(d.n, d0.n, rtol=0, atol=1e-7 * scale_n)
            assert np.allclose(d.m, d0.m, rtol=0, atol=1e-7 * scale_m)
            for n in np.linspace(d0.n[0], d0.n[-1], 9)[1:-1]:
                for x in (0.5 * scale_m, -0.5 * scale_m):
                    assert d.utilization(n, x) == pytest.approx(d0.utilization(n, x), rel=1e-6)

    def test_steel_symmetric_about_the_plane_keeps_the_family_at_theta(self):
        # Mirrored bars about the plane of theta = 0: each point is the ultimate state at theta
        # itself, its moment about the centroid along u, negative near the tension end where the
        # heavy top bars bend the section into hogging.
        s = top_heavy_beam()
        d = s.moment_interaction(0.0)
        _, cx, cy, *_ = s.gross_properties()
        for n, moment in zip(d.n[1:-1], d.m[1:-1]):
            ult = s.ultimate_bending(0.0, n)
            assert moment == pytest.approx(-(ult.m_x - n * cy), rel=1e-9, abs=1e-9 * d.m.max())
            assert abs(ult.m_y - n * cx) <= 1e-9 * d.m.max()
        assert d.m[-1] < 0 < d.m.max()

    def test_a_section_that_is_its_own_half_turn_reads_both_senses_alike(self):
        # The square column turned by half a turn about its centroid is itself: the family of
        # theta + pi is theta's turned, and a moment of either sense reads the same; the top-heavy
        # beam is not, and its hogging and sagging reaches differ.
        column = square_column()
        for theta in (0.0, 0.4):
            d = column.moment_interaction(theta)
            for n in np.linspace(d.n[0], d.n[-1], 9)[1:-1]:
                for x in (0.3 * d.m.max(), 0.9 * d.capacity(n)):
                    assert d.utilization(n, -x) == pytest.approx(d.utilization(n, x), rel=1e-12)
        beam = top_heavy_beam()
        d = beam.moment_interaction(0.0)
        assert d.utilization(-1e6, 0.5 * d.capacity(-1e6)) != pytest.approx(d.utilization(-1e6, -0.5 * d.capacity(-1e6)),
                                                                            rel=1e-3)
