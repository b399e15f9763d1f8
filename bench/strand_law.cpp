// Cost of one prestressing-steel law evaluation: the real law's bisection against the
// bilinear laws, per stress + tangent pair, over strains spread across the whole law.
//   cmake --build --preset dev --target bench_strand_law
//   build/dev/bench/bench_strand_law
#include <chrono>
#include <cstdio>
#include <vector>

#include "tavrix/material/strand.hpp"

using namespace tavrix::material;

static double run(const StrandMaterial& s, const std::vector<double>& strains, int rounds, double& sink) {
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r)
        for (double e : strains) sink += s.stress(e) + s.tangent(e);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count() * 1e9 / (static_cast<double>(rounds) * static_cast<double>(strains.size()));
}

int main() {
    std::vector<double> strains;
    for (int i = 0; i < 10000; ++i) strains.push_back(-0.03 + 0.06 * i / 9999.0);
    double sink = 0.0;
    const char* names[] = {"bilinear horizontal", "bilinear inclined", "real"};
    double ns[3];
    for (int law = 0; law < 3; ++law) {
        const StrandMaterial s =
            StrandMaterial::eurocode(1640.0, 1860.0, 1.15, StrandFamily::Strand, static_cast<StrandLaw>(law)).value();
        run(s, strains, 20, sink);  // warm-up
        ns[law] = run(s, strains, 200, sink);
        std::printf("%-20s %8.1f ns per stress+tangent\n", names[law], ns[law]);
    }
    std::printf("real / bilinear horizontal: %.1fx  (checksum %g)\n", ns[2] / ns[0], sink);
}
