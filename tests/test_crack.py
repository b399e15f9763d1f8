"""Crack control from Python: the EN 1992 7.3 module functions over explicit inputs, their result
classes, and the crack width of a section derived from its geometry. Expected values are the
EN 1992-1-1 formulas written out here."""

import inspect
import math

import pytest

import tavrix._tavrix as m

E_S = 200000.0
C30 = m.ConcreteMaterial.eurocode(30)
B500 = m.SteelMaterial.eurocode(500)


def eq_7_11(c, phi, rho):
    """Maximum crack spacing with k1 = 0.8, k2 = 0.5, k3 = 3.4, k4 = 0.425."""
    return 3.4 * c + 0.8 * 0.5 * 0.425 * phi / rho


def eq_7_9(sigma_s, f_ct, rho, alpha_e, kt=0.4, e_s=E_S):
    """Mean strain difference, both terms and the larger."""
    first = (sigma_s - kt * f_ct / rho * (1 + alpha_e * rho)) / e_s
    floor = 0.6 * sigma_s / e_s
    return first, floor, max(first, floor)


class TestSurface:
    def test_signatures_and_docstrings(self):
        sigs = {
            m.crack_width: "(sigma_s, cover, bar_dia, rho_p_eff, f_ct_eff, alpha_e, e_s=200000.0, kt=0.4, w_max=0.3)",
            m.crack_control_k: "(h)",
            m.crack_control_min_as: "(kc, k, fct_eff, act, sigma_s)",
            m.simplified_crack: "(sigma_s, w_max)",
        }
        for fn, sig in sigs.items():
            assert str(inspect.signature(fn)) == sig
        assert "SizingOptions.with_crack_control_min" in m.crack_control_min_as.__doc__
        assert "not applied here" in m.simplified_crack.__doc__
        assert m.CrackWidth.__doc__ == "Crack-width result."
        assert m.SimplifiedCrackVerdict.__doc__ == (
            "Simplified crack-control verdict (the reference engine X.7: sigma_s <= 1000 w_k).")

    @pytest.mark.parametrize("cls", ["CrackWidth", "SimplifiedCrackVerdict"])
    def test_results_have_no_constructor(self, cls):
        with pytest.raises(TypeError):
            getattr(m, cls)()

    def test_arguments_are_floats_and_errors_name_them(self):
        with pytest.raises(TypeError) as info:
            m.crack_width(250.0, 40.0, "16", 0.02, 2.9, 6.0)
        assert "while processing 'bar_dia'" in info.value.__notes__
        with pytest.raises(TypeError):
            m.simplified_crack(300.0)
        assert m.crack_control_k(550) == pytest.approx(0.825)  # an int converts


class TestCrackWidth:
    def test_mean_strain_branch_with_the_defaults(self):
        # The Part's example: e_s 200000, kt 0.4 and w_max 0.3 by default.
        w = m.crack_width(250.0, 40.0, 16.0, 0.02, 2.9, 6.0)
        first, floor, eps = eq_7_9(250.0, 2.9, 0.02, 6.0)
        assert first > floor
        assert w.s_r_max == pytest.approx(eq_7_11(40.0, 16.0, 0.02), rel=1e-14)
        assert w.eps_diff == pytest.approx(first, rel=1e-14)
        assert w.w_k == pytest.approx(eq_7_11(40.0, 16.0, 0.02) * first, rel=1e-14)
        assert w.ok is True

    def test_floor_branch_when_the_concrete_stiffens_much(self):
        # Short-term kt 0.6, little steel: the first term of Eq 7.9 falls below 0.6 sigma_s / E_s.
        w = m.crack_width(160.0, 35.0, 12.0, 0.012, 3.2, 6.5, kt=0.6, w_max=0.1)
        first, floor, _ = eq_7_9(160.0, 3.2, 0.012, 6.5, kt=0.6)
        assert first < floor
        assert w.eps_diff == pytest.approx(floor, rel=1e-14)
        assert w.w_k == pytest.approx(eq_7_11(35.0, 12.0, 0.012) * floor, rel=1e-14)
        assert w.ok is False  # 289 x 4.8e-4 = 0.139 > 0.1

    def test_modulus_and_limit_are_used_as_given(self):
        w = m.crack_width(250.0, 40.0, 16.0, 0.02, 2.9, 6.0, e_s=195000.0, w_max=0.2)
        first, _, _ = eq_7_9(250.0, 2.9, 0.02, 6.0, e_s=195000.0)
        assert w.eps_diff == pytest.approx(first, rel=1e-14)
        assert w.ok is False

    def test_no_stress_gives_no_width(self):
        w = m.crack_width(0.0, 40.0, 16.0, 0.02, 2.9, 6.0)
        assert (w.s_r_max, w.eps_diff, w.w_k, w.ok) == (pytest.approx(eq_7_11(40.0, 16.0, 0.02)), 0.0, 0.0, True)


