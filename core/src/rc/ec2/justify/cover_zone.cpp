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
#include "tavrix/rc/ec2/justify.hpp"
#include "tavrix/rc/stress.hpp"
#include "tavrix/user_count.hpp"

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
            const double length = std::hypot(b.x - a.x, b.y - a.y);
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

// Whether (x, y) lies within the zone radius of a tendon. `by_x` holds the tendon positions
// with a number for x, sorted by x, so only the band |x - x_t| <= radius is searched.
bool in_zone(const std::vector<Point>& by_x, double x, double y) {
    auto it = std::lower_bound(by_x.begin(), by_x.end(), x - kZoneRadius,
                               [](const Point& p, double v) { return p.x < v; });
    for (; it != by_x.end() && it->x <= x + kZoneRadius; ++it)
        if (std::hypot(x - it->x, y - it->y) <= kZoneRadius) return true;
    return false;
}

// Calls visit(x, y, zone) for every sample of `plane`, in order; the sample count has been
// checked. `by_x` holds the tendon positions with a number for x, sorted by x.
template <class Visit>
void for_each_sample(const ConcreteSection& section, std::span<const std::span<const Point>> rings,
                     const std::vector<Point>& by_x, const StrainPlane& plane, Visit&& visit) {
    for (const std::span<const Point> ring : rings) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Point& a = ring[i];
            const Point& b = ring[(i + 1) % ring.size()];
            const double parts = edge_parts(std::hypot(b.x - a.x, b.y - a.y));
            for (double j = 0.0; j < parts; j += 1.0) {
                const double t = j / parts;
                const double x = a.x + t * (b.x - a.x);
                const double y = a.y + t * (b.y - a.y);
                visit(x, y, in_zone(by_x, x, y));
            }
        }
    }
    // A tendon's own position and the point one zone radius down the gradient are in its zone
    // by construction (a distance test could round the second one just outside).
    // The unit direction first: scaling a huge curvature by the radius before dividing could
    // overflow and throw the point to infinity.
    const double gradient = std::hypot(plane.chi_x, plane.chi_y);
    const double ux = plane.chi_x / gradient, uy = plane.chi_y / gradient;
    for (const Tendon& t : section.tendons) {
        visit(t.x, t.y, true);
        if (gradient > 0.0) visit(t.x + kZoneRadius * ux, t.y + kZoneRadius * uy, true);
    }
}

// The rings, the sorted tendon positions, and the check of the sample count.
struct Sampling {
    std::vector<std::span<const Point>> rings;
    std::vector<Point> by_x;
};

Result<Sampling> prepare_sampling(const ConcreteSection& section, const StrainPlane& plane) {
    Sampling s;
    s.rings = rings_of(section);
    const bool curved = std::hypot(plane.chi_x, plane.chi_y) > 0.0;
    if (auto ok = check_samples(s.rings, section.tendons.size() * (curved ? 2 : 1)); !ok)
        return std::unexpected(std::move(ok.error()));
    s.by_x.reserve(section.tendons.size());
    for (const Tendon& t : section.tendons)
        if (!std::isnan(t.x)) s.by_x.push_back({t.x, t.y});
    std::sort(s.by_x.begin(), s.by_x.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
    return s;
}

}  // namespace

Result<std::vector<CoverZoneSample>> cover_zone_samples(const ConcreteSection& section, const StrainPlane& plane) {
    auto sampling = prepare_sampling(section, plane);
    if (!sampling) return std::unexpected(std::move(sampling.error()));
    std::vector<CoverZoneSample> out;
    for_each_sample(section, sampling->rings, sampling->by_x, plane,
                    [&](double x, double y, bool zone) { out.push_back({{x, y}, zone}); });
    return out;
}

Result<CoverZoneVerdict> cover_zone(const ConcreteSection& section, const std::array<double, 3>& target,
                                    const PrestressState& prestress, double f_tlim_ze, double f_tlim_hze,
                                    const Reconciliation& reconciliation, double phi) {
    auto state = stress::elastic_uncracked_stress_prestressed(section, target, prestress, reconciliation, phi);
    if (!state) return std::unexpected(std::move(state.error()));
    const StrainPlane& plane = state->plane;
    auto sampling = prepare_sampling(section, plane);
    if (!sampling) return std::unexpected(std::move(sampling.error()));

    const double e = reconciliation.long_term_modulus(section.concrete.e_cm, phi);
    CoverZoneVerdict v;
    v.sigma_t_zone = -std::numeric_limits<double>::infinity();
    v.sigma_t_outside = -std::numeric_limits<double>::infinity();
    // fmax passes over a NaN stress.
    for_each_sample(section, sampling->rings, sampling->by_x, plane, [&](double x, double y, bool zone) {
        double& largest = zone ? v.sigma_t_zone : v.sigma_t_outside;
        largest = std::fmax(largest, e * plane.at(x, y));
    });

    v.f_tlim_ze = f_tlim_ze;
    v.f_tlim_hze = f_tlim_hze;
    v.ok = v.sigma_t_outside <= f_tlim_hze + 1e-9 && v.sigma_t_zone <= f_tlim_ze + 1e-9;
    return v;
}

}  // namespace tavrix::rc::ec2
