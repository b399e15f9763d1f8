// Whether imported elements overlap, read from the edges that one element alone runs along.
//
// Each element's corner triangle, run counter-clockwise, covers the points on the left of its
// edges. An edge run both ways (two elements side by side) changes nothing, so the number of
// elements covering a point is the winding number of what is left: the sides, the edges that one
// element alone runs along. A sweep across the plane keeps the sides it meets in their order from
// below; the number of elements covering each gap between two of them is the sum of what the
// sides below add (+1 for a side with its element above it, -1 below), and no gap may be covered
// twice. Two sides that cross mark two elements that overlap at once, as the sweep checks each
// pair of sides that come next to each other (so that it never passes a crossing, after which
// its order would be wrong). Every decision is an exact orientation test on the integer grid of
// the polygon operations; the cost grows as s log s for s sides, a few for a mesh of one piece.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "tavrix/error.hpp"
#include "tavrix/interrupt.hpp"
#include "tavrix/mesh.hpp"

namespace tavrix::mesh {

// A corner edge as its element runs it: from node `from` to node `to`, the element on its left.
struct Side {
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    std::uint64_t element = 0;
};

// Two elements (places in `elements`, the smaller first) whose corner triangles share interior
// points, or nothing. `sides` are the corner edges that one element alone runs along, every
// element of positive area run counter-clockwise (by the sign of its area in doubles), an edge
// run both ways by two elements left out; an edge run twice the same way is the caller's to
// refuse. When the sweep finds a gap covered twice it names the element above the side below the
// gap and the first element in element order whose corner triangle overlaps it; should none do
// (a corner triangle that the grid flattens), both places are that one element. Every node a
// side or element uses must be finite and within kMaxCoordinate. Interrupted when `stop` stops
// it.
Result<std::optional<std::pair<std::uint64_t, std::uint64_t>>> overlapping_elements(std::span<const Point> nodes,
                                                                                   std::span<const Tri6> elements,
                                                                                   std::span<const Side> sides,
                                                                                   Stop stop = {});

}  // namespace tavrix::mesh
