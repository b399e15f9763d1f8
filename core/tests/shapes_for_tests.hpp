// Small shape builders shared by the geometry tests; every expected value in the tests is
// computed by hand formulas, never by these helpers.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tavrix/geometry.hpp"
#include "tavrix/planar.hpp"

namespace tavrix::testing {

inline Ring rect_ring(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// Regular n-gon of circumradius r centred at (cx, cy), first vertex at angle `start`.
inline Ring ngon_ring(int n, double r, double cx = 0.0, double cy = 0.0, double start = 0.0) {
    Ring ring;
    for (int k = 0; k < n; ++k) {
        const double a = start + 2.0 * std::numbers::pi * k / n;
        ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return ring;
}

// A long thin rectangle at a slant with every corner exact in binary: b = scale h along the
// direction (p, q), whose length h is a whole number, and t = h / 4096 across, from `origin`
// (aspect b / t = 4096 scale). Its moments in closed form: i_long = t b³ / 12 about the axis
// across it, i_short = b t³ / 12 about its own axis, and in x and y, with u = (p, q) / h along
// and n = (-q, p) / h across, ∫x² = ux² i_long + nx² i_short and so on.
struct SlantedStrip {
    int p = 4, q = 3, h = 5;
    double scale = 32.0;
    Point origin{0.0, 0.0};

    double b() const { return scale * h; }
    double t() const { return h / 4096.0; }
    double area() const { return b() * t(); }
    double i_long() const { return t() * b() * b() * b() / 12; }
    double i_short() const { return b() * t() * t() * t() / 12; }
    double ixx() const { return (q * q * i_long() + p * p * i_short()) / (h * h); }
    double iyy() const { return (p * p * i_long() + q * q * i_short()) / (h * h); }
    double ixy() const { return p * q * (i_long() - i_short()) / (h * h); }
    Point centroid() const {
        return {origin.x + (scale * p - q / 4096.0) / 2, origin.y + (scale * q + p / 4096.0) / 2};
    }
    Ring ring() const {
        const double ax = scale * p, ay = scale * q, nx = -q / 4096.0, ny = p / 4096.0;
        const Point o = origin;
        return {o, {o.x + ax, o.y + ay}, {o.x + ax + nx, o.y + ay + ny}, {o.x + nx, o.y + ny}};
    }
};

inline Geometry make(std::vector<Ring> outers, std::vector<Ring> holes = {}) {
    auto g = Geometry::from_contours(outers, holes);
    EXPECT_TRUE(g.has_value()) << (g ? "" : g.error().message());
    return std::move(*g);
}

inline Geometry rect(double x0, double y0, double x1, double y1) { return make({rect_ring(x0, y0, x1, y1)}); }

// Exteriors counter-clockwise, holes clockwise, every ring closed.
inline void expect_oriented(const Geometry& g) {
    for (const Polygon& p : g.polygons()) {
        ASSERT_GE(p.exterior.size(), 4u);
        EXPECT_GT(planar::signed_area(p.exterior), 0.0);
        EXPECT_EQ(p.exterior.front(), p.exterior.back());
        for (const Ring& h : p.holes) {
            EXPECT_LT(planar::signed_area(h), 0.0);
            EXPECT_EQ(h.front(), h.back());
        }
    }
}

inline std::size_t hole_count(const Geometry& g) {
    std::size_t n = 0;
    for (const Polygon& p : g.polygons()) n += p.holes.size();
    return n;
}

}  // namespace tavrix::testing
