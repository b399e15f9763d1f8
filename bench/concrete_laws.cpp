// Cost of one stress + tangent evaluation of each concrete law, on one thread and on every
// hardware thread at once (the interaction diagrams evaluate one material from many pool
// workers; a law with hidden shared state would stop scaling here).
//
//   cmake --build --preset dev --target bench_concrete_laws
//   build/dev/bench/bench_concrete_laws
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "tavrix/material/concrete.hpp"

using tavrix::material::ConcreteLaw;
using tavrix::material::ConcreteMaterial;
using tavrix::material::PiecewiseCubic;

namespace {

constexpr int kEvaluations = 4'000'000;

// Sums stress + tangent over a sweep of strains from tension to beyond the ultimate strain.
double sweep(const ConcreteMaterial& m, int count) {
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const double eps = 0.001 - 0.006 * (i % 1000) / 1000.0;
        sum += m.stress(eps) + 1e-6 * m.tangent(eps);
    }
    return sum;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::pair<const char*, ConcreteMaterial>> laws;
    const char* names[] = {"parabola", "block", "sargin", "bilinear", "service", "cracked"};
    for (int law = 0; law < 6; ++law) {
        ConcreteMaterial m = ConcreteMaterial::eurocode(70, 1.5, 1.0).value();
        m.law = static_cast<ConcreteLaw>(law);
        m.refresh_breaks();
        laws.emplace_back(names[law], m);
    }
    std::vector<double> breaks;
    std::vector<std::array<double, 4>> coeffs;
    for (int i = 0; i <= 12; ++i) breaks.push_back(-0.0035 + 0.0004 * i);
    for (int i = 0; i < 12; ++i) coeffs.push_back({0.1 * i, 30000, -1e6, 1e8});
    laws.emplace_back("curve 12", ConcreteMaterial::from_specifique(*PiecewiseCubic::create(breaks, coeffs, -0.0035, 0.001)));

    std::printf("%-10s %12s %14s %10s   (%u threads)\n", "law", "ns/eval 1t", "ns/eval all-t", "speed-up", threads);
    volatile double sink = 0.0;
    for (const auto& [name, m] : laws) {
        auto start = std::chrono::steady_clock::now();
        sink = sink + sweep(m, kEvaluations);
        const double one = seconds_since(start) / kEvaluations * 1e9;

        std::vector<double> sums(threads);
        std::vector<std::thread> pool;
        start = std::chrono::steady_clock::now();
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back([&, t] { sums[t] = sweep(m, kEvaluations); });
        for (auto& th : pool) th.join();
        const double wall = seconds_since(start);
        for (double s : sums) sink = sink + s;
        const double per_eval_all = wall / (static_cast<double>(kEvaluations) * threads) * 1e9;
        std::printf("%-10s %12.2f %14.3f %10.1f\n", name, one, per_eval_all, one / per_eval_all);
    }
    return 0;
}
