// A number of a thin-wall request (a load, a torque, a tolerance) that no solve can use, NaN or
// infinite, refused before any work by the name the caller knows it by.
#pragma once

#include <cmath>
#include <string_view>

#include "tavrix/error.hpp"
#include "tavrix/format.hpp"

namespace tavrix::thinwall {

// Nothing when `value` is finite; otherwise an error of `kind` whose detail is "<name> must be a
// finite value, got <value>".
inline Result<void> check_finite_value(ErrorKind kind, std::string_view name, double value) {
    if (std::isfinite(value)) return {};
    return fail(kind, fill("{} must be a finite value, got {}", name, fmt_num(value)));
}

}  // namespace tavrix::thinwall
