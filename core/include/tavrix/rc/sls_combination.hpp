// The service combinations of EN 1990 under which the service checks of a concrete section
// are made; the codes are those of the service limit states of an action set.
#pragma once

#include <cstdint>

namespace tavrix::rc {

enum class SlsCombination : std::uint8_t {
    Characteristic = 0,
    Frequent = 1,
    QuasiPermanent = 2,
};

}  // namespace tavrix::rc
