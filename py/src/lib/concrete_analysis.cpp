// ConcreteSection methods of the strain plane (the forward integration of an imposed plane,
// ultimate bending, the biaxial diagram) and their results UltimateResult and BiaxialDiagram.
#include "concrete_section_methods.hpp"
#include "docs/concrete_analysis.hpp"
#include "finite_args.hpp"
#include "prestress_args.hpp"
#include "tavrix/rc/interaction.hpp"
#include "tavrix/rc/monomial.hpp"
#include "tavrix/rc/ultimate.hpp"

namespace tavrix::py {
namespace {

using rc::BiaxialDiagram;
using rc::UltimateResult;
using PyBiaxialDiagram = Object<BiaxialDiagram>;

// Tendons carry nothing here, whatever prestress the caller has in mind; the moments are
// returned in user order.
Ref section_forces(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    const double eps0 = finite_arg(a, "eps0", "strain plane eps0");
    const double chi_x = finite_arg(a, "chi_x", "strain plane chi_x");
    const double chi_y = finite_arg(a, "chi_y", "strain plane chi_y");
    const rc::SectionResponse r = rc::monomial::integrate(checked_section(self), {eps0, chi_x, chi_y});
    return to_py(r.resultants());
}

// The reconciliation is checked and has no effect on the ultimate state.
Ref ultimate_bending(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    const double theta = a.get<double>("theta");
    const double n = a.get<double>("n");
    PrestressArg prestress(a, self.value);
    reconciliation_arg(a);
    return to_py(rc::ultimate::ultimate_bending_inner(self.value, prestress.tendons(), theta, n));
}

// The interpreter lock stays held while the pool computes the orientations; a pending Ctrl-C
// stops them.
Ref biaxial(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    const double n = a.get<double>("n");
    const auto n_points = a.get<std::uint64_t>("n_points");
    PrestressArg prestress(a, self.value);
    reconciliation_arg(a);
    return to_py(interruptible(
        [&](Stop stop) { return rc::interaction::biaxial_inner(self.value, n_points, prestress.tendons(), n, stop); }));
}

// ---- UltimateResult

double m_rd(Object<UltimateResult>& self) { return self.value.m_rd(); }

Ref pivot(Object<UltimateResult>& self) {
    const char* names[] = {"A", "B", "C"};
    return to_py(names[static_cast<int>(self.value.pivot)]);
}

// ---- BiaxialDiagram

// A query at a moment the caller gives: both components finite.
struct MomentArgs {
    double m_x, m_y;
    explicit MomentArgs(Args& a)
        : m_x(finite_arg(a, "m_x", "moment m_x")), m_y(finite_arg(a, "m_y", "moment m_y")) {}
};

template <auto Query>
Ref moment_query(PyBiaxialDiagram& self, Args& a) {
    const MomentArgs m(a);
    return to_py((self.value.*Query)(m.m_x, m.m_y));
}

rc::Fixer fixer_arg(Args& a) {
    const std::string word = a.get<std::string>("fixed");
    const auto fixer = rc::parse_fixer(word);
    if (!fixer) raise_tavrix(rc::unknown_fixer_message(word));
    return *fixer;
}

Ref utilization_fixed(PyBiaxialDiagram& self, Args& a) {
    const MomentArgs m(a);
    return to_py(self.value.utilization_fixed(m.m_x, m.m_y, fixer_arg(a)));
}

Ref delta_m_fixed(PyBiaxialDiagram& self, Args& a) {
    const MomentArgs m(a);
    return to_py(self.value.delta_m_fixed(m.m_x, m.m_y, fixer_arg(a)));
}

}  // namespace

std::vector<MethodDef> analysis_methods() {
    return {
        method<&section_forces>(doc::cs_section_forces),
        method<&ultimate_bending>(doc::cs_ultimate_bending),
        method<&biaxial>(doc::cs_biaxial),
    };
}

ClassDef Class<UltimateResult>::def{
    .name = "UltimateResult",
    .doc = doc::ultimate_result,
    .getters =
        {
            getter<&UltimateResult::d_n>("d_n"),
            getter<&UltimateResult::k_u>("k_u"),
            getter<&UltimateResult::n>("n"),
            getter<&UltimateResult::m_x>("m_x", doc::ultimate_result_m_x),
            getter<&UltimateResult::m_y>("m_y", doc::ultimate_result_m_y),
            getter<&m_rd>("m_rd", doc::ultimate_result_m_rd),
            getter<&pivot>("pivot"),
        },
};

ClassDef Class<BiaxialDiagram>::def{
    .name = "BiaxialDiagram",
    .doc = doc::biaxial_diagram,
    .methods =
        {
            method<&moment_query<&BiaxialDiagram::point_in_diagram>>(doc::biaxial_point_in_diagram),
            method<&moment_query<&BiaxialDiagram::delta_m>>(doc::biaxial_delta_m),
            method<&moment_query<&BiaxialDiagram::utilization>>(doc::biaxial_utilization),
            method<&utilization_fixed>(doc::biaxial_utilization_fixed),
            method<&delta_m_fixed>(doc::biaxial_delta_m_fixed),
        },
    .getters =
        {
            getter<&BiaxialDiagram::n>("n"),
            getter<&fresh_array<BiaxialDiagram, &BiaxialDiagram::m_x>>("m_x"),
            getter<&fresh_array<BiaxialDiagram, &BiaxialDiagram::m_y>>("m_y"),
        },
};

}  // namespace tavrix::py
