// The passes of a Boolean operation timed one by one: union, difference, intersection and xor
// of two circles of n points (radius 1000, centres 500 apart). Needs a build configured with
// -DTAVRIX_PASS_TIMES=ON (ops/pass_times.hpp); bench/geometry_ops.py builds and runs it.
//
//     bench_boolean_passes [n ...]      (default 1000 10000 100000 1000000)
//
// Prints, per operation and size, the best run's total and its laps summed by pass, then the two
// longest stretches between polls of the Stop in one more run (Clipper's sweep, which cannot be
// cut, is one of them):
//     total OP N SECONDS
//     pass OP N NAME SECONDS
//     polls OP N LONGEST SECOND_LONGEST
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "ops/pass_times.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/interrupt.hpp"
#include "tavrix/ops.hpp"
#include "timing.hpp"

using namespace tavrix;

namespace {

[[maybe_unused]] Geometry circle(long n, double cx) {
    Ring ring;
    ring.reserve(static_cast<std::size_t>(n));
    for (long k = 0; k < n; ++k) {
        const double t = 2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
        ring.push_back({cx + 1000 * std::cos(t), 1000 * std::sin(t)});
    }
    return bench::check(Geometry::from_polygons(std::vector<Ring>{ring}), "circle");
}

// The two longest stretches between runs of the check.
struct Gaps {
    bench::Clock::time_point last = bench::Clock::now();
    double longest[2] = {0.0, 0.0};
    static bool check(void* self) noexcept {
        Gaps& g = *static_cast<Gaps*>(self);
        const double gap = bench::seconds(g.last);
        if (gap > g.longest[0]) {
            g.longest[1] = g.longest[0];
            g.longest[0] = gap;
        } else if (gap > g.longest[1]) {
            g.longest[1] = gap;
        }
        g.last = bench::Clock::now();
        return false;
    }
};

}  // namespace

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifndef TAVRIX_PASS_TIMES
    std::fprintf(stderr, "bench_boolean_passes: configure with -DTAVRIX_PASS_TIMES=ON to time the passes\n");
    return 2;
#else
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
    if (sizes.empty()) sizes = {1000, 10000, 100000, 1000000};
    const std::pair<const char*, ops::BoolOp> kinds[] = {{"union", ops::BoolOp::Union},
                                                         {"difference", ops::BoolOp::Difference},
                                                         {"intersection", ops::BoolOp::Intersection},
                                                         {"xor", ops::BoolOp::Xor}};
    for (const long n : sizes) {
        const Geometry a = circle(n, 0.0), b = circle(n, 500.0);
        const int runs = n >= 1000000 ? 1 : n >= 100000 ? 3 : 7;
        for (const auto& [name, op] : kinds) {
            double best = 1e300;
            std::map<std::string, double> split;
            for (int r = 0; r < runs; ++r) {
                ops::pass_times::start();
                const auto t0 = bench::Clock::now();
                bench::check(ops::combine(a, b, op), name);
                const double t = bench::seconds(t0);
                if (t >= best) continue;
                best = t;
                split.clear();
                for (const auto& lap : ops::pass_times::log().laps) split[lap.pass] += lap.seconds;
            }
            std::printf("total %s %ld %.6f\n", name, n, best);
            for (const auto& [pass, s] : split) std::printf("pass %s %ld %s %.6f\n", name, n, pass.c_str(), s);
            Gaps gaps;
            Interrupt interrupt(&Gaps::check, &gaps, std::chrono::nanoseconds(0));
            bench::check(ops::combine(a, b, op, interrupt.stop()), name);
            gaps.check(&gaps);
            std::printf("polls %s %ld %.6f %.6f\n", name, n, gaps.longest[0], gaps.longest[1]);
            std::fflush(stdout);
        }
    }
    return 0;
#endif
}