class TestCrackControl:
    @pytest.mark.parametrize("h, k", [(100.0, 1.0), (300.0, 1.0), (550.0, 1 - 0.35 * 250 / 500), (800.0, 0.65),
                                      (2000.0, 0.65)])
    def test_k(self, h, k):
        assert m.crack_control_k(h) == pytest.approx(k, rel=1e-15)

    def test_min_as_is_equation_7_1_and_zero_without_steel_stress(self):
        assert m.crack_control_min_as(0.4, 1.0, 2.9, 75000.0, 435.0) == pytest.approx(0.4 * 2.9 * 75000 / 435, rel=1e-15)
        assert m.crack_control_min_as(0.4, 1.0, 2.9, 75000.0, 0.0) == 0.0
        assert m.crack_control_min_as(0.4, 1.0, 2.9, 75000.0, -5.0) == 0.0

    def test_simplified(self):
        v = m.simplified_crack(300.0, 0.3)
        assert (v.sigma_s, v.sigma_s_limit, v.ok) == (300.0, pytest.approx(300.0), True)
        assert m.simplified_crack(300.1, 0.3).ok is False
        assert m.simplified_crack(150.0, 0.2).sigma_s_limit == pytest.approx(200.0)


def cracked_steel_stress(b, d, a_s, alpha_e, moment):
    """EN 1992 elastic cracked rectangle: b x^2 / 2 = alpha_e A_s (d - x), then alpha_e M (d - x) / I_cr."""
    x = (-alpha_e * a_s + math.sqrt((alpha_e * a_s) ** 2 + 2 * b * alpha_e * a_s * d)) / b
    i_cr = b * x**3 / 3 + alpha_e * a_s * (d - x) ** 2
    return alpha_e * moment * (d - x) / i_cr


