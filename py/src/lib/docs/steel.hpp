// Docstrings of the steels: SteelMaterial, StrandMaterial and StructuralSteel, verbatim. The
// first line of each callable's docstring is its signature.
#pragma once

namespace tavrix::py::doc {

// SteelMaterial

inline constexpr const char* steel = "An EN 1992 reinforcing steel (grade-driven).";

// A factory with no `$self` in its text signature; only f_yk is required, and the body restates
// the call with its defaults.
inline constexpr const char* steel_eurocode =
    "eurocode(f_yk, gamma_s=1.15, ductility=\"B\", hardening=False)\n--\n\n"
    "`SteelMaterial.eurocode(f_yk, gamma_s=1.15, ductility=\"B\", hardening=False)`.";

// Matches the characteristic leg of with_els_traction_coeffs; while it is None, the SLS check
// falls back to the absolute limit or to 0.8 f_yk.
inline constexpr const char* steel_els_char_coeff =
    "SLS characteristic-combination tensile-stress coefficient override (the reference engine advanced "
    "`COEFFICIENT ELS CARACTERISTIQUE TRACTION`); `k` in `sigma_s <= k f_yk`. `None` defers.";

// Worked case: with k = 0.6 and f_yk = 500 MPa, the frequent-combination bar stress is capped at
// 0.6 × 500 = 300 MPa.
inline constexpr const char* steel_els_freq_coeff =
    "SLS frequent-combination tensile-stress coefficient override (the reference engine advanced "
    "`COEFFICIENT ELS FREQUENT TRACTION`, the `tirant-600` tie); `k` in `sigma_s <= k f_yk`. `None` defers.";

inline constexpr const char* steel_els_qp_coeff =
    "SLS quasi-permanent tensile-stress coefficient override (the reference engine advanced "
    "`COEFFICIENT ELS QUASIPERMANENT TRACTION`); `k` in `sigma_s <= k f_yk`. `None` defers.";

// f_yd and eps_yd are recomputed on the returned copy; for example f_yd = 500/1.15 ≈ 434.8 MPa
// gives eps_yd ≈ 0.00217 at 200000 MPa, but ≈ 0.00256 at E_s = 170000 MPa.
inline constexpr const char* steel_with_e_s =
    "with_e_s($self, e_s)\n--\n\n"
    "New material with the elastic modulus `E_s` (MPa) overridden (e.g. a non-standard / stainless grade) "
    "instead of the EN 1992 `200000`; recomputes `f_yd`/`eps_yd`. Raises when `E_s` is not a finite positive "
    "value.";

// Returns a new material and leaves self as it was; the horizontal top branch ignores k, so the
// override changes results only on the inclined branch.
inline constexpr const char* steel_with_k =
    "with_k($self, k)\n--\n\n"
    "New material with the hardening ratio `k = (f_t/f_y)_k` overridden instead of the ductility-class "
    "default; only the inclined (`with_hardening`) top branch uses it.";

// With eps_ud = 0.025, the horizontal branch stops at 2.5 % strain, which gives a
// tension-controlled section a limit it can reach as Pivot A.
inline constexpr const char* steel_with_eps_ud =
    "with_eps_ud($self, eps_ud)\n--\n\n"
    "New material with an explicit usable strain limit `eps_ud` (the reference engine `T_A`: 0.025), "
    "enforced even on the horizontal top branch so a tension-controlled section reaches Pivot A there.";

// The absolute limit replaces the 0.8 f_yk default: for f_yk = 500 MPa the default is 400 MPa, and
// a card value of 300 MPa tightens it.
inline constexpr const char* steel_with_sls_stress_limit =
    "with_sls_stress_limit($self, limit)\n--\n\n"
    "New material with the SLS tensile-stress limit (MPa) from the material card (the reference engine "
    "`Sigma_lim_traction_ELS_*`, e.g. 300); the SLS stress check uses it instead of `0.8 f_yk`.";

// Precedence in the SLS stress check, highest first: the matching combination's coefficient, then
// the with_sls_stress_limit value, then 0.8 f_yk; a None leg falls through to the next rule.
inline constexpr const char* steel_with_els_traction_coeffs =
    "with_els_traction_coeffs($self, characteristic=None, frequent=None, quasi_permanent=None)\n--\n\n"
    "PARAMETRES_AVANCES: override the per-combination SLS tensile-stress coefficients (the reference engine "
    "advanced `COEFFICIENT ELS <combination> TRACTION`, the `tirant-600` tie). Each leg is a coefficient `k` "
    "giving `sigma_s <= k f_yk`; the matching combination's leg takes precedence in the SLS stress check over "
    "the absolute `with_sls_stress_limit` / the `0.8 f_yk` default, an unset (`None`) leg deferring. Raises "
    "when a supplied leg is not finite and positive.";

// Takes the minimum rather than replacing the limit: with f_yk = 500 MPa and factor 2/3 the cap is
// 333.3 MPa, which beats a 400 MPa normal limit but not a 300 MPa one.
inline constexpr const char* steel_with_section_pieu =
    "with_section_pieu($self, factor)\n--\n\n"
    "New material with the pile SLS-tension factor on f_yk (the reference engine `ACIER SECTION PIEU`; "
    "NF P94-262 class 2/3, e.g. 2/3); the SLS check caps `sigma_s` at the tighter of `factor * f_yk` and the "
    "normal limit.";

// The cap is in MPa, and the fatigue check on passive bars reads it.
inline constexpr const char* steel_with_fatigue_simplifie =
    "with_fatigue_simplifie($self, cap)\n--\n\n"
    "New material with the simplified-fatigue passive-rebar stress cap (MPa) (the reference engine "
    "`ACIER FATIGUE_CRITERE_SIMPLIFIE OUI`, e.g. 300); `fatigue` then caps the passive-bar stress.";

inline constexpr const char* steel_with_exposition_xf =
    "with_exposition_xf($self, exposure)\n--\n\n"
    "New material with a steel-card exposure class (the reference engine `ACIER EXPOSITION`, incl. "
    "`XF1..XF4`); `simplified_crack` then takes its `w_max` from this class.";

// The legs are independent: setting only `frequent` leaves the quasi-permanent limit to the
// exposure class of with_exposition_xf or to the caller's default.
inline constexpr const char* steel_with_fissure_max =
    "with_fissure_max($self, frequent=None, quasi_permanent=None)\n--\n\n"
    "New material with the per-situation crack-width limit (mm) (the reference engine "
    "`FISSURE_MAX FREQUENTE/QUASIPERMANENTE`); each leg overrides `simplified_crack`'s `w_max` for its "
    "combination, an unset (`None`) leg deferring to the exposure class / caller default.";

// StrandMaterial

inline constexpr const char* strand = "An EN 1992 prestressing steel (grade-driven).";

// Only f_p01k and f_pk are required; `law` selects the top branch, which with_k and
// with_uls_perfect_stress refer to as bilinear, inclined or real.
inline constexpr const char* strand_eurocode =
    "eurocode(f_p01k, f_pk, gamma_p=1.15, strand_type=\"strand\", law=\"bilinear\")\n--\n\n"
    "`StrandMaterial.eurocode(f_p01k, f_pk, gamma_p=1.15, strand_type=\"strand\", law=\"bilinear\")`.";

inline constexpr const char* strand_uls_perfect_stress =
    "Admissible ULS stress (MPa) for the perfectly-plastic (`ELU PARFAITE`) law (the reference engine advanced "
    "`CONTRAINTE ELU PARFAIT TRACTION` / `Sigma_lim_traction_PP_ELU`); `None` defers to `f_pd`.";

// A signature-only docstring: stress(eps) appears with no further description.
inline constexpr const char* strand_stress = "stress($self, eps)\n--\n\n";

// eps_pd is recomputed from the new modulus; for example f_pd = 1400 MPa gives 1400/195000 ≈
// 0.00718 for a strand, but 1400/205000 ≈ 0.00683 at the wire-bar default.
inline constexpr const char* strand_with_e_p =
    "with_e_p($self, e_p)\n--\n\n"
    "New material with the elastic modulus `E_p` (MPa) overridden instead of the family default (195000 "
    "strand / 205000 wire-bar); recomputes `eps_pd`. Raises when `E_p` is not a finite positive value.";

// For instance, f_pk = 1860 with f_p0.1k = 1640 corresponds to k ≈ 1.134.
inline constexpr const char* strand_with_k =
    "with_k($self, k)\n--\n\n"
    "New material with the ratio `k = f_pk / f_p0.1k` overridden instead of the grade-derived default; only "
    "the inclined (`law=\"inclined\"`) top branch uses it.";

inline constexpr const char* strand_with_sls_stress_limit =
    "with_sls_stress_limit($self, limit)\n--\n\n"
    "New material with the prestress SLS tensile-stress limit (MPa) from the material card (the reference "
    "engine advanced `PRECONTRAINTE` SLS coefficient); `fatigue` then caps the tendon stress at it instead of "
    "`0.8 f_pk`.";

// The plateau becomes min(f_pd, sigma), so it can only drop: with f_pd = 1426 MPa, sigma = 1300
// gives 1300, while sigma = 1500 leaves 1426.
inline constexpr const char* strand_with_uls_perfect_stress =
    "with_uls_perfect_stress($self, sigma)\n--\n\n"
    "PARAMETRES_AVANCES: set the admissible ULS stress (MPa) for the perfectly-plastic (`ELU PARFAITE`) law "
    "(the reference engine advanced `CONTRAINTE ELU PARFAIT TRACTION` / `Sigma_lim_traction_PP_ELU`). Caps the "
    "horizontal-plateau (`law=\"bilinear\"`) design stress at `min(f_pd, sigma)` (a value above `f_pd` is "
    "inert); the inclined / real laws are unaffected. Raises when `sigma` is not finite and positive.";

// StructuralSteel

inline constexpr const char* structural_steel =
    "An EN 1993 structural steel (grade-driven; elastic-perfectly-plastic).";

inline constexpr const char* structural_steel_eurocode =
    "eurocode(f_y, gamma_m0=1.0)\n--\n\n"
    "`StructuralSteel.eurocode(f_y, gamma_m0=1.0)` (elastic-perfectly-plastic).";

// Rupture strain example: f_y = 355 MPa with E = 210000 MPa gives eps_uk = 15 × 355 / 210000 ≈
// 0.0254.
inline constexpr const char* structural_steel_charpente =
    "charpente(f_y, f_u, gamma_m0=1.0)\n--\n\n"
    "`StructuralSteel.charpente(f_y, f_u, gamma_m0=1.0)` \u2014 the reference engine `CHARPENTE` bilinear "
    "steel hardening to `f_ud = f_u/gamma_m0` at the rupture strain `eps_uk = 15 f_y / E`.";

inline constexpr const char* structural_steel_with_hardening =
    "with_hardening($self, f_ud, eps_u)\n--\n\n"
    "Add an inclined hardening branch reaching design ultimate `f_ud` at strain `eps_u`.";

inline constexpr const char* structural_steel_stress = "stress($self, eps)\n--\n\n";

// With f_u = 510 MPa and gamma_m0 = 1.0, CHARPENTE gives f_ud = 510 MPa; the perfectly plastic
// default keeps f_ud equal to f_yd.
inline constexpr const char* structural_steel_f_ud =
    "Design ultimate stress `f_ud` (= `f_yd` when perfectly plastic; FU/gamma_m0 for CHARPENTE).";

inline constexpr const char* structural_steel_eps_u =
    "Usable ultimate strain `eps_u` (the reference engine rupture strain `eps_uk`).";

// eps_u and eps_uk name one strain, so their texts must stay consistent.
inline constexpr const char* structural_steel_eps_uk = "Alias of `eps_u` under the reference engine name `eps_uk`.";

}  // namespace tavrix::py::doc
