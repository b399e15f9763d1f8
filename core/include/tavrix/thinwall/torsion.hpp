// Uniform (St-Venant) torsion of a wall graph: the torsion constant split into its open-wall
// part (each wall's own thickness) and its closed-cell part (circulating Bredt flows), and the
// wall flows of a unit torque. Units: mm, mm^4, flows per unit torque in 1/mm^2.
#pragma once

#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/thinwall/graph.hpp"

namespace tavrix::thinwall {

struct UniformTorsion {
    // Per wall: the (constant) flow along the wall for a unit torque, positive from a to b,
    // 1/mm^2; the flow in N/mm under a torque T in N.mm is phi * T. Zero on open walls.
    std::vector<double> phi;
    // Per wall: (a - c) x (b - c) about the mid-point centroid c, mm^2 (positive when the wall
    // turns counter-clockwise about c).
    std::vector<double> b_k;
    double k0 = 0.0;  // open-wall constant, sum of the walls' integral e^3/3 ds, mm^4
    double k1 = 0.0;  // closed-cell constant k - k0, mm^4
    double k = 0.0;   // total torsion constant, mm^4
};

// k0 in closed form (the sum of the walls' integrals of e^3 / 3); the closed cells by
// Bredt-Batho on the cycle space of the graph, one circulation per independent cell (one dense
// solve of one row per cell, lever arms taken on the graph moved to its mid-point centroid and
// scaled to unit size): a tree has no cell, k1 = 0 and every flow 0 exactly, whatever the
// slenderness of its walls. k * phi is the flow of a unit twist with unit shear modulus.
//
// Errors, in this order: InvalidWallGraph from check_finite_nodes for a node that is not
// finite; UnsupportedOperation from check_dense_size for a graph too large for the dense solves
// of the thin-wall analysis; SingularWarpingSystem, the dense solve's own ("dense system is
// numerically singular"), and "uniform torsion: degenerate twist (eta ~ 0)" when k, minus the
// inverse of the twist of a unit torque, comes out zero or not finite.
Result<UniformTorsion> uniform_torsion(const WallGraph& graph);

}  // namespace tavrix::thinwall
