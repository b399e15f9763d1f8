/*
 * Reads a file whole with POSIX open and read, up to 1 GiB, polling the caller's Stop, and
 * supplies the text helpers the format readers share. These are the length of one UTF-8 sequence,
 * a polled check that a whole buffer is UTF-8, and whole-string parsers of signed and unsigned
 * 64-bit integers and doubles. The parsers take one leading plus sign and refuse any text left
 * over, and parse_double turns an out-of-range literal into infinity or zero instead of failing.
 * File errors come back as plain strings for the callers to wrap.
 */
#include "io/read.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <limits>
#include <system_error>
#include <unistd.h>

namespace tavrix::io::detail {
namespace {

constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;

// An open file, closed when it goes.
struct Descriptor {
    // Closes the descriptor on every return of read_whole_file; copying is deleted so that it is
    // closed once.
    int fd;
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { ::close(fd); }
};

std::unexpected<std::string> os_error(int code) {
    // An error code of 0 becomes EIO, so the message never reads as success.
    return std::unexpected(std::error_code(code ? code : EIO, std::generic_category()).message());
}

// Whether a decimal literal (no sign) that does not fit a double is too large rather than too
// small: its first significant digit stands at a power of ten of 0 or more.
bool too_large(std::string_view s) {
    // Example: 0.00012e400 has three zeros after the point, so lead is -4, and the exponent 400
    // gives 396, too large; 123e-5 has lead 2 and gives -3, too small.
    std::int64_t lead = 0;   // power of ten of the first significant digit
    std::int64_t zeros = 0;  // zeros after the point before it
    bool significant = false, after_point = false;
    std::size_t i = 0;
    for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
        if (s[i] == '.') {
            after_point = true;
        } else if (!significant) {
            if (s[i] == '0') {
                if (after_point) ++zeros;
                continue;
            }
            significant = true;
            lead = after_point ? -(zeros + 1) : 0;
        } else if (!after_point) {
            ++lead;
        }
    }
    // The exponent, saturated: anything past a few thousand decides the same way.
    std::int64_t exponent = 0;
    if (i < s.size()) {
        std::string_view e = s.substr(i + 1);
        const bool negative = e.starts_with('-');
        if (e.starts_with('+') || e.starts_with('-')) e.remove_prefix(1);
        // Only digits reach here, since from_chars took the whole literal; the cap of one million
        // keeps the product from overflowing.
        for (const char c : e) exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1'000'000);
        if (negative) exponent = -exponent;
    }
    return lead + exponent >= 0;
}

template <class Int>
std::optional<Int> whole_number(std::string_view s) {
    Int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

std::expected<std::string, std::string> read_whole_file(const std::string& path, Stop stop) {
    // c_str would end the path at an embedded null byte.
    if (path.find('\0') != std::string::npos) return std::unexpected("embedded null byte in the path");
    const std::unexpected<std::string> stopped("stopped");
    int fd = -1;
    while ((fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC)) < 0) {
        if (errno != EINTR) return os_error(errno);
        if (stop.requested_now()) return stopped;
    }
    const Descriptor file{fd};
    std::string bytes;
    char chunk[1 << 16];
    while (true) {
        if (stop.requested()) return stopped;
        const ssize_t got = ::read(file.fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno != EINTR) return os_error(errno);
            if (stop.requested_now()) return stopped;
            continue;
        }
        if (got == 0) break;
        // Written as a subtraction so that the check cannot overflow; bytes never grows past
        // kMaxFileBytes.
        if (static_cast<std::size_t>(got) > kMaxFileBytes - bytes.size()) {
            return std::unexpected("the file is larger than " + std::to_string(kMaxFileBytes) + " bytes");
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

// Returns the length, 1 to 4, of the valid sequence starting at i (which must be in range), or 0.
// Lead bytes C0, C1 and those above F4 fail at once; E0 80 80 fails as overlong and ED A0 80 as a
// surrogate.
std::size_t utf8_sequence(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    char32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
    else return 0;
    if (s.size() - i < n) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

bool valid_utf8(std::string_view s, Stop stop) {
    constexpr std::size_t kPollBytes = std::size_t{1} << 18;
    std::size_t next_poll = kPollBytes;
    for (std::size_t i = 0; i < s.size();) {
        // Polled once per 256 KiB; a stop returns false, which callers can tell from invalid text
        // only by asking the Stop.
        if (i >= next_poll) {
            next_poll = i + kPollBytes;
            if (stop.requested()) return false;
        }
        const std::size_t n = utf8_sequence(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::optional<std::int64_t> parse_int64(std::string_view s) {
    // from_chars takes a "-" but no "+".
    if (s.starts_with('+')) {
        s.remove_prefix(1);
        // "+5" is read as 5, and "+-5" is refused.
        if (s.starts_with('-')) return std::nullopt;
    }
    return whole_number<std::int64_t>(s);
}

std::optional<std::uint64_t> parse_uint64(std::string_view s) {
    // An unsigned from_chars takes no sign at all.
    if (s.starts_with('+')) s.remove_prefix(1);
    return whole_number<std::uint64_t>(s);
}

std::optional<double> parse_double(std::string_view s) {
    bool negative = false;
    std::string_view body = s;
    if (body.starts_with('+') || body.starts_with('-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    // from_chars takes no "+" and accepts "nan(...)", which is no number here.
    if (body.empty() || body.front() == '+' || body.front() == '-' || body.find('(') != std::string_view::npos) {
        return std::nullopt;
    }
    double v = 0.0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
    if (end != body.data() + body.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // 1e400 becomes infinity and 1e-400 becomes zero; the sign is put back afterwards, so
        // -1e400 gives minus infinity.
        v = too_large(body) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -v : v;
}

}  // namespace tavrix::io::detail
