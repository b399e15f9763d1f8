// The exposure classes of EN 1992-1-1 Table 4.1, in the order of their codes. The limits and
// rules that depend on a class are the design checks' (rc/ec2/factors.hpp).
#pragma once

#include <cstdint>

namespace tavrix::material {

enum class ExposureClass : std::uint8_t {
    X0 = 0,
    XC1 = 1,
    XC2 = 2,
    XC3 = 3,
    XC4 = 4,
    XD1 = 5,
    XD2 = 6,
    XD3 = 7,
    XS1 = 8,
    XS2 = 9,
    XS3 = 10,
    XF1 = 11,
    XF2 = 12,
    XF3 = 13,
    XF4 = 14,
    XA1 = 15,
    XA2 = 16,
    XA3 = 17,
};

inline constexpr int kExposureClassCount = 18;

}  // namespace tavrix::material
