/*
 * Maps exposure classes to their names and back, and gives each class its crack-width limits and
 * the load combination, if any, under which decompression is checked.
 */
#include <array>

#include "tavrix/rc/ec2/factors.hpp"

namespace tavrix::rc::ec2 {
namespace {

// The functions below index and search this array by the enum's underlying value, so its order has
// to follow ExposureClass exactly.
constexpr std::array<std::string_view, kExposureClassCount> kNames{
    "X0",  "XC1", "XC2", "XC3", "XC4", "XD1", "XD2", "XD3", "XS1",
    "XS2", "XS3", "XF1", "XF2", "XF3", "XF4", "XA1", "XA2", "XA3",
};

}  // namespace

std::string_view exposure_name(ExposureClass exposure) noexcept {
    return kNames[static_cast<std::size_t>(exposure)];
}

std::optional<ExposureClass> exposure_from_name(std::string_view name) noexcept {
    // Linear search with an exact, case-sensitive comparison. A name not in the list gives
    // nullopt.
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) return static_cast<ExposureClass>(i);
    return std::nullopt;
}

double crack_width_limit(ExposureClass exposure) noexcept {
    // X0 and XC1 get 0.4, and every other class gets 0.3.
    return exposure == ExposureClass::X0 || exposure == ExposureClass::XC1 ? 0.4 : 0.3;
}

// The class is ignored, so every exposure gets the same 0.2.
double crack_width_limit_prestressed(ExposureClass) noexcept { return 0.2; }

std::optional<DecompressionCombination> decompression(ExposureClass exposure) noexcept {
    switch (exposure) {
        case ExposureClass::XC2:
        case ExposureClass::XC3:
        case ExposureClass::XC4:
            return DecompressionCombination::QuasiPermanent;
        case ExposureClass::XD1:
        case ExposureClass::XD2:
        case ExposureClass::XD3:
        case ExposureClass::XS1:
        case ExposureClass::XS2:
        case ExposureClass::XS3:
            return DecompressionCombination::Frequent;
        // X0, XC1 and the XF and XA classes fall through to here, so no decompression check
        // applies to them.
        default:
            return std::nullopt;
    }
}

std::string_view combination_name(DecompressionCombination combination) noexcept {
    // Any value other than Frequent is named "quasi_permanent".
    return combination == DecompressionCombination::Frequent ? "frequent" : "quasi_permanent";
}

}  // namespace tavrix::rc::ec2
