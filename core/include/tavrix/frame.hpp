// Effort frames: the frame in which an effort triple (n, moment along x', moment along y') is
// given, the words that name one, and the transformation of a triple out of a frame placed on a
// section. Shared by the concrete sections and the thin-walled sections, each of which places
// the gross and net frames on its own properties. Angles in radians, counter-clockwise;
// lengths in mm.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrix {

// A frame placed on a section: a point (x', y') of the frame lies at
// x = x0 + x' cos(angle) - y' sin(angle), y = y0 + x' sin(angle) + y' cos(angle).
struct ResolvedFrame {
    double x0 = 0.0;
    double y0 = 0.0;
    double angle = 0.0;

    // An effort triple (n, a, b) of this frame in the analysis frame (moments about the
    // section's origin along its axes): (n, a cos - b sin + n x0, a sin + b cos + n y0). `a` is
    // the first moment of the forces along the frame's x axis (sum of force times x'), `b` the one
    // along its y axis: in the analysis order [n, m_y, m_x] they are m_y and m_x. The section's
    // own frame (0, 0, 0) gives the triple back exactly.
    std::array<double, 3> to_analysis(double n, double a, double b) const noexcept;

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
