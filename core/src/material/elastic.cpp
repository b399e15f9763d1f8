#include "tavrix/material/elastic.hpp"

namespace tavrix::material {

double Material::shear_modulus() const { return elastic_modulus / ((poissons_ratio + 1.0) * 2.0); }

}  // namespace tavrix::material
