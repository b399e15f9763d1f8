#include <array>
#include <cmath>
#include <string>

#include "tavrix/format.hpp"
#include "tavrix/linalg.hpp"
#include "tavrix/thinwall/warping.hpp"
#include "tavrix/words.hpp"

namespace tavrix::thinwall {
namespace {

constexpr Word<EndCondition> kEndWords[] = {
    {"clamped", EndCondition::Clamped}, {"fixed", EndCondition::Clamped}, {"free", EndCondition::Free},
    {"forked", EndCondition::Forked},   {"pinned", EndCondition::Forked},
};

// E_w / E_ref of every wall (1 without a material); empty for a homogeneous section.
std::vector<double> modular_ratios(const WallGraph& graph, double e_ref) {
    std::vector<double> n;
    n.reserve(graph.wall_materials().size());
    for (const auto& m : graph.wall_materials()) n.push_back(m ? m->elastic_modulus / e_ref : 1.0);
    return n;
}

double shear_modulus(double e, double nu) { return e / (2.0 * (1.0 + nu)); }

}  // namespace

std::string_view end_name(EndCondition end) {
    switch (end) {
        case EndCondition::Clamped: return "Clamped";
        case EndCondition::Free: return "Free";
        case EndCondition::Forked: return "Forked";
    }
    return "?";
}

std::optional<EndCondition> parse_end(std::string_view lowered) { return find_word(lowered, kEndWords); }

Result<WarpingField> solve_member(const WallGraph& graph, const ThinWallResults& results,
                                  const material::Material& material, const MemberLoad& load, EndCondition left,
                                  double length, EndCondition right, std::size_t n) {
    if (left == EndCondition::Free && right == EndCondition::Free) {
        return fail(ErrorKind::UnsupportedOperation,
                    fill("member warping needs at least one rotation-restrained end (clamped or forked); {} + {} is a "
                         "rigid-body mechanism",
                         end_name(left), end_name(right)));
    }
    const double e = material.elastic_modulus;
    const double gk = shear_modulus(e, material.poissons_ratio) * results.k;
    double i_star = results.i_omega;
    if (!graph.wall_materials().empty()) {
        const std::vector<double> ratio = modular_ratios(graph, e);
        i_star = 0.0;
        for (std::size_t w = 0; w < ratio.size(); ++w) i_star += ratio[w] * results.i_omega_k[w];
    }
    const double ei = e * i_star;
    if (!(gk > 0.0 && std::isfinite(gk)) || !(ei > 0.0 && std::isfinite(ei)))
        return fail(ErrorKind::SingularWarpingSystem, "member warping: non-positive or non-finite G*K or E*I_omega");
    double k = 1.0;
    if (results.k1 > 1e-6 * results.k && results.ic > 0.0) {
        k = 1.0 - results.k / results.ic;
        if (!(k > 0.0 && std::isfinite(k)))
            return fail(ErrorKind::SingularWarpingSystem,
                        "member warping: degenerate Benscoter reduction (K >= Ic; section does not warp)");
    }
    const double lambda = std::sqrt(gk * k / ei);
    const double m = load.m_z;

    // theta = C0 + C1 x - m x^2/(2 GK) + k (C2 E1 + C3 E2), E1 = e^(-lambda x), E2 = e^(-lambda (L - x)):
    // both exponentials decay into the member, so nothing overflows however long it is.
    using Row = std::array<double, 5>;  // four coefficients of (C0, C1, C2, C3) and the right-hand side
    std::vector<Row> rows;
    const auto end_rows = [&](EndCondition end, double xe, double torque) {
        const double e1 = std::exp(-lambda * xe);
        const double e2 = std::exp(-lambda * (length - xe));
        const Row twist{1.0, xe, k * e1, k * e2, m * xe * xe / (2.0 * gk)};
        const Row no_bimoment{0.0, 0.0, lambda * lambda * e1, lambda * lambda * e2, m / gk};
        switch (end) {
            case EndCondition::Clamped:
                rows.push_back(twist);
                rows.push_back({0.0, 1.0, -lambda * e1, lambda * e2, m * xe / gk});
                break;
            case EndCondition::Free:
                rows.push_back(no_bimoment);
                rows.push_back({0.0, gk, 0.0, 0.0, torque + m * xe});
                break;
            case EndCondition::Forked:
                rows.push_back(twist);
                rows.push_back(no_bimoment);
                break;
        }
    };
    end_rows(left, 0.0, load.torque_left);
    end_rows(right, length, load.torque_right);
    std::vector<double> a, b;
    for (Row& row : rows) {
        double v = 0.0;
        for (std::size_t j = 0; j < 4; ++j) v = std::fmax(v, std::fabs(row[j]));
        if (v > 0.0)
            for (double& entry : row) entry /= v;
        a.insert(a.end(), row.begin(), row.begin() + 4);
        b.push_back(row[4]);
    }
    auto c = linalg::solve_dense(std::move(a), std::move(b), 4);
    if (!c) return std::unexpected(c.error());
    const double c0 = (*c)[0], c1 = (*c)[1], c2 = (*c)[2], c3 = (*c)[3];

    WarpingField f;
    f.x = stations(length, n);
    const std::size_t count = f.x.size();
    f.theta.resize(count);
    f.theta_prime.resize(count);
    f.bimoment.resize(count);
    f.t3.resize(count);
    f.chi_prime.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double x = f.x[i];
        const double e1 = std::exp(-lambda * x);
        const double e2 = std::exp(-lambda * (length - x));
        f.theta[i] = c0 + c1 * x - m * x * x / (2.0 * gk) + k * (c2 * e1 + c3 * e2);
        f.theta_prime[i] = c1 - m * x / gk + k * lambda * (c3 * e2 - c2 * e1);
        f.chi_prime[i] = c1 - m * x / gk + lambda * (c3 * e2 - c2 * e1);
        f.bimoment[i] = ei * (lambda * lambda * (c2 * e1 + c3 * e2) - m / gk);
        f.t3[i] = ei * lambda * lambda * lambda * (c2 * e1 - c3 * e2);
    }
    f.a = lambda;
    f.k = k;
    f.i_omega_eff = i_star;
    return f;
}

