// A user stress-strain law made of one cubic polynomial per strain interval (measured
// curves, ultra-high-performance fibre concretes).
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/material/profile.hpp"

namespace tavrix::material {

struct PiecewiseCubic {
    // Break-point strains b_0 < b_1 < ... < b_m, signed (compression negative), at least two.
    std::vector<double> breaks;
    // One (a0, a1, a2, a3) per interval [b_i, b_(i+1)); the stress is a0 + a1 e + a2 e^2 + a3 e^3
    // in the absolute strain e, not in the strain measured from b_i.
    std::vector<std::array<double, 4>> coeffs;
    // The usable strain domain, eps_min < eps_max, signed. Evaluation does not cut there.
    double eps_min = 0.0;
    double eps_max = 0.0;

    // Checks the lists and the domain and builds the curve; errors are of the kind
    // UnsupportedOperation: fewer than two break-points, a coefficient count that does not
    // match, "PiecewiseCubic break-point {i} must be a finite number, got {}", break-points not
    // strictly increasing, "PiecewiseCubic coefficient set {i} must hold finite numbers, got {}",
    // "PiecewiseCubic eps_min (eps_max) must be a finite number, got {}", eps_max <= eps_min.
    static Result<PiecewiseCubic> create(std::vector<double> breaks, std::vector<std::array<double, 4>> coeffs,
                                         double eps_min, double eps_max);

    // b_1 ... b_(m-1): the break-points where the law changes inside its range, which a host
    // concrete copies as its own break-points (empty for one interval).
    std::span<const double> interior_breaks() const noexcept {
        if (breaks.size() < 2) return {};
        return std::span<const double>(breaks).subspan(1, breaks.size() - 2);
    }

    // Index of the cubic that governs `strain`: the interval that starts at the last
    // break-point at or below it, the end cubics extended beyond both ends; 0 for NaN.
    std::size_t interval(double strain) const noexcept;

    double stress(double strain) const noexcept;
    double tangent(double strain) const noexcept;
    // Both from one interval lookup, bit for bit the two above.
    StressTangent stress_tangent(double strain) const noexcept;

    // The usable strain limits as positive magnitudes: (compressive -eps_min, tensile eps_max).
    std::pair<double, double> ultimate_strain() const noexcept { return {-eps_min, eps_max}; }

    // A deep copy (the record owns its lists, so this is the copy constructor).
    PiecewiseCubic clone() const { return *this; }
};

static_assert(StressStrainProfile<PiecewiseCubic>);

}  // namespace tavrix::material
