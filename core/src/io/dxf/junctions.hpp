// Open pieces that meet three or more at a point: a drawing read as the region its lines enclose.
//
// Where no more than two ends meet at any point, each end has one partner at most and the
// stitching of chain_open closes the same loops whatever the order of the entities. Where three
// or more meet (a rectangle divided by a line, a grid drawn with each shared edge once), the
// stitching would take whichever end it met first, and the loops would depend on the order of
// the entities in the file. Such parts of a drawing are read here instead: the pieces are the
// edges of a plane graph whose vertices are the points where their ends meet, and each block of
// it (see below) is read as the region its lines enclose, the union of the faces they bound. A
// graph depends on no order, so neither do the outlines.
#pragma once

#include <vector>

#include "tavrix/geometry.hpp"
#include "tavrix/interrupt.hpp"

namespace tavrix::io::dxf::detail {

// The pieces of the parts of a drawing without junctions, and the outlines of those with them.
struct JunctionReading {
    std::vector<std::vector<Point>> plain;  // for chain_open's stitching, in their order
    std::vector<std::vector<Point>> loops;  // one per connected part with a junction
};

// Ends meet when they lie within `tol` (mm) of each other, and the ends that meet, directly or
// through others, make one vertex, placed at the least of their points (by x, then y). A junction
// is a vertex with three or more ends of pieces that go somewhere (a piece whose points all lie
// within `tol` of its first encloses nothing and is not counted). A connected part of pieces
// with a junction, all of whose points are finite, is read as follows:
//   - its pieces become edges between their vertices, their end points moved onto the vertices;
//     a piece that goes nowhere is dropped, and so, one after the other, is every edge with an
//     end that no other edge meets (the pieces that would close no loop);
//   - what is left falls into blocks, the largest parts that no single vertex disconnects: a
//     closed loop that meets the rest at single points only (a hole touching the outline, two
//     outlines sharing a corner) is a block of its own, and so is a region divided by lines (a
//     chord, a grid);
//   - in each block the edges leaving each vertex are ordered by the angle of their first step,
//     and the faces of the block traced; the block's outer face is the one of least signed
//     area, and its boundary, turned counter-clockwise and starting at its least point, is the
//     block's loop (a block that encloses nothing, such as a line between two loops, gives none).
// The loops are then nested by the construction as any other rings: a block inside another's
// loop is a hole in it, as the same loop drawn apart would be. They come in the order of their
// first points. Every other piece goes to `plain`, in its order; with no junction, or a tolerance
// that is negative or not finite, `plain` is `pieces` as given and `loops` is empty. When `stop`
// stops the reading, nothing comes back and the caller reads `stop.stopped()`.
JunctionReading read_junctions(std::vector<std::vector<Point>> pieces, double tol, Stop stop);

}  // namespace tavrix::io::dxf::detail
