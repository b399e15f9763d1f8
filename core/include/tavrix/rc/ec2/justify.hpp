// The limit-state checks of a concrete section: the service checks under one effort
// (EN 1992-1-1 7.2 and 7.3: the stress limits of concrete and reinforcement, with the material
// cards' overrides and the pile caps of NF P94-262, and the crack geometry of 7.3.2 / 7.3.4
// derived from the section), and four checks of their own: the cover-zone tension around the
// tendons, the simplified fatigue check, the brittle-failure check with its indicative minimum
// steel, and the ultimate centroid strain (pivot 3).
//
// Targets are efforts (N, N.mm) in the section's own axes. The service checks take no prestress
// (tendons carry nothing); the four others say what prestress they read. Pure functions: they
// read the section, the parameter record and the prestress state, keep nothing and may run on
// many threads at once.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/rc/combination.hpp"
#include "tavrix/rc/ec2/crack.hpp"
#include "tavrix/rc/ec2/params.hpp"
#include "tavrix/effort.hpp"
#include "tavrix/rc/monomial.hpp"
#include "tavrix/rc/prestress.hpp"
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
// params.alpha_cc is not read. Errors: those of the stress reading, unchanged (the target and
// the section refused first); then, for a pile section, UnsupportedOperation "pile k3 (fck_star)
// must be a finite positive value, got {}" (set_pile stores them as given).
Result<SlsStressVerdict> sls_stress(const ConcreteSection& section, const Ec2Params& params, const Effort& target,
                                    SlsCombination combination, bool cracked);
// The same without the refusals of the target and the section, for a caller that made them
// once (InputsChecked).
Result<SlsStressVerdict> sls_stress(InputsChecked, const ConcreteSection& section, const Ec2Params& params,
                                    const Effort& target, SlsCombination combination, bool cracked);

// What the section gives the crack-width formulas under one effort.
struct CrackGeometry {
    double sigma_s;    // largest stress of the tension bars, floored at 0, MPa
    double a_c_eff;    // effective tension area A_c,eff, mm2
    double rho_p_eff;  // A_s / A_c,eff
    double h_c_eff;    // depth of the effective tension area (in tension, of the first strip), mm
    double cover;      // clear cover of the tension bars, mm
    double phi_eq;     // equivalent bar diameter, mm
    double a_s;        // total area of the tension bars inside A_c,eff, mm2
    double d;          // effective depth, mm
    double alpha_e;    // E_s / E_cm
    double f_ct_eff;   // f_ctm of the base concrete, MPa
    double e_s;        // E_s of the first tension bar's steel, MPa
    double h;          // depth of the section across the neutral axis, mm
    double x;          // depth of the compressed zone of the cracked section, mm (0 in tension)
    double bar_spacing;  // widest gap between neighbouring tension bars along the neutral axis, mm
    double h_c_eff_2 = 0.0;    // in tension, the depth of the second strip; 0 in bending, mm
    std::optional<double> k2;  // in tension, k2 of Eq 7.13; nothing in bending (the parameters' k2)
};

