// Docstrings of the ConcreteSection analyses of the strain plane (forward integration,
// ultimate bending) and of UltimateResult. The first line of each callable's docstring is its
// signature.
#pragma once

namespace tavrix::py::doc {

// The `\n--\n\n` after the signature line is the CPython marker that lets `inspect` take that line
// as the text signature, with `$self` standing for the bound receiver; without it, help() shows
// the signature as ordinary text. The strain formula fixes the axis pairing: a curvature `chi_x`
// multiplies x, so it reaches `m_y = integral sigma x` rather than `m_x`.
inline constexpr const char* cs_section_forces =
    "section_forces($self, eps0, chi_x, chi_y)\n--\n\n"
    "Forward section resultants `(n, m_x, m_y)` for an imposed strain plane (strain at `(x, y)` is "
    "`eps0 + chi_x*x + chi_y*y`), integrating the section's own constitutive laws with the engine's mesh-free "
    "monomial integrator (`m_x = integral sigma y`, `m_y = integral sigma x`). The forward dual of "
    "`nonlinear_stress`: drive a known rupture / curvature plane to read its capacity directly - the path for a "
    "tension-carrying SPECIFIQUE (`specifique`) curve whose interaction extremes the EN 1992 steel-pivot diagram "
    "does not capture.";

// The defaults shown here (`theta=0.0`, `n=0.0`, both `None` options) are what Python callers see
// in the signature; the text ties `reconciliation` to a supplied `prestress`.
inline constexpr const char* cs_ultimate_bending =
    "ultimate_bending($self, theta=0.0, n=0.0, prestress=None, reconciliation=None)\n--\n\n"
    "ULS ultimate bending capacity for NA orientation `theta` and axial `n`. With\n"
    "`prestress` (a `PrestressState`) the tendons contribute (`reconciliation` optional).";

// Carries no signature block, unlike the callable entries, so `inspect` finds no text signature in
// it.
inline constexpr const char* ultimate_result = "ULS ultimate-bending result.";

// Taken about the coordinate origin, so under a nonzero axial force this value shifts when the
// same section is drawn translated, unlike `m_rd`.
inline constexpr const char* ultimate_result_m_x =
    "Moment `integral sigma y` of the ultimate plane about the section's coordinate origin, N.mm.";

// Same origin convention as `m_x`, with x and y swapped in the integrand.
inline constexpr const char* ultimate_result_m_y =
    "Moment `integral sigma x` of the ultimate plane about the section's coordinate origin, N.mm.";

// Taken about the gross centroid, which is why translating the drawing leaves it unchanged.
inline constexpr const char* ultimate_result_m_rd =
    "Resultant moment capacity magnitude about the gross centroid (the same wherever the section is drawn), "
    "N.mm.";

inline constexpr const char* cs_biaxial =
    "biaxial($self, n, n_points=48, prestress=None, reconciliation=None)\n--\n\n"
    "Biaxial bending diagram at fixed axial force `n`.";

inline constexpr const char* biaxial_diagram = "Biaxial bending diagram.";

// Holds only the signature block, so the Python help shows the signature with no body text.
inline constexpr const char* biaxial_point_in_diagram = "point_in_diagram($self, m_x, m_y)\n--\n\n";

inline constexpr const char* biaxial_delta_m =
    "delta_m($self, m_x, m_y)\n--\n\n"
    "Measured from `(n*c_y, n*c_x)`, the moments of the axial force `n` acting at the gross centroid.\n"
    "Signed margin along the moment-resultant ray `\u0394M = |M| - |M_edge|` (negative => justified).";

// For the load in the `delta_m` example, `r = 80 / 100 = 0.8`, below 1 and so justified; the two
// readings agree in sign about the edge.
inline constexpr const char* biaxial_utilization =
    "utilization($self, m_x, m_y)\n--\n\n"
    "Measured from `(n*c_y, n*c_x)`, the moments of the axial force `n` acting at the gross centroid.\n"
    "Signed utilization along the moment-resultant ray `r = |M| / |M_edge|` (< 1 justified).";

// The default `fixed="n"` keeps the ray reading of `utilization`; `"mx"` or `"my"` holds that
// component and moves only the other.
inline constexpr const char* biaxial_utilization_fixed =
    "utilization_fixed($self, m_x, m_y, fixed=\"n\")\n--\n\n"
    "Measured from `(n*c_y, n*c_x)`, the moments of the axial force `n` acting at the gross centroid (the free\n"
    "component from its value there).\n"
    "Signed utilization with one moment component fixed (the reference engine `FIXER`); `fixed` in\n"
    "{`\"n\"`, `\"mx\"`, `\"my\"`}.";

// Accepts the same `fixed` choices as `utilization_fixed`, giving the difference form of the same
// reading.
inline constexpr const char* biaxial_delta_m_fixed =
    "delta_m_fixed($self, m_x, m_y, fixed=\"n\")\n--\n\n"
    "Measured from `(n*c_y, n*c_x)`, the moments of the axial force `n` acting at the gross centroid (the free\n"
    "component from its value there).\n"
    "Signed `\u0394M` with one moment component fixed (the reference engine `FIXER`); `fixed` in "
    "{`\"n\"`,`\"mx\"`,`\"my\"`}.";

}  // namespace tavrix::py::doc
