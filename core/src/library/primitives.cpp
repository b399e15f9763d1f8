// Solid primitive shapes: circle, ellipse and cross centred on the origin; rectangle and right
// triangle with a corner there.
#include <cmath>

#include "library/ring.hpp"

namespace tavrix::library::primitives {

using detail::kHalfPi;
using detail::kPi;
using detail::kThreeHalfPi;

namespace {

// The n-gon inscribed in the circle of diameter d, for a diameter the caller checked or derived.
Result<Geometry> circle(double d, std::uint64_t n) {
    const double rho = d * 0.5;
    return detail::solid(detail::ellipse_ring(n, rho, rho));
}

}  // namespace

Result<Geometry> circular_section(double d, std::uint64_t n) {
    if (auto ok = detail::ShapeCheck("circular_section", {{"d", d}}).positive({"d"}).result(); !ok)
        return std::unexpected(ok.error());
    return circle(d, n);
}

Result<Geometry> circular_section_by_area(double area, std::uint64_t n) {
    if (auto ok = detail::ShapeCheck("circular_section_by_area", {{"area", area}}).positive({"area"}).result(); !ok)
        return std::unexpected(ok.error());
    const double count = static_cast<double>(n);
    const double s = 2.0 * std::sqrt(area / count);
    const double k = std::tan(kPi / count);
    const double side = std::sqrt(k) * s;
    const double apothem = side / (k + k);
    const double half_side = side * 0.5;
    const double diameter = 2.0 * std::sqrt(half_side * half_side + apothem * apothem);
    // Below three points the diameter is not finite, and the count is what the ring refuses.
    return circle(diameter, n);
}

Result<Geometry> elliptical_section(double d_x, double d_y, std::uint64_t n) {
    if (auto ok = detail::ShapeCheck("elliptical_section", {{"d_x", d_x}, {"d_y", d_y}}).positive({"d_x", "d_y"}).result();
        !ok)
        return std::unexpected(ok.error());
    return detail::solid(detail::ellipse_ring(n, d_x * 0.5, d_y * 0.5));
}

Result<Geometry> cruciform_section(double d, double b, double t, double r, std::uint64_t n_r) {
    if (auto ok = detail::ShapeCheck("cruciform_section", {{"d", d}, {"b", b}, {"t", t}, {"r", r}})
                      .positive({"d", "b", "t"})
                      .non_negative({"r"})
                      .fits(t <= d && t <= b, "arm thickness t exceeds the depth d or the width b")
                      .fits(t + 2.0 * r <= d && t + 2.0 * r <= b,
                            "root radius r does not fit between the arms (t + 2 r exceeds d or b)")
                      .result();
        !ok)
        return std::unexpected(ok.error());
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
    if (auto ok = detail::ShapeCheck("rectangular_section", {{"d", d}, {"b", b}}).positive({"d", "b"}).result(); !ok)
        return std::unexpected(ok.error());
    return detail::solid(Ring{{0.0, 0.0}, {b, 0.0}, {b, d}, {0.0, d}});
}

Result<Geometry> triangular_section(double b, double h) {
    if (auto ok = detail::ShapeCheck("triangular_section", {{"b", b}, {"h", h}}).positive({"b", "h"}).result(); !ok)
        return std::unexpected(ok.error());
    return detail::solid(Ring{{0.0, 0.0}, {b, 0.0}, {0.0, h}});
}

}  // namespace tavrix::library::primitives
