// The cover-zone tension of a prestressed section: the uncracked stress sampled round the
// contour and at the tendons, split by the 100 mm zone round each tendon.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "tavrix/format.hpp"
#include "tavrix/planar.hpp"
#include "tavrix/rc/ec2/justify.hpp"
#include "tavrix/rc/stress.hpp"
#include "tavrix/user_count.hpp"
#include "tavrix/user_number.hpp"

namespace tavrix::rc::ec2 {
namespace {

constexpr double kZoneRadius = 100.0;    // mm round a tendon
constexpr double kSampleSpacing = 25.0;  // mm, the largest step along a contour edge
constexpr std::uint64_t kMaxSamples = 10'000'000;

// The rings in sampling order: the outer contour, then the holes.
std::vector<std::span<const Point>> rings_of(const ConcreteSection& section) {
    std::vector<std::span<const Point>> rings;
    rings.reserve(section.holes.size() + 1);
    rings.emplace_back(section.outer);
    for (const std::vector<Point>& hole : section.holes) rings.emplace_back(hole);
    return rings;
}

// Parts of one edge; the length is finite.
double edge_parts(double length) { return std::fmax(std::ceil(length / kSampleSpacing), 1.0); }

// The number of samples, or the error that refuses them: an edge whose length is not finite
// cannot be divided, and the total is capped. Counted in floating point, so that no length
// is converted to an integer before it has been checked.
Result<void> check_samples(std::span<const std::span<const Point>> rings, std::size_t tendon_samples) {
    double total = static_cast<double>(tendon_samples);
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const std::span<const Point> ring = rings[r];
        for (std::size_t e = 0; e < ring.size(); ++e) {
            const Point& a = ring[e];
            const Point& b = ring[(e + 1) % ring.size()];
            const double length = planar::distance(a, b);
            if (!std::isfinite(length))
                return fail(ErrorKind::UnsupportedOperation,
                            fill("cover_zone: contour edge {} of ring {} has a non-finite length",
                                 std::to_string(e), std::to_string(r)));
            total += edge_parts(length);
        }
    }
    // 2^64 and above (or +inf) stands for itself as the largest count.
    const std::uint64_t count = total >= 18446744073709551616.0 ? std::numeric_limits<std::uint64_t>::max()
                                                                : static_cast<std::uint64_t>(total);
    return check_user_count("cover_zone samples", count, kMaxSamples);
}

// The tendon positions with a number for both coordinates (a NaN one is never within reach),
// as a 2-d tree: each range is split at its median, by x and y in turn, so a query visits the
// few ranges that its zone disc reaches, however many tendons lie in the band of its x.
class TendonTree {
public:
    explicit TendonTree(const std::vector<Tendon>& tendons) {
        points_.reserve(tendons.size());
        for (const Tendon& t : tendons)
            if (!std::isnan(t.x) && !std::isnan(t.y)) points_.push_back({t.x, t.y});
        build(0, points_.size(), 0);
    }

    // Whether (x, y) lies within the zone radius of a tendon.
    bool in_zone(double x, double y) const { return search(0, points_.size(), 0, x, y); }

private:
    static constexpr std::size_t kLeaf = 8;

    static double coordinate(const Point& p, int axis) { return axis == 0 ? p.x : p.y; }

    static bool near(const Point& p, double x, double y) { return std::hypot(x - p.x, y - p.y) <= kZoneRadius; }

    // No NaN coordinate is left, so the comparison is a strict weak order.
    void build(std::size_t lo, std::size_t hi, int axis) {
        if (hi - lo <= kLeaf) return;
        const std::size_t mid = lo + (hi - lo) / 2;
        std::nth_element(points_.begin() + lo, points_.begin() + mid, points_.begin() + hi,
                         [axis](const Point& a, const Point& b) { return coordinate(a, axis) < coordinate(b, axis); });
        build(lo, mid, 1 - axis);
        build(mid + 1, hi, 1 - axis);
    }

    // A side is skipped only when the rounded coordinate difference to the split already
    // exceeds the radius: every point of that side then differs at least as much (rounding is
    // monotonic) and its distance, never below that difference, exceeds the radius too. The
    // answer is the one of a test against every tendon.
    bool search(std::size_t lo, std::size_t hi, int axis, double x, double y) const {
        if (hi - lo <= kLeaf) {
            for (std::size_t i = lo; i < hi; ++i)
                if (near(points_[i], x, y)) return true;
            return false;
        }
        const std::size_t mid = lo + (hi - lo) / 2;
        const Point& split = points_[mid];
        if (near(split, x, y)) return true;
        const double v = axis == 0 ? x : y, c = coordinate(split, axis);
        const bool below = !(v - c > kZoneRadius);  // the side of coordinates <= c may hold one
        const bool above = !(c - v > kZoneRadius);  // the side of coordinates >= c may hold one
        return (below && search(lo, mid, 1 - axis, x, y)) || (above && search(mid + 1, hi, 1 - axis, x, y));
    }

