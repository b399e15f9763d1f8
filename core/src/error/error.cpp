/*
 * Turns an error kind into a fixed message prefix, and joins that prefix with the error's detail
 * to make the full message text.
 */
#include "tavrix/error.hpp"

namespace tavrix {

std::string_view error_prefix(ErrorKind kind) noexcept {
    switch (kind) {
        case ErrorKind::DegeneratePolygon: return "degenerate polygon: ";
        case ErrorKind::NonPositiveArea: return "non-positive material area: ";
        case ErrorKind::MeshNotConverged: return "mesh refinement did not converge: ";
        case ErrorKind::EmptyMesh: return "empty mesh: ";
        case ErrorKind::SingularWarpingSystem: return "singular warping system: ";
        case ErrorKind::PointOutsideDomain: return "point outside section domain: ";
        case ErrorKind::ImportFailed: return "import error: ";
        case ErrorKind::UnsupportedOperation: return "unsupported operation: ";
        case ErrorKind::InvalidWallGraph: return "invalid wall graph: ";
        case ErrorKind::Interrupted: return "interrupted: ";
    }
    // A kind outside the listed cases, such as one cast from an integer, gets an empty prefix, so
    // its message is the detail alone.
    return "";
}

// Each listed prefix ends in ": ", so the detail follows it directly.
std::string TavrixError::message() const {
    std::string out(error_prefix(kind));
    out += detail;
    return out;
}

}  // namespace tavrix
