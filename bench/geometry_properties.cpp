// Times the exact geometric and plastic properties of a 1000-vertex outline, and the
// half-plane region query that the plastic axes (164 per call) and the design checks repeat.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "tavrix/geometry.hpp"
#include "tavrix/ops.hpp"
#include "tavrix/properties.hpp"
#include "timing.hpp"

using namespace tavrix;

namespace {

// A wavy, non-convex outline of n vertices (r = R (1 + 0.2 sin 7t)), optionally with a
// circular hole of n vertices.
Geometry outline(int n, bool with_hole) {
    Ring outer, hole;
    for (int k = 0; k < n; ++k) {
        const double t = 2 * std::numbers::pi * k / n;
        const double r = 500 * (1 + 0.2 * std::sin(7 * t));
        outer.push_back({r * std::cos(t), r * std::sin(t)});
        hole.push_back({150 * std::cos(t), 150 * std::sin(t)});
    }
    std::vector<Ring> holes;
    if (with_hole) holes.push_back(hole);
    return bench::check(Geometry::from_contours(std::vector<Ring>{outer}, holes), "outline");
}

// Wall time of one call in microseconds: the best of `rounds` rounds of `reps` calls.
template <class F>
double us_per_call(int rounds, int reps, F&& f) {
    const double best = bench::best_of(rounds, [&] {
        for (int i = 0; i < reps; ++i) f();
    });
    return best / reps * 1e6;
}

volatile double g_sink = 0;

}  // namespace

int main() {
    for (bool with_hole : {false, true}) {
        const Geometry g = outline(1000, with_hole);
        std::size_t vertices = 0;
        for (const Polygon& p : g.polygons()) {
            vertices += p.exterior.size() - 1;
            for (const Ring& h : p.holes) vertices += h.size() - 1;
        }
        const GeometricResults geo = properties::geometric(g);
        const double t_geo = us_per_call(7, 2000, [&] { g_sink = g_sink + properties::geometric(g).i11; });
        const double t_region = us_per_call(7, 200, [&] { g_sink = g_sink + g.region_below_y(geo.cy + 13.0).area; });
        // The same query through the general Boolean operation that builds the polygons of
        // the intersection, for comparison with the direct sums.
        const double t_polygons = us_per_call(7, 200, [&] {
            const Bounds b = g.bounds();
            const Polygon box = ops::box(b.xmin - 1, b.ymin - 1, b.xmax + 1, geo.cy + 13.0);
            auto cut = ops::boolean(g.polygons(), std::span<const Polygon>(&box, 1), ops::BoolOp::Intersection);
            g_sink = g_sink + net_area(*cut);
        });
        const double t_plastic = us_per_call(5, 10, [&] { g_sink = g_sink + properties::plastic(g, geo)->sxx; });
        const PlasticResults p = properties::plastic(g, geo).value();
        std::printf("outline of %zu vertices%s\n", vertices, with_hole ? " (with a 1000-vertex hole)" : "");
        std::printf("  geometric        %10.1f us per call\n", t_geo);
        std::printf("  region_below_y   %10.1f us per call\n", t_region);
        std::printf("  same via polygons%10.1f us per call (ratio %.2f)\n", t_polygons, t_polygons / t_region);
        std::printf("  plastic          %10.1f us per call (164 region queries: %.1f us each)\n", t_plastic,
                    t_plastic / 164);
        std::printf("  plastic / geometric ratio %.0f\n", t_plastic / t_geo);
        std::printf("  check: area %.6f, sf_xx %.6f, sf_yy %.6f\n", geo.area, p.sf_xx, p.sf_yy);
    }
    return 0;
}
