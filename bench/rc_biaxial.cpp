// Times the biaxial diagram of the reference sections R1 and R2 (read from standard input, see
// rc_sections.py) at n = 0 and n = -0.4 N_Rd with 48 and 24 points, on whatever CPUs the process
// may use (rc_biaxial.py runs it under taskset with 1, 2, 4 and 8 CPUs), each time the median of
// repeated runs; a plain serial loop over the same orientations; and a pure-compute calibration
// loop on the pool that gives the machine's own speed-up at this CPU count.
// Output lines: "calib <seconds>", "diagram <sec> <n> <points> <seconds>", "loop <sec> <n> <points> <seconds>".
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <numbers>
#include <vector>

#include "rc_section_text.hpp"
#include "tavrix/rc/interaction.hpp"
#include "tavrix/rc/ultimate.hpp"
#include "timing.hpp"

using namespace tavrix;

namespace {

template <class Work>
double median_of(int runs, Work&& work) {
    std::vector<double> t;
    for (int r = 0; r < runs; ++r) {
        const auto start = bench::Clock::now();
        work();
        t.push_back(bench::seconds(start));
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// 48 independent floating-point chains of fixed length on the pool: the machine's speed-up for
// work that shares nothing.
double calibration() {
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

}  // namespace

int main() {
    const auto sections = bench::read_sections(std::cin);
    std::printf("calib %.9f\n", calibration());
    for (const auto& named : sections) {
        const rc::ConcreteSection& s = named.section;
        const double n_rd = -rc::monomial::integrate(s, {-rc::ultimate::pivot_strains(s).eps_c, 0.0, 0.0}).n;
        for (double n : {0.0, -0.4 * n_rd}) {
            for (std::uint64_t points : {48u, 24u}) {
                const double t = median_of(11, [&] {
                    (void)bench::check(rc::interaction::biaxial_inner(s, points, std::nullopt, n), "diagram");
                });
                std::printf("diagram %s %.17g %llu %.9f\n", named.name.c_str(), n, static_cast<unsigned long long>(points), t);
                const double loop = median_of(5, [&] {
                    rc::monomial::Workspace ws;
                    for (std::uint64_t k = 0; k < points; ++k) {
                        const double theta =
                            (static_cast<double>(k) * 2.0 * std::numbers::pi) / static_cast<double>(points) - std::numbers::pi;
                        (void)rc::ultimate::ultimate_bending_inner(s, std::nullopt, theta, n, &ws);
                    }
                });
                std::printf("loop %s %.17g %llu %.9f\n", named.name.c_str(), n, static_cast<unsigned long long>(points), loop);
            }
        }
    }
    return 0;
}
