/*
 * Turns a case-insensitive word into an effort frame by looking it up in a word table, where
 * several words can name the same frame; unknown words get a message instead.
 */
#include "tavrix/rc/efforts.hpp"

#include "tavrix/format.hpp"
#include "tavrix/words.hpp"

namespace tavrix::rc {

namespace {

// "section" and "drawing" give an explicit frame at origin (0, 0) with angle 0.
constexpr Word<EffortFrame> kFrames[] = {
    {"brut", {EffortFrame::Kind::Gross}},
    {"net", {EffortFrame::Kind::Net}},
    {"geometric", {EffortFrame::Kind::Net}},
    {"geometrique", {EffortFrame::Kind::Net}},
    {"section", {EffortFrame::Kind::Explicit, 0.0, 0.0, 0.0}},
    {"drawing", {EffortFrame::Kind::Explicit, 0.0, 0.0, 0.0}},
};

}  // namespace

std::optional<EffortFrame> parse_frame(std::string_view word) { return find_word(ascii_lower(word), kFrames); }

std::string unknown_frame_message(std::string_view word) {
    // The word is shown lower-cased, the same form that was looked up.
    return "unknown effort frame '" + ascii_lower(word) + "' (expected 'brut', 'geometrique', or 'section')";
}

}  // namespace tavrix::rc
