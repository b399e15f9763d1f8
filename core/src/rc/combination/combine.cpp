// The weighting engine: an action set turned into the weighted combinations a section must
// resist, group by group.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tavrix/material/checks.hpp"
#include "tavrix/rc/combination.hpp"
#include "tavrix/rc/efforts.hpp"
#include "tavrix/user_count.hpp"

namespace tavrix::rc {
namespace {

// The text of all the labels of one call: 256 MiB, far beyond any real set (a million
// combinations with labels of 268 characters).
constexpr std::uint64_t kMaxLabelBytes = std::uint64_t{1} << 28;

Effort scaled(double factor, const Effort& e) {
    return {.n = factor * e.n, .m_x = factor * e.m_x, .m_y = factor * e.m_y};
}

Effort add_scaled(const Effort& base, double factor, const Effort& e) {
    return {.n = base.n + factor * e.n, .m_x = base.m_x + factor * e.m_x, .m_y = base.m_y + factor * e.m_y};
}

// A persistent or transient situation combines at the durable ULS and the SLS; an accidental
// or seismic one at the accidental ULS only.
bool is_active(Situation situation, const LimitState& limit_state) {
    const bool persistent =
        situation == Situation::Service || situation == Situation::Infinite || situation == Situation::Construction;
    const auto* uls = std::get_if<Uls>(&limit_state);
    const bool accidental_uls = uls && uls->accidental;
    return persistent != accidental_uls;
}

struct Variant {
    std::string_view tag;
    double factor;
};

// A G or P action with its variants: one when both factors agree, else favourable then
// unfavourable.
struct Weighted {
    const Action* action;
    Variant variants[2];
    std::size_t count;
};

Weighted weighted(const Action& action, const LimitState& limit_state, const Ponderation& ponderation) {
    const PartialFactors f = partial_factors(action, limit_state, ponderation);
    if (std::fabs(f.favorable - f.defavorable) < 1e-12) return {&action, {{"", f.favorable}, {}}, 1};
    return {&action, {{"[fav]", f.favorable}, {"[def]", f.defavorable}}, 2};
}

struct Scaled {
    const Action* action;
    double factor;
};

struct Group {
    Situation situation;
    LimitState limit_state;
    std::vector<const Action*> members;  // in the order added
};

// An active group ready to emit: its G and P actions with their variants, the Q actions kept
// with their factors.
struct GroupPlan {
    const Group* group;
    std::vector<Weighted> g;
    std::vector<Weighted> p;
    std::vector<Scaled> q;
};

// The factor of a variable action in a group, or nothing when a user cell of unfavourable
// factor 0 leaves it out. The favourable factor of Q never applies: the bases alone stand for
// the variable actions at their favourable value.
std::optional<double> variable_factor(const Action& action, const LimitState& limit_state,
                                      const Ponderation& ponderation) {
    if (action.pre_weighted) return 1.0;
    if (const PonderationCell* cell = ponderation.find(limit_state, Nature::Variable)) {
        if (cell->defavorable == 0.0) return std::nullopt;
        return cell->defavorable;
    }
    return default_factors(limit_state, Nature::Variable).defavorable;
}

// The refusals of what an active group takes of an action: its effort, its rho (read from a
// prestress action; a number that is not finite is no weight on any action), and the factors of
// the user cell that applies to it (a variable action reads only the unfavourable one). The set
// stores them as given.
Result<void> check_member(const Action& a, const LimitState& limit_state, const Ponderation& ponderation) {
    const std::string name = "action '" + std::string(a.name()) + "'";
    if (auto ok = check_effort(a.effort(), name); !ok) return ok;
    if (auto ok = material::require_finite(name + " rho", a.rho); !ok) return ok;
    if (a.pre_weighted) return {};
    const PonderationCell* cell = ponderation.find(limit_state, a.nature);
    if (!cell) return {};
    const std::string factor =
        "ponderation " + limit_state_str(limit_state) + " " + std::string(nature_letter(a.nature)) + " ";
    if (a.nature != Nature::Variable)
        if (auto ok = material::require_finite(factor + "favorable", cell->favorable); !ok) return ok;
    return material::require_finite(factor + "defavorable", cell->defavorable);
}

std::vector<Group> groups_of(const std::vector<Action>& actions) {
    std::vector<Group> groups;
    for (const Action& a : actions) {
        Group* found = nullptr;
        for (Group& g : groups)
            if (g.situation == a.situation && g.limit_state == a.limit_state) {
                found = &g;
                break;
            }
        if (!found) found = &groups.emplace_back(Group{a.situation, a.limit_state, {}});
        found->members.push_back(&a);
    }
    return groups;
}

// Unsigned arithmetic that sticks at the largest value instead of wrapping.
constexpr std::uint64_t kSaturated = std::numeric_limits<std::uint64_t>::max();

std::uint64_t sat_add(std::uint64_t a, std::uint64_t b) {
    std::uint64_t r;
    return __builtin_add_overflow(a, b, &r) ? kSaturated : r;
}

std::uint64_t sat_mul(std::uint64_t a, std::uint64_t b) {
    std::uint64_t r;
    return __builtin_mul_overflow(a, b, &r) ? kSaturated : r;
}

// What a group (or all groups so far) will make: combinations and the bytes of their labels.
struct Size {
    std::uint64_t count = 0;
    std::uint64_t label_bytes = 0;
};

// The variants of a G or P stage and the label text they add, `joint` counting the "+".
Size stage_size(const std::vector<Weighted>& list, std::uint64_t joint) {
    Size s;
    for (const Weighted& w : list)
        for (std::size_t v = 0; v < w.count; ++v) {
            ++s.count;  // at most twice a vector's length: no overflow
            s.label_bytes = sat_add(s.label_bytes, joint + w.action->name().size() + w.variants[v].tag.size());
        }
    return s;
}

// (G variants) x (P variants, or 1) x (1 + Q kept) combinations, and their label bytes,
// computed before anything is made.
Size group_size(const GroupPlan& plan) {
    Size bases = stage_size(plan.g, 0);
    if (!plan.p.empty()) {
        const Size p = stage_size(plan.p, 1);
        bases = {sat_mul(bases.count, p.count),
                 sat_add(sat_mul(bases.label_bytes, p.count), sat_mul(bases.count, p.label_bytes))};
    }
    std::uint64_t q_bytes = 0;
    for (const Scaled& q : plan.q) q_bytes = sat_add(q_bytes, 1 + q.action->name().size());
    const std::uint64_t per_base = std::uint64_t{plan.q.size()} + 1;
    return {sat_mul(bases.count, per_base),
            sat_add(sat_mul(bases.label_bytes, per_base), sat_mul(bases.count, q_bytes))};
}

struct Base {
    std::string label;
    Effort target;
    double rho;
};

void emit_group(const GroupPlan& plan, const EffortFrame& frame, std::vector<CombinedAction>& out) {
    const Group& group = *plan.group;
    std::vector<Base> bases;
    for (const Weighted& g : plan.g)
        for (std::size_t v = 0; v < g.count; ++v) {
            std::string label(g.action->name());
            label += g.variants[v].tag;
            bases.push_back(Base{std::move(label), scaled(g.variants[v].factor, g.action->effort()), 0.0});
        }
    if (!plan.p.empty()) {
        std::vector<Base> with_p;
        for (const Base& base : bases)
            for (const Weighted& p : plan.p)
                for (std::size_t v = 0; v < p.count; ++v) {
                    std::string label = base.label;
                    label += '+';
                    label += p.action->name();
                    label += p.variants[v].tag;
                    const Effort target = add_scaled(base.target, p.variants[v].factor, p.action->effort());
                    with_p.push_back(Base{std::move(label), target, p.action->rho});
                }
        bases = std::move(with_p);
    }
    for (Base& base : bases) {
        const std::size_t at = out.size();
        out.push_back(
            CombinedAction{std::move(base.label), base.target, base.rho, group.limit_state, group.situation, frame});
        for (const Scaled& q : plan.q) {
            const CombinedAction& b = out[at];
            std::string label = b.label;
            label += '+';
            label += q.action->name();
            const Effort target = add_scaled(b.target, q.factor, q.action->effort());
            CombinedAction c{std::move(label), target, b.rho, group.limit_state, group.situation, frame};
            out.push_back(std::move(c));
        }
    }
}

}  // namespace

std::string_view Action::name() const noexcept { return label.empty() ? nature_letter(nature) : label; }

Result<std::vector<CombinedAction>> Sollicitation::combine() const {
    const std::vector<Group> groups = groups_of(actions);
    std::vector<GroupPlan> plans;
    Size total;
    for (const Group& group : groups) {
        if (!is_active(group.situation, group.limit_state)) continue;
        GroupPlan plan{&group, {}, {}, {}};
        for (const Action* a : group.members) {
            if (auto ok = check_member(*a, group.limit_state, ponderation); !ok)
                return std::unexpected(std::move(ok.error()));
            switch (a->nature) {
                case Nature::Permanent: plan.g.push_back(weighted(*a, group.limit_state, ponderation)); break;
                case Nature::Prestress: plan.p.push_back(weighted(*a, group.limit_state, ponderation)); break;
                case Nature::Variable:
                    if (const auto factor = variable_factor(*a, group.limit_state, ponderation))
                        plan.q.push_back(Scaled{a, *factor});
                    break;
            }
        }
        if (plan.g.empty())
            return fail(ErrorKind::UnsupportedOperation,
                        "sollicitation '" + name +
                            "': at least one permanent (G) effort is required per (situation, limit-state) group");
        const Size size = group_size(plan);
        total.count = sat_add(total.count, size.count);
        total.label_bytes = sat_add(total.label_bytes, size.label_bytes);
        if (total.count > kMaxUserCount)
            return fail(ErrorKind::UnsupportedOperation,
                        "sollicitation '" + name + "': " + std::to_string(total.count) +
                            " combinations exceed the supported maximum " + std::to_string(kMaxUserCount));
        // Long user labels repeated over many combinations could take more memory than the
        // combinations themselves.
        if (total.label_bytes > kMaxLabelBytes)
            return fail(ErrorKind::UnsupportedOperation,
                        "sollicitation '" + name + "': combination labels of " + std::to_string(total.label_bytes) +
                            " bytes exceed the supported maximum " + std::to_string(kMaxLabelBytes));
        plans.push_back(std::move(plan));
    }
    std::vector<CombinedAction> out;
    out.reserve(static_cast<std::size_t>(total.count));
    for (const GroupPlan& plan : plans) emit_group(plan, frame, out);
    return out;
}

Result<std::vector<ec2::SizingTarget>> Sollicitation::sizing_targets() const {
    auto combined = combine();
    if (!combined) return std::unexpected(std::move(combined.error()));
    std::vector<ec2::SizingTarget> targets;
    targets.reserve(combined->size());
    for (CombinedAction& c : *combined) targets.push_back(ec2::SizingTarget{std::move(c.label), c.target, c.frame});
    return targets;
}

}  // namespace tavrix::rc
