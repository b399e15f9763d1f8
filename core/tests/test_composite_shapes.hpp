// Material regions of simple shapes, shared by the composite tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tavrix/composite.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/planar.hpp"

namespace tavrix::testing_composite {

inline material::Material material_named(const std::string& name, double e = 200000.0) {
    return material::Material{name, e, 0.3, 355.0, 7.85e-9};
}

// A geometry of polygons given as open rings (exterior, then holes), oriented and closed.
inline Geometry shape(std::vector<std::vector<Ring>> polygons) {
    std::vector<Polygon> out;
    for (auto& rings : polygons) {
        Polygon p;
        for (std::size_t i = 0; i < rings.size(); ++i) {
            Ring r = rings[i];
            r.push_back(r.front());
            if (i == 0) p.exterior = std::move(r);
            else p.holes.push_back(std::move(r));
        }
        out.push_back(std::move(p));
    }
    auto g = Geometry::from_region(std::move(out));
    EXPECT_TRUE(g.has_value()) << g.error().message();
    return *g;
}

inline Ring box(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

inline Geometry rect(double x0, double y0, double x1, double y1) { return shape({{box(x0, y0, x1, y1)}}); }

// A regular n-gon of radius r centred on the origin, open, counter-clockwise.
inline Ring ngon(double r, int n) {
    Ring ring;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        ring.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return ring;
}

// Area of a regular n-gon of radius r.
inline double ngon_area(double r, int n) { return 0.5 * n * r * r * std::sin(2 * std::numbers::pi / n); }

inline MaterialRegion region(Geometry g, const std::string& name, double e = 200000.0) {
    return MaterialRegion{std::move(g), material_named(name, e)};
}

inline std::vector<MaterialRegion> resolve(std::vector<MaterialRegion> regions) {
    auto r = CompositeGeometry{std::move(regions)}.resolved_regions();
    EXPECT_TRUE(r.has_value()) << r.error().message();
    return r.has_value() ? *r : std::vector<MaterialRegion>{};
}

// Whether `p` lies strictly inside a polygon of `g` and outside its holes.
inline bool strictly_inside(const Geometry& g, Point p) {
    for (const Polygon& poly : g.polygons()) {
        if (planar::locate(p, poly.exterior) != planar::Position::Inside) continue;
        bool in_hole = false;
        for (const Ring& h : poly.holes) in_hole = in_hole || planar::locate(p, h) != planar::Position::Outside;
        if (!in_hole) return true;
    }
    return false;
}

}  // namespace tavrix::testing_composite
