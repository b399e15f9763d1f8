// Timing and error helpers shared by the benchmarks.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include "tavrix/error.hpp"

namespace bench {

using Clock = std::chrono::steady_clock;

// Seconds since `from`.
inline double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Best of `repeats` runs of `work`, in seconds.
template <class Work>
double best_of(int repeats, Work&& work) {
    double best = 1e300;
    for (int r = 0; r < repeats; ++r) {
        const auto start = Clock::now();
        work();
        best = std::fmin(best, seconds(start));
    }
    return best;
}

// The value of an engine result; an error ends the benchmark with its message.
template <class T>
T check(tavrix::Result<T> r, const char* what) {
    if (!r) {
        std::fprintf(stderr, "%s: %s\n", what, r.error().message().c_str());
        std::exit(1);
    }
    if constexpr (!std::is_void_v<T>) return std::move(*r);
}

}  // namespace bench
