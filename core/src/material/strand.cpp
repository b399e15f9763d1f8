/*
 * Models prestressing steel with three Eurocode laws: bilinear with a horizontal top, bilinear
 * with an inclined top, and the real curve. eurocode() sets the inputs, and refresh_breaks()
 * derives the design stress, corner strains and slope, so it is re-run after every change to an
 * input. stress(), tangent(), stress_tangent() and strain_at_stress() choose the law on every
 * call. The real law is known only as strain in terms of stress, so its stress is found by
 * bisection.
 */
#include "tavrix/material/strand.hpp"

#include <cmath>

#include "tavrix/material/bilinear.hpp"
#include "tavrix/material/checks.hpp"

namespace tavrix::material {
namespace {

// Strain of the real law at stress s beyond the proportional limit 0.9 f_p01k.
double real_law_strain(double s, double e_p, double f_p01k) noexcept {
    // Beyond 0.9 f_p01k the law adds 100 x^5 to the elastic strain. At s = 0.9 f_p01k we have x =
    // 0, so the curve meets the elastic line there without a jump.
    const double x = s / f_p01k - 0.9;
    return s / e_p + 100.0 * (x * x * x * x * x);
}

// Magnitude of the real law's stress at a strain magnitude e beyond the proportional limit.
double real_law_stress(double e, double e_p, double f_p01k, double f_pk) noexcept {
    // Bisection works because the strain rises with stress, and e > real_law_strain(mid) moves the
    // lower bound up. A strain past the top stress's strain ends near hi.
    double lo = 0.9 * f_p01k;
    double hi = 2.0 * std::fmax(f_pk, f_p01k);
    // Stops after 200 halvings or once the bracket is narrower than 1e-9.
    for (int step = 0; step < 200 && hi - lo >= 1e-9; ++step) {
        const double mid = 0.5 * (lo + hi);
        if (e > real_law_strain(mid, e_p, f_p01k)) lo = mid;
        else hi = mid;
    }
    return 0.5 * (lo + hi);
}

// Tangent of the real law at the stress magnitude s beyond the proportional limit: the
// inverse of d(strain)/d(stress).
double real_law_tangent(double s, double e_p, double f_p01k) noexcept {
    const double x = s / f_p01k - 0.9;
    // The derivative of 100 x^5 with respect to s is 500 x^4 / f_p01k, added to 1 / e_p before
    // inverting.
    return 1.0 / (1.0 / e_p + 500.0 * (x * x * x * x) / f_p01k);
}

}  // namespace

double family_modulus(StrandFamily family) noexcept {
    // Strands get 195000; every other family gets 205000.
    return family == StrandFamily::Strand ? 195000.0 : 205000.0;
}

Result<StrandMaterial> StrandMaterial::eurocode(double f_p01k, double f_pk, double gamma_p, StrandFamily family,
                                                StrandLaw law) {
    if (auto ok = first_refusal({require_finite_positive("prestressing f_p01k", f_p01k),
                                 require_finite_positive("prestressing f_pk", f_pk),
                                 require_finite_positive("prestressing gamma_p", gamma_p)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    StrandMaterial strand;
    strand.f_p01k = f_p01k;
    strand.f_pk = f_pk;
    strand.gamma_p = gamma_p;
    strand.e_p = family_modulus(family);
    // A fixed usable strain for every family and law.
    strand.eps_ud = 0.02;
    // For example, f_pk = 1860 and f_p01k = 1600 give k = 1.1625.
    strand.k = f_pk / f_p01k;
    strand.law = law;
    strand.refresh_breaks();
    return strand;
}

void StrandMaterial::refresh_breaks() noexcept {
    f_pd = f_p01k / gamma_p;
    eps_pd = f_pd / e_p;
    // fmin: a cap above f_pd has no effect and a NaN cap leaves f_pd.
    plateau_stress = uls_perfect_stress ? std::fmin(*uls_perfect_stress, f_pd) : f_pd;
    plateau_strain = plateau_stress / e_p;
    // Example: f_pd = 1600 / 1.15 ≈ 1391.3 and e_p = 195000 give eps_pd ≈ 0.007135. The slope is
    // then 0.1625 * 1391.3 / (0.02 - 0.007135) ≈ 17574.
    inclined_slope = law == StrandLaw::BilinearInclined ? (k * f_pd - f_pd) / (eps_ud - eps_pd) : 0.0;
    // The horizontal law bends at the plateau strain, which lies below eps_pd when an ULS cap
    // lowers the plateau.
    const double corner = law == StrandLaw::BilinearHorizontal ? plateau_strain : eps_pd;
    breaks = {-eps_ud, -corner, corner, eps_ud};
}

Result<StrandMaterial> StrandMaterial::with_e_p(double value) const {
    if (auto ok = require_finite_positive("prestressing E_p", value); !ok) return std::unexpected(ok.error());
    StrandMaterial out = *this;
    out.e_p = value;
    out.refresh_breaks();
    return out;
}

Result<StrandMaterial> StrandMaterial::with_k(double value) const {
    if (auto ok = require_finite_positive("prestressing ratio k", value); !ok) return std::unexpected(ok.error());
    StrandMaterial out = *this;
    out.k = value;
    out.refresh_breaks();
    return out;
}

Result<StrandMaterial> StrandMaterial::with_sls_stress_limit(double limit) const {
    if (auto ok = require_finite_positive("prestressing SLS stress limit", limit); !ok)
        return std::unexpected(ok.error());
    return copy_with(*this, &StrandMaterial::sls_stress_limit, limit);
}

Result<StrandMaterial> StrandMaterial::with_uls_perfect_stress(double sigma) const {
    if (auto ok = require_finite_positive("prestressing CONTRAINTE ELU PARFAIT", sigma); !ok)
        return std::unexpected(ok.error());
    StrandMaterial out = *this;
    out.uls_perfect_stress = sigma;
    out.refresh_breaks();
    return out;
}

// A NaN strain falls on the elastic branch of every law and stays NaN.
double StrandMaterial::stress(double eps) const noexcept {
    const double e = std::fabs(eps);
    switch (law) {
        case StrandLaw::BilinearHorizontal:
            return bilinear_stress(eps, e_p, plateau_strain, plateau_stress, 0.0);
        case StrandLaw::BilinearInclined:
            return bilinear_stress(eps, e_p, eps_pd, f_pd, inclined_slope);
        case StrandLaw::Real:
            // Up to the proportional limit strain 0.9 f_p01k / e_p the law is linear; the negated
            // test also sends NaN here.
            if (!(e > 0.9 * f_p01k / e_p)) return e_p * eps;
            // The curve is found in magnitude and given the strain's sign, so compression mirrors
            // tension.
            return std::copysign(real_law_stress(e, e_p, f_p01k, f_pk), eps);
    }
    return e_p * eps;
}

double StrandMaterial::tangent(double eps) const noexcept {
    const double e = std::fabs(eps);
    switch (law) {
        case StrandLaw::BilinearHorizontal:
            return bilinear_tangent(eps, e_p, plateau_strain, 0.0);
        case StrandLaw::BilinearInclined:
            return bilinear_tangent(eps, e_p, eps_pd, inclined_slope);
        case StrandLaw::Real:
            if (!(e > 0.9 * f_p01k / e_p)) return e_p;
            // The tangent is read at the stress that the bisection finds for this strain.
            return real_law_tangent(real_law_stress(e, e_p, f_p01k, f_pk), e_p, f_p01k);
    }
    return e_p;
}

StressTangent StrandMaterial::stress_tangent(double eps) const noexcept {
    const double e = std::fabs(eps);
    // Solves for the stress once and reuses it for the tangent; calling stress() and tangent()
    // would bisect twice.
    if (law == StrandLaw::Real && e > 0.9 * f_p01k / e_p) {
        const double s = real_law_stress(e, e_p, f_p01k, f_pk);
        return {std::copysign(s, eps), real_law_tangent(s, e_p, f_p01k)};
    }
    return {stress(eps), tangent(eps)};
}

double StrandMaterial::strain_at_stress(double sigma) const noexcept {
    const double f = std::fabs(sigma);
    double e = f / e_p;
    switch (law) {
        case StrandLaw::BilinearHorizontal:
            // On the plateau every strain up to plateau_strain and beyond carries the same stress,
            // so the corner strain is returned.
            if (f > plateau_stress) e = plateau_strain;
            break;
        case StrandLaw::BilinearInclined:
            // A top without slope (k = 1) is a plateau: no strain carries more than f_pd.
            if (f > f_pd) e = inclined_slope == 0.0 ? eps_pd : eps_pd + (f - f_pd) / inclined_slope;
            break;
        case StrandLaw::Real:
            // Beyond the proportional limit the closed-form strain of the real law applies; no
            // search is needed.
            if (f > 0.9 * f_p01k) e = real_law_strain(f, e_p, f_p01k);
            break;
    }
    // The result takes the sign of sigma, and zero stress gives zero strain.
    return std::copysign(e, sigma);
}

}  // namespace tavrix::material
