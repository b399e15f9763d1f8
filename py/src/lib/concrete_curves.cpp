// ConcreteSection response curves at one neutral-axis orientation (moment-curvature, the plastic
// N-M diagram, the bounded-strain diagram) and their results MomentCurvature and
// MomentInteraction. The interpreter lock stays held throughout, the diagrams' pool sweeps
// included; a pending Ctrl-C stops them.
#include "concrete_section_methods.hpp"
#include "docs/concrete_curves.hpp"
#include "finite_args.hpp"
#include "prestress_args.hpp"
#include "tavrix/rc/curvature.hpp"
#include "tavrix/rc/nm_interaction.hpp"

namespace tavrix::py {
namespace {

using rc::MomentCurvature;
using rc::MomentInteraction;

// The reconciliation is checked and has no effect on the curve.
Ref moment_curvature(PyConcreteSection& self, Args& a) {
    // The shared borrow lasts for the whole call, including the curve computation inside
    // interruptible.
    auto borrowed = self.borrow.shared();
    const double theta = a.get<double>("theta");
    const double n = a.get<double>("n");
    // steps is converted as an unsigned 64-bit count and passed straight to the engine.
    const auto steps = a.get<std::uint64_t>("steps");
    // The prestress arguments are read against this section, and then the reconciliation is
    // checked.
    PrestressArg prestress(a, self.value);
    reconciliation_arg(a);
    return to_py(interruptible([&](Stop stop) {
        // A non-null state selects the prestressed curve. When state() gives no state, the plain
        // curve is computed with the same steps, theta and n.
        if (const rc::PrestressState* state = prestress.state())
            return rc::curvature::moment_curvature_prestressed(self.value, steps, *state, theta, n, stop);
        return rc::curvature::moment_curvature(self.value, steps, theta, n, stop);
    }));
}

// The reconciliation is checked and has no effect on the diagram.
Ref moment_interaction(PyConcreteSection& self, Args& a) {
    // The shared borrow is held through the whole interaction sweep.
    auto borrowed = self.borrow.shared();
    const double theta = a.get<double>("theta");
    const auto n_points = a.get<std::uint64_t>("n_points");
    PrestressArg prestress(a, self.value);
    reconciliation_arg(a);
    // Only the tendons from the prestress argument reach the diagram; its state is not used here.
    return to_py(interruptible([&](Stop stop) {
        return rc::interaction::moment_interaction_inner(self.value, n_points, prestress.tendons(), theta, stop);
    }));
}

// This diagram reads no prestress or reconciliation arguments, only theta and n_points.
Ref bounded_strain_interaction(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    const double theta = a.get<double>("theta");
    const auto n_points = a.get<std::uint64_t>("n_points");
    return to_py(interruptible(
        [&](Stop stop) { return rc::interaction::bounded_strain_interaction(self.value, n_points, theta, stop); }));
}

// ---- MomentCurvature and MomentInteraction queries at numbers the caller gives, finite

Ref moment_at(Object<MomentCurvature>& self, Args& a) {
    // finite_arg checks that kappa is finite and uses "curvature kappa" in its error message.
    return to_py(self.value.moment_at(finite_arg(a, "kappa", "curvature kappa")));
}

Ref capacity(Object<MomentInteraction>& self, Args& a) {
    // capacity takes only the axial force, and that force must be finite.
    return to_py(self.value.capacity(finite_arg(a, "n", "axial force n")));
}

// This one template serves point_in_diagram, delta_m and utilization by calling the member pointer
// Query on the diagram.
template <auto Query>
Ref force_moment_query(Object<MomentInteraction>& self, Args& a) {
    // n is read before m, so a non-finite n is reported before a non-finite m.
    const double n = finite_arg(a, "n", "axial force n");
    const double m = finite_arg(a, "m", "moment m");
    return to_py((self.value.*Query)(n, m));
}

}  // namespace

// This returns the three curve methods of this file, in the order they are declared.
std::vector<MethodDef> curve_methods() {
    return {
        method<&moment_curvature>(doc::cs_moment_curvature),
        method<&moment_interaction>(doc::cs_moment_interaction),
        method<&bounded_strain_interaction>(doc::cs_bounded_strain_interaction),
    };
}

// kappa and moment go through fresh_array, while the other results are read straight from the
// fields.
ClassDef Class<MomentCurvature>::def{
    .name = "MomentCurvature",
    .doc = doc::moment_curvature,
    .methods = {method<&moment_at>(doc::moment_curvature_moment_at)},
    .getters =
        {
            getter<&fresh_array<MomentCurvature, &MomentCurvature::kappa>>("kappa"),
            getter<&fresh_array<MomentCurvature, &MomentCurvature::moment>>("moment", doc::moment_curvature_moment),
            getter<&MomentCurvature::n>("n"),
            getter<&MomentCurvature::kappa_ult>("kappa_ult"),
            getter<&MomentCurvature::moment_ult>("moment_ult", doc::moment_curvature_moment_ult),
            getter<&MomentCurvature::cracking>("cracking", doc::moment_curvature_cracking),
            getter<&MomentCurvature::first_yield>("first_yield", doc::moment_curvature_first_yield),
        },
};

// capacity takes only n, while the three force-moment queries take n and m. The n and m arrays go
// through fresh_array.
ClassDef Class<MomentInteraction>::def{
    .name = "MomentInteraction",
    .doc = doc::moment_interaction,
    .methods =
        {
            method<&capacity>(doc::moment_interaction_capacity),
            method<&force_moment_query<&MomentInteraction::point_in_diagram>>(doc::moment_interaction_point_in_diagram),
            method<&force_moment_query<&MomentInteraction::delta_m>>(doc::moment_interaction_delta_m),
            method<&force_moment_query<&MomentInteraction::utilization>>(doc::moment_interaction_utilization),
        },
    .getters =
        {
            getter<&fresh_array<MomentInteraction, &MomentInteraction::n>>("n"),
            getter<&fresh_array<MomentInteraction, &MomentInteraction::m>>("m"),
            getter<&MomentInteraction::direction>("direction", doc::moment_interaction_direction),
        },
};

}  // namespace tavrix::py
