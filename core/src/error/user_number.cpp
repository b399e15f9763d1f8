/*
 * Checks that user-given numbers and points are finite, failing with the caller's error kind and a
 * prefixed message.
 */
#include "tavrix/user_number.hpp"

#include <cmath>
#include <string>

#include "tavrix/format.hpp"

namespace tavrix {

Result<void> check_finite(ErrorKind kind, std::initializer_list<NamedNumber> numbers, std::string_view prefix) {
    for (const NamedNumber& n : numbers) {
        // NaN and both infinities fail alike, and only the first non-finite number in the list is
        // reported.
        if (std::isfinite(n.value)) continue;
        return fail(kind, fill("{}{} must be a finite number, got {}", prefix, n.name, fmt_num(n.value)));
    }
    return {};
}

Result<void> check_finite_point(ErrorKind kind, std::string_view name, double x, double y, std::string_view prefix) {
    // A point fails if either coordinate is not finite, and both coordinates are printed.
    if (std::isfinite(x) && std::isfinite(y)) return {};
    return fail(kind, fill("{}{} must be a finite point, got ({}, {})", prefix, name, fmt_num(x), fmt_num(y)));
}

}  // namespace tavrix
