// A prestressing tendon of a concrete section: its strand, position, area, direction, duct
// and bond.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "tavrix/material/strand.hpp"

namespace tavrix::rc {

// Area of a disc of diameter `dia`, pi dia^2 / 4 (a bar from its diameter, a duct's bore).
inline double disc_area(double dia) noexcept { return std::numbers::pi * dia * dia / 4.0; }

// Whether a tendon is grouted to the concrete. It fixes the overstress participation of a
// tendon that a prestress state leaves without an entry: 1 bonded, 0 unbonded.
enum class Bond : std::uint8_t { Bonded = 0, Unbonded = 1 };

struct Tendon {
    material::StrandMaterial strand;
    double x = 0.0;  // mm
    double y = 0.0;  // mm
    double area = 0.0;  // strand area A_p, mm2
    // Direction components of the tendon (not angles): its force and stiffness across the
    // section are scaled by direction_factor(); 0 and 0 for a tendon normal to the section.
    double alpha_y = 0.0;
    double alpha_z = 0.0;
    double duct_dia = 0.0;  // bore of the post-tensioning duct, mm; <= 0 means no duct
    Bond bond = Bond::Bonded;

    // sqrt(max(0, 1 - alpha_y^2 - alpha_z^2)); the max ignores NaN, so a NaN component
    // gives a tendon that carries nothing.
    double direction_factor() const noexcept {
        return std::sqrt(std::fmax(0.0, 1.0 - alpha_y * alpha_y - alpha_z * alpha_z));
    }

    // The concrete area the net section loses at a tendon in the concrete: the duct's full bore
    // when it has one, otherwise the strand itself (a tendon outside the concrete takes none).
    double deducted_area() const noexcept {
        return duct_dia > 0.0 ? disc_area(duct_dia) : area;
    }
};

}  // namespace tavrix::rc
