// The two sources of (group code, value) pairs and the conversion of values to numbers.
#include <bit>

#include "io/dxf/reader.hpp"
#include "io/read.hpp"
#include "tavrix/format.hpp"

namespace tavrix::io::dxf::detail {
namespace {

using io::detail::parse_double;
using io::detail::parse_int64;

// A closed range of group codes, first to last inclusive, that share one value type. value_type
// takes the first range in kCodeTypes that holds a code, and codes in the gaps between ranges (80
// to 89, for one) have no type.
struct CodeRange {
    int first;
    int last;
    ValueType type;
};

// Value types of the group-code ranges of the DXF reference.
constexpr CodeRange kCodeTypes[] = {
    {0, 9, ValueType::String},       {10, 59, ValueType::Double},     {60, 79, ValueType::Int16},
    {90, 99, ValueType::Int32},      {100, 100, ValueType::String},   {102, 102, ValueType::String},
    {105, 105, ValueType::String},   {110, 149, ValueType::Double},   {160, 169, ValueType::Int64},
    {170, 179, ValueType::Int16},    {210, 239, ValueType::Double},   {270, 289, ValueType::Int16},
    {290, 299, ValueType::Bool},     {300, 309, ValueType::String},   {310, 319, ValueType::Binary},
    {320, 369, ValueType::String},   {370, 389, ValueType::Int16},    {390, 399, ValueType::String},
    {400, 409, ValueType::Int16},    {410, 419, ValueType::String},   {420, 429, ValueType::Int32},
    {430, 439, ValueType::String},   {440, 459, ValueType::Int32},    {460, 469, ValueType::Double},
    {470, 481, ValueType::String},   {999, 999, ValueType::String},   {1000, 1003, ValueType::String},
    {1004, 1004, ValueType::Binary}, {1005, 1009, ValueType::String}, {1010, 1059, ValueType::Double},
    {1060, 1070, ValueType::Int16},  {1071, 1071, ValueType::Int32},
};

// Little-endian unsigned integer of `bytes.size()` bytes.
std::uint64_t little_endian(std::string_view bytes) {
    // The bytes are read from last to first, each shifted in below the ones before, so the first
    // byte ends lowest: E7 03 gives 0x03E7, 999. Only eight bytes fit in the result.
    std::uint64_t v = 0;
    for (std::size_t i = bytes.size(); i-- > 0;) v = (v << 8) | static_cast<unsigned char>(bytes[i]);
    return v;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

// A linear scan of the table. No type means that as_double and as_integer find no number, and that
// BinarySource::next stops with an error.
std::optional<ValueType> value_type(int code) {
    for (const CodeRange& r : kCodeTypes) {
        if (code >= r.first && code <= r.last) return r.type;
    }
    return std::nullopt;
}

// At most 40 bytes, each outside printable ASCII shown as '?'. That includes every byte of a
// multi-byte UTF-8 character. "..." marks a cut, and quoted_word quotes the result.
std::string excerpt(std::string_view raw) {
    constexpr std::size_t kMax = 40;
    std::string shown;
    for (std::size_t i = 0; i < raw.size() && i < kMax; ++i) {
        const auto c = static_cast<unsigned char>(raw[i]);
        shown += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    if (raw.size() > kMax) shown += "...";
    return quoted_word(shown);
}

// Returns a view into the same text, so it lives no longer than that text.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// A binary pair's `where` is a byte offset and a text pair's is a line number.
std::string position(const Pair& pair) {
    return (pair.binary ? "byte " : "line ") + std::to_string(pair.where);
}

// A binary pair already holds its decoded value. A Double code gives `number`, and an integer or
// Bool code gives `integer` as a double. A string, binary or unknown code is an error. A text pair
// is parsed whatever type its code has.
Result<double> as_double(const Pair& pair) {
    if (pair.binary) {
        const auto type = value_type(pair.code);
        if (type == ValueType::Double) return pair.number;
        if (type && *type != ValueType::String && *type != ValueType::Binary) return static_cast<double>(pair.integer);
        return load_error(fill("{}: group code {} holds no number", position(pair), std::to_string(pair.code)));
    }
    const auto v = parse_double(trimmed(pair.text));
    if (!v) {
        return load_error(fill("{}: group code {} has the value {}, which is not a number", position(pair),
                               std::to_string(pair.code), excerpt(pair.text)));
    }
    return *v;
}

// Bounds are inclusive and checked for both sources. A binary Double is refused even when it holds
// a whole number.
Result<std::int64_t> as_integer(const Pair& pair, std::int64_t lo, std::int64_t hi) {
    std::int64_t v = 0;
    if (pair.binary) {
        const auto type = value_type(pair.code);
        if (!type || *type == ValueType::String || *type == ValueType::Binary || *type == ValueType::Double) {
            return load_error(fill("{}: group code {} holds no integer", position(pair), std::to_string(pair.code)));
        }
        v = pair.integer;
    } else if (const auto parsed = parse_int64(trimmed(pair.text))) {
        v = *parsed;
    } else {
        return load_error(fill("{}: group code {} has the value {}, which is not an integer in range",
                               position(pair), std::to_string(pair.code), excerpt(pair.text)));
    }
    if (v < lo || v > hi) {
        return load_error(fill("{}: group code {} has the value {}, outside {} to {}", position(pair),
                               std::to_string(pair.code), std::to_string(v), std::to_string(lo),
                               std::to_string(hi)));
    }
    return v;
}

// ---- Text DXF ----

TextSource::TextSource(std::string_view bytes) : data_(bytes) {
    // Skips a UTF-8 byte order mark so the first code line parses. Line numbers are unchanged.
    if (data_.starts_with("\xEF\xBB\xBF")) data_.remove_prefix(3);
}

// Splits at '\n' and drops one trailing '\r', so CRLF files read the same. A last line with no
// newline is still returned. line_ becomes the 1-based number of the line just returned.
bool TextSource::next_line(std::string_view& line) {
    if (pos_ >= data_.size()) return false;
    const std::size_t end = data_.find('\n', pos_);
    const std::size_t stop = end == std::string_view::npos ? data_.size() : end;
    line = data_.substr(pos_, stop - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos_ = end == std::string_view::npos ? data_.size() : end + 1;
    ++line_;
    return true;
}

Result<bool> TextSource::next(Pair& pair) {
    std::string_view code_line;
    if (!next_line(code_line)) return false;
    const std::string_view code_text = trimmed(code_line);
    // A blank code line with only blanks after it ends the pairs as the end of the data would. A
    // blank line with more after it goes on to parse_int64.
    if (code_text.empty() && trimmed(data_.substr(pos_)).empty()) return false;  // blank tail
    const auto parsed = parse_int64(code_text);
    const std::int64_t code = parsed.value_or(0);
    // Accepts codes read either as signed or as unsigned 16-bit values. The code's type is not
    // checked against value_type here.
    if (!parsed || code < -32768 || code > 65535) {
        return load_error(fill("line {}: expected a group code, found {}", std::to_string(line_), excerpt(code_line)));
    }
    std::string_view value;
    // The value is kept as raw, untrimmed text, and as_double and as_integer convert it. `where`
    // is the value line's number.
    if (!next_line(value)) {
        return load_error(fill("line {}: group code {} has no value line", std::to_string(line_),
                               std::to_string(code)));
    }
    // Reset so that no field of the previous pair survives.
    pair = Pair{};
    pair.code = static_cast<int>(code);
    pair.text = value;
    pair.where = line_;
    return true;
}

// ---- Binary DXF ----

BinarySource::BinarySource(std::string_view bytes) : data_(bytes), pos_(kBinarySentinel.size()) {
    // The first pair is 0/SECTION (or a 999 comment): two zero bytes, or 999 in two bytes,
    // mark two-byte group codes; one zero byte followed by the text, one-byte codes.
    const std::string_view first = data_.substr(std::min(pos_, data_.size()), 2);
    // Chooses the width of every code for the whole file.
    two_byte_codes_ = first == std::string_view("\0\0", 2) || first == "\xE7\x03";
}

// Takes exactly n bytes or none, and on failure leaves pos_ where it was.
bool BinarySource::take(std::size_t n, std::string_view& out) {
    if (data_.size() - pos_ < n) return false;
    out = data_.substr(pos_, n);
    pos_ += n;
    return true;
}

// `start` is the group's first byte and is used in errors. `where` is the value's first byte, just
// past the code.
Result<bool> BinarySource::next(Pair& pair) {
    if (pos_ >= data_.size()) return false;
    const std::size_t start = pos_;
    auto truncated = [&] { return load_error(fill("byte {}: the file ends inside a group", std::to_string(start))); };
    std::string_view bytes;
    int code = 0;
    if (two_byte_codes_) {
        if (!take(2, bytes)) return truncated();
        code = static_cast<int>(little_endian(bytes));
    } else {
        if (!take(1, bytes)) return truncated();
        code = static_cast<unsigned char>(bytes[0]);
        // In one-byte mode, 255 escapes to a two-byte code that follows.
        if (code == 255) {
            if (!take(2, bytes)) return truncated();
            code = static_cast<int>(little_endian(bytes));
        }
    }
    const auto type = value_type(code);
    // The type gives the length of the value, so a group with an unknown code cannot be stepped
    // over.
    if (!type) {
        return load_error(fill("byte {}: unknown group code {}", std::to_string(start), std::to_string(code)));
    }
    pair = Pair{};
    pair.code = code;
    pair.binary = true;
    pair.where = pos_;
    switch (*type) {
        case ValueType::String: {
            // Strings run to a NUL, which is consumed. A file with no NUL is counted as truncated.
            const std::size_t nul = data_.find('\0', pos_);
            if (nul == std::string_view::npos) return truncated();
            pair.text = data_.substr(pos_, nul - pos_);
            pos_ = nul + 1;
            break;
        }
        case ValueType::Double:
            if (!take(8, bytes)) return truncated();
            // Eight little-endian bytes taken as the bits of a double.
            pair.number = std::bit_cast<double>(little_endian(bytes));
            break;
        case ValueType::Int16:
            if (!take(2, bytes)) return truncated();
            // The cast sign-extends: FF FF gives -1, not 65535.
            pair.integer = static_cast<std::int16_t>(little_endian(bytes));
            break;
        case ValueType::Int32:
            if (!take(4, bytes)) return truncated();
            pair.integer = static_cast<std::int32_t>(little_endian(bytes));
            break;
        case ValueType::Int64:
            if (!take(8, bytes)) return truncated();
            pair.integer = static_cast<std::int64_t>(little_endian(bytes));
            break;
        case ValueType::Bool:
            if (!take(1, bytes)) return truncated();
            // Stored as the raw byte, 0 to 255.
            pair.integer = static_cast<unsigned char>(bytes[0]);
            break;
        case ValueType::Binary: {
            // A length byte (0 to 255) followed by that many bytes, kept as a view into the data.
            if (!take(1, bytes)) return truncated();
            const std::size_t length = static_cast<unsigned char>(bytes[0]);
            if (!take(length, bytes)) return truncated();
            pair.text = bytes;
            break;
        }
    }
    return true;
}

}  // namespace tavrix::io::dxf::detail
