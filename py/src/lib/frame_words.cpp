/*
 * Turns an effort-frame word into an EffortFrame, or raises TavrixError with the shared message.
 */
#include "frame_words.hpp"

#include "binding/errors.hpp"

namespace tavrix::py {

EffortFrame parse_frame_word(const std::string& word) {
    if (auto frame = parse_frame(word)) return *frame;
    raise_tavrix(unknown_frame_message(word));
}

}  // namespace tavrix::py
