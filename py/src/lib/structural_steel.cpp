// The Python StructuralSteel class: the EN 1993 law and its CHARPENTE form.
#include "docs/steel.hpp"
#include "law_queries.hpp"
#include "registry.hpp"

namespace tavrix::py {

using material::StructuralSteel;

// eurocode and charpente are forwarded directly to the engine. The member eps_u is exposed twice,
// as eps_u and as eps_uk, each with its own docstring, so both names always return the same value.
ClassDef Class<StructuralSteel>::def{
    .name = "StructuralSteel",
    .doc = doc::structural_steel,
    .methods =
        {
            method<&forward<&StructuralSteel::eurocode>>(doc::structural_steel_eurocode),
            method<&forward<&StructuralSteel::charpente>>(doc::structural_steel_charpente),
            method<&forward<&StructuralSteel::with_hardening>>(doc::structural_steel_with_hardening),
            method<&law_stress<StructuralSteel>>(doc::structural_steel_stress),
        },
    .getters =
        {
            getter<&StructuralSteel::f_y>("f_y"),
            getter<&StructuralSteel::f_yd>("f_yd"),
            getter<&StructuralSteel::f_ud>("f_ud", doc::structural_steel_f_ud),
            getter<&StructuralSteel::e>("e"),
            getter<&StructuralSteel::eps_yd>("eps_yd"),
            getter<&StructuralSteel::eps_u>("eps_u", doc::structural_steel_eps_u),
            getter<&StructuralSteel::eps_u>("eps_uk", doc::structural_steel_eps_uk),
            getter<&StructuralSteel::hardening>("hardening"),
        },
};

}  // namespace tavrix::py
