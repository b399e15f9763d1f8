// Number arguments that the method's engine function would answer whatever they are (a query of a
// diagram or a curve, a transformation, the forces of an imposed plane): each is converted, then
// refused unless it is finite by the engine's one shared check, "<quantity> must be a finite
// number, got <value>" (TavrixError, unsupported operation), so that a NaN or an infinity is
// refused by name rather than answered with a number.
#pragma once

#include <string_view>

#include "binding/binding.hpp"
#include "tavrix/user_number.hpp"

namespace tavrix::py {

inline double finite_arg(Args& a, const char* name, std::string_view quantity) {
    const double value = a.get<double>(name);
    unwrap(check_finite(ErrorKind::UnsupportedOperation, {{quantity, value}}));
    return value;
}

}  // namespace tavrix::py