// From the elastic cracked reading under `target`: the tension bars are those strained strictly
// positive.
//
// Where the reading compresses some fibre (bending, or a tension with a compressed zone), every
// depth is read across the neutral axis of that reading, from the compressed face to the tension
// face, so that the geometry turns with the section; a plane whose strain does not vary over the
// outline (to 1e-6 of its largest strain: an outline compressed throughout, a tension bar beyond
// it) has no neutral axis, and the direction from the gross centroid towards the tension bars'
// area centroid stands for it (the top face where the two coincide). With h the outline's depth
// across the axis and d the effective depth from the compressed face: h_c,eff = max(min(2.5 (h -
// d), h / 2), 0) (the (h - x) / 3 term of 7.3.2(3) is not applied); A_c,eff is the outline (outer
// contour less holes; regions play no part) within h_c,eff of the tension face; every tension bar
// counts in a_s; phi_eq = sum phi^2 / sum phi; cover = the smallest bar-centre distance to the
// tension face less phi_eq / 2, floored at 0; x = the depth at which the reading's strain is zero,
// within [0, h]; bar_spacing = the widest gap between neighbouring tension bars along the neutral
// axis, or for a lone bar the mean width A_c,eff / h_c,eff of the area it controls; k2 nothing.
//
// Where no fibre of the outline is compressed (x = 0), the whole section is in tension and is
// read between two faces: across the strain gradient, the more strained face first; without a
// gradient (to 1e-6, as above), across the direction in which the outline is thinnest (the
// smallest distance between two parallel lines enclosing it), which the strain no longer names,
// and where several directions are that thin (to 1e-9: a square, a regular polygon) the one whose
// strips open the widest crack: the smallest rho_p_eff, then the largest cover, then the widest
// bar spacing. Then, with h the depth between the faces:
//   each tension bar belongs to the face it lies nearer (to 1e-9 h; one midway belongs to neither);
//   a face with bars has a strip of depth min(2.5 (h - d), h / 2) measured from it, h - d the
//   depth of its bars' area centroid below it; the second strip ends where the first begins, so
//   that two strips of h / 2 are the whole section; a face without bars has none;
//   A_c,eff is the outline within the strips; the bars counted are those inside them (to 1e-9 h):
//   a_s, rho_p_eff = a_s / A_c,eff and phi_eq are theirs;
//   cover: at each face the smallest depth of its bars counted, the larger of the two faces (the
//   crack at that face is the wider), less phi_eq / 2, floored at 0;
//   bar_spacing: the widest gap along its face between one face's bars counted, the larger of the
//   two faces, a lone bar controlling the mean width of its strip;
//   sigma_s stays the largest stress over every tension bar, counted or not (the most stressed
//   bar is the one nearest the more strained face); x = 0, so that the sparse-bar bound is 1.3 h;
//   h_c_eff and d are those of the more strained face, or of the other where it has no bars
//   (without a gradient, of the deeper strip), and h_c_eff_2 the other strip's;
//   k2 = (eps_1 + eps_2) / (2 eps_1) (Eq 7.13), eps_1 and eps_2 the largest and smallest strain
//   over the outline's vertices (1 without a gradient).
// The search for the thinnest direction weighs the equally thin ones while their count times the
// outline's vertices stays within 2^22 (a regular polygon of some 2900 sides), past it the first
// in the order of their angle.
//
// Nothing when no bar is in tension, their area is not positive, A_c,eff is not positive or (in
// tension) no bar with area lies inside it. Errors: those of the stress reading and of the
// outline's construction, unchanged.
Result<std::optional<CrackGeometry>> crack_geometry(const ConcreteSection& section, const Effort& target);
// The same without the refusals of the target and the section (InputsChecked).
Result<std::optional<CrackGeometry>> crack_geometry(InputsChecked, const ConcreteSection& section,
                                                    const Effort& target);

// The crack width of the section's geometry under `target` with the load-duration factor `kt`
// and the limit `w_max`: crack_width (with the geometry's k2 in place of params.k2 where the
// whole section is in tension), or crack_width_sparse at h - x where the tension bars are sparse
// (bar_spacing beyond 5 (cover + phi_eq / 2)); a section without tension steel gives
// (0, 0, 0, w_max >= 0). Errors:
// first UnsupportedOperation "load-duration factor kt must be a finite non-negative value, got
// {}" and "crack-width limit w_max ..." (the refusals of crack_width, also where no bar is in
// tension), then those of crack_geometry.
Result<CrackWidth> crack_width_section(const ConcreteSection& section, const Effort& target,
                                       double kt, double w_max, const Ec2Params& params);
// The same without the refusals of the target and the section (InputsChecked); kt and w_max
// are refused all the same.
Result<CrackWidth> crack_width_section(InputsChecked, const ConcreteSection& section, const Effort& target,
                                       double kt, double w_max, const Ec2Params& params);

// ---- Cover zone, fatigue, brittle failure, pivot 3. Stresses in MPa, tension positive unless
// a field says otherwise; strains signed, compression negative.

// A sample point of the cover-zone check and its class: within 100 mm of a tendon or not.
struct CoverZoneSample {
    Point p;
    bool zone;
};

// The concrete tension near the tendons and elsewhere. A class without a sample reports -inf.
struct CoverZoneVerdict {
    double sigma_t_zone = 0.0;     // largest stress sampled within 100 mm of a tendon
    double f_tlim_ze = 0.0;        // its limit
    double sigma_t_outside = 0.0;  // largest stress sampled elsewhere
    double f_tlim_hze = 0.0;       // its limit
    bool ok = false;
};

// The largest uncracked tension over points of the section under `target` with the prestress
// state at the target (elastic uncracked reading with `reconciliation` and `phi`), the stress at
// a point being E (eps0 + chi_x x + chi_y y) with E the long-term modulus of the reconciliation
// from the base concrete's e_cm and `phi`.
//
// Points, in order: along each ring (the outer contour, then each hole), each edge (the last
// vertex back to the first included) divided into max(ceil(length / 25 mm), 1) equal parts, its
// start vertex sampled and its end left to the next edge; then each tendon's position and, when
// the plane has a curvature, the point 100 mm from the tendon along the strain gradient. A point
// within 100 mm of a tendon (its own two points by construction) is in the zone; every other
// point is outside. NaN stresses are passed over. ok: sigma_t_outside <= f_tlim_hze + 1e-9 and
// sigma_t_zone <= f_tlim_ze + 1e-9.
//
// Errors: UnsupportedOperation "tensile limit f_tlim_ze (f_tlim_hze) must be a finite number,
// got {}" (a negative limit demands a residual compression); those of the stress reading,
// unchanged; then UnsupportedOperation "cover_zone: contour edge <e> of ring <r> has a
// non-finite length" (both counted from 0, ring 0 the outer contour)
// and "cover_zone samples <n> exceeds the supported maximum 10000000", before any sampling.
Result<CoverZoneVerdict> cover_zone(const ConcreteSection& section, const Effort& target,
                                    const PrestressState& prestress, double f_tlim_ze, double f_tlim_hze,
                                    const Reconciliation& reconciliation, double phi);

