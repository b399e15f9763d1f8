// Single-target sizing (one multiplier of every bar area) and the zone sensitivity column.
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

#include "tavrix/material/checks.hpp"
#include "tavrix/rc/ec2/sizing.hpp"
#include "tavrix/rc/efforts.hpp"
#include "tavrix/rc/interaction.hpp"

namespace tavrix::rc::ec2 {
namespace {

constexpr double kLargestMultiplier = 0x1p40;  // k = 1 ... 2^40
constexpr int kBisectionSteps = 200;
// The orientations of the biaxial diagram that reads a trial, as the justification's diagram has
// them by default: the sampling within which a layout carries its target.
constexpr int kDiagramOrientations = 48;
// How far from a line, relative to its own size, a moment still lies on it.
constexpr double kOnLine = 1e-9;

using Moment = std::pair<double, double>;  // (m_x, m_y) about the gross centroid, N.mm

double cross(const Moment& u, const Moment& p) { return u.first * p.second - u.second * p.first; }
double dot(const Moment& u, const Moment& p) { return u.first * p.first + u.second * p.second; }

// How a trial layout reads the target: whether it carries it, and the margin (N.mm) of its
// capacity over the target on the side that binds, negative when it does not carry it.
struct Reading {
    bool carried;
    double margin;
};
constexpr Reading kNotCarried{false, -std::numeric_limits<double>::infinity()};

// The biaxial diagram of a trial at the target's axial force, its orientations turned to start
// at theta (theta + 2 pi j / 48), read along the line through the centre (the target's force at
// the gross centroid) in the direction of the target's moment T about the centroid, or of the
// family's sense (-cos theta, sin theta) for a target without moment. The diagram is convex:
// the line enters it at s_in and leaves it at s_out (signed distances from the centre along the
// line), and the target is carried when s_in <= |T| <= s_out. The crossing beyond the target
// lies near the vertex of theta, the one behind near theta + pi: each is found by walking from
// that vertex to the edge the line crosses, so that a trial costs the ultimate states of those
// few orientations, not of all 48: two when the target and both states lie on the line (the
// everyday beam, symmetric about the family's axis). Orientations whose ultimate bending fails
// are left out of the diagram, as the justification leaves them; a trial whose state at theta
// fails carries nothing.
class LineReading {
public:
    LineReading(const ConcreteSection& trial, std::optional<std::span<const ResolvedTendon>> tendons,
                const Effort& target, Point centroid, double theta, Moment direction, monomial::Workspace& ws)
        : trial_(trial), tendons_(tendons), target_(target), centroid_(centroid), theta_(theta), u_(direction),
          ws_(ws) {}

    // Whether ultimate bending holds at theta itself.
    bool holds_at_theta() { return vertex(0).has_value(); }

    // The signed distance of the crossing near the vertex of theta (ahead) or of theta + pi
    // (behind), walking from it towards the line. Nothing when that vertex fails, or when no edge
    // within half a turn crosses the line.
    std::optional<double> crossing(bool ahead) {
        const int from = ahead ? 0 : kDiagramOrientations / 2;
        std::optional<Moment> a = vertex(from);
        if (!a) return std::nullopt;
        if (std::fabs(cross(u_, *a)) <= kOnLine * std::hypot(a->first, a->second)) return dot(u_, *a);
        // Orientations turn the moment clockwise: from a vertex left of the line (cross > 0), the
        // line lies clockwise (later orientations) ahead and anticlockwise behind.
        const int step = (cross(u_, *a) > 0.0) == ahead ? 1 : -1;
        for (int i = 1; i <= kDiagramOrientations / 2; ++i) {
            const std::optional<Moment> b = vertex(from + step * i);
            if (!b) continue;
            const double ca = cross(u_, *a), cb = cross(u_, *b);
            if ((ca > 0.0) != (cb > 0.0) || cb == 0.0) {
                const double lambda = ca / (ca - cb);
                return dot(u_, {a->first + lambda * (b->first - a->first), a->second + lambda * (b->second - a->second)});
            }
            a = b;
        }
        return std::nullopt;
    }

private:
    // The ultimate moment about the centroid at orientation theta + 2 pi j / 48, kept once found.
    std::optional<Moment> vertex(int j) {
        const int k = ((j % kDiagramOrientations) + kDiagramOrientations) % kDiagramOrientations;
        auto& slot = vertices_[static_cast<std::size_t>(k)];
        if (!slot) {
            const double angle = theta_ + (static_cast<double>(k) * 2.0 * std::numbers::pi) / kDiagramOrientations;
            const interaction::DiagramPoint p = interaction::diagram_point_at(trial_, tendons_, target_.n, angle, ws_);
            slot = p ? std::optional<Moment>(Moment{p->first - target_.n * centroid_.y, p->second - target_.n * centroid_.x})
                     : std::optional<Moment>();
        }
        return *slot;
    }

