// Effort frames: the frame in which an effort triple (n, moment along x', moment along y') is
// given, the words that name one, and (with the concrete section) its resolution into an
// origin and an axis rotation. Angles in radians, counter-clockwise; lengths in mm.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrix::rc {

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

}  // namespace tavrix::rc
