// Effort frames placed on a section and the transformation of an effort triple out of them.
#include <cmath>

#include "tavrix/planar.hpp"
#include "tavrix/rc/efforts.hpp"
#include "tavrix/rc/section.hpp"

namespace tavrix::rc {

std::array<double, 3> ResolvedFrame::to_analysis(double n, double a, double b) const noexcept {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {n, a * c - b * s + n * x0, a * s + b * c + n * y0};
}

ResolvedFrame EffortFrame::resolve(const ConcreteSection& section) const {
    if (kind == Kind::Explicit) return {x0, y0, angle};
    const SectionProperties p = section.properties(kind == Kind::Net);
    return {p.cx, p.cy, planar::principal_angle(p.i_xx, p.i_yy, p.i_xy)};
}

}  // namespace tavrix::rc
