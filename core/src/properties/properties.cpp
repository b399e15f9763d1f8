#include "tavrix/properties.hpp"

#include <cmath>

namespace tavrix::properties {
namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// The smaller of two moduli, passing over a NaN in favour of the other.
double smaller_modulus(double a, double b) { return std::fmin(a, b); }

}  // namespace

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
    r.i22 = mean - radius;
    if (m.ixx_c == m.iyy_c && m.ixy_c == 0.0) {
        r.phi_deg = 0.0;
    } else {
        // -2*ixy is -0.0 when ixy is 0, and atan2(-0.0, negative) is -pi: a rectangle wider
        // than tall would report -90 degrees. A zero product moment has no sign.
        const double minus_two_ixy = m.ixy_c == 0.0 ? 0.0 : -2.0 * m.ixy_c;
        r.phi_deg = 0.5 * std::atan2(minus_two_ixy, m.ixx_c - m.iyy_c) * kDegreesPerRadian;
    }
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
    return from_moments(geometry.area_moments(), geometry.bounds(), geometry.perimeter());
}

PlasticResults plastic(const Geometry& geometry, const GeometricResults& elastic) {
    const Bounds b = geometry.bounds();
    const double half = elastic.area / 2.0;
    PlasticResults r;

    double lo = b.ymin, hi = b.ymax;
    for (int i = 0; i < 80; ++i) {
        const double mid = (lo + hi) / 2.0;
        if (half > geometry.region_below_y(mid).area) lo = mid;
        else hi = mid;
    }
    r.y_pna = (lo + hi) / 2.0;
    const RegionPart above = geometry.region_above_y(r.y_pna);
    const RegionPart below = geometry.region_below_y(r.y_pna);
    r.sxx = above.area * std::fabs(above.cy - r.y_pna) + below.area * std::fabs(r.y_pna - below.cy);

    lo = b.xmin;
    hi = b.xmax;
    for (int i = 0; i < 80; ++i) {
        const double mid = (lo + hi) / 2.0;
        if (half > geometry.region_left_of_x(mid).area) lo = mid;
        else hi = mid;
    }
    r.x_pna = (lo + hi) / 2.0;
    const RegionPart right = geometry.region_right_of_x(r.x_pna);
    const RegionPart left = geometry.region_left_of_x(r.x_pna);
    r.syy = right.area * std::fabs(right.cx - r.x_pna) + left.area * std::fabs(r.x_pna - left.cx);

    r.sf_xx = r.sxx / smaller_modulus(elastic.zxx_plus, elastic.zxx_minus);
    r.sf_yy = r.syy / smaller_modulus(elastic.zyy_plus, elastic.zyy_minus);
    return r;
}

}  // namespace tavrix::properties
