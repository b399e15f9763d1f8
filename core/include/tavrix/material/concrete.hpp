// EN 1992-1-1 concrete: grade values derived from the characteristic strength, seven
// stress-strain laws and the strain break-points the section integration splits at.
//
// Sign convention: every strain parameter of the record is a positive magnitude of
// compressive strain; strains given to `stress`/`tangent` and the break-points are signed,
// compression negative, and compressive stresses come out negative.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/material/piecewise.hpp"
#include "tavrix/material/profile.hpp"

namespace tavrix::material {

enum class ConcreteLaw : std::uint8_t {
    ParabolaRectangle = 0,
    RectangularBlock = 1,
    Sargin = 2,
    Bilinear = 3,
    LinearService = 4,     // E * strain, tension included
    LinearNoTension = 5,   // E * strain in compression, 0 in tension
    UserCurve = 6,         // the held PiecewiseCubic
};

namespace concrete {

// The strength-development coefficient beta_cc(t) = exp(s (1 - sqrt(28 / t))) of EN 1992-1-1
// 3.1.2(6) itself, for callers whose s and t are already checked. Ages below half a day (and
// NaN) count as half a day; t = +inf gives exp(s).
double strength_development(double s, double t) noexcept;

// The same for a cement-class coefficient s (0.20 R, 0.25 N, 0.38 S) and an age t (days) a
// caller gives. Refuses (UnsupportedOperation) an s that is not finite and non-negative, "cement-
// class coefficient s must be a finite non-negative value, got {}", and an age that is NaN or
// negative, "concrete age t must be a non-negative number of days (inf for the fully aged
// concrete), got {}"; t = 0 counts as half a day and t = +inf gives exp(s).
Result<double> beta_cc(double s, double t);

// Both checks of beta_cc, for the queries and modifiers that read s and t.
Result<void> check_ageing(double s, double t);

// 28-day mean modulus E_cm = 22000 (f_cm / 10)^0.3 (Table 3.1).
double e_cm_28(double f_cm) noexcept;

// The modulus at age t, E_cm(t) = beta_cc(s, t)^0.3 E_cm of the 28-day mean strength f_cm
// (Eq 3.5), for checked s and t.
double aged_modulus(double s, double t, double f_cm) noexcept;

}  // namespace concrete

struct ConcreteMaterial {
    // Service compression coefficients k (sigma_c <= k f_ck); absent: the design defaults
    // 0.6 (characteristic and frequent) and 0.45 (quasi-permanent).
    std::optional<double> sls_char_coeff;
    std::optional<double> sls_qp_coeff;
    // Break-point strains of the current law, ascending; always what refresh_breaks gives.
    std::vector<double> breaks;
    // The user curve of law 6; absent in every grade-built material.
    std::optional<PiecewiseCubic> specifique;

    double f_ck = 0.0;      // characteristic cylinder strength
    double gamma_c = 1.5;   // partial factor
    double alpha_cc = 1.0;  // long-term coefficient on the strength
    double f_cm = 0.0;      // mean strength
    double f_cd = 0.0;      // design strength
    double f_ctm = 0.0;     // mean axial tensile strength
    double e_cm = 0.0;      // modulus of the linear laws 4 and 5 (E_cm at 28 days when built)
    double eps_c2 = 0.0;    // parabola-rectangle: peak strain
    double eps_cu2 = 0.0;   // parabola-rectangle: ultimate strain
    double n = 2.0;         // parabola-rectangle: exponent
    double lambda_ = 0.8;   // rectangular block: height factor (lambda)
    double eta = 1.0;       // rectangular block: strength factor
    double eps_c1 = 0.0;    // Sargin: strain at the peak
    double eps_cu1 = 0.0;   // Sargin: ultimate strain
    double k_sargin = 0.0;  // Sargin: shape factor k
    double e_cd = 0.0;      // design modulus E_cm / 1.2
    double eps_c3 = 0.0;    // bilinear: corner strain
    double eps_cu3 = 0.0;   // bilinear: ultimate strain
    ConcreteLaw law = ConcreteLaw::ParabolaRectangle;

    // The grade of EN 1992-1-1 Table 3.1 for f_ck (high-strength formulas above 50 MPa),
    // parabola-rectangle law. Refuses, in this order, an f_ck, gamma_c or alpha_cc that is not
    // finite and positive: UnsupportedOperation "concrete f_ck must be a finite positive value,
    // got {}" (and "concrete gamma_c ...", "concrete alpha_cc ...").
    static Result<ConcreteMaterial> eurocode(double f_ck, double gamma_c, double alpha_cc);

    // A law-6 material hosting `curve`: its modulus is the curve's tangent at 0, its design
    // strength the largest |stress| at the probe strains (at least 1), and every strain
    // limit the curve's compressive usable strain. (Named apart from the field `specifique`,
    // which C++ does not let a member function share.)
    static ConcreteMaterial from_specifique(PiecewiseCubic curve);

    // Rebuilds `breaks` from `law` and the strain fields.
    void refresh_breaks();

