// The elastic material of section analysis, composite sections and thin walls.
#pragma once

#include <string>

namespace tavrix::material {

// Values are not checked: any float is kept as given.
struct Material {
    std::string name;              // free text; the material's key in composite results
    double elastic_modulus = 0.0;  // E, MPa
    double poissons_ratio = 0.0;   // nu
    double yield_strength = 0.0;   // f_y, MPa
    double density = 0.0;          // stored and returned unchanged

    // G = E / ((nu + 1) * 2), computed on each call.
    double shear_modulus() const;
};

}  // namespace tavrix::material
