// Action sets and their weighted combinations: the efforts a concrete section is designed or
// justified against (permanent G, prestress P, variable Q, each in a design situation and a
// limit state), the partial factors that weight them, and the enumeration of the combinations
// the section must resist. Forces in N, moments in N.mm; m_x is the integral of sigma y and m_y
// the integral of sigma x. Every function here is pure; a set is a value.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/rc/ec2/sizing.hpp"
#include "tavrix/effort.hpp"
#include "tavrix/rc/efforts.hpp"

namespace tavrix::rc {

enum class Nature : std::uint8_t {
    Permanent = 0,  // G
    Prestress = 1,  // P
    Variable = 2,   // Q
};

// Design situations: the first three are persistent or transient, the last two accidental.
enum class Situation : std::uint8_t {
    Service = 0,
    Infinite = 1,
    Construction = 2,
    Accidental = 3,
    Seismic = 4,
};

enum class SlsCombination : std::uint8_t {
    Characteristic = 0,
    Frequent = 1,
    QuasiPermanent = 2,
};

// Ultimate limit state: durable or accidental.
struct Uls {
    bool accidental = false;
    friend bool operator==(const Uls&, const Uls&) = default;
};

// Service limit state: the combination, on the cracked section (the ordinary analysis) or on
// the uncracked one.
struct Sls {
    bool cracked = true;
    SlsCombination combination = SlsCombination::Characteristic;
    friend bool operator==(const Sls&, const Sls&) = default;
};

// Equal when the same variant holds equal payloads: an uncracked characteristic SLS is not
// the cracked one.
using LimitState = std::variant<Uls, Sls>;

// One effort of a set.
struct Action {
    std::string label;  // empty: combination labels use the nature letter
    double n = 0.0;
    double m_x = 0.0;
    double m_y = 0.0;
    double rho = 0.0;  // overstress weight of the tendons, read from P actions only
    LimitState limit_state = Uls{};
    bool pre_weighted = false;  // already weighted: both factors are 1
    Nature nature = Nature::Permanent;
    Situation situation = Situation::Service;

    // Its name in combination labels and messages: the label, or the nature letter when the
    // label is empty.
    std::string_view name() const noexcept;
    // Its three efforts as one record.
    Effort effort() const noexcept { return {.n = n, .m_x = m_x, .m_y = m_y}; }
};

// A pair of partial factors, favourable then unfavourable.
struct PartialFactors {
    double favorable = 1.0;
    double defavorable = 1.0;
};

// A user override of the partial factors of one nature in one limit state.
struct PonderationCell {
    LimitState limit_state;
    Nature nature = Nature::Permanent;
    double favorable = 1.0;
    double defavorable = 1.0;
};

// The overrides of a set: at most one cell per (limit state, nature), the most recent last.
struct Ponderation {
    std::vector<PonderationCell> cells;

    // The list with every cell of this limit state and nature removed (the others keep their
    // order) and the new cell appended. Factors are stored as given, not finite ones included:
    // the combination refuses those it reads.
    Ponderation with_override(const LimitState& limit_state, Nature nature, double favorable,
                              double defavorable) const;

    // The first cell of this limit state and nature, or null.
    const PonderationCell* find(const LimitState& limit_state, Nature nature) const noexcept;
};

// The default factors of a nature in a limit state:
//   every SLS       G 0.95 / 1.05         P 0.9 / 1.1  Q 0 / 1
//   ULS durable     G 0.95 / 1.35 x 1.05  P 1 / 1      Q 0 / 1.35
//   ULS accidental  G 1 / 1               P 1 / 1      Q 0 / 1
// The ULS durable unfavourable G factor is the double product 1.35 * 1.05 (1.4175000000000002).
PartialFactors default_factors(const LimitState& limit_state, Nature nature) noexcept;

// The factors of `action` taken in a group of limit state `limit_state`: (1, 1) when it is
// pre-weighted; else the cell of that limit state and the action's nature; else the defaults.
PartialFactors partial_factors(const Action& action, const LimitState& limit_state,
                               const Ponderation& ponderation) noexcept;

// One weighted combination.
struct CombinedAction {
    std::string label;             // how it was built, e.g. "g1[def]+P[fav]+Q"
    Effort target;                 // in the set's effort frame
    double rho = 0.0;              // rho of its P action, 0 without one
    LimitState limit_state;
    Situation situation = Situation::Service;
    EffortFrame frame;             // the set's, which the sizing reads the target in