class TestCrackWidthSection:
    def test_signature_and_docstring(self):
        assert str(inspect.signature(m.ConcreteSection.crack_width_section)) == (
            "(self, /, n, m_x, m_y, kt=0.4, w_max=0.3)")
        doc = m.ConcreteSection.crack_width_section.__doc__
        assert "A_c,eff" in doc and "0.4 long-term, 0.6 short-term" in doc and "no reinforcement is in tension" in doc
        assert "across the neutral axis" in doc and "1.3 (h - x)" in doc
        assert "(eps_1 + eps_2) / (2 eps_1)" in doc and "both faces" in doc

    def test_pure_compression_gives_a_zero_passing_width(self):
        s = m.ConcreteSection([(0, 0), (300, 0), (300, 500), (0, 500)], C30)
        s.add_bar_array_dia([(50, 50), (250, 50)], 16.0, B500)
        w = s.crack_width_section(-1e6, -1e6 * 250, -1e6 * 150)
        assert (w.s_r_max, w.eps_diff, w.w_k, w.ok) == (0.0, 0.0, 0.0, True)
        # A limit no width can be measured against is refused here too, as crack_width refuses it.
        for w_max, shown in ((-0.1, "-0.1"), (math.nan, "NaN")):
            with pytest.raises(m.TavrixError) as err:
                s.crack_width_section(-1e6, -1e6 * 250, -1e6 * 150, w_max=w_max)
            assert str(err.value) == (
                f"unsupported operation: crack-width limit w_max must be a finite non-negative value, got {shown}")

    def test_slab_strip_end_to_end(self):
        # A slab 250 mm thick with 20 mm bars at 150 mm, cover 30, C30/37, under 45 kN.m per
        # metre: one 150 mm strip around one bar carries 45e6 x 0.15 N.mm.
        h, b, dia, cover = 250.0, 150.0, 20.0, 30.0
        s = m.ConcreteSection([(0, 0), (b, 0), (b, h), (0, h)], C30)
        s.add_bar_dia(b / 2, cover + dia / 2, dia, B500)
        moment = 45e6 * b / 1000.0
        w = s.crack_width_section(0.0, -moment, 0.0)

        a_s = math.pi * dia**2 / 4
        d = h - cover - dia / 2  # 210
        alpha_e = E_S / C30.e_cm
        sigma_s = cracked_steel_stress(b, d, a_s, alpha_e, moment)
        h_c_eff = max(min(2.5 * (h - d), h / 2), 0.0)  # 100: the (h - x) / 3 term is not applied
        assert h_c_eff == 100.0
        rho = a_s / (b * h_c_eff)
        f_ct = 0.3 * 30 ** (2 / 3)
        s_r = eq_7_11(cover, dia, rho)
        first, floor, eps = eq_7_9(sigma_s, f_ct, rho, alpha_e)
        assert w.s_r_max == pytest.approx(s_r, rel=1e-12)
        assert w.eps_diff == pytest.approx(eps, rel=1e-7)
        assert w.w_k == pytest.approx(s_r * eps, rel=1e-7)
        assert w.ok is (s_r * eps <= 0.3)
        # The per-metre figures do not depend on the strip: a metre with 20 mm bars at 150 mm has
        # A_s = 2094 mm2, the same ratio.
        assert a_s * 1000 / b == pytest.approx(2094.4, abs=0.1)
        # A tighter limit and the short-term factor are used as given.
        short = s.crack_width_section(0.0, -moment, 0.0, kt=0.6, w_max=0.1)
        assert short.eps_diff == pytest.approx(eq_7_9(sigma_s, f_ct, rho, alpha_e, kt=0.6)[2], rel=1e-7)
        assert short.ok is (short.w_k <= 0.1)

    def test_engine_errors_raise_with_their_prefix(self):
        plain = m.ConcreteSection([(0, 0), (300, 0), (300, 500), (0, 500)], C30)
        with pytest.raises(m.TavrixError) as info:
            plain.crack_width_section(0.0, -1e8, 0.0)
        assert str(info.value).startswith("singular warping system: ")


def placed(ring, turn, dx=0.0, dy=0.0):
    """Points moved by (dx, dy), then turned by `turn` about the origin."""
    c, s = math.cos(turn), math.sin(turn)
    return [((x + dx) * c - (y + dy) * s, (x + dx) * s + (y + dy) * c) for x, y in ring]


def turned_beam(b, h, bars, dia, moment, turn, dx=0.0, dy=0.0):
    """A b x h beam with bars of `dia` at `bars` under the sagging `moment`, turned together with
    its moment; the moment vector (m_x, m_y) = (-moment, 0) turns with the section."""
    s = m.ConcreteSection(placed([(0, 0), (b, 0), (b, h), (0, h)], turn, dx, dy), C30)
    for x, y in placed(bars, turn, dx, dy):
        s.add_bar_dia(x, y, dia, B500)
    return s, -moment * math.cos(turn), moment * math.sin(turn)


def cracked_depth(b, d, a_s, alpha_e):
    """b x^2 / 2 = alpha_e A_s (d - x)."""
    return (-alpha_e * a_s + math.sqrt((alpha_e * a_s) ** 2 + 2 * b * alpha_e * a_s * d)) / b


TURNS = [0.0, math.pi / 6, math.pi / 2, 2.35, math.pi, 4.4]


