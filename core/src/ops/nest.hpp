// Boundary rings to polygons: each hole goes to the smallest exterior that contains it.
#pragma once

#include <span>
#include <vector>

#include "ops/grid.hpp"
#include "tavrix/interrupt.hpp"

namespace tavrix::ops {

// Rings that do not cross (they may touch at vertices), counter-clockwise for exteriors and
// clockwise for holes, as decided exactly from their areas; rings of no area are dropped. The
// polygons follow the order of their exteriors, each with its holes in ring order. A hole that no
// exterior contains bounds nothing and is dropped. When `stop` stops it, what it returns is to
// be dropped (the caller reads `stop.stopped()`).
std::vector<IPolygon> nest(std::vector<IRing> rings, Stop stop = {});

}  // namespace tavrix::ops
