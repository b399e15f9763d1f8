// From the boundary of a region, given as rings with the region on their left, to clean rings.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ops/grid.hpp"
#include "tavrix/interrupt.hpp"

namespace tavrix::ops {

// Rebuilds the boundary rings of the region that lies on the left of the given rings' edges
// (exteriors counter-clockwise, holes clockwise), so that:
// - points closer than `tolerance` are one point and none lies that close to an edge it is not
//   an end of (the rings are snapped first), so no edge is shorter than the tolerance;
// - an edge run both ways (two pieces that share a boundary, or the two sides of a slit) is no
//   boundary at all, so pieces that touch along an edge come out as one;
// - rings that touch at a vertex are traced as separate rings where the region's corners there
//   are separate, each keeping the region on its left, and no ring passes a vertex twice: a
//   hole touching the outline or another hole at a point is a ring of its own touching there;
// - rings narrower than the tolerance (twice the area over the length) and rings of fewer than
//   three points are dropped, and so is a vertex where a ring runs straight on, unless another
//   ring passes through it.
// When no edge needs any of this, every ring comes back as it was given, in the same order and
// from the same first point. When `stop` stops it, what it returns is to be dropped (the caller
// reads `stop.stopped()`).
//
// `from_clipper` says that the rings are a result of Clipper's: those it turned the wrong way round
// are turned back before they are traced, and loops it ran the wrong way within a ring after
// (ops/orient.hpp).
std::vector<IRing> repair_boundary(std::vector<IRing> rings, std::int64_t tolerance, Stop stop = {},
                                   bool from_clipper = false);

struct Contacts;
// The same, told what a look along the rings (ops/contacts.hpp) found: a complete look over these
// rings, or over more rings of which these are the groups joined by shared points (every point
// that it found shared and these rings pass, they pass more than once).
std::vector<IRing> repair_boundary(std::vector<IRing> rings, std::int64_t tolerance, Stop stop, const Contacts& look,
                                   bool from_clipper = false);

// `repair_boundary`, whose look along the rings is made at `tolerance + margin` for the grouping
// by contact (ops/contacts.hpp) and answers for the repair too where it found nothing to snap.
// `settled` is given where the rings came back with every edge as given (none dropped, no vertex
// dropped, though a walk may part them where they share a point) and that look found them apart
// but at the points they share: every two edges that share no end, and the far end of either of
// two that share one from the other, farther than `tolerance + margin` from each other, no edge
// run twice, within the look's budget. It holds those points, sorted (none: the rings keep apart).
// A look over the same edges moved by less than `margin` (by at most as much as they are apart,
// the shared points staying shared) at a tolerance of at most `tolerance + 1`, even on a finer
// grid, finds the same: nothing to snap, the rings apart but at the moved points.
std::vector<IRing> repair_settled(std::vector<IRing> rings, std::int64_t tolerance, std::int64_t margin, Stop stop,
                                  std::optional<std::vector<IPoint>>& settled, bool from_clipper = false);

}  // namespace tavrix::ops
