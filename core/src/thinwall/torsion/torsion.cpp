#include <array>
#include <cmath>

#include "tavrix/linalg.hpp"
#include "tavrix/thinwall/torsion.hpp"

namespace tavrix::thinwall {

Result<UniformTorsion> uniform_torsion(const WallGraph& graph) {
    if (auto ok = check_dense_size(graph); !ok) return std::unexpected(ok.error());
    // Normalise: about the mid-point centroid, scaled so that the farthest node is at 1.
    const Point c = graph.centroid();
    double r = 0.0;
    for (const Point& p : graph.nodes()) r = std::fmax(r, std::hypot(p.x - c.x, p.y - c.y));  // NaN skipped
    const double f = r > 0.0 ? 1.0 / r : 1.0;
    const WallGraph unit = graph.normalised(c, f);

    const std::size_t nn = unit.nodes().size();
    const std::size_t nw = unit.walls().size();
    double k0 = 0.0;
    for (std::size_t w = 0; w < nw; ++w) k0 += unit.wall_k0(w);
    const Point cc = unit.centroid();
    std::vector<double> two_omega(nw), v(nw + 1);
    for (std::size_t w = 0; w < nw; ++w) {
        const Point& a = unit.nodes()[unit.walls()[w].a];
        const Point& b = unit.nodes()[unit.walls()[w].b];
        two_omega[w] = (a.x - cc.x) * (b.y - cc.y) - (a.y - cc.y) * (b.x - cc.x);
        v[w] = 1.0 / unit.wall_s(w);
    }
    v[nw] = 1.0 / k0;

    // Constraint matrix C (nn x (nw + 1)): continuity rows of nodes 1 .. nn-1, then the torque
    // row [2 Omega_w ..., -K0]. Each wall column has at most three entries, so M = C diag(v) C^T
    // is accumulated column by column: every entry receives its terms in column order, as the
    // dense product sums them, and each column lists its rows in increasing order, as the sums
    // of C^T lambda below run.
    const std::size_t torque_row = nn - 1;
    std::vector<double> m(nn * nn, 0.0);
    struct Entry {
        std::size_t row;
        double value;
    };
    std::vector<double> x(nw + 1);
    std::vector<std::array<Entry, 3>> columns(nw);
    std::vector<std::size_t> sizes(nw);
    for (std::size_t w = 0; w < nw; ++w) {
        std::size_t k = 0;
        const Wall& wall = unit.walls()[w];
        const std::size_t ra = wall.a, rb = wall.b;
        const auto push = [&](std::size_t node, double value) {
            if (node != 0) columns[w][k++] = {node - 1, value};
        };
        if (ra < rb) {
            push(ra, 1.0);
            push(rb, -1.0);
        } else {
            push(rb, -1.0);
            push(ra, 1.0);
        }
        columns[w][k++] = {torque_row, two_omega[w]};
        sizes[w] = k;
        for (std::size_t i = 0; i < k; ++i)
            for (std::size_t j = 0; j < k; ++j)
                m[columns[w][i].row * nn + columns[w][j].row] += columns[w][i].value * v[w] * columns[w][j].value;
    }
    m[torque_row * nn + torque_row] += -k0 * v[nw] * -k0;
    std::vector<double> rhs(nn, 0.0);
    rhs[torque_row] = -1.0;
    auto lambda = linalg::solve_dense(std::move(m), std::move(rhs), nn);
    if (!lambda) return std::unexpected(lambda.error());

    for (std::size_t w = 0; w < nw; ++w) {
        double sum = 0.0;
        for (std::size_t i = 0; i < sizes[w]; ++i) sum += columns[w][i].value * (*lambda)[columns[w][i].row];
        x[w] = -v[w] * sum;
    }
    const double eta = -v[nw] * (-k0 * (*lambda)[torque_row]);
    if (eta == 0.0 || !std::isfinite(eta))
        return fail(ErrorKind::SingularWarpingSystem, "uniform torsion: degenerate twist (eta ~ 0)");
    const double k_unit = -1.0 / eta;

    const double f2 = f * f;
    const double f4 = f2 * f2;
    UniformTorsion out;
    out.phi.resize(nw);
    out.b_k.resize(nw);
    for (std::size_t w = 0; w < nw; ++w) {
        out.phi[w] = x[w] * f2;
        out.b_k[w] = two_omega[w] / f2;
    }
    out.k0 = k0 / f4;
    out.k1 = (k_unit - k0) / f4;
    out.k = k_unit / f4;
    return out;
}

}  // namespace tavrix::thinwall
