// Effort frames: the words that name them and the transformation of an effort out of one.
#include "tavrix/frame.hpp"

#include <cmath>

#include "tavrix/format.hpp"
#include "tavrix/words.hpp"

namespace tavrix {

namespace {

// Lower-case words naming frames. "net", "geometric" and "geometrique" all give the Net kind.
// "section" and "drawing" give the Explicit kind with its three further values zero.
constexpr Word<EffortFrame> kFrames[] = {
    {"brut", {EffortFrame::Kind::Gross}},
    {"net", {EffortFrame::Kind::Net}},
    {"geometric", {EffortFrame::Kind::Net}},
    {"geometrique", {EffortFrame::Kind::Net}},
    {"section", {EffortFrame::Kind::Explicit, 0.0, 0.0, 0.0}},
    {"drawing", {EffortFrame::Kind::Explicit, 0.0, 0.0, 0.0}},
};

}  // namespace

// Rotates the moment pair by `angle`, then adds the axial force times the offsets. For example,
// with angle 0 (c = 1, s = 0): m_x = in.m_x + n·y0 and m_y = in.m_y + n·x0. Note that `a` is read
// from m_y and `b` from m_x.
Effort ResolvedFrame::to_analysis(const Effort& in_frame) const noexcept {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double n = in_frame.n, a = in_frame.m_y, b = in_frame.m_x;
    return {.n = n, .m_x = a * s + b * c + n * y0, .m_y = a * c - b * s + n * x0};
}

// The word is lower-cased before the table lookup, so "BRUT" and "brut" name the same frame.
std::optional<EffortFrame> parse_frame(std::string_view word) { return find_word(ascii_lower(word), kFrames); }

std::string unknown_frame_message(std::string_view word) {
    return "unknown effort frame '" + ascii_lower(word) + "' (expected 'brut', 'geometrique', or 'section')";
}

}  // namespace tavrix
