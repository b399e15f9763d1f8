// The five-point Gauss-Legendre rule on [0, L], used by every integral along a wall.
#pragma once

#include <array>

namespace tavrix::thinwall {

// Abscissae and weights as fractions of the wall length: the point at L kRuleAt[i] weighs
// L kRuleWeight[i], and an integral is the sum of weight x integrand in this order.
inline constexpr std::array<double, 5> kRuleAt{0.046910077030668004, 0.23076534494715845, 0.5, 0.7692346550528415,
                                               0.953089922969332};
inline constexpr std::array<double, 5> kRuleWeight{0.11846344252809454, 0.23931433524968324, 0.28444444444444444,
                                                   0.23931433524968324, 0.11846344252809454};

}  // namespace tavrix::thinwall
