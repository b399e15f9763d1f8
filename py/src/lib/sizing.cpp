// The sizing methods of ConcreteSection (a single target, the zone sensitivity column, every
// dimensionable zone against a list of targets) and their results SizingResult, SizingOptions
// and ZoneSizingResult. The zone sizing runs with the interpreter lock released while the
// section and the prestress state stay borrowed, and stops on Ctrl-C.
#include "concrete_section_methods.hpp"
#include "docs/sizing.hpp"
#include "prestress_args.hpp"
#include "tavrix/rc/ec2/sizing.hpp"

namespace tavrix::py {
namespace {

using rc::ec2::SizingOptions;
using rc::ec2::SizingResult;
using rc::ec2::SizingTarget;
using rc::ec2::ZoneSizingResult;

// Without prestress the reconciliation is still checked; with it, it goes to the engine, which
// does not read it.
Ref size_reinforcement(PyConcreteSection& self, Args& a) {
    // The shared borrow covers the engine call, so the section stays borrowed while sizing runs.
    auto borrowed = self.borrow.shared();
    const Effort target = effort_args(a);
    const double theta = a.get<double>("theta");
    // Prestress is optional here, so state() may be null and selects the branch below.
    const PrestressArg prestress(a, self.value);
    // Converted before the branch, so a wrong reconciliation is refused whether or not a prestress
    // state was given.
    const rc::Reconciliation reconciliation = reconciliation_arg(a);
    if (prestress.state())
        return to_py(rc::ec2::size_reinforcement_prestressed(self.value, target, *prestress.state(), reconciliation,
                                                             theta));
    // Only theta reaches the plain sizing; the reconciliation read above is not used on this path.
    return to_py(rc::ec2::size_reinforcement(self.value, target, theta));
}

// (d_n, d_m_x, d_m_y), the user order.
Ref m_a_column(PyConcreteSection& self, Args& a) {
    // The result is the sensitivity column for the listed bars of one zone at the given strain
    // plane.
    auto borrowed = self.borrow.shared();
    const auto bars = a.get<std::vector<std::size_t>>("zone_bars");
    // The plane is built from eps0, chi_x and chi_y in that order, matching the StrainPlane
    // initialiser.
    const rc::StrainPlane plane{a.get<double>("eps0"), a.get<double>("chi_x"), a.get<double>("chi_y")};
    // unwrap turns an engine error into a Python exception before anything is returned.
    const auto column = unwrap(rc::ec2::m_a_column(self.value, bars, plane));
    return to_py(column);
}

// Every argument is converted while the lock is held; only the engine call runs without it. The
// lambda captures the locals by reference, and they outlive the call because
// interruptible_without_gil returns before this function does.
Ref size_reinforcement_zones(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    // The vector owns its own SizingTarget values, so the worker thread never touches Python
    // objects.
    const std::vector<SizingTarget> targets = a.get_vec<SizingTarget>("solls");  // copied
    const auto given = a.get<std::optional<SizingOptions>>("options");
    // Kept alive until the end of the call, because the tendons taken from it are used while the
    // lock is released.
    PrestressArg prestress(a, self.value);
    // The reconciliation is converted only to refuse a bad argument; its value is discarded.
    reconciliation_arg(a);
    // When options is None, the Eurocode defaults are computed from this section.
    const SizingOptions options = given ? *given : SizingOptions::eurocode(self.value);
    const auto tendons = prestress.tendons();
    return to_py(interruptible_without_gil(
        [&](Stop stop) { return rc::ec2::size_zones_inner(self.value, targets, options, tendons, nullptr, stop); }));
}

// ---- SizingOptions

SizingOptions construct_options(Args& a) {
    // eps_min is assigned only when the caller passed it; otherwise it keeps the default of
    // SizingOptions. Every other field is always overwritten.
    SizingOptions o;
    if (a.given("eps_min")) o.eps_min = a.get<double>("eps_min");
    o.eps_max = a.get<double>("eps_max");
    o.max_iter = a.get<std::uint64_t>("max_iter");
    o.tol = a.get<double>("tol");
    o.crack_control_min_area = a.get<std::optional<double>>("crack_control_min_area");
    return o;
}

// Takes the section as an argument and borrows it for shared reading while the defaults are
// derived.
Ref options_eurocode(Args& a) {
    auto& section = a.object<rc::ConcreteSection>("section");
    auto borrowed = section.borrow.shared();
    return to_py(SizingOptions::eurocode(section.value));
}

}  // namespace

// The three ConcreteSection sizing methods, each paired with its docstring.
std::vector<MethodDef> sizing_methods() {
    return {
        method<&size_reinforcement>(doc::cs_size_reinforcement),
        method<&m_a_column>(doc::cs_m_a_column),
        method<&size_reinforcement_zones>(doc::cs_size_reinforcement_zones),
    };
}

// areas is read through fresh_array, while total is read straight from the member.
ClassDef Class<SizingResult>::def{
    .name = "SizingResult",
    .doc = doc::sizing_result,
    .getters =
        {
            getter<&fresh_array<SizingResult, &SizingResult::areas>>("areas"),
            getter<&SizingResult::total>("total"),
        },
};

// Built either through construct_options or from the defaults of the eurocode method.
// with_crack_control_min is forwarded directly to the engine.
ClassDef Class<SizingOptions>::def{
    .name = "SizingOptions",
    .doc = doc::sizing_options,
    .init = constructor<&construct_options>(),
    .methods =
        {
            method<&options_eurocode>(doc::sizing_options_eurocode),
            method<&forward<&SizingOptions::with_crack_control_min>>(doc::sizing_options_with_crack_control_min),
        },
    .getters =
        {
            getter<&SizingOptions::eps_min>("eps_min"),
            getter<&SizingOptions::eps_max>("eps_max"),
            getter<&SizingOptions::tol>("tol"),
            getter<&SizingOptions::max_iter>("max_iter"),
            getter<&SizingOptions::crack_control_min_area>("crack_control_min_area"),
        },
};

// Each getter exposes the field of the same name; per_zone and total carry their own docstrings.
ClassDef Class<ZoneSizingResult>::def{
    .name = "ZoneSizingResult",
    .doc = doc::zone_sizing_result,
    .getters =
        {
            getter<&ZoneSizingResult::per_zone>("per_zone", doc::zone_sizing_result_per_zone),
            getter<&ZoneSizingResult::total>("total", doc::zone_sizing_result_total),
            getter<&ZoneSizingResult::iterations>("iterations"),
        },
};

}  // namespace tavrix::py
