#include <cmath>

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

SectorialProperties solve_sectorial(const WallGraph& graph, const UniformTorsion& torsion, const ShearField& field,
                                    const ShearResults& shear) {
    const AreaMoments m = graph.area_moments();
    const Point pole{m.cx + shear.shear_centre.x, m.cy + shear.shear_centre.y};
    const auto& nodes = graph.nodes();
    const auto& walls = graph.walls();
    const std::size_t nw = walls.size();
    const std::size_t nn = nodes.size();
    constexpr std::size_t kPoints = kRuleAt.size();

    // Work space in one block: per wall twice the area swept about the pole, the unit-twist
    // flow K phi and the increment of omega from start to end; then omega at the rule's points
    // of every wall.
    std::vector<double> work(3 * nw + kPoints * nw);
    double* const swept = work.data();
    double* const flow = swept + nw;
    double* const increment = flow + nw;
    double* const at_points = increment + nw;
    for (std::size_t w = 0; w < nw; ++w) {
        const Point& a = nodes[walls[w].a];
        const Point& b = nodes[walls[w].b];
        swept[w] = (a.x - pole.x) * (b.y - pole.y) - (a.y - pole.y) * (b.x - pole.x);
        flow[w] = torsion.k * torsion.phi[w];
        increment[w] = swept[w] - flow[w] * graph.wall_s(w);
    }

    // Nodal values along the spanning tree of the breadth-first walk from node 0 (each node's
    // walls scanned in wall order): every node gets its value once, from the node that reached
    // it, so a NaN value still ends the walk.
    const SpanningTree tree = spanning_tree(graph);
    SectorialProperties out;
    out.omega.assign(nn, 0.0);  // omega before the mean is taken off
    for (std::size_t i = 1; i < tree.order.size(); ++i) {
        const std::size_t v = tree.order[i];
        const std::size_t w = tree.wall[v];
        const std::size_t from = tree.parent[v];
        out.omega[v] = out.omega[from] + (walls[w].a == from ? increment[w] : -increment[w]);
    }

    // omega at the rule's points of every wall: omega(s) = omega_a + s M / L - K phi F(s), with
    // F(s) the integral of ds / e up to s; the thickness there is the shear field's.
    for (std::size_t w = 0; w < nw; ++w) {
        const double l = field.walls[w].l;
        for (std::size_t i = 0; i < kPoints; ++i) {
            const double s = l * kRuleAt[i];
            at_points[w * kPoints + i] = out.omega[walls[w].a] + s * swept[w] / l - flow[w] * graph.wall_s_to(w, s);
        }
    }
    double s_first = 0.0;
    for (std::size_t w = 0; w < nw; ++w) {
        const RulePoint* points = &field.rule_points[w * kPoints];
        const double* o = &at_points[w * kPoints];
        double sum = 0.0;
        for (std::size_t i = 0; i < kPoints; ++i) sum += field.walls[w].l * kRuleWeight[i] * (o[i] * points[i].e);
        s_first += sum;
    }
    const double mean = s_first / m.area;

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
    for (double& value : out.omega) value -= mean;
    out.shear_centre = shear.shear_centre;
    return out;
}

Result<ThinWallResults> analyze(const WallGraph& graph) {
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

}  // namespace tavrix::thinwall