    double n() const noexcept { return target.n; }
    double m_x() const noexcept { return target.m_x; }
    double m_y() const noexcept { return target.m_y; }
    double moment() const noexcept { return std::hypot(target.m_x, target.m_y); }
    // The same effort named by the label, in the set's frame.
    ec2::SizingTarget sizing_target() const { return {label, target, frame}; }
};

// A named list of efforts with its partial-factor overrides.
struct Sollicitation {
    std::string name;                    // quoted in error messages
    std::optional<std::string> section;  // travels to the justification report only
    EffortFrame frame;                   // in which the efforts are written
    std::vector<Action> actions;         // in the order added
    Ponderation ponderation;

    // The weighted combinations. Groups are the (situation, limit state) pairs in order of
    // first appearance; a group is active when (its situation is service, infinie or
    // construction) XOR (its limit state is ULS accidental), and skipped groups produce
    // nothing. Per active group, in order: every G action at each of its variants (one variant
    // when its two factors agree within 1e-12, else "[fav]" then "[def]"), crossed with every P
    // action at each of its variants when the group has P actions, each such base emitted
    // alone and then with each variable action at its unfavourable factor (1 when
    // pre-weighted, else the (limit state, Q) cell's unfavourable factor, the action left out
    // when that is 0.0, else the default). Labels "<G>[tag]+<P>[tag]+<Q>", a name being the
    // action's label or its nature letter; rho is the P action's, unscaled.
    //
    // Errors (UnsupportedOperation), the first group in order that has one, nothing returned:
    //   for the first member of an active group, in order, that has one (the set stores its
    //   numbers as given): "action '<name>' <component> is not a finite number" (check_effort),
    //   "action '<name>' rho must be a finite number, got {}" (whatever its nature),
    //   "ponderation <limit state> <G|P|Q> favorable (defavorable) must be a finite number, got
    //   {}" for the factor of a user cell that applies to it (a variable action reads only the
    //   unfavourable one);
    //   "sollicitation '<name>': at least one permanent (G) effort is required per (situation,
    //   limit-state) group" for an active group without G;
    //   "sollicitation '<name>': <count> combinations exceed the supported maximum 1000000"
    //   when the groups up to this one give more than kMaxUserCount combinations (the count
    //   saturates at the largest 64-bit value);
    //   "sollicitation '<name>': combination labels of <bytes> bytes exceed the supported maximum
    //   268435456" when their labels together would be longer than that.
    // Both limits are checked group by group after the G test, before anything is made.
    // An empty set, or one whose groups are all skipped, gives no combination.
    Result<std::vector<CombinedAction>> combine() const;

    // One target per combination, in the same order: named by the label, the same effort in the
    // set's frame.
    Result<std::vector<ec2::SizingTarget>> sizing_targets() const;
};

// Option words. Each folds the ASCII letters of a copy of the word to lower case and trims
// nothing; an unknown word gives nothing, and the matching message function the refusal.
//   nature:      "g", "permanent"; "p", "prestress"; "q", "variable"
//   situation:   "service", "mise_en_service", "exploitation_service"; "infinie", "temps_infini",
//                "exploitation_infinie"; "construction"; "accidentelle", "accident";
//                "seisme", "seismic"
//   limit state: not cracked when the word holds "nf" or "non_fissure"; then every
//                "_non_fissure", every "_nonfissure" and every "_nf" is removed, and what is
//                left must be "elu", "elu_dur", "elu_durable" (ULS durable); "elu_acc",
//                "elu_accidentel" (ULS accidental); "els", "els_char", "els_characteristic",
//                "els_caracteristique"; "els_freq", "els_frequent"; "els_qp", "els_quasi",
//                "els_quasipermanent" (the SLS combinations).
std::optional<Nature> parse_nature(std::string_view word);
std::optional<Situation> parse_situation(std::string_view word);
std::optional<LimitState> parse_limit_state(std::string_view word);

// "unknown action nature '<word>' (expected 'G', 'P', or 'Q')", the word lower-cased.
std::string unknown_nature_message(std::string_view word);
// "unknown situation '<word>' (expected 'service', 'infinie', 'construction', 'accidentelle',
// or 'seisme')", the word lower-cased.
std::string unknown_situation_message(std::string_view word);
// "unknown limit state '<word>' (expected e.g. 'elu', 'elu_accidentel', 'els_char', 'els_freq',
// 'els_qp', optionally suffixed '_non_fissure')", the word lower-cased, suffixes removed.
std::string unknown_limit_state_message(std::string_view word);

// "elu_durable", "elu_accidentel", "els_caracteristique", "els_frequent", "els_qp", an
// uncracked SLS with "_non_fissure" appended.
std::string limit_state_str(const LimitState& limit_state);

// "service", "infinie", "construction", "accidentelle", "seisme".
std::string_view situation_str(Situation situation) noexcept;

// "G", "P", "Q".
std::string_view nature_letter(Nature nature) noexcept;

}  // namespace tavrix::rc
