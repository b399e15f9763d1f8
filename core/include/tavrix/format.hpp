// Text forms shared by every message and repr of the system.
#pragma once

#include <string>
#include <string_view>

namespace tavrix {

// Shortest decimal that reads back to the same double, never with an exponent;
// whole values without a fraction ("30"), and "NaN", "inf", "-inf".
std::string fmt_num(double value);

// Fixed-point with `decimals` digits after the point, correctly rounded, never with an exponent;
// "NaN", "inf" and "-inf" as fmt_num writes them.
std::string fmt_fixed(double value, int decimals);

// A word between double quotes with backslash escapes for quotes, backslashes and
// control characters (\n, \t, \r, \0, other controls as \u{..}).
std::string quoted_word(std::string_view text);

// Byte length of the Unicode white-space character (White_Space property) that starts at byte
// `i` of the UTF-8 text, or 0.
std::size_t unicode_space_at(std::string_view text, std::size_t i);

// The text without leading and trailing Unicode white space.
std::string_view trim_unicode(std::string_view text);

// ASCII case folding of option words: only A-Z (a-z) change; every other byte, UTF-8
// included, is kept as it is.
std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);

// Replaces each "{}" of `pattern` by the next piece, in order.
template <class... Pieces>
std::string fill(std::string_view pattern, const Pieces&... pieces) {
    std::string out;
    const std::string_view parts[] = {std::string_view(pieces)..., std::string_view()};
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}' &&
            next < sizeof...(Pieces)) {
            out += parts[next++];
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace tavrix
