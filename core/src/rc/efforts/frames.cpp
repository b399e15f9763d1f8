// Effort frames placed on a section and the transformation of an effort triple out of them.
#include <cmath>
#include <numbers>

#include "tavrix/rc/efforts.hpp"
#include "tavrix/rc/section.hpp"

namespace tavrix::rc {

std::array<double, 3> ResolvedFrame::to_analysis(double n, double a, double b) const noexcept {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {n, a * c - b * s + n * x0, a * s + b * c + n * y0};
}

double principal_angle(double i_xx, double i_yy, double i_xy) noexcept {
    constexpr double quarter = std::numbers::pi / 4.0;
    double angle = 0.5 * std::atan2(-2.0 * i_xy, i_xx - i_yy);
    if (angle > quarter) angle -= 2.0 * quarter;
    else if (angle <= -quarter) angle += 2.0 * quarter;
    // Adding +0 turns the -0 of axes already principal (i_xy = +0, so atan2(-0, +)) into 0.
    return angle + 0.0;
}

ResolvedFrame EffortFrame::resolve(const ConcreteSection& section) const {
    if (kind == Kind::Explicit) return {x0, y0, angle};
    const SectionProperties p = section.properties(kind == Kind::Net);
    return {p.cx, p.cy, principal_angle(p.i_xx, p.i_yy, p.i_xy)};
}

}  // namespace tavrix::rc