    // Pure functions of the record: no allocation, no shared state, safe from any thread.
    // A NaN strain gives a NaN stress and a NaN tangent, whatever the law.
    double stress(double strain) const noexcept;
    double tangent(double strain) const noexcept;
    // Both at once, bit for bit the two above (the section integration calls this at every
    // rule point; the parabola of exponent 2 then needs one power instead of two).
    StressTangent stress_tangent(double strain) const noexcept;

    ConcreteMaterial clone() const { return *this; }

    // Modifiers: each returns a changed copy, its break-points rebuilt when a strain changed;
    // nothing else is re-derived. The overrides fail with UnsupportedOperation unless finite and positive.
    Result<ConcreteMaterial> with_law_degree(double n) const;
    Result<ConcreteMaterial> with_pic_strain(double eps_c2) const;
    Result<ConcreteMaterial> with_rupture_strain(double eps_cu2) const;
    // Both legs are replaced (an absent leg clears an earlier override); `characteristic`
    // is checked first.
    Result<ConcreteMaterial> with_els_stress_coeffs(std::optional<double> characteristic,
                                                    std::optional<double> quasi_permanent) const;
    // A copy on another law, its break-points rebuilt; every other field unchanged.
    ConcreteMaterial with_law(ConcreteLaw law) const;

    // The same grade at age t (days), rebuilt with this material's partial factors and law;
    // every override is dropped. Before 28 days the grade of f_ck(t) = f_cm(t) - 8 with
    // f_cm(t) = beta_cc(s, t) f_cm (its modulus included); from 28 days on (3.1.2(5)) the
    // strength no longer rises: the grade of f_cm - 8, whose f_cd, f_ctm, strain limits, n and
    // Sargin k (and e_cd) stay, with the modulus e_cm = aged_modulus(s, t, f_cm). A material
    // holding a user curve comes back unchanged. Refuses (UnsupportedOperation) an s that is
    // not finite and non-negative, a t that is not finite and positive ("concrete age t must be
    // a finite positive value, got {}"), and an age too early for any strength: "concrete at
    // age t = {} days has no positive strength: f_ck(t) = f_cm(t) - 8 = {} MPa".
    Result<ConcreteMaterial> with_aged_strength(double s, double t) const;

    // EN 1992-1-1 3.1.9, confinement by a lateral stress sigma2 (MPa): with r = 1 + 5 sigma2 / f_ck
    // up to sigma2 = 0.05 f_ck and 1.125 + 2.5 sigma2 / f_ck above, f_cd becomes r f_cd, eps_c2
    // r^2 eps_c2 and eps_cu2 eps_cu2 + 0.2 sigma2 / f_ck, the break-points rebuilt; the law and
    // every other field stay. sigma2 = 0 is the identity. Refuses a sigma2 that is not finite
    // and non-negative ("concrete confining stress sigma2 ..."), and a material without a
    // positive f_ck (a user curve has none): "confinement needs a concrete of positive f_ck,
    // got f_ck = {}".
    Result<ConcreteMaterial> with_confinement(double sigma2) const;

    // Copies on the linear service law whose modulus e_cm is replaced; e_cd and every other
    // field stay.
    //   with_creep: the effective modulus e_cm / (1 + phi) of the current e_cm, so it compounds;
    //   with_aged_modulus: aged_modulus(s, t);
    //   with_modular_ratio: 200000 / n, so that a steel of 200000 MPa is n times as stiff;
    //   with_creep_ponderation: creep_ponderation_modulus(phi, pond, s, t).
    // Refused (UnsupportedOperation): a creep coefficient phi that is not finite and
    // non-negative ("creep coefficient phi ..."), a modular ratio n that is not finite and
    // positive ("modular ratio n ..."), a weight pond outside [0, 1] ("creep weighting pond must
    // lie in [0, 1], got {}"), and s and t as concrete::beta_cc refuses them.
    Result<ConcreteMaterial> with_creep(double phi) const;
    Result<ConcreteMaterial> with_aged_modulus(double s, double t) const;
    Result<ConcreteMaterial> with_modular_ratio(double n) const;
    Result<ConcreteMaterial> with_creep_ponderation(double phi, double pond, double s,
                                                    std::optional<double> t) const;

    // Queries of the service moduli, refusing their arguments as the modifiers above do.
    // The 28-day modulus recomputed from f_cm, whatever modulus e_cm now holds.
    double e_cm_28() const noexcept;
    // E_cm(t) of this grade: concrete::aged_modulus(s, t, f_cm).
    Result<double> aged_modulus(double s, double t) const;
    // e_ref / e_cm, against the current modulus; e_ref must be finite and positive ("reference
    // modulus e_ref ...").
    Result<double> modular_ratio(double e_ref) const;
    // The weighted long-term modulus pond E_t + (1 - pond) E_d, with E_t the aged modulus at age
    // t (absent: an infinite age) and E_d = 1 / (1 / E_t + phi / (1.05 E_cm,28)) the deferred
    // modulus, its creep referred to the 28-day tangent modulus 1.05 E_cm,28.
    Result<double> creep_ponderation_modulus(double phi, double pond, double s, std::optional<double> t) const;
};

static_assert(StressStrainProfile<ConcreteMaterial>);

}  // namespace tavrix::material
