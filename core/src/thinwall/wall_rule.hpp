// The five-point Gauss-Legendre rule on [0, L], used by every integral along a wall.
#pragma once

#include <array>
#include <cstddef>

namespace tavrix::thinwall {

// Abscissae and weights as fractions of the wall length.
inline constexpr std::array<double, 5> kRuleAt{0.046910077030668004, 0.23076534494715845, 0.5, 0.7692346550528415,
                                               0.953089922969332};
inline constexpr std::array<double, 5> kRuleWeight{0.11846344252809454, 0.23931433524968324, 0.28444444444444444,
                                                   0.23931433524968324, 0.11846344252809454};

// Integral over [0, length] of f(s) by the rule.
template <class F>
double integrate_wall(double length, F&& f) {
    double sum = 0.0;
    for (std::size_t i = 0; i < 5; ++i) sum += length * kRuleWeight[i] * f(length * kRuleAt[i]);
    return sum;
}

}  // namespace tavrix::thinwall
