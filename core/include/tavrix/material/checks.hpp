// Refusal of the numbers that no computation can use, shared by the materials and by every
// module above them that takes numbers from a caller. Each check fails with the kind
// UnsupportedOperation and a detail that names the quantity (with its argument's name) and the
// number given, written by the system's one number formatter.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "tavrix/error.hpp"
#include "tavrix/format.hpp"
#include "tavrix/material/profile.hpp"
#include "tavrix/user_number.hpp"

namespace tavrix::material {

// "<quantity> <requirement>, got <value>".
inline std::unexpected<TavrixError> refuse_value(std::string_view quantity, std::string_view requirement,
                                                 double value) {
    return fail(ErrorKind::UnsupportedOperation,
                std::string(quantity) + " " + std::string(requirement) + ", got " + fmt_num(value));
}

// "<quantity> must be a finite positive value, got <value>" unless `value` is finite and > 0.
inline Result<void> require_finite_positive(std::string_view quantity, double value) {
    if (std::isfinite(value) && value > 0.0) return {};
    return refuse_value(quantity, "must be a finite positive value", value);
}

// "<quantity> must be a finite non-negative value, got <value>" unless finite and >= 0.
inline Result<void> require_finite_non_negative(std::string_view quantity, double value) {
    if (std::isfinite(value) && value >= 0.0) return {};
    return refuse_value(quantity, "must be a finite non-negative value", value);
}

// "<quantity> must be a finite number, got <value>" unless `value` is finite.
inline Result<void> require_finite(std::string_view quantity, double value) {
    return check_finite(ErrorKind::UnsupportedOperation, {{quantity, value}});
}

// "<quantity> must lie in [lo, hi], got <value>" unless lo <= value <= hi (NaN refused).
inline Result<void> require_within(std::string_view quantity, double value, double lo, double hi) {
    if (value >= lo && value <= hi) return {};
    return refuse_value(quantity, "must lie in [" + fmt_num(lo) + ", " + fmt_num(hi) + "]", value);
}

// "<quantity> must lie in (-1, 0.5], got <value>" unless -1 < value <= 0.5: at -1 the shear
// modulus E / (2 (1 + nu)) is infinite, above 0.5 a material would gain volume under pressure.
inline Result<void> require_poissons_ratio(std::string_view quantity, double value) {
    if (value > -1.0 && value <= 0.5) return {};
    return refuse_value(quantity, "must lie in (-1, 0.5]", value);
}

// The first refusal among `checks`, in their order, or success.
inline Result<void> first_refusal(std::initializer_list<Result<void>> checks) {
    for (const Result<void>& check : checks)
        if (!check) return check;
    return {};
}

// The stress and the tangent of a law at a strain a caller gives (not one an integration
// produced): a strain that is not finite is refused as "strain eps must be a finite number".
template <StressStrainProfile Law>
Result<double> stress_at(const Law& law, double eps) {
    if (auto ok = require_finite("strain eps", eps); !ok) return std::unexpected(std::move(ok.error()));
    return law.stress(eps);
}

template <StressStrainProfile Law>
Result<double> tangent_at(const Law& law, double eps) {
    if (auto ok = require_finite("strain eps", eps); !ok) return std::unexpected(std::move(ok.error()));
    return law.tangent(eps);
}

}  // namespace tavrix::material
