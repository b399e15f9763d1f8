#include "tavrix/rc/equilibrium.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "tavrix/linalg.hpp"
#include "tavrix/rc/efforts.hpp"

namespace tavrix::rc::equilibrium {

Scales solver_scales(const ConcreteSection& s) {
    Bounds box = Bounds::none();
    box.widen(s.outer);
    // A contour without a finite vertex has no extent: never +-inf, which would make the
    // tolerances infinite and accept any plane.
    const double w = box.xmax - box.xmin, h = box.ymax - box.ymin;
    const double width = std::isfinite(w) ? w : 0.0, height = std::isfinite(h) ? h : 0.0;
    return {std::fmax(1.0, width * height * s.concrete.f_cd), std::fmax(std::fmax(width, height), 1.0)};
}

namespace {

// The Newton iterations about the coordinate origin of `s`.
Result<PlaneSolution> newton(const ConcreteSection& s, const Effort& target, const StrainPlane& start,
                             std::optional<std::span<const ResolvedTendon>> tendons) {
    constexpr std::uint32_t kMaxUpdates = 100;
    const Scales sc = solver_scales(s);
    const double tol_n = (std::fabs(target.n) + sc.force) * 1e-9;
    const double tol_my = (std::fabs(target.m_y) + sc.length * sc.force) * 1e-9;
    const double tol_mx = (std::fabs(target.m_x) + sc.length * sc.force) * 1e-9;
    monomial::Workspace ws;
    StrainPlane plane = start;
    // The residual test comes before every update: at most 100 updates and 100 tests, the plane
    // after the 100th update is not tested.
    for (std::uint32_t updates = 0;;) {
        const SectionResponse r = monomial::integrate_prestressed(s, plane, tendons, ws);
        const double r_n = target.n - r.n, r_my = target.m_y - r.m_y, r_mx = target.m_x - r.m_x;
        if (std::fabs(r_n) <= tol_n && std::fabs(r_my) <= tol_my && std::fabs(r_mx) <= tol_mx)
            return PlaneSolution{plane, r.resultants(), updates};
        auto d = linalg::solve_dense({r.k00, r.k01, r.k02, r.k01, r.k11, r.k12, r.k02, r.k12, r.k22}, {r_n, r_my, r_mx}, 3);
        if (!d) return std::unexpected(std::move(d.error()));
        plane.eps0 += (*d)[0];
        plane.chi_x += (*d)[1];
        plane.chi_y += (*d)[2];
        if (!std::isfinite(plane.eps0) || !std::isfinite(plane.chi_x) || !std::isfinite(plane.chi_y))
            return fail(ErrorKind::SingularWarpingSystem, "equilibrium diverged (non-finite deformation)");
        if (++updates == kMaxUpdates)
            return fail(ErrorKind::SingularWarpingSystem, "plane-section equilibrium did not converge");
    }
}

// The damped iterations about the coordinate origin of `s`. Where every law's stress rises (or
// stays level) with its strain, the resultants are the gradient of the section's strain energy,
// a convex function of the plane: the plane carrying the target minimises that energy less the
// target's work, f(p) = Phi(p) - target . p. Each iteration steps along the Newton direction of
// f, the tangent system regularised so that it stays a direction of descent where the tangent
// vanishes (every bar past yield on a horizontal branch, the concrete unstressed), and goes along
// it as far as f keeps falling: to where the slope of f along the direction, the residual's
// component on it, changes sign. A tangent that overshoots onto a horizontal branch stops
// Newton; this walks through it, and needs no start near the answer.
//
// The variables are scaled to units of 0.001 in strain and 0.001 / L in curvature, f to units of
// 0.001 F, so that the gradient is the residual in F and L F.
Result<PlaneSolution> damped(const ConcreteSection& s, const Effort& target, const StrainPlane& start,
                             std::optional<std::span<const ResolvedTendon>> tendons) {
    constexpr std::uint32_t kMaxSteps = 100;
    constexpr int kBracketings = 40;
    constexpr int kLineSteps = 60;
    using Vec = std::array<double, 3>;
    const Scales sc = solver_scales(s);
    const double tol_n = (std::fabs(target.n) + sc.force) * 1e-9;
    const double tol_my = (std::fabs(target.m_y) + sc.length * sc.force) * 1e-9;
    const double tol_mx = (std::fabs(target.m_x) + sc.length * sc.force) * 1e-9;
    const double col[3] = {1e-3, 1e-3 / sc.length, 1e-3 / sc.length};
    const double row[3] = {sc.force, sc.length * sc.force, sc.length * sc.force};
    monomial::Workspace ws;
    struct State {
        StrainPlane plane;
        SectionResponse r;
        Vec x;  // the plane in scaled units
        Vec g;  // the scaled gradient of f: resultants less the target
    };
    const auto at = [&](const StrainPlane& p) {
        State st{p, monomial::integrate_prestressed(s, p, tendons, ws), {p.eps0 / col[0], p.chi_x / col[1], p.chi_y / col[2]},
                 {}};
        st.g = {(st.r.n - target.n) / row[0], (st.r.m_y - target.m_y) / row[1], (st.r.m_x - target.m_x) / row[2]};
        return st;
    };
    const auto moved = [&](const State& from, const Vec& d, double alpha) {
        return StrainPlane{from.plane.eps0 + alpha * col[0] * d[0], from.plane.chi_x + alpha * col[1] * d[1],
                           from.plane.chi_y + alpha * col[2] * d[2]};
    };
    const auto dot = [](const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const auto finite = [](const StrainPlane& p) {
        return std::isfinite(p.eps0) && std::isfinite(p.chi_x) && std::isfinite(p.chi_y);
    };
    // The Newton direction of f: the scaled tangent C K C / (0.001 F), its diagonal raised by a hair
    // of its own size (and never by nothing), more where the solve fails or leads uphill.
    const auto newton_direction = [&](const State& st) -> std::optional<Vec> {
        const double k[3][3] = {{st.r.k00, st.r.k01, st.r.k02}, {st.r.k01, st.r.k11, st.r.k12}, {st.r.k02, st.r.k12, st.r.k22}};
        double trace = 0.0;
        for (int i = 0; i < 3; ++i) trace += std::fabs(k[i][i] * col[i] * col[i] / (1e-3 * sc.force));
        for (double mu = std::fmax(1e-10 * trace, 1e-12); mu < 1e30; mu *= 100.0) {
            std::vector<double> a(9);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) a[3 * i + j] = k[i][j] * col[i] * col[j] / (1e-3 * sc.force) + (i == j ? mu : 0.0);
            const auto x = linalg::solve_dense(std::move(a), {-st.g[0], -st.g[1], -st.g[2]}, 3);
            if (!x) continue;
            const Vec d{(*x)[0], (*x)[1], (*x)[2]};
            if (std::isfinite(d[0] + d[1] + d[2]) && dot(st.g, d) < 0.0) return d;
        }
        return std::nullopt;
    };
    // The quasi-Newton inverse of f's curvature, learnt from the gradient's changes along the
    // steps taken: it holds what the tangent misses (the jump of a stress block, a branch the
    // step crossed). Symmetric, kept positive definite by updating only on a positive curvature.
    double b[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    bool learnt = false;
    const auto learn = [&](const Vec& step, const Vec& change) {
        const double sy = dot(step, change);
        if (!(sy > 1e-12 * std::sqrt(dot(step, step) * dot(change, change)))) return;
        if (!learnt) {  // the first scale: the curvature along the first step
            const double scale = sy / dot(change, change);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) b[i][j] = i == j ? scale : 0.0;
            learnt = true;
        }
        Vec by{};
        for (int i = 0; i < 3; ++i) by[i] = b[i][0] * change[0] + b[i][1] * change[1] + b[i][2] * change[2];
        const double yby = dot(change, by);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                b[i][j] += (sy + yby) * step[i] * step[j] / (sy * sy) - (by[i] * step[j] + step[i] * by[j]) / sy;
    };
    const auto quasi_direction = [&](const State& st) -> std::optional<Vec> {
        Vec d{};
        for (int i = 0; i < 3; ++i) d[i] = -(b[i][0] * st.g[0] + b[i][1] * st.g[1] + b[i][2] * st.g[2]);
        if (std::isfinite(d[0] + d[1] + d[2]) && dot(st.g, d) < 0.0) return d;
        return Vec{-st.g[0], -st.g[1], -st.g[2]};
    };
    State cur = at(start);
    // Newton's direction while it makes way; after a step that leaves more than half the
    // gradient, the learnt one, and back to Newton after a learnt step that does the same.
    bool use_newton = true;
    for (std::uint32_t steps = 0;; ++steps) {
        const double r_n = target.n - cur.r.n, r_my = target.m_y - cur.r.m_y, r_mx = target.m_x - cur.r.m_x;
        if (std::fabs(r_n) <= tol_n && std::fabs(r_my) <= tol_my && std::fabs(r_mx) <= tol_mx)
            return PlaneSolution{cur.plane, cur.r.resultants(), steps};
        if (steps == kMaxSteps || !std::isfinite(cur.g[0] + cur.g[1] + cur.g[2])) break;
        std::optional<Vec> d = use_newton ? newton_direction(cur) : quasi_direction(cur);
        if (!d) d = quasi_direction(cur);
        // f's slope along d, bracketed from the full step by doubling it, then its sign change
        // bisected until the slope is a tenth of the first one; the full step when it already is.
        const double first = dot(cur.g, *d);
        double lo = 0.0, hi = 1.0;
        State best = cur, top = at(moved(cur, *d, 1.0));
        if (!finite(top.plane)) break;
        if (std::fabs(dot(top.g, *d)) <= -0.1 * first) {
            best = std::move(top);
        } else {
            for (int k = 0; k < kBracketings && dot(top.g, *d) < 0.0; ++k) {
                lo = hi;
                best = std::move(top);
                hi *= 2.0;
                top = at(moved(cur, *d, hi));
                if (!finite(top.plane)) break;
            }
            if (finite(top.plane) && dot(top.g, *d) >= 0.0) {
                for (int k = 0; k < kLineSteps; ++k) {
                    const double mid = 0.5 * (lo + hi);
                    State m = at(moved(cur, *d, mid));
                    const double sm = dot(m.g, *d);
                    if (std::fabs(sm) <= -0.1 * first) {
                        best = std::move(m);
                        break;
                    }
                    if (sm < 0.0) {
                        lo = mid;
                        best = std::move(m);
                    } else {
                        hi = mid;
                    }
                }
            }
        }
        // No way down along d: the target lies beyond what the section carries (or a law falls).
        if (best.x == cur.x) {
            if (use_newton) {
                use_newton = false;
                continue;
            }
            break;
        }
        const double before = std::sqrt(dot(cur.g, cur.g)), after = std::sqrt(dot(best.g, best.g));
        learn({best.x[0] - cur.x[0], best.x[1] - cur.x[1], best.x[2] - cur.x[2]},
              {best.g[0] - cur.g[0], best.g[1] - cur.g[1], best.g[2] - cur.g[2]});
        if (after > 0.5 * before) use_newton = !use_newton;
        cur = std::move(best);
    }
    return fail(ErrorKind::SingularWarpingSystem, "plane-section equilibrium did not converge");
}

// Runs `solve` (newton or damped) about the section's local origin. About a coordinate origin far
// from the section, the stiffness couples the force to the moments by the distance and its
// square, and the system loses its digits (or is refused as singular), while the tolerances of
// the moments grow with n times the distance and pass planes that are off.
template <class Solve>
Result<PlaneSolution> about_local_origin(const ConcreteSection& s, const Effort& target, const StrainPlane& start,
                                         std::optional<std::span<const ResolvedTendon>> tendons, Solve&& solve) {
    const Point o = s.local_origin();
    if (o.x == 0.0 && o.y == 0.0) return solve(s, target, start, tendons);
    const Effort local_target{.n = target.n, .m_x = target.m_x - target.n * o.y, .m_y = target.m_y - target.n * o.x};
    const StrainPlane local_start{start.at(o.x, o.y), start.chi_x, start.chi_y};
    auto solution = solve(s.translated(-o.x, -o.y), local_target, local_start, tendons);
    if (!solution) return solution;
    StrainPlane& p = solution->plane;
    p.eps0 = p.eps0 - p.chi_x * o.x - p.chi_y * o.y;
    Effort& f = solution->forces;
    f = {.n = f.n, .m_x = f.m_x + f.n * o.y, .m_y = f.m_y + f.n * o.x};
    return solution;
}

}  // namespace

Result<PlaneSolution> solve_plane_inner(const ConcreteSection& s, const Effort& target, const StrainPlane& start,
                                        std::optional<std::span<const ResolvedTendon>> tendons) {
    if (auto ok = check_effort(target); !ok) return std::unexpected(std::move(ok.error()));
    if (auto ok = s.check(); !ok) return std::unexpected(std::move(ok.error()));
    return solve_plane_inner(inputs_checked, s, target, start, tendons);
}

Result<PlaneSolution> solve_plane_inner(InputsChecked, const ConcreteSection& s, const Effort& target,
                                        const StrainPlane& start,
                                        std::optional<std::span<const ResolvedTendon>> tendons) {
    return about_local_origin(s, target, start, tendons, newton);
}

Result<PlaneSolution> solve_plane_damped(InputsChecked, const ConcreteSection& s, const Effort& target,
                                         const StrainPlane& start,
                                         std::optional<std::span<const ResolvedTendon>> tendons) {
    return about_local_origin(s, target, start, tendons, damped);
}

Result<double> solve_axial_inner(const ConcreteSection& s, std::optional<std::span<const ResolvedTendon>> tendons,
                                 double chi_x, double chi_y, double n_target) {
    if (auto ok = check_axial(n_target); !ok) return std::unexpected(std::move(ok.error()));
    if (auto ok = s.check(); !ok) return std::unexpected(std::move(ok.error()));
    return solve_axial_inner(inputs_checked, s, tendons, chi_x, chi_y, n_target);
}

Result<double> solve_axial_inner(InputsChecked, const ConcreteSection& s,
                                 std::optional<std::span<const ResolvedTendon>> tendons, double chi_x, double chi_y,
                                 double n_target) {
    monomial::Workspace ws;
    const auto f = [&](double e) {
        return monomial::integrate_prestressed(s, {e, chi_x, chi_y}, tendons, ws).n - n_target;
    };
    double lo = -0.05, hi = 0.05;
    double f_lo = f(lo), f_hi = f(hi);
    // 41 bracket tests, the widest +-0.05 * 2^40; a product that is not a number brackets.
    for (int test = 1; f_lo * f_hi > 0.0; ++test) {
        if (test == 41) return fail(ErrorKind::SingularWarpingSystem, "axial root-find: could not bracket the target force");
        lo *= 2.0;
        hi *= 2.0;
        f_lo = f(lo);
        f_hi = f(hi);
    }
    for (int step = 0; step < 200; ++step) {
        const double mid = (lo + hi) / 2.0;
        const double f_mid = f(mid);
        if (std::fabs(hi - lo) <= 1e-14) return mid;
        if (f_mid == 0.0) return mid;
        if (f_lo * f_mid <= 0.0) {
            hi = mid;
        } else {
            lo = mid;
            f_lo = f_mid;
        }
    }
    return (lo + hi) / 2.0;
}

}  // namespace tavrix::rc::equilibrium
