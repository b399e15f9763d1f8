// The Python PrestressState (built in place: `set` and `set_xi_1` take the exclusive borrow
// before converting anything, readers the shared one), the immutable Reconciliation and
// PrestressDecomposition, the shared prestress and reconciliation arguments, and the
// ConcreteSection methods on the isostatic prestress action.
#include "binding/words.hpp"
#include "concrete_section_methods.hpp"
#include "docs/prestress.hpp"
#include "prestress_args.hpp"

namespace tavrix::py {

// With Optional presence and None, the constructor returns early with state_ null and no borrow,
// so tendons() yields nothing. With Required presence, None reaches the object conversion like any
// other non-state value.
PrestressArg::PrestressArg(const Args& a, const rc::ConcreteSection& section, Presence presence,
                           std::string_view name)
    : section_(&section) {
    if (presence == Presence::Optional && a.raw(name) == Py_None) return;
    PyPrestressState& given = a.object<rc::PrestressState>(name);
    // The shared borrow is stored in borrow_ and released only when this PrestressArg is
    // destroyed, so it covers any later release of the interpreter lock within the call.
    borrow_.emplace(given.borrow);
    state_ = &given.value;
}

// None gives a default-built Reconciliation.
rc::Reconciliation reconciliation_arg(const Args& a, std::string_view name) {
    return a.get<std::optional<rc::Reconciliation>>(name).value_or(rc::Reconciliation{});
}

namespace {

using rc::PrestressState;
using rc::Reconciliation;

// ---- PrestressState

Result<PrestressState> construct(Args& a) { return PrestressState::zeros(a.get<std::uint64_t>("n_tendons")); }

// A method forwarded to the engine under the shared borrow.
template <auto Fn>
Ref read(PyPrestressState& self, Args& a) {
    // The shared borrow covers the forwarded engine call, so set or set_xi_1 cannot change this
    // state while it is being read.
    auto borrowed = self.borrow.shared();
    return forward<Fn>(self, a);
}

Ref set(PyPrestressState& self, Args& a) {
    auto borrowed = self.borrow.exclusive();
    const auto tendon = a.get<std::uint64_t>("tendon");
    const double tension = a.get<double>("tension");
    const double rho = a.get<double>("rho");
    // unwrap raises the engine's error if set refuses the tendon index or values; on success
    // Python gets None.
    unwrap(self.value.set(tendon, tension, rho));
    return none();
}

Ref set_xi_1(PyPrestressState& self, Args& a) {
    auto borrowed = self.borrow.exclusive();
    // The value is stored as given, and readers see it through xi_1_or_full.
    self.value.xi_1 = a.get<double>("xi_1");
    return none();
}

Ref xi_1(PyPrestressState& self) {
    auto borrowed = self.borrow.shared();
    // Returns xi_1_or_full() rather than the stored field.
    return to_py(self.value.xi_1_or_full());
}

// ---- Reconciliation

Ref return_to_zero(Args& a) {
    const std::string word = a.get<std::string>("variant");
    // The original word is what gets parsed; only the error message lowercases it. An unknown
    // "FOO" is therefore reported with foo quoted.
    const auto variant = rc::parse_return_variant(word);
    if (!variant) raise_tavrix(fill("unknown return variant {}", quoted_word(ascii_lower(word))));
    return to_py(Reconciliation::return_to_zero(*variant));
}

// ---- ConcreteSection methods (the reconciliation is checked and has no effect here)

Ref prestress_isostatic_action(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    PrestressArg prestress(a, self.value, PrestressArg::Presence::Required);
    // The result is discarded: the call only converts the argument, and it does so before the
    // section is checked.
    reconciliation_arg(a);
    const rc::ConcreteSection& section = checked_section(self);
    // Required presence guarantees a state, so tendons() has a value. On this first call it checks
    // the state against the section's tendon count and then resolves it.
    return to_py(rc::isostatic_action(section, *prestress.tendons()));
}

Ref decompose_total_prestress(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    PrestressArg prestress(a, self.value, PrestressArg::Presence::Required);
    // total is converted as a prestress action.
    const auto total = a.get<rc::PrestressAction>("total");
    reconciliation_arg(a);
    const rc::ConcreteSection& section = checked_section(self);
    return to_py(rc::decompose_total_prestress(section, *prestress.tendons(), total));
}

}  // namespace

// The two ConcreteSection methods this file contributes.
std::vector<MethodDef> prestress_methods() {
    return {
        method<&prestress_isostatic_action>(doc::cs_prestress_isostatic_action),
        method<&decompose_total_prestress>(doc::cs_decompose_total_prestress),
    };
}

// construct passes n_tendons to PrestressState::zeros. The read methods go through read, which
// takes the shared borrow, while set and set_xi_1 take the exclusive one.
ClassDef Class<PrestressState>::def{
    .name = "PrestressState",
    .doc = doc::prestress_state,
    .init = constructor<&construct>(),
    .methods =
        {
            method<&forward<&PrestressState::uniform>>(doc::prestress_uniform),
            method<&set>(doc::prestress_set),
            method<&set_xi_1>(doc::prestress_set_xi_1),
            method<&read<&PrestressState::tension>>(doc::prestress_tension),
            method<&read<&PrestressState::rho>>(doc::prestress_rho),
            method<&read<&PrestressState::scaled>>(doc::prestress_scaled),
            method<&read<&PrestressState::dispersion_bounds>>(doc::prestress_dispersion_bounds),
        },
    .getters = {getter<&xi_1>("xi_1", doc::prestress_xi_1)},
};

// No init is given; Reconciliation values come from weighted_law or return_to_zero.
ClassDef Class<Reconciliation>::def{
    .name = "Reconciliation",
    .doc = doc::reconciliation,
    .methods =
        {
            method<&forward<&Reconciliation::weighted_law>>(doc::reconciliation_weighted_law),
            method<&return_to_zero>(doc::reconciliation_return_to_zero),
        },
};

// Read-only: total, isostatic and hyperstatic are exposed as getters.
ClassDef Class<rc::PrestressDecomposition>::def{
    .name = "PrestressDecomposition",
    .doc = doc::prestress_decomposition,
    .getters =
        {
            getter<&rc::PrestressDecomposition::total>("total", doc::decomposition_total),
            getter<&rc::PrestressDecomposition::isostatic>("isostatic", doc::decomposition_isostatic),
            getter<&rc::PrestressDecomposition::hyperstatic>("hyperstatic", doc::decomposition_hyperstatic),
        },
};

}  // namespace tavrix::py
