// The Python action sets (Sollicitation), their weighted combinations (CombinedAction) and the
// named design forces of the sizing (SizingTarget).
#include "docs/actions.hpp"
#include "effort_args.hpp"
#include "frame_words.hpp"
#include "registry.hpp"

namespace tavrix::py {
namespace {

using rc::CombinedAction;
using rc::Sollicitation;
using rc::ec2::SizingTarget;
using SollicitationObj = Object<Sollicitation>;
using CombinedObj = Object<CombinedAction>;
using TargetObj = Object<SizingTarget>;

// Each of these helpers returns the parsed value or raises TavrixError carrying the engine's
// message for that kind of unknown word.
rc::Nature parse_nature_word(const std::string& word) {
    if (auto nature = rc::parse_nature(word)) return *nature;
    raise_tavrix(rc::unknown_nature_message(word));
}

rc::Situation parse_situation_word(const std::string& word) {
    if (auto situation = rc::parse_situation(word)) return *situation;
    raise_tavrix(rc::unknown_situation_message(word));
}

rc::LimitState parse_limit_state_word(const std::string& word) {
    if (auto limit_state = rc::parse_limit_state(word)) return *limit_state;
    raise_tavrix(rc::unknown_limit_state_message(word));
}

// Arguments are read in order name, section, frame; an unknown frame word raises before any object
// is allocated.
Sollicitation construct_sollicitation(Args& a) {
    Sollicitation set;
    set.name = a.get<std::string>("name");
    set.section = a.get<std::optional<std::string>>("section");
    set.frame = parse_frame_word(a.get<std::string>("frame"));
    return set;
}

// The borrow comes first, then every argument is converted, then the words are parsed; the
// action is appended only when all of that succeeded.
Ref add_action(SollicitationObj& self, Args& a) {
    // The exclusive borrow lives until return, so it also covers the push_back that may reallocate
    // the actions vector.
    auto borrowed = self.borrow.exclusive();
    const std::string nature = a.get<std::string>("nature");
    rc::Action action;
    action.n = a.get<double>("n");
    action.m_x = a.get<double>("m_x");
    action.m_y = a.get<double>("m_y");
    const std::string situation = a.get<std::string>("situation");
    const std::string limit_state = a.get<std::string>("limit_state");
    action.rho = a.get<double>("rho");
    action.pre_weighted = a.get<bool>("pre_weighted");
    action.label = a.get<std::string>("label");
    // Words are parsed into the local action; an unknown word raises while self.value is still
    // unchanged.
    action.nature = parse_nature_word(nature);
    action.situation = parse_situation_word(situation);
    action.limit_state = parse_limit_state_word(limit_state);
    // Appended last: every step above may throw, and none of them has modified the set.
    self.value.actions.push_back(std::move(action));
    return Ref::borrow(Py_None);
}

Ref set_ponderation(SollicitationObj& self, Args& a) {
    // Same order as add_action: borrow, all four arguments, then the two words; ponderation is
    // replaced only after everything succeeded.
    auto borrowed = self.borrow.exclusive();
    const std::string limit_state_word = a.get<std::string>("limit_state");
    const std::string nature_word = a.get<std::string>("nature");
    const double favorable = a.get<double>("favorable");
    const double defavorable = a.get<double>("defavorable");
    const rc::LimitState limit_state = parse_limit_state_word(limit_state_word);
    const rc::Nature nature = parse_nature_word(nature_word);
    // with_override yields a new table with the one override; assigning it replaces the old table
    // whole.
    self.value.ponderation = self.value.ponderation.with_override(limit_state, nature, favorable, defavorable);
    return Ref::borrow(Py_None);
}

Ref combine(SollicitationObj& self, Args&) {
    // The result is converted by to_py inside the return, before the borrow guard is destroyed, so
    // conversion still happens under the shared borrow.
    auto borrowed = self.borrow.shared();
    return to_py(self.value.combine());
}

Ref sizing_targets(SollicitationObj& self, Args&) {
    auto borrowed = self.borrow.shared();
    return to_py(self.value.sizing_targets());
}

// CombinedAction getters: words are returned as Python str, forces come from calls on the held
// value rather than stored fields.
Ref limit_state(CombinedObj& self) { return to_py(rc::limit_state_str(self.value.limit_state)); }
Ref situation(CombinedObj& self) { return to_py(std::string(rc::situation_str(self.value.situation))); }
Ref target(CombinedObj& self) { return analysis_order_tuple(self.value.target); }
double combined_n(CombinedObj& self) { return self.value.n(); }
double combined_m_x(CombinedObj& self) { return self.value.m_x(); }
double combined_m_y(CombinedObj& self) { return self.value.m_y(); }
double combined_moment(CombinedObj& self) { return self.value.moment(); }

// name is read before the forces, so a bad name is the error reported first; effort_args reads the
// force arguments from the same Args.
SizingTarget construct_target(Args& a) {
    SizingTarget t;
    t.name = a.get<std::string>("name");
    t.target = effort_args(a);
    return t;
}

// SizingTarget forces are read straight from the stored target fields.
double target_n(TargetObj& self) { return self.value.target.n; }
double target_m_x(TargetObj& self) { return self.value.target.m_x; }
double target_m_y(TargetObj& self) { return self.value.target.m_y; }

}  // namespace

// The ClassDef tables are what type_of reads on first use to create each Python type; methods and
// getters bind the functions above.
ClassDef Class<Sollicitation>::def{
    .name = "Sollicitation",
    .doc = doc::sollicitation,
    .init = constructor<&construct_sollicitation>(),
    .methods =
        {
            method<&add_action>(doc::sollicitation_add_action),
            method<&set_ponderation>(doc::sollicitation_set_ponderation),
            method<&combine>(doc::sollicitation_combine),
            method<&sizing_targets>(doc::sollicitation_sizing_targets),
        },
    .getters =
        {
            getter<&Sollicitation::name>("name"),
            getter<&Sollicitation::section>("section"),
        },
};

// No init entry: CombinedAction cannot be instantiated from Python, only received from binding
// code.
ClassDef Class<CombinedAction>::def{
    .name = "CombinedAction",
    .doc = doc::combined_action,
    .methods = {method<&forward<&CombinedAction::sizing_target>>(doc::combined_action_sizing_target)},
    .getters =
        {
            getter<&CombinedAction::label>("label"),
            getter<&target>("target"),
            getter<&combined_n>("n"),
            getter<&combined_m_x>("m_x"),
            getter<&combined_m_y>("m_y"),
            getter<&combined_moment>("moment"),
            getter<&CombinedAction::rho>("rho"),
            getter<&situation>("situation"),
            getter<&limit_state>("limit_state"),
        },
};

ClassDef Class<SizingTarget>::def{
    .name = "SizingTarget",
    .doc = doc::sizing_target,
    .init = constructor<&construct_target>(),
    .getters =
        {
            getter<&SizingTarget::name>("name"),
            getter<&target_n>("n"),
            getter<&target_m_x>("m_x"),
            getter<&target_m_y>("m_y"),
        },
};

}  // namespace tavrix::py
