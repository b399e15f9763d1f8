// Times the service readings and checks on the reference sections R1, R2 and P1 (read from
// standard input, see rc_sections.py): elastic_cracked_stress (and, for a section with a
// prestress state, its prestressed reading), sls_stress and crack_width_section under one
// cracking service moment, then crack_width_section under two tensions that leave no fibre
// compressed: one at the bars' centroid (no neutral axis: the faces are sought round the
// outline) and one h / 16 above it; time per engine call, the Newton updates of the plane it
// solves, and the time of one section integration at the solved plane. The engine time per call
// is also printed on a line "engine <sec> <what> <us>" for rc_service.py, which compares it with
// the Python call.
#include <cstdio>
#include <iostream>
#include <string>

#include "rc_section_text.hpp"
#include "tavrix/rc/ec2/justify.hpp"
#include "tavrix/rc/equilibrium.hpp"
#include "tavrix/rc/prestress.hpp"
#include "tavrix/rc/stress.hpp"
#include "timing.hpp"

using namespace tavrix;

namespace {

// A service effort that cracks the section: a sagging moment of about 0.12 f_ck b h^2 with a
// small compression.
Effort service_effort(const rc::ConcreteSection& s) {
    Bounds box = Bounds::none();
    box.widen(s.outer);
    const double b = box.xmax - box.xmin, h = box.ymax - box.ymin;
    const double m = 0.12 * s.concrete.f_ck * b * h * h / 6.0;
    return {.n = -0.02 * s.concrete.f_ck * b * h, .m_x = -m, .m_y = 0.0};
}

// A tension that strains the bars at about 250 MPa on average, at their area centroid moved up
// by `lift` times the section's depth.
Effort tension_effort(const rc::ConcreteSection& s, double lift) {
    Bounds box = Bounds::none();
    box.widen(s.outer);
    double a_s = 0.0, sx = 0.0, sy = 0.0;
    for (const rc::Bar& b : s.bars) a_s += b.area, sx += b.area * b.x, sy += b.area * b.y;
    const double n = 250.0 * a_s, y = sy / a_s + lift * (box.ymax - box.ymin);
    return {.n = n, .m_x = n * y, .m_y = n * sx / a_s};
}

template <class Call>
double per_call_us(Call&& call) {
    const int reps = 500;
    return bench::best_of(7, [&] {
               for (int i = 0; i < reps; ++i) call();
           }) /
           reps * 1e6;
}

void row(const std::string& sec, const char* what, double us, std::uint32_t updates, double t_int) {
    std::printf("%-4s %-40s %10.2f %8u %10.2f\n", sec.c_str(), what, us, updates, t_int);
    std::printf("engine %s %s %.6f\n", sec.c_str(), what, us);
}

}  // namespace

int main() {
    const auto sections = bench::read_sections(std::cin);
    std::printf("%-4s %-40s %10s %8s %10s\n", "sec", "call", "t/call us", "updates", "t/int us");
    for (const auto& named : sections) {
        const rc::ConcreteSection& s = named.section;
        const auto target = service_effort(s);
        std::printf("%-4s effort n = %.0f kN, m_x = %.1f kN.m\n", named.name.c_str(), target.n / 1e3, target.m_x / 1e6);

        const rc::ConcreteSection cracked = rc::stress::with_concrete_law(s, material::ConcreteLaw::LinearNoTension);
        const auto solution =
            bench::check(rc::equilibrium::solve_plane_inner(cracked, target, {}, std::nullopt), "cracked plane");
        rc::monomial::Workspace ws;
        rc::SectionResponse sink{};
        const double t_int = per_call_us([&] { sink = rc::monomial::integrate(cracked, solution.plane, ws); });

        rc::StressState state;
        row(named.name, "elastic_cracked_stress",
            per_call_us([&] { state = bench::check(rc::stress::elastic_cracked_stress(s, target), "reading"); }),
            solution.iterations, t_int);
        const rc::ec2::Ec2Params params;
        rc::ec2::SlsStressVerdict verdict;
        row(named.name, "sls_stress", per_call_us([&] {
                verdict = bench::check(
                    rc::ec2::sls_stress(s, params, target, rc::SlsCombination::Characteristic, true), "sls_stress");
            }),
            solution.iterations, t_int);
        rc::ec2::CrackWidth width;
        row(named.name, "crack_width_section", per_call_us([&] {
                width = bench::check(rc::ec2::crack_width_section(s, target, 0.4, 0.3, params), "crack width");
            }),
            solution.iterations, t_int);

        if (named.prestress > 0.0 && !s.tendons.empty()) {
            const auto prestress = bench::check(rc::PrestressState::uniform(s.tendons.size(), named.prestress, 1.0),
                                                "prestress state");
            const rc::Reconciliation rec;
            const auto resolved = rc::resolve(cracked, prestress);
            const auto ps = bench::check(
                rc::equilibrium::solve_plane_inner(cracked, target, {}, std::span<const rc::ResolvedTendon>(resolved)),
                "prestressed plane");
            row(named.name, "elastic_cracked_stress (prestress)", per_call_us([&] {
                    state = bench::check(
                        rc::stress::elastic_cracked_stress_prestressed(s, target, prestress, rec, 0.0), "reading");
                }),
                ps.iterations, t_int);
        }
        std::printf("%-4s sigma_c %.2f sigma_s %.1f MPa, w_k %.3f mm\n", named.name.c_str(), verdict.sigma_c,
                    verdict.sigma_s, width.w_k);
        for (const auto& [what, lift] : {std::pair{"crack_width_section (tension)", 0.0},
                                          std::pair{"crack_width_section (eccentric tension)", 1.0 / 16.0}}) {
            const Effort pull = tension_effort(s, lift);
            const auto plane =
                bench::check(rc::equilibrium::solve_plane_inner(cracked, pull, {}, std::nullopt), "tension plane");
            row(named.name, what, per_call_us([&] {
                    width = bench::check(rc::ec2::crack_width_section(s, pull, 0.4, 0.3, params), "crack width");
                }),
                plane.iterations, t_int);
            std::printf("%-4s %s: w_k %.3f mm, s_r,max %.1f mm\n", named.name.c_str(), what, width.w_k, width.s_r_max);
        }
        if (sink.n == 1.2345 || state.actions.n == 1.2345) std::printf(" ");
    }
    return 0;
}
