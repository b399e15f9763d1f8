// Snapping rings on the integer grid: what lies closer than the tolerance is made to coincide.
#pragma once

#include <cstdint>
#include <vector>

#include "ops/grid.hpp"
#include "tavrix/interrupt.hpp"

namespace tavrix::ops {

// Points of all rings that lie within `tolerance` of each other become one point (the first of
// them met, in ring order), and a point within `tolerance` of an edge of any ring, strictly
// between its ends, is inserted into that edge; repeated until nothing moves. Consecutive
// repeats are dropped. Rings keep their number and order; a ring may come out with fewer than
// three points or touching itself. Returns whether anything changed. When `stop` stops it, it
// returns at once with the rings half snapped: the caller reads `stop.stopped()` and drops them.
bool snap_rings(std::vector<IRing>& rings, std::int64_t tolerance, Stop stop = {});

}  // namespace tavrix::ops
