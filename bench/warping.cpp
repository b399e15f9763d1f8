// Cost of one warping analysis of a rolled I-section, stage by stage, at about 1e4, 1e5 and
// 5e5 nodes: meshing, assembly, factorisation, solve and recovery, with the ratio of the
// whole analysis to the factorisation alone and the growth of each with the node count.
//
//   bench/warping.sh [repeats]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "fea/system.hpp"
#include "sections.hpp"
#include "timing.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/mesh.hpp"
#include "tavrix/properties.hpp"
#include "tavrix/section.hpp"
#include "tavrix/warping.hpp"

using namespace tavrix;
using bench::check;
using bench::Clock;
using bench::seconds;

namespace {

struct Stages {
    std::size_t nodes = 0;
    double mesh = 0, assembly = 0, factor = 0, solve = 0, recovery = 0;
    double whole() const { return mesh + assembly + factor + solve + recovery; }
};

// One analysis, the same steps as the section driver, each stage timed on its own.
Stages run_once(const Geometry& g, double max_area) {
    Stages t;
    auto start = Clock::now();
    Mesh mesh = check(Mesh::generate_with_seeds(g, section::mesh_options(max_area), {}), "mesh");
    t.mesh = seconds(start);
    t.nodes = mesh.nodes.size();

    start = Clock::now();
    const AreaMoments moments = g.area_moments();
    const std::vector<double> moduli(mesh.elements.size(), 1.0), poisson(mesh.elements.size(), 0.3);
    fea::StagedSolve staged;
    check(staged.assemble(mesh, moments, moduli, poisson), "assembly");
    t.assembly = seconds(start);

    start = Clock::now();
    check(staged.factorise(), "factorisation");
    t.factor = seconds(start);

    start = Clock::now();
    fea::Solve solve = check(staged.solve(), "solve");
    t.solve = seconds(start);

    start = Clock::now();
    const std::vector<Point> local = fea::centroidal_nodes(mesh, moments);
    const fea::WarpingResults w = check(fea::recover_warping(solve, mesh.elements, local, 0.3, moments), "recovery");
    const GeometricResults geo = properties::geometric(g);
    t.recovery = seconds(start);
    if (!(w.j > 0.0) || !(geo.area > 0.0)) std::exit(1);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const Geometry g = bench::ipe400();
    const double area = g.net_area();
    // Largest element areas that give about 1e4, 1e5 and 5e5 nodes (the mesher makes about
    // 3.4 nodes per max_area of section area).
    const double targets[] = {1e4, 1e5, 5e5};
    std::printf("warping analysis of an IPE 400 (A = %.0f mm2), %u hardware threads, best of %d\n", area,
                std::thread::hardware_concurrency(), repeats);
    std::printf("%9s %9s %9s %9s %9s %9s %9s %9s %12s\n", "nodes", "mesh s", "assem s", "factor s", "solve s",
                "recov s", "whole s", "whole/fac", "analysis/fac");
    std::vector<Stages> best;
    for (double target : targets) {
        const double max_area = 3.4 * area / target;
        Stages b;
        for (int r = 0; r < repeats; ++r) {
            const Stages t = run_once(g, max_area);
            if (r == 0 || t.whole() < b.whole()) b = t;
        }
        best.push_back(b);
        const double analysis = b.whole() - b.mesh;
        std::printf("%9zu %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %9.2f %12.2f\n", b.nodes, b.mesh, b.assembly, b.factor,
                    b.solve, b.recovery, b.whole(), b.whole() / b.factor, analysis / b.factor);
    }
    std::printf("growth exponent (time ~ n^k) between consecutive sizes:\n");
    for (std::size_t i = 1; i < best.size(); ++i) {
        const double dn = std::log(static_cast<double>(best[i].nodes) / best[i - 1].nodes);
        auto k = [&](double a, double b) { return std::log(b / a) / dn; };
        std::printf("  %zu -> %zu nodes: whole %.2f, factor %.2f, assembly %.2f, mesh %.2f\n", best[i - 1].nodes,
                    best[i].nodes, k(best[i - 1].whole(), best[i].whole()), k(best[i - 1].factor, best[i].factor),
                    k(best[i - 1].assembly, best[i].assembly), k(best[i - 1].mesh, best[i].mesh));
    }
    return 0;
}
