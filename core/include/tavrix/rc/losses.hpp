// Time-dependent losses of prestress of each tendon of a concrete section between the loading
// age t0 and an age t (creep, shrinkage and relaxation acting together, EN 1992-1-1 Eq 5.46),
// the reference immediate elastic-shortening loss, the prestress state after the losses and
// the states of a sequence of construction phases.
//
// Units: stresses and losses in MPa, a loss positive when it reduces the tension; ages in
// days (the relaxation runs on hours, 24 per day); areas mm2, second moments mm4. Actions are
// efforts (N, N.mm) about the section's coordinate origin.
//
// The concrete stresses come from the prestressed elastic uncracked service reading with the
// return to zero "identique" at phi = 0 (instantaneous modulus): S1 under prestress alone, S2
// under prestress plus the sustained action. Creep coefficient and shrinkage strain come from
// the `TimeDependent` model.
//
// Threading: every function only reads its arguments and keeps nothing between calls. No
// state or section is changed in place.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/interrupt.hpp"
#include "tavrix/effort.hpp"
#include "tavrix/rc/prestress.hpp"
#include "tavrix/rc/section.hpp"
#include "tavrix/rc/time.hpp"

namespace tavrix::rc {

// Concomitance of tensioning, which scales the reference elastic-shortening loss.
enum class Tensioning : std::uint8_t { Pre = 0, Post = 1 };

// One tendon's losses, MPa.
struct PrestressLosses {
    // The reference immediate elastic-shortening loss n_p sigma_c (prestress alone), before the
    // concomitance factor; not part of `total`.
    double elastic_shortening = 0.0;
    // The three terms of Eq 5.46, each already divided by the common denominator.
    double creep = 0.0;
    double shrinkage = 0.0;
    double relaxation = 0.0;
    double total = 0.0;  // creep + shrinkage + relaxation

    // elastic_shortening f: f = 1 pre-tensioned (Eq 5.45, every tendon at once); post-tensioned
    // f = (n - 1) / (2 n), the mean over n tendons tensioned one after the other (Eq 5.44), and
    // 0 for n = 0.
    double elastic_shortening_for(Tensioning tensioning, std::uint64_t n_tendons) const noexcept;

    // total + elastic_shortening_for(tensioning, n_tendons): the loss from jacking to service.
    double total_with_elastic_shortening(Tensioning tensioning, std::uint64_t n_tendons) const noexcept;
};

// The state of one construction phase: the prestress state at `age` (days).
struct PhaseState {
    PrestressState state;
    double age = 0.0;
};

namespace losses {

// What every loss computation reads besides the ages: the model of the concrete's creep and
// shrinkage, the strands' relaxation class and the sustained quasi-permanent action (zeros
// for prestress alone).
struct LossModel {
    TimeDependent time_dependent;
    RelaxationClass relaxation = RelaxationClass::Class2;
    Effort sustained{};
};

// One record per tendon, in tendon order, for the ages t (now), t0 (loading) and ts (start of
// drying). Per tendon i, with A_c, the centroid and the gross second moments (ducts not
// deducted), E_cm the base concrete's e_cm, n_p = E_p / E_cm:
//   relaxation R = 0.8 sigma_pi 1e-5 C e^(k mu) (t_h / 1000)^(0.75 (1 - mu)), mu = sigma_pi /
//     f_pk, t_h = min(24 max(t - t0, 0), 500000) h, (k, C) of the class; R = 0 when the state
//     has no entry i, f_pk <= 0, sigma_pi <= 0, or t <= t0 (no relaxation over no time, for
//     any tension, even one at or above f_pk where the formula has no meaning at t_h = 0);
//   u = 1 + A_c (i_xx dx^2 + i_yy dy^2 - 2 i_xy dx dy) / det (u = 1 when det <= 0), (dx, dy)
//     the tendon's offset from the centroid, det = i_xx i_yy - i_xy^2;
//   D = 1 + n_p (A_p / A_c) u (1 + 0.8 phi(t, t0));
//   elastic_shortening = n_p max(-E_cm e1, 0), creep = n_p phi max(-E_cm e2, 0) / D,
//   shrinkage = E_p eps_cs(t, ts) / D, relaxation = R / D, with e1, e2 the concrete strains
//   of S1 and S2 at the tendon.
// Errors (UnsupportedOperation unless said otherwise), in this order: the creep model's own
// refusals (TimeDependent::check); a loading or drying age that is not finite and non-negative,
// "loading age t0 must be a finite non-negative value, got {}" ("drying age ts"); the refusal
// of the state (PrestressState::check: "tendon {} tension must be a finite number, got {}", its
// rho, xi_1); the age t
// likewise ("age t ..."), and, when t > t0, a tension above its strand's f_pk, outside the range
// of the relaxation formula, "tendon {} tension must not exceed its f_pk = {} once it relaxes,
// got {}"; a section without tendons, "prestress_losses needs at least one tendon"; a failure
// of the S1 or S2 reading (a sustained action or a section it refuses included), unchanged.
Result<std::vector<PrestressLosses>> prestress_losses_per_tendon(const ConcreteSection& section,
                                                                 const PrestressState& prestress,
                                                                 const LossModel& model, double t, double t0,
                                                                 double ts);

// The governing tendon's record: the tendon with the largest state tension (0 without an
// entry) in the IEEE total order, the last one among equals. Errors as above.
Result<PrestressLosses> prestress_losses(const ConcreteSection& section, const PrestressState& prestress,
                                         const LossModel& model, double t, double t0, double ts);

// The index the governing-tendon rule picks among `n_tendons` tendons; 0 when there is none.
std::size_t governing_tendon(const PrestressState& prestress, std::size_t n_tendons) noexcept;

// A copy of the state (xi_1 kept) in which entry i of every tendon of the section becomes
// (max(tension_i - total_i, 0), rho_i), the list first extended with (0, 0) entries where it
// is short; entries past the section's tendons are copied unchanged. A NaN loss leaves a NaN
// tension rather than a tendon silently dropped to 0. Errors as above.
Result<PrestressState> after_losses(const ConcreteSection& section, const PrestressState& prestress,
                                    const LossModel& model, double t, double t0, double ts);

// after_losses at each age in the given order, always from `prestress` (phases do not
// accumulate); the first error aborts the sequence. No ages, no phases (and no error). The inputs
// are checked as above before any work, every age in order as "ages[{}]".
// Interrupted when `stop` stops it (polled once per age).
Result<std::vector<PhaseState>> phase_sequence(const ConcreteSection& section, const PrestressState& prestress,
                                               const LossModel& model, std::span<const double> ages, double t0,
                                               double ts, Stop stop = {});

}  // namespace losses
}  // namespace tavrix::rc
