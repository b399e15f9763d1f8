/*
 * Builds reinforcing steel records for a Eurocode bilinear law. eurocode() sets the characteristic
 * inputs from the ductility class, and refresh_breaks() then derives the design yield stress,
 * yield strain, hardening slope and the four break strains from them. Each with_ method returns a
 * checked copy and never changes the original. Copies that change E_s, k or eps_ud run
 * refresh_breaks() again, so the derived fields always match the inputs. The card options (SLS
 * limit, ELS coefficients, pile factor, fatigue cap, exposure, crack widths) are stored as given
 * and take no part in the derived law.
 */
#include "tavrix/material/steel.hpp"

#include "tavrix/material/checks.hpp"

namespace tavrix::material {

// Gives each ductility class its characteristic ultimate strain eps_uk and its ratio k of tensile
// strength to yield stress.
DuctilityValues ductility_values(Ductility ductility) noexcept {
    switch (ductility) {
        case Ductility::A: return {0.025, 1.05};
        case Ductility::B: return {0.05, 1.08};
        case Ductility::C: return {0.075, 1.15};
    }
    // Reached only by an enum value outside the three cases; such a value gets class B's figures.
    return {0.05, 1.08};
}

Result<SteelMaterial> SteelMaterial::eurocode(double f_yk, double gamma_s, Ductility ductility, bool hardening) {
    if (auto ok = first_refusal({require_finite_positive("reinforcement f_yk", f_yk),
                                 require_finite_positive("reinforcement gamma_s", gamma_s)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    const DuctilityValues values = ductility_values(ductility);
    SteelMaterial steel;
    steel.f_yk = f_yk;
    steel.gamma_s = gamma_s;
    // A fixed default modulus; with_e_s() replaces it and refreshes the derived values.
    steel.e_s = 200000.0;
    steel.eps_uk = values.eps_uk;
    // The design usable strain is 0.9 eps_uk, so class B gives 0.9 * 0.05 = 0.045.
    steel.eps_ud = 0.9 * values.eps_uk;
    steel.k = values.k;
    steel.hardening = hardening;
    // Must come last, because it reads f_yk, gamma_s, e_s, k, eps_uk and hardening.
    steel.refresh_breaks();
    return steel;
}

void SteelMaterial::refresh_breaks() noexcept {
    // Example: f_yk = 500 and gamma_s = 1.15 give f_yd ≈ 434.8 and eps_yd ≈ 0.002174. With class B
    // hardening the slope is 0.08 * 434.8 / (0.05 - 0.002174) ≈ 727.
    f_yd = f_yk / gamma_s;
    eps_yd = f_yd / e_s;
    // The slope always aims at k f_yd at eps_uk, whatever usable limit eps_ud is set.
    hardening_slope = hardening ? (k * f_yd - f_yd) / (eps_uk - eps_yd) : 0.0;
    // The breaks are symmetric, so compression follows the same law as tension with its sign
    // reversed.
    breaks = {-eps_ud, -eps_yd, eps_yd, eps_ud};
}

namespace {

// A copy with one card option set once its value passed the finite-positive check.
Result<SteelMaterial> with_card_option(const SteelMaterial& base, const char* quantity, double value,
                                       std::optional<double> SteelMaterial::*field) {
    // The field is set without refresh_breaks() because a card option does not enter the stress
    // law.
    if (auto ok = require_finite_positive(quantity, value); !ok) return std::unexpected(ok.error());
    return copy_with(base, field, value);
}

}  // namespace

Result<SteelMaterial> SteelMaterial::with_e_s(double value) const {
    if (auto ok = require_finite_positive("reinforcement E_s", value); !ok) return std::unexpected(ok.error());
    SteelMaterial out = *this;
    out.e_s = value;
    out.refresh_breaks();
    return out;
}

Result<SteelMaterial> SteelMaterial::with_k(double value) const {
    if (auto ok = require_finite_positive("reinforcement hardening ratio k", value); !ok)
        return std::unexpected(ok.error());
    SteelMaterial out = *this;
    out.k = value;
    out.refresh_breaks();
    return out;
}

Result<SteelMaterial> SteelMaterial::with_eps_ud(double value) const {
    if (auto ok = require_finite_positive("reinforcement usable strain eps_ud", value); !ok)
        return std::unexpected(ok.error());
    SteelMaterial out = *this;
    out.eps_ud = value;
    // Records that eps_ud was given here rather than taken as 0.9 eps_uk.
    out.eps_ud_explicit = true;
    out.refresh_breaks();
    return out;
}

Result<SteelMaterial> SteelMaterial::with_sls_stress_limit(double limit) const {
    return with_card_option(*this, "reinforcement SLS stress limit", limit, &SteelMaterial::sls_stress_limit);
}

Result<SteelMaterial> SteelMaterial::with_els_traction_coeffs(std::optional<double> characteristic,
                                                              std::optional<double> frequent,
                                                              std::optional<double> quasi_permanent) const {
    // Pairs each coefficient with its error label so that one loop checks every coefficient that
    // is present; absent coefficients are skipped.
    const std::pair<const char*, const std::optional<double>*> legs[] = {
        {"reinforcement ELS characteristic traction coefficient", &characteristic},
        {"reinforcement ELS frequent traction coefficient", &frequent},
        {"reinforcement ELS quasi_permanent traction coefficient", &quasi_permanent},
    };
    for (const auto& [quantity, leg] : legs) {
        if (!*leg) continue;
        if (auto ok = require_finite_positive(quantity, **leg); !ok) return std::unexpected(ok.error());
    }
    // All three fields are overwritten, so an absent argument clears any coefficient that was set
    // before.
    SteelMaterial out = *this;
    out.els_char_coeff = characteristic;
    out.els_freq_coeff = frequent;
    out.els_qp_coeff = quasi_permanent;
    return out;
}

Result<SteelMaterial> SteelMaterial::with_section_pieu(double factor) const {
    return with_card_option(*this, "reinforcement SECTION PIEU factor", factor, &SteelMaterial::section_pieu);
}

Result<SteelMaterial> SteelMaterial::with_fatigue_simplifie(double cap) const {
    return with_card_option(*this, "reinforcement FATIGUE_SIMPLIFIE cap", cap, &SteelMaterial::fatigue_simplifie);
}

// Takes no value to check, so it returns the copy directly rather than a Result.
SteelMaterial SteelMaterial::with_exposure(ExposureClass value) const {
    return copy_with(*this, &SteelMaterial::exposure, value);
}

Result<SteelMaterial> SteelMaterial::with_fissure_max(std::optional<double> frequent,
                                                      std::optional<double> quasi_permanent) const {
    // A limit of 0 admits no crack at all; a negative or non-finite one admits nothing a width
    // can be compared with.
    if (frequent) {
        // Zero passes this check; a negative or non-finite width is refused.
        auto ok = require_finite_non_negative("reinforcement FISSURE_MAX frequent crack width", *frequent);
        if (!ok) return std::unexpected(ok.error());
    }
    if (quasi_permanent) {
        auto ok =
            require_finite_non_negative("reinforcement FISSURE_MAX quasi_permanent crack width", *quasi_permanent);
        if (!ok) return std::unexpected(ok.error());
    }
    return copy_with(*this, &SteelMaterial::fissure_max, CrackWidthLimits{frequent, quasi_permanent});
}

}  // namespace tavrix::material
