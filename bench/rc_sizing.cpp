// Times the multi-zone sizing of the reference section R1 (read from standard input, see
// rc_sections.py) with four zones of ten bars against two sets of 16 targets, printing its work
// counts and time split; then the simplex alone on the first programme of the first sizing with
// 4, 8, 16 and 32 targets (2 T P + 4 rows), with the growth exponent of its time between sizes.
//
//   usage: bench_rc_sizing   (standard input: the sections; R1 is used)
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "rc_section_text.hpp"
#include "tavrix/rc/ec2/sizing.hpp"
#include "timing.hpp"

using namespace tavrix;
using rc::ec2::SizingTarget;

namespace {

// Four zones of ten consecutive bars each.
rc::ConcreteSection with_zones(rc::ConcreteSection s) {
    for (std::size_t z = 0; z < 4; ++z) {
        std::vector<std::size_t> bars;
        for (std::size_t i = 10 * z; i < 10 * z + 10 && i < s.bars.size(); ++i) bars.push_back(i);
        std::string name = "z";
        name += std::to_string(z);
        s.add_zone(std::move(name), bars, true);
    }
    return s;
}

// T targets round the moment ellipse 500 x 300 kN.m, as the Python benchmark makes them:
// (n, m_x, m_y) = (n_k, 500 cos a, 300 sin a kN.m), n_k = (-2 + (k mod 3)) MN for the first set
// and -1 MN for the second.
std::vector<SizingTarget> targets(int count, bool three_forces = true) {
    std::vector<SizingTarget> out;
    for (int k = 0; k < count; ++k) {
        const double a = 2 * M_PI * k / count;
        const double n = three_forces ? -2e6 + 1e6 * (k % 3) : -1e6;
        const double m_x = 500e6 * std::cos(a), m_y = 300e6 * std::sin(a);
        std::string name = "t";
        name += std::to_string(k);
        out.push_back({std::move(name), {.n = n, .m_x = m_x, .m_y = m_y}});
    }
    return out;
}

}  // namespace

int main() {
    const auto sections = bench::read_sections(std::cin);
    const rc::ConcreteSection* r1 = nullptr;
    for (const auto& named : sections)
        if (named.name == "R1") r1 = &named.section;
    if (!r1) {
        std::fprintf(stderr, "R1 missing on standard input\n");
        return 1;
    }
    const rc::ConcreteSection s = with_zones(*r1);
    const auto options = rc::ec2::SizingOptions::eurocode(s);

    for (const bool three_forces : {true, false}) {
        const auto ts = targets(16, three_forces);
        rc::ec2::ZoneSizingStats st;
        const auto r = bench::check(rc::ec2::size_zones_inner(s, ts, options, std::nullopt, &st), "zone sizing");
        std::printf("zone sizing R1, 4 zones x 10 bars, 16 targets at %s: %zu rows x %zu columns\n",
                    three_forces ? "n = -2, -1, 0 MN" : "n = -1 MN", std::size_t(st.rows), std::size_t(st.columns));
        std::printf("  areas");
        for (const auto& [name, area] : r.per_zone) std::printf(" %s %.1f", name.c_str(), area);
        std::printf(" mm2, total %.1f mm2\n", r.total);
        std::printf("  %llu iterations, %llu equilibrium calls, %llu Newton steps, %llu targets read by the "
                    "justification\n",
                    (unsigned long long)r.iterations, (unsigned long long)st.equilibrium_calls,
                    (unsigned long long)st.newton_steps, (unsigned long long)st.readings);
        const double per = st.programmes ? 1.0 / double(st.programmes) : 0.0;
        std::printf("  pivots per programme: phase 1 %.0f, artificials out %.0f, phase 2 %.0f\n",
                    double(st.pivots.phase1_pivots) * per, double(st.pivots.cleanup_pivots) * per,
                    double(st.pivots.phase2_pivots) * per);
        std::printf("  time %.3f s: equilibrium %.3f, sensitivities and rows %.3f, simplex %.3f, reading %.3f, "
                    "other %.3f\n",
                    st.seconds_total, st.seconds_equilibrium, st.seconds_sensitivity, st.seconds_simplex,
                    st.seconds_reading,
                    st.seconds_total - st.seconds_equilibrium - st.seconds_sensitivity - st.seconds_simplex -
                        st.seconds_reading);
    }

    std::printf("\nsimplex alone on the first programme of the sizing\n%8s %8s %10s %10s %8s\n", "targets", "rows",
                "columns", "ms", "exponent");
    double last_ms = 0.0, last_rows = 0.0;
    for (const int count : {4, 8, 16, 32}) {
        rc::ec2::ZoneSizingStats capture;
        capture.keep_programme = true;
        auto one = options;
        one.max_iter = 1;
        bench::check(rc::ec2::size_zones_inner(s, targets(count), one, std::nullopt, &capture), "first programme");
        const auto& lp = *capture.programme;
        const double ms = 1e3 * bench::best_of(5, [&] {
            if (!rc::ec2::simplex(lp)) std::fprintf(stderr, "no solution\n");
        });
        const double rows = double(lp.rows.size());
        if (last_rows > 0)
            std::printf("%8d %8zu %10zu %10.3f %8.2f\n", count, lp.rows.size(), lp.cost.size(), ms,
                        std::log(ms / last_ms) / std::log(rows / last_rows));
        else
            std::printf("%8d %8zu %10zu %10.3f %8s\n", count, lp.rows.size(), lp.cost.size(), ms, "-");
        last_ms = ms, last_rows = rows;
    }
}
