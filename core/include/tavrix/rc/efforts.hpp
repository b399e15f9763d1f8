// Efforts on a concrete section: effort frames placed on the section (an origin and an axis
// rotation), and the refusal of an effort that is not a finite number.
#pragma once

#include <string_view>

#include "tavrix/effort.hpp"
#include "tavrix/error.hpp"
#include "tavrix/frame.hpp"

namespace tavrix::rc {

struct ConcreteSection;

// The effort frames are shared with the thin-walled sections; here they are placed on a
// concrete section.
using tavrix::EffortFrame;
using tavrix::parse_frame;
using tavrix::ResolvedFrame;
using tavrix::unknown_frame_message;

// `frame` placed on `section`: an explicit frame as it is; the gross or net frame at the
// centroid of the section's gross or net properties, turned by their principal angle.
// Never fails: a section without area gives NaN.
ResolvedFrame resolve(const EffortFrame& frame, const ConcreteSection& section);

// The refusal of an effort that is not a finite number, before any analysis is run on it (no
// plane carries it, a bisection takes its NaN residual for a sign change and an infinite one
// for a force beyond the section): UnsupportedOperation "<what> <component> is not a finite
// number" for the first component in the order n, m_x, m_y that is NaN or infinite; `what`
// names the effort ("target", "action 'g1'").
Result<void> check_effort(const Effort& target, std::string_view what = "target");
// The same for an axial force alone: "target n is not a finite number".
Result<void> check_axial(double n);

// The refusal of a neutral-axis orientation that is not a finite number, by every analysis
// that turns the section by it (no turn is defined, and the turned section would have no
// depth): UnsupportedOperation "orientation theta must be a finite number, got <theta>".
Result<void> check_orientation(double theta);

}  // namespace tavrix::rc
