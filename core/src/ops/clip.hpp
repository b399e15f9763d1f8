// Clipper's Boolean operation on rings already on the integer grid, its rings rebuilt clean.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ops/grid.hpp"
#include "tavrix/ops.hpp"

namespace tavrix::ops {

// How overlapping rings of one operand fill: by the parity of their windings, or where the
// winding is positive (oriented rings whose regions add up).
enum class Fill : std::uint8_t { EvenOdd, Positive };

// `subject OP clip`, each operand filled by `fill`, as boundary rings with the region on their
// left (exteriors counter-clockwise, holes clockwise), repaired with `tolerance` (grid units).
// The operands are taken as they are: snap them first where they should meet. Interrupted when
// `stop` stops it before or after Clipper's sweep.
Result<std::vector<IRing>> clip_rings(std::vector<IRing> subject, std::vector<IRing> clip, BoolOp op, Fill fill,
                                      std::int64_t tolerance, Stop stop = {});

// The ring as Clipper gives a region it bounds alone: counter-clockwise, straight-through vertices
// dropped, from Clipper's first point; nothing for a ring narrower than the tolerance, as
// `clip_rings` drops it. For a ring known to be simple (it keeps farther than the tolerance from
// itself); anything else is handed to `clip_rings` in full. Interrupted when `stop` stops it
// before or after Clipper's sweep.
struct SettledRegion;
// `boolean`, telling in `settled` (where it is given) the grid the acceptance of the result fits
// and the points its rings share on it, when on that grid the result's rings keep apart but at
// those points as `normalise_region` would find them (ops/construct.hpp), and leaving it empty
// otherwise.
Result<std::vector<Polygon>> boolean_settled(std::span<const Polygon> subject, std::span<const Polygon> clip,
                                             BoolOp op, Stop stop, std::optional<SettledRegion>* settled);

Result<std::vector<IRing>> simple_ring(const IRing& ring, std::int64_t tolerance, Stop stop = {});

}  // namespace tavrix::ops
