// The `library` submodule: shape and point functions. Most forward to the engine's shape
// library; the rectangle, the triangle, the circle of given area and `points_cercle` are
// closed forms computed here.
#include <cmath>
#include <numbers>

#include "docs/library.hpp"
#include "registry.hpp"
#include "tavrix/library.hpp"

namespace tavrix::py {
namespace {

namespace lib = tavrix::library;

Result<Geometry> one_ring(Ring ring) { return Geometry::from_contours(std::span<const Ring>(&ring, 1), {}); }

Ref rectangular_section(Args& a) {
    const auto d = a.get<double>("d");
    const auto b = a.get<double>("b");
    return to_py(one_ring({{0.0, 0.0}, {b, 0.0}, {b, d}, {0.0, d}}));
}

Ref triangular_section(Args& a) {
    const auto b = a.get<double>("b");
    const auto h = a.get<double>("h");
    return to_py(one_ring({{0.0, 0.0}, {b, 0.0}, {0.0, h}}));
}

// The regular n-gon of the given area: its side from the area, then the diameter of the
// circle through its vertices.
Ref circular_section_by_area(Args& a) {
    const auto area = a.get<double>("area");
    const auto n = a.get<std::uint64_t>("n");
    const double count = static_cast<double>(n);
    const double s = 2.0 * std::sqrt(area / count);
    const double k = std::tan(std::numbers::pi / count);
    const double side = std::sqrt(k) * s;
    const double apothem = side / (k + k);
    const double half_side = side * 0.5;
    const double diameter = 2.0 * std::sqrt(half_side * half_side + apothem * apothem);
    return to_py(lib::primitives::circular_section(diameter, n));
}

Ref points_cercle(Args& a) {
    const auto cx = a.get<double>("cx");
    const auto cy = a.get<double>("cy");
    const auto d = a.get<double>("d");
    const auto n = a.get<std::uint64_t>("n");
    unwrap(lib::check_point_count(n));
    const double rho = d * 0.5;
    const double count = static_cast<double>(n);
    std::vector<Point> points(n);
    for (std::uint64_t i = 0; i < n; ++i) {
        const double theta = (static_cast<double>(i) + static_cast<double>(i)) * std::numbers::pi / count;
        points[i] = Point{cx + rho * std::cos(theta), cy + rho * std::sin(theta)};
    }
    return to_py(points);
}

Ref points_arc(Args& a) {
    const auto cx = a.get<double>("cx");
    const auto cy = a.get<double>("cy");
    const auto r = a.get<double>("r");
    const auto theta0 = a.get<double>("theta0");
    const auto theta1 = a.get<double>("theta1");
    const auto n = a.get<std::uint64_t>("n");
    return to_py(lib::points_arc(n, cx, cy, r, theta0, theta1));
}

Ref points_droite(Args& a) {
    const auto p0 = a.get<Point>("p0");
    const auto p1 = a.get<Point>("p1");
    const auto n = a.get<std::uint64_t>("n");
    return to_py(lib::points_droite(n, p0, p1));
}

}  // namespace

std::vector<MethodDef> library_functions() {
    using namespace lib::primitives;
    using namespace lib::steel;
    return {
        function<&py::rectangular_section>(doc::rectangular_section),
        function<&forward<&circular_section>>(doc::circular_section),
        function<&py::circular_section_by_area>(doc::circular_section_by_area),
        function<&forward<&elliptical_section>>(doc::elliptical_section),
        function<&py::triangular_section>(doc::triangular_section),
        function<&forward<&cruciform_section>>(doc::cruciform_section),
        function<&forward<&i_section>>(doc::i_section),
        function<&forward<&channel_section>>(doc::channel_section),
        function<&forward<&tee_section>>(doc::tee_section),
        function<&forward<&i_section_asymmetric>>(doc::i_section_asymmetric),
        function<&forward<&tee_encorbellement>>(doc::tee_encorbellement),
        function<&forward<&angle_section>>(doc::angle_section),
        function<&forward<&rectangular_hollow_section>>(doc::rectangular_hollow_section),
        function<&forward<&circular_hollow_section>>(doc::circular_hollow_section),
        function<&forward<&elliptical_hollow_section>>(doc::elliptical_hollow_section),
        function<&forward<&cee_section>>(doc::cee_section),
        function<&forward<&zed_section>>(doc::zed_section),
        function<&forward<&bulb_section>>(doc::bulb_section),
        function<&forward<&box_girder_section>>(doc::box_girder_section),
        function<&forward<&caisson_section>>(doc::caisson_section),
        function<&py::points_droite>(doc::points_droite),
        function<&py::points_arc>(doc::points_arc),
        function<&py::points_cercle>(doc::points_cercle),
    };
}

}  // namespace tavrix::py
