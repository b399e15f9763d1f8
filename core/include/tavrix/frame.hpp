// Effort frames: the frame in which an effort (n, m_x, m_y) is given, the words that name one,
// and the transformation of an effort out of a frame placed on a section. Shared by the
// concrete sections and the thin-walled sections, each of which places the gross and net
// frames on its own properties. Angles in radians, counter-clockwise; lengths in mm.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tavrix/effort.hpp"

namespace tavrix {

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

    friend bool operator==(const EffortFrame&, const EffortFrame&) = default;
};

// "brut"; "net", "geometric", "geometrique"; "section", "drawing" after ASCII lower-casing,
// nothing trimmed; nothing for any other word.
std::optional<EffortFrame> parse_frame(std::string_view word);

// The refusal of a frame word: "unknown effort frame '<word>' (expected 'brut', 'geometrique',
// or 'section')", the word ASCII lower-cased and shown as it is, without escapes.
std::string unknown_frame_message(std::string_view word);

}  // namespace tavrix
