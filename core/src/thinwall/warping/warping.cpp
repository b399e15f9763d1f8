#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>

#include "tavrix/format.hpp"
#include "tavrix/linalg.hpp"
#include "tavrix/thinwall/warping.hpp"
#include "tavrix/words.hpp"
#include "tavrix/user_number.hpp"
#include "thinwall/shear/absorbed.hpp"
#include "thinwall/taper.hpp"
#include "thinwall/torsion/cells.hpp"
#include "thinwall/wall_rule.hpp"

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

// Whether the section warps at all. A section whose walls all meet at one point (an angle, a
// tee, a cross, a plate or a straight chain of walls) has a sectorial coordinate of zero, and
// its warping constant comes out as rounding: omega carries an error of about eps r^2 for walls
// at a distance r from the origin, and i_omega about A (eps r^2)^2. Solved as it stands, that
// rounding would carry the whole torque in a boundary layer of zero width, with stresses of
// rounding over rounding. The warping constant (mm^6) is judged against Ip^2 / A, the centroidal
// polar moment times the square of its radius of gyration r_p^2 = Ip / A, which depends neither
// on the units nor on where the section lies: the ratio is the mean square of omega over r_p^4.
// At 1e-12, omega stays below a millionth of r_p^2 over the whole section. Rounding reaches that
// only for a section some 10^4 r_p from the origin (eps^2 (r / r_p)^4; a 150 x 80 angle placed
// 1 km away gives 2e-13), while real warping stands far above it: a channel's ratio is about 24
// times the cube of its flange-to-web ratio, 3e-12 with flanges 1/20000 of its web. A warping
// constant that is not finite counts as warping here, and fails the stiffness check.
constexpr double kNoWarping = 1e-12;

bool warps(const WallGraph& graph, const ThinWallResults& results) {
    const AreaMoments m = graph.area_moments();
    const double polar = m.ixx_c + m.iyy_c;
    return !(results.i_omega <= kNoWarping * polar * polar / m.area);
}

// Benscoter's factor at or below this is zero to rounding. Summed as squares of lever arms less
// flows (below), it carries the square of their rounding: some 1e-31 for a square or a circular
// tube at the origin, below 1e-22 for one drawn 1e7 mm away and turned (whose coordinates
// already differ by 1e-9 mm from the intended ones); a box whose sides differ by a 200000th of
// them has 6e-12.
constexpr double kNoBenscoter = 1e-12;

// Benscoter's factor of a closed profile, mu = 1 - K1 / Ic: the share of the twist that warping
// may take. Ic - K1 is the integral of (rho - psi / e)^2 e ds over the walls, rho the distance
// of a wall's line from the shear centre and psi its flow under a unit twist (K1 is both the
// torque of those flows and their energy). Summed as such, wall by wall, it is never negative,
// zero exactly where the section does not warp, and keeps its digits as a box tends to the
// square, where 1 - K1 / Ic would be a difference of two nearly equal numbers. A wall of
// uniform thickness t gives A (rho - psi / t)^2; a tapered one A (rho - psi L / A)^2 +
// psi^2 (integral of ds / e - L^2 / A), A its area and L its length.
double benscoter_factor(const WallGraph& graph, const ThinWallResults& results) {
    const AreaMoments m = graph.area_moments();
    const Point pole{m.cx + results.shear_centre.x, m.cy + results.shear_centre.y};
    double excess = 0.0;
    for (std::size_t w = 0; w < graph.walls().size(); ++w) {
        const Wall& wall = graph.walls()[w];
        const Point& a = graph.nodes()[wall.a];
        const Point& b = graph.nodes()[wall.b];
        const double l = graph.wall_length(w);
        const double rho = ((a.x - pole.x) * (b.y - pole.y) - (a.y - pole.y) * (b.x - pole.x)) / l;
        const double psi = results.k * results.phi[w];
        const double area = graph.wall_area(w);
        if (graph.is_uniform(w)) {
            const double arm = rho - psi / wall.t_a;
            excess += area * arm * arm;
        } else {
            const double arm = rho - psi * l / area;
            excess += area * arm * arm + psi * psi * reciprocal_excess(wall.t_a, wall.t_b, l);
        }
    }
    return excess / results.ic;
}

