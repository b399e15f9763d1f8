#include <cmath>
#include <vector>

#include "tavrix/thinwall/sectorial.hpp"
#include "thinwall/torsion/cells.hpp"
#include "thinwall/wall_rule.hpp"

namespace tavrix::thinwall {

Result<SectorialProperties> solve_sectorial(const WallGraph& graph) {
    auto torsion = uniform_torsion(graph);
    if (!torsion) return std::unexpected(torsion.error());
    auto field = solve_shear(graph, *torsion);
    if (!field) return std::unexpected(field.error());
    return solve_sectorial(graph, *torsion, *field, field->results());
}

namespace {

constexpr std::size_t kPoints = kRuleAt.size();

// Per wall, in one block: twice the area swept about the pole by the wall's line, the
// unit-twist flow K phi and the increment of omega from its start to its end; then omega at
// the rule's points of every wall.
class WallTerms {
public:
    explicit WallTerms(std::size_t walls) : walls_(walls), block_(3 * walls + kPoints * walls) {}

    double* swept() { return block_.data(); }
    double* flow() { return block_.data() + walls_; }
    double* increment() { return block_.data() + 2 * walls_; }
    double* at_points() { return block_.data() + 3 * walls_; }

private:
    std::size_t walls_;
    std::vector<double> block_;
};

// The swept area, flow and increment of every wall. Along an open path omega grows by the
// swept area (the lever arm of the wall's line about the pole times its length); on a closed
// cell the unit-twist flow times the wall's integral of ds / e is taken off, so that omega
// comes back to its value round the cell.
void wall_increments(const WallGraph& graph, const Point& pole, const UniformTorsion& torsion, WallTerms& terms) {
    const auto& nodes = graph.nodes();
    const auto& walls = graph.walls();
    double* const swept = terms.swept();
    double* const flow = terms.flow();
    double* const increment = terms.increment();
    for (std::size_t w = 0; w < walls.size(); ++w) {
        const Point& a = nodes[walls[w].a];
        const Point& b = nodes[walls[w].b];
        swept[w] = (a.x - pole.x) * (b.y - pole.y) - (a.y - pole.y) * (b.x - pole.x);
        flow[w] = torsion.k * torsion.phi[w];
        increment[w] = swept[w] - flow[w] * graph.wall_s(w);
    }
}

// omega at every node, before the mean is taken off, along the spanning tree of the
// breadth-first walk from node 0 (each node's walls scanned in wall order): every node gets its
// value once, from the node that reached it, so a NaN value still ends the walk.
std::vector<double> nodal_omega(const WallGraph& graph, WallTerms& terms) {
    const auto& walls = graph.walls();
    const double* const increment = terms.increment();
    const SpanningTree tree = spanning_tree(graph);
    std::vector<double> omega(graph.nodes().size(), 0.0);
    for (std::size_t i = 1; i < tree.order.size(); ++i) {
        const std::size_t v = tree.order[i];
        const std::size_t w = tree.wall[v];
        const std::size_t from = tree.parent[v];
        omega[v] = omega[from] + (walls[w].a == from ? increment[w] : -increment[w]);
    }
    return omega;
}

// omega at the rule's points of every wall, in closed form from the value at its start:
// omega(s) = omega_a + s M / L - K phi F(s), F(s) the integral of ds / e up to s.
void omega_at_rule_points(const WallGraph& graph, const ShearField& field, const std::vector<double>& omega,
                          WallTerms& terms) {
    const auto& walls = graph.walls();
    const double* const swept = terms.swept();
    const double* const flow = terms.flow();
    double* const at_points = terms.at_points();
    for (std::size_t w = 0; w < walls.size(); ++w) {
        const double l = field.walls[w].l;
        for (std::size_t i = 0; i < kPoints; ++i) {
            const double s = l * kRuleAt[i];
            at_points[w * kPoints + i] = omega[walls[w].a] + s * swept[w] / l - flow[w] * graph.wall_s_to(w, s);
        }
    }
}

// The mean of omega over the section, the integral of omega e ds divided by the area; the
// principal sectorial coordinate is omega less it. The thickness at each point is the shear
// field's.
double mean_omega(const WallGraph& graph, const ShearField& field, double area, WallTerms& terms) {
    const double* const at_points = terms.at_points();
    double s_first = 0.0;
    for (std::size_t w = 0; w < graph.walls().size(); ++w) {
        const RulePoint* points = &field.rule_points[w * kPoints];
        const double* o = &at_points[w * kPoints];
        double sum = 0.0;
        for (std::size_t i = 0; i < kPoints; ++i) sum += field.walls[w].l * kRuleWeight[i] * (o[i] * points[i].e);
        s_first += sum;
    }
    return s_first / area;
}

// Per wall the integral of (omega - mean)^2 e ds, summed into the warping constant in wall
// order; the first moment of omega - mean (0 to rounding); and the wall's area times the
// square of its line's distance from the shear centre.
void warping_constants(const WallGraph& graph, const ShearField& field, double mean, WallTerms& terms,
                       SectorialProperties& out) {
    const std::size_t nw = graph.walls().size();
    const double* const swept = terms.swept();
    const double* const at_points = terms.at_points();
    out.i_omega_k.resize(nw);
    for (std::size_t w = 0; w < nw; ++w) {
        const RulePoint* points = &field.rule_points[w * kPoints];
        const double* o = &at_points[w * kPoints];
        double square = 0.0, first_moment = 0.0;
        for (std::size_t i = 0; i < kPoints; ++i) {
            const double weight = field.walls[w].l * kRuleWeight[i];
            square += weight * ((o[i] - mean) * (o[i] - mean) * points[i].e);
            first_moment += weight * ((o[i] - mean) * points[i].e);
        }
        out.i_omega_k[w] = square;
        out.s_omega += first_moment;
        const double arm = swept[w] / field.walls[w].l;
        out.ic += graph.wall_area(w) * arm * arm;
    }
    for (double part : out.i_omega_k) out.i_omega += part;
}

}  // namespace

SectorialProperties solve_sectorial(const WallGraph& graph, const UniformTorsion& torsion, const ShearField& field,
                                    const ShearResults& shear) {
    if (field.line) {
        // Every wall's line passes through the pole: no lever arm, no sectorial coordinate.
        SectorialProperties out;
        out.i_omega_k.assign(graph.walls().size(), 0.0);
        out.omega.assign(graph.nodes().size(), 0.0);
        out.shear_centre = shear.shear_centre;
        return out;
    }
    const AreaMoments m = graph.area_moments();
    const Point pole{m.cx + shear.shear_centre.x, m.cy + shear.shear_centre.y};
    WallTerms terms(graph.walls().size());
    wall_increments(graph, pole, torsion, terms);
    SectorialProperties out;
    out.omega = nodal_omega(graph, terms);
    omega_at_rule_points(graph, field, out.omega, terms);
    const double mean = mean_omega(graph, field, m.area, terms);
    warping_constants(graph, field, mean, terms, out);
    for (double& value : out.omega) value -= mean;
    out.shear_centre = shear.shear_centre;
    return out;
}

namespace {

// The constants of the section without stub walls as those of the section with them: an
// absorbed wall adds nothing to the warping constant, carries the unit-torque flow that meets
// continuity at its nodes, and its triangle is taken with the centroid of the rest; the nodes
// taken as one share their sectorial coordinate.
ThinWallResults with_absorbed_walls(const StubFree& free, const WallGraph& section, ThinWallResults r) {
    const auto& walls = section.walls();
    const std::size_t nw = walls.size();
    std::vector<double> i_omega_k(nw, 0.0), phi(nw, 0.0), b_k(nw, 0.0);
    for (std::size_t w = 0; w < nw; ++w) {
        if (free.wall[w] == StubFree::kAbsorbed) continue;
        i_omega_k[w] = r.i_omega_k[free.wall[w]];
        phi[w] = r.phi[free.wall[w]];
        b_k[w] = r.b_k[free.wall[w]];
    }
    const std::vector<double> carried = free.absorbed_flows(section, phi, phi);
    const Point c = free.graph.centroid();
    for (std::size_t w = 0; w < nw; ++w) {
        if (free.wall[w] != StubFree::kAbsorbed) continue;
        phi[w] = carried[w];
        const Point& a = section.nodes()[walls[w].a];
        const Point& b = section.nodes()[walls[w].b];
        b_k[w] = (a.x - c.x) * (b.y - c.y) - (a.y - c.y) * (b.x - c.x);
    }
    std::vector<double> omega(section.nodes().size());
    for (std::size_t i = 0; i < omega.size(); ++i) omega[i] = r.omega[free.node[i]];
    r.i_omega_k = std::move(i_omega_k);
    r.phi = std::move(phi);
    r.b_k = std::move(b_k);
    r.omega = std::move(omega);
    return r;
}

Result<ThinWallResults> analyze_without_stubs(const WallGraph& graph) {
    auto torsion = uniform_torsion(graph);
    if (!torsion) return std::unexpected(torsion.error());
    auto field = solve_shear(graph, *torsion);
    if (!field) return std::unexpected(field.error());
    const ShearResults shear = field->results();
    SectorialProperties sect = solve_sectorial(graph, *torsion, *field, shear);
    ThinWallResults r;
    r.i_omega_k = std::move(sect.i_omega_k);
    r.phi = std::move(torsion->phi);
    r.b_k = std::move(torsion->b_k);
    r.omega = std::move(sect.omega);
    r.shear_centre = shear.shear_centre;
    r.k0 = torsion->k0;
    r.k1 = torsion->k1;
    r.k = torsion->k;
    r.a_red = {shear.a_red_x, shear.a_red_y};
    r.a_sxy = shear.a_sxy;
    r.i_omega = sect.i_omega;
    r.s_omega = sect.s_omega;
    r.ic = sect.ic;
    return r;
}

}  // namespace

Result<ThinWallResults> analyze(const WallGraph& graph) {
    if (auto ok = check_finite_nodes(graph); !ok) return std::unexpected(ok.error());
    const std::optional<StubFree> free = without_stubs(graph);
    if (!free) return analyze_without_stubs(graph);
    auto r = analyze_without_stubs(free->graph);
    if (!r) return r;
    return with_absorbed_walls(*free, graph, std::move(*r));
}

}  // namespace tavrix::thinwall
