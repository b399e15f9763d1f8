// Section outlines shared by the benchmarks.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "tavrix/geometry.hpp"

namespace bench {

using tavrix::Geometry;
using tavrix::Ring;

// Clockwise quarter arc of `n` segments around (cx, cy), starting at angle a0, ends included.
inline void fillet(Ring& ring, double cx, double cy, double r, double a0, int n) {
    for (int i = 0; i <= n; ++i) {
        const double a = a0 - std::numbers::pi / 2.0 * i / n;
        ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
}

// A rolled I-section of IPE 400 dimensions centred on the origin, root radii as arcs.
inline Geometry ipe400() {
    const double h = 400.0, b = 180.0, tf = 13.5, tw = 8.6, r = 21.0;
    const int n = 8;
    const double xw = tw / 2.0, yf = h / 2.0 - tf;
    const double half_pi = std::numbers::pi / 2.0;
    Ring ring;
    ring.push_back({-b / 2, -h / 2});
    ring.push_back({b / 2, -h / 2});
    ring.push_back({b / 2, -yf});
    fillet(ring, xw + r, -yf + r, r, -half_pi, n);
    fillet(ring, xw + r, yf - r, r, std::numbers::pi, n);
    ring.push_back({b / 2, yf});
    ring.push_back({b / 2, h / 2});
    ring.push_back({-b / 2, h / 2});
    ring.push_back({-b / 2, yf});
    fillet(ring, -xw - r, yf - r, r, half_pi, n);
    fillet(ring, -xw - r, -yf + r, r, 0.0, n);
    ring.push_back({-b / 2, -yf});
    auto g = Geometry::from_polygons(std::vector<Ring>{ring});
    if (!g) {
        std::fprintf(stderr, "i-section: %s\n", g.error().message().c_str());
        std::exit(1);
    }
    return *g;
}

// A circular hollow section, outer diameter 323.9 mm, wall 12.5 mm, 128 sides.
inline Geometry hollow_circle() {
    const double ro = 323.9 / 2.0, ri = ro - 12.5;
    const int n = 128;
    Ring outer, inner;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        outer.push_back({ro * std::cos(a), ro * std::sin(a)});
        inner.push_back({ri * std::cos(a), ri * std::sin(a)});
    }
    auto g = Geometry::from_polygons(std::vector<Ring>{outer, inner});
    if (!g) {
        std::fprintf(stderr, "hollow circle: %s\n", g.error().message().c_str());
        std::exit(1);
    }
    return *g;
}

}  // namespace bench
