// Reinforcement sizing: the named design forces a section is sized for.
#pragma once

#include <array>
#include <string>

namespace tavrix::rc::ec2 {

// One named design force, already combined: the analysis triple [n, m_y, m_x] (N, N.mm),
// m_y the integral of sigma x and m_x the integral of sigma y.
struct SizingTarget {
    std::string name;
    std::array<double, 3> target{};
};

}  // namespace tavrix::rc::ec2
