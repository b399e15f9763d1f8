#include <cmath>

#include "tavrix/rc/ec2/crack.hpp"

namespace tavrix::rc::ec2 {

CrackWidth crack_width(const CrackInputs& in, const Ec2Params& params) noexcept {
    CrackWidth out;
    out.s_r_max = params.k3 * in.cover + params.k1_k2_k4() * in.bar_dia / in.rho_p_eff;
    const double mean = (in.sigma_s - in.kt * (in.f_ct_eff / in.rho_p_eff) * (1.0 + in.alpha_e * in.rho_p_eff)) / in.e_s;
    const double floor = 0.6 * in.sigma_s / in.e_s;
    const double larger = std::fmax(mean, floor);
    out.eps_diff = std::isnan(larger) ? mean : larger;
    out.w_k = out.s_r_max * out.eps_diff;
    out.ok = in.w_max >= out.w_k;
    return out;
}

double crack_control_k(double h) noexcept {
    if (h <= 300.0) return 1.0;
    if (h >= 800.0) return 0.65;
    return 1.0 - 0.35 * (h - 300.0) / 500.0;
}

double crack_control_min_as(double kc, double k, double fct_eff, double act, double sigma_s) noexcept {
    return sigma_s > 0.0 ? kc * k * fct_eff * act / sigma_s : 0.0;
}

SimplifiedCrackVerdict simplified_crack(double sigma_s, double w_max) noexcept {
    const double limit = 1000.0 * w_max;
    return {sigma_s, limit, sigma_s <= limit};
}

}  // namespace tavrix::rc::ec2
