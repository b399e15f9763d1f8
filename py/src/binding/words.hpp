// Option words: ASCII case folding and lookup in a table of accepted aliases. A word outside
// its table is rejected with a bare TavrixError whose pattern shows the folded word quoted:
//
//   constexpr Word<Law> kLaws[] = {{"parabola", Law::Parabola}, {"block", Law::Block}};
//   Law law = parse_word(ascii_lower(text), kLaws, "unknown concrete law {}");
//
// Words that a parser folds with full Unicode rules are lower-cased by Python's own
// str.lower() before they reach parse_word.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "binding/errors.hpp"
#include "tavrix/format.hpp"
#include "tavrix/words.hpp"

namespace tavrix::py {

using tavrix::ascii_lower;
using tavrix::ascii_upper;

// Full Unicode lower-casing, by Python's own str.lower() (for the parsers whose words are
// folded by Unicode rules rather than ASCII ones).
std::string unicode_lower(std::string_view text);

// The value of the alias equal to `folded`; otherwise raises TavrixError with `pattern`, its
// "{}" replaced by the quoted word.
template <class V, std::size_t N>
V parse_word(std::string_view folded, const Word<V> (&table)[N], std::string_view pattern) {
    if (const auto value = find_word(folded, table)) return *value;
    raise_tavrix(fill(pattern, quoted_word(folded)));
}

}  // namespace tavrix::py
