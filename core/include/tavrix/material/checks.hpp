// Validation shared by every material modifier.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "tavrix/error.hpp"
#include "tavrix/format.hpp"

namespace tavrix::material {

// "<quantity> must be a finite positive value, got <value>" (kind UnsupportedOperation)
// unless `value` is finite and strictly positive.
inline Result<void> require_finite_positive(std::string_view quantity, double value) {
    if (std::isfinite(value) && value > 0.0) return {};
    return fail(ErrorKind::UnsupportedOperation,
                std::string(quantity) + " must be a finite positive value, got " + fmt_num(value));
}

}  // namespace tavrix::material
