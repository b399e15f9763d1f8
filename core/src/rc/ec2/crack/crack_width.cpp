/*
 * Checks the inputs and works out the characteristic crack width from a steel stress and a crack
 * spacing, plus two helpers: the depth factor k and the minimum steel area for crack control. Each
 * public function first runs its checks and returns the first refusal as an error. Only then does
 * it compute. crack_width and crack_width_sparse differ only in how they derive s_r_max before
 * handing it to width_at.
 */
#include <cmath>

#include "tavrix/material/checks.hpp"
#include "tavrix/rc/ec2/crack.hpp"

namespace tavrix::rc::ec2 {

using material::first_refusal;
using material::require_finite;
using material::require_finite_non_negative;
using material::require_finite_positive;

namespace {

// Collects every check, and first_refusal reports the first one that fails. rho_p_eff and e_s must
// be strictly positive because width_at and crack_width divide by them.
Result<void> check_inputs(const CrackInputs& in) {
    return first_refusal({require_finite_non_negative("steel stress sigma_s", in.sigma_s),
                          require_finite_non_negative("cover", in.cover),
                          require_finite_non_negative("bar diameter bar_dia", in.bar_dia),
                          require_finite_positive("reinforcement ratio rho_p_eff", in.rho_p_eff),
                          require_finite_non_negative("tensile strength f_ct_eff", in.f_ct_eff),
                          require_finite_non_negative("modular ratio alpha_e", in.alpha_e),
                          require_finite_positive("steel modulus e_s", in.e_s),
                          require_finite_non_negative("load-duration factor kt", in.kt),
                          require_finite_non_negative("crack-width limit w_max", in.w_max)});
}

// Eq 7.9 and 7.8 at the crack spacing s_r_max.
CrackWidth width_at(const CrackInputs& in, double s_r_max) {
    CrackWidth out;
    out.s_r_max = s_r_max;
    // Example: sigma_s 250, kt 0.4, f_ct_eff 2.9, rho_p_eff 0.02, alpha_e 6.67, e_s 200000 gives
    // (250 - 0.4·145·1.1334) / 200000 ≈ 0.000921.
    const double mean = (in.sigma_s - in.kt * (in.f_ct_eff / in.rho_p_eff) * (1.0 + in.alpha_e * in.rho_p_eff)) / in.e_s;
    const double floor = 0.6 * in.sigma_s / in.e_s;
    // fmax returns the non-NaN argument, so a NaN mean still yields the floor. In the example the
    // floor is 0.00075, so the mean of 0.000921 is kept.
    const double larger = std::fmax(mean, floor);
    out.eps_diff = std::isnan(larger) ? mean : larger;
    out.w_k = out.s_r_max * out.eps_diff;
    // With s_r_max 300 the example gives w_k ≈ 0.276, which passes against a limit of 0.3.
    out.ok = in.w_max >= out.w_k;
    return out;
}

}  // namespace

Result<CrackWidth> crack_width(const CrackInputs& in, const Ec2Params& params) {
    if (auto ok = check_inputs(in); !ok) return std::unexpected(std::move(ok.error()));
    // The spacing is k3·cover plus the combined factor from params times bar_dia / rho_p_eff. It
    // is computed only after the checks, so rho_p_eff is positive here.
    return width_at(in, params.k3 * in.cover + params.k1_k2_k4() * in.bar_dia / in.rho_p_eff);
}

Result<CrackWidth> crack_width_sparse(const CrackInputs& in, double h_minus_x) {
    // Both the shared checks and the h - x check go through one first_refusal, so the earliest
    // failing check in that list is the one reported.
    if (auto ok = first_refusal({check_inputs(in), require_finite_non_negative("depth below the neutral axis h - x",
                                                                               h_minus_x)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    return width_at(in, kSparseSpacingFactor * h_minus_x);
}

Result<double> crack_control_k(double h) {
    if (auto ok = require_finite_positive("member depth h", h); !ok) return std::unexpected(std::move(ok.error()));
    if (h <= 300.0) return 1.0;
    if (h >= 800.0) return 0.65;
    // Linear between the two end points. Example: h 550 gives 1 - 0.35·250/500 = 0.825.
    return 1.0 - 0.35 * (h - 300.0) / 500.0;
}

Result<double> crack_control_min_as(double kc, double k, double fct_eff, double act, double sigma_s) {
    if (auto ok = first_refusal({require_finite_non_negative("factor kc", kc),
                                 require_finite_non_negative("factor k", k),
                                 require_finite_non_negative("tensile strength fct_eff", fct_eff),
                                 require_finite_non_negative("tension area act", act),
                                 require_finite("steel stress sigma_s", sigma_s)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    // A stress of zero or below returns 0 rather than dividing by it or producing a negative area.
    return sigma_s > 0.0 ? kc * k * fct_eff * act / sigma_s : 0.0;
}

Result<SimplifiedCrackVerdict> simplified_crack(double sigma_s, double w_max) {
    if (auto ok = first_refusal({require_finite("steel stress sigma_s", sigma_s),
                                 require_finite_non_negative("crack-width limit w_max", w_max)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    // Example: w_max 0.3 gives a limit of 300, and the check passes when sigma_s ≤ 300.
    const double limit = 1000.0 * w_max;
    return SimplifiedCrackVerdict{sigma_s, limit, sigma_s <= limit};
}

}  // namespace tavrix::rc::ec2
