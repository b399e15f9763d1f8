// Effort frames placed on a section and the transformation of an effort out of them.
#include <cmath>

#include "tavrix/planar.hpp"
#include "tavrix/rc/efforts.hpp"
#include "tavrix/rc/section.hpp"

namespace tavrix::rc {

Effort ResolvedFrame::to_analysis(const Effort& in_frame) const noexcept {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double n = in_frame.n, a = in_frame.m_y, b = in_frame.m_x;
    return {.n = n, .m_x = a * s + b * c + n * y0, .m_y = a * c - b * s + n * x0};
}

ResolvedFrame EffortFrame::resolve(const ConcreteSection& section) const {
    if (kind == Kind::Explicit) return {x0, y0, angle};
    const SectionProperties p = section.properties(kind == Kind::Net);
    return {p.cx, p.cy, planar::principal_angle(p.i_xx, p.i_yy, p.i_xy)};
}

}  // namespace tavrix::rc
