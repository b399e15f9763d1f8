// Single-target sizing (one multiplier of every bar area) and the zone sensitivity column.
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tavrix/material/checks.hpp"
#include "tavrix/planar.hpp"
#include "tavrix/rc/ec2/sizing.hpp"
#include "tavrix/rc/efforts.hpp"
#include "tavrix/rc/interaction.hpp"
#include "tavrix/rc/justification.hpp"

namespace tavrix::rc::ec2 {
namespace {

constexpr double kLargestMultiplier = 0x1p40;  // k = 1 ... 2^40
constexpr int kBisectionSteps = 200;
// How far the ratio of a carried trial may lie below 1 for the search to stop at it.
constexpr double kRatioClose = 1e-6;
// How far against the family's sense a target's moment may point and still be read as along it,
// relative to the section's scale: a moment of rounding size points nowhere.
constexpr double kAgainstTheFamily = 1e-9;

using Moment = std::pair<double, double>;  // (m_x, m_y) about the gross centroid, N.mm

double dot(const Moment& u, const Moment& p) { return u.first * p.first + u.second * p.second; }

// How a trial layout reads the target, as the justification reads it: whether it is justified
// with a ratio of at most 1, and that ratio.
struct Reading {
    bool carried;
    double ratio;
};

// The one multiplier k of the base areas whose trial layout carries the target: bracketed by
// powers of two, then bisected from 0. `resolve_on` resolves the prestress against the trial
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

    // The target's moment about the gross centroid, as the justification measures it: the
    // answer does not depend on where the section and its target are drawn.
    const SectionProperties gross = section.properties(false);
    const Moment t{target.m_x - target.n * gross.cy, target.m_y - target.n * gross.cx};
    // The family of theta bends the section with the compression on the side (-sin theta,
    // cos theta): its moments point along (-cos theta, sin theta). A target of the other sense
    // is carried, if at all, by the opposite family. Its sense is judged on the section's scale,
    // the axial force times the section's size with the moment, so that a moment the size of
    // the rounding of the drawing's coordinates (a force "at the centroid" written about the
    // origin) points neither way.
    const Moment family{-std::cos(theta), std::sin(theta)};
    const double size = planar::extent(planar::finite_bounds(section.outer));
    const double scale = std::fabs(target.n) * size + std::hypot(t.first, t.second);
    if (dot(family, t) < -kAgainstTheFamily * scale)
        return fail(ErrorKind::UnsupportedOperation,
                    "section non-dimensionnable: orientation theta bends the section the other way than the target "
                    "moment");

    const JustifyOptions defaults{};
    const std::size_t orientations = interaction::orientation_count(defaults.n_points);
    const double length = std::hypot(t.first, t.second);
    monomial::Workspace ws;
    // A trial's reading: along the ray by the few orientations around it where that can tell, else
    // (and always with `whole`) the whole diagram, as the justification reads it.
    const auto reading = [&](double k, bool whole) {
        ConcreteSection trial = section.clone();
        for (std::size_t i = 0; i < base.size(); ++i) trial.bars[i].area = std::fmax(base[i] * k, 0.0);
        const std::optional<std::vector<ResolvedTendon>> resolved = resolve_on(trial);
        std::optional<std::span<const ResolvedTendon>> tendons;
        if (resolved) tendons = std::span<const ResolvedTendon>(*resolved);
        std::optional<EffortVerdict> v;
        // Along the ray, from the few orientations around it: on a diagram that holds its centre
        // and that the ray and its opposite each leave through one edge, as every diagram of the
        // search but near a tension the section barely carries, the edge the whole diagram gives.
        if (!whole && length > 0.0) {
            const Point centroid{gross.cx, gross.cy};
            const double u_x = t.first / length, u_y = t.second / length;
            const auto edge = [&](double sense) {
                return interaction::ray_edge(trial, tendons, target.n, centroid, orientations, sense * u_x,
                                             sense * u_y, ws);
            };
            const std::optional<double> ahead = edge(1.0);
            // Beyond the edge ahead nothing is carried, whatever lies behind and whatever plane
            // carries the target (the layout returned is read whole at the end).
            if (ahead && length / *ahead > 1.0) return Reading{false, length / *ahead};
            const std::optional<double> behind = ahead ? edge(-1.0) : std::nullopt;
            if (ahead && behind)
                v = justify_uls_target_with_ratio(inputs_checked, trial, target, length / *ahead, length - *ahead,
                                                  tendons, defaults);
        }
        if (!v) v = justify_uls_target(inputs_checked, trial, target, tendons, defaults);
        // A ratio of at most 1, not the justification's 1.000001: a layout on the edge of its
        // diagram passes however the reading rounds.
        return Reading{v->justified && v->ratio <= 1.0, v->ratio};
    };
    // The first k = 2^i (i = 0 ... 40) that carries the target.
    const auto exceeds = [] {
        return fail(ErrorKind::UnsupportedOperation,
                    "section non-dimensionnable: target moment exceeds the concrete-limited capacity");
    };
    std::optional<double> first;
    for (double k = 1.0; k <= kLargestMultiplier && !first; k *= 2.0)
        if (reading(k, false).carried) first = k;
    if (!first) return exceeds();
    // From lo up to hi, which carries the target: up to 200 steps, a carried middle whose ratio
    // lies within 1e-6 below 1 taken, else the top once the bracket is narrower than
    // max(hi, 1) 1e-12. Only a carried end is ever returned. A ratio of exactly 1 is no measure of
    // how near the face is: the justification clamps there what a diagram contains seen from a
    // centre outside it.
    std::uint32_t step = 0;
    const auto bisect = [&](double lo, double hi, bool whole) {
        for (step = 0;; ++step) {
            const double mid = (lo + hi) / 2.0;
            const Reading r = reading(mid, whole);
            if (r.carried && r.ratio >= 1.0 - kRatioClose && r.ratio < 1.0) return mid;
            (r.carried ? hi : lo) = mid;
            if (hi - lo <= std::fmax(hi, 1.0) * 1e-12 || step + 1 == kBisectionSteps) return hi;
        }
    };
    // Bisected from 0, not from the previous power of two, as the capacity need not be monotonic.
    double k = bisect(0.0, *first, false);
    // The layout returned is the one the whole diagram justifies: where the ray's reading misled
    // (a diagram that does not hold its centre, or bends back), the search runs again on whole
    // diagrams, from the multiple found up to the first power of two above it that they justify.
    if (!reading(k, true).carried) {
        std::optional<double> top;
        for (double up = 2.0 * k; up <= kLargestMultiplier && !top; up *= 2.0)
            if (reading(up, true).carried) top = up;
        if (!top) return exceeds();
        k = bisect(k, *top, true);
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
