// Rolled and cold-formed steel shapes: one outer ring each, corners from draw_radius.
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "library/ring.hpp"

namespace tavrix::library::steel {

using detail::kHalfPi;
using detail::kPi;
using detail::kThreeHalfPi;

namespace {

constexpr bool kCcw = true;
constexpr bool kCw = false;

// How a folded shape ends its flanges (the lip length is checked finite and not negative first).
enum class Lip { Long, Short, None };

struct Fold {
    Lip lip;
    double ri;  // inner bend radius
    double rl;  // inner radius of a short lip
};

Fold fold(double l, double t, double r_out) {
    const double ri = std::fmax(r_out - t, 0.0);
    const double rl = std::fmax(l - t, 0.0);
    if (l > r_out) return {Lip::Long, ri, rl};
    if (l > t) return {Lip::Short, ri, rl};
    return {Lip::None, ri, rl};
}

// The end of a bottom flange of width b, its lip turned upwards: from the outer face
// (y = 0) round the lip to the flange's inner face (y = t).
void bottom_flange_end(detail::RingBuilder& ring, const Fold& f, double b, double l, double t, double r_out,
                       std::uint64_t n_r) {
    switch (f.lip) {
        case Lip::Long:
            ring.arc(n_r, kCcw, b - r_out, r_out, r_out, kThreeHalfPi)
                .point(b, l)
                .point(b - t, l)
                .arc(n_r, kCw, b - t - f.ri, t + f.ri, f.ri, 0.0);
            break;
        case Lip::Short:
            ring.arc(n_r, kCcw, b - l, l, l, kThreeHalfPi).arc(n_r, kCw, b - t - f.rl, t + f.rl, f.rl, 0.0);
            break;
        case Lip::None:
            ring.point(b, 0.0).point(b, t);
            break;
    }
}

constexpr const char* kFlangesMeet = "flanges t_f meet or cross (2 t_f must be less than the depth d)";

// The parameters of a rolled shape: positive depth, width and thicknesses, a root radius of 0 or
// more, and a web no wider than the flanges.
detail::ShapeCheck rolled(std::string_view shape, double d, double b, double t_f, double t_w, double r) {
    detail::ShapeCheck check(shape, {{"d", d}, {"b", b}, {"t_f", t_f}, {"t_w", t_w}, {"r", r}});
    check.positive({"d", "b", "t_f", "t_w"}).non_negative({"r"}).fits(t_w <= b, "web t_w is wider than the flanges b");
    return check;
}

// The parameters of a folded shape: positive widths and thickness, a lip and a bend radius of 0
// or more (a lip of 0 is none), flanges apart, and the web's two bends within the depth.
detail::ShapeCheck folded(std::string_view shape, std::initializer_list<NamedNumber> parameters, double d, double t,
                          double r_out) {
    detail::ShapeCheck check(shape, parameters);
    check.positive({"d", "b", "b_l", "b_r", "t"})
        .non_negative({"l", "r_out"})
        .fits(2.0 * t < d, "thickness t at or beyond half the depth d (the flanges meet)")
        .fits(2.0 * r_out <= d, "outer radius r_out exceeds half the depth d");
    return check;
}

// Whether a flange of width b holds the web and the lip (their thicknesses leaving a gap) and its
// two outer bends: r_out at the web, and at the end r_out for a long lip, l for a short one, none
// without a lip. The inner bends are the outer ones less the thickness: they fit with them.
bool room_across(const Fold& f, double b, double l, double t, double r_out) {
    const double walls = f.lip == Lip::None ? t : 2.0 * t;
    const double end_bend = f.lip == Lip::Long ? r_out : f.lip == Lip::Short ? l : 0.0;
    return walls < b && r_out + end_bend <= b;
}

}  // namespace

Result<Geometry> i_section(double d, double b, double t_f, double t_w, double r, std::uint64_t n_r) {
    if (auto ok = rolled("i_section", d, b, t_f, t_w, r)
                      .fits(2.0 * t_f < d, kFlangesMeet)
                      .fits(2.0 * r <= b - t_w && 2.0 * r <= d - 2.0 * t_f,
                            "root radius r does not fit between the web and the flange tips, or between the flanges")
                      .result();
        !ok)
        return std::unexpected(ok.error());
    const double xr = b * 0.5 + t_w * 0.5;
    const double xl = b * 0.5 - t_w * 0.5;
    detail::RingBuilder ring;
    ring.point(0.0, 0.0)
        .point(b, 0.0)
        .point(b, t_f)
        .arc(n_r, kCw, xr + r, t_f + r, r, kThreeHalfPi)
        .arc(n_r, kCw, xr + r, d - t_f - r, r, kPi)
        .point(b, d - t_f)
        .point(b, d)
        .point(0.0, d)
        .point(0.0, d - t_f)
        .arc(n_r, kCw, xl - r, d - t_f - r, r, kHalfPi)
        .arc(n_r, kCw, xl - r, t_f + r, r, 0.0)
        .point(0.0, t_f);
    return detail::solid(ring.take());
}

Result<Geometry> channel_section(double d, double b, double t_f, double t_w, double r, std::uint64_t n_r) {
    if (auto ok = rolled("channel_section", d, b, t_f, t_w, r)
                      .fits(2.0 * t_f < d, kFlangesMeet)
                      .fits(t_w + r <= b && 2.0 * r <= d - 2.0 * t_f,
                            "root radius r does not fit between the web and the flange tips, or between the flanges")
                      .result();
        !ok)
        return std::unexpected(ok.error());
    detail::RingBuilder ring;
    ring.point(0.0, 0.0)
        .point(b, 0.0)
        .point(b, t_f)
        .arc(n_r, kCw, t_w + r, t_f + r, r, kThreeHalfPi)
        .arc(n_r, kCw, t_w + r, d - t_f - r, r, kPi)
        .point(b, d - t_f)
        .point(b, d)
        .point(0.0, d);
    return detail::solid(ring.take());
}

Result<Geometry> tee_section(double d, double b, double t_f, double t_w, double r, std::uint64_t n_r) {
    if (auto ok = rolled("tee_section", d, b, t_f, t_w, r)
                      .fits(t_f < d, "flange thickness t_f must be less than the depth d")
                      .fits(2.0 * r <= b - t_w && r <= d - t_f,
                            "root radius r does not fit between the stem and the flange tips, or under the flange")
                      .result();
        !ok)
        return std::unexpected(ok.error());
    const double xr = t_w * 0.5 + b * 0.5;
    const double xl = b * 0.5 - t_w * 0.5;
    detail::RingBuilder ring;
    ring.point(xl, 0.0)
        .point(xr, 0.0)
        .arc(n_r, kCw, xr + r, d - t_f - r, r, kPi)
        .point(b, d - t_f)
        .point(b, d)
        .point(0.0, d)
        .point(0.0, d - t_f)
        .arc(n_r, kCw, xl - r, d - t_f - r, r, kHalfPi);
    return detail::solid(ring.take());
}

Result<Geometry> angle_section(double d, double b, double t, double r_r, double r_t, std::uint64_t n_r) {
    if (auto ok = detail::ShapeCheck("angle_section", {{"d", d}, {"b", b}, {"t", t}, {"r_r", r_r}, {"r_t", r_t}})
                      .positive({"d", "b", "t"})
                      .non_negative({"r_r", "r_t"})
                      .fits(t <= d && t <= b, "leg thickness t exceeds a leg length d or b")
                      .result();
        !ok)
        return std::unexpected(ok.error());
    if (r_t > t) return fail(ErrorKind::DegeneratePolygon, "angle toe radius r_t cannot exceed thickness t");
    // The root fillet ends where the toe rounding begins at the latest, along each leg.
    if (t + r_r + r_t > b || t + r_r + r_t > d)
        return fail(ErrorKind::DegeneratePolygon,
                    "angle_section: root radius r_r and toe radius r_t do not fit along the legs (t + r_r + r_t "
                    "exceeds d or b)");
    // A toe radius equal to the thickness starts the toe arc on the outer face, where the
    // outer corner point would repeat it.
    const double tol = std::fabs(r_t) * 1e-5 + 1e-8;
    const bool flush = tol >= std::fabs(t - r_t);
    detail::RingBuilder ring;
    ring.point(0.0, 0.0);
    if (!flush) ring.point(b, 0.0);
    ring.arc(n_r, kCcw, b - r_t, t - r_t, r_t, 0.0)
        .arc(n_r, kCw, t + r_r, t + r_r, r_r, kThreeHalfPi)
        .arc(n_r, kCcw, t - r_t, d - r_t, r_t, 0.0);
    if (!flush) ring.point(0.0, d);
    return detail::solid(ring.take());
}

Result<Geometry> bulb_section(double d, double b, double t, double r, std::uint64_t n_r) {
    auto check = detail::ShapeCheck("bulb_section", {{"d", d}, {"b", b}, {"t", t}, {"r", r}});
    check.positive({"d", "b", "t"}).non_negative({"r"}).fits(r <= b, "radius r exceeds the bulb's projection b");
    if (auto ok = check.result(); !ok) return std::unexpected(ok.error());
    // Fixed values of sin 60, cos 30, cos 60 and tan 30 degrees, so that the outline does not
    // depend on the last bit of the math library.
    constexpr double sin60 = 0.8660254037844386;
    constexpr double cos30 = 0.8660254037844387;
    constexpr double cos60 = 0.5000000000000001;
    constexpr double tan30 = 0.5773502691896256;
    const double ht = t * 0.5;
    const double g = r / sin60;
    // Root fillet and bulb rounding, both tangent to the 30-degree flank.
    const Point c1{cos30 * g + ht, d - (tan30 * b + (r * cos60 / cos30 + r)) - g * cos60};
    const Point c2{b + ht - r, d - r};
    // The root fillet starts on the web face, at or above its foot.
    if (auto ok = check.fits(c1.y >= 0.0, "the bulb (b, r) does not fit in the depth d").result(); !ok)
        return std::unexpected(ok.error());
    detail::RingBuilder ring;
    ring.point(-ht, 0.0)
        .point(ht, 0.0)
        .arc(n_r, kCw, c1.x, c1.y, r, kPi, kPi / 3.0)
        .arc(n_r, kCcw, c2.x, c2.y, r, -kPi / 3.0, kPi / 3.0)
        .drop_last()  // the next arc starts at the same point (each arc has both its ends)
        .arc(n_r, kCcw, c2.x, c2.y, r, 0.0)
        .point(-ht, d);
    return detail::solid(ring.take());
}

Result<Geometry> cee_section(double d, double b, double l, double t, double r_out, std::uint64_t n_r) {
    const Fold f = fold(l, t, r_out);
    if (auto ok = folded("cee_section", {{"d", d}, {"b", b}, {"l", l}, {"t", t}, {"r_out", r_out}}, d, t, r_out)
                      .fits(room_across(f, b, l, t, r_out), "the thickness t and the bends leave no room across the width b")
                      // Lips that meet close the channel into a box.
                      .fits(f.lip == Lip::None || 2.0 * l < d,
                            "lips l meet or cross (2 l must be less than the depth d)")
                      .result();
        !ok)
        return std::unexpected(ok.error());
    detail::RingBuilder ring;
    ring.arc(n_r, kCcw, r_out, r_out, r_out, kPi);
    bottom_flange_end(ring, f, b, l, t, r_out, n_r);
    ring.arc(n_r, kCw, t + f.ri, t + f.ri, f.ri, kThreeHalfPi).arc(n_r, kCw, t + f.ri, d - t - f.ri, f.ri, kPi);
    switch (f.lip) {
        case Lip::Long:
            ring.arc(n_r, kCw, b - t - f.ri, d - t - f.ri, f.ri, kHalfPi)
                .point(b - t, d - l)
                .point(b, d - l)
                .arc(n_r, kCcw, b - r_out, d - r_out, r_out, 0.0);
            break;
        case Lip::Short:
            ring.arc(n_r, kCw, b - t - f.rl, d - t - f.rl, f.rl, kHalfPi).arc(n_r, kCcw, b - l, d - l, l, 0.0);
            break;
        case Lip::None:
            ring.point(b, d - t).point(b, d);
            break;
    }
    ring.arc(n_r, kCcw, r_out, d - r_out, r_out, kHalfPi);
    return detail::solid(ring.take());
}

Result<Geometry> zed_section(double d, double b_l, double b_r, double l, double t, double r_out,
                             std::uint64_t n_r) {
    const Fold f = fold(l, t, r_out);
    if (auto ok = folded("zed_section", {{"d", d}, {"b_l", b_l}, {"b_r", b_r}, {"l", l}, {"t", t}, {"r_out", r_out}}, d,
                         t, r_out)
                      .fits(room_across(f, b_l, l, t, r_out) && room_across(f, b_r, l, t, r_out),
                            "the thickness t and the bends leave no room across a flange width b_l or b_r")
                      .fits(f.lip == Lip::None || l <= d, "lip l exceeds the depth d")
                      .result();
        !ok)
        return std::unexpected(ok.error());
    const double xl = t - b_l;  // outer face of the top flange's end
    detail::RingBuilder ring;
    ring.arc(n_r, kCcw, r_out, r_out, r_out, kPi);
    bottom_flange_end(ring, f, b_r, l, t, r_out, n_r);
    ring.arc(n_r, kCw, t + f.ri, t + f.ri, f.ri, kThreeHalfPi).arc(n_r, kCcw, t - r_out, d - r_out, r_out, 0.0);
    switch (f.lip) {
        case Lip::Long:
            ring.arc(n_r, kCcw, xl + r_out, d - r_out, r_out, kHalfPi)
                .point(xl, d - l)
                .point(xl + t, d - l)
                .arc(n_r, kCw, t * 2.0 - b_l + f.ri, d - t - f.ri, f.ri, kPi);
            break;
        case Lip::Short:
            ring.arc(n_r, kCcw, xl + l, d - l, l, kHalfPi).arc(n_r, kCw, t * 2.0 - b_l + f.rl, d - t - f.rl, f.rl, kPi);
            break;
        case Lip::None:
            ring.point(xl, d).point(xl, d - t);
            break;
    }
    ring.arc(n_r, kCw, -f.ri, d - t - f.ri, f.ri, kHalfPi);
    return detail::solid(ring.take());
}

}  // namespace tavrix::library::steel
