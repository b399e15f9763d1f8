// Thin-wall analysis against its two solves: reads wall graphs from standard input and prints,
// per graph, the best time of `analyze`, of one uniform torsion plus one shear solve given that
// torsion, and their ratio (analyze also walks the sectorial coordinate; nothing should be
// solved twice). Run by bench/thinwall.py, which writes the graphs:
//   <name> <node count> <wall count>
//   x y            (one line per node)
//   a b t_a t_b    (one line per wall)
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tavrix/thinwall/sectorial.hpp"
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
    }
    return 0;
}