// The constants of a section as those of the section without its stub walls: the remaining
// walls' entries, and each node taken as one with the sectorial coordinate of its
// representative.
ThinWallResults without_absorbed_walls(const StubFree& free, const ThinWallResults& results) {
    ThinWallResults r = results;
    const std::size_t nw = free.graph.walls().size();
    r.i_omega_k.assign(nw, 0.0);
    r.phi.assign(nw, 0.0);
    r.b_k.assign(nw, 0.0);
    for (std::size_t w = 0; w < free.wall.size(); ++w) {
        if (free.wall[w] == StubFree::kAbsorbed) continue;
        r.i_omega_k[free.wall[w]] = results.i_omega_k[w];
        r.phi[free.wall[w]] = results.phi[w];
        r.b_k[free.wall[w]] = results.b_k[w];
    }
    r.omega.resize(free.representative.size());
    for (std::size_t i = 0; i < r.omega.size(); ++i) r.omega[i] = results.omega[free.representative[i]];
    return r;
}

using Row = std::array<double, 5>;  // four coefficients of (C0, C1, C2, C3) and the right-hand side

// The end conditions' rows solved for the first `unknowns` constants, each row whose largest
// absolute coefficient v is greater than zero divided by v, its right-hand side included.
Result<std::vector<double>> solve_rows(std::vector<Row> rows, std::size_t unknowns) {
    std::vector<double> a, b;
    for (Row& row : rows) {
        double v = 0.0;
        for (std::size_t j = 0; j < unknowns; ++j) v = std::fmax(v, std::fabs(row[j]));
        if (v > 0.0)
            for (double& entry : row) entry /= v;
        a.insert(a.end(), row.begin(), row.begin() + static_cast<std::ptrdiff_t>(unknowns));
        b.push_back(row[4]);
    }
    return linalg::solve_dense(std::move(a), std::move(b), unknowns);
}

// A member whose section does not warp carries the whole torque by uniform torsion,
// GK theta'' = -m_z: theta = C0 + C1 x - m x^2 / (2 GK), one row per end (a clamped or forked
// end does not twist; a free end's torque GK theta' is its applied torque). Nothing restrains
// warping, so there is no bimoment and no warping torque, chi' = theta', I* = 0 and lambda is
// infinite, the limit of sqrt(GK k / EI*) as I* goes to zero: warping dies out at once.
Result<WarpingField> uniform_member(double gk, double k, const MemberLoad& load, EndCondition left, double length,
                                    EndCondition right, std::size_t n) {
    const double m = load.m_z;
    std::vector<Row> rows;
    const auto end_row = [&](EndCondition end, double xe, double torque) {
        if (end == EndCondition::Free) rows.push_back({0.0, gk, 0.0, 0.0, torque + m * xe});
        else rows.push_back({1.0, xe, 0.0, 0.0, m * xe * xe / (2.0 * gk)});
    };
    end_row(left, 0.0, load.torque_left);
    end_row(right, length, load.torque_right);
    auto c = solve_rows(std::move(rows), 2);
    if (!c) return std::unexpected(c.error());
    const double c0 = (*c)[0], c1 = (*c)[1];

    WarpingField f;
    f.x = stations(length, n);
    const std::size_t count = f.x.size();
    f.theta.resize(count);
    f.theta_prime.resize(count);
    f.bimoment.assign(count, 0.0);
    f.t3.assign(count, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        const double x = f.x[i];
        f.theta[i] = c0 + c1 * x - m * x * x / (2.0 * gk);
        f.theta_prime[i] = c1 - m * x / gk;
    }
    f.chi_prime = f.theta_prime;
    f.a = std::numeric_limits<double>::infinity();
    f.k = k;
    f.i_omega_eff = 0.0;
    return f;
}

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

Result<void> check_member(double length, const MemberLoad& load) {
    if (!(std::isfinite(length) && length > 0.0))
        return fail(ErrorKind::UnsupportedOperation, "length must be a finite positive value, got " + fmt_num(length));
    for (double torque : {load.torque_left, load.torque_right})
        if (auto ok = check_finite(ErrorKind::UnsupportedOperation, {{"torque", torque}}); !ok) return ok;
    return check_finite(ErrorKind::UnsupportedOperation, {{"m_z", load.m_z}});
}

