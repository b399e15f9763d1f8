// Shear flow in a wall graph under transverse shear forces and a twisting moment: the flow of
// every wall from its statical moments, made unique on closed cells by the condition that
// shear alone causes no twist; the shear areas and the shear centre; and the mid-fibre shear
// stress sampled along each wall. Units: mm, N, N.mm, MPa.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/frame.hpp"
#include "tavrix/thinwall/graph.hpp"
#include "tavrix/thinwall/torsion.hpp"

namespace tavrix::thinwall {

// One wall as the shear field sees it, relative to the exact centroid; e(s) = t_a + dt s / l.
struct WallGeometry {
    double x0 = 0.0;  // start node minus the exact centroid, mm
    double y0 = 0.0;
    double dx = 0.0;  // end node minus start node, mm
    double dy = 0.0;
    double t_a = 0.0;  // start thickness, mm
    double dt = 0.0;   // t_b - t_a, mm
    double l = 0.0;    // wall length, mm

    // Statical moments Qx(s) = integral of (y - cy) e ds' and Qy(s) = integral of (x - cx) e ds'
    // from the start node to arc length s, in closed form, mm^3.
    double qx(double s) const;
    double qy(double s) const;
    double thickness(double s) const { return t_a + dt * s / l; }
};

// Mid-fibre shear stress sampled along one wall.
struct WallStress {
    std::vector<double> s;    // arc-length stations from the start node, mm
    std::vector<double> tau;  // shear stress at each station, MPa, positive from a to b
    std::size_t wall = 0;     // wall index
};

// One shear load case: shear forces and twisting moment given in an effort frame. The gross
// frame ("brut") takes the principal angle of the graph's own moments folded into (-pi/4,
// pi/4]; the net frame ("geometrique") is the section's own axes; an explicit frame its angle
// and origin.
struct ShearLoad {
    EffortFrame frame;
    double vx = 0.0;   // N
    double vy = 0.0;   // N
    double mzz = 0.0;  // N.mm
};

// The load values no stress can be made of, refused in this order (UnsupportedOperation):
// "vx must be a finite value, got {}", then vy, then mzz.
Result<void> check_load(const ShearLoad& load);

struct ShearResults {
    double a_red_x = 0.0;  // reduced (energy-equivalent) shear areas, mm^2
    double a_red_y = 0.0;
    double a_sxy = 0.0;    // coupling shear area, mm^2 (infinite when the cross sum is exactly 0)
    Point shear_centre;    // offset from the exact centroid, mm; also the torsion centre
};

// The statical moments and the thickness of a wall at one point of the five-point wall rule.
struct RulePoint {
    double qx = 0.0;  // Qx and Qy at the point, mm^3
    double qy = 0.0;
    double e = 0.0;   // thickness at the point, mm
};

struct ShearField {
    std::vector<WallGeometry> walls;
    std::vector<double> qx0;  // per wall: closing constant of the x-statical flow, mm^3
    std::vector<double> qy0;  // the same for the y-statical flow
    std::vector<double> phi;  // the unit-torque flows of the uniform torsion, 1/mm^2
    std::vector<double> rho;  // per wall: signed distance of its line from the centroid, mm
    double ixx = 0.0;         // centroidal second moments of the graph, mm^4
    double iyy = 0.0;
    double ixy = 0.0;
    double det = 0.0;  // ixx iyy - ixy^2, mm^8
    // For a section whose walls all lie on one line (WallGraph::line_direction), the unit
    // direction of that line: det is then zero, and the flows are those of a force along it.
    std::optional<Point> line;
    // Per wall, wall after wall, at the five points of the wall rule: the statical moments and
    // the thickness as the closing constants were integrated with them (the shear areas and the
    // sectorial integrals read them again rather than work them out anew).
    std::vector<RulePoint> rule_points;

    // (qx, qy) of wall w at arc length s: closing constant plus statical moment.
    std::pair<double, double> statical(std::size_t w, double s) const;
    // Shear areas and shear centre (sums over the walls of five-point integrals of the flows
    // of unit shear forces through the shear centre).
    //
    // A section on one line carries a force along the line by the flows of statics, q(s) =
    // -V Q(s) / I, Q the first moment along the line from the wall's start and I the second
    // moment along it, and has no flow for a force across it. Its shear centre is its centroid
    // (0, 0); the shear area of a force along the line is 1 / integral of f^2 / e ds of its unit
    // flow f, that of a force with a component across it 0 (no flow: an unbounded energy). So
    // a_red_x is that area when the line runs along x (its direction's y component at most
    // kAcrossLine), else 0, and a_red_y likewise along y; a_sxy is infinite along either axis
    // (no coupling) and 0 at any other angle.
    ShearResults results() const;
    // One WallStress per wall at the effective stations of `n` (the two ends below 3): the
    // shear forces carried by the flows of a load through the shear centre, the twisting
    // moment T = x0 Vy - y0 Vx + mzz by the unit-torque flows. On a section on one line, a
    // shear force whose component across the line exceeds kAcrossLine times its magnitude is
    // refused, UnsupportedOperation "the walls all lie on one line, and thin-wall theory has no
    // flow to carry a shear force across it ({} N across the line, {} N along it)".
    Result<std::vector<WallStress>> stress(const ShearLoad& load, std::size_t n) const;
};

// A shear force on a section on one line counts as along the line while its component across
// it is at most this fraction of its magnitude: ten times the angle within which the vertex
// tolerance fixes the line, far above the rounding of a force resolved along a turned line.
inline constexpr double kAcrossLine = 1e-8;

// The shear field of a graph; `torsion`, when given, is the graph's uniform torsion (otherwise
// it is solved here, after the closing constants). Both statical loadings share one
// saddle-point elimination (walls + nodes - 1 unknowns), scaled by the square roots of the
// walls' flexibilities (ds / e) so that slender walls (t / L down to 1e-6) do not make it
// singular. Errors, in this order: check_finite_nodes's, check_dense_size's, the dense solve's
// own (SingularWarpingSystem), then those of the uniform torsion, unchanged.
Result<ShearField> solve_shear(const WallGraph& graph);
Result<ShearField> solve_shear(const WallGraph& graph, const UniformTorsion& torsion);

// solve_shear then ShearField::stress; tau_t_max is the largest |tau| of those stresses (from
// 0, NaN skipped). Both first refuse, in this order, a load that check_load refuses, station
// counts over the limits of check_wall_stations and a node that check_finite_nodes refuses.
// A section with stub walls (without_stubs) is solved without them; each remaining wall keeps
// its own stations, and each absorbed wall carries, at its own stations, the flow that meets
// continuity at its ends.
Result<std::vector<WallStress>> shear_stress(const WallGraph& graph, const ShearLoad& load, std::size_t n);
Result<double> tau_t_max(const WallGraph& graph, const ShearLoad& load, std::size_t n);

}  // namespace tavrix::thinwall
