// What the DXF and Gmsh readers share: a whole file read by path, UTF-8 validation, and the
// decimal syntax of integers and floating-point numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tavrix::io::detail {

// The file at `path`, opened for reading only and read whole; or why it cannot be read: the
// operating system's message, or ours for a path holding a null byte or a file larger than
// any drawing or mesh of a cross-section (which also stops an endless stream such as a pipe).
std::expected<std::string, std::string> read_whole_file(const std::string& path);

// Byte length of the well-formed UTF-8 sequence at `i` (no overlong form, no surrogate,
// nothing past U+10FFFF), or 0.
std::size_t utf8_sequence(std::string_view s, std::size_t i);

bool valid_utf8(std::string_view s);

// An optional "+" or "-", then decimal digits and nothing else, within the range of the type.
std::optional<std::int64_t> parse_int64(std::string_view s);
// An optional "+", then decimal digits and nothing else, within the range of the type.
std::optional<std::uint64_t> parse_uint64(std::string_view s);

// The usual decimal syntax (optional sign, fraction and exponent) and the words inf, infinity
// and nan in any case. A literal beyond the range of a double is infinite, one below it zero,
// whatever the C locale says.
std::optional<double> parse_double(std::string_view s);

}  // namespace tavrix::io::detail
