// Effort frames placed on a concrete section.
#include "tavrix/planar.hpp"
#include "tavrix/rc/efforts.hpp"
#include "tavrix/rc/section.hpp"

namespace tavrix::rc {

ResolvedFrame resolve(const EffortFrame& frame, const ConcreteSection& section) {
    // An explicit frame is returned as given, without reading the section.
    if (frame.kind == EffortFrame::Kind::Explicit) return {frame.x0, frame.y0, frame.angle};
    // Net frames read the section properties with the flag true, gross frames with false.
    const SectionProperties p = section.properties(frame.kind == EffortFrame::Kind::Net);
    // The origin is the centroid and the angle is the principal angle of the second moments.
    return {p.cx, p.cy, planar::principal_angle(p.i_xx, p.i_yy, p.i_xy)};
}

}  // namespace tavrix::rc
