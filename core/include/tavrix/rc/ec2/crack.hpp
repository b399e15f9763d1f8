// EN 1992-1-1 7.3 crack control over explicit inputs: the characteristic crack width of 7.3.4
// (Eq 7.8, 7.9, 7.11), the size factor k and the minimum area of 7.3.2 (Eq 7.1), and the
// simplified check sigma_s <= 1000 w_max. Closed forms of their numbers; each refuses, with the
// kind UnsupportedOperation and the argument's name, a number that no formula can use: one that
// is not finite, and one whose sign has no meaning (a negative stress, cover, diameter, strength,
// modulus, factor or limit; a reinforcement ratio or steel modulus that is not positive). Pure;
// safe from any thread.
//
// Units mm, mm2, MPa.
#pragma once

#include "tavrix/error.hpp"
#include "tavrix/rc/ec2/params.hpp"

namespace tavrix::rc::ec2 {

struct CrackWidth {
    double s_r_max = 0.0;   // maximum crack spacing, mm
    double eps_diff = 0.0;  // mean strain difference eps_sm - eps_cm
    double w_k = 0.0;       // characteristic crack width, mm
    bool ok = true;         // w_k <= w_max
};

// The inputs of Eq 7.8, 7.9 and 7.11.
struct CrackInputs {
    double sigma_s;    // steel stress at the crack
    double cover;      // clear cover c of the tension bars
    double bar_dia;    // (equivalent) bar diameter
    double rho_p_eff;  // A_s / A_c,eff
    double f_ct_eff;   // effective tensile strength
    double alpha_e;    // E_s / E_cm
    double e_s;        // E_s
    double kt;         // load-duration factor
    double w_max;      // limit, mm
};

// s_r,max = k3 c + k1 k2 k4 phi / rho (Eq 7.11, k3 and k1 k2 k4 from `params`);
// eps_diff = max((sigma_s - kt f_ct,eff / rho (1 + alpha_e rho)) / E_s, 0.6 sigma_s / E_s)
// (Eq 7.9); w_k = s_r,max eps_diff (Eq 7.8); ok = w_max >= w_k. Refused, in the order of the
// record: "steel stress sigma_s", "cover", "bar diameter bar_dia" "must be a finite non-negative
// value, got {}"; "reinforcement ratio rho_p_eff must be a finite positive value, got {}" (at 0
// the spacing is infinite); "tensile strength f_ct_eff", "modular ratio alpha_e" (non-negative);
// "steel modulus e_s" (positive); "load-duration factor kt", "crack-width limit w_max"
// (non-negative).
Result<CrackWidth> crack_width(const CrackInputs& in, const Ec2Params& params);

// 7.3.4(3): where the bonded bars in tension lie more than 5 (c + phi / 2) apart, Eq 7.11 does
// not hold between them and the crack spacing is bounded by s_r,max = 1.3 (h - x), h - x the
// depth of the section below the neutral axis.
inline constexpr double kSparseBarsFactor = 5.0;
inline constexpr double kSparseSpacingFactor = 1.3;

// Whether bars `spacing` apart, of cover c and diameter phi, are that sparse:
// spacing > 5 (c + phi / 2).
inline bool sparse_bars(double spacing, double cover, double phi) noexcept {
    return spacing > kSparseBarsFactor * (cover + phi / 2.0);
}

// crack_width at the spacing s_r,max = 1.3 (h - x) in place of Eq 7.11. The same refusals, then
// "depth below the neutral axis h - x must be a finite non-negative value, got {}".
Result<CrackWidth> crack_width_sparse(const CrackInputs& in, double h_minus_x);

// k of 7.3.2(2): 1.0 for h <= 300 mm, 0.65 for h >= 800 mm, linear between. Refuses a depth that
// is not finite and positive: "member depth h must be a finite positive value, got {}".
Result<double> crack_control_k(double h);

// A_s,min = kc k f_ct,eff A_ct / sigma_s (Eq 7.1) when sigma_s > 0, otherwise 0 (a steel stress
// of 0 or below admits no minimum area). Refuses kc, k, fct_eff or act that is not finite and
// non-negative ("factor kc", "factor k", "tensile strength fct_eff", "tension area act"), and a
// sigma_s that is not finite ("steel stress sigma_s must be a finite number, got {}").
Result<double> crack_control_min_as(double kc, double k, double fct_eff, double act, double sigma_s);

struct SimplifiedCrackVerdict {
    double sigma_s = 0.0;
    double sigma_s_limit = 0.0;  // 1000 w_max
    bool ok = false;             // sigma_s <= sigma_s_limit
};

// Refuses a sigma_s that is not finite ("steel stress sigma_s must be a finite number") and a
// w_max that is not finite and non-negative ("crack-width limit w_max ...").
Result<SimplifiedCrackVerdict> simplified_crack(double sigma_s, double w_max);

}  // namespace tavrix::rc::ec2
