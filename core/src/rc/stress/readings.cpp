// The nonlinear and elastic readings: a plane solved from the zero plane, then evaluated.
#include <string>
#include <string_view>
#include <vector>

#include "tavrix/format.hpp"
#include "tavrix/material/checks.hpp"
#include "tavrix/rc/equilibrium.hpp"
#include "tavrix/rc/stress.hpp"

namespace tavrix::rc::stress {
namespace {

// What every reading's report of a load no plane carries says, whatever the reading.
constexpr std::string_view kCannotCarry = "the section cannot carry the load";

// The laws a reading analyses the section with, as its report of an unbalanced load names them.
enum class Reading { Nonlinear, Cracked, Uncracked };

struct ReadingWords {
    std::string_view name;
    std::string_view laws;
};

ReadingWords words_of(Reading reading) {
    switch (reading) {
        case Reading::Cracked:
            return {"elastic cracked stress", "concrete linear in compression without tension, steel on its own law"};
        case Reading::Uncracked:
            return {"elastic uncracked stress", "concrete linear in tension and compression, steel on its own law"};
        case Reading::Nonlinear: break;
    }
    return {"nonlinear stress", "the section's own material laws"};
}

// The plane of `target` on `section` from the zero plane, evaluated there; both with the
// resolved tendons when given. When the equilibrium finds no plane (no convergence, a
// divergence or a singular tangent: the load lies beyond what the reading's laws let the
// section carry), the report says so; the refusals of the input come back unchanged.
// `refuse`: whether the equilibrium refuses the target and the section first, or the caller
// made those refusals.
Result<StressState> solve_and_evaluate(Reading reading, const ConcreteSection& section, const Effort& target,
                                       std::optional<std::span<const ResolvedTendon>> resolved, bool refuse = true) {
    auto solution = refuse ? equilibrium::solve_plane_inner(section, target, StrainPlane{}, resolved)
                           : equilibrium::solve_plane_inner(inputs_checked, section, target, StrainPlane{}, resolved);
    if (!solution) {
        if (solution.error().kind != ErrorKind::SingularWarpingSystem) return std::unexpected(std::move(solution.error()));
        const ReadingWords words = words_of(reading);
        return fail(ErrorKind::SingularWarpingSystem,
                    std::string(words.name) + ": " + std::string(kCannotCarry) + " (n = " + fmt_num(target.n) +
                        ", m_x = " + fmt_num(target.m_x) + ", m_y = " + fmt_num(target.m_y) +
                        ") under the laws of this reading (" + std::string(words.laws) + "): no strain plane balances it");
    }
    return evaluate(section, solution->plane, resolved);
}

// The same with the tendons resolved from `prestress` against the section analysed.
Result<StressState> solve_prestressed(Reading reading, const ConcreteSection& analysed, const Effort& target,
                                      const PrestressState& prestress) {
    const std::vector<ResolvedTendon> resolved = resolve(analysed, prestress);
    return solve_and_evaluate(reading, analysed, target, std::span<const ResolvedTendon>(resolved));
}

// The elastic prestressed readings on the service section of `law`, after the refusals of the
// state and of the long-term modulus's inputs.
Result<StressState> solve_service(Reading reading, material::ConcreteLaw law, const ConcreteSection& section,
                                  const Effort& target, const PrestressState& prestress,
                                  const Reconciliation& reconciliation, double phi) {
    if (auto ok = material::first_refusal({prestress.check(section.tendons.size()), reconciliation.check(phi)}); !ok)
        return std::unexpected(std::move(ok.error()));
    return solve_prestressed(reading, service_section(section, law, reconciliation, phi), target, prestress);
}

}  // namespace

bool cannot_carry(const TavrixError& error) {
    return error.kind == ErrorKind::SingularWarpingSystem && error.detail.find(kCannotCarry) != std::string::npos;
}

Result<StressState> nonlinear_stress(const ConcreteSection& section, const Effort& target) {
    return solve_and_evaluate(Reading::Nonlinear, section, target, std::nullopt);
}

Result<StressState> elastic_cracked_stress(const ConcreteSection& section, const Effort& target) {
    return solve_and_evaluate(Reading::Cracked, with_concrete_law(section, material::ConcreteLaw::LinearNoTension),
                              target, std::nullopt);
}

Result<StressState> elastic_uncracked_stress(const ConcreteSection& section, const Effort& target) {
    return solve_and_evaluate(Reading::Uncracked, with_concrete_law(section, material::ConcreteLaw::LinearService),
                              target, std::nullopt);
}

Result<StressState> elastic_cracked_stress(InputsChecked, const ConcreteSection& section, const Effort& target) {
    return solve_and_evaluate(Reading::Cracked, with_concrete_law(section, material::ConcreteLaw::LinearNoTension),
                              target, std::nullopt, false);
}

Result<StressState> elastic_uncracked_stress(InputsChecked, const ConcreteSection& section, const Effort& target) {
    return solve_and_evaluate(Reading::Uncracked, with_concrete_law(section, material::ConcreteLaw::LinearService),
                              target, std::nullopt, false);
}

Result<StressState> nonlinear_stress_prestressed(const ConcreteSection& section, const Effort& target,
                                                 const PrestressState& prestress, const Reconciliation&) {
    if (auto ok = prestress.check(section.tendons.size()); !ok) return std::unexpected(std::move(ok.error()));
    return solve_prestressed(Reading::Nonlinear, section, target, prestress);
}

Result<StressState> elastic_cracked_stress_prestressed(const ConcreteSection& section, const Effort& target,
                                                       const PrestressState& prestress,
                                                       const Reconciliation& reconciliation, double phi) {
    return solve_service(Reading::Cracked, material::ConcreteLaw::LinearNoTension, section, target, prestress,
                         reconciliation, phi);
}

Result<StressState> elastic_uncracked_stress_prestressed(const ConcreteSection& section, const Effort& target,
                                                         const PrestressState& prestress,
                                                         const Reconciliation& reconciliation, double phi) {
    return solve_service(Reading::Uncracked, material::ConcreteLaw::LinearService, section, target, prestress,
                         reconciliation, phi);
}

}  // namespace tavrix::rc::stress
