// The Python Geometry class: construction, measures and Boolean operations.
#include "docs/geometry.hpp"
#include "registry.hpp"
#include "tavrix/ops.hpp"

namespace tavrix::py {
namespace {

using GeometryObj = Object<Geometry>;
using Rings = std::vector<Ring>;

Result<Geometry> construct(Args& a) {
    const auto outers = a.get<Rings>("outers");
    const auto holes = a.get<std::optional<Rings>>("holes");
    return Geometry::from_contours(outers, holes ? *holes : Rings{});
}

Ref from_polygons(Args& a) { return to_py(Geometry::from_polygons(a.get<Rings>("contours"))); }

double area(GeometryObj& self) { return self.value.net_area(); }
double perimeter(GeometryObj& self) { return self.value.perimeter(); }

Ref bounds(GeometryObj& self) {
    const Bounds b = self.value.bounds();
    return to_py(std::tuple{b.xmin, b.ymin, b.xmax, b.ymax});
}

Ref contours(GeometryObj& self, Args&) {
    auto c = self.value.contours();
    return new_tuple({to_py(c.outers), to_py(c.holes)});
}

template <ops::BoolOp Op>
Ref combine_method(GeometryObj& self, Args& a) {
    return to_py(ops::combine(self.value, a.object<Geometry>("other").value, Op));
}

template <ops::BoolOp Op>
Ref combine_operator(GeometryObj& lhs, GeometryObj& rhs) {
    return to_py(ops::combine(lhs.value, rhs.value, Op));
}

}  // namespace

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
