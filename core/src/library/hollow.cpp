// Hollow shapes: one outer ring and one hole, both listed counter-clockwise.
#include <cmath>

#include "library/ring.hpp"

namespace tavrix::library::steel {

using detail::kHalfPi;
using detail::kPi;
using detail::kThreeHalfPi;

namespace {

// A rectangle [x0, x1] x [y0, y1] with its corners rounded counter-clockwise with radius r.
Result<Ring> rounded_rectangle(double x0, double y0, double x1, double y1, double r, std::uint64_t n_r) {
    detail::RingBuilder ring;
    ring.arc(n_r, true, x0 + r, y0 + r, r, kPi)
        .arc(n_r, true, x1 - r, y0 + r, r, kThreeHalfPi)
        .arc(n_r, true, x1 - r, y1 - r, r, 0.0)
        .arc(n_r, true, x0 + r, y1 - r, r, kHalfPi);
    return ring.take();
}

}  // namespace

Result<Geometry> circular_hollow_section(double d, double t, std::uint64_t n) {
    if (auto ok = detail::ShapeCheck("circular_hollow_section", {{"d", d}, {"t", t}})
                      .positive({"d", "t"})
                      .fits(2.0 * t < d, "wall thickness t at or beyond half the diameter d")
                      .result();
        !ok)
        return std::unexpected(ok.error());
    const double rho = d * 0.5;
    const double rho_i = d * 0.5 - t;
    return detail::hollow(detail::ellipse_ring(n, rho, rho), detail::ellipse_ring(n, rho_i, rho_i));
}

Result<Geometry> elliptical_hollow_section(double d_x, double d_y, double t, std::uint64_t n) {
    if (auto ok = detail::ShapeCheck("elliptical_hollow_section", {{"d_x", d_x}, {"d_y", d_y}, {"t", t}})
                      .positive({"d_x", "d_y", "t"})
                      .fits(2.0 * t < d_x && 2.0 * t < d_y, "wall thickness t at or beyond half an axis d_x or d_y")
                      .result();
        !ok)
        return std::unexpected(ok.error());
    // The hole has both semi-axes reduced by t (not an offset of the outer ellipse), so the
    // wall is exactly t thick only at the ends of the axes.
    const double a = d_x * 0.5, b = d_y * 0.5;
    return detail::hollow(detail::ellipse_ring(n, a, b), detail::ellipse_ring(n, a - t, b - t));
}

Result<Geometry> rectangular_hollow_section(double d, double b, double t, double r_out, std::uint64_t n_r) {
    if (auto ok = detail::ShapeCheck("rectangular_hollow_section", {{"d", d}, {"b", b}, {"t", t}, {"r_out", r_out}})
                      .positive({"d", "b", "t"})
                      .non_negative({"r_out"})
                      .fits(2.0 * t < d && 2.0 * t < b, "wall thickness t at or beyond half the depth d or the width b")
                      .fits(2.0 * r_out <= d && 2.0 * r_out <= b, "outer radius r_out exceeds half the depth d or the width b")
                      .result();
        !ok)
        return std::unexpected(ok.error());
    // Concentric bends: the inner radius is the outer one less the wall, sharp once r_out <= t.
    const double ri = std::fmax(r_out - t, 0.0);
    return detail::hollow(rounded_rectangle(0.0, 0.0, b, d, r_out, n_r),
                          rounded_rectangle(t, t, b - t, d - t, ri, n_r));
}

Result<Geometry> box_girder_section(double d, double b_t, double b_b, double t_ft, double t_fb, double t_w) {
    auto check = detail::ShapeCheck("box_girder_section",
                                    {{"d", d}, {"b_t", b_t}, {"b_b", b_b}, {"t_ft", t_ft}, {"t_fb", t_fb}, {"t_w", t_w}});
    check.positive({"d", "b_t", "b_b", "t_ft", "t_fb", "t_w"})
        .fits(t_ft + t_fb < d, "flanges t_ft and t_fb meet or cross (t_ft + t_fb must be less than the depth d)");
    if (auto ok = check.result(); !ok) return std::unexpected(ok.error());
    const double w = std::fmax(b_t, b_b);  // a NaN width gives way to the other
    const double x0 = w * 0.5 - b_b * 0.5;
    const double x1 = b_b * 0.5 + w * 0.5;
    const double x2 = b_t * 0.5 + w * 0.5;
    const double x3 = w * 0.5 - b_t * 0.5;
    // Angles of the webs from +x, going up; the right one is the left one mirrored.
    double a_l = 0.0, a_r = 0.0;
    if (b_b > b_t) {
        a_r = kPi - std::atan2(d, (b_b - b_t) * 0.5);
        a_l = kPi - a_r;
    } else {
        a_l = kPi - std::atan2(d, (b_t - b_b) * 0.5);
        a_r = kPi - a_l;
    }
    const double k_r = std::tan(a_r);
    const double k_l = std::tan(a_l);
    // Horizontal width of a web of normal thickness t_w.
    const double f = std::fabs(t_w / std::sin(a_r));
    const Ring outer{{x0, 0.0}, {x1, 0.0}, {x2, d}, {x3, d}};
    const Ring hole{
        {x0 - t_fb / k_r + f, t_fb},
        {x1 + t_fb / k_r - f, t_fb},
        {x2 + t_ft / k_l - f, d - t_ft},
        {x3 - t_ft / k_l + f, d - t_ft},
    };
    // The cell must keep a width at both flanges, between the inner faces of the webs.
    if (auto ok = check.fits(hole[1].x > hole[0].x && hole[2].x > hole[3].x, "webs t_w meet or cross across the cell")
                      .result();
        !ok)
        return std::unexpected(ok.error());
    return detail::hollow(outer, hole);
}

}  // namespace tavrix::library::steel
