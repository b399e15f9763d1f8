// Point generators and the ring builder that every shape of the library uses.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "library/ring.hpp"
#include "tavrix/format.hpp"

namespace tavrix::library {

// Counts above kMaxPoints are refused with UnsupportedOperation, and the message names both
// numbers; zero passes, so callers handle an empty count themselves.
Result<void> check_point_count(std::uint64_t n) {
    if (n > kMaxPoints) {
        return fail(ErrorKind::UnsupportedOperation,
                    fill("point count {} exceeds the limit of {}", std::to_string(n), std::to_string(kMaxPoints)));
    }
    return {};
}

namespace detail {

// Each shape's parameters are checked for finiteness with the shape name and ": " as the message
// prefix, so every failure reads as DegeneratePolygon for that shape.
Result<void> finite_parameters(std::string_view shape, std::initializer_list<NamedNumber> parameters) {
    return check_finite(ErrorKind::DegeneratePolygon, parameters, fill("{}: ", shape));
}

// A non-finite parameter is recorded here before any rule runs; every later rule checks error_
// first, so the error reported is always the first failure in call order.
ShapeCheck::ShapeCheck(std::string_view shape, std::initializer_list<NamedNumber> parameters)
    : shape_(shape), parameters_(parameters) {
    if (auto ok = finite_parameters(shape, parameters); !ok) error_ = std::move(ok.error());
}

ShapeCheck& ShapeCheck::sign_rule(std::initializer_list<std::string_view> names, bool zero_allowed) {
    for (const std::string_view name : names) {
        if (error_) break;
        const auto p = std::ranges::find(parameters_, name, &NamedNumber::name);
        if (p == parameters_.end() || p->value > 0.0 || (zero_allowed && p->value >= 0.0)) continue;
        error_ = TavrixError{ErrorKind::DegeneratePolygon,
                             fill("{}: {} must be a finite {} value, got {}", shape_, name,
                                  zero_allowed ? "non-negative" : "positive", fmt_num(p->value))};
    }
    return *this;
}

// Zero fails here, with "positive" in the message.
ShapeCheck& ShapeCheck::positive(std::initializer_list<std::string_view> names) { return sign_rule(names, false); }

// When drawn is false the rule is skipped entirely, so a haunch width goes unchecked while its
// height is zero or less.
ShapeCheck& ShapeCheck::non_negative(std::initializer_list<std::string_view> names, bool drawn) {
    return drawn ? sign_rule(names, true) : *this;
}

// The message is taken as given after the shape prefix; a failed condition is ignored if an
// earlier one already failed.
ShapeCheck& ShapeCheck::fits(bool holds, std::string_view what) {
    if (!error_ && !holds) error_ = TavrixError{ErrorKind::DegeneratePolygon, fill("{}: {}", shape_, what)};
    return *this;
}

// The error is copied rather than moved, so a caller may add more fits and ask again, as
// box_girder_section does.
Result<void> ShapeCheck::result() const {
    if (error_) return std::unexpected(*error_);
    return {};
}

}  // namespace detail

// With r == 0 the result is one point even for n == 0, before the count is checked; otherwise n
// points span the angle s from t0, turning by +step or -step depending on ccw.
Result<std::vector<Point>> draw_radius(std::uint64_t n, bool ccw, double cx, double cy, double r, double t0,
                                       double s) {
    // A zero radius is the sharp corner itself; the shapes rely on getting exactly one point.
    if (r == 0.0) return std::vector<Point>{Point{cx, cy}};
    if (auto ok = check_point_count(n); !ok) return std::unexpected(ok.error());
    std::vector<Point> out(n);
    // The divisor is at least 1, so n == 1 gives just t0; n == 3 with s = pi/2 gives steps 0, pi/4
    // and pi/2, both ends included.
    const double m = static_cast<double>(std::max<std::uint64_t>(n, 2) - 1);
    for (std::uint64_t i = 0; i < n; ++i) {
        const double step = static_cast<double>(i) / m * s;
        const double theta = ccw ? t0 + step : t0 - step;
        out[i] = Point{cx + r * std::cos(theta), cy + r * std::sin(theta)};
    }
    return out;
}

Result<std::vector<Point>> points_arc(std::uint64_t n, double cx, double cy, double r, double theta0,
                                      double theta1) {
    if (auto ok = detail::finite_parameters(
            "points_arc", {{"cx", cx}, {"cy", cy}, {"r", r}, {"theta0", theta0}, {"theta1", theta1}});
        !ok)
        return std::unexpected(ok.error());
    if (auto ok = check_point_count(n); !ok) return std::unexpected(ok.error());
    std::vector<Point> out(n);
    // n == 0 returns an empty vector, and n == 1 returns the single point at theta0.
    if (n == 1) out[0] = Point{cx + r * std::cos(theta0), cy + r * std::sin(theta0)};
    if (n < 2) return out;
    const double last = static_cast<double>(n - 1);
    for (std::uint64_t i = 0; i < n; ++i) {
        // For n = 3, theta0 = 0 and theta1 = pi, the angles are 0, pi/2 and pi.
        const double theta = theta0 + static_cast<double>(i) / last * (theta1 - theta0);
        out[i] = Point{cx + r * std::cos(theta), cy + r * std::sin(theta)};
    }
    return out;
}

Result<std::vector<Point>> points_droite(std::uint64_t n, Point p0, Point p1) {
    // Each endpoint is checked under its own name, so the message says which of p0 or p1 is not
    // finite.
    for (const auto& [name, p] : {std::pair{"p0", p0}, std::pair{"p1", p1}})
        if (auto ok = check_finite_point(ErrorKind::DegeneratePolygon, name, p.x, p.y, "points_droite: "); !ok)
            return std::unexpected(ok.error());
    if (auto ok = check_point_count(n); !ok) return std::unexpected(ok.error());
    std::vector<Point> out(n);
    // A single point is the midpoint; n == 0 gives an empty vector.
    if (n == 1) out[0] = Point{(p0.x + p1.x) * 0.5, (p0.y + p1.y) * 0.5};
    if (n < 2) return out;
    const double last = static_cast<double>(n - 1);
    for (std::uint64_t i = 0; i < n; ++i) {
        // For n = 5 the fractions are 0, 0.25, 0.5, 0.75 and 1, so both ends are included.
        const double f = static_cast<double>(i) / last;
        out[i] = Point{p0.x + f * (p1.x - p0.x), p0.y + f * (p1.y - p0.y)};
    }
    return out;
}

Result<std::vector<Point>> points_cercle(std::uint64_t n, double cx, double cy, double d) {
    if (auto ok = detail::finite_parameters("points_cercle", {{"cx", cx}, {"cy", cy}, {"d", d}}); !ok)
        return std::unexpected(ok.error());
    const double rho = d * 0.5;
    auto ring = detail::ellipse_ring(n, rho, rho);
    // A count error from ellipse_ring is returned unchanged.
    if (!ring) return ring;
    for (Point& p : *ring) p = Point{cx + p.x, cy + p.y};
    return ring;
}

namespace detail {

bool RingBuilder::room_for(std::uint64_t more) {
    if (error_) return false;
    // Written as a subtraction so that size plus more cannot overflow; size never exceeds
    // kMaxPoints because points are only added after this check passes.
    if (more > kMaxPoints - ring_.size()) {
        error_ = check_point_count(ring_.size() + more).error();
        return false;
    }
    return true;
}

RingBuilder& RingBuilder::point(double x, double y) {
    if (room_for(1)) ring_.push_back(Point{x, y});
    return *this;
}

RingBuilder& RingBuilder::arc(std::uint64_t n, bool ccw, double cx, double cy, double r, double t0, double s) {
    // Once any step has failed, later points and arcs are ignored and take() reports that first
    // error.
    if (error_) return *this;
    // Fewer than two points would drop a tangent point of the arc, and with it a face of the
    // shape (no point at all joins the faces around the corner straight, so an I becomes its
    // bounding box): the least arc that keeps the outline is its chord.
    auto corner = draw_radius(std::max<std::uint64_t>(n, 2), ccw, cx, cy, r, t0, s);
    if (!corner) {
        error_ = std::move(corner.error());
    } else if (room_for(corner->size())) {
        ring_.insert(ring_.end(), corner->begin(), corner->end());
    }
    return *this;
}

RingBuilder& RingBuilder::drop_last() {
    // Calling this on an empty ring does nothing.
    if (!ring_.empty()) ring_.pop_back();
    return *this;
}

// The ring is moved out, so the builder should be taken only once.
Result<Ring> RingBuilder::take() {
    if (error_) return std::unexpected(std::move(*error_));
    return std::move(ring_);
}

Result<Ring> ellipse_ring(std::uint64_t n, double a, double b) {
    if (auto ok = check_point_count(n); !ok) return std::unexpected(ok.error());
    // Points run counter-clockwise from (a, 0) without repeating the first; n = 4 gives (a,0),
    // (0,b), (-a,0), (0,-b), and n = 0 gives an empty ring.
    Ring ring(n);
    const double count = static_cast<double>(n);
    for (std::uint64_t i = 0; i < n; ++i) {
        const double twice = static_cast<double>(i) + static_cast<double>(i);
        const double theta = twice * kPi / count;
        ring[i] = Point{a * std::cos(theta), b * std::sin(theta)};
    }
    return ring;
}

Result<Geometry> solid(Result<Ring> outer) {
    if (!outer) return std::unexpected(std::move(outer.error()));
    // A single outer ring with no holes; a ring error is forwarded before any geometry is built.
    return Geometry::from_contours(std::span<const Ring>(&*outer, 1), {});
}

Result<Geometry> hollow(Result<Ring> outer, Result<Ring> hole) {
    // The outer ring's error is checked first, so it is the one reported when both rings fail.
    if (!outer) return std::unexpected(std::move(outer.error()));
    if (!hole) return std::unexpected(std::move(hole.error()));
    return Geometry::from_contours(std::span<const Ring>(&*outer, 1), std::span<const Ring>(&*hole, 1));
}

}  // namespace detail
}  // namespace tavrix::library
