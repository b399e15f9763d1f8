#include "tavrix/format.hpp"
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

PrestressState PrestressState::scaled(double r) const {
    PrestressState out = *this;
    for (TendonPrestress& t : out.tendons) t.tension *= r;
    return out;
}

std::pair<PrestressState, PrestressState> PrestressState::dispersion_bounds(double r_sup, double r_inf) const {
    return {scaled(r_sup), scaled(r_inf)};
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
