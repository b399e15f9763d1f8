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

#include "sections.hpp"
#include "tavrix/mesh.hpp"

using namespace tavrix;

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    struct Case {
        const char* name;
        Geometry geometry;
    };
    const Case cases[] = {{"i-section", bench::ipe400()}, {"hollow-circle", bench::hollow_circle()}};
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
