#include "tavrix/rc/ultimate.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "tavrix/rc/efforts.hpp"

namespace tavrix::rc::ultimate {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kMaxSteps = 200;

// Every point of the section turned into the frame whose y' axis points to the most
// compressed side: (x, y) -> (x c + y s, -x s + y c). Materials are copied along with the
// geometry; nothing else changes.
ConcreteSection rotated(const ConcreteSection& s, double sn, double cs) {
    ConcreteSection r = s;
    const auto turn = [&](double& x, double& y) {
        const double xr = x * cs + y * sn, yr = -x * sn + y * cs;
        x = xr;
        y = yr;
    };
    for (Point& p : r.outer) turn(p.x, p.y);
    for (auto& hole : r.holes)
        for (Point& p : hole) turn(p.x, p.y);
    for (auto& region : r.regions)
        for (Point& p : region.polygon) turn(p.x, p.y);
    for (Bar& b : r.bars) turn(b.x, b.y);
    for (Tendon& t : r.tendons) turn(t.x, t.y);
    return r;
}

// Bisection on a plane parameter between `a` (at which f is not needed) and `b` (f(b) = f_b):
// each step keeps the half whose ends' residuals differ in sign, up to 200 steps or the width
// `tol`. The width is tested before the middle is integrated, which changes nothing but the
// cost: the middle of an interval that is narrow enough is taken as it is.
template <class F>
double bisect_towards(double a, double b, double f_b, double tol, F&& f) {
    for (int step = 0; step < kMaxSteps; ++step) {
        const double mid = (a + b) / 2.0;
        if (std::fabs(a - b) <= tol) return mid;
        const double f_mid = f(mid);
        if (f_b * f_mid <= 0.0) {
            a = mid;
        } else {
            b = mid;
            f_b = f_mid;
        }
    }
    return (a + b) / 2.0;
}

}  // namespace

std::vector<SteelLimit> steel_limits(const ConcreteSection& section,
                                     std::optional<std::span<const ResolvedTendon>> tendons, double sn, double cs) {
    // The height as the turned copy of ultimate bending has it, to the last bit.
    const auto height = [&](double x, double y) { return -x * sn + y * cs; };
    std::vector<SteelLimit> limits;
    for (const Bar& b : section.bars) {
        const auto limit = b.steel.ultimate_strain_limit();
        if (!limit) continue;  // the horizontal top branch has no tensile limit here
        limits.push_back({height(b.x, b.y), 0.0, *limit});
    }
    if (tendons) {
        const std::size_t count = std::min(tendons->size(), section.tendons.size());
        for (std::size_t i = 0; i < count; ++i) {
            const Tendon& t = section.tendons[i];
            const ResolvedTendon& r = (*tendons)[i];
            if (!std::isfinite(t.strand.eps_ud) || r.rho * r.xi_1 == 0.0) continue;
            limits.push_back({height(t.x, t.y), r.pre_strain, t.strand.eps_ud});
        }
    }
    return limits;
}

GoverningSteel governing_steel(std::span<const SteelLimit> limits, double eps0, double kappa) {
    GoverningSteel g;
    for (const SteelLimit& l : limits) {
        const double e = eps0 + kappa * l.y + l.pre;
        // In order; a later one replaces only with a strictly larger ratio.
        if (e > 0.0 && (!g.found || e / l.eps_ud > g.ratio)) g = {e / l.eps_ud, l.eps_ud - l.pre, l.y, true};
    }
    return g;
}

GoverningSteel governing_steel(const ConcreteSection& section, std::optional<std::span<const ResolvedTendon>> tendons,
                               double sn, double cs, double eps0, double kappa) {
    return governing_steel(steel_limits(section, tendons, sn, cs), eps0, kappa);
}

PivotStrains pivot_strains(const ConcreteSection& s) {
    const material::ConcreteMaterial& c = s.concrete;
    if (s.section_type.kind == SectionType::Kind::BoxGirder) return {c.eps_c2, c.eps_c2};
    return law_pivot_strains(c);
}

PivotStrains law_pivot_strains(const material::ConcreteMaterial& c) {
    switch (c.law) {
        case material::ConcreteLaw::Sargin: return {c.eps_c1, c.eps_cu1};
        case material::ConcreteLaw::Bilinear: return {c.eps_c3, c.eps_cu3};
        case material::ConcreteLaw::UserCurve: return {c.eps_cu2, c.eps_cu2};
        default: return {c.eps_c2, c.eps_cu2};
    }
}

Result<UltimateResult> ultimate_bending_inner(const ConcreteSection& section,
                                              std::optional<std::span<const ResolvedTendon>> tendons, double theta,
                                              double n, monomial::Workspace* workspace) {
    if (auto ok = check_orientation(theta); !ok) return std::unexpected(std::move(ok.error()));
    if (auto ok = check_axial(n); !ok) return std::unexpected(std::move(ok.error()));
    if (auto ok = section.check(); !ok) return std::unexpected(std::move(ok.error()));
    return ultimate_bending_inner(inputs_checked, section, tendons, theta, n, workspace);
}

