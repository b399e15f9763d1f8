// EN 1993 structural steel, offered to users for its own values and law: elastic-perfectly-
// plastic by default, or bilinear with an inclined hardening branch (the CHARPENTE form). No
// analysis of the system reads it.
//
// MPa; strains are positive magnitudes in the record and signed in `stress`/`tangent`. Every
// strength, the partial factor and the ultimate strain must be finite and positive, and the
// ultimate strain beyond the yield strain; an f_ud below f_yd is kept and gives a falling branch.
#pragma once

#include <array>

#include "tavrix/error.hpp"
#include "tavrix/material/bilinear.hpp"
#include "tavrix/material/profile.hpp"

namespace tavrix::material {

struct StructuralSteel {
    std::array<double, 4> breaks{};  // [-eps_u, -eps_yd, eps_yd, eps_u]
    double f_y = 0.0;
    double gamma_m0 = 1.0;
    double e = 210000.0;
    double f_yd = 0.0;             // f_y / gamma_m0
    double eps_yd = 0.0;           // f_yd / e
    double f_ud = 0.0;             // design ultimate stress; f_yd when perfectly plastic
    double eps_u = 0.05;           // usable ultimate strain
    double hardening_slope = 0.0;  // (f_ud - f_yd) / (eps_u - eps_yd) with hardening, else 0
    bool hardening = false;

    // Elastic-perfectly-plastic, eps_u 0.05. Refuses (UnsupportedOperation), in this order, an
    // f_y or gamma_m0 that is not finite and positive: "structural steel f_y must be a finite
    // positive value, got {}" ("structural steel gamma_m0 ...").
    static Result<StructuralSteel> eurocode(double f_y, double gamma_m0);
    // Hardening to f_u / gamma_m0 at the rupture strain 15 f_y / E (of the characteristic f_y,
    // not f_yd). Refuses f_y, f_u and gamma_m0 in this order as above ("structural steel f_u
    // ..."), then a rupture strain not beyond the yield strain as with_hardening does.
    static Result<StructuralSteel> charpente(double f_y, double f_u, double gamma_m0);
    // The same yield, with an inclined branch reaching f_ud at eps_u. Refuses an f_ud or eps_u
    // that is not finite and positive ("structural steel f_ud ...", "structural steel eps_u
    // ..."), and an eps_u not beyond the yield strain, where the branch has no slope: "structural
    // steel eps_u must exceed the yield strain eps_yd = {}, got {}".
    Result<StructuralSteel> with_hardening(double f_ud, double eps_u) const;

    // Symmetric law without cut-off beyond eps_u.
    double stress(double eps) const noexcept { return bilinear_stress(eps, e, eps_yd, f_yd, hardening_slope); }
    double tangent(double eps) const noexcept { return bilinear_tangent(eps, e, eps_yd, hardening_slope); }

private:
    // Recomputes f_yd, eps_yd, the slope and the break-points (and f_ud without hardening).
    void refresh_breaks() noexcept;
};

static_assert(StressStrainProfile<StructuralSteel>);

}  // namespace tavrix::material
