// The `library` submodule: shape and point functions of the engine's shape library. The shapes
// take their arguments in the engine's order; the point generators take the count last.
#include "docs/library.hpp"
#include "registry.hpp"
#include "tavrix/library.hpp"

namespace tavrix::py {
namespace {

namespace lib = tavrix::library;

// Python passes cx, cy, d, then n, but the engine takes the count first. For example, cx=0, cy=0,
// d=2, n=8 calls lib::points_cercle(8, 0, 0, 2).
Ref points_cercle(Args& a) {
    const auto cx = a.get<double>("cx");
    const auto cy = a.get<double>("cy");
    const auto d = a.get<double>("d");
    const auto n = a.get<std::uint64_t>("n");
    return to_py(lib::points_cercle(n, cx, cy, d));
}

// Same reordering as points_cercle: the count n is read last from Python but passed first, with
// theta0 and theta1 passed through unchanged.
Ref points_arc(Args& a) {
    const auto cx = a.get<double>("cx");
    const auto cy = a.get<double>("cy");
    const auto r = a.get<double>("r");
    const auto theta0 = a.get<double>("theta0");
    const auto theta1 = a.get<double>("theta1");
    const auto n = a.get<std::uint64_t>("n");
    return to_py(lib::points_arc(n, cx, cy, r, theta0, theta1));
}

// The two endpoints are converted before the count, and the count is again moved to the engine's
// first position.
Ref points_droite(Args& a) {
    const auto p0 = a.get<Point>("p0");
    const auto p1 = a.get<Point>("p1");
    const auto n = a.get<std::uint64_t>("n");
    return to_py(lib::points_droite(n, p0, p1));
}

}  // namespace

// The shape functions go through forward, which passes their arguments in the engine's own order.
// The three point generators use the local wrappers above, which move the count.
std::vector<MethodDef> library_functions() {
    using namespace lib::primitives;
    using namespace lib::steel;
    // The submodule lists its functions in the order of this vector.
    return {
        function<&forward<&rectangular_section>>(doc::rectangular_section),
        function<&forward<&circular_section>>(doc::circular_section),
        function<&forward<&circular_section_by_area>>(doc::circular_section_by_area),
        function<&forward<&elliptical_section>>(doc::elliptical_section),
        function<&forward<&triangular_section>>(doc::triangular_section),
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
