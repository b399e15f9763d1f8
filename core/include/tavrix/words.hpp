// Option words: a table of accepted aliases and its lookup, shared by every parser of the
// engine and the binding (the binding raises the refusal; the engine returns nothing).
//
//   constexpr Word<Law> kLaws[] = {{"parabola", Law::Parabola}, {"block", Law::Block}};
//   std::optional<Law> law = find_word(ascii_lower(text), kLaws);
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tavrix {

template <class V>
struct Word {
    std::string_view text;
    V value;
};

// The value of the alias equal to `folded` (the word already case-folded as its parser
// requires), or nothing.
template <class V, std::size_t N>
constexpr std::optional<V> find_word(std::string_view folded, const Word<V> (&table)[N]) {
    for (const Word<V>& word : table)
        if (word.text == folded) return word.value;
    return std::nullopt;
}

}  // namespace tavrix
