// Declared symmetry of a section drawn as a half or a quarter (the SECTION SYMETRIE keyword),
// and the completion of such a drawing into the whole section.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "tavrix/geometry.hpp"

namespace tavrix {

// One reflection about a coordinate axis through the origin.
enum class MirrorStep : std::uint8_t {
    ReflectX,  // (x, y) -> (-x, y), across the line x = 0
    ReflectY,  // (x, y) -> (x, -y), across the line y = 0
};

// Y: symmetric about the reference engine's Y axis (the mirror flips y); Z: about its Z axis
// (flips x); YZ: both, for a quarter-defined section.
class Symmetry {
public:
    enum Value : std::uint8_t { Y = 0, Z = 1, YZ = 2 };

    constexpr Symmetry(Value value) noexcept : value_(value) {}
    constexpr operator Value() const noexcept { return value_; }

    // "y", "z", "yz" or "zy" after trimming white space and lower-casing ASCII letters;
    // anything else is UnsupportedOperation "unknown SYMETRIE {:?} (expected Y, Z, or YZ)".
    static Result<Symmetry> parse(std::string_view word);

    // The reflections that complete a drawing, in order: Y reflects y, Z reflects x,
    // YZ reflects x then y.
    std::span<const MirrorStep> mirror_steps() const noexcept;

private:
    Value value_;
};

namespace symmetry {

// Unites the shape with its reflection for every step in turn, each reflection taken about
// the axis through the origin (never about the shape's own centre). Interrupted when `stop`
// stops it.
Result<Geometry> complete_geometry(std::span<const Polygon> polygons, std::span<const MirrorStep> steps,
                                   Stop stop = {});

// The matrix of one mirror step.
Affine mirror_matrix(MirrorStep step);

}  // namespace symmetry
}  // namespace tavrix
