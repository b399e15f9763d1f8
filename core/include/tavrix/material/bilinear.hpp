// The symmetric elastic law with a straight top branch, shared by the reinforcing steel, the
// bilinear prestressing laws and the structural steel; and the copy-with-one-field step of
// the material modifiers.
#pragma once

#include <cmath>
#include <utility>

namespace tavrix::material {

// sigma = e eps up to |eps| = eps_y, then sign(eps) (f_y + slope (|eps| - eps_y)), without
// cut-off. A NaN strain stays NaN; a flat top (slope 0) stays at f_y even at an infinite
// strain, where 0 * inf would give NaN.
inline double bilinear_stress(double eps, double e, double eps_y, double f_y, double slope) noexcept {
    const double a = std::fabs(eps);
    if (!(a > eps_y)) return e * eps;
    return std::copysign(slope == 0.0 ? f_y : f_y + slope * (a - eps_y), eps);
}

inline double bilinear_tangent(double eps, double e, double eps_y, double slope) noexcept {
    return std::fabs(eps) > eps_y ? slope : e;
}

// A copy of `base` with one field replaced.
template <class T, class Field, class Value>
T copy_with(const T& base, Field T::*field, Value&& value) {
    T out = base;
    out.*field = std::forward<Value>(value);
    return out;
}

}  // namespace tavrix::material
