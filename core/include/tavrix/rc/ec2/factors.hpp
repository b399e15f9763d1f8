// EN 1992 design factors: the exposure classes of Table 4.1 with the crack-width limit of
// Table 7.1N and the service combination under which decompression is required; the bond
// ratios of tendons to ribbed steel (Table 6.2) and the surtension weight of partial prestress.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "tavrix/error.hpp"
#include "tavrix/material/exposure.hpp"

namespace tavrix::rc::ec2 {

// The exposure class is part of a steel card, so the material module holds its list.
using material::ExposureClass;
using material::kExposureClassCount;

// The service combination under which a prestressed member must stay decompressed.
enum class DecompressionCombination : std::uint8_t {
    Frequent = 0,
    QuasiPermanent = 1,
};

// The class name as written in Table 4.1 ("XD1").
std::string_view exposure_name(ExposureClass exposure) noexcept;

// The class of a name exactly as exposure_name writes it; nothing for any other text.
std::optional<ExposureClass> exposure_from_name(std::string_view name) noexcept;

// Crack-width limit w_max (mm) of reinforced concrete under the quasi-permanent combination.
double crack_width_limit(ExposureClass exposure) noexcept;

// Crack-width limit w_max (mm) of bonded prestressed members.
double crack_width_limit_prestressed(ExposureClass exposure) noexcept;

// Combination under which decompression is checked; nothing for classes without the rule.
std::optional<DecompressionCombination> decompression(ExposureClass exposure) noexcept;

// "frequent" or "quasi_permanent".
std::string_view combination_name(DecompressionCombination combination) noexcept;

// The tendon families of EN 1992-1-1 Table 6.2.
enum class BondFamily : std::uint8_t {
    SmoothBarsWires = 0,
    Strands = 1,
    IndentedWires = 2,
    RibbedBars = 3,
};

// The bond ratio xi of a tendon family to ribbed reinforcing steel (Table 6.2): the
// pre-tensioned column when `pre_tensioned` (whatever `high_strength`), else the post-tensioned
// column for concrete up to C50/60 or, with `high_strength`, from C70/85. The pre-tensioned
// smooth bars and wires, not applicable in the table, give NaN.
double xi_bond(BondFamily family, bool pre_tensioned, bool high_strength) noexcept;

// The section-wide surtension weight min(sqrt(xi phi_s / phi_p), 1) of a partially prestressed
// section (phi_s the largest passive-bar diameter, phi_p the equivalent tendon diameter). A
// tendon diameter of 0 gives +inf under the root, hence 1.0, and so does 0 / 0. Without
// passive bars (phi_s = 0) and with xi and phi_p positive, only prestressing steel is present:
// min(sqrt(xi), 1). Errors (UnsupportedOperation), in argument order: "bond ratio xi must be a
// finite non-negative value, got {}" (the NaN that Table 6.2 gives pre-tensioned smooth bars and
// wires among them: no weight exists for them), "bar diameter phi_s ...", "tendon diameter
// phi_p ...".
Result<double> xi_1(double xi, double phi_s, double phi_p);

}  // namespace tavrix::rc::ec2
