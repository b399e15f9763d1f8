// The justification methods of ConcreteSection and their reports EffortVerdict and
// JustificationResult. The section, the action set and the prestress state stay borrowed for
// the whole call, which runs with the interpreter lock released and stops on Ctrl-C.
#include "concrete_section_methods.hpp"
#include "docs/justification.hpp"
#include "prestress_args.hpp"
#include "tavrix/rc/justification.hpp"

namespace tavrix::py {
namespace {

using rc::EffortVerdict;
using rc::JustificationResult;

// The options after the set: the strain mode, the held component, the pivot-C check, the diagram
// size and the crack leg, converted in signature order; the two words are parsed after the
// conversions that the signature places before `prestress`, deformation first.
struct OptionArgs {
    std::string deformation, fixer;
    bool pivot_c = true, crack = false;
    std::uint64_t n_points = 24;

    static OptionArgs convert(Args& a) {
        OptionArgs o;
        o.deformation = a.get<std::string>("deformation");
        o.fixer = a.get<std::string>("fixer");
        o.pivot_c = a.get<bool>("pivot_c");
        o.n_points = a.get<std::uint64_t>("n_points");
        o.crack = a.get<bool>("crack");
        return o;
    }

    rc::JustifyOptions parse() const {
        rc::JustifyOptions options;  // the recommended Ec2Params
        const auto unbounded = rc::parse_deformation(deformation);
        if (!unbounded) raise_tavrix(rc::unknown_deformation_message(deformation));
        const auto held = rc::parse_fixer(fixer);
        if (!held) raise_tavrix(rc::unknown_fixer_message(fixer));
        options.non_bornees = *unbounded;
        options.fixer = *held;
        options.pivot_c = pivot_c;
        options.n_points = n_points;
        options.crack = crack;
        return options;
    }
};

Ref justify(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    auto& set = a.object<rc::Sollicitation>("sollicitation");
    auto set_borrowed = set.borrow.shared();
    const OptionArgs option_args = OptionArgs::convert(a);
    const PrestressArg prestress(a, self.value);
    const rc::Reconciliation reconciliation = reconciliation_arg(a);
    const rc::JustifyOptions options = option_args.parse();
    std::optional<rc::PrestressInput> input;
    if (prestress.state()) input = rc::PrestressInput{*prestress.state(), reconciliation};
    return to_py(interruptible_without_gil(
        [&](Stop stop) { return rc::justify_inner(self.value, set.value, options, input, stop); }));
}

Ref justify_total_prestress(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    auto& set = a.object<rc::Sollicitation>("sollicitation");
    auto set_borrowed = set.borrow.shared();
    const PrestressArg prestress(a, self.value, PrestressArg::Presence::Required);
    const auto total = a.get<rc::PrestressAction>("total_prestress");
    const rc::Reconciliation reconciliation = reconciliation_arg(a);
    const rc::JustifyOptions options = OptionArgs::convert(a).parse();
    return to_py(interruptible_without_gil([&](Stop stop) {
        return rc::justify_total_prestress(self.value, set.value, *prestress.state(), reconciliation, total, options,
                                           stop);
    }));
}

// ---- EffortVerdict and JustificationResult

Ref situation(Object<EffortVerdict>& self) { return to_py(std::string(rc::situation_str(self.value.situation))); }
Ref limit_state(Object<EffortVerdict>& self) { return to_py(rc::limit_state_str(self.value.limit_state)); }
Ref target(Object<EffortVerdict>& self) { return analysis_order_tuple(self.value.target); }

}  // namespace

std::vector<MethodDef> justification_methods() {
    return {
        method<&justify>(doc::cs_justify),
        method<&justify_total_prestress>(doc::cs_justify_total_prestress),
    };
}

ClassDef Class<EffortVerdict>::def{
    .name = "EffortVerdict",
    .doc = doc::effort_verdict,
    .getters =
        {
            getter<&EffortVerdict::label>("label"),
            getter<&situation>("situation"),
            getter<&limit_state>("limit_state"),
            getter<&target>("target"),
            getter<&EffortVerdict::ratio>("ratio"),
            getter<&EffortVerdict::delta_m>("delta_m"),
            getter<&EffortVerdict::equilibrium>("equilibrium"),
            getter<&EffortVerdict::exceeded>("exceeded"),
            getter<&EffortVerdict::justified>("justified"),
        },
};

ClassDef Class<JustificationResult>::def{
    .name = "JustificationResult",
    .doc = doc::justification_result,
    .getters =
        {
            getter<&JustificationResult::section>("section"),
            getter<&JustificationResult::max_ratio>("max_ratio"),
            getter<&JustificationResult::justified>("justified"),
            getter<&JustificationResult::verdicts>("verdicts"),
        },
};

}  // namespace tavrix::py