Result<WarpingField> solve_member(const WallGraph& graph, const ThinWallResults& results,
                                  const material::Material& material, const MemberLoad& load, EndCondition left,
                                  double length, EndCondition right, std::size_t n) {
    if (auto ok = check_member(length, load); !ok) return std::unexpected(ok.error());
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
    // A closed profile warps by the share mu of its twist; one whose mu is zero to rounding (a
    // square or circular tube) does not warp, any more than a section whose warping constant is.
    // Both judged on the section without its stub walls, as its constants were.
    const std::optional<StubFree> free = without_stubs(graph);
    std::optional<ThinWallResults> reduced;
    if (free) reduced = without_absorbed_walls(*free, results);
    const ThinWallResults& constants = reduced ? *reduced : results;
    const WallGraph& section = free ? free->graph : graph;
    const bool closed = results.k1 > 1e-6 * results.k && results.ic > 0.0;
    const double k = closed ? benscoter_factor(section, constants) : 1.0;
    const bool warping = warps(section, constants) && !(closed && k <= kNoBenscoter);
    // A section that does not warp needs no E I*, only a modulus that is positive and finite.
    const bool stiff = warping ? ei > 0.0 && std::isfinite(ei) : e > 0.0 && std::isfinite(e);
    if (!(gk > 0.0 && std::isfinite(gk)) || !stiff)
        return fail(ErrorKind::SingularWarpingSystem, "member warping: non-positive or non-finite G*K or E*I_omega");
    if (!std::isfinite(k))
        return fail(ErrorKind::SingularWarpingSystem,
                    "member warping: degenerate Benscoter reduction (1 - K1/Ic is not finite)");
    if (!warping) return uniform_member(gk, k, load, left, length, right, n);
    const double lambda = std::sqrt(gk * k / ei);
    const double m = load.m_z;

    // theta = C0 + C1 x - m x^2/(2 GK) + k (C2 E1 + C3 E2), E1 = e^(-lambda x), E2 = e^(-lambda (L - x)):
    // both exponentials decay into the member, so nothing overflows however long it is.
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
    auto c = solve_rows(std::move(rows), 4);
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

namespace {

// The warping shear flow q = -t3 (q0 + Q(s)) / i_omega: the axial equilibrium of the warping
// stresses n_w E omega chi'' (t3 = -E i_omega chi'''), built as the statical flows of a shear
// force are and closed on the cells by the condition that it causes no twist.
//
// omega is the section's sectorial coordinate with the constant and the linear parts in x and y
// that the modulus-weighted section sees taken off (a no-op to rounding for a homogeneous
// section, whose coordinate is already principal): the warping stresses then carry no axial
// force and no bending moment, so that the flows meet at every node, node 0 included, and carry
// no net shear force; i_omega is the weighted integral of that coordinate squared, so that they
// carry the torque t3 about any point.
class WarpingFlow {
public:
    WarpingFlow(const WallGraph& graph, const ThinWallResults& results, double e_ref);

    // q0 + Q(s) along wall w, mm^4.
    double at(std::size_t w, double s) const;
    double i_omega() const { return i_omega_; }

private:
    // omega(s) = p0 + p1 s - psi F(s) along a wall, with F(s) the integral of ds / e up to s,
    // and e(s) = t_a + slope s; Q(s) = n times the integral of omega e from the start node, the
    // cubic c1 s + c2 s^2 + c3 s^3 of its linear part less n psi s^2 times the factor of
    // reciprocal_moment_factor.
    struct Along {
        double p0 = 0.0, p1 = 0.0, psi = 0.0, n = 1.0, t_a = 0.0, slope = 0.0, q0 = 0.0;
        double c1 = 0.0, c2 = 0.0, c3 = 0.0;
        void expand() {
            c1 = n * p0 * t_a;
            c2 = n * (p0 * slope + p1 * t_a) / 2.0;
            c3 = n * p1 * slope / 3.0;
        }
        double statical(double s) const;
    };
    std::vector<Along> walls_;
    double i_omega_ = 0.0;
};

double WarpingFlow::Along::statical(double s) const {
    const double linear = s * (c1 + s * (c2 + s * c3));
    if (psi == 0.0) return linear;
    return linear - n * psi * s * s * reciprocal_moment_factor(slope * s / t_a);
}

double WarpingFlow::at(std::size_t w, double s) const { return walls_[w].q0 + walls_[w].statical(s); }

WarpingFlow::WarpingFlow(const WallGraph& graph, const ThinWallResults& results, double e_ref) {
    const auto& nodes = graph.nodes();
    const auto& walls = graph.walls();
    const std::size_t nw = walls.size();
    constexpr std::size_t kPoints = kRuleAt.size();
    const AreaMoments m = graph.area_moments();
    const Point pole{m.cx + results.shear_centre.x, m.cy + results.shear_centre.y};
    const std::vector<double> ratio = modular_ratios(graph, e_ref);
    walls_.resize(nw);

    // At the rule's points of every wall: x and y from the pole, omega and the weight n_w e ds.
    struct Sample {
        double x, y, omega, weight;
    };
    std::vector<Sample> at_points(nw * kPoints);
    double area = 0.0, sx = 0.0, sy = 0.0;
    for (std::size_t w = 0; w < nw; ++w) {
        const Point a{nodes[walls[w].a].x - pole.x, nodes[walls[w].a].y - pole.y};
        const Point b{nodes[walls[w].b].x - pole.x, nodes[walls[w].b].y - pole.y};
        const double l = graph.wall_length(w);
        Along& along = walls_[w];
        along.p0 = results.omega[walls[w].a];
        along.p1 = (a.x * b.y - a.y * b.x) / l;
        along.psi = results.k * results.phi[w];
        along.n = ratio.empty() ? 1.0 : ratio[w];
        along.t_a = walls[w].t_a;
        along.slope = (walls[w].t_b - walls[w].t_a) / l;
        for (std::size_t i = 0; i < kPoints; ++i) {
            const double s = l * kRuleAt[i];
            Sample& p = at_points[w * kPoints + i];
            p.x = a.x + (b.x - a.x) * kRuleAt[i];
            p.y = a.y + (b.y - a.y) * kRuleAt[i];
            p.omega = along.p0 + along.p1 * s - along.psi * graph.wall_s_to(w, s);
            p.weight = along.n * l * kRuleWeight[i] * (along.t_a + along.slope * s);
            area += p.weight;
            sx += p.weight * p.x;
            sy += p.weight * p.y;
        }
    }
    // The weighted centroid, the second moments about it and the products with omega; then the
    // constant and the linear parts of omega in the weighted least-squares sense.
    const double cx = sx / area, cy = sy / area;
    double ixx = 0.0, iyy = 0.0, ixy = 0.0, w0 = 0.0, wx = 0.0, wy = 0.0;
    for (Sample& p : at_points) {
        p.x -= cx;
        p.y -= cy;
        ixx += p.weight * p.y * p.y;
        iyy += p.weight * p.x * p.x;
        ixy += p.weight * p.x * p.y;
        w0 += p.weight * p.omega;
        wx += p.weight * p.omega * p.x;
        wy += p.weight * p.omega * p.y;
    }
    const double det = iyy * ixx - ixy * ixy;
    const double mean = w0 / area;
    const double along_x = (wx * ixx - wy * ixy) / det;
    const double along_y = (wy * iyy - wx * ixy) / det;
    for (std::size_t w = 0; w < nw; ++w) {
        const Point& a = nodes[walls[w].a];
        const Point& b = nodes[walls[w].b];
        Along& along = walls_[w];
        along.p0 -= mean + along_x * (a.x - pole.x - cx) + along_y * (a.y - pole.y - cy);
        along.p1 -= (along_x * (b.x - a.x) + along_y * (b.y - a.y)) / graph.wall_length(w);
        along.expand();
        for (std::size_t i = 0; i < kPoints; ++i) {
            const Sample& p = at_points[w * kPoints + i];
            const double omega = p.omega - mean - along_x * p.x - along_y * p.y;
            i_omega_ += p.weight * omega * omega;
        }
    }

    // The statical flows: the end values as node loads, met on the spanning tree; then, on the
    // closed cells, the circulations that make them twist nothing (the uniform torsion's cell
    // system with this right-hand side), from the integrals of Q / e along each wall.
    std::vector<double> load(nodes.size() - 1, 0.0);
    for (std::size_t w = 0; w < nw; ++w)
        if (walls[w].b != 0) load[walls[w].b - 1] += walls_[w].statical(graph.wall_length(w));
    const SpanningTree tree = spanning_tree(graph);
    std::vector<double> q0 = tree_flows(graph, tree, load);
    const Cells loops = cells(graph, tree);
    if (loops.count() > 0) {
        std::vector<double> s(nw), twist(nw);
        for (std::size_t w = 0; w < nw; ++w) {
            const Along& along = walls_[w];
            const double l = graph.wall_length(w);
            double j = 0.0;
            for (std::size_t i = 0; i < kPoints; ++i) {
                const double at = l * kRuleAt[i];
                j += l * kRuleWeight[i] * (along.statical(at) / (along.t_a + along.slope * at));
            }
            s[w] = graph.wall_s(w);
            twist[w] = -(s[w] * q0[w] + j);
        }
        // The uniform torsion solved this very matrix, so it cannot fail here; were it to, the
        // flows would come out NaN rather than wrong.
        auto circulation = linalg::solve_dense(loops.matrix(s), loops.around(twist), loops.count());
        if (circulation) loops.add_to_walls(*circulation, q0);
        else q0.assign(nw, std::nan(""));
    }
    for (std::size_t w = 0; w < nw; ++w) walls_[w].q0 = q0[w];
}

// The torsion shear stresses at one station of a member whose section has no stub wall.
std::vector<WallStress> torsion_stress(const WarpingField& field, std::size_t station, const WallGraph& graph,
                                       const ThinWallResults& results, std::size_t n_wall, double e_ref,
                                       double nu_ref, bool total) {
    // A section that does not warp (solved with I* = 0) has no warping shear: its sectorial
    // coordinate and warping constant are rounding, and so would be their quotient.
    std::optional<WarpingFlow> flow;
    if (field.i_omega_eff != 0.0) flow.emplace(graph, results, e_ref);
    const double per_unit = flow ? -field.t3[station] / flow->i_omega() : 0.0;
    // The St-Venant part: the torque G K theta' = T - t3 carried by the unit-torque flows, as
    // the shear stress of a twisting moment alone gives it (nothing at mid-fibre on open walls).
    const double st_venant = shear_modulus(e_ref, nu_ref) * results.k * field.theta_prime[station];
    std::vector<WallStress> out(graph.walls().size());
    for (std::size_t w = 0; w < out.size(); ++w) {
        const Wall& wall = graph.walls()[w];
        const double l = graph.wall_length(w);
        const double slope = (wall.t_b - wall.t_a) / l;
        WallStress& ws = out[w];
        ws.wall = w;
        ws.s = stations(l, n_wall);
        ws.tau.resize(ws.s.size());
        for (std::size_t i = 0; i < ws.s.size(); ++i) {
            const double e = wall.t_a + slope * ws.s[i];
            const double secondary = flow ? per_unit * flow->at(w, ws.s[i]) / e : 0.0;
            ws.tau[i] = total ? secondary + results.phi[w] * st_venant / e : secondary;
        }
    }
    return out;
}

}  // namespace

std::vector<WallStress> WarpingField::torsion_shear(std::size_t station, const WallGraph& graph,
                                                    const ThinWallResults& results, std::size_t n_wall, double e_ref,
                                                    double nu_ref, bool total) const {
    const std::optional<StubFree> free = without_stubs(graph);
    if (!free) return torsion_stress(*this, station, graph, results, n_wall, e_ref, nu_ref, total);
    const std::vector<WallStress> remaining = torsion_stress(
        *this, station, free->graph, without_absorbed_walls(*free, results), n_wall, e_ref, nu_ref, total);
    return with_absorbed_walls(*free, graph, remaining, n_wall);
}

}  // namespace tavrix::thinwall
