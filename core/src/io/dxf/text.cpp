// Strings of a drawing (layer names) to UTF-8.
#include "io/dxf/reader.hpp"
#include "io/read.hpp"

namespace tavrix::io::dxf::detail {
namespace {

using io::detail::utf8_sequence;
using io::detail::valid_utf8;

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 bytes 0x80 to 0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Encodes a code point in 1 to 4 bytes by its range, so U+00E9 becomes C3 A9; callers keep
// surrogates out.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// -1 marks a character that is no hex digit.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string decode_text(std::string_view raw, TextEncoding encoding) {
    std::string utf8;
    // With UTF-8 given, or bytes that already validate, valid sequences are copied as they are,
    // and each byte that starts no valid sequence becomes one U+FFFD.
    if (encoding.utf8 || valid_utf8(raw)) {
        for (std::size_t i = 0; i < raw.size();) {
            const std::size_t n = utf8_sequence(raw, i);
            if (n == 0) {
                append_utf8(utf8, kReplacement);
                ++i;
            } else {
                utf8.append(raw.substr(i, n));
                i += n;
            }
        }
    } else {
        for (const char ch : raw) {
            const auto c = static_cast<unsigned char>(ch);
            // Bytes below 0x80 and from 0xA0 on keep their value as the code point; 0x80 to 0x9F
            // go through the table, and its gaps become U+FFFD.
            if (c < 0x80 || c >= 0xA0) append_utf8(utf8, c);
            else append_utf8(utf8, kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : kReplacement);
        }
    }
    // \U+XXXX: a character outside the drawing's code page.
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // An escape needs all seven bytes: backslash, U, plus and four hex digits.
        if (utf8.compare(i, 3, "\\U+") == 0 && utf8.size() - i >= 7) {
            char32_t cp = 0;
            bool hex = true;
            for (std::size_t k = 3; k < 7; ++k) {
                const int d = hex_digit(utf8[i + k]);
                hex = hex && d >= 0;
                cp = (cp << 4) | static_cast<char32_t>(d < 0 ? 0 : d);
            }
            // With a non-hex digit, the backslash is copied as it is and the scan goes on from the
            // next byte.
            if (hex) {
                // \U+00B0 becomes C2 B0, and a surrogate value becomes U+FFFD; i += 6 together
                // with the loop's ++i passes the whole escape.
                append_utf8(out, (cp >= 0xD800 && cp <= 0xDFFF) ? kReplacement : cp);
                i += 6;
                continue;
            }
        }
        out += utf8[i];
    }
    return out;
}

}  // namespace tavrix::io::dxf::detail
