#include "ops/grid.hpp"

#include <algorithm>

#include "tavrix/planar.hpp"

namespace tavrix::ops {
namespace {

constexpr double kGridTarget = 1152921504606846976.0;  // 2^60
// The smallest tolerance, in grid units: 2^-46 of the largest coordinate.
constexpr double kMinTolerance = 16384.0;  // 2^14

// A sum of 128-bit terms that cannot overflow: hi · 2^100 + lo with lo in [0, 2^100).
struct WideSum {
    i128 lo = 0;
    std::int64_t hi = 0;

    void add(i128 v) {
        lo += v;
        const i128 carry = lo >> 100;  // floor division by 2^100
        hi += static_cast<std::int64_t>(carry);
        lo -= carry * (static_cast<i128>(1) << 100);
    }
    int sign() const { return hi != 0 ? (hi > 0 ? 1 : -1) : (lo > 0 ? 1 : 0); }
    double value() const {
        // Exact in 128 bits while hi is small, which it is for any ring of fewer than 2^24 points.
        if (hi > -(1 << 26) && hi < (1 << 26)) return static_cast<double>(static_cast<i128>(hi) * (static_cast<i128>(1) << 100) + lo);
        return std::ldexp(static_cast<double>(hi), 100) + static_cast<double>(lo);
    }
};

WideSum twice_area(std::span<const IPoint> ring) {
    // Each term is below 2^123 in magnitude, so four of them add up in 128 bits before the sum
    // carries them over: the same exact sum, with a quarter of the carrying.
    WideSum sum;
    const std::size_t n = ring.size();
    std::size_t i = 1;
    for (; i + 4 < n; i += 4) {
        const IPoint o = ring[0];
        sum.add(orient(o, ring[i], ring[i + 1]) + orient(o, ring[i + 1], ring[i + 2]) +
                orient(o, ring[i + 2], ring[i + 3]) + orient(o, ring[i + 3], ring[i + 4]));
    }
    for (; i + 1 < n; ++i) sum.add(orient(ring[0], ring[i], ring[i + 1]));
    return sum;
}

}  // namespace

Grid fit_grid(double max_abs) {
    Grid g;
    if (max_abs > 0.0 && std::isfinite(max_abs)) {
        int exponent = 0;
        std::frexp(kGridTarget / max_abs, &exponent);  // target/max in [2^(e-1), 2^e)
        g.scale = std::ldexp(1.0, exponent - 1);
    }
    const double tolerance = std::round(kVertexTol * g.scale);
    g.tolerance = static_cast<std::int64_t>(std::fmin(std::fmax(tolerance, kMinTolerance), kGridTarget));
    return g;
}

double max_abs_coordinate(std::span<const Ring> rings) {
    // As std::fmax would take it (a NaN passed over: it compares false), without the calls.
    double m = 0.0;
    for (const Ring& r : rings) {
        for (const Point& p : r) {
            const double x = std::fabs(p.x), y = std::fabs(p.y);
            if (x > m) m = x;
            if (y > m) m = y;
        }
    }
    return m;
}

double max_abs_coordinate(std::span<const Polygon> polygons) {
    double m = 0.0;
    for (const Polygon& p : polygons) {
        m = std::fmax(m, max_abs_coordinate(std::span<const Ring>(&p.exterior, 1)));
        m = std::fmax(m, max_abs_coordinate(p.holes));
    }
    return m;
}

IRing to_grid(std::span<const Point> ring, const Grid& grid, Stop stop) {
    IRing out;
    out.reserve(ring.size());
    std::size_t count = 0;
    for (const Point& p : ring) {
        if ((++count & 0xFFFF) == 0 && stop.requested()) return out;
        const IPoint q = grid.to_grid(p);
        if (out.empty() || out.back() != q) out.push_back(q);
    }
    while (out.size() > 1 && out.back() == out.front()) out.pop_back();
    return out;
}

Ring to_mm(const IRing& ring, const Grid& grid) {
    Ring out;
    out.reserve(ring.size() + 1);
    // A division by a power of two is a multiplication by its reciprocal, which is exact: the two
    // round the same value. The multiplication costs less.
    int exponent = 0;
    if (std::isfinite(grid.scale) && std::frexp(grid.scale, &exponent) == 0.5 && exponent <= 1075) {
        const double inverse = std::ldexp(1.0, 1 - exponent);
        for (const IPoint& p : ring)
            out.push_back(Point{static_cast<double>(p.x) * inverse, static_cast<double>(p.y) * inverse});
    } else {
        for (const IPoint& p : ring) out.push_back(grid.to_mm(p));
    }
    if (!out.empty()) out.push_back(out.front());
    return out;
}

Polygon to_mm(const IPolygon& polygon, const Grid& grid) {
    Polygon out;
    out.exterior = to_mm(polygon.exterior, grid);
    out.holes.reserve(polygon.holes.size());
    for (const IRing& h : polygon.holes) out.holes.push_back(to_mm(h, grid));
    return out;
}

std::vector<Polygon> to_polygons(const std::vector<IPolygon>& polygons, const Grid& grid, Stop stop) {
    std::vector<Polygon> out;
    out.reserve(polygons.size());
    for (const IPolygon& p : polygons) {
        if (stop.requested()) return out;
        out.push_back(to_mm(p, grid));
    }
    return out;
}

int area_sign(std::span<const IPoint> ring) { return twice_area(ring).sign(); }

double area(std::span<const IPoint> ring) { return twice_area(ring).value() / 2.0; }

RingArea ring_area(std::span<const IPoint> ring) {
    const WideSum sum = twice_area(ring);
    return RingArea{sum.sign(), sum.value() / 2.0};
}

double length(std::span<const IPoint> ring) {
    double total = 0.0;
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const IPoint a = ring[i], b = ring[i + 1 < n ? i + 1 : 0];
        total += std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y));
    }
    return total;
}