    const ConcreteSection& trial_;
    std::optional<std::span<const ResolvedTendon>> tendons_;
    const Effort& target_;
    Point centroid_;
    double theta_;
    Moment u_;
    monomial::Workspace& ws_;
    std::array<std::optional<std::optional<Moment>>, kDiagramOrientations> vertices_{};
};

// The trial's reading of the target (moments about the origin `target`, about the centroid `t`):
// along the line (LineReading), the side beyond the target first, the side behind only when asked
// for (`both`) and when the first leaves no more than the tolerance short; where a side has no
// crossing to find, the whole diagram's reading, as the justification would make it.
Reading read(const ConcreteSection& trial, std::optional<std::span<const ResolvedTendon>> tendons,
             const Effort& target, const Moment& t, Point centroid, double theta, Moment direction, double tol,
             bool both, monomial::Workspace& ws) {
    LineReading line(trial, tendons, target, centroid, theta, direction, ws);
    if (!line.holds_at_theta()) return kNotCarried;
    const double size = std::hypot(t.first, t.second);
    if (const auto beyond = line.crossing(true)) {
        const double margin_up = *beyond - size;
        if (margin_up < -tol || !both) return {margin_up >= 0.0, margin_up};
        if (const auto behind = line.crossing(false)) {
            // Short on that side, the target lies outside the diagram, seen from a centre outside
            // it too: no tolerance makes it carried.
            if (size < *behind) return kNotCarried;
            const double margin = std::fmin(margin_up, size - *behind);
            return {margin >= 0.0, margin};
        }
    }
    const BiaxialDiagram d = interaction::biaxial_from(trial, kDiagramOrientations, tendons, target.n, theta);
    const double r = d.utilization(target.m_x, target.m_y);
    if (!std::isfinite(r)) return kNotCarried;
    // The boundary lies |T| / r from the centre along the target's ray (r = 0: the centre, carried,
    // with no face near).
    return {r <= 1.0, r > 0.0 ? size / r - size : std::numeric_limits<double>::infinity()};
}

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

    // The target and every trial are measured from the gross centroid, as the justification
    // reads a moment: the answer does not depend on where the section and its target are drawn.
    const SectionProperties gross = section.properties(false);
    const Point centroid{gross.cx, gross.cy};
    const Moment t{target.m_x - target.n * gross.cy, target.m_y - target.n * gross.cx};
    const double moment = std::hypot(t.first, t.second);
    // The family of theta bends the section with the compression on the side (-sin theta,
    // cos theta): its moments point along (-cos theta, sin theta). A layout sized along that
    // family bends the section its way: a target of the other sense is carried, if at all, by the
    // opposite family.
    const Moment family{-std::cos(theta), std::sin(theta)};
    if (dot(family, t) < -kOnLine * moment)
        return fail(ErrorKind::UnsupportedOperation,
                    "section non-dimensionnable: orientation theta bends the section the other way than the target "
                    "moment");

    const Moment direction = moment > 0.0 ? Moment{t.first / moment, t.second / moment} : family;
    const double tol = std::fmax(moment, 1.0) * 1e-6;
    monomial::Workspace ws;
    const auto reading = [&](double k, bool both) {
        ConcreteSection trial = section.clone();
        for (std::size_t i = 0; i < base.size(); ++i) trial.bars[i].area = std::fmax(base[i] * k, 0.0);
        const std::optional<std::vector<ResolvedTendon>> resolved = resolve_on(trial);
        std::optional<std::span<const ResolvedTendon>> tendons;
        if (resolved) tendons = std::span<const ResolvedTendon>(*resolved);
        return read(trial, tendons, target, t, centroid, theta, direction, tol, both, ws);
    };
    // Whether a reading stops the search: a margin on the binding side within the tolerance.
    const auto close = [&](const Reading& r) { return std::fabs(r.margin) <= tol; };
    // The first k = from 2^i (i = 0 ... while k <= 2^40) that carries the target.
    const auto bracket = [&](double from, bool both) -> std::optional<double> {
        for (double k = from; k <= kLargestMultiplier; k *= 2.0) {
            const Reading r = reading(k, both);
            if (r.carried || (both && close(r))) return k;
        }
        return std::nullopt;
    };
    std::uint32_t step = 0;
    // From lo up to hi, which carries the target: up to 200 steps, a middle that closes the
    // search taken, else the top once the bracket is narrower than max(hi, 1) 1e-12.
    const auto bisect = [&](double lo, double hi, bool both) {
        for (step = 0;; ++step) {
            const double mid = (lo + hi) / 2.0;
            const Reading r = reading(mid, both);
            if (close(r)) return mid;
            (r.carried ? hi : lo) = mid;
            if (hi - lo <= std::fmax(hi, 1.0) * 1e-12 || step + 1 == kBisectionSteps) return hi;
        }
    };
    const auto exceeds = [] {
        return fail(ErrorKind::UnsupportedOperation,
                    "section non-dimensionnable: target moment exceeds the concrete-limited capacity");
    };

    // First the face beyond the target alone, which binds on every everyday layout: bisected
    // from 0, not from the previous power of two, as the capacity need not be monotonic there.
    const std::optional<double> hi = bracket(1.0, false);
    if (!hi) return exceeds();
    double k = bisect(0.0, *hi, false);
    // Then the side behind: where the force at the centroid alone lies outside the layout, more
    // steel than the face beyond needs, up to the first power of two above that carries it.
    if (const Reading r = reading(k, true); !r.carried && !close(r)) {
        const std::optional<double> top = bracket(2.0 * k, true);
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
