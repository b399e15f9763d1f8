// Justification of a concrete section against every weighted combination of an action set:
// at the ultimate limit state against the biaxial diagram at the combination's axial force and
// the strain limits at equilibrium, at the service limit state against the stress limits and,
// on request, the crack width. Also the total-prestress mode, which splits a supplied total
// prestress action into the tendons' isostatic part and a hyperstatic remainder added to the set.
//
// Forces in N, moments in N.mm; targets are efforts about the section's coordinate origin. The
// functions only read their arguments; the diagrams and the combinations run on the
// process-wide pool, and every result is the one a serial run gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/interrupt.hpp"
#include "tavrix/rc/combination.hpp"
#include "tavrix/rc/ec2/params.hpp"
#include "tavrix/effort.hpp"
#include "tavrix/rc/interaction.hpp"
#include "tavrix/rc/prestress.hpp"
#include "tavrix/rc/section.hpp"

namespace tavrix::rc {

struct JustifyOptions {
    std::uint64_t n_points = 24;  // orientations of each biaxial diagram
    ec2::Ec2Params params;        // the recommended values
    Fixer fixer = Fixer::N;       // the component held by the ULS ratio
    bool non_bornees = false;     // unbounded strains: the ULS verdict reads the ratio alone
    bool pivot_c = true;          // flag a centroid strain past eps_c2 at ULS
    bool crack = false;           // add the crack-width leg at SLS
};

// The prestress of a justification: the state, copied, and the reconciliation (which changes
// no verdict).
struct PrestressInput {
    PrestressState state;
    Reconciliation reconciliation;
};

struct EffortVerdict {
    std::string label;                  // the combination's
    std::vector<std::string> exceeded;  // strain limits found exceeded (ULS only)
    Effort target{};                    // carried to the section's own axes
    double ratio = 0.0;                 // utilisation, acceptable up to 1
    double delta_m = 0.0;               // moment margin (ULS), moment equivalent of the ratio (SLS)
    LimitState limit_state;
    bool equilibrium = false;  // ULS: the plane carrying the target was found
    bool justified = false;
    Situation situation = Situation::Service;
};

struct JustificationResult {
    std::vector<EffortVerdict> verdicts;  // in combination order
    std::optional<std::string> section;   // the set's section name
    double max_ratio = 0.0;               // +inf once a ratio is not finite
    bool justified = true;                // every verdict (true without any)
};

// Every combination of `sollicitation` (Sollicitation::combine), each moved into the section's
// axes by the set's effort frame resolved on the section.
//
// ULS: ratio and margin from the biaxial diagram at n' (with the resolved tendons of a copy of
// the state whose xi_1 is the combination's rho times the state's) by the ray (fixer n) or the
// held component, both measured from the moments (n' c_y, n' c_x) of n' at the gross centroid,
// so that a section and its actions moved together keep their verdicts; a diagram of fewer
// than 3 points gives +inf for both. The plane carrying the
// target is solved from the zero plane (a failure only clears `equilibrium`) and read against
// "concrete (eps_cu2)" over the outer contour's vertices, "bar {} (eps_ud)" and "tendon {}
// (eps_ud)" (1e-9 tolerances), and with `pivot_c` "pivot-C (centroid strain past eps_c2)" at the
// gross centroid. Justified: ratio <= 1.000001, and with bounded strains also equilibrium and
// nothing exceeded.
//
// SLS: the service stress check under the combination and its cracked flag, without prestress;
// ratio = the largest quotient of a finite positive limit; with `crack`, a cracked limit state
// and no tendon, also w_k / w_max (w_max from the first bar's card, else its exposure class,
// else params.w_max). delta_m = M (1 - 1 / ratio), -M at ratio 0, +inf otherwise. A
// combination that the section cannot carry under the reading's laws (stress::cannot_carry)
// cannot be measured: it is not justified, ratio and delta_m +inf, equilibrium false, and the
// report goes on.
//
// Errors: before anything is combined, "action '<name>' <component> is not a finite number"
// for the first action of the set, in order, with such an effort (UnsupportedOperation, the
// name being the label or the nature letter), then the refusal of the section
// (ConcreteSection::check) and of the prestress state (PrestressState::check); those of
// combine; "combination '<label>' <component> is not a finite number" for the first
// combination that, carried to the section's axes, overflows; then the first in combination
// order of a
// service or crack-geometry error other than a load beyond the section, and the n_points bound (UnsupportedOperation "n_points
// <count> exceeds the supported maximum 1000000", met at the first ULS combination: a set
// without one never fails on it), unchanged; nothing is returned for the other combinations. The diagrams are built a bounded
// batch at a time, so the memory held does not grow with the number of combinations.
// Interrupted when `stop` stops it (polled after the combination, then once per diagram point
// and per verdict).
Result<JustificationResult> justify_inner(const ConcreteSection& section, const Sollicitation& sollicitation,
                                          const JustifyOptions& options, const std::optional<PrestressInput>& prestress,
                                          Stop stop = {});

// The verdict of one ULS target, in the section's axes, as justify_inner gives it for a set that
// holds that target alone in the frame "section" with `options`: the ratio and margin on the
// diagram of options.n_points orientations at target.n, centred on the gross centroid, and the
// strain limits at the equilibrium of the target (JustifyOptions). `tendons` are what the
// combination resolves: a combination whose P action has rho 1 reads the state at its own xi_1,
// as `resolve` gives it. For a section, target and tendons the caller has checked
// (InputsChecked); the diagram's points poll `stop` (a stopped call gives a verdict of the points
// found, which the caller discards). Label, limit state and situation are left at their defaults.
EffortVerdict justify_uls_target(InputsChecked, const ConcreteSection& section, const Effort& target,
                                 std::optional<std::span<const ResolvedTendon>> tendons,
                                 const JustifyOptions& options = {}, Stop stop = {});

// The same verdict where the caller read the ratio and the margin on the diagram itself (as the
// sizing does, reading only the orientations near the target's ray): the strain limits at the
// target's equilibrium added, and justified as justify_uls_target would judge that ratio.
EffortVerdict justify_uls_target_with_ratio(InputsChecked, const ConcreteSection& section, const Effort& target,
                                            double ratio, double delta_m,
                                            std::optional<std::span<const ResolvedTendon>> tendons,
                                            const JustifyOptions& options = {});

// The total-prestress mode: the state resolved with its own xi_1, its isostatic action, the
// hyperstatic remainder total - isostatic, and the justification of a copy of the set to which
// one pre-weighted "P_hyper" action (nature P, rho 0) per distinct (situation, limit state) of
// its actions is appended, unless the remainder is exactly (0, 0, 0). The caller's set is not
// changed. The section and the state are refused first (ConcreteSection::check,
// PrestressState::check), then a total that is not finite ("total prestress <component> is not
// a finite number"), before the state is resolved; then the errors of justify_inner.
Result<std::pair<JustificationResult, PrestressDecomposition>> justify_total_prestress(
    const ConcreteSection& section, const Sollicitation& sollicitation, const PrestressState& state,
    const Reconciliation& reconciliation, const PrestressAction& total, const JustifyOptions& options,
    Stop stop = {});

}  // namespace tavrix::rc
