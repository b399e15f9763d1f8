#include <cmath>
#include <limits>

#include "tavrix/format.hpp"
#include "tavrix/linalg.hpp"
#include "tavrix/planar.hpp"
#include "tavrix/thinwall/shear.hpp"
#include "tavrix/user_number.hpp"
#include "thinwall/shear/absorbed.hpp"
#include "thinwall/wall_rule.hpp"

namespace tavrix::thinwall {
namespace {

// The closing constants of the two statical loadings: the saddle-point system of the flows'
// complementary energy (upper rows, s_w q0_w + (B'^T mu)_w = -j_w) under flow continuity at
// every node but node 0 (lower rows, B' q0 = r), eliminated once for both loadings.
//
// Walls of t / L = 1e-6 have s = L / t near 1e6 against the unit entries of B': unscaled, the
// pivots of the continuity rows fall below the solver's tolerance relative to the largest
// entry. Each wall's unknown and row are scaled by the square root of its flexibility s_w, and
// each node's by the square root of its summed wall conductances (1 / s_w of the walls that
// touch it), so that the wall block is the identity, every other entry lies within [-1, 1],
// and a section whose walls are all k times more slender gives the same system. A flexibility
// or conductance that is not finite and positive (a wall of infinite length) is left unscaled,
// and the solver refuses the system as before.
Result<std::pair<std::vector<double>, std::vector<double>>> solve_constants(const WallGraph& graph,
                                                                           const std::vector<double>& s,
                                                                           const std::vector<double>& jx,
                                                                           const std::vector<double>& jy,
                                                                           const std::vector<double>& rx,
                                                                           const std::vector<double>& ry) {
    const std::size_t nw = graph.walls().size();
    const std::size_t h = graph.nodes().size() - 1;
    const std::size_t n = nw + h;
    const auto usable = [](double v) { return std::isfinite(v) && v > 0.0; };
    // q0_w = y_w / root_w; mu_i = z_i / node_root_i, node i + 1's multiplier at i.
    std::vector<double> root(nw), node_root(h, 0.0);
    for (std::size_t w = 0; w < nw; ++w) {
        root[w] = usable(s[w]) ? std::sqrt(s[w]) : 1.0;
        const Wall& wall = graph.walls()[w];
        if (wall.a != 0) node_root[wall.a - 1] += 1.0 / s[w];
        if (wall.b != 0) node_root[wall.b - 1] += 1.0 / s[w];
    }
    for (double& v : node_root) v = usable(v) ? std::sqrt(v) : 1.0;
    std::vector<double> a(n * n, 0.0);
    std::vector<double> b(n * 2, 0.0);
    for (std::size_t w = 0; w < nw; ++w) {
        a[w * n + w] = usable(s[w]) ? 1.0 : s[w];
        const Wall& wall = graph.walls()[w];
        // B' holds node i's incidence row at row i - 1; node 0's row is left out.
        if (wall.a != 0) {
            const double v = 1.0 / (root[w] * node_root[wall.a - 1]);
            a[w * n + nw + wall.a - 1] += v;
            a[(nw + wall.a - 1) * n + w] += v;
        }
        if (wall.b != 0) {
            const double v = 1.0 / (root[w] * node_root[wall.b - 1]);
            a[w * n + nw + wall.b - 1] -= v;
            a[(nw + wall.b - 1) * n + w] -= v;
        }
        b[w * 2] = -jx[w] / root[w];
        b[w * 2 + 1] = -jy[w] / root[w];
    }
    for (std::size_t i = 0; i < h; ++i) {
        b[(nw + i) * 2] = rx[i] / node_root[i];
        b[(nw + i) * 2 + 1] = ry[i] / node_root[i];
    }
    auto x = linalg::solve_dense_columns(std::move(a), std::move(b), n, 2);
    if (!x) return std::unexpected(x.error());
    std::pair<std::vector<double>, std::vector<double>> out;
    out.first.resize(nw);
    out.second.resize(nw);
    for (std::size_t w = 0; w < nw; ++w) {
        out.first[w] = (*x)[w * 2] / root[w];
        out.second[w] = (*x)[w * 2 + 1] / root[w];
    }
    return out;
}

// The frame's axis angle and origin; the gross angle from the graph's own principal axes,
// folded into (-pi/4, pi/4].
struct FrameAxes {
    double angle = 0.0;
    double x0 = 0.0;
    double y0 = 0.0;
};

FrameAxes frame_axes(const EffortFrame& frame, const ShearField& field) {
    switch (frame.kind) {
        case EffortFrame::Kind::Gross:
            return {planar::principal_angle(field.ixx, field.iyy, field.ixy), 0.0, 0.0};
        case EffortFrame::Kind::Net:
            return {};  // no ducts in a thin-walled section: its own axes serve
        case EffortFrame::Kind::Explicit:
            return {frame.angle, frame.x0, frame.y0};
    }
    return {};
}

// Everything of the shear field but the unit-torque flows.
Result<ShearField> shear_field(const WallGraph& graph) {
    if (auto ok = check_finite_nodes(graph); !ok) return std::unexpected(ok.error());
    if (auto ok = check_dense_size(graph); !ok) return std::unexpected(ok.error());
    const AreaMoments m = graph.area_moments();
    const std::size_t nw = graph.walls().size();
    const std::size_t h = graph.nodes().size() - 1;
    ShearField field;
    field.walls.resize(nw);
    field.rho.resize(nw);
    field.rule_points.resize(nw * kRuleAt.size());
    std::vector<double> s(nw), jx(nw), jy(nw), rx(h, 0.0), ry(h, 0.0);
    for (std::size_t w = 0; w < nw; ++w) {
        const Wall& wall = graph.walls()[w];
        const Point& a = graph.nodes()[wall.a];
        const Point& b = graph.nodes()[wall.b];
        WallGeometry& g = field.walls[w];
        g = {a.x - m.cx, a.y - m.cy, b.x - a.x, b.y - a.y, wall.t_a, wall.t_b - wall.t_a, graph.wall_length(w)};
        s[w] = graph.wall_s(w);
        // Jx and Jy: the five-point integrals of Qx/e and Qy/e along the wall.
        RulePoint* points = &field.rule_points[w * kRuleAt.size()];
        double sum_x = 0.0, sum_y = 0.0;
        for (std::size_t i = 0; i < kRuleAt.size(); ++i) {
            const double at = g.l * kRuleAt[i];
            const double weight = g.l * kRuleWeight[i];
            points[i] = {g.qx(at), g.qy(at), g.thickness(at)};
            sum_x += weight * (points[i].qx / points[i].e);
            sum_y += weight * (points[i].qy / points[i].e);
        }
        jx[w] = sum_x;
        jy[w] = sum_y;
        if (wall.b != 0) {
            rx[wall.b - 1] += g.qx(g.l);
            ry[wall.b - 1] += g.qy(g.l);
        }
        const double bx = b.x - m.cx, by = b.y - m.cy;
        field.rho[w] = (g.x0 * by - g.y0 * bx) / g.l;
    }
    auto constants = solve_constants(graph, s, jx, jy, rx, ry);
    if (!constants) return std::unexpected(constants.error());
    field.qx0 = std::move(constants->first);
    field.qy0 = std::move(constants->second);
    field.ixx = m.ixx_c;
    field.iyy = m.iyy_c;
    field.ixy = m.ixy_c;
    field.det = m.ixx_c * m.iyy_c - m.ixy_c * m.ixy_c;
    field.line = graph.line_direction();
    return field;
}

}  // namespace

double WallGeometry::qx(double s) const {
    return y0 * t_a * s + (y0 * dt + t_a * dy) / l * s * s / 2.0 + dy * dt / (l * l) * s * s * s / 3.0;
}

double WallGeometry::qy(double s) const {
    return x0 * t_a * s + (x0 * dt + t_a * dx) / l * s * s / 2.0 + dx * dt / (l * l) * s * s * s / 3.0;
}

Result<ShearField> solve_shear(const WallGraph& graph) {
    auto field = shear_field(graph);
    if (!field) return field;
    auto torsion = uniform_torsion(graph);
    if (!torsion) return std::unexpected(torsion.error());
    field->phi = std::move(torsion->phi);
    return field;
}

Result<ShearField> solve_shear(const WallGraph& graph, const UniformTorsion& torsion) {
    auto field = shear_field(graph);
    if (field) field->phi = torsion.phi;
    return field;
}

std::pair<double, double> ShearField::statical(std::size_t w, double s) const {
    return {qx0[w] + walls[w].qx(s), qy0[w] + walls[w].qy(s)};
}

namespace {

// The flow of a unit force along the line of a section on one line, at the rule's points of
// every wall: -Q / I with Q the first moment along the line (the statical moments' component
// along it) and I the second moment along it, the whole polar moment about the centroid.
double line_flow(const ShearField& field, double qx, double qy) {
    return -(field.line->x * qy + field.line->y * qx) / (field.ixx + field.iyy);
}

ShearResults line_results(const ShearField& field) {
    double energy = 0.0;
    constexpr std::size_t kPoints = kRuleAt.size();
    for (std::size_t w = 0; w < field.walls.size(); ++w) {
        const RulePoint* points = &field.rule_points[w * kPoints];
        double sum = 0.0;
        for (std::size_t i = 0; i < kPoints; ++i) {
            const double f = line_flow(field, field.qx0[w] + points[i].qx, field.qy0[w] + points[i].qy);
            sum += field.walls[w].l * kRuleWeight[i] * (f * f / points[i].e);
        }
        energy += sum;
    }
    const double along = 1.0 / energy;
    const bool along_x = std::fabs(field.line->y) <= kAcrossLine;
    const bool along_y = std::fabs(field.line->x) <= kAcrossLine;
    return {along_x ? along : 0.0, along_y ? along : 0.0,
            along_x || along_y ? std::numeric_limits<double>::infinity() : 0.0, {0.0, 0.0}};
}

}  // namespace

ShearResults ShearField::results() const {
    if (line) return line_results(*this);
    double exx = 0.0, eyy = 0.0, exy = 0.0, scx = 0.0, scy = 0.0;
    constexpr std::size_t kPoints = kRuleAt.size();
    for (std::size_t w = 0; w < walls.size(); ++w) {
        // Five-point integrals along the wall of the flows fx, fy of a unit vx and a unit vy
        // through the shear centre: fx^2/e, fy^2/e, fx fy/e, fx and fy, all at the same points.
        const RulePoint* points = &rule_points[w * kPoints];
        double fx[kPoints], fy[kPoints];
        for (std::size_t i = 0; i < kPoints; ++i) {
            const double qx = qx0[w] + points[i].qx;
            const double qy = qy0[w] + points[i].qy;
            fx[i] = (qx * ixy - qy * ixx) / det;
            fy[i] = -(qx * iyy - qy * ixy) / det;
        }
        double ixx_w = 0.0, iyy_w = 0.0, ixy_w = 0.0, ix_w = 0.0, iy_w = 0.0;
        for (std::size_t i = 0; i < kPoints; ++i) {
            const double weight = walls[w].l * kRuleWeight[i];
            const double e = points[i].e;
            ixx_w += weight * (fx[i] * fx[i] / e);
            iyy_w += weight * (fy[i] * fy[i] / e);
            ixy_w += weight * (fx[i] * fy[i] / e);
            ix_w += weight * fx[i];
            iy_w += weight * fy[i];
        }
        exx += ixx_w;
        eyy += iyy_w;
        exy += ixy_w;
        scx += rho[w] * iy_w;
        scy += rho[w] * ix_w;
    }
    return {1.0 / exx, 1.0 / eyy, 1.0 / exy, {scx, -scy}};
}

Result<std::vector<WallStress>> ShearField::stress(const ShearLoad& load, std::size_t n) const {
    const FrameAxes axes = frame_axes(load.frame, *this);
    const double c = std::cos(axes.angle), sn = std::sin(axes.angle);
    const double vx = c * load.vx - sn * load.vy;
    const double vy = sn * load.vx + c * load.vy;
    const double t = axes.x0 * vy - axes.y0 * vx + load.mzz;
    if (line) {
        const double across = line->x * vy - line->y * vx;
        if (std::fabs(across) > kAcrossLine * std::hypot(vx, vy)) {
            return fail(ErrorKind::UnsupportedOperation,
                        fill("the walls all lie on one line, and thin-wall theory has no flow to carry a shear force "
                             "across it ({} N across the line, {} N along it)",
                             fmt_num(across), fmt_num(line->x * vx + line->y * vy)));
        }
    }
    // The flow of the shear forces at arc length s of wall w, through the shear centre.
    const double along = line ? line->x * vx + line->y * vy : 0.0;
    const double bx = ixx * vx - ixy * vy;
    const double by = iyy * vy - ixy * vx;
    const auto shear_flow = [&](std::size_t w, double s) {
        const auto [qx, qy] = statical(w, s);
        return line ? along * line_flow(*this, qx, qy) : -(qy * bx + qx * by) / det;
    };
    std::vector<WallStress> out(walls.size());
    for (std::size_t w = 0; w < walls.size(); ++w) {
        WallStress& ws = out[w];
        ws.wall = w;
        ws.s = stations(walls[w].l, n);
        ws.tau.resize(ws.s.size());
        for (std::size_t i = 0; i < ws.s.size(); ++i)
            ws.tau[i] = (phi[w] * t + shear_flow(w, ws.s[i])) / walls[w].thickness(ws.s[i]);
    }
    return out;
}

std::vector<WallStress> with_absorbed_walls(const StubFree& free, const WallGraph& section,
                                            const std::vector<WallStress>& remaining, std::size_t n) {
    const auto& walls = section.walls();
    const std::size_t nw = walls.size();
    std::vector<WallStress> out(nw);
    std::vector<double> at_start(nw, 0.0), at_end(nw, 0.0);
    for (std::size_t w = 0; w < nw; ++w) {
        out[w].wall = w;
        out[w].s = stations(section.wall_length(w), n);
        if (free.wall[w] == StubFree::kAbsorbed) continue;
        // The same fractions of the wall, measured along the section's own wall.
        out[w].tau = remaining[free.wall[w]].tau;
        at_start[w] = out[w].tau.front() * walls[w].t_a;
        at_end[w] = out[w].tau.back() * walls[w].t_b;
    }
    const std::vector<double> q = free.absorbed_flows(section, at_start, at_end);
    for (std::size_t w = 0; w < nw; ++w) {
        if (free.wall[w] != StubFree::kAbsorbed) continue;
        const double l = section.wall_length(w);
        const double slope = (walls[w].t_b - walls[w].t_a) / l;
        for (double s : out[w].s) out[w].tau.push_back(q[w] / (walls[w].t_a + slope * s));
    }
    return out;
}

Result<void> check_load(const ShearLoad& load) {
    return check_finite(ErrorKind::UnsupportedOperation, {{"vx", load.vx}, {"vy", load.vy}, {"mzz", load.mzz}});
}

Result<std::vector<WallStress>> shear_stress(const WallGraph& graph, const ShearLoad& load, std::size_t n) {
    if (auto ok = check_load(load); !ok) return std::unexpected(ok.error());
    if (auto ok = check_wall_stations("n_samples", n, graph.walls().size()); !ok) return std::unexpected(ok.error());
    if (auto ok = check_finite_nodes(graph); !ok) return std::unexpected(ok.error());
    const std::optional<StubFree> free = without_stubs(graph);
    auto field = solve_shear(free ? free->graph : graph);
    if (!field) return std::unexpected(field.error());
    auto stress = field->stress(load, n);
    if (!stress || !free) return stress;
    return with_absorbed_walls(*free, graph, *stress, n);
}

Result<double> tau_t_max(const WallGraph& graph, const ShearLoad& load, std::size_t n) {
    auto walls = shear_stress(graph, load, n);
    if (!walls) return std::unexpected(walls.error());
    double largest = 0.0;
    for (const WallStress& ws : *walls)
        for (double tau : ws.tau) largest = std::fmax(largest, std::fabs(tau));  // NaN skipped
    return largest;
}

}  // namespace tavrix::thinwall
