// Time effects of concrete and prestressing steel: the creep coefficient and shrinkage strain
// of EN 1992-1-1 Annex B and 3.1.4 (ordinary concrete) and of EN 1992-2 Annex B
// (high-strength concrete with or without silica fume), and the relaxation loss of
// EN 1992-1-1 3.3.2. Ages are in days from casting, relaxation durations in hours. Every
// function here is pure: no state, no allocation, safe from any thread. A number that no formula
// can use is refused with the kind UnsupportedOperation, naming the argument.
#pragma once

#include <cstdint>

#include "tavrix/error.hpp"

namespace tavrix::rc {

// Cement class of EN 1992-1-1 3.1.2: slow, normal or rapid hardening.
enum class CementClass : std::uint8_t { S = 0, N = 1, R = 2 };

// Which Annex B applies: EN 1992-1-1 ("normal"), or EN 1992-2 with or without silica fume.
enum class SilicaModel : std::uint8_t {
    Normal = 0,
    WithSilicaFume = 1,
    WithoutSilicaFume = 2,
};

struct CementConstants {
    double alpha;         // exponent of the cement-type adjustment of the loading age (B.9)
    double drying_basic;  // 220 + 110 alpha_ds1 (B.11)
    double alpha_ds2;     // (B.11)
    double s;             // strength-development coefficient (Eq 3.2)
};

CementConstants cement_constants(CementClass cement) noexcept;

// The creep and shrinkage model of one concrete in one environment.
struct TimeDependent {
    double f_ck = 30.0;  // characteristic strength (MPa)
    double rh = 70.0;    // relative humidity of the ambient air (%)
    double h0 = 200.0;   // notional size 2 A_c / u (mm)
    CementClass cement = CementClass::N;
    SilicaModel silica = SilicaModel::Normal;

    // The model of the given values once each is one the formulas can use; refused in this
    // order: an f_ck that is not finite and positive, "creep model f_ck must be a finite positive
    // value, got {}"; a relative humidity outside [0, 100] %, "creep model rh must lie in [0,
    // 100], got {}"; a notional size that is not finite and positive, "creep model h0 ...".
    static Result<TimeDependent> create(double f_ck, double rh, double h0, CementClass cement, SilicaModel silica);

    // The model whose notional size is 2 r_m for a mean radius r_m, or 2 A_c / u for a concrete
    // area A_c and a drying perimeter u. The radius, area and perimeter must be finite and
    // positive ("creep model rayon_moyen ...", "creep model area ...", "creep model perimeter
    // ..."), checked after f_ck and rh and before the size they give.
    static Result<TimeDependent> from_mean_radius(double f_ck, double rh, double rayon_moyen, CementClass cement,
                                                  SilicaModel silica);
    static Result<TimeDependent> from_area_perimeter(double f_ck, double rh, double area, double perimeter,
                                                     CementClass cement, SilicaModel silica);

    // The refusals of `create` for this record's own numbers (a record built field by field
    // gets them too, from every query below).
    Result<void> check() const;

    // phi(t, t0) for loading at age t0; 0 when t <= t0. Ages must be finite and non-negative:
    // "age t must be a finite non-negative value, got {}" ("loading age t0 ...").
    Result<double> creep_coefficient(double t, double t0) const;

    // Total shrinkage eps_cs(t, ts), a positive magnitude for shortening, drying from ts; ages
    // as above ("age t", "drying age ts").
    Result<double> shrinkage(double t, double ts) const;

    // E_c,eff = e_cm / (1 + chi phi(t, t0)); e_cm must be finite and positive ("modulus e_cm
    // ..."), chi finite and non-negative ("ageing coefficient chi ..."), then the ages as for
    // creep_coefficient.
    Result<double> effective_modulus(double e_cm, double t, double t0, double chi) const;

    // The two formulas for ages already checked (the losses check theirs once for all tendons).
    double creep_of_checked_ages(double t, double t0) const noexcept;
    double shrinkage_of_checked_ages(double t, double ts) const noexcept;
};

// Relaxation classes of EN 1992-1-1 3.3.2(4).
enum class RelaxationClass : std::uint8_t {
    Class1 = 0,  // ordinary wire or strand
    Class2 = 1,  // low relaxation
    Class3 = 2,  // hot-rolled and processed bars
};

// k (the exponent factor) and c = factor * rho_1000 of Eq 3.28 to 3.30.
struct RelaxationConstants {
    double k;
    double c;
};

RelaxationConstants relaxation_constants(RelaxationClass relaxation) noexcept;

// Relaxation loss (MPa) of an initial stress sigma_pi after t_hours:
//   sigma_pi c e^(k mu) (t/1000)^(0.75 (1 - mu)) 1e-5, mu = sigma_pi / f_pk,
// 0 when sigma_pi is 0; durations beyond 500000 h count as 500000 h (the end of the formula's
// range). Refused (UnsupportedOperation), in this order: a sigma_pi that is not finite and
// non-negative ("initial stress sigma_pi ..."), an f_pk that is not finite and positive
// ("prestressing f_pk ..."), a stress above the tensile strength, outside the formula's range
// ("initial stress sigma_pi must not exceed f_pk = {}, got {}"), and a duration that is not
// finite and non-negative ("duration t_hours ...").
Result<double> relaxation_loss(RelaxationClass relaxation, double sigma_pi, double f_pk, double t_hours);

}  // namespace tavrix::rc
