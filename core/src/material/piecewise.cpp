#include "tavrix/material/piecewise.hpp"

#include <cmath>
#include <string>
#include <utility>

#include "tavrix/format.hpp"
#include "tavrix/material/checks.hpp"

namespace tavrix::material {

Result<PiecewiseCubic> PiecewiseCubic::create(std::vector<double> breaks, std::vector<std::array<double, 4>> coeffs,
                                              double eps_min, double eps_max) {
    if (breaks.size() < 2)
        return fail(ErrorKind::UnsupportedOperation, "PiecewiseCubic needs at least two break-points (one interval)");
    if (coeffs.size() != breaks.size() - 1) {
        return fail(ErrorKind::UnsupportedOperation,
                    fill("PiecewiseCubic: {} coefficient sets for {} break-points (need breaks - 1)",
                         std::to_string(coeffs.size()), std::to_string(breaks.size())));
    }
    // A curve is evaluated at every strain of an integration: a number that is not finite in
    // it would answer NaN or an infinity wherever it is read.
    for (std::size_t i = 0; i < breaks.size(); ++i) {
        if (!std::isfinite(breaks[i]))
            return refuse_value("PiecewiseCubic break-point " + std::to_string(i), "must be a finite number",
                                breaks[i]);
    }
    for (std::size_t i = 1; i < breaks.size(); ++i) {
        if (breaks[i - 1] >= breaks[i])
            return fail(ErrorKind::UnsupportedOperation, "PiecewiseCubic break-points must be strictly increasing");
    }
    for (std::size_t i = 0; i < coeffs.size(); ++i) {
        for (const double c : coeffs[i]) {
            if (!std::isfinite(c))
                return refuse_value("PiecewiseCubic coefficient set " + std::to_string(i), "must hold finite numbers",
                                    c);
        }
    }
    if (auto ok = first_refusal({require_finite("PiecewiseCubic eps_min", eps_min),
                                 require_finite("PiecewiseCubic eps_max", eps_max)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    if (eps_min >= eps_max) return fail(ErrorKind::UnsupportedOperation, "PiecewiseCubic needs eps_max > eps_min");

    return PiecewiseCubic{std::move(breaks), std::move(coeffs), eps_min, eps_max};
}

std::size_t PiecewiseCubic::interval(double strain) const noexcept {
    // Backward scan: the first break-point at or below the strain starts its interval; a
    // strain on or past the last break-point stays on the last cubic.
    if (coeffs.empty()) return 0;  // only a default-constructed record; create() never makes one
    const std::size_t last = coeffs.size() - 1;
    for (std::size_t i = breaks.size(); i-- > 0;) {
        if (strain >= breaks[i]) return i < last ? i : last;
    }
    return 0;
}

double PiecewiseCubic::stress(double strain) const noexcept {
    if (coeffs.empty()) return 0.0;
    const auto& a = coeffs[interval(strain)];
    return ((a[3] * strain + a[2]) * strain + a[1]) * strain + a[0];
}

double PiecewiseCubic::tangent(double strain) const noexcept {
    if (coeffs.empty()) return 0.0;
    const auto& a = coeffs[interval(strain)];
    return (3.0 * a[3] * strain + 2.0 * a[2]) * strain + a[1];
}

StressTangent PiecewiseCubic::stress_tangent(double strain) const noexcept {
    if (coeffs.empty()) return {0.0, 0.0};
    const auto& a = coeffs[interval(strain)];
    return {((a[3] * strain + a[2]) * strain + a[1]) * strain + a[0], (3.0 * a[3] * strain + 2.0 * a[2]) * strain + a[1]};
}

}  // namespace tavrix::material
