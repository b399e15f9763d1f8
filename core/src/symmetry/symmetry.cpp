/*
 * Turns a SYMETRIE word into one of three symmetry codes and completes a partial section by
 * mirroring it. Each code maps to a fixed sequence of reflections about the coordinate axes.
 * complete_geometry applies these in order, each time uniting the current region with its mirror
 * image, so later steps mirror the result already completed.
 */
#include "tavrix/symmetry.hpp"

#include <array>
#include <string>

#include "tavrix/format.hpp"
#include "tavrix/ops.hpp"
#include "tavrix/words.hpp"

namespace tavrix {
namespace {

constexpr std::array<MirrorStep, 1> kStepsY{MirrorStep::ReflectY};
constexpr std::array<MirrorStep, 1> kStepsZ{MirrorStep::ReflectX};
// Two steps: the second mirrors the union made by the first, so the input ends up in four copies.
constexpr std::array<MirrorStep, 2> kStepsYZ{MirrorStep::ReflectX, MirrorStep::ReflectY};

}  // namespace

Result<Symmetry> Symmetry::parse(std::string_view word) {
    static constexpr Word<Value> kCodes[] = {{"y", Y}, {"z", Z}, {"yz", YZ}, {"zy", YZ}};
    // Trimmed and ASCII-lowercased, so " Yz " and "ZY" both give YZ.
    const std::string folded = ascii_lower(trim_unicode(word));
    if (const auto code = find_word(folded, kCodes)) return Symmetry(*code);
    return fail(ErrorKind::UnsupportedOperation,
                fill("unknown SYMETRIE {} (expected Y, Z, or YZ)", quoted_word(folded)));
}

std::span<const MirrorStep> Symmetry::mirror_steps() const noexcept {
    switch (value_) {
        case Y: return kStepsY;
        case Z: return kStepsZ;
        case YZ: return kStepsYZ;
    }
    // Reached only for a value outside the three codes; an empty step list leaves the geometry
    // unmirrored.
    return {};
}

namespace symmetry {

Affine mirror_matrix(MirrorStep step) {
    return step == MirrorStep::ReflectX ? affine::across_vertical_line(0.0) : affine::across_horizontal_line(0.0);
}

Result<Geometry> complete_geometry(std::span<const Polygon> polygons, std::span<const MirrorStep> steps,
                                   Stop stop) {
    // A reflection keeps the net area exactly, so accepting the copy first fails exactly
    // when the first reflection would.
    auto current = Geometry::from_region(std::vector<Polygon>(polygons.begin(), polygons.end()), stop);
    if (!current) return current;
    for (const MirrorStep step : steps) {
        auto image = current->transformed(mirror_matrix(step), stop);
        if (!image) return image;
        auto united = ops::boolean(current->polygons(), image->polygons(), ops::BoolOp::Union, stop);
        if (!united) return std::unexpected(std::move(united.error()));
        current = Geometry::from_region(std::move(*united), stop);
        if (!current) return current;
    }
    return current;
}

}  // namespace symmetry
}  // namespace tavrix
