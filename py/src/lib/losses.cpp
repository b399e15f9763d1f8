// Prestress losses from Python: the PrestressLosses result class with the tensioning
// concomitance, and the ConcreteSection methods on losses and construction phases (section
// and state borrowed shared, lock held).
#include "binding/words.hpp"
#include "concrete_section_methods.hpp"
#include "docs/losses.hpp"
#include "material_words.hpp"
#include "prestress_args.hpp"

namespace tavrix::py {
namespace {

using rc::PrestressLosses;
using rc::Tensioning;

// with_tensioning lower-cases the word before matching, so "PreTension" matches "pretension".
// Spellings not listed, such as "post-tension" with a hyphen, raise.
constexpr Word<Tensioning> kTensioning[] = {
    {"pre", Tensioning::Pre},
    {"pretension", Tensioning::Pre},
    {"pretensioning", Tensioning::Pre},
    {"post", Tensioning::Post},
    {"posttension", Tensioning::Post},
    {"post_tension", Tensioning::Post},
    {"posttensioning", Tensioning::Post},
};

// ---- PrestressLosses

// A loss under a tensioning concomitance: both arguments converted, then the word parsed.
template <double (PrestressLosses::*Fn)(Tensioning, std::uint64_t) const noexcept>
Ref with_tensioning(Object<PrestressLosses>& self, Args& a) {
    // Both arguments are converted before the word is parsed, so a conversion error on n_tendons
    // comes before an unknown word.
    const std::string word = a.get<std::string>("tensioning");
    const auto n_tendons = a.get<std::uint64_t>("n_tendons");
    const Tensioning tensioning =
        parse_word(ascii_lower(word), kTensioning, "unknown tensioning {} (expected 'pretension' or 'posttension')");
    // Calls the bound member Fn on the stored losses. The two methods registered in the class def
    // differ only in this pointer.
    return to_py((self.value.*Fn)(tensioning, n_tendons));
}

// ---- ConcreteSection methods

// The arguments after the age or ages, converted in their order, the relaxation word parsed
// last.
struct LossArgs {
    // The loss model combines the time-dependent data, the parsed relaxation class and an optional
    // sustained effort.
    rc::losses::LossModel model;
    double t0;
    double ts;
};

// t0, ts, relaxation_class and sustained are converted in that order, and the relaxation word is
// parsed only after all four.
LossArgs loss_args(Args& a, const rc::TimeDependent& time_dependent) {
    const double t0 = a.get<double>("t0");
    const double ts = a.get<double>("ts");
    const std::string relaxation_word = a.get<std::string>("relaxation_class");
    const auto sustained = a.get<std::optional<Effort>>("sustained");
    // The sustained effort keeps the model's braced default unless one was given.
    LossArgs out{{time_dependent, parse_relaxation_word(relaxation_word), {}}, t0, ts};
    if (sustained) out.model.sustained = *sustained;
    return out;
}

// Engine is prestress_losses or after_losses. Both are called with (section, state, model, t, t0,
// ts), so one template serves both methods.
template <auto Engine>
Ref at_age(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    const PrestressArg prestress(a, self.value, PrestressArg::Presence::Required);
    // The TimeDependent value is copied out of its Python object before the remaining conversions.
    const rc::TimeDependent time_dependent = a.object<rc::TimeDependent>("time_dependent").value;
    const double t = a.get<double>("t");
    const LossArgs rest = loss_args(a, time_dependent);
    return to_py(Engine(self.value, *prestress.state(), rest.model, t, rest.t0, rest.ts));
}

Ref phase_sequence(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    const PrestressArg prestress(a, self.value, PrestressArg::Presence::Required);
    const rc::TimeDependent time_dependent = a.object<rc::TimeDependent>("time_dependent").value;
    const auto ages = a.get<std::vector<double>>("ages");
    const LossArgs rest = loss_args(a, time_dependent);
    // The phase computation runs under interruptible with the lock held, and unwrap raises on
    // failure before any output is built.
    auto phases = unwrap(interruptible([&](Stop stop) {
        return rc::losses::phase_sequence(self.value, *prestress.state(), rest.model, ages, rest.t0, rest.ts, stop);
    }));
    // Each phase becomes an (age, state) tuple, with the state moved out of the phase rather than
    // copied.
    std::vector<std::tuple<double, rc::PrestressState>> out;
    out.reserve(phases.size());
    for (rc::PhaseState& phase : phases) out.emplace_back(phase.age, std::move(phase.state));
    return to_py(std::move(out));
}

}  // namespace

// The two at_age instantiations and phase_sequence are returned in this order.
std::vector<MethodDef> losses_methods() {
    return {
        method<&at_age<&rc::losses::prestress_losses>>(doc::cs_prestress_losses),
        method<&at_age<&rc::losses::after_losses>>(doc::cs_after_losses),
        method<&phase_sequence>(doc::cs_phase_sequence),
    };
}

ClassDef Class<PrestressLosses>::def{
    .name = "PrestressLosses",
    .doc = doc::prestress_losses,
    .methods =
        {
            method<&with_tensioning<&PrestressLosses::elastic_shortening_for>>(doc::losses_elastic_shortening_for),
            method<&with_tensioning<&PrestressLosses::total_with_elastic_shortening>>(
                doc::losses_total_with_elastic_shortening),
        },
    .getters =
        {
            getter<&PrestressLosses::elastic_shortening>("elastic_shortening"),
            getter<&PrestressLosses::creep>("creep"),
            getter<&PrestressLosses::shrinkage>("shrinkage"),
            getter<&PrestressLosses::relaxation>("relaxation"),
            getter<&PrestressLosses::total>("total"),
        },
};

}  // namespace tavrix::py
