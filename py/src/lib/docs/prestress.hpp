// Docstrings of the prestress classes (PrestressState, Reconciliation, PrestressDecomposition)
// and of the ConcreteSection methods on the prestress action. The first line of each
// callable's docstring is its signature.
#pragma once

namespace tavrix::py::doc {

// PrestressState

inline constexpr const char* prestress_state =
    "PrestressState(n_tendons)\n--\n\n"
    "Per-analysis prestress state: each tendon's effective tension and overstress participation.";

// The header has no `$self`, so the parsed signature is that of a callable with three required
// parameters and no receiver.
inline constexpr const char* prestress_uniform =
    "uniform(n_tendons, tension, rho)\n--\n\n"
    "A uniform state: every tendon at the same `(tension, rho)`.";

// All three arguments are required, so a single tendon cannot be updated in only one of tension or
// rho.
inline constexpr const char* prestress_set =
    "set($self, tendon, tension, rho)\n--\n\n"
    "Set one tendon's `(tension, rho)`.";

// `xi_1` has no default in the signature. The 1.0 named in the description is the value the state
// holds before this method is called.
inline constexpr const char* prestress_set_xi_1 =
    "set_xi_1($self, xi_1)\n--\n\n"
    "Set the section-wide partial-prestress surtension weight `xi_1` (the reference engine X.4): the tendon "
    "overstress is scaled by `xi_1` (in `(0, 1]`; see `tavrix.xi_1`). Default 1.0 (full).";

// This is a field docstring with no header, so it is shown as plain attribute documentation.
inline constexpr const char* prestress_xi_1 = "The section-wide surtension weight `xi_1` (1.0 if unset).";

// Both tension and rho take the tendon index `i` as a required argument.
inline constexpr const char* prestress_tension =
    "tension($self, i)\n--\n\n"
    "Effective tension of tendon `i` (MPa).";

inline constexpr const char* prestress_rho =
    "rho($self, i)\n--\n\n"
    "Overstress participation of tendon `i`.";

// `r` is required. For example, r=0.5 on a tendon at 1000 MPa gives a copy at 500 MPa with the
// same rho and xi_1.
inline constexpr const char* prestress_scaled =
    "scaled($self, r)\n--\n\n"
    "A copy with every tendon tension scaled by `r` (rho / xi_1 preserved). `r=1.0` identity.";

// With the defaults and P_m = 1000 MPa, the two states hold 1100 MPa and 900 MPa. Passing (1.05,
// 0.95) gives 1050 MPa and 950 MPa.
inline constexpr const char* prestress_dispersion_bounds =
    "dispersion_bounds($self, r_sup=1.10, r_inf=0.90)\n--\n\n"
    "EN 1992 cl. 5.10.9 ELS prestress dispersion: the `(sup, inf)` states `r_sup*P_m` and `r_inf*P_m`. "
    "Defaults to the post-tension `(1.10, 0.90)`; use `(1.05, 0.95)` for pre-tensioning. At ULS the "
    "dispersion collapses to `r=1.0`.";

// Reconciliation

inline constexpr const char* reconciliation = "The two EC2-silent G+P+Q reconciliation methods.";

// With the default pond=0.25, the short-term fraction is 0.25, which leaves 0.75 of the weighting
// to the long-term part.
inline constexpr const char* reconciliation_weighted_law =
    "weighted_law(pond=0.25)\n--\n\n"
    "Ponderation de la loi (weighted law): `pond` is the short-term fraction.";

// The default is the quoted string "identique", so the parsed signature shows a string default.
inline constexpr const char* reconciliation_return_to_zero =
    "return_to_zero(variant=\"identique\")\n--\n\n"
    "BPEL return to state 0 (retour a l'etat 0): `variant` is \"identique\" (the default) or \"instantane\".";

// PrestressDecomposition

inline constexpr const char* prestress_decomposition =
    "The reference engine `PRECONTRAINTE TOTALE` supplied-action decomposition: the supplied `total` prestress "
    "action split into the tendon-derived `isostatic` (primary) part and the `hyperstatic` (secondary) remainder "
    "`total - isostatic`. Each leg is a `(n, m_x, m_y)` tuple (`m_x = integral sigma y`, `m_y = integral sigma "
    "x`).";

// The three decomposition field docstrings have no header. They are plain attribute documentation.
inline constexpr const char* decomposition_total = "The supplied total prestress action `(n, m_x, m_y)`.";

inline constexpr const char* decomposition_isostatic =
    "The tendon-derived isostatic (primary) action `(n, m_x, m_y)`.";

// The subtraction is done per component. For example, total n=100 and isostatic n=80 give
// hyperstatic n=20, and the same holds for m_x and m_y.
inline constexpr const char* decomposition_hyperstatic =
    "The hyperstatic (secondary) remainder `total - isostatic`, as `(n, m_x, m_y)`.";

// ConcreteSection methods

inline constexpr const char* cs_prestress_isostatic_action =
    "prestress_isostatic_action($self, prestress, reconciliation=None)\n--\n\n"
    "The tendon-derived **isostatic** (primary) prestress resultant `(n, m_x, m_y)` of a `prestress` state on "
    "this section: the frozen locked-in cable forces at zero section strain (`m_x = integral sigma y`, "
    "`m_y = integral sigma x`). The reference engine `PRECONTRAINTE TOTALE` primary effort the cables exert; "
    "cross-checks the TENSIONS-derived isostatic path.";

// `prestress` and `total` are both required, and only `reconciliation` is optional.
inline constexpr const char* cs_decompose_total_prestress =
    "decompose_total_prestress($self, prestress, total, reconciliation=None)\n--\n\n"
    "the reference engine `PRECONTRAINTE TOTALE` decomposition: separate a supplied **total** prestress action "
    "`total = (n, m_x, m_y)` into its tendon-derived isostatic part and the hyperstatic remainder "
    "(`total - isostatic`). Returns a `PrestressDecomposition`.";

}  // namespace tavrix::py::doc
