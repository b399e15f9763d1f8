// The three efforts a plane section carries: the axial force and the two first moments of the
// forces. N and N.mm; tension positive; m_x = sum of force times y and m_y = sum of force times
// x, about the origin of whatever frame the record is written in (the section's coordinate
// origin unless a declaration says otherwise).
//
// A record of named fields, so that no caller depends on an order: write it with designated
// initialisers, {.n = ..., .m_x = ..., .m_y = ...}.
#pragma once

#include <cmath>

namespace tavrix {

struct Effort {
    double n = 0.0;
    double m_x = 0.0;
    double m_y = 0.0;

    // The length of the moment vector about the point (cx, cy) of the same frame: the moments
    // less those of the axial force acting there.
    double moment_about(double cx, double cy) const noexcept { return std::hypot(m_x - n * cy, m_y - n * cx); }

    friend Effort operator-(const Effort& a, const Effort& b) noexcept {
        return {.n = a.n - b.n, .m_x = a.m_x - b.m_x, .m_y = a.m_y - b.m_y};
    }
    // Component by component, so a NaN component makes two records unequal.
    friend bool operator==(const Effort&, const Effort&) = default;
};

}  // namespace tavrix
