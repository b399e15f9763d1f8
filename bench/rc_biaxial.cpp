// Times the biaxial diagram of the reference sections R1 and R2 (read from standard input, see
// rc_sections.py) at n = 0 and n = -0.4 N_Rd with 48 and 24 points, on whatever CPUs the process
// may use (rc_biaxial.py runs it under taskset with 1, 2, 4 and 8 CPUs), each time the median of
// repeated runs; a plain serial loop over the same orientations; and a pure-compute calibration
// loops on the pool (pool_calibration.hpp) that give the machine's own speed-up at this CPU count.
// Output lines: "calib <seconds>", "calib_work <seconds>", "diagram <sec> <n> <points> <seconds>",
// "loop <sec> <n> <points> <seconds>".
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <numbers>
#include <vector>

#include "pool_calibration.hpp"
#include "rc_section_text.hpp"
#include "tavrix/rc/interaction.hpp"
#include "tavrix/rc/ultimate.hpp"
#include "timing.hpp"

using namespace tavrix;

namespace {

}  // namespace

int main() {
    const auto sections = bench::read_sections(std::cin);
    std::printf("calib %.9f\n", bench::calibration_latency());
    if (!sections.empty()) std::printf("calib_work %.9f\n", bench::calibration_work(sections.front().section));
    for (const auto& named : sections) {
        const rc::ConcreteSection& s = named.section;
        const double n_rd = -rc::monomial::integrate(s, {-rc::ultimate::pivot_strains(s).eps_c, 0.0, 0.0}).n;
        for (double n : {0.0, -0.4 * n_rd}) {
            for (std::uint64_t points : {48u, 24u}) {
                const double t = bench::median_of(11, [&] {
                    (void)bench::check(rc::interaction::biaxial_inner(s, points, std::nullopt, n), "diagram");
                });
                std::printf("diagram %s %.17g %llu %.9f\n", named.name.c_str(), n, static_cast<unsigned long long>(points), t);
                const double loop = bench::median_of(5, [&] {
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
