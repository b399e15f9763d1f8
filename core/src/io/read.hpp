// What the DXF and Gmsh readers share: a whole file read by path, UTF-8 validation, and the
// decimal syntax of integers and floating-point numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "tavrix/interrupt.hpp"

namespace tavrix::io::detail {

// The file at `path`, opened for reading only and read whole; or why it cannot be read: the
// operating system's message, or ours for a path holding a null byte or a file larger than
// any drawing or mesh of a cross-section (which also stops an endless stream such as a pipe).
// `stop` is polled between chunks, and at once when a signal breaks off the open or a read
// that waits (a pipe without a writer or without data): when it stops the read, the caller
// finds `stop.stopped()` set and drops the text of the failure; another signal lets the wait go
// on.
std::expected<std::string, std::string> read_whole_file(const std::string& path, Stop stop = {});

// Byte length of the well-formed UTF-8 sequence at `i` (no overlong form, no surrogate,
// nothing past U+10FFFF), or 0.
std::size_t utf8_sequence(std::string_view s, std::size_t i);

// Whether `s` is well-formed UTF-8 throughout. `stop` is polled every few hundred kilobytes;
// when it stops the check, the answer is false and the caller finds `stop.stopped()` set.
bool valid_utf8(std::string_view s, Stop stop = {});

// An optional "+" or "-", then decimal digits and nothing else, within the range of the type.
std::optional<std::int64_t> parse_int64(std::string_view s);
// An optional "+", then decimal digits and nothing else, within the range of the type.
std::optional<std::uint64_t> parse_uint64(std::string_view s);

// The usual decimal syntax (optional sign, fraction and exponent) and the words inf, infinity
// and nan in any case. A literal beyond the range of a double is infinite, one below it zero,
// whatever the C locale says.
std::optional<double> parse_double(std::string_view s);

}  // namespace tavrix::io::detail
