// Transverse shear of a concrete section to EN 1992-1-1 6.2, and the principal tensile stress at
// its centroid (EN 1992-1-1 7.3, EN 1992-2): the shear geometry derived from the section, the
// resistance without shear reinforcement (Eq 6.2a/6.2b with the floor of Eq 6.3N, Eq 6.4 where
// the section is uncracked in bending), the variable-inclination truss with links (Eq 6.13,
// 6.14), the required and minimum link ratios (Eq 9.5N) and the tension chord (Eq 6.18).
//
// Units: N, N.mm, mm, mm2, MPa. The axial force n_ed is negative in compression, as everywhere
// in the system; the precompression sigma_cp of the formulas is positive in compression. The
// sign of a shear force is the caller's convention: the checks read its magnitude.
//
// Pure functions: they read the section, the parameter record and the prestress state, keep
// nothing and may run on many threads at once.
#pragma once

#include <optional>

#include "tavrix/error.hpp"
#include "tavrix/rc/ec2/params.hpp"
#include "tavrix/rc/prestress.hpp"
#include "tavrix/rc/section.hpp"

namespace tavrix::rc::ec2 {

// What the caller gives a shear check. An absent geometric value is derived from the section.
struct ShearInput {
    std::optional<double> b_w;   // web width, mm
    std::optional<double> d;     // effective depth, mm
    std::optional<double> a_sl;  // tension reinforcement area, mm2
    std::optional<double> z;     // inner lever arm, mm
    double v_ed = 0.0;           // design shear force, N (only its magnitude is checked)
    double n_ed = 0.0;           // design axial force, N, compression negative
    double m_ed = 0.0;           // design moment, N.mm (only its magnitude is used)
    double asw_s = 0.0;          // provided link area per unit length A_sw / s, mm2/mm
    double f_ywk = 500.0;        // characteristic yield strength of the links, MPa
    double alpha_deg = 90.0;     // inclination of the links to the member axis, degrees
    double alpha_l = 1.0;        // alpha_l of Eq 6.4
    bool top = false;            // tension side: false the bottom (sagging), true the top (hogging)
};

// The section quantities of the shear formulas, each the supplied value where the input has one.
struct ShearGeometry {
    double b_w = 0.0;   // smallest web width
    double d = 0.0;     // effective depth
    double a_sl = 0.0;  // area of the tension reinforcement
    double z = 0.0;     // inner lever arm
    double a_c = 0.0;   // gross concrete area
    double i_c = 0.0;   // gross second moment about the horizontal axis through the gross centroid
    double s_c = 0.0;   // first moment, about that axis, of the gross section above it
    double y_t = 0.0;   // distance from the gross centroid to the extreme fibre of the tension side
};

struct ShearVerdict {
    double v_ed = 0.0;              // the design shear force as supplied
    double v_rd_c = 0.0;            // V_Rd,c: the larger of the cracked and uncracked values
    double v_rd_c_cracked = 0.0;    // Eq 6.2a with the floor of Eq 6.2b
    double v_rd_c_min = 0.0;        // the floor (v_min + k1 sigma_cp) b_w d
    double v_rd_c_uncracked = 0.0;  // Eq 6.4, or 0 where it does not apply
    double k_size = 0.0;            // size factor k
    double rho_l = 0.0;             // tension reinforcement ratio
    double sigma_cp = 0.0;          // precompression of Eq 6.2, after the 0.2 f_cd cap
    double cot_theta = 0.0;         // strut inclination
    double v_rd_s = 0.0;            // V_Rd,s of the provided links
    double v_rd_max = 0.0;          // V_Rd,max
    double v_rd = 0.0;              // governing resistance
    double asw_s_req = 0.0;         // link area per unit length needed for |v_ed|, mm2/mm
    double asw_s_min = 0.0;         // minimum link area per unit length (Eq 9.5N), mm2/mm
    double delta_f_td = 0.0;        // additional tensile force of Eq 6.18
    double f_td = 0.0;              // total tension chord force
    double chord_capacity = 0.0;    // resistance of the tension chord
    double b_w = 0.0;               // the geometry used
    double d = 0.0;
    double a_sl = 0.0;
    double z = 0.0;
    bool links_required = false;  // |v_ed| > v_rd_c
    bool strut_crushed = false;   // no strut inclination in the allowed range resists |v_ed|
    bool ok = false;              // the section passes
};

// The shear geometry of `section` for `input`:
//   a_c, y_c, i_c: the gross properties (ducts not deducted, nested regions ignored);
//   the outline: the outer contour less the holes (nested regions are concrete all the same),
//     its height h from the lowest to the highest vertex;
//   b_w: the smallest width greater than 1e-9 of 256 equal horizontal slices of the outline,
//     a slice's width being its area over its height; 0 when none qualifies or it is not finite;
//   tension bars: those strictly below y_c (bottom side) or above it (top side); a_sl their
//     area; d from the outline's far face to their area centroid, 0.9 h without them (or
//     when their areas sum to zero);
//   z = 0.9 d (d the value used); s_c = the outline above y_c times its centroid's height above
//     y_c; y_t = y_c to the outline's face on the tension side.
// Each supplied value replaces only its own derivation. Errors: the refusal of the section
// (ConcreteSection::check), whatever is supplied; then those of the outline's construction,
// unchanged.
Result<ShearGeometry> derive_geometry(const ConcreteSection& section, const ShearInput& input);

// The effective prestress force P (N, positive for tensioned tendons): the axial component of
// the isostatic action of `state` resolved against the section; 0 without tendons. Errors: the
// refusals of the section (ConcreteSection::check) and of the state (PrestressState::check).
Result<double> effective_prestress(const ConcreteSection& section, const PrestressState& state);

// The shear verdict of `section` under `input` with the effective prestress force `p` (N, 0
// without prestress), from the concrete's f_ck, gamma_c, f_cd and f_ctm, the first bar's f_yd
// and the shear coefficients and gamma_s of `params`:
//   sigma_cp = (p - n_ed) / a_c floored at 0 (a NaN kept), capped at 0.2 f_cd for Eq 6.2 while
//     Eq 6.4 reads the uncapped value; Eq 6.4 applies only with a precompression, while the
//     extreme tension fibre stays below f_ctd = 0.7 f_ctm / gamma_c, and with |s_c| > 1e-9;
//   rho_l = min(a_sl / (b_w d), 0.02) (0 when b_w d <= 0), k = min(1 + sqrt(200 / d), 2);
//   cot theta = 2.5 while the strut resistance V(cot) = X (cot + cot alpha) / (1 + cot^2) of
//     Eq 6.14 at 2.5 reaches |v_ed| (X = alpha_cw b_w z nu_1 f_cd), 1 with a crushed strut when
//     V(1) does not, otherwise the flatter root of V(cot) = |v_ed|, (X + sqrt(X^2 - 4 |v_ed|
//     (|v_ed| - X cot alpha))) / (2 |v_ed|) clamped to [1, 2.5];
//   v_rd = v_rd_c while |v_ed| <= v_rd_c, otherwise min(v_rd_s, v_rd_max);
//   ok: the strut not crushed, |v_ed| <= v_rd_max + 1e-6 and <= v_rd + 1e-6, and, with tension
//     reinforcement, f_td <= chord_capacity + 1e-6 (tolerances in N).
// Links at alpha_deg within 1e-9 of 90 take sin alpha = 1 and cot alpha = 0 exactly. The verdict
// reports v_ed as supplied; every other force is that of |v_ed|. Errors (UnsupportedOperation,
// in the order of the arguments, before any work): an effort v_ed, n_ed or m_ed that is not
// finite ("shear force v_ed must be a finite number, got {}", "axial force n_ed", "moment
// m_ed"); a link area asw_s that is not finite and non-negative; a link strength f_ywk that is
// not finite and positive; links outside 45 to 90 degrees (EN 1992-1-1 9.2.2(1)), "link angle
// alpha_deg must lie between 45 and 90 degrees, got {}"; "coefficient alpha_l must lie in [0,
// 1], got {}"; a supplied b_w, d or z that is not finite and positive ("web width b_w", "effective
// depth d", "lever arm z") or a_sl that is not finite and non-negative ("tension reinforcement
// a_sl"); a link partial factor params.gamma_s that is not finite and positive ("link partial
// factor gamma_s"); then those of `derive_geometry`, and a derived d or z that is not positive
// (bars beyond the far face), "effective depth d must be a finite positive value, got {}".
Result<ShearVerdict> shear_inner(const ConcreteSection& section, const Ec2Params& params, const ShearInput& input,
                                 double p);

// Closed forms of the resistances over explicit inputs. Each refuses (UnsupportedOperation), in
// argument order, a number that is not finite, and one whose sign has no meaning: a width,
// depth, lever arm, strength, coefficient or cot theta that is not positive, a ratio, link area,
// k1, v_min or cot alpha that is negative, a sin alpha outside [0, 1]. The precompression
// sigma_cp may have either sign (tension lowers V_Rd,c).
// b_w d max(c_rdc k (100 rho_l f_ck)^(1/3) + k1 sigma_cp, v_min + k1 sigma_cp) (Eq 6.2a, 6.2b);
Result<double> v_rd_c(double c_rdc, double k, double rho_l, double f_ck, double sigma_cp, double b_w, double d,
                      double k1, double v_min);
// asw_s z f_ywd (cot theta + cot alpha) sin alpha (Eq 6.13, Eq 6.8 for vertical links);
Result<double> v_rd_s(double asw_s, double z, double f_ywd, double cot_theta, double cot_alpha, double sin_alpha);
// alpha_cw b_w z nu1 f_cd (cot theta + cot alpha) / (1 + cot^2 theta) (Eq 6.14, Eq 6.9 for
// vertical links).
Result<double> v_rd_max(double alpha_cw, double b_w, double z, double nu1, double f_cd, double cot_theta,
                        double cot_alpha);

// Stresses in MPa.
struct PrincipalStressVerdict {
    double tau = 0.0;            // shear stress at the centroid, signed like v_ed
    double sigma_cp = 0.0;       // precompression at the centroid, compression positive, never negative
    double sigma_1 = 0.0;        // principal tensile stress
    double sigma_1_limit = 0.0;  // f_ctk,0.05 = 0.7 f_ctm of the section's concrete
    bool ok = false;             // sigma_1 <= sigma_1_limit + 1e-9
};

// The principal tensile stress at the gross centroid under the shear force `v_ed`, the axial
// force `n_ed` and the effective prestress force `p`: tau = v_ed |s_c| / (b_w i_c) (0 when
// b_w i_c <= 0) with the derived shear geometry of the bottom side; sigma_cp = (p - n_ed) / a_c
// floored at 0 (no cap); sigma_1 = sqrt((sigma_cp / 2)^2 + tau^2) - sigma_cp / 2. Errors: a v_ed
// or n_ed that is not finite ("shear force v_ed must be a finite number, got {}", "axial force
// n_ed ..."), then those of `derive_geometry`.
Result<PrincipalStressVerdict> principal_tensile(const ConcreteSection& section, double v_ed, double n_ed, double p);

}  // namespace tavrix::rc::ec2
