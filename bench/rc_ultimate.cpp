// Times ultimate_bending on the reference sections R1 and R2 (read from standard input, see
// rc_sections.py) at n = 0 and n = -0.3 N_Rd, theta = 0 and 0.3 rad: time per call, the
// section integrations per call, and the ratio of the call time to (integrations x one
// integration): what the copy, the rotation and the bookkeeping cost beyond the integrations.
// The engine time per call of each case is also printed on a line "engine <sec> <n> <theta> <us>"
// for rc_ultimate.py, which compares it with the Python call.
#include <cstdio>
#include <iostream>

#include "rc_section_text.hpp"
#include "tavrix/rc/monomial.hpp"
#include "tavrix/rc/ultimate.hpp"
#include "timing.hpp"

using namespace tavrix;

int main() {
    const auto sections = bench::read_sections(std::cin);
    std::printf("%-4s %10s %6s %6s %10s %8s %10s %7s\n", "sec", "n kN", "theta", "pivot", "t/call ms", "integr",
                "t/int us", "ratio");
    for (const auto& named : sections) {
        const rc::ConcreteSection& s = named.section;
        const auto strains = rc::ultimate::pivot_strains(s);
        const double n_rd = -rc::monomial::integrate(s, {-strains.eps_c, 0.0, 0.0}).n;
        for (double n : {0.0, -0.3 * n_rd}) {
            for (double theta : {0.0, 0.3}) {
                rc::monomial::Workspace ws;
                const auto first = bench::check(rc::ultimate::ultimate_bending_inner(s, std::nullopt, theta, n, &ws),
                                                "ultimate bending");
                const auto integrations = ws.counts.integrations;
                const int reps = 200;
                const double t_call = bench::best_of(5, [&] {
                    for (int i = 0; i < reps; ++i)
                        (void)rc::ultimate::ultimate_bending_inner(s, std::nullopt, theta, n, &ws);
                }) / reps;
                // One integration at the final plane, on the section as the solver sees it.
                rc::SectionResponse sink{};
                const int ireps = 5000;
                const double t_int = bench::best_of(5, [&] {
                    for (int i = 0; i < ireps; ++i) sink = rc::monomial::integrate(s, first.plane, ws);
                }) / ireps;
                const char pivot = "ABC"[static_cast<int>(first.pivot)];
                std::printf("%-4s %10.1f %6.2f %6c %10.4f %8llu %10.3f %7.3f\n", named.name.c_str(), n / 1e3, theta, pivot,
                            t_call * 1e3, static_cast<unsigned long long>(integrations), t_int * 1e6,
                            t_call / (integrations * t_int));
                std::printf("engine %s %.17g %.17g %.6f\n", named.name.c_str(), n, theta, t_call * 1e6);
                if (sink.n == 1.2345) std::printf(" ");
            }
        }
    }
    return 0;
}
