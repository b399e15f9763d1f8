#include "tavrix/properties.hpp"

#include <cmath>

#include "tavrix/planar.hpp"

namespace tavrix::properties {
namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// The smaller of two moduli, passing over a NaN in favour of the other.
double smaller_modulus(double a, double b) { return std::fmin(a, b); }

// The smaller principal moment of `polygons`, from their centroidal second moments integrated
// afresh in axes turned by `angle` (radians) about `centre`, a point at or near the centroid:
// their determinant over their larger principal moment. Both are the same in any axes, but
// not their rounding: in x and y a long thin part at a slant has two large second moments and
// a product moment that nearly match, and their determinant, the product of a large and a
// small principal moment, is their difference in the last digits; in axes along the part each
// moment comes from coordinates of its own size. The centroid as the turned axes see it is
// taken out, so `centre` need not be exact, nor `angle` the exact principal angle.
double turned_minor_moment(std::span<const Polygon> polygons, Point centre, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    // Green's theorem sums, each to be divided by its factor: a by 2, su and sv by 6, iuu, ivv
    // by 12 and iuv by 24 (the shoelace forms, in the turned axes).
    double a = 0.0, su = 0.0, sv = 0.0, iuu = 0.0, ivv = 0.0, iuv = 0.0;
    auto turned = [&](Point p) {
        const double dx = p.x - centre.x, dy = p.y - centre.y;
        return Point{c * dx + s * dy, c * dy - s * dx};
    };
    auto add_ring = [&](const Ring& ring) {
        const auto pts = planar::open_view(ring);
        const std::size_t n = pts.size();
        if (n < 3) return;
        Point p = turned(pts[n - 1]);
        for (std::size_t i = 0; i < n; ++i) {
            const Point q = turned(pts[i]);
            const double k = p.x * q.y - q.x * p.y;
            a += k;
            su += (p.x + q.x) * k;
            sv += (p.y + q.y) * k;
            iuu += (p.x * p.x + p.x * q.x + q.x * q.x) * k;
            ivv += (p.y * p.y + p.y * q.y + q.y * q.y) * k;
            iuv += (p.x * q.y + 2.0 * p.x * p.y + 2.0 * q.x * q.y + q.x * p.y) * k;
            p = q;
        }
    };
    for (const Polygon& polygon : polygons) {
        add_ring(polygon.exterior);
        for (const Ring& h : polygon.holes) add_ring(h);
    }
    const double area = a / 2.0, mu = su / 6.0 / area, mv = sv / 6.0 / area;
    // The parallel-axis terms are small: the sums are taken about the centroid or near it.
    // Rings of the other orientation turn the sign of all three moments with the area's.
    const double sign = area < 0.0 ? -1.0 : 1.0;
    const double uu = sign * (iuu / 12.0 - area * mu * mu);
    const double vv = sign * (ivv / 12.0 - area * mv * mv);
    const double uv = sign * (iuv / 24.0 - area * mu * mv);
    const double half_diff = (uu - vv) / 2.0;
    const double larger = (uu + vv) / 2.0 + std::sqrt(half_diff * half_diff + uv * uv);
    return minor_principal_moment(moment_determinant(uu, vv, uv), larger);
}

}  // namespace

double moment_determinant(double ixx, double iyy, double ixy) {
    const double d = difference_of_products(ixx, iyy, ixy, ixy);
    if (d > 0.0) return d;
    return std::isnan(d) ? d : 0.0;
}

double minor_principal_moment(double determinant, double i11) {
    return i11 == 0.0 ? 0.0 : determinant / i11;
}

