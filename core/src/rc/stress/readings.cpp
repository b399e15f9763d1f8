// The nonlinear and elastic readings: a plane solved from the zero plane, then evaluated.
#include <vector>

#include "tavrix/rc/equilibrium.hpp"
#include "tavrix/rc/stress.hpp"

namespace tavrix::rc::stress {
namespace {

// The plane of `target` on `section` from the zero plane, evaluated there; both with the
// resolved tendons when given.
Result<StressState> solve_and_evaluate(const ConcreteSection& section, const Effort& target,
                                       std::optional<std::span<const ResolvedTendon>> resolved) {
    auto solution = equilibrium::solve_plane_inner(section, target, StrainPlane{}, resolved);
    if (!solution) return std::unexpected(std::move(solution.error()));
    return evaluate(section, solution->plane, resolved);
}

// The same with the tendons resolved from `prestress` against the section analysed.
Result<StressState> solve_prestressed(const ConcreteSection& analysed, const Effort& target,
                                      const PrestressState& prestress) {
    const std::vector<ResolvedTendon> resolved = resolve(analysed, prestress);
    return solve_and_evaluate(analysed, target, std::span<const ResolvedTendon>(resolved));
}

}  // namespace

Result<StressState> nonlinear_stress(const ConcreteSection& section, const Effort& target) {
    return solve_and_evaluate(section, target, std::nullopt);
}

Result<StressState> elastic_cracked_stress(const ConcreteSection& section, const Effort& target) {
    return solve_and_evaluate(with_concrete_law(section, material::ConcreteLaw::LinearNoTension), target, std::nullopt);
}

Result<StressState> elastic_uncracked_stress(const ConcreteSection& section, const Effort& target) {
    return solve_and_evaluate(with_concrete_law(section, material::ConcreteLaw::LinearService), target, std::nullopt);
}

Result<StressState> nonlinear_stress_prestressed(const ConcreteSection& section, const Effort& target,
                                                 const PrestressState& prestress, const Reconciliation&) {
    return solve_prestressed(section, target, prestress);
}

Result<StressState> elastic_cracked_stress_prestressed(const ConcreteSection& section, const Effort& target,
                                                       const PrestressState& prestress,
                                                       const Reconciliation& reconciliation, double phi) {
    return solve_prestressed(service_section(section, material::ConcreteLaw::LinearNoTension, reconciliation, phi),
                             target, prestress);
}

Result<StressState> elastic_uncracked_stress_prestressed(const ConcreteSection& section, const Effort& target,
                                                         const PrestressState& prestress,
                                                         const Reconciliation& reconciliation, double phi) {
    return solve_prestressed(service_section(section, material::ConcreteLaw::LinearService, reconciliation, phi),
                             target, prestress);
}

}  // namespace tavrix::rc::stress
