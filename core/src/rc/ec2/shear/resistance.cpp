// The shear resistance of a section and its verdict, the closed forms of the resistances, and
// the principal tensile stress at the centroid.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "tavrix/rc/ec2/shear.hpp"

namespace tavrix::rc::ec2 {
namespace {

// Tolerance of the verdict's comparisons, N.
constexpr double kForceTol = 1e-6;

// The mean precompression (p - n_ed) / a_c, compression positive, floored at 0; a NaN stays NaN
// so that a meaningless axial force shows in the verdict rather than reading as no force.
double precompression(double p, double n_ed, double a_c) {
    const double sigma = (p - n_ed) / a_c;
    return std::isnan(sigma) ? sigma : std::fmax(sigma, 0.0);
}

// The strut inclination cot theta for the shear magnitude `v`: the flattest strut in
// [cot_min, cot_max] whose resistance V(cot) = x (cot + cot_alpha) / (1 + cot^2) reaches v, the
// relation of the links at cot_alpha (0 for vertical links). For links between 45 and 90
// degrees (0 <= cot_alpha <= 1) V falls as cot rises from 1, so the flattest strut is the larger
// root of v cot^2 - x cot + (v - x cot_alpha) = 0, in closed form: an iteration could stop a few
// newtons short of v and read as a strut that does not resist it. Sets `crushed` when no strut
// in the range does.
double strut_cot(double x, double v, double cot_alpha, double cot_min, double cot_max, bool& crushed) {
    auto resistance = [x, cot_alpha](double cot) { return x * (cot + cot_alpha) / (1.0 + cot * cot); };
    if (v <= 0.0 || resistance(cot_max) >= v) return cot_max;
    if (resistance(cot_min) < v) {
        crushed = true;
        return cot_min;
    }
    const double disc = x * x - 4.0 * v * (v - x * cot_alpha);
    const double cot = disc > 0.0 ? (x + std::sqrt(disc)) / (2.0 * v) : cot_min;
    return std::clamp(cot, cot_min, cot_max);
}

// Links between 45 and 90 degrees, the range EN 1992-1-1 6.2.3(1) gives for them.
bool standard_link_angle(double alpha_deg) { return alpha_deg >= 45.0 && alpha_deg <= 90.0; }

}  // namespace

double v_rd_c(double c_rdc, double k, double rho_l, double f_ck, double sigma_cp, double b_w, double d, double k1,
              double v_min) noexcept {
    // std::max keeps its first argument when a comparison with NaN fails.
    return b_w * d * std::max(c_rdc * k * std::cbrt(100.0 * rho_l * f_ck) + k1 * sigma_cp, v_min + k1 * sigma_cp);
}

double v_rd_s(double asw_s, double z, double f_ywd, double cot_theta, double cot_alpha, double sin_alpha) noexcept {
    return asw_s * z * f_ywd * (cot_theta + cot_alpha) * sin_alpha;
}

double v_rd_max(double alpha_cw, double b_w, double z, double nu1, double f_cd, double cot_theta,
                double cot_alpha) noexcept {
    return alpha_cw * b_w * z * nu1 * f_cd * (cot_theta + cot_alpha) / (1.0 + cot_theta * cot_theta);
}

Result<ShearVerdict> shear_inner(const ConcreteSection& section, const Ec2Params& params, const ShearInput& input,
                                 double p) {
    auto geometry = derive_geometry(section, input);
    if (!geometry) return std::unexpected(std::move(geometry.error()));
    const ShearGeometry& g = *geometry;
    const material::ConcreteMaterial& concrete = section.concrete;
    const double f_ck = concrete.f_ck, gamma_c = concrete.gamma_c, f_cd = concrete.f_cd;

    // The sign of the shear force is only the analysis' convention: the magnitude is checked.
    const double v = std::fabs(input.v_ed);

    ShearVerdict r;
    r.v_ed = input.v_ed;
    r.b_w = g.b_w;
    r.d = g.d;
    r.a_sl = g.a_sl;
    r.z = g.z;

    // Concrete without shear reinforcement (6.2.2).
    const double sigma_raw = precompression(p, input.n_ed, g.a_c);
    r.sigma_cp = std::isnan(sigma_raw) ? sigma_raw : std::fmin(0.2 * f_cd, sigma_raw);
    const double b_w_d = g.b_w * g.d;
    r.rho_l = b_w_d > 0.0 ? std::min(g.a_sl / b_w_d, 0.02) : 0.0;
    r.k_size = std::min(1.0 + std::sqrt(200.0 / g.d), 2.0);
    const double v_min = params.v_min_coeff * std::pow(r.k_size, 1.5) * std::sqrt(f_ck);
    const double c_rd_c = params.c_rdc / gamma_c;
    r.v_rd_c_cracked = v_rd_c(c_rd_c, r.k_size, r.rho_l, f_ck, r.sigma_cp, g.b_w, g.d, params.k1_shear, v_min);
    r.v_rd_c_min = (v_min + params.k1_shear * r.sigma_cp) * b_w_d;
    if (sigma_raw > 0.0) {
        // Eq 6.4, with the uncapped precompression, while the extreme tension fibre stays below
        // f_ctd under the moment.
        const double sigma_m = g.i_c > 0.0 ? std::fabs(input.m_ed) * g.y_t / g.i_c : 0.0;
        const double f_ctd = 0.7 * concrete.f_ctm / gamma_c;
        const double s = std::fabs(g.s_c);
        if (f_ctd > sigma_m - sigma_raw && s > 1e-9)
            r.v_rd_c_uncracked = g.i_c * g.b_w / s * std::sqrt(f_ctd * f_ctd + input.alpha_l * sigma_raw * f_ctd);
    }
    r.v_rd_c = std::max(r.v_rd_c_cracked, r.v_rd_c_uncracked);

    // The truss with links (6.2.3).
    double cot_alpha = 0.0, sin_alpha = 1.0;
    if (!(std::fabs(input.alpha_deg - 90.0) < 1e-9)) {
        const double alpha = input.alpha_deg * std::numbers::pi / 180.0;
        cot_alpha = 1.0 / std::tan(alpha);
        sin_alpha = std::sin(alpha);
    }
    const double nu_1 = params.nu_coeff * (1.0 - f_ck / 250.0);
    const double x = params.alpha_cw * g.b_w * g.z * nu_1 * f_cd;
    // Links outside that range keep choosing the strut, and its crushing, by the vertical-link
    // relation, while the resistances below read their own angle.
    const double strut_cot_alpha = standard_link_angle(input.alpha_deg) ? cot_alpha : 0.0;
    r.cot_theta = strut_cot(x, v, strut_cot_alpha, params.cot_theta_min, params.cot_theta_max, r.strut_crushed);
    const double f_ywd = input.f_ywk / params.gamma_s;
    r.v_rd_s = v_rd_s(input.asw_s, g.z, f_ywd, r.cot_theta, cot_alpha, sin_alpha);
    r.v_rd_max = v_rd_max(params.alpha_cw, g.b_w, g.z, nu_1, f_cd, r.cot_theta, cot_alpha);
    const double per_link_area = g.z * f_ywd * (r.cot_theta + cot_alpha) * sin_alpha;
    r.asw_s_req = per_link_area > 0.0 ? v / per_link_area : std::numeric_limits<double>::infinity();
    r.asw_s_min = 0.08 * std::sqrt(f_ck) / input.f_ywk * g.b_w * sin_alpha;

    // The tension chord (6.2.3(7)).
    r.delta_f_td = 0.5 * v * (r.cot_theta - cot_alpha);
    r.f_td = std::fabs(input.m_ed) / g.z + r.delta_f_td;
    r.chord_capacity = section.bars.empty() ? 0.0 : g.a_sl * section.bars.front().steel.f_yd;

    // std::min keeps v_rd_s when a comparison with NaN fails.
    r.v_rd = v <= r.v_rd_c ? r.v_rd_c : std::min(r.v_rd_s, r.v_rd_max);
    r.links_required = v > r.v_rd_c;
    r.ok = !r.strut_crushed && v <= r.v_rd_max + kForceTol && v <= r.v_rd + kForceTol &&
           (g.a_sl <= 0.0 || r.f_td <= r.chord_capacity + kForceTol);
    return r;
}

Result<PrincipalStressVerdict> principal_tensile(const ConcreteSection& section, double v_ed, double n_ed,
                                                 double p) {
    ShearInput input;  // nothing supplied, bottom side
    input.v_ed = v_ed;
    input.n_ed = n_ed;
    auto geometry = derive_geometry(section, input);
    if (!geometry) return std::unexpected(std::move(geometry.error()));
    const ShearGeometry& g = *geometry;

    PrincipalStressVerdict r;
    const double b_w_i = g.b_w * g.i_c;
    r.tau = b_w_i > 0.0 ? v_ed * std::fabs(g.s_c) / b_w_i : 0.0;
    r.sigma_cp = precompression(p, n_ed, g.a_c);
    // sqrt((sigma / 2)^2 + tau^2) - sigma / 2, written as tau^2 / (root + sigma / 2) under a
    // finite precompression, where the difference would cancel the digits that remain.
    const double half = r.sigma_cp / 2.0;
    const double root = std::hypot(half, r.tau);
    r.sigma_1 = half > 0.0 && std::isfinite(root) ? r.tau * r.tau / (root + half) : root - half;
    r.sigma_1_limit = 0.7 * section.concrete.f_ctm;
    r.ok = r.sigma_1 <= r.sigma_1_limit + 1e-9;
    return r;
}

}  // namespace tavrix::rc::ec2
