// The cycle space of a wall graph. A breadth-first walk from node 0 grows a spanning tree; each
// wall left out of it closes one cell, the circulation along that wall and back through the
// tree. Flows that meet continuity at every node are one flow on the tree plus one circulation
// per cell, so closing a flow on the closed cells of a section is a system of one unknown per
// cell, and a tree (an open section) has none.
#pragma once

#include <cstddef>
#include <vector>

#include "tavrix/thinwall/graph.hpp"

namespace tavrix::thinwall {

// The walk visits the nodes in a first-in first-out order from node 0, scanning each node's
// walls in wall order; a node is reached through the first wall that leads to it.
struct SpanningTree {
    std::vector<std::size_t> order;   // the nodes in the order reached, node 0 first
    std::vector<std::size_t> wall;    // per node: the wall it was reached through (node 0: none)
    std::vector<std::size_t> parent;  // per node: the node it was reached from (node 0: itself)
};

SpanningTree spanning_tree(const WallGraph& graph);

// Cell c runs through entries first[c] .. first[c + 1] of `wall` and `sign`: the wall left out
// of the tree first, in its own direction, then the tree path from its end node back to its
// start node; a sign is +1 where the cell runs along the wall's direction, -1 against it.
// Cells are in the wall order of the walls that close them.
struct Cells {
    std::vector<std::size_t> first;  // empty when there is no cell
    std::vector<std::size_t> wall;
    std::vector<double> sign;

    std::size_t count() const { return first.empty() ? 0 : first.size() - 1; }
    // Per cell, the sum over its walls of sign x per_wall.
    std::vector<double> around(const std::vector<double>& per_wall) const;
    // Adds circulation c x sign to every wall of cell c.
    void add_to_walls(const std::vector<double>& circulation, std::vector<double>& per_wall) const;
    // C^T diag(s) C, row-major count x count: for two cells, the signed sum of s over the walls
    // they share.
    std::vector<double> matrix(const std::vector<double>& s) const;
};

Cells cells(const WallGraph& graph, const SpanningTree& tree);

// The flows, non-zero on the tree's walls only, that meet continuity at every node but node 0:
// at node i, what leaves at the starts of its walls less what arrives at their ends is
// load[i - 1]. Summed from the leaves towards node 0.
std::vector<double> tree_flows(const WallGraph& graph, const SpanningTree& tree, const std::vector<double>& load);

}  // namespace tavrix::thinwall
