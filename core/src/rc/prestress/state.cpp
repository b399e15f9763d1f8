#include <algorithm>
#include <cmath>
#include <string>

#include "tavrix/format.hpp"
#include "tavrix/material/checks.hpp"
#include "tavrix/rc/prestress.hpp"
#include "tavrix/user_count.hpp"
#include "tavrix/words.hpp"

namespace tavrix::rc {

Result<PrestressState> PrestressState::zeros(std::uint64_t n_tendons) {
    return uniform(n_tendons, 0.0, 0.0);
}

Result<PrestressState> PrestressState::uniform(std::uint64_t n_tendons, double tension, double rho) {
    if (auto ok = check_user_count("n_tendons", n_tendons); !ok) return std::unexpected(ok.error());
    PrestressState state;
    state.tendons.assign(n_tendons, TendonPrestress{tension, rho});
    return state;
}

Result<void> PrestressState::set(std::uint64_t tendon, double tension, double rho) {
    // The list holds one entry per index, so the largest accepted index is one below the
    // largest accepted count.
    if (auto ok = check_user_count("tendon", tendon, kMaxUserCount - 1); !ok) return ok;
    if (tendon >= tendons.size()) tendons.resize(tendon + 1);
    tendons[tendon] = TendonPrestress{tension, rho};
    return {};
}

namespace {

PrestressState times(const PrestressState& state, double r) {
    PrestressState out = state;
    for (TendonPrestress& t : out.tendons) t.tension *= r;
    return out;
}

// A number that is not finite is refused as such ("<quantity> must be a finite number"), then
// one below 0 ("... must be a finite non-negative value"): a tension, an overstress share or a
// factor on tensions below 0 would pull a tendon into compression.
Result<void> require_not_negative(const std::string& quantity, double value) {
    return material::first_refusal(
        {material::require_finite(quantity, value), material::require_finite_non_negative(quantity, value)});
}

}  // namespace

Result<PrestressState> PrestressState::scaled(double r) const {
    if (auto ok = require_not_negative("scale factor r", r); !ok) return std::unexpected(std::move(ok.error()));
    return times(*this, r);
}

Result<std::pair<PrestressState, PrestressState>> PrestressState::dispersion_bounds(double r_sup, double r_inf) const {
    if (auto ok = material::first_refusal({check_finite(ErrorKind::UnsupportedOperation,
                                                        {{"dispersion factor r_sup", r_sup},
                                                         {"dispersion factor r_inf", r_inf}}),
                                           require_not_negative("dispersion factor r_sup", r_sup),
                                           require_not_negative("dispersion factor r_inf", r_inf)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    return std::pair{times(*this, r_sup), times(*this, r_inf)};
}

Result<void> PrestressState::check(std::size_t count) const {
    const std::size_t read = std::min(count, tendons.size());
    for (std::size_t i = 0; i < read; ++i) {
        // The names are written only for a refusal: this runs at every analysis of the state.
        const TendonPrestress& e = tendons[i];
        if (std::isfinite(e.tension) && e.tension >= 0.0 && std::isfinite(e.rho) && e.rho >= 0.0) continue;
        const std::string entry = "tendon " + std::to_string(i);
        return material::first_refusal(
            {check_finite(ErrorKind::UnsupportedOperation, {{entry + " tension", e.tension}, {entry + " rho", e.rho}}),
             require_not_negative(entry + " tension", e.tension), require_not_negative(entry + " rho", e.rho)});
    }
    if (count == 0) return {};
    // The overstress weight of partial prestress lies in (0, 1]: 1 is full prestress, and a
    // weight of 0 or below would take the overstress away or turn it round.
    const double xi = xi_1_or_full();
    if (auto ok = material::require_finite("xi_1", xi); !ok) return ok;
    if (xi > 0.0 && xi <= 1.0) return {};
    return material::refuse_value("xi_1", "must lie in (0, 1]", xi);
}

Result<void> Reconciliation::check(double phi) const {
    if (auto ok = material::require_finite_non_negative("creep coefficient phi", phi); !ok) return ok;
    if (method != Method::WeightedLaw) return {};
    // The short-term fraction of the weighted law, as the creep weighting of the concrete reads it.
    return material::first_refusal({material::require_finite("reconciliation pond", pond),
                                    material::require_within("reconciliation pond", pond, 0.0, 1.0)});
}

double Reconciliation::long_term_modulus(double e, double phi) const noexcept {
    // Each rule in the order it is written: the weighted law divides (1 - p) e by (1 + phi).
    if (method == Method::WeightedLaw) return pond * e + (1.0 - pond) * e / (1.0 + phi);
    return variant == Variant::Identique ? e / (1.0 + phi) : e;
}

std::optional<Reconciliation::Variant> parse_return_variant(std::string_view word) {
    static constexpr Word<Reconciliation::Variant> kVariants[] = {
        {"identique", Reconciliation::Variant::Identique},
        {"instantane", Reconciliation::Variant::Instantane},
        {"instantaneous", Reconciliation::Variant::Instantane},
    };
    return find_word(ascii_lower(word), kVariants);
}

}  // namespace tavrix::rc