bool narrower_than(std::span<const IPoint> ring, std::int64_t tolerance) {
    return narrower_than(ring, tolerance, area(ring));
}

bool narrower_than(std::span<const IPoint> ring, std::int64_t tolerance, double area) {
    const double twice_area = 2.0 * std::fabs(area);
    const double tol = static_cast<double>(tolerance);
    // The length is at most the sum of the edges' |dx| + |dy| (with a margin for the rounding
    // of either sum): a ring wider than that bound needs no square roots.
    double bound = 0.0;
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const IPoint a = ring[i], b = ring[i + 1 < n ? i + 1 : 0];
        bound += std::fabs(static_cast<double>(b.x - a.x)) + std::fabs(static_cast<double>(b.y - a.y));
    }
    if (twice_area > tol * bound * (1.0 + 1e-12)) return false;
    return twice_area <= tol * length(ring);
}

Where locate(IPoint p, std::span<const IPoint> ring) {
    const std::size_t n = ring.size();
    bool inside = false;
    for (std::size_t i = 0; i < n; ++i) {
        const IPoint a = ring[i], b = ring[i + 1 < n ? i + 1 : 0];
        if (on_segment(p, a, b)) return Where::OnBoundary;
        if ((a.y > p.y) != (b.y > p.y)) {
            // The edge crosses the horizontal through p; count it when it does so right of p.
            const i128 o = orient(a, b, p);
            if (b.y > a.y ? o > 0 : o < 0) inside = !inside;
        }
    }
    return inside ? Where::Inside : Where::Outside;
}

Where locate_midpoint(IPoint a, IPoint b, std::span<const IPoint> ring) {
    const IPoint m{a.x + b.x, a.y + b.y};
    const std::size_t n = ring.size();
    bool inside = false;
    for (std::size_t i = 0; i < n; ++i) {
        const IPoint p{2 * ring[i].x, 2 * ring[i].y}, q{2 * ring[(i + 1) % n].x, 2 * ring[(i + 1) % n].y};
        if (on_segment(m, p, q)) return Where::OnBoundary;
        if ((p.y > m.y) != (q.y > m.y)) {
            const i128 o = orient(p, q, m);
            if (q.y > p.y ? o > 0 : o < 0) inside = !inside;
        }
    }
    return inside ? Where::Inside : Where::Outside;
}

}  // namespace tavrix::ops
