"""Reinforcing steel (SteelMaterial) and structural steel (StructuralSteel)."""

import inspect
import math

import pytest

import tavrix._tavrix as m

B500 = m.SteelMaterial.eurocode(500)


class TestSteelMaterial:
    def test_eurocode_defaults(self):
        s = B500
        assert s.f_yk == 500.0
        assert s.f_yd == pytest.approx(500 / 1.15, rel=1e-15)
        assert s.eps_yd == pytest.approx(500 / 1.15 / 200000, rel=1e-15)
        assert s.eps_ud == pytest.approx(0.9 * 0.05, rel=1e-15)
        assert (s.e_s, s.k) == (200000.0, 1.08)
        options = ("sls_stress_limit", "section_pieu", "fatigue_simplifie", "els_char_coeff", "els_freq_coeff",
                   "els_qp_coeff")
        assert all(getattr(s, name) is None for name in options)

    @pytest.mark.parametrize("word, eps_uk, k", [("A", 0.025, 1.05), ("b", 0.05, 1.08), ("c", 0.075, 1.15)])
    def test_ductility_class_in_any_case(self, word, eps_uk, k):
        s = m.SteelMaterial.eurocode(450, gamma_s=1.0, ductility=word, hardening=True)
        assert s.k == k
        assert s.eps_ud == pytest.approx(0.9 * eps_uk, rel=1e-15)
        assert s.f_yd == 450.0

    def test_modulus_modifier_recomputes_the_yield_strain(self):
        s = B500.with_e_s(210000)
        assert s.e_s == 210000.0
        assert s.eps_yd == pytest.approx(0.0020704, abs=1e-7)
        assert B500.e_s == 200000.0 and B500.eps_yd == pytest.approx(0.0021739, abs=1e-7)

    def test_k_and_usable_strain(self):
        assert B500.with_k(1.2).k == 1.2
        capped = B500.with_eps_ud(0.025)
        assert capped.eps_ud == 0.025
        assert capped.f_yd == B500.f_yd

    def test_card_options(self):
        s = (B500.with_sls_stress_limit(300).with_section_pieu(2 / 3).with_fatigue_simplifie(250)
             .with_fissure_max(0.2).with_exposition_xf("xf3"))
        assert (s.sls_stress_limit, s.section_pieu, s.fatigue_simplifie) == (300.0, 2 / 3, 250.0)
        assert isinstance(s, m.SteelMaterial)
        assert B500.sls_stress_limit is None

    def test_traction_coefficients_replace_every_leg(self):
        s = B500.with_els_traction_coeffs(0.8, quasi_permanent=0.5)
        assert (s.els_char_coeff, s.els_freq_coeff, s.els_qp_coeff) == (0.8, None, 0.5)
        s = s.with_els_traction_coeffs(frequent=0.6)
        assert (s.els_char_coeff, s.els_freq_coeff, s.els_qp_coeff) == (None, 0.6, None)
        s = s.with_els_traction_coeffs(None, None, None)
        assert (s.els_char_coeff, s.els_freq_coeff, s.els_qp_coeff) == (None, None, None)

    def test_signatures_and_docstrings(self):
        assert m.SteelMaterial.__doc__ == "An EN 1992 reinforcing steel (grade-driven)."
        assert str(inspect.signature(m.SteelMaterial.eurocode)) == (
            "(f_yk, gamma_s=1.15, ductility='B', hardening=False)")
        assert str(inspect.signature(m.SteelMaterial.with_els_traction_coeffs)) == (
            "(self, /, characteristic=None, frequent=None, quasi_permanent=None)")
        assert str(inspect.signature(m.SteelMaterial.with_fissure_max)) == (
            "(self, /, frequent=None, quasi_permanent=None)")
        assert m.SteelMaterial.els_freq_coeff.__doc__.startswith("SLS frequent-combination tensile-stress")
        with pytest.raises(TypeError):
            m.SteelMaterial()

    @pytest.mark.parametrize(
        "call, argument",
        [
            (lambda: m.SteelMaterial.eurocode("500"), "f_yk"),
            (lambda: m.SteelMaterial.eurocode(500, ductility=1), "ductility"),
            (lambda: m.SteelMaterial.eurocode(500, hardening=1), "hardening"),
            (lambda: B500.with_exposition_xf(None), "exposure"),
            (lambda: B500.with_fissure_max("0.2"), "frequent"),
        ],
    )
    def test_conversion_errors_name_the_argument(self, call, argument):
        with pytest.raises(TypeError) as info:
            call()
        assert info.value.__notes__ == [f"while processing '{argument}'"]


