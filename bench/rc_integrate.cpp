// Times one integration of the reference sections R1 and R2 (read from standard input, see
// rc_sections.py) at three strain planes, with the number of bands, triangles and law
// evaluations, and the ratio of the integration time to (law evaluations x the time of one
// evaluation): what clipping, fanning and the bars cost beyond the concrete law itself.
//   python3 bench/rc_integrate.py
#include <cstdio>
#include <iostream>
#include <vector>

#include "rc_section_text.hpp"
#include "tavrix/material/concrete_evaluator.hpp"
#include "tavrix/rc/monomial.hpp"
#include "timing.hpp"

using namespace tavrix;

namespace {

struct Plane {
    const char* name;
    rc::StrainPlane plane;
};

// Planes about the x axis for a section spanning y in [-h/2, h/2]: the top fibre at -3.5 per
// mille with the neutral axis at `depth`.
rc::StrainPlane top_plane(double h, double depth) {
    const double chi = -0.0035 / depth;
    return {-chi * (h / 2 - depth), 0.0, chi};
}

}  // namespace

int main() {
    const auto sections = bench::read_sections(std::cin);
    std::printf("%-4s %-22s %10s %6s %9s %6s %12s %8s\n", "sec", "plane", "t/int us", "bands", "triangles", "evals",
                "t/eval ns", "ratio");
    for (const auto& named : sections) {
        const rc::ConcreteSection& s = named.section;
        Bounds box = Bounds::none();
        box.widen(s.outer);
        const double h = box.ymax - box.ymin;
        const Plane planes[] = {
            {"uniform compression", {-0.0015, 0.0, 0.0}},
            {"pivot B (x = 0.4 h)", top_plane(h, 0.4 * h)},
            {"mostly tension", top_plane(h, 0.1 * h)},
        };
        for (const Plane& p : planes) {
            rc::monomial::Workspace ws;
            rc::SectionResponse sink{};
            const int reps = 20000;
            const double t_int = bench::best_of(7, [&] {
                for (int i = 0; i < reps; ++i) sink = rc::monomial::integrate(s, p.plane, ws);
            }) / reps;
            ws.counts = {};
            std::vector<double> strains;
            ws.record_strains = &strains;
            rc::monomial::integrate(s, p.plane, ws);
            const auto counts = ws.counts;

            // One law evaluation, timed at the very strains the integration evaluated.
            const material::ConcreteEvaluator law(s.concrete);
            double acc = 0.0;
            const int eval_reps = 20000;
            const double t_eval = bench::best_of(7, [&] {
                for (int r = 0; r < eval_reps; ++r)
                    for (double e : strains) {
                        const auto st = law(e);
                        acc += st.stress + st.tangent;
                    }
            }) / (eval_reps * strains.size());
            std::printf("%-4s %-22s %10.3f %6llu %9llu %6llu %12.2f %8.2f\n", named.name.c_str(), p.name, t_int * 1e6,
                        static_cast<unsigned long long>(counts.bands), static_cast<unsigned long long>(counts.triangles),
                        static_cast<unsigned long long>(counts.evaluations), t_eval * 1e9,
                        t_int / (counts.evaluations * t_eval));
            if (sink.n == 12345.678 || acc == 12345.678) std::printf(" ");
        }
    }
    return 0;
}
