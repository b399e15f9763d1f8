/*
 * Builds concrete materials and evaluates their stress-strain laws, with compression negative.
 * ConcreteMaterial::eurocode derives every strength, strain and modulus from f_ck, and
 * from_specifique wraps a user cubic curve. Each with_ method returns a checked copy with one
 * aspect changed. refresh_breaks lists the strains where the active law's formula changes, and the
 * methods that change the law or a strain it reads call it afterwards, keeping breaks in step. The
 * linear-service variants switch the law and replace e_cm, leaving e_cd as it was.
 */
#include "tavrix/material/concrete.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include "tavrix/material/checks.hpp"
#include "tavrix/material/concrete_evaluator.hpp"

namespace tavrix::material {

namespace concrete {

// Ratio of strength at age t days to strength at 28 days, exp(s(1 - sqrt(28/t))): 28 days gives 1,
// s = 0.25 at 7 days gives exp(-0.25) ≈ 0.78, and an infinite age gives exp(s).
double strength_development(double s, double t) noexcept {
    // fmax: a NaN age falls back to the half-day floor like any age below it.
    const double age = std::fmax(t, 0.5);
    return std::exp(s * (1.0 - std::sqrt(28.0 / age)));
}

Result<void> check_ageing(double s, double t) {
    if (auto ok = require_finite_non_negative("cement-class coefficient s", s); !ok) return ok;
    // +inf is the fully aged concrete; a young age, 0 included, counts as half a day.
    if (!(t >= 0.0))
        return refuse_value("concrete age t", "must be a non-negative number of days (inf for the fully aged concrete)",
                            t);
    return {};
}

Result<double> beta_cc(double s, double t) {
    // Checked form of strength_development: a bad s or t is refused before anything is computed.
    if (auto ok = check_ageing(s, t); !ok) return std::unexpected(std::move(ok.error()));
    return strength_development(s, t);
}

// Secant modulus at 28 days from the mean strength: f_cm = 38 gives 22000·3.8^0.3 ≈ 32800.
double e_cm_28(double f_cm) noexcept { return 22000.0 * std::pow(f_cm / 10.0, 0.3); }

// Modulus at age t: the 28-day modulus scaled by the strength ratio raised to 0.3. Inputs are not
// checked here, so callers validate s and t first.
double aged_modulus(double s, double t, double f_cm) noexcept {
    return std::pow(strength_development(s, t), 0.3) * e_cm_28(f_cm);
}

}  // namespace concrete

Result<ConcreteMaterial> ConcreteMaterial::eurocode(double f_ck, double gamma_c, double alpha_cc) {
    // All three inputs are checked before any is used, so a zero gamma_c never reaches the
    // divisions below.
    if (auto ok = first_refusal({require_finite_positive("concrete f_ck", f_ck),
                                 require_finite_positive("concrete gamma_c", gamma_c),
                                 require_finite_positive("concrete alpha_cc", alpha_cc)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    ConcreteMaterial m;
    m.f_ck = f_ck;
    m.gamma_c = gamma_c;
    m.alpha_cc = alpha_cc;
    // For f_ck = 30, gamma_c 1.5 and alpha_cc 1: f_cm 38, f_cd 20, e_cm ≈ 32800, e_cd ≈ 27400 and
    // eps_c1 ≈ 2.16 per mille.
    m.f_cm = f_ck + 8.0;
    m.f_cd = alpha_cc * f_ck / gamma_c;
    m.e_cm = concrete::e_cm_28(m.f_cm);
    m.e_cd = m.e_cm / 1.2;
    // Table 3.1 strains are in per mille; fmin keeps the 2.8 cap even for a NaN grade.
    m.eps_c1 = std::fmin(0.7 * std::pow(m.f_cm, 0.31), 2.8) / 1000.0;
    // Sargin shape factor from the design modulus, peak strain and design strength; for f_ck = 30
    // it is about 1.05·27400·0.00216/20 ≈ 3.1.
    m.k_sargin = 1.05 * m.e_cd * m.eps_c1 / m.f_cd;

    // f_ck = 50 exactly still takes the normal-strength values.
    if (f_ck > 50.0) {
        // High-strength values: f_ck = 60 gives r = 0.3^4 = 0.0081, eps_cu2 ≈ 2.88 per mille,
        // eps_c2 ≈ 2.29 per mille, n ≈ 1.59, lambda 0.775 and eta 0.95.
        const double r = std::pow((90.0 - f_ck) / 100.0, 4.0);
        m.f_ctm = 2.12 * std::log(1.0 + m.f_cm / 10.0);
        m.eps_cu1 = (2.8 + 27.0 * r) / 1000.0;
        m.eps_c2 = (2.0 + 0.085 * std::pow(f_ck - 50.0, 0.53)) / 1000.0;
        m.eps_cu2 = (2.6 + 35.0 * r) / 1000.0;
        m.n = 1.4 + 23.4 * r;
        m.lambda_ = 0.8 - (f_ck - 50.0) / 400.0;
        m.eta = 1.0 - (f_ck - 50.0) / 200.0;
        m.eps_c3 = (1.75 + 0.55 * (f_ck - 50.0) / 40.0) / 1000.0;
        m.eps_cu3 = m.eps_cu2;
    } else {
        m.f_ctm = 0.3 * std::pow(f_ck, 2.0 / 3.0);
        m.eps_cu1 = 3.5 / 1000.0;
        m.eps_c2 = 2.0 / 1000.0;
        m.eps_cu2 = 3.5 / 1000.0;
        m.n = 2.0;
        m.lambda_ = 0.8;
        m.eta = 1.0;
        m.eps_c3 = 1.75 / 1000.0;
        m.eps_cu3 = 3.5 / 1000.0;
    }
    // A material built here always starts on the parabola-rectangle law; refresh_breaks must run
    // after the strains above are set.
    m.law = ConcreteLaw::ParabolaRectangle;
    m.refresh_breaks();
    return m;
}

ConcreteMaterial ConcreteMaterial::from_specifique(PiecewiseCubic curve) {
    // No grade is held: f_ck stays 0, which with_confinement refuses, while gamma_c 1.5 and
    // alpha_cc 1 are fixed rather than read from the curve.
    ConcreteMaterial m;
    m.f_ck = 0.0;
    m.gamma_c = 1.5;
    m.alpha_cc = 1.0;
    m.f_cm = 0.0;
    m.f_ctm = 0.0;
    // The initial modulus is the linear coefficient of the cubic that holds strain 0.
    m.e_cm = curve.coeffs.empty() ? 0.0 : curve.coeffs[curve.interval(0.0)][1];
    m.e_cd = m.e_cm;
    // The design strength is the largest |stress| at the domain ends, at 0 and at the
    // interior break-points (the cubics' own extrema are not searched); fmax skips NaN.
    double peak = 1.0;
    // Because the search starts from 1.0, a curve whose stresses never exceed 1 in magnitude still
    // gets f_cd = 1.
    peak = std::fmax(peak, std::fabs(curve.stress(curve.eps_min)));
    peak = std::fmax(peak, std::fabs(curve.stress(curve.eps_max)));
    peak = std::fmax(peak, std::fabs(curve.stress(0.0)));
    for (double b : curve.interior_breaks()) peak = std::fmax(peak, std::fabs(curve.stress(b)));
    m.f_cd = peak;
    // The usable strain is the magnitude of the curve's most compressed end, and all six peak and
    // ultimate strains take it: eps_min = -0.0035 sets each to 0.0035.
    const double usable = -curve.eps_min;
    m.eps_c2 = m.eps_cu2 = m.eps_c1 = m.eps_cu1 = m.eps_c3 = m.eps_cu3 = usable;
    m.n = 2.0;
    m.lambda_ = 0.8;
    m.eta = 1.0;
    m.k_sargin = 0.0;
    m.law = ConcreteLaw::UserCurve;
    m.specifique = std::move(curve);
    m.refresh_breaks();
    return m;
}

void ConcreteMaterial::refresh_breaks() {
    // The ultimate strain is listed even where the formula does not change there: the
    // section integration splits at these strains and reads the ultimate bound from them.
    switch (law) {
        // For C30 these breaks are {-0.0035, -0.002, 0}. On the rectangular block the middle one
        // is -(1 - 0.8)·0.0035 = -0.0007, where the block starts.
        case ConcreteLaw::ParabolaRectangle: breaks = {-eps_cu2, -eps_c2, 0.0}; break;
        case ConcreteLaw::RectangularBlock: breaks = {-eps_cu2, -(1.0 - lambda_) * eps_cu2, 0.0}; break;
        case ConcreteLaw::Sargin: breaks = {-eps_cu1, -eps_c1, 0.0}; break;
        case ConcreteLaw::Bilinear: breaks = {-eps_cu3, -eps_c3, 0.0}; break;
        case ConcreteLaw::LinearService:
        case ConcreteLaw::LinearNoTension: breaks = {0.0}; break;
        case ConcreteLaw::UserCurve:
            // A user curve lists only its interior breaks, and none at all when no curve is held.
            if (specifique) {
                const auto inner = specifique->interior_breaks();
                breaks.assign(inner.begin(), inner.end());
            } else {
                breaks.clear();
            }
            break;
    }
}

double ConcreteMaterial::stress(double strain) const noexcept {
    // A NaN strain is returned as NaN under every law instead of falling into a branch.
    if (std::isnan(strain)) return strain;
    // No law cuts at its ultimate strain: beyond it the last formula holds.
    switch (law) {
        case ConcreteLaw::ParabolaRectangle:
            if (strain >= 0.0) return 0.0;
            // Example: strain -0.001 with eps_c2 0.002, n 2 and f_cd 20 gives -20·(1 - 0.5²) =
            // -15.
            if (-strain <= eps_c2) return -f_cd * (1.0 - std::pow(1.0 + strain / eps_c2, n));
            return -f_cd;
        case ConcreteLaw::RectangularBlock:
            if (strain >= 0.0) return 0.0;
            // Stress is zero up to (1 - lambda)·eps_cu2 of compression, then the constant
            // -eta·f_cd.
            return -strain >= (1.0 - lambda_) * eps_cu2 ? -eta * f_cd : 0.0;
        case ConcreteLaw::Sargin: {
            if (strain >= 0.0) return 0.0;
            // Compression beyond eps_cu1 is clamped, so stress stays at its value at eps_cu1,
            // while tangent returns 0 there.
            const double x = std::fmin(-strain, eps_cu1) / eps_c1;
            const double k = k_sargin;
            return -f_cd * (k * x - x * x) / (1.0 + (k - 2.0) * x);
        }
        case ConcreteLaw::Bilinear:
            if (strain >= 0.0) return 0.0;
            return -strain <= eps_c3 ? strain * f_cd / eps_c3 : -f_cd;
        case ConcreteLaw::LinearService: return e_cm * strain;
        case ConcreteLaw::LinearNoTension: return strain >= 0.0 ? 0.0 : e_cm * strain;
        case ConcreteLaw::UserCurve: return specifique ? specifique->stress(strain) : 0.0;
    }
    return 0.0;
}

// Slope of stress against strain under the same law. At strain exactly 0 the compressive branch's
// slope is used, and from the peak or ultimate strain onward the slope is 0.
double ConcreteMaterial::tangent(double strain) const noexcept {
    if (std::isnan(strain)) return strain;
    switch (law) {
        case ConcreteLaw::ParabolaRectangle:
            if (strain > 0.0 || -strain >= eps_c2) return 0.0;
            return n * f_cd / eps_c2 * std::pow(1.0 + strain / eps_c2, n - 1.0);
        case ConcreteLaw::RectangularBlock: return 0.0;
        case ConcreteLaw::Sargin: {
            if (strain > 0.0 || -strain >= eps_cu1) return 0.0;
            const double x = -strain / eps_c1;
            const double k = k_sargin;
            const double d = 1.0 + (k - 2.0) * x;
            // Quotient rule on the Sargin ratio in x = -strain/eps_c1; the chain rule contributes
            // the factor 1/eps_c1 and cancels the minus signs.
            return (f_cd / eps_c1) * ((k - 2.0 * x) * d - (k - 2.0) * (k * x - x * x)) / (d * d);
        }
        case ConcreteLaw::Bilinear:
            if (strain > 0.0 || -strain >= eps_c3) return 0.0;
            return f_cd / eps_c3;
        case ConcreteLaw::LinearService: return e_cm;
        case ConcreteLaw::LinearNoTension: return strain > 0.0 ? 0.0 : e_cm;
        case ConcreteLaw::UserCurve: return specifique ? specifique->tangent(strain) : 0.0;
    }
    return 0.0;
}

StressTangent ConcreteMaterial::stress_tangent(double strain) const noexcept {
    return ConcreteEvaluator(*this)(strain);
}

namespace {

// A copy with one parameter replaced once it passed the shared finite-positive check.
Result<ConcreteMaterial> with_checked(const ConcreteMaterial& base, const char* quantity, double value,
                                      double ConcreteMaterial::*field) {
    // The field is set through a member pointer and breaks are recomputed, since eps_c2 and
    // eps_cu2 appear in breaks.
    if (auto ok = require_finite_positive(quantity, value); !ok) return std::unexpected(std::move(ok.error()));
    ConcreteMaterial m = base;
    m.*field = value;
    m.refresh_breaks();
    return m;
}

}  // namespace

Result<ConcreteMaterial> ConcreteMaterial::with_law_degree(double degree) const {
    return with_checked(*this, "concrete parabola law degree n", degree, &ConcreteMaterial::n);
}

Result<ConcreteMaterial> ConcreteMaterial::with_pic_strain(double strain) const {
    return with_checked(*this, "concrete PIC strain eps_c2", strain, &ConcreteMaterial::eps_c2);
}

Result<ConcreteMaterial> ConcreteMaterial::with_rupture_strain(double strain) const {
    return with_checked(*this, "concrete RUPTURE strain eps_cu2", strain, &ConcreteMaterial::eps_cu2);
}

Result<ConcreteMaterial> ConcreteMaterial::with_els_stress_coeffs(std::optional<double> characteristic,
                                                                  std::optional<double> quasi_permanent) const {
    // Each coefficient that is present must be finite and positive; an absent one clears the
    // stored coefficient instead of keeping the old one.
    if (characteristic) {
        auto ok = require_finite_positive("concrete ELS characteristic stress coefficient", *characteristic);
        if (!ok) return std::unexpected(std::move(ok.error()));
    }
    if (quasi_permanent) {
        auto ok = require_finite_positive("concrete ELS quasi_permanent stress coefficient", *quasi_permanent);
        if (!ok) return std::unexpected(std::move(ok.error()));
    }
    ConcreteMaterial m = *this;
    m.sls_char_coeff = characteristic;
    m.sls_qp_coeff = quasi_permanent;
    return m;
}

// Only the law changes; the strains already held feed the new law's formulas and breaks.
ConcreteMaterial ConcreteMaterial::with_law(ConcreteLaw new_law) const {
    ConcreteMaterial m = *this;
    m.law = new_law;
    m.refresh_breaks();
    return m;
}

Result<ConcreteMaterial> ConcreteMaterial::with_aged_strength(double s, double t) const {
    // The age must be positive here, which is stricter than check_ageing, where 0 counts as half a
    // day.
    if (auto ok = first_refusal({require_finite_non_negative("cement-class coefficient s", s),
                                 require_finite_positive("concrete age t", t)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    // A user curve has no grade to re-derive.
    if (specifique) return *this;
    // From 28 days on, the grade is rebuilt from f_cm - 8 and only the law is carried over. A
    // degree, strain, confinement or service coefficient set earlier is not kept, and the modulus
    // is then aged from this material's f_cm.
    if (t >= 28.0) {
        // Only the modulus goes on ageing: the strength of the grade is what design may count on.
        auto grade = eurocode(f_cm - 8.0, gamma_c, alpha_cc);
        if (!grade) return grade;
        ConcreteMaterial m = grade->with_law(law);
        m.e_cm = concrete::aged_modulus(s, t, f_cm);
        return m;
    }
    // EN 1992-1-1 3.1.2(5): f_ck(t) = f_cm(t) - 8, which young concrete of a low grade does not
    // reach at all; such an age has no strength to design with.
    const double f_ck_t = concrete::strength_development(s, t) * f_cm - 8.0;
    // Example: f_cm 20 (f_ck 12), s 0.38 and t = 1 give a ratio ≈ 0.196, f_cm(t) ≈ 3.9 and f_ck(t)
    // ≈ -4.1, which is refused. The negated test also refuses a NaN.
    if (!(f_ck_t > 0.0)) {
        return fail(ErrorKind::UnsupportedOperation,
                    fill("concrete at age t = {} days has no positive strength: f_ck(t) = f_cm(t) - 8 = {} MPa",
                         fmt_num(t), fmt_num(f_ck_t)));
    }
    // Example: f_cm 38, s 0.25 and t 7 give f_ck(t) ≈ 29.6 - 8 = 21.6, whose grade values replace
    // this material's own.
    auto grade = eurocode(f_ck_t, gamma_c, alpha_cc);
    if (!grade) return grade;
    return grade->with_law(law);
}

Result<ConcreteMaterial> ConcreteMaterial::with_confinement(double sigma2) const {
    if (auto ok = require_finite_non_negative("concrete confining stress sigma2", sigma2); !ok)
        return std::unexpected(std::move(ok.error()));
    // The enhancement is relative to the grade; a user curve has none (f_ck 0).
    if (!(f_ck > 0.0)) {
        return fail(ErrorKind::UnsupportedOperation,
                    "confinement needs a concrete of positive f_ck, got f_ck = " + fmt_num(f_ck));
    }
    ConcreteMaterial m = *this;
    // The factor is continuous at sigma2 = 0.05·f_ck: for f_ck 30 and sigma2 1.5 both branches
    // give 1.25. sigma2 = 3 gives 1.375, so f_cd grows by 1.375, eps_c2 by 1.89, and eps_cu2 gains
    // 0.02.
    const double r = sigma2 <= 0.05 * f_ck ? 1.0 + 5.0 * sigma2 / f_ck : 1.125 + 2.5 * sigma2 / f_ck;
    m.f_cd *= r;
    m.eps_c2 *= r * r;
    m.eps_cu2 += 0.2 * sigma2 / f_ck;
    m.refresh_breaks();
    return m;
}

namespace {

// A copy on the linear service law with modulus `e`; the design modulus e_cd stays.
ConcreteMaterial linear_service(const ConcreteMaterial& base, double e) {
    // with_law recomputes breaks, which for this law are just {0} and do not depend on e_cm, so
    // setting e_cm afterwards is enough.
    ConcreteMaterial m = base.with_law(ConcreteLaw::LinearService);
    m.e_cm = e;
    return m;
}

Result<void> check_creep(double phi) { return require_finite_non_negative("creep coefficient phi", phi); }

// An omitted age is the fully aged concrete.
Result<void> check_ponderation(double phi, double pond, double s, std::optional<double> t) {
    // All three checks run as call arguments before first_refusal receives them; an omitted age is
    // checked as infinity.
    return first_refusal({check_creep(phi), require_within("creep weighting pond", pond, 0.0, 1.0),
                          concrete::check_ageing(s, t.value_or(std::numeric_limits<double>::infinity()))});
}

}  // namespace

Result<ConcreteMaterial> ConcreteMaterial::with_creep(double phi) const {
    if (auto ok = check_creep(phi); !ok) return std::unexpected(std::move(ok.error()));
    // Example: phi = 2 gives a third of e_cm, and phi = 0 keeps it unchanged.
    return linear_service(*this, e_cm / (1.0 + phi));
}

Result<ConcreteMaterial> ConcreteMaterial::with_aged_modulus(double s, double t) const {
    auto modulus = aged_modulus(s, t);
    if (!modulus) return std::unexpected(std::move(modulus.error()));
    return linear_service(*this, *modulus);
}

Result<ConcreteMaterial> ConcreteMaterial::with_modular_ratio(double ratio) const {
    if (auto ok = require_finite_positive("modular ratio n", ratio); !ok) return std::unexpected(std::move(ok.error()));
    // Example: a ratio of 15 gives 200000/15 ≈ 13333.
    return linear_service(*this, 200000.0 / ratio);
}

Result<ConcreteMaterial> ConcreteMaterial::with_creep_ponderation(double phi, double pond, double s,
                                                                  std::optional<double> t) const {
    auto modulus = creep_ponderation_modulus(phi, pond, s, t);
    if (!modulus) return std::unexpected(std::move(modulus.error()));
    return linear_service(*this, *modulus);
}

double ConcreteMaterial::e_cm_28() const noexcept { return concrete::e_cm_28(f_cm); }

Result<double> ConcreteMaterial::aged_modulus(double s, double t) const {
    if (auto ok = concrete::check_ageing(s, t); !ok) return std::unexpected(std::move(ok.error()));
    return concrete::aged_modulus(s, t, f_cm);
}

Result<double> ConcreteMaterial::modular_ratio(double e_ref) const {
    if (auto ok = require_finite_positive("reference modulus e_ref", e_ref); !ok)
        return std::unexpected(std::move(ok.error()));
    // Example: e_ref 200000 over an e_cm of 32800 gives a ratio of about 6.1.
    return e_ref / e_cm;
}

Result<double> ConcreteMaterial::creep_ponderation_modulus(double phi, double pond, double s,
                                                           std::optional<double> t) const {
    if (auto ok = check_ponderation(phi, pond, s, t); !ok) return std::unexpected(std::move(ok.error()));
    const double age = t.value_or(std::numeric_limits<double>::infinity());
    const double e_28 = e_cm_28();
    const double e_t = concrete::aged_modulus(s, age, f_cm);
    // Creep-adjusted modulus, which pond blends with the aged one: pond 1 gives e_t and pond 0
    // gives e_d. For phi 2 and e_t = e_28 = 33000, e_d ≈ 11360, and pond 0.5 gives ≈ 22180.
    const double e_d = 1.0 / (1.0 / e_t + phi / (1.05 * e_28));
    return pond * e_t + (1.0 - pond) * e_d;
}

}  // namespace tavrix::material
