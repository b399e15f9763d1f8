"""Crack control from Python: the EN 1992 7.3 module functions over explicit inputs, their result
classes, and the crack width of a section derived from its geometry. Expected values are the
EN 1992-1-1 formulas written out here."""

import inspect
import math

import pytest

import tavrix._tavrix as m

E_S = 200000.0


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

    def test_nothing_is_validated(self):
        w = m.crack_width(float("nan"), 40.0, 16.0, 0.02, 2.9, 6.0)
        assert math.isnan(w.w_k) and w.ok is False
        zero_rho = m.crack_width(250.0, 40.0, 16.0, 0.0, 2.9, 6.0)
        assert math.isinf(zero_rho.s_r_max)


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
