// Outline offsetting, and the two ways it is done: Clipper's one closed offset of every ring, or
// the offset through the band of the boundary for large regions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tavrix/ops.hpp"

namespace tavrix::ops {

// How `offset_by` offsets.
// - Closed: Clipper's closed offset of all the rings at once (round joins). At each corner that
//   closes (a convex vertex when shrinking, a reflex one when growing) it draws a detour back to
//   the vertex, as long as the offset, and its union sweep then crosses a number of detours that
//   grows with the number of points: some n^2 on a ring of many short edges.
// - Band: the band of the boundary, the union of the open offsets (round joins, flat ends) of
//   stretches of `kStretchEdges` edges and of the corners where two stretches meet (a ring of at
//   most twice that many points: its closed line offset on both sides), united neighbours
//   first; the region is then united with it (growing) or has it taken away (shrinking), in one
//   last sweep. Near-linear, and it polls between stretches and between unions. Every join is
//   drawn once, from the same normals as the closed offset's: where the closed offset draws a
//   join from one end of its arc, the band may draw it from the other, and the two outlines then
//   differ within the arc tolerance; elsewhere they are the same but for the grid's rounding.
// - Chosen: Band for a region of at least `kBandMinPoints` points of which at least
//   `kBandMinClosingCorners` corners close, else Closed (whose results stay as they were).
enum class OffsetRoute : std::uint8_t { Chosen, Closed, Band };

inline constexpr std::size_t kBandMinPoints = 1000;
inline constexpr std::size_t kBandMinClosingCorners = 32;
inline constexpr std::size_t kStretchEdges = 64;

// `offset(polygons, amount, n_segments, stop)` by the given route.
Result<std::vector<Polygon>> offset_by(std::span<const Polygon> polygons, double amount, std::uint64_t n_segments,
                                       OffsetRoute route, Stop stop = {});

}  // namespace tavrix::ops
