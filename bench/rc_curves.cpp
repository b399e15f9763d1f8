// Times the response curves of the reference sections (read from standard input, see
// rc_sections.py) on whatever CPUs the process may use (rc_curves.py runs it under taskset with
// 1, 2, 4 and 8 CPUs): the 40-step moment-curvature curve of R1, the 30-point plastic N-M diagram
// and the 120-point bounded-strain diagram of R1 at theta = 0 and at theta = 0.4 (read in a plane
// its bars are not symmetric about), and a 1000-point plastic diagram of R2. Each
// diagram is timed on the pool and, in the same process, in a one-thread arena (the same code
// run serially); medians of repeated runs. The pool calibration loops (pool_calibration.hpp)
// give the machine's own speed-up at this CPU count.
// Output lines: "calib <seconds>", "calib_work <seconds>", "<target> <sec> <pooled> <serial>".
#include <tbb/task_arena.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "pool_calibration.hpp"
#include "rc_section_text.hpp"
#include "tavrix/rc/curvature.hpp"
#include "tavrix/rc/nm_interaction.hpp"
#include "timing.hpp"

using namespace tavrix;

namespace {

const bench::NamedSection* find(const std::vector<bench::NamedSection>& all, const std::string& name) {
    for (const auto& s : all)
        if (s.name == name) return &s;
    return nullptr;
}

// Pooled and serial medians of `work`.
template <class Work>
void time_both(const char* target, const std::string& name, int runs, Work&& work) {
    const double pooled = bench::median_of(runs, work);
    tbb::task_arena serial(1);
    const double alone = serial.execute([&] { return bench::median_of(runs, work); });
    std::printf("%s %s %.9f %.9f\n", target, name.c_str(), pooled, alone);
}

}  // namespace

int main() {
    const auto sections = bench::read_sections(std::cin);
    std::printf("calib %.9f\n", bench::calibration_latency());
    if (!sections.empty()) std::printf("calib_work %.9f\n", bench::calibration_work(sections.front().section));

    if (const auto* r1 = find(sections, "R1")) {
        const rc::ConcreteSection& s = r1->section;
        const double curve = bench::median_of(21, [&] {
            (void)bench::check(rc::curvature::moment_curvature(s, 40, 0.0, 0.0), "moment-curvature");
        });
        std::printf("curve40 R1 %.9f %.9f\n", curve, curve);
        time_both("nm30", "R1", 201, [&] {
            (void)bench::check(rc::interaction::moment_interaction_inner(s, 30, std::nullopt, 0.0), "N-M diagram");
        });
        time_both("bounded120", "R1", 201, [&] {
            (void)bench::check(rc::interaction::bounded_strain_interaction(s, 120, 0.0), "bounded-strain diagram");
        });
        // Turned off the section's axes: the points read in the plane of 0.4 rad, the neutral axis
        // turned where the bars bend the section out of it.
        time_both("nm30_t0.4", "R1", 21, [&] {
            (void)bench::check(rc::interaction::moment_interaction_inner(s, 30, std::nullopt, 0.4), "N-M diagram");
        });
        time_both("bounded120_t0.4", "R1", 21, [&] {
            (void)bench::check(rc::interaction::bounded_strain_interaction(s, 120, 0.4), "bounded-strain diagram");
        });
    }
    if (const auto* r2 = find(sections, "R2")) {
        const rc::ConcreteSection& s = r2->section;
        time_both("nm1000", "R2", 41, [&] {
            (void)bench::check(rc::interaction::moment_interaction_inner(s, 1000, std::nullopt, 0.0), "N-M diagram");
        });
    }
    return 0;
}
