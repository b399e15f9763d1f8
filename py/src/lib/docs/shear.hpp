// Docstrings of the shear and principal-tensile-stress methods of ConcreteSection, their result
// classes and the shear-resistance module functions. The first line of each callable's docstring
// is its signature.
#pragma once

namespace tavrix::py::doc {

// The two verdict-class docstrings have no signature header.
inline constexpr const char* shear_verdict = "EN 1992-1-1 cl. 6.2 transverse-shear verdict.";

inline constexpr const char* principal_stress_verdict =
    "SLS / PSC principal-tensile-stress verdict (cl. 7.3 / EN 1992-2).";

// The signature spans two literals. With the defaults f_ywk = 500.0 and gamma_s = 1.15, f_ywd =
// 500 / 1.15 ≈ 434.8 MPa. Only `v_ed` is required.
inline constexpr const char* cs_shear =
    "shear($self, v_ed, n_ed=0.0, asw_s=0.0, f_ywk=500.0, alpha_deg=90.0, side=\"bottom\", m_ed=0.0, alpha_l=1.0, "
    "b_w=None, d=None, a_sl=None, z=None, gamma_s=1.15)\n--\n\n"
    "EN 1992-1-1 6.2 transverse-shear check under the shear force `v_ed` (N; its magnitude is checked, the "
    "verdict reports it as given), the axial force `n_ed` (N, compression negative) and the moment `m_ed` "
    "(N.mm, its magnitude): `V_Rd,c` by Eq 6.2a/6.2b, or Eq 6.4 (with `alpha_l`) where the section stays "
    "uncracked in bending; the variable-inclination truss of the links `asw_s` (A_sw/s, mm2/mm) of yield "
    "strength `f_ywk` at `alpha_deg` to the member axis (Eq 6.13, 6.14, `f_ywd = f_ywk / gamma_s`); the required "
    "and minimum link ratios (Eq 9.5N) and the tension chord with the additional force of Eq 6.18. `side` is "
    "\"bottom\" (sagging) or \"top\" (hogging), the tension side. The geometry (`b_w`, `d`, `a_sl`, `z`) is "
    "derived from the section unless overridden. With `asw_s = 0` the call is the without-links branch: "
    "`V_Rd,c`, whether links are required and the link ratio they need. Returns a `ShearVerdict`.";

// `prestress` is inserted as a second required parameter, so positional arguments after `v_ed`
// shift by one compared with `shear`. `reconciliation` is added at the end.
inline constexpr const char* cs_shear_prestressed =
    "shear_prestressed($self, v_ed, prestress, n_ed=0.0, asw_s=0.0, f_ywk=500.0, alpha_deg=90.0, side=\"bottom\", "
    "m_ed=0.0, alpha_l=1.0, b_w=None, d=None, a_sl=None, z=None, gamma_s=1.15, reconciliation=None)\n--\n\n"
    "Prestressed transverse-shear check: as `shear`, adding the resolved effective prestress `P/A_c` to the "
    "precompression.";

// For example, sigma_cp = 2 and tau = 1 give sigma_1 = -1 + sqrt(1 + 1) ≈ 0.414. With sigma_cp =
// 0, sigma_1 equals tau.
inline constexpr const char* cs_principal_tensile =
    "principal_tensile($self, v_ed, n_ed=0.0)\n--\n\n"
    "Principal tensile stress at the gross centroid under the shear force `v_ed` (N) and the axial force `n_ed` "
    "(N, compression negative), EN 1992-1-1 7.3 / EN 1992-2: `sigma_1 = -sigma_cp/2 + sqrt((sigma_cp/2)^2 + "
    "tau^2)` with the elastic shear stress `tau = V S / (b_w I)` of the derived shear geometry and the "
    "precompression `sigma_cp = -n_ed / A_c` (never negative), against `f_ctk,0.05 = 0.7 f_ctm`. Returns a "
    "`PrincipalStressVerdict`.";

// `prestress` is required here, while `n_ed` and `reconciliation` keep their defaults.
inline constexpr const char* cs_principal_tensile_prestressed =
    "principal_tensile_prestressed($self, v_ed, prestress, n_ed=0.0, reconciliation=None)\n--\n\n"
    "Prestressed principal-tensile-stress check (adds the resolved effective prestress).";

// With the default b_w = 1000.0 and d = 1.0, the product b_w d is 1000 mm2, so the returned force
// in N is 1000 times the larger bracketed stress in MPa.
inline constexpr const char* v_rd_c =
    "v_rd_c(c_rdc, k, rho_l, f_ck, sigma_cp=0.0, b_w=1000.0, d=1.0, k1=0.15, v_min=0.0)\n--\n\n"
    "EN 1992-1-1 Eq 6.2a/6.2b: `V_Rd,c = b_w d max(c_rdc k (100 rho_l f_ck)^(1/3) + k1 sigma_cp, v_min + k1 "
    "sigma_cp)` (N), `sigma_cp` compression positive (MPa). `k` (at most 2) and `rho_l` (at most 0.02) are used as "
    "given: keeping to those bounds is the caller's part.";

// The defaults cot_alpha = 0.0 and sin_alpha = 1.0 reduce the formula to asw_s z f_ywd cot_theta.
// For example, 0.5 × 400 × 434.8 × 2.5 ≈ 217400 N.
inline constexpr const char* v_rd_s =
    "v_rd_s(asw_s, z, f_ywd, cot_theta, cot_alpha=0.0, sin_alpha=1.0)\n--\n\n"
    "EN 1992-1-1 Eq 6.13 (Eq 6.8 for vertical links): `V_Rd,s = asw_s z f_ywd (cot_theta + cot_alpha) "
    "sin_alpha` (N).";

// With cot_alpha = 0, the last factor is cot_theta / (1 + cot_theta^2). That is 0.5 for cot_theta
// = 1 and about 0.345 for cot_theta = 2.5.
inline constexpr const char* v_rd_max =
    "v_rd_max(alpha_cw, b_w, z, nu1, f_cd, cot_theta, cot_alpha=0.0)\n--\n\n"
    "EN 1992-1-1 Eq 6.14 (Eq 6.9 for vertical links): `V_Rd,max = alpha_cw b_w z nu1 f_cd (cot_theta + "
    "cot_alpha) / (1 + cot_theta^2)` (N).";

}  // namespace tavrix::py::doc
