// Cost of a composite analysis against a single-material analysis of the same outline (the
// union of the regions) at the same largest element area: a steel plate on a concrete slab
// and a hollow lined tube at about 1e4 and 1e5 elements, with the two materials sharing one
// Poisson's ratio (one weighted solve) and with different ratios (a second, shear-weighted
// solve for the torsion and the flexure). Each analysis meshes, solves and recovers; the ratio
// columns divide the composite time by the single-material time, in total and per element.
// One load case of all eight actions is timed on both solved sections as well.
//   bench/composite_analysis.sh [repeats]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "composite_cases.hpp"
#include "tavrix/composite_section.hpp"
#include "tavrix/section.hpp"

using namespace tavrix;
using bench::best_of;
using bench::check;

namespace {

const stress::LoadCase kLoad{2e5, 5e4, 2e5, 1.5e8, 2e7, 0.0, 0.0, 3e6};

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::printf("composite against single-material analysis, %u hardware threads, best of %d\n",
                std::thread::hardware_concurrency(), repeats);
    std::printf("%-11s %-9s %9s %9s %9s %9s %9s %9s %9s %9s %9s\n", "section", "poisson", "max_area", "elems_1",
                "elems_c", "single_s", "comp_s", "ratio", "ratio/el", "stress_r", "solves");
    for (const bool same_ratio : {true, false}) {
        for (const bench::CompositeCase& c : bench::composite_cases(0.3, same_ratio ? 0.3 : 0.2)) {
            const CompositeSection composite = check(CompositeSection::from_geometry(CompositeGeometry{c.resolved}), c.name);
            const section::Section single{c.outline, c.resolved.front().material};
            const double area = c.outline.net_area();
            for (const double target : {1e4, 1e5}) {
                // Refined elements average about two thirds of max_area.
                const double max_area = 1.5 * area / target;
                section::SolvedSection s;
                CompositeSolvedSection cs;
                const double t_single = best_of(repeats, [&] {
                    s = check(section::Section::analyze(single, section::mesh_options(max_area)), "single");
                });
                const std::vector<double> sizes(c.resolved.size(), max_area);
                const double t_comp = best_of(repeats, [&] {
                    cs = check(CompositeSection::analyze(composite, sizes, composite::kAnalysisMeshOptions), "composite");
                });
                const double s_single = best_of(repeats, [&] { check(section::SolvedSection::stress(s, kLoad), "s"); });
                const double s_comp = best_of(repeats, [&] { check(CompositeSolvedSection::stress(cs, kLoad), "c"); });
                const double n1 = static_cast<double>(s.mesh.elements.size());
                const double nc = static_cast<double>(cs.mesh.elements.size());
                std::printf("%-11s %-9s %9.4g %9.0f %9.0f %9.4f %9.4f %9.2f %9.2f %9.2f %9d\n", c.name,
                            same_ratio ? "equal" : "differ", max_area, n1, nc, t_single, t_comp, t_comp / t_single,
                            (t_comp / nc) / (t_single / n1), s_comp / s_single, cs.torsion_omega.empty() ? 1 : 2);
            }
        }
    }
    return 0;
}
