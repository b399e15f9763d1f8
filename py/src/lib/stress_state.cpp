// The service stresses from Python: the StressState result class and the stress readings of
// ConcreteSection.
#include "concrete_section_methods.hpp"
#include "docs/stress_state.hpp"
#include "prestress_args.hpp"
#include "registry.hpp"

namespace tavrix::py {
namespace {

using rc::StressState;
using PyStressState = Object<StressState>;

Ref bars(PyStressState& self) {
    std::vector<std::tuple<double, double, double, double>> out;
    out.reserve(self.value.bars.size());
    for (const StressState::BarRow& b : self.value.bars) out.emplace_back(b.x, b.y, b.strain, b.stress);
    return to_py(out);
}

Ref tendons(PyStressState& self) {
    std::vector<std::tuple<double, double, double, double, double, double>> out;
    out.reserve(self.value.tendons.size());
    for (const StressState::TendonRow& t : self.value.tendons)
        out.emplace_back(t.x, t.y, t.strain, t.stress, t.force, t.overstress);
    return to_py(out);
}

Ref plane(PyStressState& self) {
    const rc::StrainPlane& p = self.value.plane;
    return to_py(std::tuple{p.eps0, p.chi_x, p.chi_y});
}

Ref actions(PyStressState& self) { return analysis_order_tuple(self.value.actions); }

// ---- the readings of ConcreteSection (section and state borrowed shared, lock held)

// Without a prestress state the tendons are ignored and the reconciliation is not read.
Ref nonlinear_stress(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    const Effort target = effort_args(a);
    const PrestressArg prestress(a, self.value);
    const rc::Reconciliation reconciliation = reconciliation_arg(a);
    if (!prestress.state()) return to_py(rc::stress::nonlinear_stress(self.value, target));
    return to_py(rc::stress::nonlinear_stress_prestressed(self.value, target, *prestress.state(), reconciliation));
}

// Without a prestress state phi and the reconciliation change nothing.
template <auto Plain, auto Prestressed>
Ref elastic_stress(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    const Effort target = effort_args(a);
    const PrestressArg prestress(a, self.value);
    const rc::Reconciliation reconciliation = reconciliation_arg(a);
    const double phi = a.get<double>("phi");
    if (!prestress.state()) return to_py(Plain(self.value, target));
    return to_py(Prestressed(self.value, target, *prestress.state(), reconciliation, phi));
}

}  // namespace

std::vector<MethodDef> stress_methods() {
    using namespace rc::stress;
    // The readings that refuse their inputs (not those of a caller that has checked them).
    using Reading = Result<rc::StressState> (*)(const rc::ConcreteSection&, const Effort&);
    return {
        method<&nonlinear_stress>(doc::cs_nonlinear_stress),
        method<&elastic_stress<static_cast<Reading>(&elastic_cracked_stress), &elastic_cracked_stress_prestressed>>(
            doc::cs_elastic_cracked_stress),
        method<&elastic_stress<static_cast<Reading>(&elastic_uncracked_stress),
                               &elastic_uncracked_stress_prestressed>>(doc::cs_elastic_uncracked_stress),
    };
}

ClassDef Class<StressState>::def{
    .name = "StressState",
    .doc = doc::stress_state,
    .getters =
        {
            getter<&bars>("bars", doc::stress_state_bars),
            getter<&tendons>("tendons", doc::stress_state_tendons),
            getter<&plane>("plane", doc::stress_state_plane),
            getter<&actions>("actions"),
            getter<&StressState::concrete_stress_min>("concrete_stress_min"),
            getter<&StressState::concrete_stress_max>("concrete_stress_max"),
        },
};

}  // namespace tavrix::py
