// The elimination order of the warping system, from the mesh rather than from the matrix.
#pragma once

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/mesh.hpp"

namespace tavrix::fea {

// A fill-reducing elimination order of the six-node system of `elements` over `n` nodes: order[k]
// is the node eliminated k-th, each node once.
//
// The system's graph is the graph of the corner nodes with a node on each edge. Approximate
// minimum degree orders the corner graph, four times smaller than the whole; each midside node
// is then eliminated just before the first of its edge's two corners (the corner's own
// elimination would join them anyway). Measured on the thin walls of rolled sections at 1.65
// million nodes, against minimum degree on the whole graph: the ordering takes a fraction of
// the time, and the factor has 18 % fewer entries and costs 37 % fewer operations.
// A node in no element is eliminated last. On failure, CHOLMOD's description (out of memory).
std::expected<std::vector<int>, std::string> corner_graph_order(std::span<const Tri6> elements, std::size_t n);

}  // namespace tavrix::fea
