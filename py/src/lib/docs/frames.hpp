// Docstrings of the effort-frame function and ConcreteSection methods, verbatim.
#pragma once

namespace tavrix::py::doc {

// `angle` is in radians here, while `Geometry.rotate` takes degrees. The output moments are about
// the section coordinate origin, the frame `ultimate_result_m_x` and `ultimate_result_m_y` use.
inline constexpr const char* transform_effort =
    "transform_effort(n, mx, my, x0, y0, angle)\n--\n\n"
    "Transform an effort triple `[N, Mx, My]` from a source frame (origin `(x0, y0)` in section coordinates, "
    "axes rotated by `angle` radians) into the Tavrix analysis frame (moments about the section coordinate "
    "origin). The reference engine `REPERE_EFFORTS` geometric adapter; pair with "
    "`ConcreteSection.brut_frame()` / `geometric_frame()`.";

// The returned triple has the `(x0, y0, angle)` argument order of `transform_effort`, so it can be
// unpacked straight into that call.
inline constexpr const char* cs_brut_frame =
    "brut_frame($self)\n--\n\n"
    "The `REPERE_EFFORTS BRUT` frame `(x0, y0, angle)`: the gross-section centroid and principal-axis rotation "
    "(radians). Compose with [`transform_effort`].";

// Uses the net rather than the gross centroid, so it differs from `brut_frame` only through what
// the tendons deduct.
inline constexpr const char* cs_geometric_frame =
    "geometric_frame($self)\n--\n\n"
    "The `REPERE_EFFORTS GEOMETRIQUE` frame `(x0, y0, angle)`: the net-section (ducts deducted) centroid and "
    "principal-axis rotation (radians).";

// Accepts only the three named frames; the result is in the same frame that `ultimate_bending`
// expects.
inline constexpr const char* cs_effort_to_analysis =
    "effort_to_analysis($self, n, mx, my, frame)\n--\n\n"
    "Transform an effort triple `[N, Mx, My]` expressed in the named `frame` (`\"brut\"` | `\"geometrique\"` | "
    "`\"section\"`) into the Tavrix analysis frame (moments about the section coordinate origin), ready for "
    "`ultimate_bending` / equilibrium.";

}  // namespace tavrix::py::doc
