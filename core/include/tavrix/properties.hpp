// Exact, mesh-free geometric and plastic properties of a geometry.
#pragma once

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

GeometricResults geometric(const Geometry& geometry);

// The 16 properties from exact moments, the extreme coordinates and the perimeter; shared by
// geometries and meshes.
GeometricResults from_moments(const AreaMoments& moments, const Bounds& bounds, double perimeter);

// Equal-area axes by bisection (80 halvings per axis), plastic moduli and shape factors.
// `elastic` must be the geometric result of the same geometry.
PlasticResults plastic(const Geometry& geometry, const GeometricResults& elastic);

}  // namespace properties
}  // namespace tavrix
