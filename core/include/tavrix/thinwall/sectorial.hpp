// The principal sectorial coordinate (warping function) of a wall graph about its shear
// centre, for open and closed profiles (on a closed cell the unit-twist flow is taken off the
// lever-arm increment, so warping is single-valued), the warping constant, and the record of
// every section constant of the thin-wall analysis. Units: mm, mm^2 (omega), mm^4, mm^6.
#pragma once

#include <utility>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/thinwall/graph.hpp"
#include "tavrix/thinwall/shear.hpp"
#include "tavrix/thinwall/torsion.hpp"

namespace tavrix::thinwall {

struct SectorialProperties {
    std::vector<double> i_omega_k;  // per wall: integral of (omega - mean)^2 e ds, mm^6
    std::vector<double> omega;      // per node: principal sectorial coordinate, mm^2
    double i_omega = 0.0;           // warping constant, the sum of i_omega_k in wall order, mm^6
    double s_omega = 0.0;           // sectorial first moment after normalisation (0 to rounding), mm^4
    double ic = 0.0;                // sum of wall area x (distance of its line from the shear centre)^2, mm^4
    Point shear_centre;             // offset from the exact centroid, mm
};

// The thin-wall section constants.
struct ThinWallResults {
    std::vector<double> i_omega_k;  // per wall, mm^6
    std::vector<double> phi;        // per wall, unit-torque flows, 1/mm^2
    std::vector<double> b_k;        // per wall, mm^2
    std::vector<double> omega;      // per node, mm^2
    Point shear_centre;             // offset from the exact centroid, mm (also the torsion centre)
    double k0 = 0.0;                // torsion constants, mm^4
    double k1 = 0.0;
    double k = 0.0;
    std::pair<double, double> a_red;  // reduced shear areas (A_sx, A_sy), mm^2
    double a_sxy = 0.0;               // coupling shear area, mm^2
    double i_omega = 0.0;             // mm^6
    double s_omega = 0.0;             // mm^4
    double ic = 0.0;                  // mm^4
};

// The sectorial properties about the pole (exact centroid plus shear centre): nodal values by
// a breadth-first walk from node 0 (the first value found on a closed cell stands), values
// along each wall in closed form, the mean taken off, five-point integrals per wall. The second
// form takes the graph's uniform torsion, shear field and its results instead of solving them
// again.
// A graph on one line (its shear field's `line`) has its shear centre at its centroid and no
// lever arm about it: every sectorial value, i_omega and ic are 0.
// Errors: those of the torsion and shear solves, unchanged.
Result<SectorialProperties> solve_sectorial(const WallGraph& graph);
SectorialProperties solve_sectorial(const WallGraph& graph, const UniformTorsion& torsion, const ShearField& field,
                                    const ShearResults& shear);

// Uniform torsion, shear field and sectorial properties, each solved once, in one record.
// A section with stub walls (without_stubs) gives the constants of the section without them;
// an absorbed wall has an i_omega_k of 0, the unit-torque flow that meets continuity at its
// nodes, its b_k about the centroid of the rest, and the nodes taken as one share their omega.
// Errors: check_finite_nodes's, before any work; then those of the torsion and shear solves,
// unchanged.
Result<ThinWallResults> analyze(const WallGraph& graph);

}  // namespace tavrix::thinwall