class TestCrackWidthAcrossTheNeutralAxis:
    @pytest.mark.parametrize("turn", TURNS)
    def test_one_width_at_every_turn(self, turn):
        # 300 x 500 with three 20 mm bars at y = 50 under 120 kN.m: d = 450, h_c,eff = 125,
        # c = 40, the bars 90 apart (within 5 (c + phi / 2) = 250): Eq 7.11 at every turn.
        s, mx, my = turned_beam(300, 500, [(60, 50), (150, 50), (240, 50)], 20.0, 1.2e8, turn, 40.0, -70.0)
        a_s = 3 * math.pi * 100
        alpha_e = E_S / C30.e_cm
        rho = a_s / (300 * 125)
        sigma_s = cracked_steel_stress(300, 450, a_s, alpha_e, 1.2e8)
        s_r = eq_7_11(40.0, 20.0, rho)
        eps = eq_7_9(sigma_s, 0.3 * 30 ** (2 / 3), rho, alpha_e)[2]
        assert s_r == pytest.approx(271.3, abs=0.05)
        w = s.crack_width_section(0.0, mx, my)
        assert w.s_r_max == pytest.approx(s_r, rel=1e-9)
        assert w.w_k == pytest.approx(s_r * eps, rel=1e-7)
        assert w.ok is (s_r * eps <= 0.3)

    @pytest.mark.parametrize("turn", TURNS)
    def test_sparse_bars_take_the_bound_at_every_turn(self, turn):
        # 352 x 1087 with two 20 mm bars 272 apart at y = 50 under 150 kN.m: beyond
        # 5 (40 + 10) = 250, s_r,max = 1.3 (h - x), x of the cracked transformed section.
        s, mx, my = turned_beam(352, 1087, [(40, 50), (312, 50)], 20.0, 1.5e8, turn)
        a_s = 2 * math.pi * 100
        alpha_e = E_S / C30.e_cm
        x = cracked_depth(352, 1037, a_s, alpha_e)
        rho = a_s / (352 * 125)
        sigma_s = cracked_steel_stress(352, 1037, a_s, alpha_e, 1.5e8)
        s_r = 1.3 * (1087 - x)
        eps = eq_7_9(sigma_s, 0.3 * 30 ** (2 / 3), rho, alpha_e)[2]
        w = s.crack_width_section(0.0, mx, my)
        assert w.s_r_max == pytest.approx(s_r, rel=1e-6)
        assert w.w_k == pytest.approx(s_r * eps, rel=1e-6)
        assert w.w_k == pytest.approx(0.941, abs=5e-4)
        assert w.ok is False


def steel_plane(bars, n, m_x, m_y):
    """The cracked plane of a section in tension throughout: the concrete carries nothing, so the
    bars (x, y, area) alone balance (n, m_y, m_x): sum E A_i eps_i (1, x_i, y_i)."""
    import numpy as np

    k = np.zeros((3, 3))
    for x, y, a in bars:
        row = np.array([1.0, x, y])
        k += E_S * a * np.outer(row, row)
    return np.linalg.solve(k, [n, m_y, m_x])


def eq_7_11_k2(c, phi, rho, k2):
    """Maximum crack spacing with k1 = 0.8, k3 = 3.4, k4 = 0.425 and the given k2."""
    return 3.4 * c + 0.8 * k2 * 0.425 * phi / rho


