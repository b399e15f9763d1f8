#include "tavrix/symmetry.hpp"

#include <array>
#include <string>

#include "tavrix/format.hpp"
#include "tavrix/ops.hpp"

namespace tavrix {
namespace {

// Length in bytes of the Unicode white-space character that `text` starts with, or 0.
std::size_t leading_space(std::string_view text) {
    if (text.empty()) return 0;
    const auto c0 = static_cast<unsigned char>(text[0]);
    if (c0 == ' ' || (c0 >= 0x09 && c0 <= 0x0d)) return 1;
    if (text.size() >= 2 && c0 == 0xc2) {
        const auto c1 = static_cast<unsigned char>(text[1]);
        if (c1 == 0x85 || c1 == 0xa0) return 2;  // U+0085, U+00A0
    }
    if (text.size() >= 3) {
        const auto c1 = static_cast<unsigned char>(text[1]);
        const auto c2 = static_cast<unsigned char>(text[2]);
        if (c0 == 0xe1 && c1 == 0x9a && c2 == 0x80) return 3;  // U+1680
        if (c0 == 0xe2 && c1 == 0x80) {
            if (c2 <= 0x8a) return 3;                             // U+2000..U+200A
            if (c2 == 0xa8 || c2 == 0xa9 || c2 == 0xaf) return 3;  // U+2028, U+2029, U+202F
        }
        if (c0 == 0xe2 && c1 == 0x81 && c2 == 0x9f) return 3;  // U+205F
        if (c0 == 0xe3 && c1 == 0x80 && c2 == 0x80) return 3;  // U+3000
    }
    return 0;
}

// Length in bytes of the Unicode white-space character that `text` ends with, or 0.
std::size_t trailing_space(std::string_view text) {
    for (std::size_t len = 1; len <= 3 && len <= text.size(); ++len) {
        const std::string_view tail = text.substr(text.size() - len);
        // A UTF-8 character starts at a byte that is not a continuation byte.
        if ((static_cast<unsigned char>(tail[0]) & 0xc0) == 0x80) continue;
        return leading_space(tail) == len ? len : 0;
    }
    return 0;
}

std::string_view trim(std::string_view text) {
    while (std::size_t n = leading_space(text)) text.remove_prefix(n);
    while (std::size_t n = trailing_space(text)) text.remove_suffix(n);
    return text;
}

constexpr std::array<MirrorStep, 1> kStepsY{MirrorStep::ReflectY};
constexpr std::array<MirrorStep, 1> kStepsZ{MirrorStep::ReflectX};
constexpr std::array<MirrorStep, 2> kStepsYZ{MirrorStep::ReflectX, MirrorStep::ReflectY};

}  // namespace

Result<Symmetry> Symmetry::parse(std::string_view word) {
    std::string folded(trim(word));
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (folded == "y") return Symmetry(Y);
    if (folded == "z") return Symmetry(Z);
    if (folded == "yz" || folded == "zy") return Symmetry(YZ);
    return fail(ErrorKind::UnsupportedOperation,
                fill("unknown SYMETRIE {} (expected Y, Z, or YZ)", quoted_word(folded)));
}

std::span<const MirrorStep> Symmetry::mirror_steps() const noexcept {
    switch (value_) {
        case Y: return kStepsY;
        case Z: return kStepsZ;
        case YZ: return kStepsYZ;
    }
    return {};
}

namespace symmetry {

Affine mirror_matrix(MirrorStep step) {
    return step == MirrorStep::ReflectX ? affine::across_vertical_line(0.0) : affine::across_horizontal_line(0.0);
}

Result<Geometry> complete_geometry(std::span<const Polygon> polygons, std::span<const MirrorStep> steps) {
    // A reflection keeps the net area exactly, so accepting the copy first fails exactly
    // when the first reflection would.
    auto current = Geometry::from_region(std::vector<Polygon>(polygons.begin(), polygons.end()));
    if (!current) return current;
    for (const MirrorStep step : steps) {
        auto image = current->transformed(mirror_matrix(step));
        if (!image) return image;
        auto united = ops::boolean(current->polygons(), image->polygons(), ops::BoolOp::Union);
        if (!united) return std::unexpected(std::move(united.error()));
        current = Geometry::from_region(std::move(*united));
        if (!current) return current;
    }
    return current;
}

}  // namespace symmetry
}  // namespace tavrix
