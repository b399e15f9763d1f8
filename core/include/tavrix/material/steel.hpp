// Reinforcing steel (EN 1992-1-1 3.2 and Annex C): a value record built from the grade, the
// ductility class and the choice of top branch, plus the optional service, pile, fatigue,
// crack-width and exposure settings of the steel card that the design checks read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "tavrix/error.hpp"
#include "tavrix/material/bilinear.hpp"
#include "tavrix/material/exposure.hpp"
#include "tavrix/material/profile.hpp"

namespace tavrix::material {

enum class Ductility : std::uint8_t { A = 0, B = 1, C = 2 };

// eps_uk (characteristic strain at maximum force) and k = (f_t/f_y)_k of a class.
struct DuctilityValues {
    double eps_uk;
    double k;
};

DuctilityValues ductility_values(Ductility ductility) noexcept;

// Crack-width limits (mm) per service combination; an absent leg defers to the exposure class.
struct CrackWidthLimits {
    std::optional<double> frequent;
    std::optional<double> quasi_permanent;
};

struct SteelMaterial {
    std::optional<double> sls_stress_limit;   // absolute service tensile limit (MPa)
    std::optional<double> section_pieu;       // pile factor on f_yk
    std::optional<double> fatigue_simplifie;  // simplified-fatigue stress cap (MPa)
    std::optional<double> els_char_coeff;     // k in sigma_s <= k f_yk, characteristic
    std::optional<double> els_freq_coeff;     // the same, frequent
    std::optional<double> els_qp_coeff;       // the same, quasi-permanent
    std::optional<CrackWidthLimits> fissure_max;
    std::array<double, 4> breaks{};  // [-eps_ud, -eps_yd, eps_yd, eps_ud]
    double f_yk = 0.0;
    double gamma_s = 1.0;
    double e_s = 200000.0;
    double f_yd = 0.0;
    double eps_yd = 0.0;
    double eps_uk = 0.0;
    double eps_ud = 0.0;
    double k = 1.0;
    double hardening_slope = 0.0;  // MPa per unit strain beyond eps_yd; 0 on the horizontal branch
    bool hardening = false;
    bool eps_ud_explicit = false;  // set by with_eps_ud
    std::optional<ExposureClass> exposure;

    // The EN 1992 steel of a grade: e_s 200000, eps_ud = 0.9 eps_uk, no options. Refuses, in
    // this order, an f_yk or gamma_s that is not finite and positive: UnsupportedOperation
    // "reinforcement f_yk must be a finite positive value, got {}" ("reinforcement gamma_s ...").
    static Result<SteelMaterial> eurocode(double f_yk, double gamma_s, Ductility ductility, bool hardening);

    // Copies with one quantity replaced; the first three recompute f_yd, eps_yd, the slope and
    // the break-points. Each refuses (UnsupportedOperation) a value that is not finite and
    // positive: "reinforcement E_s", "reinforcement hardening ratio k", "reinforcement usable
    // strain eps_ud".
    Result<SteelMaterial> with_e_s(double e_s) const;
    Result<SteelMaterial> with_k(double k) const;
    Result<SteelMaterial> with_eps_ud(double eps_ud) const;

    // The card options: each replaces only its own field(s), and refuses a value that is not
    // finite and positive ("reinforcement SLS stress limit", "reinforcement SECTION PIEU
    // factor", "reinforcement FATIGUE_SIMPLIFIE cap"). The traction coefficients are validated
    // in the order characteristic, frequent, quasi-permanent; an absent leg clears. A crack-width
    // leg must be finite and non-negative ("reinforcement FISSURE_MAX frequent crack width",
    // then the quasi_permanent one).
    Result<SteelMaterial> with_sls_stress_limit(double limit) const;
    Result<SteelMaterial> with_els_traction_coeffs(std::optional<double> characteristic,
                                                   std::optional<double> frequent,
                                                   std::optional<double> quasi_permanent) const;
    Result<SteelMaterial> with_section_pieu(double factor) const;
    Result<SteelMaterial> with_fatigue_simplifie(double cap) const;
    SteelMaterial with_exposure(ExposureClass exposure) const;
    Result<SteelMaterial> with_fissure_max(std::optional<double> frequent,
                                           std::optional<double> quasi_permanent) const;

    // The strain bound of the ultimate analysis: eps_ud when the top branch is inclined or
    // eps_ud was set explicitly, otherwise none (the horizontal branch is unbounded).
    std::optional<double> ultimate_strain_limit() const noexcept {
        if (hardening || eps_ud_explicit) return eps_ud;
        return std::nullopt;
    }

    // The law, symmetric in tension and compression, without cut-off beyond eps_ud.
    double stress(double eps) const noexcept { return bilinear_stress(eps, e_s, eps_yd, f_yd, hardening_slope); }
    double tangent(double eps) const noexcept { return bilinear_tangent(eps, e_s, eps_yd, hardening_slope); }

private:
    // Recomputes f_yd, eps_yd, the slope and the break-points from the grade fields.
    void refresh_breaks() noexcept;
};

static_assert(StressStrainProfile<SteelMaterial>);

}  // namespace tavrix::material
