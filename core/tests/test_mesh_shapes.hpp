// Outlines with closed-form properties, and mesh invariants, shared by the mesh tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "mesh/cdt.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/mesh.hpp"

namespace tavrix::testing_mesh {

// Counter-clockwise rectangle, stored open.
inline Ring rectangle(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline Ring closed(Ring r) {
    r.push_back(r.front());
    return r;
}

inline Ring reversed(Ring r) {
    return Ring(r.rbegin(), r.rend());
}

// A sharp-cornered I-section centred on the origin: height h, flange width b, flange
// thickness tf, web thickness tw.
struct ISection {
    double h = 300.0, b = 150.0, tf = 10.0, tw = 6.0;

    Ring ring() const {
        const double xw = tw / 2, yf = h / 2 - tf;
        return {{-b / 2, -h / 2}, {b / 2, -h / 2}, {b / 2, -yf}, {xw, -yf}, {xw, yf},     {b / 2, yf},
                {b / 2, h / 2},   {-b / 2, h / 2}, {-b / 2, yf}, {-xw, yf}, {-xw, -yf}, {-b / 2, -yf}};
    }
    double area() const { return 2 * b * tf + (h - 2 * tf) * tw; }
    double ixx() const { return (b * h * h * h - (b - tw) * std::pow(h - 2 * tf, 3)) / 12; }
    double iyy() const { return (2 * tf * b * b * b + (h - 2 * tf) * tw * tw * tw) / 12; }
    double perimeter() const { return 2 * h + 4 * b - 2 * tw; }
};

// Regular n-gons of outer radius ro and inner radius ri: a hollow circle.
struct HollowCircle {
    double ro = 100.0, ri = 80.0;
    int n = 64;

    Ring ring(double r, bool counter_clockwise) const {
        Ring out;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * (counter_clockwise ? i : -i) / n;
            out.push_back({r * std::cos(a), r * std::sin(a)});
        }
        return out;
    }
    Polygon polygon() const { return Polygon{ring(ro, true), {ring(ri, false)}}; }
    double area() const { return 0.5 * n * std::sin(2 * std::numbers::pi / n) * (ro * ro - ri * ri); }
    double perimeter() const { return 2 * n * (ro + ri) * std::sin(std::numbers::pi / n); }
};

inline Geometry geometry_of(std::vector<Polygon> polygons) {
    auto g = Geometry::from_region(std::move(polygons));
    EXPECT_TRUE(g.has_value());
    return *g;
}

inline double triangle_area(const Point& a, const Point& b, const Point& c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

// The three steps of the triangulator in one call: rings, then seeds, then the refinement.
inline Result<mesh::Triangulation> triangulate(std::span<const std::span<const Point>> rings,
                                               std::span<const Point> seeds, const mesh::Refinement& refinement) {
    mesh::Triangulator t;
    if (auto ok = t.insert_rings(rings); !ok) return std::unexpected(std::move(ok.error()));
    if (auto ok = t.insert_seeds(seeds); !ok) return std::unexpected(std::move(ok.error()));
    return t.refine(refinement);
}

// Total and largest area of a triangulation's faces.
struct FaceAreas {
    double total = 0.0;
    double largest = 0.0;
};

inline FaceAreas face_areas(const mesh::Triangulation& t) {
    FaceAreas out;
    for (const auto& f : t.faces) {
        const double a = triangle_area(t.vertices[f[0]], t.vertices[f[1]], t.vertices[f[2]]);
        out.total += a;
        out.largest = std::max(out.largest, a);
    }
    return out;
}

// Smallest angle of a triangle in degrees, from the law of cosines.
inline double smallest_angle_deg(const Point& a, const Point& b, const Point& c) {
    const double la = std::hypot(b.x - c.x, b.y - c.y);
    const double lb = std::hypot(a.x - c.x, a.y - c.y);
    const double lc = std::hypot(a.x - b.x, a.y - b.y);
    const double ga = std::acos(std::clamp((lb * lb + lc * lc - la * la) / (2 * lb * lc), -1.0, 1.0));
    const double gb = std::acos(std::clamp((la * la + lc * lc - lb * lb) / (2 * la * lc), -1.0, 1.0));
    const double gc = std::numbers::pi - ga - gb;
    return std::min({ga, gb, gc}) * 180 / std::numbers::pi;
}

// The structural invariants of a generated mesh: indices in range, one region per element,
// counter-clockwise corners, one midside node per corner pair lying exactly at its midpoint,
// and every node either a corner or the midside node of one edge.
inline void expect_well_formed(const Mesh& mesh) {
    ASSERT_FALSE(mesh.elements.empty());
    ASSERT_EQ(mesh.regions.size(), mesh.elements.size());
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::uint64_t> midside_of;
    std::set<std::uint64_t> corners;
    for (const Tri6& e : mesh.elements) {
        for (const std::uint64_t i : {e.c0, e.c1, e.c2, e.m01, e.m12, e.m20}) ASSERT_LT(i, mesh.nodes.size());
        const Point& p0 = mesh.nodes[e.c0];
        const Point& p1 = mesh.nodes[e.c1];
        const Point& p2 = mesh.nodes[e.c2];
        EXPECT_GT((p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x), 0.0);
        corners.insert({e.c0, e.c1, e.c2});
        const std::uint64_t ends[3][3] = {{e.c0, e.c1, e.m01}, {e.c1, e.c2, e.m12}, {e.c2, e.c0, e.m20}};
        for (const auto& [a, b, m] : ends) {
            const Point& pa = mesh.nodes[a];
            const Point& pb = mesh.nodes[b];
            const Point& pm = mesh.nodes[m];
            EXPECT_EQ(pm.x, (pa.x + pb.x) * 0.5);
            EXPECT_EQ(pm.y, (pa.y + pb.y) * 0.5);
            const auto [it, fresh] = midside_of.try_emplace(std::minmax(a, b), m);
            EXPECT_EQ(it->second, m) << "edge with two midside nodes";
        }
    }
    EXPECT_EQ(corners.size(), mesh.n_corner);
    EXPECT_EQ(mesh.n_corner + midside_of.size(), mesh.nodes.size());
    std::set<std::uint64_t> midsides;
    for (const auto& [edge, m] : midside_of) midsides.insert(m);
    EXPECT_EQ(midsides.size(), midside_of.size()) << "a midside node shared by two edges";
    for (const std::uint64_t m : midsides) EXPECT_FALSE(corners.contains(m));
}

}  // namespace tavrix::testing_mesh
