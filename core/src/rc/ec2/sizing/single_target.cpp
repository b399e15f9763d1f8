// Single-target sizing (one multiplier of every bar area) and the zone sensitivity column.
#include <cmath>
#include <optional>
#include <string>

#include "tavrix/material/checks.hpp"
#include "tavrix/rc/ec2/sizing.hpp"
#include "tavrix/rc/efforts.hpp"
#include "tavrix/rc/ultimate.hpp"

namespace tavrix::rc::ec2 {
namespace {

constexpr int kBracketDoublings = 40;  // k = 1 ... 2^40
constexpr int kBisectionSteps = 200;

// The capacity of the section with every bar at max(b_i k, 0): the ultimate moment at (theta,
// n), or nothing when the ultimate bending fails (n beyond the section at that k), which carries
// no target, not even a zero moment. `resolve_on` resolves the prestress against the trial
// copy, or gives nothing when tendons carry nothing.
template <class Tendons>
Result<SizingResult> size_by_multiplier(const ConcreteSection& section, const Effort& target, double theta,
                                        Tendons&& resolve_on) {
    if (section.bars.empty())
        return fail(ErrorKind::UnsupportedOperation, "size_reinforcement needs at least one candidate bar position");
    // A trial whose ultimate bending fails carries nothing: what every trial would refuse is
    // refused here, before it reads as a section too weak for the target.
    if (auto ok = material::first_refusal(
            {check_effort(target), check_orientation(theta), section.check()});
        !ok)
        return std::unexpected(std::move(ok.error()));
    std::vector<double> base(section.bars.size());
    for (std::size_t i = 0; i < base.size(); ++i) base[i] = section.bars[i].area > 0.0 ? section.bars[i].area : 1.0;
    const double n = target.n;
    const double moment = std::hypot(target.m_y, target.m_x);

    monomial::Workspace ws;
    const auto capacity = [&](double k) {
        ConcreteSection trial = section.clone();
        for (std::size_t i = 0; i < base.size(); ++i) trial.bars[i].area = std::fmax(base[i] * k, 0.0);
        const std::optional<std::vector<ResolvedTendon>> resolved = resolve_on(trial);
        std::optional<std::span<const ResolvedTendon>> tendons;
        if (resolved) tendons = std::span<const ResolvedTendon>(*resolved);
        const auto r = ultimate::ultimate_bending_inner(inputs_checked, trial, tendons, theta, n, &ws);
        return r ? std::optional<double>(std::hypot(r->m_x, r->m_y)) : std::nullopt;
    };
    // Whether a capacity carries the target moment; a failed trial never does.
    const auto carries = [&](const std::optional<double>& c) { return c && *c >= moment; };

    double hi = 1.0;
    for (int doubling = 0;; ++doubling, hi *= 2.0) {
        if (carries(capacity(hi))) break;
        if (doubling == kBracketDoublings)
            return fail(ErrorKind::UnsupportedOperation,
                        "section non-dimensionnable: target moment exceeds the concrete-limited capacity");
    }

    // From 0, not from the previous power of two: the capacity need not be monotonic there. hi
    // always carries the target; a middle is taken only when its ultimate bending holds.
    const double tol = std::fmax(moment, 1.0) * 1e-6;
    double lo = 0.0, k = hi;
    std::uint32_t step = 0;
    for (;; ++step) {
        const double mid = (lo + hi) / 2.0;
        const std::optional<double> c = capacity(mid);
        if (c && std::fabs(*c - moment) <= tol) {
            k = mid;
            break;
        }
        (carries(c) ? hi : lo) = mid;
        if (hi - lo <= std::fmax(hi, 1.0) * 1e-12 || step + 1 == kBisectionSteps) {
            k = hi;
            break;
        }
    }

    SizingResult out;
    out.areas.resize(base.size());
    out.total = 0.0;
    for (std::size_t i = 0; i < base.size(); ++i) {
        out.areas[i] = base[i] * k;
        out.total += out.areas[i];
    }
    out.last_step = step;
    return out;
}

}  // namespace

Result<SizingResult> size_reinforcement(const ConcreteSection& section, const Effort& target, double theta) {
    return size_by_multiplier(section, target, theta,
                              [](const ConcreteSection&) { return std::optional<std::vector<ResolvedTendon>>{}; });
}

Result<SizingResult> size_reinforcement_prestressed(const ConcreteSection& section, const Effort& target,
                                                    const PrestressState& prestress, const Reconciliation&,
                                                    double theta) {
    if (auto ok = prestress.check(section.tendons.size()); !ok) return std::unexpected(std::move(ok.error()));
    return size_by_multiplier(section, target, theta, [&](const ConcreteSection& trial) {
        return std::optional<std::vector<ResolvedTendon>>(resolve(trial, prestress));
    });
}

Result<void> check_bar_indices(const ConcreteSection& section, std::span<const std::size_t> bars) {
    for (const std::size_t i : bars) {
        if (i >= section.bars.size())
            return fail(ErrorKind::UnsupportedOperation, "m_a_column: bar index " + std::to_string(i) +
                                                             " out of range for " +
                                                             std::to_string(section.bars.size()) + " bars");
    }
    return {};
}

Result<Effort> m_a_column(const ConcreteSection& section, std::span<const std::size_t> bars,
                          const StrainPlane& plane) {
    if (auto ok = material::first_refusal(
            {check_finite(ErrorKind::UnsupportedOperation,
                          {{"strain plane eps0", plane.eps0}, {"strain plane chi_x", plane.chi_x},
                           {"strain plane chi_y", plane.chi_y}}),
             section.check()});
        !ok)
        return std::unexpected(std::move(ok.error()));
    return m_a_column(inputs_checked, section, bars, plane);
}

Result<Effort> m_a_column(InputsChecked, const ConcreteSection& section, std::span<const std::size_t> bars,
                          const StrainPlane& plane) {
    Effort out{};
    if (bars.empty()) return out;
    if (auto checked = check_bar_indices(section, bars); !checked) return std::unexpected(checked.error());
    double sum = 0.0;
    for (const std::size_t i : bars) sum += section.bars[i].area;
    const double equal = 1.0 / static_cast<double>(bars.size());
    for (const std::size_t i : bars) {
        const Bar& bar = section.bars[i];
        const double w = sum > 0.0 ? bar.area / sum : equal;
        const double e = plane.at(bar.x, bar.y);
        // As the integration: an unconfined bar carries no compression.
        const double sigma = (!bar.confined && e < 0.0) ? 0.0 : bar.steel.stress(e);
        out.n += w * sigma;
        out.m_y += w * sigma * bar.x;
        out.m_x += w * sigma * bar.y;
    }
    return out;
}

}  // namespace tavrix::rc::ec2
