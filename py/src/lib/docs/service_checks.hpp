// Docstrings of the EN 1992 service checks: the stress-limit and crack-width methods of
// ConcreteSection, their result classes and the crack-control module functions. The first line
// of each callable's docstring is its signature.
#pragma once

namespace tavrix::py::doc {

// The result-class docstrings from here have no signature header.
inline constexpr const char* sls_stress_verdict = "SLS stress-limit verdict.";

inline constexpr const char* crack_width_result = "Crack-width result.";

inline constexpr const char* simplified_crack_verdict =
    "Simplified crack-control verdict (the reference engine X.7: sigma_s <= 1000 w_k).";

// The escaped quotes make "characteristic" a string default. The combination aliases in the
// description are part of the docstring text only.
inline constexpr const char* cs_sls_stress =
    "sls_stress($self, n, m_x, m_y, combination=\"characteristic\", alpha_cc=1.0, cracked=True)\n--\n\n"
    "EN 1992 7.2 service stress check under `(n, m_x, m_y)` (`m_x = integral sigma y`, "
    "`m_y = integral sigma x`): concrete compression against `k f_ck` for the `combination` "
    "(\"characteristic\"/\"char\", \"frequent\"/\"freq\", \"quasi_permanent\"/\"quasi-permanent\"/\"qp\"), "
    "reinforcement tension against the steel card's limit (default `0.8 f_yk`), and the pile caps of a "
    "pile section. `cracked` selects the elastic service branch (the reference engine `ELS` / "
    "`ELS_NON_FISSURE`): True the cracked-section field, in which concrete carries no tension; False the "
    "uncracked field, in which concrete shares the tension and the reinforcement stress is markedly lower. "
    "`alpha_cc` is recorded in the design parameters but no limit of this check reads it.";

// For example, h = 500 and d = 450 give 2.5 × 50 = 125 and 500 / 2 = 250, so h_c,eff = 125. The
// literals join without inserted spaces, so each piece ends with a space where the text continues.
inline constexpr const char* cs_crack_width_section =
    "crack_width_section($self, n, m_x, m_y, kt=0.4, w_max=0.3)\n--\n\n"
    "EN 1992 7.3.4 crack width under `(n, m_x, m_y)` with every input derived from the geometry: "
    "`sigma_s` from the cracked elastic stress state, the effective tension area `A_c,eff` "
    "(`h_c,eff = min(2.5 (h - d), h / 2)`) from the section outline at the tension face, `rho_p,eff = "
    "A_s / A_c,eff`, the equivalent bar diameter and the cover of the tension bars, every depth read across "
    "the neutral axis (from the compressed face to the tension face). Where the tension bars lie more than "
    "`5 (c + phi / 2)` apart (a lone bar: the width of `A_c,eff`), the crack spacing is `s_r,max = 1.3 (h - x)` "
    "(EN 1992-1-1 7.3.4(3)). Where no fibre is compressed (a member in tension), `k2 = (eps_1 + eps_2) / "
    "(2 eps_1)` (Eq 7.13) in place of 0.5 and `A_c,eff` is the strips along both faces (Fig 7.1(c)), each "
    "`min(2.5 (h - d), h / 2)` deep from its own face with the bars nearer it, `rho_p,eff` counting the bars "
    "inside them; the faces lie across the strain gradient or, under a uniform tension, across the thinnest "
    "direction of the outline. `kt` is the "
    "load-duration factor (0.4 long-term, 0.6 short-term) and `w_max` the limit in mm driving `ok`. A zero "
    "(passing) width is returned when no reinforcement is in tension.";

// For example, c = 30, phi = 16 and rho_p,eff = 0.02 give s_r,max = 102 + 136 = 238 mm. The later
// factors `e_s`, `kt` and `w_max` have defaults, and the first six arguments are required.
inline constexpr const char* crack_width =
    "crack_width(sigma_s, cover, bar_dia, rho_p_eff, f_ct_eff, alpha_e, e_s=200000.0, kt=0.4, w_max=0.3)\n--\n\n"
    "EN 1992 7.3.4 characteristic crack width over explicit inputs: `s_r,max = 3.4 c + 0.17 phi / rho_p,eff` "
    "(Eq 7.11), `eps_sm - eps_cm = max((sigma_s - kt f_ct,eff / rho_p,eff (1 + alpha_e rho_p,eff)) / E_s, "
    "0.6 sigma_s / E_s)` (Eq 7.9), `w_k = s_r,max (eps_sm - eps_cm)` (Eq 7.8); `ok` is `w_k <= w_max`.";

// For example, h = 550 lies half-way between 300 and 800, so k = 1.0 - 0.35 × 0.5 = 0.825.
inline constexpr const char* crack_control_k =
    "crack_control_k(h)\n--\n\n"
    "EN 1992 7.3.2(2) size factor `k` for a section depth (or flange width) `h` in mm: 1.0 for "
    "`h <= 300`, 0.65 for `h >= 800`, linear between.";

// For example, kc = 0.4, k = 1.0, fct_eff = 2.9, act = 100000 and sigma_s = 500 give 0.4 × 1.0 ×
// 2.9 × 100000 / 500 = 232 mm2.
inline constexpr const char* crack_control_min_as =
    "crack_control_min_as(kc, k, fct_eff, act, sigma_s)\n--\n\n"
    "EN 1992 Eq 7.1 minimum crack-control reinforcement `A_s,min = kc k f_ct,eff A_ct / sigma_s` (mm2; 0 "
    "when `sigma_s <= 0`). Pass the result to `SizingOptions.with_crack_control_min` to impose it as a "
    "sizing floor.";

// For example, w_max = 0.3 gives a steel stress limit of 300 MPa.
inline constexpr const char* simplified_crack =
    "simplified_crack(sigma_s, w_max)\n--\n\n"
    "Simplified crack control (the reference engine X.7): `sigma_s <= 1000 w_max`. The steel-card `w_max` "
    "overrides are not applied here; the passed `w_max` is used unchanged.";

}  // namespace tavrix::py::doc
