#include <cmath>

#include "tavrix/format.hpp"
#include "tavrix/material/checks.hpp"
#include "tavrix/rc/time.hpp"

namespace tavrix::rc {

RelaxationConstants relaxation_constants(RelaxationClass relaxation) noexcept {
    // c is the product of the factor of Eq 3.28-3.30 and rho_1000 (8, 2.5 and 4 %).
    switch (relaxation) {
        case RelaxationClass::Class1: return {6.7, 5.39 * 8.0};
        case RelaxationClass::Class2: return {9.1, 0.66 * 2.5};
        case RelaxationClass::Class3: return {8.0, 1.98 * 4.0};
    }
    return {9.1, 0.66 * 2.5};
}

Result<double> relaxation_loss(RelaxationClass relaxation, double sigma_pi, double f_pk, double t_hours) {
    using material::require_finite_non_negative;
    if (auto ok = material::first_refusal({require_finite_non_negative("initial stress sigma_pi", sigma_pi),
                                           material::require_finite_positive("prestressing f_pk", f_pk)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    // Beyond the tensile strength mu > 1 turns the time exponent negative: the loss would fall
    // with time (and be infinite at t = 0).
    if (sigma_pi > f_pk)
        return material::refuse_value("initial stress sigma_pi", "must not exceed f_pk = " + fmt_num(f_pk), sigma_pi);
    if (auto ok = require_finite_non_negative("duration t_hours", t_hours); !ok)
        return std::unexpected(std::move(ok.error()));
    if (sigma_pi == 0.0) return 0.0;
    const double t = std::fmin(t_hours, 500000.0);
    const double mu = sigma_pi / f_pk;
    const RelaxationConstants c = relaxation_constants(relaxation);
    return sigma_pi * c.c * std::exp(c.k * mu) * std::pow(t / 1000.0, 0.75 * (1.0 - mu)) * 1e-5;
}

}  // namespace tavrix::rc
