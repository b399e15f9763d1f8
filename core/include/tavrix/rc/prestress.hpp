// The prestress given to an analysis of a prestressed concrete section: each tendon's
// effective tension and overstress participation (`PrestressState`), its resolution into the
// locked-in strains that the integration reads (`resolve`), the tendon-derived isostatic
// (primary) action and the split of a supplied total action into isostatic and hyperstatic
// parts, and the reconciliation of the long-term G+P+Q state with its effective modulus.
//
// Units: tensions in MPa (tension positive), strains dimensionless (compression negative),
// forces in N, moments in N.mm. Actions are efforts, m_x = sum of force times y and m_y = sum of
// force times x, about the section's coordinate origin.
//
// Threading: every function here only reads its arguments; a state is copied by an analysis,
// never changed by it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/effort.hpp"
#include "tavrix/rc/monomial.hpp"
#include "tavrix/rc/section.hpp"

namespace tavrix::rc {

// One tendon's entry of a prestress state.
struct TendonPrestress {
    double tension = 0.0;  // effective tension, MPa
    // Share of later section strain the tendon takes up (the overstress): 0 none, 1 full, as a
    // bonded tendon.
    double rho = 0.0;
};

// Entry i belongs to the section's tendon i. The list may be shorter than the section's
// tendon list (the missing tendons take the defaults of `resolve`) or longer (the surplus is
// ignored). Tensions, rho and xi_1 are stored as given; the analyses that read them refuse what
// they cannot use (check).
struct PrestressState {
    // The section-wide weight of every tendon's overstress (partial prestress); absent counts
    // as 1.0.
    std::optional<double> xi_1;
    std::vector<TendonPrestress> tendons;

    // `n_tendons` entries (0, 0), xi_1 absent. UnsupportedOperation "n_tendons <n> exceeds the
    // supported maximum 1000000" above that many, before anything is allocated.
    static Result<PrestressState> zeros(std::uint64_t n_tendons);

    // `n_tendons` entries (tension, rho), xi_1 absent; refused as `zeros` is.
    static Result<PrestressState> uniform(std::uint64_t n_tendons, double tension, double rho);

    // Entry `tendon` becomes (tension, rho), the list first extended with (0, 0) entries up to
    // it. An index of 1000000 or more is refused, state unchanged: UnsupportedOperation
    // "tendon <i> exceeds the supported maximum 999999".
    Result<void> set(std::uint64_t tendon, double tension, double rho);

    // The stored xi_1, or 1.0 when absent.
    double xi_1_or_full() const noexcept { return xi_1.value_or(1.0); }

    // The entry's value, or 0.0 past the end of the list (even for rho, which `resolve` would
    // default to 1 for a bonded tendon).
    double tension(std::uint64_t i) const noexcept { return i < tendons.size() ? tendons[i].tension : 0.0; }
    double rho(std::uint64_t i) const noexcept { return i < tendons.size() ? tendons[i].rho : 0.0; }

    // A copy with every tension multiplied by r; rho and xi_1 kept. UnsupportedOperation
    // "scale factor r must be a finite number, got {}" for an r that is not, "... must be a
    // finite non-negative value, got {}" for one below 0 (0 leaves the tendons without tension).
    Result<PrestressState> scaled(double r) const;

    // The service dispersion of the prestress: (sup, inf) = (scaled(r_sup), scaled(r_inf)).
    // UnsupportedOperation "dispersion factor r_sup (r_inf) must be a finite number, got {}",
    // then "... must be a finite non-negative value, got {}".
    Result<std::pair<PrestressState, PrestressState>> dispersion_bounds(double r_sup, double r_inf) const;

