// Solid primitive shapes: circle, ellipse and cross centred on the origin; rectangle and right
// triangle with a corner there.
#include <cmath>

#include "library/ring.hpp"

namespace tavrix::library::primitives {

using detail::kHalfPi;
using detail::kPi;
using detail::kThreeHalfPi;

Result<Geometry> circular_section(double d, std::uint64_t n) {
    const double rho = d * 0.5;
    return detail::solid(detail::ellipse_ring(n, rho, rho));
}

Result<Geometry> circular_section_by_area(double area, std::uint64_t n) {
    const double count = static_cast<double>(n);
    const double s = 2.0 * std::sqrt(area / count);
    const double k = std::tan(kPi / count);
    const double side = std::sqrt(k) * s;
    const double apothem = side / (k + k);
    const double half_side = side * 0.5;
    const double diameter = 2.0 * std::sqrt(half_side * half_side + apothem * apothem);
    return circular_section(diameter, n);
}

Result<Geometry> elliptical_section(double d_x, double d_y, std::uint64_t n) {
    return detail::solid(detail::ellipse_ring(n, d_x * 0.5, d_y * 0.5));
}

Result<Geometry> cruciform_section(double d, double b, double t, double r, std::uint64_t n_r) {
    const double ht = t * 0.5, hd = d * 0.5, hb = b * 0.5;
    const double mt = t * -0.5, md = d * -0.5, mb = b * -0.5;
    // Counter-clockwise from the bottom end of the vertical arm; the fillets of the four
    // re-entrant corners turn clockwise.
    detail::RingBuilder ring;
    ring.point(mt, md)
        .point(ht, md)
        .arc(n_r, false, ht + r, mt - r, r, kPi)
        .point(hb, mt)
        .point(hb, ht)
        .arc(n_r, false, ht + r, ht + r, r, kThreeHalfPi)
        .point(ht, hd)
        .point(mt, hd)
        .arc(n_r, false, mt - r, ht + r, r, 0.0)
        .point(mb, ht)
        .point(mb, mt)
        .arc(n_r, false, mt - r, mt - r, r, kHalfPi);
    return detail::solid(ring.take());
}

Result<Geometry> rectangular_section(double d, double b) {
    return detail::solid(Ring{{0.0, 0.0}, {b, 0.0}, {b, d}, {0.0, d}});
}

Result<Geometry> triangular_section(double b, double h) { return detail::solid(Ring{{0.0, 0.0}, {b, 0.0}, {0.0, h}}); }

}  // namespace tavrix::library::primitives
