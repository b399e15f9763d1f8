// ASCII case folding of option words. Only the 26 ASCII letters change; every other byte
// (UTF-8 sequences included) is kept, so a folded word still shows what the caller typed.
#pragma once

#include <string>
#include <string_view>

namespace tavrix::words {

inline std::string lower(std::string_view word) {
    std::string out(word);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

inline std::string upper(std::string_view word) {
    std::string out(word);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace tavrix::words
