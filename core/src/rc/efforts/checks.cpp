// The refusal of an effort or an orientation that is not a finite number.
#include <cmath>
#include <string>
#include <utility>

#include "tavrix/material/checks.hpp"
#include "tavrix/rc/efforts.hpp"

namespace tavrix::rc {

Result<void> check_effort(const Effort& target, std::string_view what) {
    const std::pair<const char*, double> components[] = {{"n", target.n}, {"m_x", target.m_x}, {"m_y", target.m_y}};
    for (const auto& [name, value] : components)
        if (!std::isfinite(value))
            return fail(ErrorKind::UnsupportedOperation, std::string(what) + " " + name + " is not a finite number");
    return {};
}

Result<void> check_axial(double n) { return check_effort({.n = n}); }

Result<void> check_orientation(double theta) { return material::require_finite("orientation theta", theta); }

}  // namespace tavrix::rc
