// Service stresses of a concrete section under one effort: the strain plane that carries it,
// the strain and stress of every bar and tendon, and the extreme concrete stresses. Three
// readings: nonlinear (the section's own laws), elastic uncracked (concrete linear in both
// signs) and elastic cracked (linear in compression, no tension); the elastic readings of a
// prestressed section may use a long-term concrete modulus. Also the switch of
// a section's concrete laws that the service checks rely on.
//
// Units mm, MPa, N, N.mm; strains and stresses negative in compression; the strain at (x, y)
// is eps0 + chi_x x + chi_y y. Targets and actions are efforts about the section's coordinate
// origin (m_y = int sigma x, m_x = int sigma y).
//
// Every reading solves its plane from the zero plane with the general equilibrium (so even the
// cracked reading is iterated, never a closed cracked-section formula), works on a copy of the
// section and keeps nothing between calls: safe from many threads at once.
#pragma once

#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/material/concrete.hpp"
#include "tavrix/effort.hpp"
#include "tavrix/rc/monomial.hpp"
#include "tavrix/rc/prestress.hpp"
#include "tavrix/rc/section.hpp"

namespace tavrix::rc {

struct StressState {
    struct BarRow {
        double x, y, strain, stress;  // mm, mm, -, MPa
    };
    // strain: the total tendon strain (pre-strain plus the section strain at the tendon);
    // force along the member axis, N; overstress, MPa (part of `stress`).
    struct TendonRow {
        double x, y, strain, stress, force, overstress;
    };

    std::vector<BarRow> bars;        // one per bar, in declaration order
    std::vector<TendonRow> tendons;  // only when the reading carried a prestress state
    StrainPlane plane;
    Effort actions{};  // integrated at `plane`
    // Over the outer-contour vertices (base concrete) and the region vertices (their own
    // concrete); +inf and -inf when no vertex gave a number.
    double concrete_stress_min = std::numeric_limits<double>::infinity();
    double concrete_stress_max = -std::numeric_limits<double>::infinity();
};

namespace stress {

// A copy of the section whose base concrete and every region's concrete follow `law`, their
// break-points rebuilt; moduli and everything else unchanged.
ConcreteSection with_concrete_law(const ConcreteSection& section, material::ConcreteLaw law);

// `with_concrete_law`, and the modulus e_cm of the base concrete and of every region's concrete
// replaced by the long-term modulus of `reconciliation` from that concrete's own e_cm and `phi`
// (the return to zero "instantane" keeps them).
ConcreteSection service_section(const ConcreteSection& section, material::ConcreteLaw law,
                                const Reconciliation& reconciliation, double phi);

// The state of `section` at `plane`, tendon rows for the first min(tendon count, resolved
// count) tendons when `resolved` is given. Never fails.
//   bars: an unconfined bar at a compressive strain has stress 0; otherwise its steel's
//     bilinear law in either sign, without a cut at the ultimate strain;
//   tendons: s_pre = s(pre_strain), s_tot = s(pre_strain + e) with the strand law, overstress
//     = (s_tot - s_pre) rho xi_1, stress = s_pre + overstress, force = A_p stress c;
//   concrete extremes: hole vertices are never sampled, and an outer vertex inside a region
//     is still read with the base concrete; a NaN stress leaves the extremes as they were;
//   actions: the section integrated at the plane with the resolved tendons.
StressState evaluate(const ConcreteSection& section, const StrainPlane& plane,
                     std::optional<std::span<const ResolvedTendon>> resolved);

// Every reading below refuses its input as the equilibrium does (a target component that is
// not a finite number, then the section, ConcreteSection::check), unchanged; the prestressed
// ones first refuse the state (PrestressState::check) and, the elastic ones, the inputs of the
// long-term modulus (Reconciliation::check: phi, the weighted law's pond). Where the equilibrium finds no
// plane (no convergence, a divergence or a singular tangent), the load lies beyond what the
// section carries under the reading's laws, and the reading fails with SingularWarpingSystem
// "<reading> stress: the section cannot carry the load (n = {}, m_x = {}, m_y = {}) under the
// laws of this reading (<its laws>): no strain plane balances it", the reading being
// "nonlinear", "elastic cracked" or "elastic uncracked".

// Whether `error` is that report of a reading, rather than a refusal of its input.
bool cannot_carry(const TavrixError& error);

// The plane for `target` solved from the zero plane on the section's own laws (tendons carry
// nothing), evaluated without tendons.
Result<StressState> nonlinear_stress(const ConcreteSection& section, const Effort& target);

// The concrete switched to the linear law without tension (cracked) or the linear service law
// (uncracked), then as nonlinear_stress on that copy. No prestress.
Result<StressState> elastic_cracked_stress(const ConcreteSection& section, const Effort& target);
Result<StressState> elastic_uncracked_stress(const ConcreteSection& section, const Effort& target);
// The same without the refusals, for a caller that made them once (InputsChecked).
Result<StressState> elastic_cracked_stress(InputsChecked, const ConcreteSection& section, const Effort& target);
Result<StressState> elastic_uncracked_stress(InputsChecked, const ConcreteSection& section, const Effort& target);

// Prestressed readings: the tendons resolved from `prestress` against the section analysed,
// the plane solved from the zero plane with them, and evaluated with them. The nonlinear
// reading keeps the section's own laws (the reconciliation is accepted and has no effect); the
// elastic ones analyse the service section of the linear law without tension (cracked) or the
// linear service law (uncracked) with the long-term modulus of `reconciliation` and `phi`.
Result<StressState> nonlinear_stress_prestressed(const ConcreteSection& section, const Effort& target,
                                                 const PrestressState& prestress, const Reconciliation& reconciliation);
Result<StressState> elastic_cracked_stress_prestressed(const ConcreteSection& section, const Effort& target,
                                                       const PrestressState& prestress,
                                                       const Reconciliation& reconciliation, double phi);
Result<StressState> elastic_uncracked_stress_prestressed(const ConcreteSection& section, const Effort& target,
                                                         const PrestressState& prestress,
                                                         const Reconciliation& reconciliation, double phi);

}  // namespace stress
}  // namespace tavrix::rc
