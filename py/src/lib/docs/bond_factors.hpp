// Docstrings of the bond-factor module functions. The first line is the signature.
#pragma once

namespace tavrix::py::doc {

// Returns NaN rather than raising an error for the one n/a combination.
inline constexpr const char* xi_bond =
    "xi_bond(kind, pre_tensioned=False, high_strength=False)\n--\n\n"
    "Bond ratio `xi` (the reference engine X.4 / EN 1992 Table 6.2) by tendon `kind` (\"smooth\"/\"strand\"/ "
    "\"indented\"/\"ribbed\"), `pre_tensioned` vs post-tensioned bonded, and `high_strength` (>= C70/85). Returns "
    "NaN for the n/a smooth-bars-wires pre-tensioned combination.";

// Example: xi 0.5, phi_s 12 and phi_p 24 give sqrt(0.5·12/24) = 0.5, so xi_1 = 0.5. With phi_s 16
// and phi_p 8 the root is 1, and the min caps xi_1 at 1.
inline constexpr const char* xi_1 =
    "xi_1(xi, phi_s, phi_p)\n--\n\n"
    "Partial-prestress surtension weight `xi_1 = min(1, sqrt(xi phi_s/phi_p))` (the reference engine X.4): `xi` "
    "from `xi_bond`, `phi_s` the largest passive-bar diameter, `phi_p` the equivalent tendon diameter. Pass to "
    "`PrestressState.set_xi_1`.";

}  // namespace tavrix::py::doc