// The sample points of `cover_zone` for the strain plane `plane`, in order, with the same
// errors on the contour.
Result<std::vector<CoverZoneSample>> cover_zone_samples(const ConcreteSection& section, const StrainPlane& plane);

// The concrete leg(s) of the fatigue check.
enum class FatigueDirection : std::uint8_t { Compression = 0, Traction = 1, Both = 2 };

// Compression and tension as positive magnitudes; every value reported whatever the direction.
struct FatigueVerdict {
    double sigma_p = 0.0;         // largest |stress| of the tendons of the reading, 0 without
    double sigma_p_limit = 0.0;   // smallest tendon limit, 0 without tendons
    double sigma_c = 0.0;         // largest concrete compression
    double sigma_c_limit = 0.0;   // 0.6 f_ck
    double sigma_ct = 0.0;        // largest concrete tension
    double sigma_ct_limit = 0.0;  // f_ct_limit, or 0.7 f_ctm (f_ctk,0.05)
    double sigma_s = 0.0;         // largest |stress| of the bars, 0 without
    double sigma_s_limit = 0.0;   // the first bar's simplified-fatigue cap, else +inf
    bool ok = false;
};

// The elastic uncracked stresses under `target`, with `prestress` (then with `reconciliation`
// and `phi`) or without (tendons carry nothing, reconciliation and phi unused), against:
//   tendons: each tendon's strand service limit when its card sets one, else 0.8 f_pk; the
//     smallest over the section's tendons (a NaN limit makes it NaN, which fails the leg);
//   concrete: 0.6 f_ck in compression, the given `f_ct_limit` (0 demands no tension at all)
//     or 0.7 f_ctm in tension, the direction choosing which of the two legs count;
//   bars: the first bar's `fatigue_simplifie` cap, +inf when it has none or there is no bar.
// ok: sigma_s <= its limit, sigma_p <= its limit and the concrete leg(s).
// Errors: UnsupportedOperation "tensile limit f_ct_limit must be a finite number, got {}";
// those of the stress reading, unchanged.
Result<FatigueVerdict> fatigue(const ConcreteSection& section, const Effort& target,
                               const PrestressState* prestress, FatigueDirection direction,
                               std::optional<double> f_ct_limit, const Reconciliation& reconciliation, double phi);

struct BrittleFailureVerdict {
    double m_cr = 0.0;      // cracking moment, N.mm
    double m_rd = 0.0;      // resisting moment, N.mm
    double sigma_cp = 0.0;  // prestress at the bottom fibre, compression positive, MPa
    double a_s_min = 0.0;   // indicative minimum steel area, mm2
    bool ok = false;
};

// With the gross properties (A, cy, I_xx; ducts not deducted) and y_min, y_max over the outer
// contour's vertices (NaN ordinates passed over):
//   tendon forces F_k = T_k A_p,k c_k from the state's tensions (0 past its list), P = sum F_k,
//   M_p = sum F_k (y_k - cy); sigma_cp = max(0, P / A + (y_min - cy) M_p / I_xx);
//   m_cr = (f_ctm + sigma_cp) I_xx / (cy - y_min);
//   m_rd = the resisting moment (about the gross centroid) of ultimate bending at theta 0 and
//   n 0 with the state resolved;
//   a_s_min = m_cr / (f_yk z) with z = 0.9 (y_max - y_low), y_low the lowest tendon (y_min
//   without tendons), f_yk the first bar's (500 MPa without bars); 0 when z <= 0.
// ok: m_rd >= m_cr. Errors: the refusals of the section (ConcreteSection::check) and of the
// state (PrestressState::check), then those of ultimate bending, unchanged.
Result<BrittleFailureVerdict> brittle_failure(const ConcreteSection& section, const PrestressState& prestress);

struct Pivot3Verdict {
    double eps_centroid = 0.0;  // strain of the ultimate plane at the gross centroid
    double eps_limit = 0.0;     // eps_c2 of the base concrete, a positive magnitude
    bool ok = false;            // eps_centroid >= -eps_c2 - 1e-12
};

// Ultimate bending at (theta, n), with `prestress` resolved against the section or without
// (tendons carry nothing), read at the gross centroid. Errors: the refusal of an orientation
// that is not a finite number (check_orientation), then of the state (PrestressState::check),
// then those of ultimate bending.
Result<Pivot3Verdict> pivot3(const ConcreteSection& section, double theta, double n,
                             const PrestressState* prestress);

}  // namespace tavrix::rc::ec2
