// Cost of the stress evaluations of a solved IPE 400 against the cost of its analysis: one
// load case of all eight actions (element loop, nodal averaging and derivation, and the whole
// SolvedSection::stress) at about 1e4, 1e5, 2e5 and 4.5e5 nodes, and 10000 sampled points
// (through the element grid, and by the plain scan of every element on a subset) on the meshes
// of 4.5e4 elements and more (2e5 nodes make about 1e5 elements).
//
//   bench/stress.sh [repeats]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "sections.hpp"
#include "timing.hpp"
#include "tavrix/point_location.hpp"
#include "tavrix/section.hpp"
#include "tavrix/stress.hpp"

using namespace tavrix;
using bench::best_of;
using bench::check;
using bench::Clock;
using bench::seconds;

namespace {

const stress::LoadCase kLoad{2e5, 5e4, 2e5, 1.5e8, 2e7, 0.0, 0.0, 3e6};

// Points spread over the section's box, kept where they fall inside the section.
std::vector<Point> inside_points(const section::SolvedSection& s, std::size_t count) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> ux(-90.0, 90.0), uy(-200.0, 200.0);
    const stress::ElementLocator locator(s.mesh.elements, s.centroidal_nodes, 1 << 20);
    std::vector<Point> pts;
    while (pts.size() < count) {
        const Point p{ux(rng), uy(rng)};
        if (locator.locate(p.x - s.moments.cx, p.y - s.moments.cy)) pts.push_back(p);
    }
    return pts;
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const Geometry g = bench::ipe400();
    const section::Section sec{g, material::Material{"S355", 210000.0, 0.3, 355.0, 7.85e-9}};
    const double area = g.net_area();
    std::printf("stresses of an IPE 400, %u hardware threads, best of %d\n", std::thread::hardware_concurrency(),
                repeats);
    std::printf("%9s %9s %10s %9s %9s %9s %9s %11s\n", "nodes", "elements", "analysis s", "elem s", "avg s",
                "derive s", "stress s", "stress/anal");
    // About 3.4 nodes per max_area of section area (the warping benchmark's sizes).
    for (double target : {1e4, 1e5, 2e5, 4.5e5}) {
        const MeshOptions options = section::mesh_options(3.4 * area / target);
        section::SolvedSection s;
        const double analysis = best_of(repeats, [&] { s = check(section::Section::analyze(sec, options), "analysis"); });
        const auto context = stress::make_context(s.moments, s.warping.j, s.nu);
        const stress::SolvedField field{s.mesh.elements, s.centroidal_nodes, s.solve.omega, s.solve.psi, s.solve.phi};
        const stress::ElementWeights weights{1.0, s.nu};
        stress::ElementStresses es;
        const double elem = best_of(repeats, [&] { es = stress::element_stresses(field, context, kLoad, weights); });
        std::array<std::vector<double>, stress::kElementComponents> avg;
        const double average =
            best_of(repeats, [&] { avg = stress::average_nodes(s.mesh.elements, es, s.mesh.nodes.size()); });
        double derive = 1e300;
        for (int r = 0; r < repeats; ++r) {
            auto copy = avg;
            const auto start = Clock::now();
            const stress::StressResult result = stress::assemble_stress_result(std::move(copy), s.mesh.nodes.size());
            derive = std::min(derive, seconds(start));
            if (result.sig_vm.empty()) std::exit(1);
        }
        const double whole = best_of(repeats, [&] { check(section::SolvedSection::stress(s, kLoad), "stress"); });
        std::printf("%9zu %9zu %10.3f %9.4f %9.4f %9.4f %9.4f %11.3f\n", s.mesh.nodes.size(), s.mesh.elements.size(),
                    analysis, elem, average, derive, whole, whole / analysis);
        if (s.mesh.elements.size() < 40000) continue;

        const std::vector<Point> pts = inside_points(s, 10000);
        const double sampled =
            best_of(repeats, [&] { check(section::SolvedSection::stress_at(s, kLoad, pts), "stress_at"); });
        // The scan of every element per point, timed on 100 points and scaled.
        const std::vector<Point> few(pts.begin(), pts.begin() + 100);
        const double scan = best_of(1, [&] {
            const stress::ElementLocator locator(s.mesh.elements, s.centroidal_nodes, 1);
            for (const Point p : few)
                if (!locator.locate(p.x - s.moments.cx, p.y - s.moments.cy)) std::exit(1);
        });
        std::printf("stress_at of 10000 points on %zu elements: %.4f s (grid); plain scan %.2f s (from 100 points)\n",
                    s.mesh.elements.size(), sampled, scan * 100.0);
    }
    return 0;
}
