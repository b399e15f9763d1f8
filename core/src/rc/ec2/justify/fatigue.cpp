// The simplified fatigue check: tendon, concrete and reinforcement stresses of the uncracked
// reading against their caps.
#include <cmath>
#include <limits>

#include "tavrix/material/checks.hpp"
#include "tavrix/rc/ec2/justify.hpp"
#include "tavrix/rc/stress.hpp"

namespace tavrix::rc::ec2 {
namespace {

// The smallest tendon limit: the strand card's service limit, else 0.8 f_pk; 0 without
// tendons. A NaN limit is kept (an unknown cap must not pass), so the minimum is explicit.
double tendon_limit(const ConcreteSection& section) {
    if (section.tendons.empty()) return 0.0;
    double limit = std::numeric_limits<double>::infinity();
    for (const Tendon& t : section.tendons) {
        const double own = t.strand.sls_stress_limit.value_or(0.8 * t.strand.f_pk);
        if (std::isnan(own) || own < limit) limit = own;
    }
    return limit;
}

}  // namespace

Result<FatigueVerdict> fatigue(const ConcreteSection& section, const Effort& target,
                               const PrestressState* prestress, FatigueDirection direction,
                               std::optional<double> f_ct_limit, const Reconciliation& reconciliation, double phi) {
    if (f_ct_limit)
        if (auto ok = material::require_finite("tensile limit f_ct_limit", *f_ct_limit); !ok)
            return std::unexpected(std::move(ok.error()));
    auto state = prestress ? stress::elastic_uncracked_stress_prestressed(section, target, *prestress,
                                                                         reconciliation, phi)
                           : stress::elastic_uncracked_stress(section, target);
    if (!state) return std::unexpected(std::move(state.error()));

    FatigueVerdict v;
    // fmax passes over NaN stresses and floors the extremes (+-inf without a concrete vertex).
    for (const StressState::TendonRow& t : state->tendons) v.sigma_p = std::fmax(v.sigma_p, std::fabs(t.stress));
    v.sigma_p_limit = tendon_limit(section);
    v.sigma_c = std::fmax(-state->concrete_stress_min, 0.0);
    v.sigma_c_limit = 0.6 * section.concrete.f_ck;
    v.sigma_ct = std::fmax(state->concrete_stress_max, 0.0);
    v.sigma_ct_limit = f_ct_limit.value_or(0.7 * section.concrete.f_ctm);
    for (const StressState::BarRow& b : state->bars) v.sigma_s = std::fmax(v.sigma_s, std::fabs(b.stress));
    v.sigma_s_limit = section.bars.empty() ? std::numeric_limits<double>::infinity()
                                           : section.bars.front().steel.fatigue_simplifie.value_or(
                                                 std::numeric_limits<double>::infinity());

    const bool compression = v.sigma_c <= v.sigma_c_limit;
    const bool traction = v.sigma_ct <= v.sigma_ct_limit;
    const bool concrete = direction == FatigueDirection::Compression ? compression
                          : direction == FatigueDirection::Traction  ? traction
                                                                     : compression && traction;
    v.ok = v.sigma_s <= v.sigma_s_limit && v.sigma_p <= v.sigma_p_limit && concrete;
    return v;
}

}  // namespace tavrix::rc::ec2
