// The one engine error: a kind (which fixes the message prefix) and a free-text detail.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace tavrix {

enum class ErrorKind : std::uint8_t {
    DegeneratePolygon = 0,
    NonPositiveArea = 1,
    MeshNotConverged = 2,
    EmptyMesh = 3,
    SingularWarpingSystem = 4,
    PointOutsideDomain = 5,
    ImportFailed = 6,
    UnsupportedOperation = 7,
    InvalidWallGraph = 8,
    // Not one of the kinds the Python contract names: a call stopped at its caller's request
    // (tavrix/interrupt.hpp). The binding never shows it as an engine error; it raises the
    // interrupt that stopped the call instead.
    Interrupted = 9,
};

// The fixed text that starts every message of the given kind, trailing blank included.
std::string_view error_prefix(ErrorKind kind) noexcept;

struct TavrixError {
    ErrorKind kind;
    std::string detail;

    // Prefix of the kind immediately followed by the detail.
    std::string message() const;
};

template <class T>
using Result = std::expected<T, TavrixError>;

inline std::unexpected<TavrixError> fail(ErrorKind kind, std::string detail) {
    return std::unexpected(TavrixError{kind, std::move(detail)});
}

}  // namespace tavrix
