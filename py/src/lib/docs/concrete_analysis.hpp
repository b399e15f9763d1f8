// Docstrings of the ConcreteSection analyses of the strain plane (forward integration,
// ultimate bending) and of UltimateResult. The first line of each callable's docstring is its
// signature.
#pragma once

namespace tavrix::py::doc {

inline constexpr const char* cs_section_forces =
    "section_forces($self, eps0, chi_x, chi_y)\n--\n\n"
    "Forward section resultants `(n, m_x, m_y)` for an imposed strain plane (strain at `(x, y)` is "
    "`eps0 + chi_x*x + chi_y*y`), integrating the section's own constitutive laws with the engine's mesh-free "
    "monomial integrator (`m_x = integral sigma y`, `m_y = integral sigma x`). The forward dual of "
    "`nonlinear_stress`: drive a known rupture / curvature plane to read its capacity directly - the path for a "
    "tension-carrying SPECIFIQUE (`specifique`) curve whose interaction extremes the EN 1992 steel-pivot diagram "
    "does not capture.";

}  // namespace tavrix::py::doc
