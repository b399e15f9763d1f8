// Cancelling the overlapping collinear edges of closed paths on Clipper's integer grid.
#pragma once

#include <polyclipping/clipper.hpp>

namespace tavrix::ops {

// Replaces `paths` by closed paths of the same even-odd region in which no two edges overlap
// along a line, and returns whether anything changed (when nothing overlaps, `paths` is left
// exactly as it was). Collinear overlapping edges cost the clipper work and memory that grow
// with the product of their numbers (a ring tracing the same triangle a thousand times needs
// tens of gigabytes); here they cost O(n log n): on each line, the parts covered an even
// number of times are dropped (they do not change the parity of any crossing) and those
// covered an odd number of times are kept once, split at every vertex on the line. What is
// left has an even number of edges at each vertex and is chained into closed walks again.
bool cancel_overlapping_edges(ClipperLib::Paths& paths);

}  // namespace tavrix::ops
