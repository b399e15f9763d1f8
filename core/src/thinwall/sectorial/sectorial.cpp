#include <cmath>

#include "tavrix/thinwall/sectorial.hpp"
#include "thinwall/wall_rule.hpp"

namespace tavrix::thinwall {

Result<SectorialProperties> solve_sectorial(const WallGraph& graph) {
    auto torsion = uniform_torsion(graph);
    if (!torsion) return std::unexpected(torsion.error());
    auto shear = solve_shear(graph, *torsion);
    if (!shear) return std::unexpected(shear.error());
    return solve_sectorial(graph, *torsion, shear->results());
}

SectorialProperties solve_sectorial(const WallGraph& graph, const UniformTorsion& torsion,
                                    const ShearResults& shear) {
    const AreaMoments m = graph.area_moments();
    const Point pole{m.cx + shear.shear_centre.x, m.cy + shear.shear_centre.y};
    const auto& nodes = graph.nodes();
    const auto& walls = graph.walls();
    const std::size_t nw = walls.size();

    // Per wall: twice the area swept about the pole, the unit-twist flow K phi, the length and
    // the increment of omega from start to end.
    struct WallTerms {
        double swept, flow, length, increment;
    };
    std::vector<WallTerms> terms(nw);
    for (std::size_t w = 0; w < nw; ++w) {
        const Point& a = nodes[walls[w].a];
        const Point& b = nodes[walls[w].b];
        WallTerms& t = terms[w];
        t.swept = (a.x - pole.x) * (b.y - pole.y) - (a.y - pole.y) * (b.x - pole.x);
        t.length = graph.wall_length(w);
        t.flow = torsion.k * torsion.phi[w];
        t.increment = t.swept - t.flow * graph.wall_s(w);
    }

    // Breadth-first walk from node 0, each node's walls scanned in wall order. Whether a node
    // is set is kept apart from its value, so a NaN value still counts as set and every node
    // enters the queue once (the queue is a list read from its head).
    const std::size_t nn = nodes.size();
    std::vector<std::size_t> first(nn + 1, 0), touching(2 * nw), queue;
    for (const Wall& wall : walls) {
        ++first[wall.a + 1];
        ++first[wall.b + 1];
    }
    for (std::size_t i = 0; i < nn; ++i) first[i + 1] += first[i];
    {
        std::vector<std::size_t> fill_at(first.begin(), first.end() - 1);
        for (std::size_t w = 0; w < nw; ++w) {
            touching[fill_at[walls[w].a]++] = w;
            touching[fill_at[walls[w].b]++] = w;
        }
    }
    std::vector<double> omega(nn, 0.0);
    std::vector<bool> set(nn, false);
    queue.reserve(nn);
    queue.push_back(0);
    set[0] = true;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::size_t v = queue[head];
        for (std::size_t k = first[v]; k < first[v + 1]; ++k) {
            const std::size_t w = touching[k];
            const bool forward = walls[w].a == v;  // a wall leaves its start node first
            const std::size_t next = forward ? walls[w].b : walls[w].a;
            if (set[next]) continue;
            omega[next] = omega[v] + (forward ? terms[w].increment : -terms[w].increment);
            set[next] = true;
            queue.push_back(next);
        }
    }

    // omega and the thickness at the rule's points of every wall:
    // omega(s) = omega_a + s M / L - K phi F(s), with F(s) the integral of ds / e up to s.
    constexpr std::size_t kPoints = kRuleAt.size();
    struct RulePoint {
        double omega, thickness, weight;
    };
    std::vector<RulePoint> points(nw * kPoints);
    for (std::size_t w = 0; w < nw; ++w) {
        const Wall& wall = walls[w];
        const double l = terms[w].length;
        const bool uniform = graph.is_uniform(w);
        for (std::size_t i = 0; i < kPoints; ++i) {
            const double s = l * kRuleAt[i];
            const double f = uniform ? s / wall.t_a
                                     : std::log((s * (wall.t_b - wall.t_a) / l + wall.t_a) / wall.t_a) * l /
                                           (wall.t_b - wall.t_a);
            points[w * kPoints + i] = {omega[wall.a] + s * terms[w].swept / l - terms[w].flow * f,
                                       wall.t_a + (wall.t_b - wall.t_a) * s / l, l * kRuleWeight[i]};
        }
    }
    // Per wall, the rule's sum of f(omega at point, thickness at point).
    const auto wall_integral = [&](std::size_t w, auto&& f) {
        double sum = 0.0;
        for (std::size_t i = w * kPoints; i < (w + 1) * kPoints; ++i)
            sum += points[i].weight * f(points[i].omega, points[i].thickness);
        return sum;
    };
    double s_first = 0.0;
    for (std::size_t w = 0; w < nw; ++w) s_first += wall_integral(w, [](double o, double e) { return o * e; });
    const double mean = s_first / m.area;

    SectorialProperties out;
    out.i_omega_k.resize(nw);
    for (std::size_t w = 0; w < nw; ++w) {
        out.i_omega_k[w] = wall_integral(w, [&](double o, double e) { return (o - mean) * (o - mean) * e; });
        out.s_omega += wall_integral(w, [&](double o, double e) { return (o - mean) * e; });
        const double arm = terms[w].swept / terms[w].length;
        out.ic += graph.wall_area(w) * arm * arm;
    }
    for (double part : out.i_omega_k) out.i_omega += part;
    out.omega.resize(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) out.omega[i] = omega[i] - mean;
    out.shear_centre = shear.shear_centre;
    return out;
}

Result<ThinWallResults> analyze(const WallGraph& graph) {
    auto torsion = uniform_torsion(graph);
    if (!torsion) return std::unexpected(torsion.error());
    auto field = solve_shear(graph, *torsion);
    if (!field) return std::unexpected(field.error());
    const ShearResults shear = field->results();
    SectorialProperties sect = solve_sectorial(graph, *torsion, shear);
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
