#include "tavrix/planar.hpp"

#include <algorithm>
#include <cmath>

namespace tavrix::planar {

std::span<const Point> open_view(std::span<const Point> ring) {
    if (ring.size() > 1 && ring.front() == ring.back()) return ring.first(ring.size() - 1);
    return ring;
}

double signed_area(std::span<const Point> ring) {
    const auto pts = open_view(ring);
    const std::size_t n = pts.size();
    if (n < 3) return 0.0;
    // About the first vertex: products of coordinates far from the origin would cancel to
    // rounding noise. The edges from and to that vertex then contribute nothing.
    const Point o = pts[0];
    double twice = 0.0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double ax = pts[i].x - o.x, ay = pts[i].y - o.y;
        const double bx = pts[i + 1].x - o.x, by = pts[i + 1].y - o.y;
        twice += ax * by - bx * ay;
    }
    return twice / 2.0;
}

Point first_moments(std::span<const Point> ring) {
    const auto pts = open_view(ring);
    const std::size_t n = pts.size();
    Point s{0.0, 0.0};
    if (n < 3) return s;
    // About the first vertex, then moved to the origin: S = S_o + A o.
    const Point o = pts[0];
    double twice = 0.0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double ax = pts[i].x - o.x, ay = pts[i].y - o.y;
        const double bx = pts[i + 1].x - o.x, by = pts[i + 1].y - o.y;
        const double c = ax * by - bx * ay;
        twice += c;
        s.x += (ax + bx) * c / 6.0;
        s.y += (ay + by) * c / 6.0;
    }
    s.x += twice / 2.0 * o.x;
    s.y += twice / 2.0 * o.y;
    return s;
}

void orient(Ring& ring, bool counter_clockwise) {
    const double a = signed_area(ring);
    if ((counter_clockwise && a < 0.0) || (!counter_clockwise && a > 0.0)) {
        std::reverse(ring.begin(), ring.end());
    }
}

void orient(Polygon& polygon) {
    orient(polygon.exterior, true);
    for (Ring& h : polygon.holes) orient(h, false);
}

Position locate(Point p, std::span<const Point> ring) {
    const auto pts = open_view(ring);
    const std::size_t n = pts.size();
    if (n == 0) return Position::Outside;
    bool inside = false;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = pts[i];
        const Point& b = pts[(i + 1) % n];
        const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross == 0.0 && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) &&
            p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y)) {
            return Position::OnBoundary;
        }
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x_cross = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x_cross) inside = !inside;
        }
    }
    return inside ? Position::Inside : Position::Outside;
}

double distance_to_segment(Point p, Point a, Point b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0.0) return std::hypot(p.x - a.x, p.y - a.y);
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace tavrix::planar
