// The brittle-failure (non-fragile) check: the cracking moment with the prestress at the
// bottom fibre against the ultimate resisting moment, and the steel area that would carry the
// cracking moment.
#include <cmath>
#include <limits>
#include <vector>

#include "tavrix/material/checks.hpp"
#include "tavrix/rc/ec2/justify.hpp"
#include "tavrix/rc/ultimate.hpp"

namespace tavrix::rc::ec2 {
namespace {

constexpr double kDefaultFyk = 500.0;  // MPa, the steel assumed for a section without bars

}  // namespace

Result<BrittleFailureVerdict> brittle_failure(const ConcreteSection& section, const PrestressState& prestress) {
    if (auto ok = material::first_refusal({section.check(), prestress.check(section.tendons.size())}); !ok)
        return std::unexpected(std::move(ok.error()));
    const SectionProperties gross = section.properties(false);
    // The widening passes over NaN ordinates.
    Bounds box = Bounds::none();
    box.widen(section.outer);
    const double y_min = box.ymin, y_max = box.ymax;

    // The tendon forces straight from the state's tensions: the prestress the concrete holds
    // before any load, not a stress read off the strand law.
    double force = 0.0, moment = 0.0;
    double y_low = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < section.tendons.size(); ++k) {
        const Tendon& t = section.tendons[k];
        const double f = prestress.tension(k) * t.area * t.direction_factor();
        force += f;
        moment += f * (t.y - gross.cy);
        y_low = std::fmin(y_low, t.y);
    }
    if (section.tendons.empty()) y_low = y_min;

    BrittleFailureVerdict v;
    v.sigma_cp = std::fmax(0.0, force / gross.area + (y_min - gross.cy) * moment / gross.i_xx);
    v.m_cr = (section.concrete.f_ctm + v.sigma_cp) * gross.i_xx / (gross.cy - y_min);

    const std::vector<ResolvedTendon> resolved = resolve(section, prestress);
    auto ultimate =
        ultimate::ultimate_bending_inner(inputs_checked, section, std::span<const ResolvedTendon>(resolved), 0.0, 0.0);
    if (!ultimate) return std::unexpected(std::move(ultimate.error()));
    v.m_rd = ultimate->m_rd();

    const double z = 0.9 * (y_max - y_low);
    const double f_yk = section.bars.empty() ? kDefaultFyk : section.bars.front().steel.f_yk;
    v.a_s_min = z > 0.0 ? v.m_cr / (f_yk * z) : 0.0;
    v.ok = v.m_rd >= v.m_cr;
    return v;
}

}  // namespace tavrix::rc::ec2
