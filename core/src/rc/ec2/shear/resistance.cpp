// The shear resistance of a section and its verdict, the closed forms of the resistances, and
// the principal tensile stress at the centroid.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "tavrix/material/checks.hpp"
#include "tavrix/rc/ec2/shear.hpp"

namespace tavrix::rc::ec2 {
namespace {

using material::first_refusal;
using material::require_finite;
using material::require_finite_non_negative;
using material::require_finite_positive;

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

// Within this many degrees of 90 the links are vertical.
constexpr double kVerticalTol = 1e-9;

// Links between 45 and 90 degrees, the range EN 1992-1-1 9.2.2(1) gives for them (and within
// the vertical tolerance above 90); NaN is none.
Result<void> check_link_angle(double alpha_deg) {
    if (alpha_deg >= 45.0 && (alpha_deg <= 90.0 || std::fabs(alpha_deg - 90.0) < kVerticalTol)) return {};
    return material::refuse_value("link angle alpha_deg", "must lie between 45 and 90 degrees", alpha_deg);
}

// A geometric value the caller supplied, checked like the derived one it replaces.
Result<void> check_supplied(const char* quantity, const std::optional<double>& value, bool zero_allowed) {
    if (!value) return {};
    return zero_allowed ? require_finite_non_negative(quantity, *value) : require_finite_positive(quantity, *value);
}

// The numbers of a shear check in the order of its arguments: efforts finite, links of a
// non-negative area, a positive strength and an angle of 45 to 90 degrees, alpha_l in [0, 1]
// (l_x / l_pt2 of Eq 6.4, at most 1), supplied geometry positive (a_sl non-negative) and a
// positive partial factor of the links.
Result<void> check_shear_input(const ShearInput& in, const Ec2Params& params) {
    return first_refusal({require_finite("shear force v_ed", in.v_ed), require_finite("axial force n_ed", in.n_ed),
                          require_finite_non_negative("link area asw_s", in.asw_s),
                          require_finite_positive("link yield strength f_ywk", in.f_ywk),
                          check_link_angle(in.alpha_deg), require_finite("moment m_ed", in.m_ed),
                          material::require_within("coefficient alpha_l", in.alpha_l, 0.0, 1.0),
                          check_supplied("web width b_w", in.b_w, false),
                          check_supplied("effective depth d", in.d, false),
                          check_supplied("tension reinforcement a_sl", in.a_sl, true),
                          check_supplied("lever arm z", in.z, false),
                          require_finite_positive("link partial factor gamma_s", params.gamma_s)});
}

// The closed forms of the resistances, for inputs already checked.
double v_rd_c_formula(double c_rdc, double k, double rho_l, double f_ck, double sigma_cp, double b_w, double d,
                      double k1, double v_min) noexcept {
    // std::max keeps its first argument when a comparison with NaN fails.
    return b_w * d * std::max(c_rdc * k * std::cbrt(100.0 * rho_l * f_ck) + k1 * sigma_cp, v_min + k1 * sigma_cp);
}

double v_rd_s_formula(double asw_s, double z, double f_ywd, double cot_theta, double cot_alpha,
                      double sin_alpha) noexcept {
    return asw_s * z * f_ywd * (cot_theta + cot_alpha) * sin_alpha;
}

double v_rd_max_formula(double alpha_cw, double b_w, double z, double nu1, double f_cd, double cot_theta,
                        double cot_alpha) noexcept {
    return alpha_cw * b_w * z * nu1 * f_cd * (cot_theta + cot_alpha) / (1.0 + cot_theta * cot_theta);
}

}  // namespace

Result<double> v_rd_c(double c_rdc, double k, double rho_l, double f_ck, double sigma_cp, double b_w, double d,
                      double k1, double v_min) {
    if (auto ok = first_refusal({require_finite_positive("coefficient c_rdc", c_rdc),
                                 require_finite_positive("size factor k", k),
                                 require_finite_non_negative("reinforcement ratio rho_l", rho_l),
                                 require_finite_positive("concrete f_ck", f_ck),
                                 require_finite("precompression sigma_cp", sigma_cp),
                                 require_finite_positive("web width b_w", b_w),
                                 require_finite_positive("effective depth d", d),
                                 require_finite_non_negative("coefficient k1", k1),
                                 require_finite_non_negative("minimum shear stress v_min", v_min)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    return v_rd_c_formula(c_rdc, k, rho_l, f_ck, sigma_cp, b_w, d, k1, v_min);
}

Result<double> v_rd_s(double asw_s, double z, double f_ywd, double cot_theta, double cot_alpha, double sin_alpha) {
    if (auto ok = first_refusal({require_finite_non_negative("link area asw_s", asw_s),
                                 require_finite_positive("lever arm z", z),
                                 require_finite_positive("link design strength f_ywd", f_ywd),
                                 require_finite_positive("strut cot_theta", cot_theta),
                                 require_finite_non_negative("link cot_alpha", cot_alpha),
                                 material::require_within("link sin_alpha", sin_alpha, 0.0, 1.0)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    return v_rd_s_formula(asw_s, z, f_ywd, cot_theta, cot_alpha, sin_alpha);
}

Result<double> v_rd_max(double alpha_cw, double b_w, double z, double nu1, double f_cd, double cot_theta,
                        double cot_alpha) {
    if (auto ok = first_refusal({require_finite_positive("coefficient alpha_cw", alpha_cw),
                                 require_finite_positive("web width b_w", b_w),
                                 require_finite_positive("lever arm z", z),
                                 require_finite_positive("strength reduction nu1", nu1),
                                 require_finite_positive("concrete f_cd", f_cd),
                                 require_finite_positive("strut cot_theta", cot_theta),
                                 require_finite_non_negative("link cot_alpha", cot_alpha)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    return v_rd_max_formula(alpha_cw, b_w, z, nu1, f_cd, cot_theta, cot_alpha);
}

Result<ShearVerdict> shear_inner(const ConcreteSection& section, const Ec2Params& params, const ShearInput& input,
                                 double p) {
    if (auto ok = check_shear_input(input, params); !ok) return std::unexpected(std::move(ok.error()));
    auto geometry = derive_geometry(section, input);
    if (!geometry) return std::unexpected(std::move(geometry.error()));
    const ShearGeometry& g = *geometry;
    // Derived, a depth is positive for bars inside the outline; kept as a guard that no verdict
    // is built on a depth or lever arm of zero.
    if (auto ok = first_refusal(
            {require_finite_positive("effective depth d", g.d), require_finite_positive("lever arm z", g.z)});
        !ok)
        return std::unexpected(std::move(ok.error()));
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
    r.v_rd_c_cracked = v_rd_c_formula(c_rd_c, r.k_size, r.rho_l, f_ck, r.sigma_cp, g.b_w, g.d, params.k1_shear, v_min);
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
    if (!(std::fabs(input.alpha_deg - 90.0) < kVerticalTol)) {
        const double alpha = input.alpha_deg * std::numbers::pi / 180.0;
        cot_alpha = 1.0 / std::tan(alpha);
        sin_alpha = std::sin(alpha);
    }
    const double nu_1 = params.nu_coeff * (1.0 - f_ck / 250.0);
    const double x = params.alpha_cw * g.b_w * g.z * nu_1 * f_cd;
    r.cot_theta = strut_cot(x, v, cot_alpha, params.cot_theta_min, params.cot_theta_max, r.strut_crushed);
    const double f_ywd = input.f_ywk / params.gamma_s;
    r.v_rd_s = v_rd_s_formula(input.asw_s, g.z, f_ywd, r.cot_theta, cot_alpha, sin_alpha);
    r.v_rd_max = v_rd_max_formula(params.alpha_cw, g.b_w, g.z, nu_1, f_cd, r.cot_theta, cot_alpha);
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
    if (auto ok = first_refusal({require_finite("shear force v_ed", v_ed), require_finite("axial force n_ed", n_ed)});
        !ok)
        return std::unexpected(std::move(ok.error()));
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
