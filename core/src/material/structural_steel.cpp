/*
 * Builds a Eurocode structural steel law, either elastic-perfectly plastic or with linear
 * hardening up to (eps_u, f_ud). Every factory and with_hardening() checks its inputs, sets the
 * fields and then calls refresh_breaks(), which derives the yield values, slope and break strains.
 */
#include "tavrix/material/structural_steel.hpp"

#include "tavrix/material/checks.hpp"

namespace tavrix::material {

Result<StructuralSteel> StructuralSteel::eurocode(double f_y, double gamma_m0) {
    if (auto ok = first_refusal({require_finite_positive("structural steel f_y", f_y),
                                 require_finite_positive("structural steel gamma_m0", gamma_m0)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    StructuralSteel s;
    s.f_y = f_y;
    s.gamma_m0 = gamma_m0;
    // The plastic law stops at a strain of 0.05.
    s.eps_u = 0.05;
    s.hardening = false;
    s.refresh_breaks();
    return s;
}

Result<StructuralSteel> StructuralSteel::charpente(double f_y, double f_u, double gamma_m0) {
    if (auto ok = first_refusal({require_finite_positive("structural steel f_y", f_y),
                                 require_finite_positive("structural steel f_u", f_u),
                                 require_finite_positive("structural steel gamma_m0", gamma_m0)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    // Building the plain law first supplies the modulus e that the ultimate strain below needs.
    auto plain = eurocode(f_y, gamma_m0);
    if (!plain) return plain;
    // eps_u is 15 times the characteristic yield strain: for f_y = 355 and e = 210000 it is 15 *
    // 355 / 210000 ≈ 0.02536.
    return plain->with_hardening(f_u / gamma_m0, 15.0 * f_y / plain->e);
}

Result<StructuralSteel> StructuralSteel::with_hardening(double f_ud_, double eps_u_) const {
    if (auto ok = first_refusal({require_finite_positive("structural steel f_ud", f_ud_),
                                 require_finite_positive("structural steel eps_u", eps_u_)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    // The branch rises from (eps_yd, f_yd) to (eps_u, f_ud): at or before eps_yd it has no slope.
    if (!(eps_u_ > eps_yd)) {
        return refuse_value("structural steel eps_u", "must exceed the yield strain eps_yd = " + fmt_num(eps_yd),
                            eps_u_);
    }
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
    // Without hardening, f_ud follows f_yd, so the branch stays flat and the slope is 0.
    if (!hardening) f_ud = f_yd;
    hardening_slope = hardening ? (f_ud - f_yd) / (eps_u - eps_yd) : 0.0;
    breaks = {-eps_u, -eps_yd, eps_yd, eps_u};
}

}  // namespace tavrix::material
