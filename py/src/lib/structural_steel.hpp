// The EN 1993 structural steel offered to Python users. No other part of the system uses it,
// so its record lives here in the binding layer, beside its class table.
#pragma once

#include <array>

#include "tavrix/material/bilinear.hpp"
#include "tavrix/material/profile.hpp"

namespace tavrix::py {

struct StructuralSteel {
    std::array<double, 4> breaks{};  // [-eps_u, -eps_yd, eps_yd, eps_u]
    double f_y = 0.0;
    double gamma_m0 = 1.0;
    double e = 210000.0;
    double f_yd = 0.0;
    double eps_yd = 0.0;
    double f_ud = 0.0;  // design ultimate stress; f_yd when perfectly plastic
    double eps_u = 0.05;
    double hardening_slope = 0.0;
    bool hardening = false;

    // Elastic-perfectly-plastic, eps_u 0.05.
    static StructuralSteel eurocode(double f_y, double gamma_m0);
    // Hardening to f_u / gamma_m0 at the rupture strain 15 f_y / E.
    static StructuralSteel charpente(double f_y, double f_u, double gamma_m0);
    // The same yield, with an inclined branch reaching f_ud at eps_u.
    StructuralSteel with_hardening(double f_ud, double eps_u) const;

    // Symmetric law without cut-off beyond eps_u.
    double stress(double eps) const noexcept { return material::bilinear_stress(eps, e, eps_yd, f_yd, hardening_slope); }
    double tangent(double eps) const noexcept { return material::bilinear_tangent(eps, e, eps_yd, hardening_slope); }
};

static_assert(material::StressStrainProfile<StructuralSteel>);

}  // namespace tavrix::py
