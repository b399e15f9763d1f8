// Docstrings of the effort-frame functions, verbatim.
#pragma once

namespace tavrix::py::doc {

inline constexpr const char* transform_effort =
    "transform_effort(n, mx, my, x0, y0, angle)\n--\n\n"
    "Transform an effort triple `[N, Mx, My]` from a source frame (origin `(x0, y0)` in section coordinates, "
    "axes rotated by `angle` radians) into the Tavrix analysis frame (moments about the section coordinate "
    "origin). The reference engine `REPERE_EFFORTS` geometric adapter; pair with "
    "`ConcreteSection.brut_frame()` / `geometric_frame()`.";

}  // namespace tavrix::py::doc
