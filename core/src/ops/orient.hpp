// Rings of a Boolean result that Clipper hands on turned the wrong way round.
//
// Clipper parts an output ring where it comes back to a point, and decides whether the part split
// off is a hole of the rest from the part's points alone: where all of them lie on the rest at
// that time, it takes the part for a hole and turns it round, whichever side of it the region lies
// on (an xor of parts that touch in a loop does this); and it may run a loop within a ring the
// wrong way, which the trace that parts rings where they pass a point twice hands on as a ring of
// its own. It may also hand on turned round a ring that touches no other: the thin ring between
// an operand's hole and its outline where they meet at a point, cut off by an edge of the other
// operand level with sides of both, comes out alone and clockwise, and read as a hole it would
// be dropped, or cut out of a ring round it.
// Round a point that rings share, the edges of rings that run the right way alternate, out and in
// (the region lies left of each), so that with the other rings there known, one way of a ring
// keeps that alternation and the other breaks it. The first ring of a group that touch, and a ring
// that touches none, is read from the rings themselves: they bound the region, so a point lies in
// it when it lies in an odd number of them, whichever way they run. A ring that touches none and
// lies in no other ring's box has nothing round it and runs counter-clockwise, unread.
#pragma once

#include <vector>

#include "ops/grid.hpp"
#include "tavrix/interrupt.hpp"

namespace tavrix::ops {

// Turns round the rings that run the wrong way, of rings that bound a region edge for edge but
// may run either way where they pass a point of `shared` (sorted: the points that they pass more
// than once); a ring that passes none is taken to run the right way. When `stop` stops it, what it
// leaves is to be dropped (the caller reads `stop.stopped()`).
void orient_touching(std::vector<IRing>& rings, const std::vector<IPoint>& shared, Stop stop = {});

// The same for every ring: those that pass no point of `shared` are read too.
void orient_rings(std::vector<IRing>& rings, const std::vector<IPoint>& shared, Stop stop = {});

}  // namespace tavrix::ops
