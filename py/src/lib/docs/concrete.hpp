// Docstrings of ConcreteMaterial and PiecewiseCubic, verbatim. The first line of each
// callable's docstring is its signature.
#pragma once

namespace tavrix::py::doc {

// A class docstring without a signature line.
inline constexpr const char* concrete_material = "An EN 1992 concrete material (grade-driven).";

// The description repeats the signature qualified by the class name, with the same defaults:
// gamma_c 1.5, alpha_cc 1.0 and law "parabola".
inline constexpr const char* concrete_eurocode =
    "eurocode(f_ck, gamma_c=1.5, alpha_cc=1.0, law=\"parabola\")\n--\n\n"
    "`ConcreteMaterial.eurocode(f_ck, gamma_c=1.5, alpha_cc=1.0, law=\"parabola\")`.";

// For a hosted curve, e_cm and f_cd are read from the curve rather than derived from a grade.
inline constexpr const char* concrete_specifique =
    "specifique(law)\n--\n\n"
    "`ConcreteMaterial.specifique(law)` - host a user `PiecewiseCubic` curve (the reference engine "
    "`MATERIAU SPECIFIQUE`, e.g. UHPFRC/BFUP) as a ConcreteSection concrete material. The section then "
    "integrates that curve directly (it carries tension as supplied); `e_cm` is the curve's initial "
    "tangent and `f_cd` its peak |stress| over the usable domain.";

// Signature only; the description after the separator is empty, as it is for tangent.
inline constexpr const char* concrete_stress = "stress($self, eps)\n--\n\n";
inline constexpr const char* concrete_tangent = "tangent($self, eps)\n--\n\n";

inline constexpr const char* concrete_n =
    "Parabola-rectangle law degree `n` (EN 1992 Eq 3.17 exponent; the reference engine `Degre_parabole_ELU`).";
// None defers to k_sls_char, given as 0.6, and the same override also governs the frequent
// combination.
inline constexpr const char* concrete_sls_char_coeff =
    "SLS characteristic-combination concrete-compression coefficient override (the reference engine "
    "advanced ELS stress coeff); `None` defers to the `Ec2Params` `k_sls_char` (0.6). Also governs frequent.";
inline constexpr const char* concrete_sls_qp_coeff =
    "SLS quasi-permanent concrete-compression coefficient override; `None` defers to `k_sls_qp` (0.45).";

// 2.0 is given as the normal-strength value. Zero, negative or non-finite degrees are refused.
inline constexpr const char* concrete_with_law_degree =
    "with_law_degree($self, n)\n--\n\n"
    "PARAMETRES_AVANCES: override the parabola-rectangle law degree `n` (the reference engine "
    "`DEGRE ELU PARABOLIQUE LOI` / `Degre_parabole_ELU`; EN 1992 Eq 3.17 exponent, `2.0` normal-strength). "
    "Must be finite and strictly positive.";

// The same rule as with_law_degree applies: the value must be finite and strictly positive.
inline constexpr const char* concrete_with_pic_strain =
    "with_pic_strain($self, eps_c2)\n--\n\n"
    "PARAMETRES_AVANCES: override the parabola-rectangle PIC (peak) strain `eps_c2` (the reference engine "
    "`DEFORMATION ELU ... PIC`) instead of the grade-derived Table 3.1 value. Must be finite and strictly "
    "positive.";

// Also finite and strictly positive, like the peak strain above.
inline constexpr const char* concrete_with_rupture_strain =
    "with_rupture_strain($self, eps_cu2)\n--\n\n"
    "PARAMETRES_AVANCES: override the parabola-rectangle RUPTURE (ultimate) strain `eps_cu2` (the reference "
    "engine `DEFORMATION ELU ... RUPTURE`). Must be finite and strictly positive.";

// The two legs are independent, so passing only quasi_permanent leaves the characteristic leg at
// its 0.6 default.
inline constexpr const char* concrete_with_els_stress_coeffs =
    "with_els_stress_coeffs($self, characteristic=None, quasi_permanent=None)\n--\n\n"
    "PARAMETRES_AVANCES: override the SLS concrete-compression stress-limit coefficients (the reference "
    "engine advanced ELS stress coeffs) instead of the `Ec2Params` 0.6 / 0.45 f_ck. Each leg is independent; "
    "`None` defers to the default. `characteristic` governs both the characteristic and frequent combinations "
    "in `sls_stress`, `quasi_permanent` the quasi-permanent one.";

// From the formulas, t = 28 gives beta_cc = 1 and the 28-day grade back. s 0.25 at t 7 gives
// beta_cc = exp(0.25·(1 − 2)) ≈ 0.779, and the text states validity only from t = 3 days.
inline constexpr const char* concrete_with_aged_strength =
    "with_aged_strength($self, s, t)\n--\n\n"
    "EN 1992 cl. 3.1.2 at-transfer / early-age design strength: a new material re-derived as the same grade "
    "at concrete age `t` (days), so a transfer ULS check uses the reduced strength `f_cd(t) = alpha_cc "
    "f_ck(t)/gamma_c` (with `f_cm(t)=beta_cc(t) f_cm`, `f_ck(t)=f_cm(t)-8`, valid `t>=3` d) instead of the "
    "non-conservative 28-day grade. `s` is the cement-class coefficient (0.20 R, 0.25 N, 0.38 S). All "
    "grade-derived fields (strain limits, `f_ctm`, the aged secant `Ecm(t)`) follow; partial factors and the "
    "active law are preserved. Apply shape / modulus modifiers after this. `t=28` reproduces the 28-day grade.";

inline constexpr const char* concrete_with_confinement =
    "with_confinement($self, sigma2)\n--\n\n"
    "Confined-concrete enhancement (cl. 3.1.9) for a lateral confining stress `sigma2` (MPa): rescales "
    "`f_cd`/`eps_c2`/`eps_cu2`. `sigma2=0` is the identity.";

// For example, E_cm 33000 with phi 2 gives E_c,eff = 33000/3 = 11000 MPa.
inline constexpr const char* concrete_with_creep =
    "with_creep($self, phi)\n--\n\n"
    "Effective-modulus creep adjustment: a new material with `E_c,eff = E_cm/(1+phi)`.";

inline constexpr const char* concrete_with_aged_modulus =
    "with_aged_modulus($self, s, t)\n--\n\n"
    "New linear-service material whose modulus is the EN 1992 aged [`aged_modulus`] `Ecm(t)`. Combine with a "
    "creep / reconciliation weighting for the long-term effective modulus.";

// n = 15 gives E_c ≈ 13333 MPa, and n = 5 gives 40000 MPa.
inline constexpr const char* concrete_with_modular_ratio =
    "with_modular_ratio($self, n)\n--\n\n"
    "SLS modular-ratio preset: a new linear-service material with `E_c = 200000/n` (`n = E_s/E_c`). the "
    "reference engine presets: `n=5` (short-term / construction), `n=15` (infinite time).";

// The t default is shown as ..., so the signature gives no number for it; the same holds for
// creep_ponderation_modulus.
inline constexpr const char* concrete_with_creep_ponderation =
    "with_creep_ponderation($self, phi, pond=0.25, s=0.25, t=...)\n--\n\n"
    "New linear-service material set to the reference engine CT/LT [`creep_ponderation_modulus`]: after this "
    "`modular_ratio(200000)` matches the reference engine long-term `Coeff_equivalence` to <0.1%.";

// t = 7 with s = 0.25 gives sqrt(28/7) = 2, so beta_cc = exp(−0.25) ≈ 0.779, while t = 28 gives
// exp(0) = 1.
inline constexpr const char* concrete_beta_cc =
    "beta_cc(s, t)\n--\n\n"
    "EN 1992 cl. 3.1.2(6) strength-development coefficient `beta_cc(t) = exp(s(1 - sqrt(28/t)))` at concrete "
    "age `t` (days) for the cement-class coefficient `s` (0.20 R, 0.25 N, 0.38 S): `<1` before 28 d, `1` at "
    "`t=28`, `>1` after. `t=float(\"inf\")` gives the limit `exp(s)`.";

// For f_cm 38 this gives 22000·3.8^0.3 ≈ 22000·1.493 ≈ 32840 MPa.
inline constexpr const char* concrete_e_cm_28 =
    "e_cm_28($self)\n--\n\n"
    "The 28-day mean modulus `Ecm = 22000 (fcm/10)^0.3` (recomputed from `f_cm`).";

// With s 0.25, the t = inf limit is exp(0.075) ≈ 1.078 times Ecm.
inline constexpr const char* concrete_aged_modulus =
    "aged_modulus($self, s, t)\n--\n\n"
    "EN 1992 cl. 3.1.3(3) aged modulus `Ecm(t)` (MPa) at concrete age `t` (days) for the cement-class "
    "coefficient `s` (0.20 class R, 0.25 class N, 0.38 class S). Pass `t=float(\"inf\")` for the fully-aged "
    "temps-infini modulus `exp(0.3 s) Ecm` (the reference engine `Ecm(t)`).";

// E_c 33000 with the default e_ref gives n = 200000/33000 ≈ 6.06.
inline constexpr const char* concrete_modular_ratio =
    "modular_ratio($self, e_ref=200000.0)\n--\n\n"
    "The SLS modular ratio `n = e_ref / E_c` against the current modulus (the reference engine "
    "`Coeff_equivalence`); `e_ref=200000` for the steel reference, or the strand `E_p`.";

inline constexpr const char* concrete_creep_ponderation_modulus =
    "creep_ponderation_modulus($self, phi, pond=0.25, s=0.25, t=...)\n--\n\n"
    "the reference engine `Ponderation_lois_CT_LT` long-term effective modulus `E_c,eff` (MPa): the weighted "
    "blend of the instantaneous aged secant `Ecm(t)` and the deferred effective modulus (creep referenced to "
    "the 28-day tangent `1.05 Ecm28`). `pond` = `Ponderation_lois_CT_LT` (default 0.25), `phi` the creep "
    "coefficient, `s`/`t` the aged-modulus cement-class/age.";

// Unlike a curve hosted through specifique, this object is evaluated only on its own.
inline constexpr const char* piecewise_cubic =
    "PiecewiseCubic(breaks, coeffs, eps_min, eps_max)\n--\n\n"
    "A piecewise-cubic stress-strain law (the reference engine `MATERIAU SPECIFIQUE`; UHPFRC / measured "
    "curves). `sigma = a0 + a1 eps + a2 eps^2 + a3 eps^3` per strain interval. Standalone (not hosted in "
    "`ConcreteSection`); evaluate via `stress`/`tangent`.";

inline constexpr const char* piecewise_stress =
    "stress($self, eps)\n--\n\nStress at strain `eps` (MPa, tension positive).";
inline constexpr const char* piecewise_tangent =
    "tangent($self, eps)\n--\n\nTangent modulus dsigma/deps at strain `eps` (MPa).";
// Both limits come back as positive magnitudes, so the compressive one carries no minus sign.
inline constexpr const char* piecewise_ultimate_strain =
    "ultimate_strain($self)\n--\n\nUsable strain limits `(compressive, tensile)` as positive magnitudes.";

}  // namespace tavrix::py::doc
