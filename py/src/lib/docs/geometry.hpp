// Docstrings of the Geometry class, verbatim. The first line of each is the signature.
#pragma once

namespace tavrix::py::doc {

inline constexpr const char* geometry =
    "Geometry(outers, holes=None)\n--\n\n"
    "A cross-section material region built from outer contours minus holes.";

inline constexpr const char* geometry_from_polygons =
    "from_polygons(contours)\n--\n\n"
    "Build from one flat list of contours, auto-detecting holes by nesting (even-odd rule): "
    "a contour inside an odd number of others is a hole, inside an even number a solid, so "
    "outers and holes need no labels. The input is snap-rounded for robustness.";

inline constexpr const char* geometry_bounds = "`(xmin, ymin, xmax, ymax)`.";

inline constexpr const char* geometry_contours =
    "contours($self)\n--\n\n"
    "The raw vertex rings as `(outers, holes)` - every component exterior, then every hole, each "
    "an open `[(x, y), ...]` list (no repeated closing vertex). Inverse of the `Geometry(outers, "
    "holes)` constructor; useful to inspect or re-export a generated polygon.";

inline constexpr const char* geometry_union = "union($self, other)\n--\n\nBoolean union (`self | other`).";
inline constexpr const char* geometry_difference =
    "difference($self, other)\n--\n\nBoolean difference (`self - other`).";
inline constexpr const char* geometry_intersection =
    "intersection($self, other)\n--\n\nBoolean intersection (`self & other`).";
inline constexpr const char* geometry_symmetric_difference =
    "symmetric_difference($self, other)\n--\n\nBoolean symmetric difference (`self ^ other`).";

}  // namespace tavrix::py::doc
