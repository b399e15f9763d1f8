// Node and element numbering along a Hilbert curve through the section, for the locality of
// the sparse solve.
#pragma once

#include <cstdint>

#include "tavrix/mesh.hpp"

namespace tavrix::mesh {

// Renumbers the nodes of `mesh` in the order of a Hilbert curve over their bounding box (node
// 0 stays node 0, so that the node pinned by the warping solve is the same point), rewrites
// the elements to the new numbers and sorts them, with their regions, by their first node in
// the new order. A node numbering in which neighbours have near numbers keeps the fill-in
// ordering, the symbolic analysis, the assembly and the dense blocks of the factorisation in
// cache; the triangulator's own numbering scatters neighbours across the whole mesh.
void order_along_curve(Mesh& mesh);

// Distance along the Hilbert curve of cell (x, y) of the grid of 2^20 by 2^20 cells (x and y
// below 2^20): the curve starts in cell (0, 0), fills each quadrant of the grid before the next,
// and steps from a cell to one beside it.
std::uint64_t hilbert_index(std::uint32_t x, std::uint32_t y);

}  // namespace tavrix::mesh
