// Docstrings of the Geometry class, verbatim. The first line of each is the signature.
#pragma once

namespace tavrix::py::doc {

// `holes` defaults to `None`, so a region can be built from outers alone.
inline constexpr const char* geometry =
    "Geometry(outers, holes=None)\n--\n\n"
    "A cross-section material region built from outer contours minus holes.";

// Worked case: a ring inside one other contour is a hole, and a ring inside that hole, at depth
// two, is a solid island.
inline constexpr const char* geometry_from_polygons =
    "from_polygons(contours)\n--\n\n"
    "Build from one flat list of contours, auto-detecting holes by nesting (even-odd rule): "
    "a contour inside an odd number of others is a hole, inside an even number a solid, so "
    "outers and holes need no labels. The input is snap-rounded for robustness.";

// Order is min x, min y, max x, max y.
inline constexpr const char* geometry_bounds = "`(xmin, ymin, xmax, ymax)`.";

// Rings are open: a square comes back as four vertices, not five, and can be passed back to the
// constructor as it is.
inline constexpr const char* geometry_contours =
    "contours($self)\n--\n\n"
    "The raw vertex rings as `(outers, holes)` - every component exterior, then every hole, each "
    "an open `[(x, y), ...]` list (no repeated closing vertex). Inverse of the `Geometry(outers, "
    "holes)` constructor; useful to inspect or re-export a generated polygon.";

// The text links each method to a Python operator.
inline constexpr const char* geometry_union = "union($self, other)\n--\n\nBoolean union (`self | other`).";
inline constexpr const char* geometry_difference =
    "difference($self, other)\n--\n\nBoolean difference (`self - other`).";
inline constexpr const char* geometry_intersection =
    "intersection($self, other)\n--\n\nBoolean intersection (`self & other`).";
inline constexpr const char* geometry_symmetric_difference =
    "symmetric_difference($self, other)\n--\n\nBoolean symmetric difference (`self ^ other`).";

}  // namespace tavrix::py::doc

namespace tavrix::py::doc {

inline constexpr const char* geometry_shift = "shift($self, dx, dy)\n--\n\nTranslate by `(dx, dy)`.";

// Angles here are in degrees, unlike the radian frames of `transform_effort`; omitting `origin`
// rotates about the centroid.
inline constexpr const char* geometry_rotate =
    "rotate($self, angle, origin=None)\n--\n\n"
    "Rotate `angle` degrees (CCW) about `origin` (default: the centroid).";

// Worked case: `mirror("x", 10)` maps (3, 4) to (3, 16). The axis letter names the line's axis,
// while in `complete_symmetry` `"y"` flips y.
inline constexpr const char* geometry_mirror =
    "mirror($self, axis, about=0.0)\n--\n\n"
    "Reflect across the line `axis = about`: axis \"x\" mirrors across the horizontal line "
    "y = `about`, axis \"y\" across the vertical line x = `about`.";

inline constexpr const char* geometry_align_center =
    "align_center($self, to=None)\n--\n\n"
    "Translate so the centroid sits on `to` (default: the origin).";

// Besides abutting on `side`, it also centres this geometry along the other axis.
inline constexpr const char* geometry_align_to =
    "align_to($self, other, side)\n--\n\n"
    "Translate so that this geometry abuts `other` on `side` (\"left\", \"right\", \"top\" or "
    "\"bottom\"), centred on the perpendicular axis.";

// Worked case: the default 64 segments per full turn gives 16 segments on a 90-degree convex
// corner.
inline constexpr const char* geometry_offset_perimeter =
    "offset_perimeter($self, amount, n_segments=64)\n--\n\n"
    "Offset the perimeter by `amount` (positive grows, negative shrinks), rounding corners with "
    "`n_segments` per full turn.";

// Left and right follow the direction from `p1` to `p2`, so swapping the points swaps the pair.
inline constexpr const char* geometry_split =
    "split($self, p1, p2)\n--\n\n"
    "Split along the infinite line through `p1` and `p2`; returns `(left, right)` relative to the "
    "directed line (`None` for an empty side).";

// Because union is order-independent, the same copies give the same region whatever order they are
// united in.
inline constexpr const char* geometry_complete_symmetry =
    "complete_symmetry($self, sym)\n--\n\n"
    "Complete a region drawn as a half or a quarter across a declared `SECTION SYMETRIE` (`sym` "
    "one of \"y\", \"z\", \"yz\"): reflect it about the symmetry axes through the origin and "
    "unite the copies by Boolean union. \"y\" means symmetric about the Y axis (flips y), \"z\" "
    "about the Z axis (flips x), \"yz\" both (quarter-defined); the result does not depend on "
    "the order.";

}  // namespace tavrix::py::doc
