// The elastic material of section analysis, composite sections and thin walls.
#pragma once

#include <string>

#include "tavrix/error.hpp"

namespace tavrix::material {

struct Material {
    std::string name;              // free text; the material's key in composite results
    double elastic_modulus = 0.0;  // E, MPa
    double poissons_ratio = 0.0;   // nu
    double yield_strength = 0.0;   // f_y, MPa
    double density = 0.0;          // stored and returned unchanged

    // A material of the given values once every number is one an analysis can use; refused
    // (UnsupportedOperation), in this order: an elastic modulus that is not finite and positive,
    // "material elastic_modulus must be a finite positive value, got {}"; a Poisson's ratio
    // outside (-1, 0.5], "material poissons_ratio must lie in (-1, 0.5], got {}" (at -1 the shear
    // modulus is infinite); a yield strength or density that is not finite and non-negative
    // ("material yield_strength ...", "material density ..."). A yield strength of 0 is kept: its
    // region yields at once (a zero yield moment).
    static Result<Material> create(std::string name, double elastic_modulus, double poissons_ratio,
                                   double yield_strength, double density);

    // G = E / ((nu + 1) * 2), computed on each call.
    double shear_modulus() const;
};

}  // namespace tavrix::material
