// Wall graphs of the thin-wall tests, with their mid-line dimensions named as the closed forms
// use them.
#pragma once

#include <cctype>
#include <cmath>
#include <numbers>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "tavrix/thinwall/graph.hpp"
#include "tavrix/thinwall/sectorial.hpp"
#include "tavrix/thinwall/shear.hpp"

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

// An angle of two legs of length l along +x and +y from the corner (0, 0): nodes tip, corner,
// tip.
inline WallGraph equal_angle(double l, double t) { return built({{l, 0}, {0, 0}, {0, l}}, {{0, 1, t, t}, {1, 2, t, t}}); }

// A zigzag chain of n walls through (i dx, (i mod 2) dy), i = 0 .. n.
inline WallGraph zigzag(std::size_t n, double dx, double dy, double t) {
    std::vector<Point> nodes;
    std::vector<Wall> walls;
    for (std::size_t i = 0; i <= n; ++i) {
        nodes.push_back({static_cast<double>(i) * dx, static_cast<double>(i % 2) * dy});
        if (i > 0) walls.push_back({i - 1, i, t, t});
    }
    return built(std::move(nodes), std::move(walls));
}

// A graph for a parametrised test, named by `what`.
struct NamedGraph {
    const char* what;
    WallGraph (*make)();
};

// Open graphs of walls whose L / t runs from 1e3 to 1e6: angles and zigzag chains.
inline std::vector<NamedGraph> slender_open_graphs() {
    return {{"angle of two 5000 mm legs 0.4 thick", [] { return equal_angle(5000, 0.4); }},
            {"angle of two 24 m legs 0.5 thick", [] { return equal_angle(24000, 0.5); }},
            {"angle of two 500 mm legs 0.05 thick", [] { return equal_angle(500, 0.05); }},
            {"angle of t over L 1e-6", [] { return equal_angle(5000, 0.005); }},
            {"chain of 300 walls 0.5 thick", [] { return zigzag(300, 20, 10, 0.5); }},
            {"chain of 1000 walls 0.5 thick", [] { return zigzag(1000, 20, 10, 0.5); }}};
}

// The sum of L t^3 / 3 over the walls of a graph of uniform walls, in wall order.
inline double open_torsion_constant(const WallGraph& g) {
    double k = 0;
    for (std::size_t w = 0; w < g.walls().size(); ++w) {
        const Wall& wall = g.walls()[w];
        const Point& a = g.nodes()[wall.a];
        const Point& b = g.nodes()[wall.b];
        k += std::hypot(b.x - a.x, b.y - a.y) * wall.t_a * wall.t_a * wall.t_a / 3;
    }
    return k;
}

// What a set of wall flows q = tau e carries: the force (integral of q along each wall's
// direction) and the moment about `about`, counter-clockwise positive, by Simpson's rule over
// the wall stations (an odd count, equally spaced: exact for flows of degree three or less).
struct Carried {
    double fx = 0, fy = 0, moment = 0;
};

inline Carried carried(const WallGraph& g, const std::vector<WallStress>& stresses, Point about) {
    Carried c;
    for (const WallStress& ws : stresses) {
        const Wall& wall = g.walls()[ws.wall];
        const Point& a = g.nodes()[wall.a];
        const Point& b = g.nodes()[wall.b];
        const double l = std::hypot(b.x - a.x, b.y - a.y);
        const std::size_t m = ws.s.size();
        EXPECT_EQ(m % 2, 1u) << "Simpson's rule needs an odd number of stations";
        double flow = 0;
        for (std::size_t i = 0; i < m; ++i) {
            const double weight = i == 0 || i + 1 == m ? 1 : (i % 2 == 1 ? 4 : 2);
            flow += weight * ws.tau[i] * (wall.t_a + (wall.t_b - wall.t_a) * ws.s[i] / l);
        }
        flow *= l / static_cast<double>(m - 1) / 3;
        c.fx += flow * (b.x - a.x) / l;
        c.fy += flow * (b.y - a.y) / l;
        c.moment += flow * ((a.x - about.x) * (b.y - about.y) - (a.y - about.y) * (b.x - about.x)) / l;
    }
    return c;
}

// Per node: what the flows take out of it at the starts of its walls less what they bring in at
// the ends (zero where the flows meet).
inline std::vector<double> node_imbalance(const WallGraph& g, const std::vector<WallStress>& stresses) {
    std::vector<double> out(g.nodes().size(), 0.0);
    for (const WallStress& ws : stresses) {
        const Wall& wall = g.walls()[ws.wall];
        out[wall.a] += ws.tau.front() * wall.t_a;
        out[wall.b] -= ws.tau.back() * wall.t_b;
    }
    return out;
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

// The same for a case made of two, each with its `what`: the two names joined by '_'.
struct PairNamedByWhat {
    template <class Info>
    std::string operator()(const Info& info) const {
        const auto& [first, second] = info.param;
        return NamedByWhat{}(::testing::TestParamInfo<std::decay_t<decltype(first)>>(first, 0)) + "_" +
               NamedByWhat{}(::testing::TestParamInfo<std::decay_t<decltype(second)>>(second, 0));
    }
};

}  // namespace tavrix::thinwall::testing
