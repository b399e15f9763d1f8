// Thin-walled sections as a connected graph of straight walls: junction nodes in the section
// plane and walls between two of them, each a strip along its mid-line whose thickness varies
// linearly from its start node to its end node. Lengths and thicknesses in mm.
//
// A wall runs from `a` to `b`: its arc length s goes from 0 at node a to its length L at
// node b, its thickness is e(s) = t_a + (t_b - t_a) s / L, and every flow, stress, lever arm
// and sectorial increment of the thin-wall modules takes its sign from that direction. Every
// per-wall list of the thin-wall modules is in wall order, every per-node list in node order.
//
// A graph is a value fixed at construction; its queries are pure and may run from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/material/elastic.hpp"

namespace tavrix::thinwall {

struct Wall {
    std::size_t a = 0;  // start node
    std::size_t b = 0;  // end node
    double t_a = 0.0;   // thickness at the start node, mm
    double t_b = 0.0;   // thickness at the end node, mm
};

// A wall shorter than this (mm), or whose two thicknesses differ by no more than this times
// the larger, is degenerate or uniform respectively (the double-precision machine epsilon).
inline constexpr double kWallEpsilon = 2.220446049250313e-16;

struct StubFree;
class WallGraph;

// The section without its stub walls: a wall shorter than the graph's vertex tolerance has no
// length the theory can use (a stiffness of 1 / length beside walls of ordinary size makes the
// solves singular), so its two ends are taken as one node; it is absorbed, and so is any other
// wall whose two ends thereby become one node. Nothing when the graph has no stub wall, when a
// coordinate is infinite, or when every wall would be absorbed.
std::optional<StubFree> without_stubs(const WallGraph& graph);

class WallGraph {
public:
    // Validates and builds a graph without wall materials. The first failure, in this order,
    // is an InvalidWallGraph error ({} the wall index): "no walls"; then for each wall in list
    // order "wall {} references node index out of range", "wall {} is a self-loop (zero
    // length)", "wall {} has non-positive or non-finite thickness" (0, negative, inf or NaN),
    // "wall {} has near-zero length" (L <= kWallEpsilon; node coordinates are stored as given,
    // and check_finite_nodes refuses one that is not finite at the first computation); then
    // "wall graph is disconnected: the theory requires one connected network" when a node, even
    // one no wall touches, is not joined to node 0.
    static Result<WallGraph> create(std::vector<Point> nodes, std::vector<Wall> walls);

    // The graph with one optional material per wall (none: the reference material); a list
    // of another length fails with InvalidWallGraph "wall_materials has {} entries but the
    // graph has {} walls" (entries given, then walls).
    static Result<WallGraph> with_wall_materials(WallGraph graph,
                                                 std::vector<std::optional<material::Material>> materials);

    const std::vector<Point>& nodes() const { return nodes_; }
    const std::vector<Wall>& walls() const { return walls_; }
    // Empty for a homogeneous section, else one entry per wall.
    const std::vector<std::optional<material::Material>>& wall_materials() const { return wall_materials_; }

    // Union-find over the nodes: true when every node shares node 0's root (false without nodes).
    bool is_connected() const;

    // The distance within which two points of the section are one vertex: kVertexTol (1e-9)
    // times the larger side of the box of its nodes, mm (NaN coordinates passed over).
    double vertex_tolerance() const;
    // When every node lies within the vertex tolerance of one line, the unit direction of that
    // line (from node 0 towards the node farthest from it): the walls of such a section are
    // straight, and it has no second moment across its line. Nothing otherwise (also when a
    // coordinate is not a number).
    std::optional<Point> line_direction() const;

    // Length of wall w, mm: hypot of its end nodes' differences, worked out once when the
    // graph is made.
    double wall_length(std::size_t w) const { return lengths_[w]; }
    // Whether wall w counts as uniform: max(t_a, t_b) * kWallEpsilon >= |t_b - t_a|.
    bool is_uniform(std::size_t w) const;
    // Integral of ds / e over wall w: L / t_a when uniform, else ln(t_b / t_a) L / (t_b - t_a),
    // written as (L / t) log1p(d) / d from the thinner end t with d = |t_b - t_a| / t, so that
    // a taper of a few ulps gives the uniform value to rounding.
    double wall_s(std::size_t w) const;
    // The same integral from the start node to arc length s (0 <= s <= L): s / t_a when
    // uniform, else that of the part of the wall from t_a to e(s).
    double wall_s_to(std::size_t w, double s) const;
    // Integral of e^3 / 3 ds over wall w (mm^4), its open-section torsion constant: t_a^3 L / 3
    // when uniform, else (t_a + t_b)(t_a^2 + t_b^2) L / 12 (the difference of fourth powers
    // over t_b - t_a, divided out).
    double wall_k0(std::size_t w) const;
    // L (t_a + t_b) / 2, mm^2.
    double wall_area(std::size_t w) const;