std::vector<WallStress> WarpingField::torsion_shear(std::size_t station, const WallGraph& graph,
                                                    const ThinWallResults& results, std::size_t n_wall, double e_ref,
                                                    double nu_ref, bool total) const {
    const double chi = chi_prime[station];
    const double twist = theta_prime[station];
    const AreaMoments m = graph.area_moments();
    const Point pole{m.cx + results.shear_centre.x, m.cy + results.shear_centre.y};
    const double g = shear_modulus(e_ref, nu_ref);
    const std::vector<double> ratio = modular_ratios(graph, e_ref);
    std::vector<WallStress> out(graph.walls().size());
    for (std::size_t w = 0; w < out.size(); ++w) {
        const Wall& wall = graph.walls()[w];
        const Point& a = graph.nodes()[wall.a];
        const Point& b = graph.nodes()[wall.b];
        const double l = graph.wall_length(w);
        const double rho = ((a.x - pole.x) * (b.y - pole.y) - (a.y - pole.y) * (b.x - pole.x)) / l;
        const double psi = results.k * results.phi[w];
        const double n_w = ratio.empty() ? 1.0 : ratio[w];
        WallStress& ws = out[w];
        ws.wall = w;
        ws.s = stations(l, n_wall);
        ws.tau.resize(ws.s.size());
        for (std::size_t i = 0; i < ws.s.size(); ++i) {
            const double e = wall.t_a + (wall.t_b - wall.t_a) * ws.s[i] / l;
            // The modular ratio weighs the warping part only; the St-Venant term uses the
            // reference G on every wall.
            const double secondary = (rho - psi / e) * g * chi * n_w;
            ws.tau[i] = total ? secondary - g * rho * twist : secondary;
        }
    }
    return out;
}

}  // namespace tavrix::thinwall
