// Service stress limits of a section under one effort.
#include <cmath>
#include <limits>

#include "tavrix/material/checks.hpp"
#include "tavrix/rc/ec2/justify.hpp"
#include "tavrix/rc/efforts.hpp"
#include "tavrix/rc/stress.hpp"

namespace tavrix::rc::ec2 {
namespace {

// The tension limit of the first bar's steel, 0 without bars.
double steel_limit(const ConcreteSection& section, const Ec2Params& params, SlsCombination combination) {
    // Without bars the limit is 0, so any positive bar stress from the state would fail the check.
    if (section.bars.empty()) return 0.0;
    const material::SteelMaterial& steel = section.bars.front().steel;
    // The quasi-permanent coefficient also serves any combination value other than the two named
    // ones.
    const std::optional<double>& coeff = combination == SlsCombination::Characteristic ? steel.els_char_coeff
                                         : combination == SlsCombination::Frequent     ? steel.els_freq_coeff
                                                                                       : steel.els_qp_coeff;
    // The combination coefficient takes precedence, then the card's absolute limit, then the
    // default coefficient: e.g. coefficient 0.8 with f_yk 500 gives 400.
    double limit = coeff                    ? *coeff * steel.f_yk
                   : steel.sls_stress_limit ? *steel.sls_stress_limit
                                            : params.k_sls_steel * steel.f_yk;
    // A NaN cap (or limit) keeps the other one.
    if (steel.section_pieu) limit = std::fmin(limit, *steel.section_pieu * steel.f_yk);
    return limit;
}

// The coefficient k of the concrete compression limit k f_ck of an ordinary section: the
// characteristic card coefficient also governs the frequent combination.
double concrete_coefficient(const material::ConcreteMaterial& c, const Ec2Params& params,
                            SlsCombination combination) {
    switch (combination) {
        case SlsCombination::Characteristic: return c.sls_char_coeff.value_or(params.k_sls_char);
        case SlsCombination::Frequent: return c.sls_char_coeff.value_or(params.k_sls_freq);
        case SlsCombination::QuasiPermanent: break;
    }
    // Quasi-permanent breaks out of the switch to land here.
    return c.sls_qp_coeff.value_or(params.k_sls_qp);
}

}  // namespace

Result<SlsStressVerdict> sls_stress(const ConcreteSection& section, const Ec2Params& params, const Effort& target,
                                    SlsCombination combination, bool cracked) {
    // Only the first failing check is reported, the effort's before the section's.
    if (auto ok = material::first_refusal({check_effort(target), section.check()}); !ok)
        return std::unexpected(std::move(ok.error()));
    // Passes the inputs_checked tag on, so the stress routines take their checked overloads.
    return sls_stress(inputs_checked, section, params, target, combination, cracked);
}

Result<SlsStressVerdict> sls_stress(InputsChecked, const ConcreteSection& section, const Ec2Params& params,
                                    const Effort& target, SlsCombination combination, bool cracked) {
    // Only the pile parameters are checked here; the effort and the section are the caller's to
    // check, as the tag says.
    if (section.section_type.kind == SectionType::Kind::Pile) {
        const SectionType& pile = section.section_type;
        auto ok = material::first_refusal({material::require_finite_positive("pile k3", pile.k3),
                                           material::require_finite_positive("pile fck_star", pile.fck_star)});
        if (!ok) return std::unexpected(std::move(ok.error()));
    }
    auto state = cracked ? stress::elastic_cracked_stress(inputs_checked, section, target)
                         : stress::elastic_uncracked_stress(inputs_checked, section, target);
    if (!state) return std::unexpected(std::move(state.error()));

    SlsStressVerdict v;
    // Tension is positive: compressed bars never raise sigma_s above its starting value.
    for (const StressState::BarRow& bar : state->bars) v.sigma_s = std::fmax(v.sigma_s, bar.stress);
    v.sigma_s_limit = steel_limit(section, params, combination);
    // Compression is reported positive; a section in full tension gives 0.
    v.sigma_c = std::fmax(0.0, -state->concrete_stress_min);

    const material::ConcreteMaterial& concrete = section.concrete;
    if (section.section_type.kind == SectionType::Kind::Pile) {
        const double k3 = section.section_type.k3;
        const double fck_star = section.section_type.fck_star;
        const double pile_cap = 0.6 * k3 * fck_star;
        // The pile cap is capped by 0.6 f_ck: k3 1.0 and fck_star 25 give 15, below 0.6 × 30 = 18,
        // so 15 governs.
        const double limit = std::fmin(pile_cap, 0.6 * concrete.f_ck);
        v.sigma_c_limit = std::isnan(limit) ? pile_cap : limit;
        // The mean cap is half the pile cap: 7.5 in the example above.
        v.sigma_c_mean_limit = 0.3 * k3 * fck_star;
        // The mean compression: the cracked concrete law at the gross centroid's strain.
        const material::ConcreteMaterial cracked_law = concrete.with_law(material::ConcreteLaw::LinearNoTension);
        const SectionProperties gross = section.properties(false);
        // The centroid strain is read through a law without tension, so a stretched centroid gives
        // 0 mean compression.
        v.sigma_c_mean = std::fmax(0.0, -cracked_law.stress(state->plane.at(gross.cx, gross.cy)));
    } else {
        v.sigma_c_limit = concrete_coefficient(concrete, params, combination) * concrete.f_ck;
        v.sigma_c_mean = 0.0;
        // An infinite cap makes the mean check always pass for ordinary sections.
        v.sigma_c_mean_limit = std::numeric_limits<double>::infinity();
    }

    // All three checks must hold; a NaN stress or limit makes its comparison false and the verdict
    // fails.
    v.ok = v.sigma_c_mean <= v.sigma_c_mean_limit && v.sigma_c <= v.sigma_c_limit && v.sigma_s <= v.sigma_s_limit;
    return v;
}

}  // namespace tavrix::rc::ec2
