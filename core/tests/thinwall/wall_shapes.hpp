// Wall graphs of the thin-wall tests, with their mid-line dimensions named as the closed forms
// use them.
#pragma once

#include <cctype>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tavrix/thinwall/graph.hpp"
#include "tavrix/thinwall/sectorial.hpp"

namespace tavrix::thinwall::testing {

inline WallGraph built(std::vector<Point> nodes, std::vector<Wall> walls) {
    auto g = WallGraph::create(std::move(nodes), std::move(walls));
    if (!g) ADD_FAILURE() << g.error().message();
    return std::move(*g);
}

// One straight wall from (0, 0) to (l, 0).
inline WallGraph straight(double l, double t) { return built({{0, 0}, {l, 0}}, {{0, 1, t, t}}); }

// A square tube of mid-line side a, walls counter-clockwise from (0, 0).
inline WallGraph square_tube(double a, double t) {
    return built({{0, 0}, {a, 0}, {a, a}, {0, a}}, {{0, 1, t, t}, {1, 2, t, t}, {2, 3, t, t}, {3, 0, t, t}});
}

// A doubly symmetric I: flanges of width b and thickness tf at y = 0 and y = h, web tw on x = 0.
// Nodes: bottom flange tip, web foot, other tip; top flange tip, web head, other tip.
inline WallGraph i_section(double b, double tf, double h, double tw) {
    return built({{-b / 2, 0}, {0, 0}, {b / 2, 0}, {-b / 2, h}, {0, h}, {b / 2, h}},
                 {{0, 1, tf, tf}, {1, 2, tf, tf}, {3, 4, tf, tf}, {4, 5, tf, tf}, {1, 4, tw, tw}});
}

// A channel of uniform thickness: web on x = 0 from y = 0 to h, flanges of width b towards +x.
inline WallGraph channel(double b, double h, double t) {
    return built({{b, 0}, {0, 0}, {0, h}, {b, h}}, {{0, 1, t, t}, {1, 2, t, t}, {2, 3, t, t}});
}

// A closed circular tube of mid-line radius r as n straight walls.
inline WallGraph circular_tube(double r, double t, std::size_t n) {
    std::vector<Point> nodes;
    std::vector<Wall> walls;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        nodes.push_back({r * std::cos(a), r * std::sin(a)});
        walls.push_back({i, (i + 1) % n, t, t});
    }
    return built(std::move(nodes), std::move(walls));
}

// Every node rotated by `angle` (radians, counter-clockwise) about the origin.
inline WallGraph rotated(const WallGraph& g, double angle) {
    std::vector<Point> nodes;
    for (const Point& p : g.nodes())
        nodes.push_back({p.x * std::cos(angle) - p.y * std::sin(angle), p.x * std::sin(angle) + p.y * std::cos(angle)});
    return built(std::move(nodes), g.walls());
}

// The section constants of a graph the test expects to analyse.
inline ThinWallResults analysed(const WallGraph& g) {
    auto r = analyze(g);
    if (!r) ADD_FAILURE() << r.error().message();
    return std::move(*r);
}

// A parametrised case's name from its `what` text (letters and digits kept, others as '_').
struct NamedByWhat {
    template <class Info>
    std::string operator()(const Info& info) const {
        std::string name;
        for (char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    }
};

}  // namespace tavrix::thinwall::testing
