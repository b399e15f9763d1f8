// The machine's own speed-up on the work pool, for the benchmarks that compare a parallel
// computation's speed-up with what the CPUs allow at the same CPU count (the process is run
// under taskset). Two pure-compute loops of 48 independent tasks each:
// - `latency`: floating-point chains of dependent square roots, limited by instruction latency;
//   on CPUs that share execution units (sibling hyperthreads of a virtual machine's host) it
//   scales better than throughput-bound work does;
// - `work`: whole-section integrations of a concrete section (the diagrams' own inner work, of
//   the granularity of one ultimate-bending solve), limited by floating-point throughput.
// S_hw(k) = t(1) / t(k) of either loop.
#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tavrix/rc/monomial.hpp"
#include "timing.hpp"

namespace bench {

// The median of `runs` timings of `work`, in seconds.
template <class Work>
double median_of(int runs, Work&& work) {
    std::vector<double> t;
    for (int r = 0; r < runs; ++r) {
        const auto start = Clock::now();
        work();
        t.push_back(seconds(start));
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

inline double calibration_latency() {
    std::vector<double> out(48);
    return median_of(15, [&] {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, out.size()), [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t k = r.begin(); k != r.end(); ++k) {
                double x = 1.0 + static_cast<double>(k);
                for (int i = 0; i < 60000; ++i) x = std::sqrt(x * 1.0000001 + 0.5);
                out[k] = x;
            }
        });
    });
}

// 48 tasks of 40 integrations of `section` at a plane with its top fibre at -3.5 per mille and
// the neutral axis at 0.4 of the depth (a pivot-B plane about x).
inline double calibration_work(const tavrix::rc::ConcreteSection& section) {
    tavrix::Bounds box = tavrix::Bounds::none();
    box.widen(section.outer);
    const double depth = 0.4 * (box.ymax - box.ymin), chi = -0.0035 / depth;
    const tavrix::rc::StrainPlane plane{-chi * (box.ymax - depth), 0.0, chi};
    std::vector<double> out(48);
    return median_of(15, [&] {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, out.size()), [&](const tbb::blocked_range<std::size_t>& r) {
            tavrix::rc::monomial::Workspace ws;
            for (std::size_t k = r.begin(); k != r.end(); ++k) {
                double n = 0.0;
                for (int i = 0; i < 40; ++i) n += tavrix::rc::monomial::integrate(section, plane, ws).n;
                out[k] = n;
            }
        });
    });
}

}  // namespace bench
