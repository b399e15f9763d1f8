// Effort frames: the frame in which an effort (n, m_x, m_y) is given, the words that name one,
// and (with the concrete section) its resolution into an origin and an axis rotation; and the
// refusal of an effort that is not a number. Angles in radians, counter-clockwise; lengths in mm.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tavrix/error.hpp"
#include "tavrix/rc/effort.hpp"

namespace tavrix::rc {

struct ConcreteSection;

// A frame placed on a section: a point (x', y') of the frame lies at
// x = x0 + x' cos(angle) - y' sin(angle), y = y0 + x' sin(angle) + y' cos(angle).
struct ResolvedFrame {
    double x0 = 0.0;
    double y0 = 0.0;
    double angle = 0.0;

    // An effort written in this frame (m_y = sum of force times x', m_x = sum of force times y')
    // in the analysis frame (moments about the section's origin along its axes):
    // m_y = m_y' cos - m_x' sin + n x0, m_x = m_y' sin + m_x' cos + n y0, n unchanged. The
    // section's own frame (0, 0, 0) gives the effort back exactly.
    Effort to_analysis(const Effort& in_frame) const noexcept;

    friend bool operator==(const ResolvedFrame&, const ResolvedFrame&) = default;
};

struct EffortFrame {
    enum class Kind : std::uint8_t {
        Gross = 0,     // centroid and principal axes of the gross section ("brut")
        Net = 1,       // the same of the net section, ducts deducted ("geometrique")
        Explicit = 2,  // the origin and angle below; (0, 0, 0) is the section's own frame
    };
    Kind kind = Kind::Explicit;
    double x0 = 0.0;
    double y0 = 0.0;
    double angle = 0.0;

    // The frame placed on `section`: an explicit frame as it is; the gross or net frame at the
    // centroid of the section's gross or net properties, turned by their principal angle.
    // Never fails: a section without area gives NaN.
    ResolvedFrame resolve(const ConcreteSection& section) const;

    friend bool operator==(const EffortFrame&, const EffortFrame&) = default;
};

// "brut"; "net", "geometric", "geometrique"; "section", "drawing" after ASCII lower-casing,
// nothing trimmed; nothing for any other word.
std::optional<EffortFrame> parse_frame(std::string_view word);

// The refusal of an effort that is not a number, before any analysis is run on it (no plane
// carries it, and a bisection takes its NaN residual for a sign change): UnsupportedOperation
// "<what> <component> is not a number" for the first NaN component in the order n, m_x, m_y;
// `what` names the effort ("target", "action 'g1'"). Infinities pass.
Result<void> check_effort(const Effort& target, std::string_view what = "target");
// The same for an axial force alone: "target n is not a number".
Result<void> check_axial(double n);

// The refusal of a frame word: "unknown effort frame '<word>' (expected 'brut', 'geometrique',
// or 'section')", the word ASCII lower-cased and shown as it is, without escapes.
std::string unknown_frame_message(std::string_view word);

}  // namespace tavrix::rc
