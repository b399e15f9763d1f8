// The service stresses from Python: the StressState result class and the stress readings of
// ConcreteSection.
#include "concrete_section_methods.hpp"
#include "docs/stress_state.hpp"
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

}  // namespace

ClassDef Class<StressState>::def{
    .name = "StressState",
    .doc = doc::stress_state,
    .getters =
        {
            getter<&bars>("bars", doc::stress_state_bars),
            getter<&tendons>("tendons", doc::stress_state_tendons),
            getter<&plane>("plane", doc::stress_state_plane),
            getter<&StressState::actions>("actions"),
            getter<&StressState::concrete_stress_min>("concrete_stress_min"),
            getter<&StressState::concrete_stress_max>("concrete_stress_max"),
        },
};

}  // namespace tavrix::py

namespace tavrix::py {
std::vector<MethodDef> stress_methods() { return {}; }
}  // namespace tavrix::py
