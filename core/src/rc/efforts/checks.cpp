// The refusal of an effort that is not a number.
#include <cmath>
#include <string>
#include <utility>

#include "tavrix/rc/efforts.hpp"

namespace tavrix::rc {

Result<void> check_effort(const std::array<double, 3>& target, std::string_view what) {
    const std::pair<const char*, double> components[] = {{"n", target[0]}, {"m_x", target[2]}, {"m_y", target[1]}};
    for (const auto& [name, value] : components)
        if (std::isnan(value))
            return fail(ErrorKind::UnsupportedOperation, std::string(what) + " " + name + " is not a number");
    return {};
}

Result<void> check_axial(double n) { return check_effort({n, 0.0, 0.0}); }

}  // namespace tavrix::rc
