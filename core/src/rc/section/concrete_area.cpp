/*
 * Locates points and discs against a section's concrete: the outer contour less its holes, with
 * one snapping tolerance taken from the outline's finite bounds. ConcreteArea indexes each hole
 * once at construction and borrows the index of the outer ring. tendons_in_concrete builds that
 * area once per section and asks it about each tendon.
 */
#include "concrete_area.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "tavrix/format.hpp"
#include "tavrix/material/checks.hpp"

namespace tavrix::rc::section_detail {

Result<void> require_at_most(std::string_view quantity, double value, double limit) {
    // The negated test lets NaN and infinities through, and so does any value at or below the
    // limit. With limit 4, a value of 5 is refused.
    if (!(std::isfinite(value) && value > limit)) return {};
    return material::refuse_value(quantity, "must be at most " + fmt_num(limit), value);
}

ConcreteArea::ConcreteArea(const ConcreteSection& s, const planar::RingIndex& outer) : section_(s), outer_(outer) {
    const Bounds box = planar::finite_bounds(s.outer);
    tol_ = planar::snap_tolerance(box);
    extent_ = planar::extent(box);
    holes_.reserve(s.holes.size());
    for (const auto& hole : s.holes) holes_.emplace_back(hole);
}

std::optional<std::size_t> ConcreteArea::outside(Point p) const {
    // The outer contour is tested first, so a point outside it reports hole_count() even if a
    // hole's ring also covers it.
    if (!outer_.within(p, tol_)) return holes_.size();
    for (std::size_t h = 0; h < holes_.size(); ++h)
        if (holes_[h].strictly_inside(p, tol_)) return h;
    return std::nullopt;
}

namespace {

double distance_to_ring(Point p, std::span<const Point> ring) {
    double d = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < ring.size(); ++i)
        d = std::fmin(d, planar::distance_to_segment(p, ring[i], ring[(i + 1) % ring.size()]));
    return d;
}

}  // namespace

bool ConcreteArea::clear_of_boundary(Point c, double r) const {
    // Subtracting tol_ makes a disc that touches a boundary within the tolerance count as clear.
    const auto clear = [&](std::span<const Point> ring) { return distance_to_ring(c, ring) >= r - tol_; };
    if (!clear(section_.outer)) return false;
    for (const auto& hole : section_.holes) {
        if (hole.size() < 3 || !encloses_area(planar::signed_area(hole), extent_)) continue;
        if (!clear(hole)) return false;
    }
    return true;
}

std::vector<bool> tendons_in_concrete(const ConcreteSection& s) {
    std::vector<bool> in(s.tendons.size(), true);
    // Every early return leaves all tendons marked true.
    if (s.tendons.empty() || planar::distinct_points(s.outer) < 3) return in;
    const auto finite = [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    const auto finite_ring = [&](std::span<const Point> ring) {
        for (const Point& p : ring)
            if (!finite(p)) return false;
        return true;
    };
    if (!finite_ring(s.outer)) return in;
    for (const auto& hole : s.holes)
        if (!finite_ring(hole)) return in;
    const planar::RingIndex outer(s.outer);
    const ConcreteArea concrete(s, outer);
    for (std::size_t i = 0; i < s.tendons.size(); ++i) {
        const Point p{s.tendons[i].x, s.tendons[i].y};
        // A tendon with a non-finite position keeps its initial true.
        if (finite(p)) in[i] = concrete.holds(p);
    }
    return in;
}

}  // namespace tavrix::rc::section_detail
