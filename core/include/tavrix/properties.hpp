// Exact, mesh-free geometric and plastic properties of a geometry.
#pragma once

#include <cmath>

#include "tavrix/geometry.hpp"

namespace tavrix {

struct GeometricResults {
    double area = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    double ixx_c = 0.0;
    double iyy_c = 0.0;
    double ixy_c = 0.0;
    double i11 = 0.0;
    double i22 = 0.0;
    double phi_deg = 0.0;
    double zxx_plus = 0.0;
    double zxx_minus = 0.0;
    double zyy_plus = 0.0;
    double zyy_minus = 0.0;
    double rx = 0.0;
    double ry = 0.0;
    double perimeter = 0.0;
};

struct PlasticResults {
    double y_pna = 0.0;
    double x_pna = 0.0;
    double sxx = 0.0;
    double syy = 0.0;
    double sf_xx = 0.0;
    double sf_yy = 0.0;
};

namespace properties {

// a·b − c·d with an error of a few units in the last place of the result, however closely the
// two products agree (Kahan's form: the rounding of c·d is recovered exactly by a fused
// multiply-add and taken off after the difference, itself formed with one rounding).
inline double difference_of_products(double a, double b, double c, double d) {
    const double cd = c * d;
    const double cd_error = std::fma(c, d, -cd);  // c·d − cd, exactly
    return std::fma(a, b, -cd) - cd_error;
}

// ixx·iyy − ixy² of centroidal second moments, formed without the cancellation of its two
// products and never below 0: the determinant of a region's moments is not negative
// (Cauchy–Schwarz), so a negative value could only be the rounding of a determinant that the
// moments cannot tell from 0. NaN when a moment is NaN.
double moment_determinant(double ixx, double iyy, double ixy);

// The smaller principal moment of centroidal moments whose determinant is `determinant` and
// whose larger principal moment is i11 = m + r (m the mean of ixx and iyy, r the radius of
// their circle): determinant / i11. m − r would cancel for a thin part, whose smaller moment
// lies below the rounding of the larger one, and could come out negative. 0 when i11 is 0.
double minor_principal_moment(double determinant, double i11);

GeometricResults geometric(const Geometry& geometry);

// The 16 properties from exact moments, the extreme coordinates and the perimeter; shared by
// geometries and meshes.
GeometricResults from_moments(const AreaMoments& moments, const Bounds& bounds, double perimeter);

// Equal-area axes by bisection (80 halvings per axis), plastic moduli and shape factors.
// `elastic` must be the geometric result of the same geometry. Each of its 164 cuts reads the
// whole outline: `stop` is polled before each, and Interrupted ends it.
Result<PlasticResults> plastic(const Geometry& geometry, const GeometricResults& elastic, Stop stop = {});

}  // namespace properties
}  // namespace tavrix
