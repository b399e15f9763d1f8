#include <cmath>
#include <deque>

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

    // Per wall: twice the area swept about the pole, the unit-twist flow K phi, and the
    // increment of omega from start to end.
    std::vector<double> swept(nw), flow(nw), length(nw), increment(nw);
    for (std::size_t w = 0; w < nw; ++w) {
        const Point& a = nodes[walls[w].a];
        const Point& b = nodes[walls[w].b];
        swept[w] = (a.x - pole.x) * (b.y - pole.y) - (a.y - pole.y) * (b.x - pole.x);
        length[w] = graph.wall_length(w);
        flow[w] = torsion.k * torsion.phi[w];
        increment[w] = swept[w] - flow[w] * graph.wall_s(w);
    }

    // Breadth-first walk from node 0. Whether a node is set is kept apart from its value, so a
    // NaN value still counts as set and every node enters the queue once.
    std::vector<double> omega(nodes.size(), 0.0);
    std::vector<bool> set(nodes.size(), false);
    std::deque<std::size_t> queue{0};
    set[0] = true;
    while (!queue.empty()) {
        const std::size_t v = queue.front();
        queue.pop_front();
        for (std::size_t w = 0; w < nw; ++w) {
            std::size_t next;
            double sign;
            if (walls[w].a == v) {
                next = walls[w].b;
                sign = 1.0;
            } else if (walls[w].b == v) {
                next = walls[w].a;
                sign = -1.0;
            } else {
                continue;
            }
            if (set[next]) continue;
            omega[next] = omega[v] + sign * increment[w];
            set[next] = true;
            queue.push_back(next);
        }
    }

    // omega along wall w at arc length s.
    const auto along = [&](std::size_t w, double s) {
        const Wall& wall = walls[w];
        const double l = length[w];
        const double f = graph.is_uniform(w)
                             ? s / wall.t_a
                             : std::log((s * (wall.t_b - wall.t_a) / l + wall.t_a) / wall.t_a) * l / (wall.t_b - wall.t_a);
        return omega[wall.a] + s * swept[w] / l - flow[w] * f;
    };
    const auto thickness = [&](std::size_t w, double s) {
        return walls[w].t_a + (walls[w].t_b - walls[w].t_a) * s / length[w];
    };
    double s_first = 0.0;
    for (std::size_t w = 0; w < nw; ++w)
        s_first += integrate_wall(length[w], [&](double s) { return along(w, s) * thickness(w, s); });
    const double mean = s_first / m.area;

    SectorialProperties out;
    out.i_omega_k.resize(nw);
    for (std::size_t w = 0; w < nw; ++w) {
        out.i_omega_k[w] = integrate_wall(length[w], [&](double s) {
            const double d = along(w, s) - mean;
            return d * d * thickness(w, s);
        });
        out.s_omega += integrate_wall(length[w], [&](double s) { return (along(w, s) - mean) * thickness(w, s); });
        const double arm = swept[w] / length[w];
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
