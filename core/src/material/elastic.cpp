/*
 * Builds a checked isotropic elastic material from its name, elastic modulus, Poisson's ratio,
 * yield strength and density, and derives the shear modulus from the stored values.
 */
#include "tavrix/material/elastic.hpp"

#include <utility>

#include "tavrix/material/checks.hpp"

namespace tavrix::material {

Result<Material> Material::create(std::string name, double elastic_modulus, double poissons_ratio,
                                  double yield_strength, double density) {
    // The name is not checked, the modulus must be strictly positive, and yield strength and
    // density may be zero; only one error comes back even when several values fail.
    if (auto ok = first_refusal({require_finite_positive("material elastic_modulus", elastic_modulus),
                                 require_poissons_ratio("material poissons_ratio", poissons_ratio),
                                 require_finite_non_negative("material yield_strength", yield_strength),
                                 require_finite_non_negative("material density", density)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    return Material{std::move(name), elastic_modulus, poissons_ratio, yield_strength, density};
}

// Isotropic relation G = E / (2 (1 + nu)): for E = 210000 and nu = 0.3 this gives 210000 / 2.6 ≈
// 80769.
double Material::shear_modulus() const { return elastic_modulus / ((poissons_ratio + 1.0) * 2.0); }

}  // namespace tavrix::material
