// Prestressing steel (EN 1992-1-1 3.3): strand, wire or bar under one of three laws, the
// bilinear law with a horizontal or an inclined top branch, or the real (non-linear) law.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "tavrix/error.hpp"
#include "tavrix/material/profile.hpp"

namespace tavrix::material {

// The product family, which fixes the default modulus.
enum class StrandFamily : std::uint8_t { Strand = 0, WireOrBar = 1 };

enum class StrandLaw : std::uint8_t {
    BilinearHorizontal = 0,
    BilinearInclined = 1,
    Real = 2,
};

// 195000 MPa for strand, 205000 MPa for wire and bar.
double family_modulus(StrandFamily family) noexcept;

struct StrandMaterial {
    std::optional<double> sls_stress_limit;    // service tensile limit of the card (MPa)
    std::optional<double> uls_perfect_stress;  // cap of the horizontal plateau (MPa)
    std::array<double, 4> breaks{};            // [-eps_ud, -x, x, eps_ud]
    double f_p01k = 0.0;
    double f_pk = 0.0;
    double gamma_p = 1.0;
    double e_p = 195000.0;
    double f_pd = 0.0;
    double eps_pd = 0.0;
    double eps_ud = 0.02;
    double k = 1.0;
    double plateau_stress = 0.0;
    double plateau_strain = 0.0;
    double inclined_slope = 0.0;
    StrandLaw law = StrandLaw::BilinearHorizontal;

    // k = f_pk / f_p01k, eps_ud 0.02, no card options. Refuses, in this order, an f_p01k, f_pk
    // or gamma_p that is not finite and positive: UnsupportedOperation "prestressing f_p01k must
    // be a finite positive value, got {}" ("prestressing f_pk ...", "prestressing gamma_p ...").
    static Result<StrandMaterial> eurocode(double f_p01k, double f_pk, double gamma_p, StrandFamily family,
                                           StrandLaw law);

    // Recomputes every derived field (f_pd, eps_pd, plateau, slope, break-points) in place.
    void refresh_breaks() noexcept;

    // Each refuses (UnsupportedOperation) a value that is not finite and positive:
    // "prestressing E_p", "prestressing ratio k", "prestressing SLS stress limit",
    // "prestressing CONTRAINTE ELU PARFAIT".
    Result<StrandMaterial> with_e_p(double e_p) const;
    Result<StrandMaterial> with_k(double k) const;
    Result<StrandMaterial> with_sls_stress_limit(double limit) const;
    Result<StrandMaterial> with_uls_perfect_stress(double sigma) const;

    // The law, odd in the strain, without cut-off at eps_ud. The real law takes the
    // characteristic f_p01k and solves its strain equation by a bounded bisection.
    double stress(double eps) const noexcept;
    double tangent(double eps) const noexcept;
    // Both from one root search of the real law, bit for bit the two above.
    StressTangent stress_tangent(double eps) const noexcept;

    // The inverse law: the strain that carries `sigma`, with the sign of `sigma`. On a
    // horizontal top (and on an inclined top without slope) a stress above the top resolves
    // to the strain where the top begins; the real law is inverted in closed form.
    double strain_at_stress(double sigma) const noexcept;
};

static_assert(StressStrainProfile<StrandMaterial>);

}  // namespace tavrix::material
