// The regions that the geometry constructions build from rings.
#pragma once

#include <span>
#include <vector>

#include "ops/grid.hpp"
#include "tavrix/geometry.hpp"

namespace tavrix::ops {

// The union of the even-odd regions of `outers` less the union of those of `holes`, where no outer
// lies in a hole; an outer in a hole is an island in it, in order of the number of holes that hold
// a ring (ops/construct.cpp, Builder::level).
Result<std::vector<Polygon>> region_from_contours(std::span<const Ring> outers, std::span<const Ring> holes,
                                                  Stop stop = {});

// Each of the three fails with Interrupted when `stop` stops it.

// The region of rings sorted by nesting: a ring's depth is the number of other rings that hold
// every one of its points inside or on their boundary and at least one strictly inside, or, where
// all of them lie on the boundary, every one of its edges inside; a point is solid when the
// deepest ring whose even-odd region holds it has an even depth.
Result<std::vector<Polygon>> region_from_nesting(std::span<const Ring> rings, Stop stop = {});

// Polygons that are already a region (a transform or a Boolean operation made them), snapped
// onto themselves and oriented: where something lies within the vertex tolerance of something
// else, the boundary is rebuilt; otherwise the polygons come back as given, rings reversed where
// their orientation was wrong.
// `as_given`, where given, tells whether the polygons came back as they were.
Result<std::vector<Polygon>> normalise_region(std::vector<Polygon> polygons, Stop stop = {}, bool* as_given = nullptr);

// What a Boolean operation (ops/boolean.cpp) vouches for about its result: fitted onto `grid` (the
// grid that `normalise_region` fits to it), its rings keep apart but at the `shared` points (sorted;
// none: they keep apart), which are all the points they pass more than once, so that the look along
// them would find what it is told and is not made.
struct SettledRegion {
    Grid grid;
    std::vector<IPoint> shared;
};
Result<std::vector<Polygon>> normalise_region(std::vector<Polygon> polygons, const SettledRegion& settled,
                                              Stop stop = {}, bool* as_given = nullptr);

}  // namespace tavrix::ops
