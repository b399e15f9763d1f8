// Polygon Boolean operations and outline offsetting on a fitted integer grid.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tavrix/geometry.hpp"

namespace tavrix::ops {

enum class BoolOp : std::uint8_t { Union, Difference, Intersection, Xor };

// subject OP clip under the even-odd fill rule. Results have exteriors counter-clockwise
// and holes clockwise, every ring closed; islands inside holes are polygons of their own.
Result<std::vector<Polygon>> boolean(std::span<const Polygon> subject, std::span<const Polygon> clip,
                                     BoolOp op);

// Offset of every ring by `amount` (positive grows) with round joins of `n_segments`
// steps per full turn (bounded to 8..200).
Result<std::vector<Polygon>> offset(std::span<const Polygon> polygons, double amount,
                                    std::uint64_t n_segments);

// Signed area and first moments (the integrals of 1, x and y) of a region.
struct AreaSums {
    double area = 0.0;
    double sx = 0.0;
    double sy = 0.0;
};

// The sums of `polygons` intersected with the box (xmin, ymin)-(xmax, ymax) under the
// even-odd rule, taken straight from the library's output rings (outers positive, holes
// negative) without building polygons: the box-clip queries run thousands of times.
Result<AreaSums> box_sums(std::span<const Polygon> polygons, double xmin, double ymin, double xmax, double ymax);

// A closed axis-aligned rectangle polygon.
Polygon box(double xmin, double ymin, double xmax, double ymax);

}  // namespace tavrix::ops

namespace tavrix::ops {

// `a OP b` accepted as a geometry (area test, orientation).
Result<Geometry> combine(const Geometry& a, const Geometry& b, BoolOp op);

}  // namespace tavrix::ops
