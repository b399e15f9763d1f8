// Inside the DXF reader: group codes and their value types, the two sources of
// (group code, value) pairs (text and binary DXF), text decoding and error wording.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tavrix/io/dxf.hpp"

namespace tavrix::io::dxf::detail {

// Every failure of the reader, with the loader's wording around the reader's own text.
inline std::unexpected<TavrixError> load_error(std::string_view what) {
    return fail(ErrorKind::ImportFailed, "DXF load failed: " + std::string(what));
}

// A short, printable, quoted excerpt of file content for an error message.
std::string excerpt(std::string_view raw);

// ---- Group codes ----

enum class ValueType : std::uint8_t { String, Double, Int16, Int32, Int64, Bool, Binary };

// The value type of a group code by the DXF tables of code ranges; none for codes outside
// them (a text file may still carry those, a binary one cannot be read past them).
std::optional<ValueType> value_type(int code);

// One (group code, value) pair. A text value stays unparsed until a field asks for it, so a
// field the drawing model never reads cannot make a file unreadable.
struct Pair {
    int code = 0;
    std::string_view text;    // text form: the value line; binary form: a string value
    double number = 0.0;      // binary form, Double codes
    std::int64_t integer = 0; // binary form, integer and Bool codes
    bool binary = false;
    std::size_t where = 0;    // line number (text) or byte offset (binary) of the value
};

// Where a pair came from, for messages: "line 12" or "byte 345".
std::string position(const Pair& pair);

Result<double> as_double(const Pair& pair);
// An integer within [lo, hi]; text is checked digit by digit for overflow.
Result<std::int64_t> as_integer(const Pair& pair, std::int64_t lo, std::int64_t hi);
// A value line with surrounding blanks removed (names of sections, entities, variables).
std::string_view trimmed(std::string_view text);

// Text DXF: a group-code line, then a value line; lines end at LF, a CR before it is dropped.
class TextSource {
public:
    explicit TextSource(std::string_view bytes);
    // The next pair; false at the end of the data.
    Result<bool> next(Pair& pair);

private:
    bool next_line(std::string_view& line);
    std::string_view data_;
    std::size_t pos_ = 0;
    std::size_t line_ = 0;
};

// Binary DXF after its 22-byte sentinel: little-endian group codes of two bytes (one byte,
// with 255 escaping a two-byte code, in the oldest files) and values in their binary types.
class BinarySource {
public:
    explicit BinarySource(std::string_view bytes);
    Result<bool> next(Pair& pair);

private:
    bool take(std::size_t n, std::string_view& out);
    std::string_view data_;
    std::size_t pos_;
    bool two_byte_codes_;
};

inline constexpr std::string_view kBinarySentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};
inline constexpr std::string_view kDxbSentinel{"AutoCAD DXB 1.0\r\n\x1a\0", 19};

// ---- Text ----

// How the strings of a drawing are encoded: UTF-8 from format AC1021 on; before it, in the
// drawing's code page, read as Windows-1252 (the usual one) unless the string is valid UTF-8.
struct TextEncoding {
    bool utf8 = false;
};

// A string of the file as UTF-8: legacy bytes decoded (a string that is valid UTF-8 is kept
// as it is), invalid sequences replaced by U+FFFD, and \U+XXXX escapes expanded.
std::string decode_text(std::string_view raw, TextEncoding encoding);

// The DXB form (its own record layout; see dxb.cpp).
Result<Drawing> parse_dxb(std::string_view bytes, Stop stop);

// Pairs or records read between two polls of the caller's Stop.
inline constexpr std::uint64_t kPollEvery = 1024;

}  // namespace tavrix::io::dxf::detail
