// The effort-frame words shared by the action sets and the thin-walled stress methods.
#pragma once

#include <string>

#include "tavrix/frame.hpp"

namespace tavrix::py {

// The frame a word names (ASCII lower-cased, not trimmed); otherwise TavrixError
// "unknown effort frame '{}' (expected 'brut', 'geometrique', or 'section')".
EffortFrame parse_frame_word(const std::string& word);

}  // namespace tavrix::py
