/*
 * Computes the creep coefficient and shrinkage strain of concrete from the EN 1992-1-1 and EN
 * 1992-2 Annex B formulas, with one set of formulas for the Normal silica model and another for
 * any other. A TimeDependent comes from create, from_mean_radius or from_area_perimeter, each of
 * which validates its inputs first. The public creep_coefficient and shrinkage recheck the model
 * and both ages, then pass to the *_of_checked_ages methods, which pick the formula set.
 * effective_modulus builds on creep_coefficient and returns any of its refusals unchanged.
 */
#include <cmath>

#include "tavrix/material/checks.hpp"
#include "tavrix/material/concrete.hpp"
#include "tavrix/rc/time.hpp"

namespace tavrix::rc {
namespace {

// The EN 1992-2 Annex B creep constants of one silica model.
struct HighStrengthConstants {
    double phi_b0;
    double beta_bc;
    double phi_d0;
};

// Only WithSilicaFume takes the first set, where phi_b0 falls as the strength at loading rises.
// Every other model gets phi_b0 = 1.4 and phi_d0 = 3200.
HighStrengthConstants high_strength_constants(SilicaModel silica, double f_ck, double f_cm_t0) noexcept {
    if (silica == SilicaModel::WithSilicaFume)
        return {3.6 / std::pow(f_cm_t0, 0.37), 0.37 * std::exp(2.8 * f_cm_t0 / f_ck), 1000.0};
    return {1.4, 0.4 * std::exp(3.1 * f_cm_t0 / f_ck), 3200.0};
}

// beta_cd of one silica model, shared by the drying creep and drying shrinkage of EN 1992-2 B.
double drying_beta(SilicaModel silica) noexcept { return silica == SilicaModel::WithSilicaFume ? 0.007 : 0.021; }

// Drying factor K(f_ck) shared by the drying creep and drying shrinkage of EN 1992-2 B.
double drying_factor(double f_ck) noexcept { return f_ck <= 55.0 ? 18.0 : 30.0 - 0.21 * f_ck; }

// 72 exp(-0.046 f_ck) + 75 - RH, the humidity term of the same formulas.
double drying_humidity_term(double f_ck, double rh) noexcept { return 72.0 * std::exp(-0.046 * f_ck) + 75.0 - rh; }

// k_h of EN 1992-1-1 Table 3.3, linear between its points and constant beyond them.
double notional_size_factor(double h0) noexcept {
    // The pieces meet at the table points: 200 gives 0.85, 300 gives 0.75 and 500 gives 0.70.
    // Between them, h0 = 150 gives 1 - 0.15 * 0.5 = 0.925 and h0 = 400 gives 0.725.
    if (h0 <= 100.0) return 1.0;
    if (h0 <= 200.0) return 1.0 - 0.15 * (h0 - 100.0) / 100.0;
    if (h0 <= 300.0) return 0.85 - 0.10 * (h0 - 200.0) / 100.0;
    if (h0 <= 500.0) return 0.75 - 0.05 * (h0 - 300.0) / 200.0;
    return 0.70;
}

// The result is phi_RH * beta(f_cm) * beta(t0) * beta_c(t, t0), with f_cm taken as f_ck + 8. It is
// reached only with t > t0, so the duration d is positive.
double creep_normal(const TimeDependent& m, double t, double t0) noexcept {
    const CementConstants cement = cement_constants(m.cement);
    const double f_cm = m.f_ck + 8.0;
    // B.9: the loading age adjusted for the cement type, at least half a day.
    const double adjusted = t0 * std::pow(9.0 / (2.0 + std::pow(t0, 1.2)) + 1.0, cement.alpha);
    // A loading age of 0 makes the adjusted age 0; the floor of 0.5 keeps beta_t0 finite there.
    const double t0a = adjusted < 0.5 ? 0.5 : adjusted;
    const double beta_t0 = 1.0 / (0.1 + std::pow(t0a, 0.2));  // B.5
    const double beta_fcm = 16.8 / std::sqrt(f_cm);           // B.4
    // At rh = 100 the dryness is zero, so phi_RH reduces to 1, or to a2 above f_cm = 35.
    const double dryness = (1.0 - m.rh / 100.0) / (0.1 * std::cbrt(m.h0));
    const double humid = 1.5 * (1.0 + std::pow(0.012 * m.rh, 18.0)) * m.h0;
    double phi_rh = 0.0;
    double beta_h = 0.0;
    if (f_cm <= 35.0) {  // B.3a, B.8a
        phi_rh = 1.0 + dryness;
        beta_h = std::fmin(humid + 250.0, 1500.0);
    } else {  // B.3b, B.8b with the strength factors of B.8c
        // All three factors equal 1 at f_cm = 35 (f_ck = 27), so the two branches agree at the
        // boundary.
        const double a1 = std::pow(35.0 / f_cm, 0.7);
        const double a2 = std::pow(35.0 / f_cm, 0.2);
        const double a3 = std::pow(35.0 / f_cm, 0.5);
        phi_rh = (1.0 + a1 * dryness) * a2;
        beta_h = std::fmin(humid + 250.0 * a3, 1500.0 * a3);
    }
    const double d = t - t0;  // the duration uses the unadjusted loading age
    return phi_rh * beta_fcm * beta_t0 * std::pow(d / (beta_h + d), 0.3);
}

double creep_high_strength(const TimeDependent& m, double t, double t0) noexcept {
    const double s = cement_constants(m.cement).s;
    // f_cm(t0) is the mean strength scaled by the strength development at the loading age, using
    // the cement's s.
    const double f_cm_t0 = (m.f_ck + 8.0) * material::concrete::strength_development(s, t0);
    const HighStrengthConstants c = high_strength_constants(m.silica, m.f_ck, f_cm_t0);
    const double d = t - t0;
    const double root = std::sqrt(d);
    // The basic creep rises with the square root of the duration and tends to phi_b0.
    const double basic = c.phi_b0 * root / (root + c.beta_bc);
    const double drying = c.phi_d0 * 1e-6 * drying_factor(m.f_ck) * drying_humidity_term(m.f_ck, m.rh) * d /
                          (d + drying_beta(m.silica) * m.h0 * m.h0);
    return basic + drying;
}

double shrinkage_normal(const TimeDependent& m, double t, double ts) noexcept {
    const CementConstants cement = cement_constants(m.cement);
    const double f_cm = m.f_ck + 8.0;
    // Autogenous, Eq 3.12 to 3.14; a grade below C10 has none.
    const double grade = m.f_ck - 10.0 > 0.0 ? m.f_ck - 10.0 : 0.0;
    const double autogenous = 2.5 * grade * 1e-6 * (1.0 - std::exp(-0.2 * std::sqrt(t)));
    // Up to the drying age only autogenous shrinkage acts. For f_ck = 30 it tends to 2.5 * 20e-6 =
    // 50e-6.
    if (!(t > ts)) return autogenous;
    // Drying, Eq 3.9 and 3.10 with the basic strain of B.11 and B.12.
    const double d = t - ts;
    // The time factor grows with h0^1.5, so a thicker member dries more slowly.
    const double beta_ds = d / (d + 0.04 * std::sqrt(m.h0 * m.h0 * m.h0));
    const double rh = m.rh / 100.0;
    // The factor 1.55 * (1 - RH^3) vanishes at rh = 100, which leaves no drying strain.
    const double eps_cd0 = 0.85 * cement.drying_basic * std::exp(-cement.alpha_ds2 * f_cm / 10.0) * 1e-6 * 1.55 *
                           (1.0 - rh * rh * rh);
    return autogenous + beta_ds * notional_size_factor(m.h0) * eps_cd0;
}

double shrinkage_high_strength(const TimeDependent& m, double t, double ts) noexcept {
    const double s = cement_constants(m.cement).s;
    double autogenous = 0.0;
    // Before 28 days the autogenous strain follows r = f_cm(t) / f_ck. It stays zero while r is
    // below 0.1 and is floored at zero.
    if (t < 28.0) {
        const double r = (m.f_ck + 8.0) * material::concrete::strength_development(s, t) / m.f_ck;
        if (!(r < 0.1)) {
            const double value = (2.2 * r - 0.2) * (m.f_ck - 20.0) * 1e-6;
            autogenous = value < 0.0 ? 0.0 : value;
        }
    } else {
        // No floor here: a grade below C20 swells.
        autogenous = (2.8 - 1.1 * std::exp(-t / 96.0)) * (m.f_ck - 20.0) * 1e-6;
    }
    if (!(t > ts)) return autogenous;
    const double d = t - ts;
    // This uses the same K(f_ck), humidity term and beta_cd as the drying creep, without phi_d0.
    const double drying = 1e-6 * drying_factor(m.f_ck) * drying_humidity_term(m.f_ck, m.rh) * d /
                          (drying_beta(m.silica) * m.h0 * m.h0 + d);
    return autogenous + drying;
}

}  // namespace

CementConstants cement_constants(CementClass cement) noexcept {
    switch (cement) {
        case CementClass::S: return {-1.0, 550.0, 0.13, 0.38};
        case CementClass::N: return {0.0, 660.0, 0.12, 0.25};
        case CementClass::R: return {1.0, 880.0, 0.11, 0.20};
    }
    // An out-of-range enumerator falls back to the class N constants.
    return {0.0, 660.0, 0.12, 0.25};
}

Result<TimeDependent> TimeDependent::create(double f_ck, double rh, double h0, CementClass cement,
                                            SilicaModel silica) {
    // The model is built first and returned only if its own check passes.
    TimeDependent model{f_ck, rh, h0, cement, silica};
    if (auto ok = model.check(); !ok) return std::unexpected(std::move(ok.error()));
    return model;
}

Result<void> TimeDependent::check() const {
    return material::first_refusal({material::require_finite_positive("creep model f_ck", f_ck),
                                    material::require_within("creep model rh", rh, 0.0, 100.0),
                                    material::require_finite_positive("creep model h0", h0)});
}

namespace {

// f_ck and rh of a model whose size comes from other numbers, checked before those numbers.
Result<void> check_grade_and_humidity(double f_ck, double rh) {
    return material::first_refusal({material::require_finite_positive("creep model f_ck", f_ck),
                                    material::require_within("creep model rh", rh, 0.0, 100.0)});
}

// Both ages must be finite and non-negative; their order is not checked here.
Result<void> check_ages(const char* first, double a, const char* second, double b) {
    return material::first_refusal(
        {material::require_finite_non_negative(first, a), material::require_finite_non_negative(second, b)});
}

}  // namespace

// h0 is twice the mean radius, so a radius of 100 gives h0 = 200. create then checks the full
// model again.
Result<TimeDependent> TimeDependent::from_mean_radius(double f_ck, double rh, double rayon_moyen, CementClass cement,
                                                      SilicaModel silica) {
    if (auto ok = material::first_refusal({check_grade_and_humidity(f_ck, rh),
                                           material::require_finite_positive("creep model rayon_moyen", rayon_moyen)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    return create(f_ck, rh, 2.0 * rayon_moyen, cement, silica);
}

Result<TimeDependent> TimeDependent::from_area_perimeter(double f_ck, double rh, double area, double perimeter,
                                                         CementClass cement, SilicaModel silica) {
    if (auto ok = material::first_refusal({check_grade_and_humidity(f_ck, rh),
                                           material::require_finite_positive("creep model area", area),
                                           material::require_finite_positive("creep model perimeter", perimeter)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    // h0 = 2A/u. For a 300 by 500 rectangle, 2 * 150000 / 1600 = 187.5.
    return create(f_ck, rh, 2.0 * area / perimeter, cement, silica);
}

double TimeDependent::creep_of_checked_ages(double t, double t0) const noexcept {
    // At or before loading there is no creep. The guard also keeps t - t0 positive for the powers
    // and square roots that follow.
    if (t <= t0) return 0.0;
    return silica == SilicaModel::Normal ? creep_normal(*this, t, t0) : creep_high_strength(*this, t, t0);
}

double TimeDependent::shrinkage_of_checked_ages(double t, double ts) const noexcept {
    // There is no guard on the ages here: both shrinkage formulas return the autogenous part alone
    // when t is not past ts.
    return silica == SilicaModel::Normal ? shrinkage_normal(*this, t, ts) : shrinkage_high_strength(*this, t, ts);
}

Result<double> TimeDependent::creep_coefficient(double t, double t0) const {
    // The model is checked again, so one built without create is still refused.
    if (auto ok = material::first_refusal({check(), check_ages("age t", t, "loading age t0", t0)}); !ok)
        return std::unexpected(std::move(ok.error()));
    return creep_of_checked_ages(t, t0);
}

Result<double> TimeDependent::shrinkage(double t, double ts) const {
    if (auto ok = material::first_refusal({check(), check_ages("age t", t, "drying age ts", ts)}); !ok)
        return std::unexpected(std::move(ok.error()));
    return shrinkage_of_checked_ages(t, ts);
}

Result<double> TimeDependent::effective_modulus(double e_cm, double t, double t0, double chi) const {
    if (auto ok = material::first_refusal({material::require_finite_positive("modulus e_cm", e_cm),
                                           material::require_finite_non_negative("ageing coefficient chi", chi)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    auto phi = creep_coefficient(t, t0);
    if (!phi) return phi;
    // For e_cm = 33000, chi = 0.8 and phi = 2 this gives 33000 / 2.6 ≈ 12692. With chi = 0, e_cm
    // comes back unchanged.
    return e_cm / (1.0 + chi * *phi);
}

}  // namespace tavrix::rc
