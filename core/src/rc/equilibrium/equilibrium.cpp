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

// The damped iterations about the coordinate origin of `s`: each step solves the tangent system,
// scaled to units of 0.001 in strain and 0.001 / L in curvature against residuals in F and L F,
// with mu added to its diagonal, and is taken only when it lowers the scaled residual's norm;
// a refused step triples mu, a taken one halves it (down to 1e-9). A tangent that vanishes (every
// bar past yield on a horizontal branch, the concrete unstressed) or that overshoots onto such a
// branch stops Newton; the damping walks through it.
Result<PlaneSolution> damped(const ConcreteSection& s, const Effort& target, const StrainPlane& start,
                             std::optional<std::span<const ResolvedTendon>> tendons) {
    constexpr std::uint32_t kMaxSteps = 500;
    constexpr int kTries = 40;
    const Scales sc = solver_scales(s);
    const double tol_n = (std::fabs(target.n) + sc.force) * 1e-9;
    const double tol_my = (std::fabs(target.m_y) + sc.length * sc.force) * 1e-9;
    const double tol_mx = (std::fabs(target.m_x) + sc.length * sc.force) * 1e-9;
    const double row[3] = {sc.force, sc.length * sc.force, sc.length * sc.force};
    const double col[3] = {1e-3, 1e-3 / sc.length, 1e-3 / sc.length};
    monomial::Workspace ws;
    StrainPlane plane = start;
    SectionResponse r = monomial::integrate_prestressed(s, plane, tendons, ws);
    const auto residual = [&](const SectionResponse& at) {
        return std::array<double, 3>{target.n - at.n, target.m_y - at.m_y, target.m_x - at.m_x};
    };
    const auto norm = [&](const std::array<double, 3>& res) {
        return std::hypot(res[0] / row[0], res[1] / row[1], res[2] / row[2]);
    };
    std::array<double, 3> res = residual(r);
    double mu = 1e-3;
    for (std::uint32_t steps = 0;; ++steps) {
        if (std::fabs(res[0]) <= tol_n && std::fabs(res[1]) <= tol_my && std::fabs(res[2]) <= tol_mx)
            return PlaneSolution{plane, r.resultants(), steps};
        if (steps == kMaxSteps) break;
        const double k[3][3] = {{r.k00, r.k01, r.k02}, {r.k01, r.k11, r.k12}, {r.k02, r.k12, r.k22}};
        const double v = norm(res);
        bool taken = false;
        for (int attempt = 0; attempt < kTries && !taken; ++attempt, mu *= 3.0) {
            std::vector<double> a(9);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) a[3 * i + j] = k[i][j] * col[j] / row[i] + (i == j ? mu : 0.0);
            const auto x = linalg::solve_dense(std::move(a), {res[0] / row[0], res[1] / row[1], res[2] / row[2]}, 3);
            if (!x) continue;
            const StrainPlane trial{plane.eps0 + col[0] * (*x)[0], plane.chi_x + col[1] * (*x)[1],
                                    plane.chi_y + col[2] * (*x)[2]};
            if (!std::isfinite(trial.eps0) || !std::isfinite(trial.chi_x) || !std::isfinite(trial.chi_y)) continue;
            const SectionResponse r_trial = monomial::integrate_prestressed(s, trial, tendons, ws);
            const std::array<double, 3> res_trial = residual(r_trial);
            if (!(norm(res_trial) < v)) continue;
            plane = trial;
            r = r_trial;
            res = res_trial;
            taken = true;
        }
        if (!taken) break;
        mu = std::fmax(mu / 6.0, 1e-9);  // the loop tripled it once more after the step was taken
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