GeometricResults from_moments(const AreaMoments& m, const Bounds& b, double perimeter) {
    GeometricResults r;
    r.area = m.area;
    r.cx = m.cx;
    r.cy = m.cy;
    r.ixx_c = m.ixx_c;
    r.iyy_c = m.iyy_c;
    r.ixy_c = m.ixy_c;
    const double mean = (m.ixx_c + m.iyy_c) / 2.0;
    const double half_diff = (m.ixx_c - m.iyy_c) / 2.0;
    const double radius = std::sqrt(m.ixy_c * m.ixy_c + half_diff * half_diff);
    r.i11 = mean + radius;
    r.i22 = minor_principal_moment(moment_determinant(m.ixx_c, m.iyy_c, m.ixy_c), r.i11);
    r.phi_deg = planar::principal_direction(m.ixx_c, m.iyy_c, m.ixy_c) * kDegreesPerRadian;
    r.zxx_plus = m.ixx_c / (b.ymax - m.cy);
    r.zxx_minus = m.ixx_c / (m.cy - b.ymin);
    r.zyy_plus = m.iyy_c / (b.xmax - m.cx);
    r.zyy_minus = m.iyy_c / (m.cx - b.xmin);
    r.rx = std::sqrt(m.ixx_c / m.area);
    r.ry = std::sqrt(m.iyy_c / m.area);
    r.perimeter = perimeter;
    return r;
}

GeometricResults geometric(const Geometry& geometry) {
    GeometricResults r = from_moments(geometry.area_moments(), geometry.bounds(), geometry.perimeter());
    // The smaller principal moment integrated in the principal axes: the moments in x and y
    // carry the rounding of sums taken about a point away from the centroid, far above the
    // smaller moment of a thin part at a slant.
    r.i22 = turned_minor_moment(geometry.polygons(), {r.cx, r.cy}, r.phi_deg / kDegreesPerRadian);
    return r;
}

namespace {

// The plastic neutral axis across one direction, at the cut in [lo, hi] whose low side holds
// half the area (80 bisections), and the plastic modulus about it: the first moments of both
// sides. `low_side` and `high_side` cut the section at a position; `centroid` picks the
// coordinate across the cut.
struct PlasticAxis {
    double position = 0.0;
    double modulus = 0.0;
};

template <class LowSide, class HighSide>
Result<PlasticAxis> plastic_axis(double lo, double hi, double half, LowSide low_side, HighSide high_side,
                                 double RegionPart::*centroid, Stop stop) {
    for (int i = 0; i < 80; ++i) {
        if (stop.requested()) return interrupted();
        const double mid = (lo + hi) / 2.0;
        if (half > low_side(mid).area) lo = mid;
        else hi = mid;
    }
    const double position = (lo + hi) / 2.0;
    if (stop.requested()) return interrupted();
    const RegionPart high = high_side(position);
    if (stop.requested()) return interrupted();
    const RegionPart low = low_side(position);
    return PlasticAxis{position,
                       high.area * std::fabs(high.*centroid - position) + low.area * std::fabs(position - low.*centroid)};
}

}  // namespace

Result<PlasticResults> plastic(const Geometry& geometry, const GeometricResults& elastic, Stop stop) {
    const Bounds b = geometry.bounds();
    const double half = elastic.area / 2.0;
    const auto x_axis = plastic_axis(
        b.ymin, b.ymax, half, [&](double y) { return geometry.region_below_y(y); },
        [&](double y) { return geometry.region_above_y(y); }, &RegionPart::cy, stop);
    if (!x_axis) return std::unexpected(x_axis.error());
    const auto y_axis = plastic_axis(
        b.xmin, b.xmax, half, [&](double x) { return geometry.region_left_of_x(x); },
        [&](double x) { return geometry.region_right_of_x(x); }, &RegionPart::cx, stop);
    if (!y_axis) return std::unexpected(y_axis.error());
    PlasticResults r;
    r.y_pna = x_axis->position;
    r.sxx = x_axis->modulus;
    r.x_pna = y_axis->position;
    r.syy = y_axis->modulus;
    r.sf_xx = r.sxx / smaller_modulus(elastic.zxx_plus, elastic.zxx_minus);
    r.sf_yy = r.syy / smaller_modulus(elastic.zyy_plus, elastic.zyy_minus);
    return r;
}

}  // namespace tavrix::properties