    // The area-weighted mean of the walls' mid-points (for a tapered wall not the centroid of
    // its strip); the normalisation point of the uniform-torsion solve.
    Point centroid() const;
    // Exact integrals of the mid-line model (the material lumped on the mid-line with the
    // linear thickness as line density, no through-thickness terms): area, centroid, and the
    // second moments about the centroid (ixy signed), summed in wall order.
    AreaMoments area_moments() const;
    // A working copy for numerics: every node moved by -origin then scaled by `factor`, both
    // thicknesses of every wall scaled by `factor`, no wall materials. It is not validated
    // again (a scaling may make a wall shorter than kWallEpsilon).
    WallGraph normalised(Point origin, double factor) const;
    // Row-major (nodes x walls) matrix with +1 at (a, w) and -1 at (b, w) for each wall w.
    std::vector<double> incidence() const;

private:
    friend std::optional<StubFree> without_stubs(const WallGraph& graph);

    WallGraph(std::vector<Point> nodes, std::vector<Wall> walls, std::vector<double> lengths)
        : nodes_(std::move(nodes)), walls_(std::move(walls)), lengths_(std::move(lengths)) {}

    std::vector<Point> nodes_;
    std::vector<Wall> walls_;
    std::vector<std::optional<material::Material>> wall_materials_;
    std::vector<double> lengths_;  // per wall, derived from the nodes
};

struct StubFree {
    static constexpr std::size_t kAbsorbed = static_cast<std::size_t>(-1);

    // One absorbed wall of the tree that joins the nodes taken as one: its node farther from
    // the representative, the wall, and its node nearer to it.
    struct Link {
        std::size_t node = 0;
        std::size_t wall = 0;
        std::size_t parent = 0;
    };

    // The nodes of each group taken as one are represented by the lowest-numbered of them, at
    // its coordinates; the groups are numbered in the order of their representatives (node 0
    // stays node 0), and the walls that remain keep their order, ends, thicknesses and
    // materials.
    WallGraph graph;
    std::vector<std::size_t> node;            // per node of the section: its node in `graph`
    std::vector<std::size_t> representative;  // per node of `graph`: its node in the section
    std::vector<std::size_t> wall;            // per wall of the section: its wall in `graph`, or kAbsorbed
    std::vector<Link> links;                  // a spanning tree of each group, leaves first

    // Per wall of the section, the flow along each absorbed wall (0 on the others) that
    // balances, at every node of the section, the flows of its other walls: `at_start` and
    // `at_end` hold, per wall of the section, the flow at its start and at its end node (read
    // for the walls that remain). An absorbed wall outside the tree carries nothing.
    std::vector<double> absorbed_flows(const WallGraph& section, const std::vector<double>& at_start,
                                       const std::vector<double>& at_end) const;
};

// The effective number of stations of a sampling request along a wall or a member: the two
// ends for a count below 3, else the count.
std::size_t station_count(std::size_t n);

// Stations s_i = i L / (m - 1) for the effective count m of `n`.
std::vector<double> stations(double length, std::size_t n);

// The limits on user-requested station counts: each count at most kMaxUserCount ("<name> <n>
// exceeds the supported maximum 1000000"), and walls x effective stations per wall at most
// kMaxWallStations ("wall stations <total> exceeds the supported maximum 10000000"), both of
// the UnsupportedOperation kind.
inline constexpr std::size_t kMaxWallStations = 10'000'000;
Result<void> check_wall_stations(const char* name, std::size_t n, std::size_t walls);

// The thin-wall solves are dense (one unknown per closed cell for the torsion and the warping
// shear, per wall and node for the shear flow): a graph whose walls + nodes - 1 exceed this is
// refused with
// UnsupportedOperation "wall-graph unknowns <n> exceeds the supported maximum 4000" before
// anything is allocated (at that size one solve takes seconds and 128 MB).
inline constexpr std::size_t kMaxDenseUnknowns = 4000;
Result<void> check_dense_size(const WallGraph& graph);

// A node coordinate that is not finite leaves nothing a thin-wall computation can measure: the
// uniform torsion, the shear field, the analysis and the shear stresses each refuse it before
// any work, InvalidWallGraph "node {} must be a finite point, got ({}, {})" for the first such
// node in node order.
Result<void> check_finite_nodes(const WallGraph& graph);

}  // namespace tavrix::thinwall
