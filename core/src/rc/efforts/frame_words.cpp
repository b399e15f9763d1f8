#include "tavrix/rc/efforts.hpp"

#include "tavrix/format.hpp"

namespace tavrix::rc {

std::optional<EffortFrame> parse_frame(std::string_view word) {
    const std::string w = ascii_lower(word);
    if (w == "brut") return EffortFrame{EffortFrame::Kind::Gross};
    if (w == "net" || w == "geometric" || w == "geometrique") return EffortFrame{EffortFrame::Kind::Net};
    if (w == "section" || w == "drawing") return EffortFrame{EffortFrame::Kind::Explicit, 0.0, 0.0, 0.0};
    return std::nullopt;
}

std::string unknown_frame_message(std::string_view word) {
    return "unknown effort frame '" + ascii_lower(word) + "' (expected 'brut', 'geometrique', or 'section')";
}

}  // namespace tavrix::rc
