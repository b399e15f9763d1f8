// Numbers that come from users (a load, a dimension, an angle, a tolerance) end in formulas that
// can do nothing sound with a NaN or an infinity: each is refused where the engine first takes
// it, before any work, by the name the caller knows it by.
#pragma once

#include <initializer_list>
#include <string_view>

#include "tavrix/error.hpp"

namespace tavrix {

struct NamedNumber {
    std::string_view name;
    double value;
};

// Nothing when every number is finite; otherwise an error of `kind` whose detail is
// "<prefix><name> must be a finite number, got <value>" for the first that is not, in order.
Result<void> check_finite(ErrorKind kind, std::initializer_list<NamedNumber> numbers, std::string_view prefix = {});

// Nothing when both coordinates are finite; otherwise an error of `kind` whose detail is
// "<prefix><name> must be a finite point, got (<x>, <y>)".
Result<void> check_finite_point(ErrorKind kind, std::string_view name, double x, double y,
                                std::string_view prefix = {});

}  // namespace tavrix
