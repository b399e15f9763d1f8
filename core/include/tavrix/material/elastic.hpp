// The elastic material of section analysis, composite regions, layered DXF import and thin
// walls. Values are stored as given: none is checked, so a Poisson's ratio of -1 gives an
// infinite or NaN shear modulus by IEEE arithmetic.
#pragma once

#include <string>

namespace tavrix::material {

struct Material {
    std::string name;
    double elastic_modulus = 0.0;  // MPa
    double poissons_ratio = 0.0;
    double yield_strength = 0.0;  // MPa
    double density = 0.0;

    // E / (2 (1 + nu)), computed on each read.
    double shear_modulus() const { return elastic_modulus / ((poissons_ratio + 1.0) * 2.0); }
};

}  // namespace tavrix::material
