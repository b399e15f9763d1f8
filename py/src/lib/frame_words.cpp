#include "frame_words.hpp"

#include "binding/errors.hpp"

namespace tavrix::py {

rc::EffortFrame parse_frame_word(const std::string& word) {
    if (auto frame = rc::parse_frame(word)) return *frame;
    raise_tavrix(rc::unknown_frame_message(word));
}

}  // namespace tavrix::py