class TestCrackWidthInTension:
    # 300 x 300 C30/37 tie, four 16 mm bars 50 mm from each face, 250 kN at its centroid.
    TIE_BARS = [(50, 50), (250, 50), (250, 250), (50, 250)]

    def tie(self, turn=0.0, dx=0.0, dy=0.0):
        s = m.ConcreteSection(placed([(0, 0), (300, 0), (300, 300), (0, 300)], turn, dx, dy), C30)
        for x, y in placed(self.TIE_BARS, turn, dx, dy):
            s.add_bar_dia(x, y, 16.0, B500)
        ((cx, cy),) = placed([(150, 150)], turn, dx, dy)
        return s, 250e3, 250e3 * cy, 250e3 * cx

    @pytest.mark.parametrize("turn", TURNS)
    def test_the_tie_between_its_two_faces(self, turn):
        # Steel alone: sigma_s = N / A_s everywhere, so eps_1 = eps_2 and k2 = 1 (Eq 7.13). Each
        # face's bars lie h - d = 50 below it: strips of min(2.5 x 50, 300 / 2) = 125 along both
        # faces, 2 x 300 x 125 (Fig 7.1(c)); c = 50 - 8.
        s, n, m_x, m_y = self.tie(turn, 1e4, -3e3)
        a_s = 4 * math.pi * 8**2
        sigma_s = n / a_s
        rho = a_s / (2 * 300 * 125)
        s_r = eq_7_11_k2(42.0, 16.0, rho, 1.0)
        eps = eq_7_9(sigma_s, 0.3 * 30 ** (2 / 3), rho, E_S / C30.e_cm)[2]
        assert s_r == pytest.approx(650.1, abs=0.05)
        assert s_r * eps == pytest.approx(0.636, abs=5e-4)
        w = s.crack_width_section(n, m_x, m_y)
        assert w.s_r_max == pytest.approx(s_r, rel=1e-9)
        assert w.w_k == pytest.approx(s_r * eps, rel=1e-9)
        assert w.ok is False

    @pytest.mark.parametrize("turn", [0.0, 2.35])
    def test_an_eccentric_tension_across_its_gradient(self, turn):
        # 300 x 600, three 20 mm bars 50 mm above the soffit and two 16 mm bars 50 mm below the
        # top, 400 kN and -30 kN.m about the gross centroid: no fibre compressed, the top the more
        # strained. Each layer 50 mm from its face: strips of 125, the five bars inside them.
        bars = [(x, 50.0, math.pi * 100) for x in (60, 150, 240)] + [(x, 550.0, math.pi * 64) for x in (60, 240)]
        n = 4e5
        eps0, chi_x, chi_y = steel_plane(bars, n, -3e7 + n * 300, n * 150)
        corners = [eps0 + chi_x * x + chi_y * y for x, y in [(0, 0), (300, 0), (300, 600), (0, 600)]]
        eps_1, eps_2 = max(corners), min(corners)
        assert eps_2 > 0 and chi_y > 0
        k2 = (eps_1 + eps_2) / (2 * eps_1)
        sigma_s = max(E_S * (eps0 + chi_x * x + chi_y * y) for x, y, _ in bars)
        a_s = sum(a for _, _, a in bars)
        phi_eq = (3 * 20**2 + 2 * 16**2) / (3 * 20 + 2 * 16)
        rho = a_s / (2 * 300 * 125)
        s_r = eq_7_11_k2(50 - phi_eq / 2, phi_eq, rho, k2)
        eps = eq_7_9(sigma_s, 0.3 * 30 ** (2 / 3), rho, E_S / C30.e_cm)[2]

        s = m.ConcreteSection(placed([(0, 0), (300, 0), (300, 600), (0, 600)], turn, 40.0, -70.0), C30)
        for (x, y), (_, _, a) in zip(placed([(x, y) for x, y, _ in bars], turn, 40.0, -70.0), bars):
            s.add_bar(x, y, a, B500)
        ((cx, cy),) = placed([(150, 300)], turn, 40.0, -70.0)
        c, sn = math.cos(turn), math.sin(turn)
        m_x = n * cy - 3e7 * c  # the moment about the centroid turns with the section
        m_y = n * cx + 3e7 * sn
        w = s.crack_width_section(n, m_x, m_y)
        assert w.s_r_max == pytest.approx(s_r, rel=1e-7)
        assert w.w_k == pytest.approx(s_r * eps, rel=1e-7)

    def test_the_justifications_crack_leg_gives_the_sections_width(self):
        s, n, m_x, m_y = self.tie()
        deck = m.Sollicitation("tie", frame="section")
        deck.add_action("G", n=n, m_x=m_x, m_y=m_y, limit_state="els_qp", pre_weighted=True)
        (verdict,) = s.justify(deck, crack=True).verdicts
        w = s.crack_width_section(n, m_x, m_y)
        assert w.w_k == pytest.approx(0.636, abs=5e-4)
        # The crack quotient governs: the steel works at 311 of 400 MPa, no concrete is compressed.
        assert verdict.ratio == pytest.approx(w.w_k / 0.3, rel=1e-15)
        assert verdict.justified is False
