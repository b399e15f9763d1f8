/*
 * Turns a prestress state into per-tendon pre-strains and weights, then sums the force and moments
 * of those pre-strains and splits a given total prestress action into that sum and the rest.
 * resolved[i] is read as belonging to tendons[i].
 */
#include <algorithm>
#include <cmath>

#include "tavrix/rc/efforts.hpp"
#include "tavrix/rc/prestress.hpp"

namespace tavrix::rc {

std::vector<ResolvedTendon> resolve(const ConcreteSection& section, const PrestressState& state) {
    const double xi_1 = state.xi_1_or_full();
    std::vector<ResolvedTendon> out;
    out.reserve(section.tendons.size());
    for (std::size_t i = 0; i < section.tendons.size(); ++i) {
        const Tendon& tendon = section.tendons[i];
        // A tendon missing from the state gets zero tension, and rho 1 if bonded, else 0.
        const TendonPrestress entry = i < state.tendons.size()
                                          ? state.tendons[i]
                                          : TendonPrestress{0.0, tendon.bond == Bond::Bonded ? 1.0 : 0.0};
        out.push_back(ResolvedTendon{tendon.strand.strain_at_stress(entry.tension), entry.rho, xi_1});
    }
    return out;
}

PrestressAction isostatic_action(const ConcreteSection& section, std::span<const ResolvedTendon> resolved) {
    // Only indices present in both lists contribute.
    const std::size_t count = std::min(section.tendons.size(), resolved.size());
    PrestressAction sum;
    for (std::size_t i = 0; i < count; ++i) {
        const Tendon& tendon = section.tendons[i];
        // The strand law is odd in the strain: the stress carries the pre-strain's sign.
        const double force = tendon.strand.stress(resolved[i].pre_strain) * tendon.area * tendon.direction_factor();
        sum.n += force;
        // m_x takes the arm y and m_y the arm x, as in the section integration.
        sum.m_x += force * tendon.y;
        sum.m_y += force * tendon.x;
    }
    return sum;
}

Result<PrestressDecomposition> decompose_total_prestress(const ConcreteSection& section,
                                                         std::span<const ResolvedTendon> resolved,
                                                         PrestressAction total) {
    // A total that fails its check is refused before any tendon is read.
    if (auto ok = check_effort(total, "total prestress"); !ok) return std::unexpected(std::move(ok.error()));
    const PrestressAction isostatic = isostatic_action(section, resolved);
    return PrestressDecomposition{total, isostatic, total - isostatic};
}

}  // namespace tavrix::rc
