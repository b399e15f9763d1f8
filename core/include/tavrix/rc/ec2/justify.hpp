// The service checks of a concrete section under one effort (EN 1992-1-1 7.2 and 7.3): the
// stress limits of concrete and reinforcement, with the material cards' overrides and the
// pile caps (NF P94-262), and the crack geometry of 7.3.2 / 7.3.4 derived from the section.
//
// Targets are the analysis triple [n, m_y, m_x] (N, N.mm) in the section's own axes. No
// prestress enters: tendons carry nothing. Pure functions: they read the section and the
// parameter record, keep nothing and may run on many threads at once.
#pragma once

#include <array>
#include <optional>

#include "tavrix/error.hpp"
#include "tavrix/rc/combination.hpp"
#include "tavrix/rc/ec2/crack.hpp"
#include "tavrix/rc/ec2/params.hpp"
#include "tavrix/rc/section.hpp"

namespace tavrix::rc::ec2 {

// Stresses in MPa, compression and tension as positive magnitudes.
struct SlsStressVerdict {
    double sigma_c = 0.0;             // largest concrete compression
    double sigma_c_limit = 0.0;
    double sigma_c_mean = 0.0;        // mean compression of a pile section, 0 otherwise
    double sigma_c_mean_limit = 0.0;  // +inf for other sections
    double sigma_s = 0.0;             // largest bar tension, 0 when none is in tension
    double sigma_s_limit = 0.0;       // 0 for a section without bars
    bool ok = false;                  // all three limits hold (false on any NaN)
};

// The stresses of the elastic cracked (`cracked`) or uncracked reading under `target`, against:
//   steel: from the first bar's steel only: its coefficient for the combination x f_yk, else
//     its absolute limit, else params.k_sls_steel x f_yk; then capped by its pile factor x f_yk;
//   concrete, pile section: min(0.6 k3 f_ck*, 0.6 f_ck), and the mean compression at the gross
//     centroid (base concrete on the law without tension) against 0.3 k3 f_ck*;
//   concrete, other sections: the concrete's card coefficient (the characteristic one also for
//     the frequent combination) or the parameter's, times f_ck.
// params.alpha_cc is not read. Errors: those of the stress reading, unchanged.
Result<SlsStressVerdict> sls_stress(const ConcreteSection& section, const Ec2Params& params,
                                    const std::array<double, 3>& target, SlsCombination combination, bool cracked);

// What the section gives the crack-width formulas under one effort.
struct CrackGeometry {
    double sigma_s;    // largest stress of the tension bars, floored at 0, MPa
    double a_c_eff;    // effective tension area A_c,eff, mm2
    double rho_p_eff;  // A_s / A_c,eff
    double h_c_eff;    // depth of the effective tension area, mm
    double cover;      // clear cover of the tension bars, mm
    double phi_eq;     // equivalent bar diameter, mm
    double a_s;        // total area of the tension bars, mm2
    double d;          // effective depth, mm
    double alpha_e;    // E_s / E_cm
    double f_ct_eff;   // f_ctm of the base concrete, MPa
    double e_s;        // E_s of the first tension bar's steel, MPa
};

// From the elastic cracked reading under `target`: the tension bars are those strained strictly
// positive; the tension face is the bottom (smallest y) when their area centroid lies below the
// gross centroid, else the top. With h the outline's height and d the effective depth from the
// opposite face: h_c,eff = max(min(2.5 (h - d), h / 2), 0) (the (h - x) / 3 term of 7.3.2(3) is
// not applied); A_c,eff is the outline (outer contour less holes; regions play no part) beyond
// the line at h_c,eff from the tension face; phi_eq = sum phi^2 / sum phi; cover = the smallest
// bar-centre distance to the face less phi_eq / 2, floored at 0.
//
// Nothing when no bar is in tension, their area is not positive or A_c,eff is not positive.
// Errors: those of the stress reading and of the outline's construction, unchanged.
Result<std::optional<CrackGeometry>> crack_geometry(const ConcreteSection& section,
                                                    const std::array<double, 3>& target);

// The crack width of the section's geometry under `target` with the load-duration factor `kt`
// and the limit `w_max`; a section without tension steel gives (0, 0, 0, w_max >= 0).
Result<CrackWidth> crack_width_section(const ConcreteSection& section, const std::array<double, 3>& target,
                                       double kt, double w_max, const Ec2Params& params);

}  // namespace tavrix::rc::ec2
