// Docstrings of the service stresses: the StressState class and the three stress readings of
// ConcreteSection, verbatim. The first line of each callable's docstring is its signature.
#pragma once

namespace tavrix::py::doc {

inline constexpr const char* stress_state = "Resolved stress state (per-bar stress/strain + extreme concrete stress).";

inline constexpr const char* stress_state_bars = "Per-bar `(x, y, strain, stress)` tuples.";

// A tendon tuple has six fields against a bar's four: force and overstress follow strain and
// stress.
inline constexpr const char* stress_state_tendons = "Per-tendon `(x, y, strain, stress, force, overstress)` tuples.";

// Worked probe: eps0 = 0.001, chi_x = 1e-6 and chi_y = 0 give the fibre at (200, 0) a strain of
// 0.001 + 1e-6 × 200 = 0.0012.
inline constexpr const char* stress_state_plane =
    "The resolved equilibrium strain plane `(eps0, chi_x, chi_y)`; strain at `(x, y)` is "
    "`eps0 + chi_x*x + chi_y*y` (use to probe any fibre, e.g. a nested-region corner).";

// Mind the moment naming: m_x integrates sigma times y and m_y integrates sigma times x, so each
// moment pairs with the other coordinate.
inline constexpr const char* cs_nonlinear_stress =
    "nonlinear_stress($self, n, m_x, m_y, prestress=None, reconciliation=None)\n--\n\n"
    "Nonlinear stress under `(n, m_x, m_y)` (`m_x = integral sigma y`, `m_y = integral sigma x`).";

// phi = 0 applies no creep reduction; a larger phi lowers the long-term modulus used for a
// prestressed section.
inline constexpr const char* cs_elastic_cracked_stress =
    "elastic_cracked_stress($self, n, m_x, m_y, prestress=None, reconciliation=None, phi=0.0)\n--\n\n"
    "Elastic cracked-section stress under `(n, m_x, m_y)`. For a prestressed section, `reconciliation` + "
    "`phi` select the long-term effective modulus (`phi = 0`: instantaneous).";

inline constexpr const char* cs_elastic_uncracked_stress =
    "elastic_uncracked_stress($self, n, m_x, m_y, prestress=None, reconciliation=None, phi=0.0)\n--\n\n"
    "Elastic uncracked-section stress under `(n, m_x, m_y)`. For a prestressed section, `reconciliation` + "
    "`phi` select the long-term effective modulus (`phi = 0`: instantaneous).";

}  // namespace tavrix::py::doc
