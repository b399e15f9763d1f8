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

}  // namespace

Result<PrestressState> PrestressState::scaled(double r) const {
    if (auto ok = material::require_finite("scale factor r", r); !ok) return std::unexpected(std::move(ok.error()));
    return times(*this, r);
}

Result<std::pair<PrestressState, PrestressState>> PrestressState::dispersion_bounds(double r_sup, double r_inf) const {
    if (auto ok = check_finite(ErrorKind::UnsupportedOperation,
                               {{"dispersion factor r_sup", r_sup}, {"dispersion factor r_inf", r_inf}});
        !ok)
        return std::unexpected(std::move(ok.error()));
    return std::pair{times(*this, r_sup), times(*this, r_inf)};
}

Result<void> PrestressState::check(std::size_t count) const {
    const std::size_t read = std::min(count, tendons.size());
    for (std::size_t i = 0; i < read; ++i) {
        // The names are written only for a refusal: this runs at every analysis of the state.
        if (std::isfinite(tendons[i].tension) && std::isfinite(tendons[i].rho)) continue;
        const std::string entry = "tendon " + std::to_string(i);
        return check_finite(ErrorKind::UnsupportedOperation,
                            {{entry + " tension", tendons[i].tension}, {entry + " rho", tendons[i].rho}});
    }
    if (count == 0) return {};
    return material::require_finite("xi_1", xi_1_or_full());
}

Result<void> Reconciliation::check(double phi) const {
    if (auto ok = material::require_finite_non_negative("creep coefficient phi", phi); !ok) return ok;
    if (method != Method::WeightedLaw) return {};
    return material::require_finite("reconciliation pond", pond);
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
