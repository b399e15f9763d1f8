// Meshing speed: an I-section and a hollow circle at three densities (about 1e3, 1e4 and
// 1e5 elements), single-threaded, printing elements per second.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "tavrix/geometry.hpp"
#include "tavrix/mesh.hpp"

using namespace tavrix;

namespace {

// Clockwise quarter arc of `n` segments around (cx, cy), starting at angle a0, ends included.
void fillet(Ring& ring, double cx, double cy, double r, double a0, int n) {
    for (int i = 0; i <= n; ++i) {
        const double a = a0 - std::numbers::pi / 2.0 * i / n;
        ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
}

// A rolled I-section of IPE 400 dimensions centred on the origin, root radii as arcs.
Geometry i_section() {
    const double h = 400.0, b = 180.0, tf = 13.5, tw = 8.6, r = 21.0;
    const int n = 8;
    const double xw = tw / 2.0, yf = h / 2.0 - tf;
    const double half_pi = std::numbers::pi / 2.0;
    Ring ring;  // counter-clockwise from the bottom left corner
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
Geometry hollow_circle() {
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

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    struct Case {
        const char* name;
        Geometry geometry;
    };
    const Case cases[] = {{"i-section", i_section()}, {"hollow-circle", hollow_circle()}};
    std::printf("%-14s %10s %12s %10s %10s %9s %10s %14s\n", "section", "area", "max_area", "elements", "nodes",
                "min_angle", "best_s", "elements_per_s");
    for (const Case& c : cases) {
        const double area = c.geometry.net_area();
        for (const double target : {1e3, 1e4, 1e5}) {
            MeshOptions options;
            // Refined elements average about two thirds of max_area.
            options.max_area = 1.5 * area / target;
            double best = INFINITY;
            std::size_t elements = 0, nodes = 0;
            double min_angle = 0.0;
            for (int r = 0; r < repeats; ++r) {
                const auto t0 = std::chrono::steady_clock::now();
                auto mesh = Mesh::generate_with_seeds(c.geometry, options, {});
                const auto t1 = std::chrono::steady_clock::now();
                if (!mesh) {
                    std::fprintf(stderr, "%s: %s\n", c.name, mesh.error().message().c_str());
                    return 1;
                }
                best = std::fmin(best, std::chrono::duration<double>(t1 - t0).count());
                elements = mesh->elements.size();
                nodes = mesh->nodes.size();
                min_angle = mesh->min_angle_deg;
            }
            std::printf("%-14s %10.1f %12.4g %10zu %10zu %9.2f %10.4f %14.0f\n", c.name, area, options.max_area,
                        elements, nodes, min_angle, best, elements / best);
        }
    }
    return 0;
}
