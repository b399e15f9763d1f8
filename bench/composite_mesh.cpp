// Composite meshing speed: a steel plate on a concrete slab and a hollow two-material tube,
// each at three densities (about 1e3, 1e4 and 1e5 elements), single-threaded, printing
// elements per second of the composite mesher beside the single-material mesher on the
// same outline (the union of the regions) at the same largest area, and the cost per
// element relative to the single-material mesher. A third row per density meshes the
// composite with a ten times finer first region, which takes extra re-seeding passes.
//   bench_composite_mesh [repeats]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "composite_cases.hpp"
#include "tavrix/mesh.hpp"

using namespace tavrix;

namespace {

struct Timing {
    double best_s = 0.0;
    std::size_t elements = 0;
    double min_angle = 0.0;
};

// The best time of `repeats` meshings and the size and quality of the mesh.
template <class Run>
Timing time_best(int repeats, const char* what, Run&& run) {
    Mesh mesh;
    const double best = bench::best_of(repeats, [&] { mesh = bench::check(run(), what); });
    return Timing{best, mesh.elements.size(), mesh.min_angle_deg};
}

void print_row(const char* section, const char* mesher, double max_area, const Timing& t, const Timing& single) {
    const double per_element = t.best_s / static_cast<double>(t.elements);
    const double single_per_element = single.best_s / static_cast<double>(single.elements);
    std::printf("%-12s %-18s %10.4g %10zu %9.2f %9.4f %14.0f %12.2f\n", section, mesher, max_area, t.elements,
                t.min_angle, t.best_s, 1.0 / per_element, per_element / single_per_element);
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::vector<bench::CompositeCase> cases = bench::composite_cases();
    MeshOptions options;  // the composite section's analysis passes 30 and 200000
    options.min_angle_deg = 30.0;
    options.vertex_cap = 200000;
    std::printf("%-12s %-18s %10s %10s %9s %9s %14s %12s\n", "section", "mesher", "max_area", "elements", "min_angle",
                "best_s", "elements_per_s", "cost_ratio");
    for (const bench::CompositeCase& c : cases) {
        const double area = c.outline.net_area();
        for (const double target : {1e3, 1e4, 1e5}) {
            // Refined elements average about two thirds of max_area.
            const double max_area = 1.5 * area / target;
            MeshOptions single = options;
            single.max_area = max_area;
            const Timing s = time_best(repeats, c.name, [&] { return Mesh::generate_with_seeds(c.outline, single, {}); });
            const std::vector<double> same(c.regions.size(), max_area);
            const Timing m = time_best(repeats, c.name, [&] { return Mesh::generate_composite(c.regions, same, options); });
            std::vector<double> finer = same;
            finer.front() = max_area / 10;
            const Timing f = time_best(repeats, c.name, [&] { return Mesh::generate_composite(c.regions, finer, options); });
            print_row(c.name, "single", max_area, s, s);
            print_row(c.name, "composite", max_area, m, s);
            print_row(c.name, "composite-finer-0", max_area, f, s);
        }
    }
    return 0;
}
