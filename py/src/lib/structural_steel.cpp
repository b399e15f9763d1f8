// The Python StructuralSteel class: the EN 1993 law and its CHARPENTE form.
#include "docs/steel.hpp"
#include "registry.hpp"

namespace tavrix::py {

namespace {

StructuralSteel yielding(double f_y, double gamma_m0) {
    StructuralSteel s;
    s.f_y = f_y;
    s.gamma_m0 = gamma_m0;
    s.f_yd = f_y / gamma_m0;
    s.eps_yd = s.f_yd / s.e;
    return s;
}

void set_breaks(StructuralSteel& s) { s.breaks = {-s.eps_u, -s.eps_yd, s.eps_yd, s.eps_u}; }

}  // namespace

StructuralSteel StructuralSteel::eurocode(double f_y, double gamma_m0) {
    StructuralSteel s = yielding(f_y, gamma_m0);
    s.f_ud = s.f_yd;
    s.eps_u = 0.05;
    s.hardening_slope = 0.0;
    s.hardening = false;
    set_breaks(s);
    return s;
}

StructuralSteel StructuralSteel::charpente(double f_y, double f_u, double gamma_m0) {
    // The rupture strain follows the characteristic f_y, not f_yd.
    return yielding(f_y, gamma_m0).with_hardening(f_u / gamma_m0, 15.0 * f_y / 210000.0);
}

StructuralSteel StructuralSteel::with_hardening(double f_ud_, double eps_u_) const {
    StructuralSteel s = *this;
    s.f_ud = f_ud_;
    s.eps_u = eps_u_;
    s.hardening_slope = (f_ud_ - f_yd) / (eps_u_ - eps_yd);
    s.hardening = true;
    set_breaks(s);
    return s;
}

ClassDef Class<StructuralSteel>::def{
    .name = "StructuralSteel",
    .doc = doc::structural_steel,
    .methods =
        {
            method<&forward<&StructuralSteel::eurocode>>(doc::structural_steel_eurocode),
            method<&forward<&StructuralSteel::charpente>>(doc::structural_steel_charpente),
            method<&forward<&StructuralSteel::with_hardening>>(doc::structural_steel_with_hardening),
            method<&forward<&StructuralSteel::stress>>(doc::structural_steel_stress),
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
