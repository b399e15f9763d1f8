// Polygon Boolean operations and outline offsetting on a fitted integer grid.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tavrix/geometry.hpp"

namespace tavrix::ops {

enum class BoolOp : std::uint8_t { Union, Difference, Intersection, Xor };

// subject OP clip under the even-odd fill rule, the operands snapped onto each other first (as the
// geometry constructions snap); Interrupted when `stop` stops it. Results have exteriors counter-clockwise
// and holes clockwise, every ring closed; islands inside holes are polygons of their own.
Result<std::vector<Polygon>> boolean(std::span<const Polygon> subject, std::span<const Polygon> clip,
                                     BoolOp op, Stop stop = {});

// Offset of every ring by `amount` (positive grows) with round joins of `n_segments`
// steps per full turn (bounded to 8..200). A large outline is offset through the band of its
// boundary, in time near-linear in its points and within the joins' arc tolerance of Clipper's
// closed offset (core/src/ops/offset.hpp). Interrupted when `stop` stops it.
Result<std::vector<Polygon>> offset(std::span<const Polygon> polygons, double amount,
                                    std::uint64_t n_segments, Stop stop = {});

// A closed axis-aligned rectangle polygon.
Polygon box(double xmin, double ymin, double xmax, double ymax);

// `a OP b` accepted as a geometry (area test, orientation).
Result<Geometry> combine(const Geometry& a, const Geometry& b, BoolOp op, Stop stop = {});

}  // namespace tavrix::ops
