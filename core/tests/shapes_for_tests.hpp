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
