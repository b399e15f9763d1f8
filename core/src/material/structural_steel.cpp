#include "tavrix/material/structural_steel.hpp"

namespace tavrix::material {

StructuralSteel StructuralSteel::eurocode(double f_y, double gamma_m0) {
    StructuralSteel s;
    s.f_y = f_y;
    s.gamma_m0 = gamma_m0;
    s.eps_u = 0.05;
    s.hardening = false;
    s.refresh_breaks();
    return s;
}

StructuralSteel StructuralSteel::charpente(double f_y, double f_u, double gamma_m0) {
    const StructuralSteel s = eurocode(f_y, gamma_m0);
    return s.with_hardening(f_u / gamma_m0, 15.0 * f_y / s.e);
}

StructuralSteel StructuralSteel::with_hardening(double f_ud_, double eps_u_) const {
    StructuralSteel s = *this;
    s.f_ud = f_ud_;
    s.eps_u = eps_u_;
    s.hardening = true;
    s.refresh_breaks();
    return s;
}

void StructuralSteel::refresh_breaks() noexcept {
    f_yd = f_y / gamma_m0;
    eps_yd = f_yd / e;
    if (!hardening) f_ud = f_yd;
    hardening_slope = hardening ? (f_ud - f_yd) / (eps_u - eps_yd) : 0.0;
    breaks = {-eps_u, -eps_yd, eps_yd, eps_u};
}

}  // namespace tavrix::material
