#include "tavrix/rc/curvature.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tavrix/rc/efforts.hpp"
#include "tavrix/rc/equilibrium.hpp"
#include "tavrix/user_count.hpp"

namespace tavrix::rc {

double MomentCurvature::moment_at(double k) const noexcept {
    if (kappa.empty() || moment.empty()) return 0.0;
    if (k <= kappa.front()) return moment.front();
    const std::size_t count = std::min(kappa.size(), moment.size());
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (k <= kappa[i + 1])
            return moment[i] + (k - kappa[i]) / (kappa[i + 1] - kappa[i]) * (moment[i + 1] - moment[i]);
    }
    // Beyond the curve, or a kappa that is not a number.
    return moment[count - 1];
}

namespace curvature {
namespace {

constexpr double kMachineEpsilon = std::numeric_limits<double>::epsilon();

// The largest strain / eps_yd over the bars whose steel yields at a positive strain; -inf
// without one. A NaN strain is passed over.
double yield_ratio(const ConcreteSection& section, const StrainPlane& plane) {
    double ratio = -std::numeric_limits<double>::infinity();
    for (const Bar& b : section.bars) {
        if (!(b.steel.eps_yd > 0.0)) continue;
        ratio = std::fmax(ratio, plane.at(b.x, b.y) / b.steel.eps_yd);
    }
    return ratio;
}

// First yield: the first step whose ratio goes from below 1 to at least 1, interpolated
// linearly in the ratio, its moment read on the curve.
std::optional<std::pair<double, double>> first_yield(const MomentCurvature& curve, std::span<const double> ratios) {
    for (std::size_t j = 0; j + 1 < ratios.size(); ++j) {
        const double r0 = ratios[j], r1 = ratios[j + 1];
        if (!(r1 >= 1.0 && r0 < 1.0)) continue;
        const double t = std::fabs(r1 - r0) > kMachineEpsilon ? (1.0 - r0) / (r1 - r0) : 1.0;
        const double kappa_y = curve.kappa[j] + t * (curve.kappa[j + 1] - curve.kappa[j]);
        return std::pair{kappa_y, curve.moment_at(kappa_y)};
    }
    return std::nullopt;
}

// The elastic cracking point of the gross section: the extreme tension fibre reaches
// f_ctm less the mean axial stress n / A (tension positive).
std::optional<std::pair<double, double>> cracking(const ConcreteSection& section, double theta, double n) {
    const SectionProperties g = section.properties(false);
    const double e = section.concrete.e_cm, f_ctm = section.concrete.f_ctm;
    if (!(e > 0.0) || !(f_ctm > 0.0) || !(g.area > 0.0)) return std::nullopt;
    const double f = f_ctm - n / g.area;
    if (!(f > 0.0)) return std::nullopt;
    const double s = std::sin(theta), c = std::cos(theta);
    // The distance of the extreme tension fibre from the centroid along (sin theta, -cos theta).
    double reach = -std::numeric_limits<double>::infinity();
    for (const Point& p : section.outer) reach = std::fmax(reach, (p.x - g.cx) * s - (p.y - g.cy) * c);
    if (section.outer.empty() || !(reach > 0.0)) return std::nullopt;
    const double kappa_cr = f / (reach * e);
    const double chi_x = kappa_cr * s, chi_y = -kappa_cr * c;
    const double m_y = e * (chi_x * g.i_yy + chi_y * g.i_xy);
    const double m_x = e * (chi_x * g.i_xy + chi_y * g.i_xx);
    return std::pair{kappa_cr, std::hypot(m_y, m_x)};
}


// The refusals of every curve, before anything is computed: an absurd count; an orientation
// or an axial force that is not a finite number (no plane carries it: the axial search would
// stop at the end of its bracket and draw a curve of finite, meaningless moments); the section.
Result<void> check_inputs(const ConcreteSection& section, std::uint64_t steps, double theta, double n) {
    if (auto ok = check_user_count("steps", steps); !ok) return ok;
    if (auto ok = check_orientation(theta); !ok) return ok;
    if (auto ok = check_axial(n); !ok) return ok;
    return section.check();
}

}  // namespace

Result<MomentCurvature> moment_curvature_inner(const ConcreteSection& section, std::uint64_t steps,
                                               const UltimateResult& ultimate,
                                               std::optional<std::span<const ResolvedTendon>> tendons, double theta,
                                               double n, Stop stop) {
    if (auto ok = check_inputs(section, steps, theta, n); !ok) return std::unexpected(std::move(ok.error()));
    return moment_curvature_inner(inputs_checked, section, steps, ultimate, tendons, theta, n, stop);
}

Result<MomentCurvature> moment_curvature_inner(InputsChecked, const ConcreteSection& section, std::uint64_t steps,
                                               const UltimateResult& ultimate,
                                               std::optional<std::span<const ResolvedTendon>> tendons, double theta,
                                               double n, Stop stop) {
    MomentCurvature curve;
    curve.n = n;
    curve.kappa_ult = std::hypot(ultimate.plane.chi_x, ultimate.plane.chi_y);
    curve.moment_ult = ultimate.m_rd();
    // Every moment about the gross centroid, as the ultimate one.
    const SectionProperties gross = section.properties(false);

    const std::size_t count = static_cast<std::size_t>(std::max<std::uint64_t>(steps, 2));
    const double s = std::sin(theta), c = std::cos(theta);
    curve.kappa.reserve(count + 1);
    curve.moment.reserve(count + 1);
    std::vector<double> ratios;
    ratios.reserve(count + 1);
    monomial::Workspace ws;
    for (std::size_t i = 0; i <= count; ++i) {
        if (stop.requested()) return interrupted();
        const double kappa = (static_cast<double>(i) * curve.kappa_ult) / static_cast<double>(count);
        // The ultimate plane's direction: the side (-sin theta, cos theta) compressed.
        const double chi_x = kappa * s, chi_y = -kappa * c;
        const auto eps0 = equilibrium::solve_axial_inner(inputs_checked, section, tendons, chi_x, chi_y, n);
        if (!eps0) return std::unexpected(eps0.error());
        const StrainPlane plane{*eps0, chi_x, chi_y};
        const SectionResponse r = monomial::integrate_prestressed(section, plane, tendons, ws);
        curve.kappa.push_back(kappa);
        curve.moment.push_back(r.resultants().moment_about(gross.cx, gross.cy));
        ratios.push_back(yield_ratio(section, plane));
    }
    curve.first_yield = first_yield(curve, ratios);
    if (!tendons) curve.cracking = cracking(section, theta, n);
    return curve;
}

Result<MomentCurvature> moment_curvature(const ConcreteSection& section, std::uint64_t steps, double theta,
                                         double n, Stop stop) {
    if (auto ok = check_inputs(section, steps, theta, n); !ok) return std::unexpected(std::move(ok.error()));
    const auto ultimate = ultimate::ultimate_bending_inner(inputs_checked, section, std::nullopt, theta, n);
    if (!ultimate) return std::unexpected(ultimate.error());
    return moment_curvature_inner(inputs_checked, section, steps, *ultimate, std::nullopt, theta, n, stop);
}

Result<MomentCurvature> moment_curvature_prestressed(const ConcreteSection& section, std::uint64_t steps,
                                                     const PrestressState& prestress, double theta, double n,
                                                     Stop stop) {
    if (auto ok = check_inputs(section, steps, theta, n); !ok) return std::unexpected(std::move(ok.error()));
    if (auto ok = prestress.check(section.tendons.size()); !ok) return std::unexpected(std::move(ok.error()));
    // The resolution is a pure function of the section and the state: one serves the ultimate
    // solve and the curve.
    const std::vector<ResolvedTendon> resolved = resolve(section, prestress);
    const std::span<const ResolvedTendon> tendons(resolved);
    const auto ultimate = ultimate::ultimate_bending_inner(inputs_checked, section, tendons, theta, n);
    if (!ultimate) return std::unexpected(ultimate.error());
    return moment_curvature_inner(inputs_checked, section, steps, *ultimate, tendons, theta, n, stop);
}

}  // namespace curvature
}  // namespace tavrix::rc
