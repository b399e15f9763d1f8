// Thin-wall analysis against its two solves: reads wall graphs from standard input and prints,
// per graph, the best time of `analyze`, of one uniform torsion plus one shear solve given that
// torsion, and their ratio (analyze also walks the sectorial coordinate; nothing should be
// solved twice); then the member of `warping` (analysis and member solve of a 6 m clamped-free
// cantilever, 21 stations) against that of `secondary_shear` (the same, plus the warping shear
// at the clamp, 20 stations a wall). Run by bench/thinwall.py, which writes the graphs:
//   <name> <node count> <wall count>
//   x y            (one line per node)
//   a b t_a t_b    (one line per wall)
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tavrix/thinwall/sectorial.hpp"
#include "tavrix/thinwall/warping.hpp"
#include "timing.hpp"

using namespace tavrix;
using namespace tavrix::thinwall;

namespace {

// Repetitions so that one timed batch lasts about 20 ms.
int batch_size(double one_call) { return one_call > 0.02 ? 1 : static_cast<int>(0.02 / std::fmax(one_call, 1e-7)); }

template <class Work>
double per_call(Work&& work) {
    const int n = batch_size(bench::best_of(3, work));
    return bench::best_of(7, [&] {
               for (int i = 0; i < n; ++i) work();
           }) /
           n;
}

}  // namespace

int main() {
    std::string name;
    std::size_t n_nodes = 0, n_walls = 0;
    std::vector<std::string> members;
    const material::Material steel{"S355", 210000, 0.3, 355, 7.85e-9};
    std::printf("%-10s %6s %14s %16s %7s\n", "graph", "walls", "analyze us", "torsion+shear us", "ratio");
    while (std::cin >> name >> n_nodes >> n_walls) {
        std::vector<Point> nodes(n_nodes);
        std::vector<Wall> walls(n_walls);
        for (Point& p : nodes) std::cin >> p.x >> p.y;
        for (Wall& w : walls) std::cin >> w.a >> w.b >> w.t_a >> w.t_b;
        const WallGraph graph = bench::check(WallGraph::create(std::move(nodes), std::move(walls)), "graph");
        const double analysis = per_call([&] { bench::check(analyze(graph), "analyze"); });
        const double solves = per_call([&] {
            const UniformTorsion torsion = bench::check(uniform_torsion(graph), "torsion");
            bench::check(solve_shear(graph, torsion), "shear");
        });
        std::printf("%-10s %6zu %14.1f %16.1f %7.3f\n", name.c_str(), n_walls, analysis * 1e6, solves * 1e6,
                    analysis / solves);

        const auto member = [&] {
            const ThinWallResults r = bench::check(analyze(graph), "analyze");
            return std::pair{r, bench::check(solve_member(graph, r, steel, {0, 1e7, 1e7}, EndCondition::Clamped, 6000,
                                                          EndCondition::Free, 21),
                                             "member")};
        };
        const double warping = per_call([&] { member(); });
        const double secondary = per_call([&] {
            const auto [r, field] = member();
            field.torsion_shear(0, graph, r, 20, 210000, 0.3, false);
        });
        char line[160];
        std::snprintf(line, sizeof line, "%-10s %6zu %14.1f %16.1f %7.3f", name.c_str(), n_walls, warping * 1e6,
                      secondary * 1e6, secondary / warping);
        members.push_back(line);
    }
    std::printf("\n%-10s %6s %14s %16s %7s\n", "graph", "walls", "warping us", "secondary us", "ratio");
    for (const std::string& line : members) std::printf("%s\n", line.c_str());
    return 0;
}
