// Strain-plane equilibrium of a concrete section: the plane whose resultants equal given
// forces (Newton on the exact tangent stiffness), and the uniform strain that carries a given
// axial force at fixed curvatures (bracketing and bisection).
//
// Targets and resultants are efforts (N, N.mm) about the section's coordinate origin; the
// Newton system pairs n, m_y and m_x with the plane components eps0, chi_x and chi_y. Both
// solvers only read the section and the resolved tendons, keep nothing between calls and may
// run on many threads at once.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "tavrix/error.hpp"
#include "tavrix/effort.hpp"
#include "tavrix/rc/monomial.hpp"

namespace tavrix::rc {

struct PlaneSolution {
    StrainPlane plane;
    Effort forces{};                 // integrated at `plane`, not the target
    std::uint32_t iterations = 0;    // Newton updates made before the plane passed the test
};

namespace equilibrium {

// Force and length scales of the solver's tolerances, from the outer contour's extents w and h
// (holes, regions, bars and tendons ignored; an empty contour has no extent):
// F = max(1, w h f_cd) (about the squash load, N) and L = max(w, h, 1) (mm).
struct Scales {
    double force;
    double length;
};
Scales solver_scales(const ConcreteSection& section);

// Newton iterations from `start` on the tangent stiffness: the residual test |r_n| <= (|n| +
// F) 1e-9, |r_my| <= (|m_y| + L F) 1e-9, |r_mx| <= (|m_x| + L F) 1e-9 comes before each update
// (a NaN residual never passes), at most 100 updates. Without `tendons` the tendons carry
// nothing. The iterations run about the section's local origin (ConcreteSection::local_origin),
// target and moments taken about it, so that they do not depend on where the section is
// drawn; the plane and forces come back about the coordinate origin.
//
// Errors: first, before any integration, the UnsupportedOperation refusal of a target
// component that is not a finite number (check_effort), then the refusal of the section
// (ConcreteSection::check); then (SingularWarpingSystem) "plane-section equilibrium did not
// converge" after 100 updates; "equilibrium diverged (non-finite deformation)" when an update
// is not finite; the dense solver's "dense system is numerically singular" passed on unchanged.
Result<PlaneSolution> solve_plane_inner(const ConcreteSection& section, const Effort& target, const StrainPlane& start,
                                        std::optional<std::span<const ResolvedTendon>> tendons);
// The same without the refusals, for a caller that made them once (InputsChecked).
Result<PlaneSolution> solve_plane_inner(InputsChecked, const ConcreteSection& section, const Effort& target,
                                        const StrainPlane& start,
                                        std::optional<std::span<const ResolvedTendon>> tendons);

// The same test reached by damped steps from `start`, for a target Newton does not reach (a
// tangent that vanishes or overshoots onto a horizontal branch). Where every law's stress rises
// or stays level with its strain, the resultants are the gradient of the section's strain energy,
// convex in the plane, and the plane carrying the target minimises that energy less the target's
// work: each step follows a direction of descent of that function as far as it falls (to where
// the residual's component along the direction changes sign), so the iteration needs no start
// near the answer. The direction is the regularised Newton one while it makes way, else a
// quasi-Newton one learnt from the gradient's changes along the steps (which holds what the
// tangent misses, as a stress block's jump). Variables in units of 0.001 in strain and 0.001 / L
// in curvature; at most 100 steps, about the section's local origin. Errors
// (SingularWarpingSystem): "plane-section equilibrium did not converge" when no step lowers the
// function (a target beyond the section) or after 100 steps.
Result<PlaneSolution> solve_plane_damped(InputsChecked, const ConcreteSection& section, const Effort& target,
                                         const StrainPlane& start,
                                         std::optional<std::span<const ResolvedTendon>> tendons);

// The eps0 at which the axial force at curvatures (chi_x, chi_y) equals n_target: brackets
// +-0.05 doubled up to 40 times (a NaN product counts as a bracket), then at most 200
// bisection steps down to a width of 1e-14; the bisection itself never fails.
//
// Errors: UnsupportedOperation "target n is not a finite number" and the refusal of the
// section (ConcreteSection::check), before any integration; SingularWarpingSystem "axial
// root-find: could not bracket the target force".
Result<double> solve_axial_inner(const ConcreteSection& section, std::optional<std::span<const ResolvedTendon>> tendons,
                                 double chi_x, double chi_y, double n_target);
// The same without the refusals, for a caller that made them once (InputsChecked).
Result<double> solve_axial_inner(InputsChecked, const ConcreteSection& section,
                                 std::optional<std::span<const ResolvedTendon>> tendons, double chi_x, double chi_y,
                                 double n_target);

}  // namespace equilibrium
}  // namespace tavrix::rc
