// Meshing speed: an I-section and a hollow circle at three densities (about 1e3, 1e4 and
// 1e5 elements), single-threaded, printing elements per second.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "sections.hpp"
#include "tavrix/mesh.hpp"
#include "timing.hpp"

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
            Mesh mesh;
            const double best = bench::best_of(
                repeats, [&] { mesh = bench::check(Mesh::generate_with_seeds(c.geometry, options, {}), c.name); });
            const std::size_t elements = mesh.elements.size();
            std::printf("%-14s %10.1f %12.4g %10zu %10zu %9.2f %10.4f %14.0f\n", c.name, area, options.max_area,
                        elements, mesh.nodes.size(), mesh.min_angle_deg, best, elements / best);
        }
    }
    return 0;
}
