// The Python Geometry class: construction, measures, Boolean operations, transforms, offset,
// split, alignment and symmetric completion.
#include "binding/words.hpp"
#include "docs/geometry.hpp"
#include "registry.hpp"
#include "tavrix/ops.hpp"
#include "tavrix/symmetry.hpp"

namespace tavrix::py {
namespace {

using GeometryObj = Object<Geometry>;
using Rings = std::vector<Ring>;

// Building a geometry of millions of points takes seconds: Ctrl-C stops it (with the lock held).
Result<Geometry> construct(Args& a) {
    // The outer rings are converted before the optional holes, so a bad "outers" argument is
    // reported first. When holes is None, an empty ring list is passed, so from_contours always
    // receives a vector.
    const auto outers = a.get<Rings>("outers");
    const auto holes = a.get<std::optional<Rings>>("holes");
    return interruptible([&](Stop stop) { return Geometry::from_contours(outers, holes ? *holes : Rings{}, stop); });
}

// Reads one list of contours. This method converts its interruptible result with to_py itself,
// whereas the constructor hands its Result to the init slot.
Ref from_polygons(Args& a) {
    const auto contours = a.get<Rings>("contours");
    return to_py(interruptible([&](Stop stop) { return Geometry::from_polygons(contours, stop); }));
}

// The getter named area reports net_area.
double area(GeometryObj& self) { return self.value.net_area(); }
double perimeter(GeometryObj& self) { return self.value.perimeter(); }

// The four bounds go to Python as a flat tuple in the order (xmin, ymin, xmax, ymax). For example,
// a unit square with its corner at the origin gives (0, 0, 1, 1).
Ref bounds(GeometryObj& self) {
    const Bounds b = self.value.bounds();
    return to_py(std::tuple{b.xmin, b.ymin, b.xmax, b.ymax});
}

// Takes no arguments and returns a 2-tuple (outers, holes) built from one contours() call.
Ref contours(GeometryObj& self, Args&) {
    auto c = self.value.contours();
    return new_tuple({to_py(c.outers), to_py(c.holes)});
}

// One instantiation per Boolean operation backs each named method. The other operand is read as a
// Geometry object, and self is the left operand of ops::combine.
template <ops::BoolOp Op>
Ref combine_method(GeometryObj& self, Args& a) {
    const Geometry& other = a.object<Geometry>("other").value;
    return to_py(interruptible([&](Stop stop) { return ops::combine(self.value, other, Op, stop); }));
}

// Backs the number slots |, -, & and ^. The two operands arrive already unpacked by
// binary_operator, with lhs as the left operand, so a - b computes a minus b.
template <ops::BoolOp Op>
Ref combine_operator(GeometryObj& lhs, GeometryObj& rhs) {
    return to_py(interruptible([&](Stop stop) { return ops::combine(lhs.value, rhs.value, Op, stop); }));
}

// dx is converted before dy. The shift runs under interruptible, and its result is converted back
// with to_py.
Ref shift(GeometryObj& self, Args& a) {
    const double dx = a.get<double>("dx");
    const double dy = a.get<double>("dy");
    return to_py(interruptible([&](Stop stop) { return self.value.shift(dx, dy, stop); }));
}

// An absent origin is passed as an empty optional, leaving the choice of centre to the engine.
Ref rotate(GeometryObj& self, Args& a) {
    const double angle = a.get<double>("angle");
    const auto origin = a.get<std::optional<Point>>("origin");
    return to_py(interruptible([&](Stop stop) { return self.value.rotate(angle, origin, stop); }));
}

Ref align_center(GeometryObj& self, Args& a) {
    const auto to = a.get<std::optional<Point>>("to");
    return to_py(interruptible([&](Stop stop) { return self.value.align_center(to, stop); }));
}

// amount is converted before n_segments, so a bad amount is reported first.
Ref offset_perimeter(GeometryObj& self, Args& a) {
    const double amount = a.get<double>("amount");
    const auto n_segments = a.get<std::uint64_t>("n_segments");
    return to_py(interruptible([&](Stop stop) { return self.value.offset_perimeter(amount, n_segments, stop); }));
}

// Reflection across the line y = about (axis x) or x = about (axis y); case counts only here.
constexpr Word<MirrorAxis> kMirrorAxes[] = {
    {"x", MirrorAxis::X},
    {"X", MirrorAxis::X},
    {"y", MirrorAxis::Y},
    {"Y", MirrorAxis::Y},
};

// Both arguments are converted before the axis word is parsed, so a bad "about" is reported ahead
// of an unknown axis. Only exact words match: "x" and "X" work, but " x" raises with the given
// word in the message.
Ref mirror(GeometryObj& self, Args& a) {
    const auto axis = a.get<std::string>("axis");
    const double about = a.get<double>("about");
    const MirrorAxis across = parse_word(axis, kMirrorAxes, "mirror axis must be 'x' or 'y', got {}");
    return to_py(interruptible([&](Stop stop) { return self.value.mirror(across, about, stop); }));
}

// Only lower-case words are listed and align_to does not lower-case its input, so "Left" is
// rejected.
constexpr Word<AlignSide> kAlignSides[] = {
    {"left", AlignSide::Left},
    {"right", AlignSide::Right},
    {"top", AlignSide::Top},
    {"bottom", AlignSide::Bottom},
};

// The other geometry is converted first and the side word is parsed right after.
Ref align_to(GeometryObj& self, Args& a) {
    const Geometry& other = a.object<Geometry>("other").value;
    const auto side = parse_word(a.get<std::string>("side"), kAlignSides,
                                 "align_to side must be left/right/top/bottom, got {}");
    return to_py(interruptible([&](Stop stop) { return self.value.align_to(other, side, stop); }));
}

// unwrap raises on failure before any tuple is built. On success the two halves are moved into a
// 2-tuple (left, right).
Ref split(GeometryObj& self, Args& a) {
    const auto p1 = a.get<Point>("p1");
    const auto p2 = a.get<Point>("p2");
    auto [left, right] = unwrap(interruptible([&](Stop stop) { return self.value.split(p1, p2, stop); }));
    return new_tuple({to_py(std::move(left)), to_py(std::move(right))});
}

// The symmetry word is parsed and unwrapped before the interruptible call, so an invalid word
// raises without starting the completion, which works on the polygons and the mirror steps.
Ref complete_symmetry(GeometryObj& self, Args& a) {
    const Symmetry sym = unwrap(Symmetry::parse(a.get<std::string>("sym")));
    return to_py(interruptible(
        [&](Stop stop) { return symmetry::complete_geometry(self.value.polygons(), sym.mirror_steps(), stop); }));
}

}  // namespace

// The four Boolean operations are exposed twice, as named methods and as the |, -, & and ^
// operators. Both forms call ops::combine with the same BoolOp.
ClassDef Class<Geometry>::def{
    .name = "Geometry",
    .doc = doc::geometry,
    .init = constructor<&construct>(),
    .methods =
        {
            method<&from_polygons>(doc::geometry_from_polygons),
            method<&contours>(doc::geometry_contours),
            method<&combine_method<ops::BoolOp::Union>>(doc::geometry_union),
            method<&combine_method<ops::BoolOp::Difference>>(doc::geometry_difference),
            method<&combine_method<ops::BoolOp::Intersection>>(doc::geometry_intersection),
            method<&combine_method<ops::BoolOp::Xor>>(doc::geometry_symmetric_difference),
            method<&shift>(doc::geometry_shift),
            method<&rotate>(doc::geometry_rotate),
            method<&mirror>(doc::geometry_mirror),
            method<&align_center>(doc::geometry_align_center),
            method<&align_to>(doc::geometry_align_to),
            method<&offset_perimeter>(doc::geometry_offset_perimeter),
            method<&split>(doc::geometry_split),
            method<&complete_symmetry>(doc::geometry_complete_symmetry),
        },
    .getters =
        {
            getter<&area>("area"),
            getter<&perimeter>("perimeter"),
            getter<&bounds>("bounds", doc::geometry_bounds),
        },
    .slots =
        {
            {Py_nb_or, reinterpret_cast<void*>(&binary_operator<Geometry, &combine_operator<ops::BoolOp::Union>>)},
            {Py_nb_subtract,
             reinterpret_cast<void*>(&binary_operator<Geometry, &combine_operator<ops::BoolOp::Difference>>)},
            {Py_nb_and,
             reinterpret_cast<void*>(&binary_operator<Geometry, &combine_operator<ops::BoolOp::Intersection>>)},
            {Py_nb_xor, reinterpret_cast<void*>(&binary_operator<Geometry, &combine_operator<ops::BoolOp::Xor>>)},
        },
};

}  // namespace tavrix::py