Result<UltimateResult> ultimate_bending_inner(InputsChecked, const ConcreteSection& section,
                                              std::optional<std::span<const ResolvedTendon>> tendons, double theta,
                                              double n, monomial::Workspace* workspace) {
    const double sn = std::sin(theta), cs = std::cos(theta);
    const ConcreteSection r = rotated(section, sn, cs);

    double y_top = -kInf, y_bot = kInf, y_low = kInf;
    for (const Point& p : r.outer) y_top = std::fmax(y_top, p.y), y_bot = std::fmin(y_bot, p.y);
    for (const Bar& b : r.bars) y_top = std::fmax(y_top, b.y), y_bot = std::fmin(y_bot, b.y), y_low = std::fmin(y_low, b.y);
    for (const Tendon& t : r.tendons)
        y_top = std::fmax(y_top, t.y), y_bot = std::fmin(y_bot, t.y), y_low = std::fmin(y_low, t.y);
    const double h = y_top - y_bot;
    if (!(h > 0.0)) return fail(ErrorKind::DegeneratePolygon, "zero-depth section");
    const bool has_steel = !r.bars.empty() || !r.tendons.empty();
    const double d = has_steel ? y_top - y_low : h;

    const auto [eps_c, eps_cu] = pivot_strains(section);
    monomial::Workspace own;
    monomial::Workspace& ws = workspace ? *workspace : own;
    const auto f = [&](double eps0, double kappa) {
        return monomial::integrate_prestressed(r, {eps0, 0.0, kappa}, tendons, ws).n - n;
    };

    double eps0 = 0.0, kappa = 0.0;
    Pivot pivot = Pivot::C;
    double x_b = 0.0;
    bool domain_c = true;

    // Domain B: the top fibre at -eps_cu, the neutral axis at depth x.
    const auto plane_b = [&](double x) { return std::pair{(y_top - x) * eps_cu / x, -eps_cu / x}; };
    const auto f_b = [&](double x) {
        const auto [e, k] = plane_b(x);
        return f(e, k);
    };
    double x_lo = 1e-6 * h;
    double f_lo = f_b(x_lo);
    const double f_h = f_b(h);
    if (f_lo * f_h > 0.0) {
        x_lo = 1e-9 * h;
        f_lo = f_b(x_lo);
    }
    if (!(f_lo * f_h > 0.0)) {
        // The residual is kept at the shallow end: bisection from the full depth towards x_lo.
        x_b = bisect_towards(h, x_lo, f_lo, 1e-12 * h, f_b);
        std::tie(eps0, kappa) = plane_b(x_b);
        domain_c = false;
        pivot = Pivot::B;

        // Usable-strain test: pivot A where the plane strains a steel past its limit.
        const std::vector<SteelLimit> limits = steel_limits(section, tendons, sn, cs);
        const GoverningSteel g = governing_steel(limits, eps0, kappa);
        if (g.found && g.ratio > kUsableStrainExceeded) {
            const double o = g.strain;
            // At each curvature, the plane that keeps every steel within its limit and one at
            // it: the steel that reaches its limit first as the plane turns governs there. With
            // pre-strains or usable strains that differ, that need not be the steel the domain-B
            // plane strained most.
            const auto plane_a = [&](double k) {
                double eps0_a = kInf;
                for (const SteelLimit& l : limits) eps0_a = std::fmin(eps0_a, (l.eps_ud - l.pre) - l.y * k);
                return eps0_a;
            };
            const double f_0 = f(plane_a(0.0), 0.0);
            const double kappa_a = -std::fmax(std::fabs(o), 1e-6) / (1e-6 * h);
            const double f_a = f(plane_a(kappa_a), kappa_a);
            if (f_a * f_0 > 0.0) {
                domain_c = true;
            } else {
                kappa = bisect_towards(0.0, kappa_a, f_a, 1e-15, [&](double k) { return f(plane_a(k), k); });
                eps0 = plane_a(kappa);
                pivot = Pivot::A;
            }
        }
    }

    if (domain_c) {
        // Domain C: planes about the depth where the strain is -eps_c, from the B/C boundary
        // (-eps_cu at the top, 0 at the bottom) to the uniform strain -eps_c.
        const double y_c = y_top - (1.0 - eps_c / eps_cu) * h;
        const auto plane_c = [&](double k) { return -eps_c - k * y_c; };
        const double kappa_bc = -eps_cu / h;
        double f_bc = f(plane_c(kappa_bc), kappa_bc);
        const double f_0 = f(plane_c(0.0), 0.0);
        // The B/C boundary plane is domain B's plane at x = h, written another way: the two
        // integrate alike but for rounding. An n at that boundary that the B side brackets and
        // this side, by rounding, does not, is still within the section: the B side decides.
        if (f_0 * f_bc > 0.0 && f_0 * f_h <= 0.0) f_bc = f_h;
        if (f_0 * f_bc > 0.0)
            return fail(ErrorKind::SingularWarpingSystem, "ultimate bending: axial force outside the section capacity");
        kappa = bisect_towards(0.0, kappa_bc, f_bc, 1e-18, [&](double k) { return f(plane_c(k), k); });
        eps0 = plane_c(kappa);
        pivot = Pivot::C;
    }

    UltimateResult out;
    out.plane = {eps0, -kappa * sn, kappa * cs};
    const SectionResponse final_response = monomial::integrate_prestressed(section, out.plane, tendons, ws);
    out.n = final_response.n;
    out.m_x = final_response.m_x;
    out.m_y = final_response.m_y;
    const SectionProperties gross = section.properties(false);
    out.centroid = {gross.cx, gross.cy};
    out.pivot = pivot;
    if (pivot == Pivot::B) {
        out.d_n = x_b;
    } else if (std::fabs(kappa) < 1e-30) {
        out.d_n = kInf;
    } else {
        const double depth = y_top + eps0 / kappa;
        out.d_n = pivot == Pivot::C ? std::fmax(depth, h) : depth;
    }
    out.k_u = d > 0.0 ? out.d_n / d : std::numeric_limits<double>::quiet_NaN();
    return out;
}

}  // namespace tavrix::rc::ultimate
