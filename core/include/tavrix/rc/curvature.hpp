// The moment-curvature curve of a concrete section at a fixed axial force and neutral-axis
// orientation: the curvature raised in equal steps from zero to the ultimate plane's, each
// point the axial equilibrium at that curvature; with the first yield of the reinforcement
// and, for a section without prestress, the elastic cracking point of the gross section.
//
// Curvatures are magnitudes in 1/mm and moments magnitudes in N.mm, so the curve lies in the
// first quadrant whatever the orientation. Every moment, the cracking one an elastic moment of
// the gross section, is about the gross centroid, so that the curve does not depend on where the
// section is drawn. theta (radians) orients the neutral axis as for ultimate bending: the
// compressed side lies in the direction (-sin theta, cos theta). Every function only reads its
// arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/interrupt.hpp"
#include "tavrix/rc/monomial.hpp"
#include "tavrix/rc/prestress.hpp"
#include "tavrix/rc/ultimate.hpp"

namespace tavrix::rc {

struct MomentCurvature {
    std::optional<std::pair<double, double>> cracking;     // (kappa_cr, M_cr), gross section
    std::optional<std::pair<double, double>> first_yield;  // (kappa_y, M_y), interpolated on the curve
    std::vector<double> kappa;                             // ascending from 0 to kappa_ult
    std::vector<double> moment;                            // one per curvature, about the gross centroid
    double n = 0.0;           // the requested axial force, N (tension positive)
    double kappa_ult = 0.0;   // curvature magnitude of the ultimate plane
    double moment_ult = 0.0;  // m_rd() of the ultimate result, about the gross centroid

    // The moment interpolated linearly on the curve: 0 for an empty curve, the first moment at
    // or below the first curvature, the last one beyond the last curvature or for a NaN kappa.
    double moment_at(double kappa) const noexcept;
};

namespace curvature {

// The curve along the direction of the ultimate plane `ultimate` (computed at the same theta
// and n with the same tendons): max(steps, 2) equal steps, both ends included, each point the
// uniform strain that carries n at that curvature. The yield ratio of a point is the largest
// strain / eps_yd over the bars whose steel has eps_yd > 0; first yield is interpolated
// linearly in that ratio between the last point below 1 and the next. The cracking marker is
// computed only without `tendons`: f = f_ctm - n / A over the extreme tension vertex's
// distance c from the gross centroid, kappa_cr = f / (c E_cm); absent when E_cm, f_ctm, A, f
// or c is not positive.
//
// Errors: UnsupportedOperation "steps <count> exceeds the supported maximum 1000000", before
// anything is allocated, then "orientation theta must be a finite number, got {}", then "target
// n is not a finite number" (no plane carries it), then the refusal of the section (ConcreteSection::check); an axial equilibrium that cannot be
// bracketed at some curvature (SingularWarpingSystem "axial root-find: could not bracket the
// target force") fails the whole curve; Interrupted when `stop` stops it (polled once per
// step).
Result<MomentCurvature> moment_curvature_inner(const ConcreteSection& section, std::uint64_t steps,
                                               const UltimateResult& ultimate,
                                               std::optional<std::span<const ResolvedTendon>> tendons, double theta,
                                               double n, Stop stop = {});
// The same without the refusals, for a caller that made them once (InputsChecked).
Result<MomentCurvature> moment_curvature_inner(InputsChecked, const ConcreteSection& section, std::uint64_t steps,
                                               const UltimateResult& ultimate,
                                               std::optional<std::span<const ResolvedTendon>> tendons, double theta,
                                               double n, Stop stop = {});

// Ultimate bending at (theta, n) without tendons, then the curve without tendons (cracking
// marker included). The refusals of moment_curvature_inner come before the ultimate solve;
// ultimate bending's errors are returned unchanged.
Result<MomentCurvature> moment_curvature(const ConcreteSection& section, std::uint64_t steps, double theta,
                                         double n, Stop stop = {});

// The same with the tendons of `prestress` resolved against the section, for the ultimate
// solve and the curve alike; never a cracking marker. The state is refused after the section
// (PrestressState::check).
Result<MomentCurvature> moment_curvature_prestressed(const ConcreteSection& section, std::uint64_t steps,
                                                     const PrestressState& prestress, double theta, double n,
                                                     Stop stop = {});

}  // namespace curvature
}  // namespace tavrix::rc
