// Stresses of a section with stub walls, from those of the section without them.
#pragma once

#include <cstddef>
#include <vector>

#include "tavrix/thinwall/graph.hpp"
#include "tavrix/thinwall/shear.hpp"

namespace tavrix::thinwall {

// One WallStress per wall of `section`, at its own effective stations of `n`: a remaining wall
// takes the stresses of its wall in `free.graph` (at the same fractions of the wall); an
// absorbed wall carries the flow that meets continuity with them at its nodes
// (StubFree::absorbed_flows), divided by its thickness at each station.
std::vector<WallStress> with_absorbed_walls(const StubFree& free, const WallGraph& section,
                                            const std::vector<WallStress>& remaining, std::size_t n);

}  // namespace tavrix::thinwall
