#include <cmath>

#include "tavrix/linalg.hpp"
#include "tavrix/planar.hpp"
#include "tavrix/thinwall/torsion.hpp"
#include "thinwall/torsion/cells.hpp"

namespace tavrix::thinwall {

Result<UniformTorsion> uniform_torsion(const WallGraph& graph) {
    if (auto ok = check_finite_nodes(graph); !ok) return std::unexpected(ok.error());
    if (auto ok = check_dense_size(graph); !ok) return std::unexpected(ok.error());
    const std::size_t nw = graph.walls().size();
    if (graph.line_direction()) {
        // Walls on one line enclose nothing: whatever cycles they form carry no flow, and every
        // wall's triangle with the centroid is flat.
        UniformTorsion out;
        out.phi.assign(nw, 0.0);
        out.b_k.assign(nw, 0.0);
        for (std::size_t w = 0; w < nw; ++w) out.k0 += graph.wall_k0(w);
        out.k = out.k0;
        return out;
    }
    // Lever arms about the mid-point centroid, on the graph scaled so that the farthest node is
    // at 1 (whatever the section's size in mm, the cell system is then of order one).
    const Point c = graph.centroid();
    double r = 0.0;
    for (const Point& p : graph.nodes()) r = std::fmax(r, planar::distance(c, p));  // NaN skipped
    const double f = r > 0.0 ? 1.0 / r : 1.0;
    const WallGraph unit = graph.normalised(c, f);
    const Point cc = unit.centroid();
    std::vector<double> two_omega(nw), s(nw);
    for (std::size_t w = 0; w < nw; ++w) {
        const Point& a = unit.nodes()[unit.walls()[w].a];
        const Point& b = unit.nodes()[unit.walls()[w].b];
        two_omega[w] = (a.x - cc.x) * (b.y - cc.y) - (a.y - cc.y) * (b.x - cc.x);
        s[w] = graph.wall_s(w);
    }

    // The open walls in closed form; the cells by Bredt-Batho on the cycle space: under a unit
    // twist with unit shear modulus the integral of q ds / e round every cell is twice the area
    // it encloses, (C^T S C) circulation = C^T (2 Omega), and the torque of the flows is K1. A
    // tree has no cell: no flow and K1 = 0.
    double k0 = 0.0;
    for (std::size_t w = 0; w < nw; ++w) k0 += graph.wall_k0(w);
    const Cells loops = cells(graph, spanning_tree(graph));
    std::vector<double> psi(nw, 0.0);  // unit-twist flows of the scaled graph
    double k1_unit = 0.0;
    if (loops.count() > 0) {
        auto circulation = linalg::solve_dense(loops.matrix(s), loops.around(two_omega), loops.count());
        if (!circulation) return std::unexpected(circulation.error());
        loops.add_to_walls(*circulation, psi);
        for (std::size_t w = 0; w < nw; ++w) k1_unit += two_omega[w] * psi[w];
    }
    const double f2 = f * f;
    const double k1 = k1_unit / (f2 * f2);
    const double k = k0 + k1;
    // The twist of a unit torque is -1/k: none to speak of, or not finite, and the section has
    // no torsion constant.
    if (k == 0.0 || !std::isfinite(k))
        return fail(ErrorKind::SingularWarpingSystem, "uniform torsion: degenerate twist (eta ~ 0)");

    UniformTorsion out;
    out.phi.resize(nw);
    out.b_k.resize(nw);
    for (std::size_t w = 0; w < nw; ++w) {
        out.phi[w] = psi[w] / (f2 * k);
        out.b_k[w] = two_omega[w] / f2;
    }
    out.k0 = k0;
    out.k1 = k1;
    out.k = k;
    return out;
}

}  // namespace tavrix::thinwall
