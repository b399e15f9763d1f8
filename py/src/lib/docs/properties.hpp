// Docstrings of the geometric and plastic result classes, verbatim.
#pragma once

namespace tavrix::py::doc {

// The adjacent literals join into one string. The trailing space at the end of each piece is what
// keeps the words separated in the result.
inline constexpr const char* geometric_results =
    "Geometric properties (exact, mesh-free): net area, centroid (`cx`, `cy`), second moments "
    "about the centroidal axes (`ixx_c`, `iyy_c`, `ixy_c`), principal second moments (`i11` >= "
    "`i22`) and principal angle `phi_deg` in degrees, elastic section moduli for the top and "
    "bottom (`zxx_plus`, `zxx_minus`) and the right and left (`zyy_plus`, `zyy_minus`) extreme "
    "fibres, radii of gyration (`rx`, `ry`) and the perimeter of the exterior rings. Units: mm, "
    "mm2, mm3, mm4.";

// This is a class docstring with no signature header.
inline constexpr const char* plastic_results = "Plastic properties (mesh-free).";

}  // namespace tavrix::py::doc
