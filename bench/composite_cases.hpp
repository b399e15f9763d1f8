// Composite sections shared by the composite benchmarks: a steel plate on a concrete slab and a
// hollow steel tube lined with grout, resolved, with the union of their regions for the
// single-material runs they are compared with.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

#include "timing.hpp"
#include "tavrix/composite.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/ops.hpp"

namespace bench {

using namespace tavrix;

inline Geometry rectangle(double x0, double y0, double x1, double y1) {
    return check(Geometry::from_region({ops::box(x0, y0, x1, y1)}), "rectangle");
}

inline Ring circle(double r, int n, bool counter_clockwise) {
    Ring ring;
    for (int i = 0; i <= n; ++i) {
        const double a = 2.0 * std::numbers::pi * (i % n) / n;
        ring.push_back({r * std::cos(a), counter_clockwise ? r * std::sin(a) : -r * std::sin(a)});
    }
    return ring;
}

inline Geometry annulus(double ro, double ri, int n) {
    return check(Geometry::from_region({Polygon{circle(ro, n, true), {circle(ri, n, false)}}}), "annulus");
}

struct CompositeCase {
    const char* name;
    std::vector<MaterialRegion> resolved;
    std::vector<Geometry> regions;  // the geometries of `resolved`
    Geometry outline;               // their union, for the single-material runs
};

inline CompositeCase make_case(const char* name, std::vector<MaterialRegion> regions) {
    std::vector<MaterialRegion> resolved = check(CompositeGeometry{std::move(regions)}.resolved_regions(), name);
    std::vector<Geometry> geometries;
    for (const MaterialRegion& r : resolved) geometries.push_back(r.geometry);
    std::vector<Polygon> whole = geometries.front().polygons();
    for (std::size_t i = 1; i < geometries.size(); ++i) {
        whole = check(ops::boolean(whole, geometries[i].polygons(), ops::BoolOp::Union), name);
    }
    Geometry outline = check(Geometry::from_region(std::move(whole)), name);
    return CompositeCase{name, std::move(resolved), std::move(geometries), std::move(outline)};
}

// The two sections, steel and concrete in the moduli ratio 15, with the given Poisson's ratios.
inline std::vector<CompositeCase> composite_cases(double nu_steel = 0.3, double nu_concrete = 0.3) {
    const material::Material steel{"steel", 210000, nu_steel, 355, 7.85e-9};
    const material::Material concrete{"concrete", 14000, nu_concrete, 30, 2.5e-9};
    std::vector<CompositeCase> out;
    // A 400 x 200 slab with a 200 x 20 plate on top, sharing part of the slab's top edge.
    out.push_back(make_case("plate-slab", {MaterialRegion{rectangle(-200, -200, 200, 0), concrete},
                                           MaterialRegion{rectangle(-100, 0, 100, 20), steel}}));
    // A 323.9 x 12.5 steel tube lined inside with 10 mm of grout, hollow.
    out.push_back(make_case("lined-tube", {MaterialRegion{annulus(323.9 / 2, 323.9 / 2 - 12.5, 128), steel},
                                           MaterialRegion{annulus(323.9 / 2 - 12.5, 323.9 / 2 - 22.5, 128), concrete}}));
    return out;
}

}  // namespace bench