class TestStructuralSteel:
    def test_eurocode_is_elastic_perfectly_plastic(self):
        s = m.StructuralSteel.eurocode(355)
        assert (s.f_y, s.f_yd, s.f_ud, s.e, s.eps_u, s.hardening) == (355.0, 355.0, 355.0, 210000.0, 0.05, False)
        assert s.eps_yd == pytest.approx(0.0016905, abs=1e-7)
        assert s.stress(0.001) == pytest.approx(210.0, rel=1e-15)
        assert (s.stress(0.01), s.stress(0.1), s.stress(-0.01)) == (355.0, 355.0, -355.0)

    def test_charpente_hardens_to_f_u(self):
        s = m.StructuralSteel.charpente(355, 510)
        eps_yd = 355 / 210000
        eps_u = 15 * 355 / 210000
        slope = (510 - 355) / (eps_u - eps_yd)
        assert s.hardening is True
        assert s.eps_u == pytest.approx(0.0253571, abs=1e-7) and s.eps_uk == s.eps_u
        assert s.f_ud == 510.0
        assert s.stress(0.01) == pytest.approx(355 + slope * (0.01 - eps_yd), rel=1e-14)
        assert s.stress(0.01) == pytest.approx(409.42, abs=5e-3)
        assert s.stress(0.05) == pytest.approx(671.39, abs=5e-3)  # no cut-off beyond eps_u
        assert s.stress(-0.05) == -s.stress(0.05)

    def test_charpente_uses_f_y_for_the_rupture_strain_and_gamma_for_stresses(self):
        s = m.StructuralSteel.charpente(355, 510, gamma_m0=1.1)
        assert s.eps_u == pytest.approx(15 * 355 / 210000, rel=1e-15)
        assert (s.f_yd, s.f_ud) == (pytest.approx(355 / 1.1), pytest.approx(510 / 1.1))

    def test_with_hardening_reproduces_charpente(self):
        base = m.StructuralSteel.eurocode(355, 1.05)
        made = base.with_hardening(510 / 1.05, 15 * 355 / 210000)
        ref = m.StructuralSteel.charpente(355, 510, 1.05)
        for eps in (-0.06, -0.01, 0.0005, 0.002, 0.02, 0.03):
            assert made.stress(eps) == pytest.approx(ref.stress(eps), rel=1e-14)
        assert base.hardening is False and made.hardening is True

    def test_a_falling_branch_is_kept(self):
        s = m.StructuralSteel.eurocode(355).with_hardening(300, 0.02)  # f_ud below f_yd
        assert s.stress(0.02) == pytest.approx(300.0)

    def test_signatures(self):
        assert str(inspect.signature(m.StructuralSteel.charpente)) == "(f_y, f_u, gamma_m0=1.0)"
        assert str(inspect.signature(m.StructuralSteel.with_hardening)) == "(self, /, f_ud, eps_u)"
        assert m.StructuralSteel.eps_uk.__doc__ == "Alias of `eps_u` under the reference engine name `eps_uk`."
        with pytest.raises(TypeError) as info:
            m.StructuralSteel.eurocode(355).stress("0.01")
        assert info.value.__notes__ == ["while processing 'eps'"]


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda: m.SteelMaterial.eurocode(500, ductility="ab"), 'unknown ductility class "AB"'),
        (lambda: m.SteelMaterial.eurocode(500, ductility="b "), 'unknown ductility class "B "'),
        (lambda: m.SteelMaterial.eurocode(500, ductility=""), 'unknown ductility class ""'),
        (lambda: m.SteelMaterial.eurocode(500, ductility=" c"), 'unknown ductility class " C"'),
        (lambda: m.SteelMaterial.eurocode(500, ductility="d"), 'unknown ductility class "D"'),
        (lambda: B500.with_e_s(0), "unsupported operation: reinforcement E_s must be a finite positive value, got 0"),
        (lambda: B500.with_e_s(float("nan")),
         "unsupported operation: reinforcement E_s must be a finite positive value, got NaN"),
        (lambda: B500.with_els_traction_coeffs(-1, 0, float("nan")),
         "unsupported operation: reinforcement ELS characteristic traction coefficient must be a finite positive "
         "value, got -1"),
        (lambda: B500.with_els_traction_coeffs(frequent=-1),
         "unsupported operation: reinforcement ELS frequent traction coefficient must be a finite positive value, "
         "got -1"),
        (lambda: B500.with_els_traction_coeffs(0.8, 0.6, float("inf")),
         "unsupported operation: reinforcement ELS quasi_permanent traction coefficient must be a finite positive "
         "value, got inf"),
        (lambda: B500.with_exposition_xf("xf5"), 'unknown exposure class "XF5"'),
    ],
)
def test_errors(call, message):
    with pytest.raises(m.TavrixError) as info:
        call()
    assert info.value.args == (message,)


def test_material_classes_follow_the_start_up_order():
    names = [name for name in vars(m) if name in
             ("SteelMaterial", "ExposureClass", "StrandMaterial", "StructuralSteel", "TimeDependent")]
    assert names == ["SteelMaterial", "ExposureClass", "StrandMaterial", "StructuralSteel", "TimeDependent"]
    assert all(getattr(m, n).__module__ == "builtins" for n in names)
    assert m.relaxation_loss.__module__ == m.__name__