    std::vector<Point> points_;
};

// Calls visit(x, y, zone) for every sample of `plane`, in order; the sample count has been
// checked.
template <class Visit>
void for_each_sample(const ConcreteSection& section, std::span<const std::span<const Point>> rings,
                     const TendonTree& tendons, const StrainPlane& plane, Visit&& visit) {
    for (const std::span<const Point> ring : rings) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Point& a = ring[i];
            const Point& b = ring[(i + 1) % ring.size()];
            const double parts = edge_parts(planar::distance(a, b));
            for (double j = 0.0; j < parts; j += 1.0) {
                const double t = j / parts;
                const double x = a.x + t * (b.x - a.x);
                const double y = a.y + t * (b.y - a.y);
                visit(x, y, tendons.in_zone(x, y));
            }
        }
    }
    // A tendon's own position and the point one zone radius down the gradient are in its zone
    // by construction (a distance test could round the second one just outside). The unit
    // direction comes first: scaling a huge curvature by the radius before dividing could
    // overflow and throw the point to infinity.
    const double gradient = std::hypot(plane.chi_x, plane.chi_y);
    const double ux = plane.chi_x / gradient, uy = plane.chi_y / gradient;
    for (const Tendon& t : section.tendons) {
        visit(t.x, t.y, true);
        if (gradient > 0.0) visit(t.x + kZoneRadius * ux, t.y + kZoneRadius * uy, true);
    }
}

// The rings, after the check of the sample count.
Result<std::vector<std::span<const Point>>> prepare_sampling(const ConcreteSection& section,
                                                             const StrainPlane& plane) {
    std::vector<std::span<const Point>> rings = rings_of(section);
    const bool curved = std::hypot(plane.chi_x, plane.chi_y) > 0.0;
    if (auto ok = check_samples(rings, section.tendons.size() * (curved ? 2 : 1)); !ok)
        return std::unexpected(std::move(ok.error()));
    return rings;
}

}  // namespace

Result<std::vector<CoverZoneSample>> cover_zone_samples(const ConcreteSection& section, const StrainPlane& plane) {
    auto rings = prepare_sampling(section, plane);
    if (!rings) return std::unexpected(std::move(rings.error()));
    std::vector<CoverZoneSample> out;
    for_each_sample(section, *rings, TendonTree(section.tendons), plane,
                    [&](double x, double y, bool zone) { out.push_back({{x, y}, zone}); });
    return out;
}

Result<CoverZoneVerdict> cover_zone(const ConcreteSection& section, const Effort& target,
                                    const PrestressState& prestress, double f_tlim_ze, double f_tlim_hze,
                                    const Reconciliation& reconciliation, double phi) {
    if (auto ok = check_finite(ErrorKind::UnsupportedOperation,
                               {{"tensile limit f_tlim_ze", f_tlim_ze}, {"tensile limit f_tlim_hze", f_tlim_hze}});
        !ok)
        return std::unexpected(std::move(ok.error()));
    auto state = stress::elastic_uncracked_stress_prestressed(section, target, prestress, reconciliation, phi);
    if (!state) return std::unexpected(std::move(state.error()));
    const StrainPlane& plane = state->plane;
    auto rings = prepare_sampling(section, plane);
    if (!rings) return std::unexpected(std::move(rings.error()));

    const double e = reconciliation.long_term_modulus(section.concrete.e_cm, phi);
    CoverZoneVerdict v;
    v.sigma_t_zone = -std::numeric_limits<double>::infinity();
    v.sigma_t_outside = -std::numeric_limits<double>::infinity();
    // fmax passes over a NaN stress.
    for_each_sample(section, *rings, TendonTree(section.tendons), plane, [&](double x, double y, bool zone) {
        double& largest = zone ? v.sigma_t_zone : v.sigma_t_outside;
        largest = std::fmax(largest, e * plane.at(x, y));
    });

    v.f_tlim_ze = f_tlim_ze;
    v.f_tlim_hze = f_tlim_hze;
    v.ok = v.sigma_t_outside <= f_tlim_hze + 1e-9 && v.sigma_t_zone <= f_tlim_ze + 1e-9;
    return v;
}

}  // namespace tavrix::rc::ec2