    // The refusal of what no analysis of a section with `tendons` tendons can resolve, asked by
    // every analysis that reads a state (storing checks nothing): UnsupportedOperation "tendon
    // {} tension must be a finite number, got {}", then "tendon {} rho ...", then "tendon {}
    // tension (rho) must be a finite non-negative value, got {}" (a negative tension or share
    // would pull the tendon into compression), for the first such entry among the first
    // `tendons` in order (the surplus is never read), then, with at least one tendon, "xi_1
    // must be a finite number, got {}" and "xi_1 must lie in (0, 1], got {}".
    Result<void> check(std::size_t tendons) const;
};

// How the long-term service state under G+P+Q is reconciled with the short-term one, on which
// EN 1992 is silent: the weighted law mixes the short- and long-term moduli, the return to zero
// (BPEL) restarts from the state at zero load. Default-constructed: the return to zero with the
// "identique" variant, the choice wherever an analysis is given no reconciliation.
struct Reconciliation {
    enum class Method : std::uint8_t { WeightedLaw = 0, ReturnToZero = 1 };
    enum class Variant : std::uint8_t { Instantane = 0, Identique = 1 };

    Method method = Method::ReturnToZero;
    Variant variant = Variant::Identique;  // read by the return to zero only
    double pond = 0.0;                     // short-term fraction, read by the weighted law only

    static Reconciliation weighted_law(double pond) noexcept { return {Method::WeightedLaw, Variant::Identique, pond}; }
    static Reconciliation return_to_zero(Variant variant) noexcept { return {Method::ReturnToZero, variant, 0.0}; }

    // The concrete modulus of the long-term state, from the short-term modulus `e` (MPa) and the
    // creep coefficient `phi`: weighted law p e + (1 - p) e / (1 + phi); return to zero
    // "identique" e / (1 + phi); "instantane" e. Every rule gives e at phi = 0.
    double long_term_modulus(double e, double phi) const noexcept;

    // The refusal of what the long-term modulus cannot be built from, asked by the readings that
    // build it (the reconciliation stores its pond as given): UnsupportedOperation "creep
    // coefficient phi must be a finite non-negative value, got {}", then, for the weighted law,
    // "reconciliation pond must be a finite number, got {}" and "reconciliation pond must lie
    // in [0, 1], got {}" (a fraction, 0 and 1 included).
    Result<void> check(double phi) const;
};

// The variant a return-to-zero word names: "identique"; "instantane" or "instantaneous",
// after ASCII lower-casing, nothing trimmed; nothing for any other word.
std::optional<Reconciliation::Variant> parse_return_variant(std::string_view word);

// A prestress action: N, N.mm, N.mm.
using PrestressAction = Effort;

// A supplied total prestress action split into the tendon-derived isostatic (primary) part and
// the hyperstatic (secondary) remainder total - isostatic.
struct PrestressDecomposition {
    PrestressAction total;
    PrestressAction isostatic;
    PrestressAction hyperstatic;
};

// One record per tendon of `section`, in tendon order. Tendon i takes entry i of the state;
// past the end of the list, tension 0 with rho 1 for a bonded tendon and 0 for an unbonded
// one (a bonded tendon without prestress still follows the section strain, as passive steel).
// pre_strain is the strand's inverse law at |tension| with the sign of the tension (a tension
// above a flat top resolves to the strain where the top begins); xi_1 is the state's, or 1.0.
std::vector<ResolvedTendon> resolve(const ConcreteSection& section, const PrestressState& state);

// The locked-in tendon forces at zero section strain, summed in tendon order over the tendons
// that have a resolved record: F = stress(pre_strain) A_p c, c the tendon's direction factor;
// (sum F, sum F y, sum F x). rho and xi_1 play no part; (0, 0, 0) without tendons.
PrestressAction isostatic_action(const ConcreteSection& section, std::span<const ResolvedTendon> resolved);

// `total` with the isostatic action of `resolved` and the remainder total - isostatic.
// UnsupportedOperation "total prestress <component> is not a finite number" (check_effort) for
// a total that is not.
Result<PrestressDecomposition> decompose_total_prestress(const ConcreteSection& section,
                                                         std::span<const ResolvedTendon> resolved,
                                                         PrestressAction total);

}  // namespace tavrix::rc
