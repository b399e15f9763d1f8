// The cover-zone, fatigue, brittle-failure and pivot-3 checks of ConcreteSection from Python,
// and their verdict classes. Each method holds the interpreter lock and forwards to the engine.
#include "binding/words.hpp"
#include "concrete_section_methods.hpp"
#include "docs/limit_checks.hpp"
#include "prestress_args.hpp"
#include "registry.hpp"

namespace tavrix::py {
namespace {

using rc::ec2::BrittleFailureVerdict;
using rc::ec2::CoverZoneVerdict;
using rc::ec2::FatigueDirection;
using rc::ec2::FatigueVerdict;
using rc::ec2::Pivot3Verdict;

// Direction words, matched after ASCII lower-casing, nothing trimmed.
constexpr Word<FatigueDirection> kDirectionWords[] = {
    {"c", FatigueDirection::Compression}, {"compr", FatigueDirection::Compression},
    {"compression", FatigueDirection::Compression}, {"t", FatigueDirection::Traction},
    {"tension", FatigueDirection::Traction}, {"traction", FatigueDirection::Traction},
    {"all", FatigueDirection::Both}, {"tous", FatigueDirection::Both},
    {"both", FatigueDirection::Both},
};

// f_tlim_hze=None takes the zone limit: one limit for the whole section.
Ref cover_zone(PyConcreteSection& self, Args& a) {
    // The shared borrow lives until return, so it covers the engine call as well as the argument
    // conversions.
    auto borrowed = self.borrow.shared();
    // The conversions below run in signature order, so the first bad argument is the one reported.
    const Effort target = effort_args(a);
    // The prestress state is required here, which lets the dereference of state() in the engine
    // call rely on it being present.
    const PrestressArg prestress(a, self.value, PrestressArg::Presence::Required);
    const double f_tlim_ze = a.get<double>("f_tlim_ze");
    // When f_tlim_hze is None, the zone limit is reused. For example, f_tlim_ze=2.5 with None
    // gives 2.5 both inside and outside the zone.
    const double f_tlim_hze = a.get<std::optional<double>>("f_tlim_hze").value_or(f_tlim_ze);
    const rc::Reconciliation reconciliation = reconciliation_arg(a);
    const double phi = a.get<double>("phi");
    return to_py(rc::ec2::cover_zone(self.value, target, *prestress.state(), f_tlim_ze, f_tlim_hze, reconciliation,
                                     phi));
}

Ref fatigue(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    const Effort target = effort_args(a);
    // The prestress is optional here: state() is passed as it is, possibly empty.
    const PrestressArg prestress(a, self.value);
    // The direction word is converted here but parsed only after phi, so a bad phi is reported
    // before an unknown direction.
    const std::string word = a.get<std::string>("direction");
    const auto f_ct_limit = a.get<std::optional<double>>("f_ct_limit");
    const rc::Reconciliation reconciliation = reconciliation_arg(a);
    const double phi = a.get<double>("phi");
    // Matching follows lower-casing, so "Compression", "T" and "TOUS" are accepted. Padded words
    // such as " c" are not.
    const auto direction = parse_word(ascii_lower(word), kDirectionWords, "unknown fatigue direction {}");
    return to_py(rc::ec2::fatigue(self.value, target, prestress.state(), direction, f_ct_limit, reconciliation, phi));
}

// The reconciliation is checked and has no effect.
Ref brittle_failure(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    // No effort is read for this check: only the required prestress state and the section reach
    // the engine.
    const PrestressArg prestress(a, self.value, PrestressArg::Presence::Required);
    reconciliation_arg(a);
    return to_py(rc::ec2::brittle_failure(self.value, *prestress.state()));
}

// The reconciliation is checked and has no effect.
Ref pivot3(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    // theta and n are converted before the optional prestress, and n is read as a double.
    const double theta = a.get<double>("theta");
    const double n = a.get<double>("n");
    const PrestressArg prestress(a, self.value);
    reconciliation_arg(a);
    return to_py(rc::ec2::pivot3(self.value, theta, n, prestress.state()));
}

}  // namespace

// The four checks are returned in the order listed here.
std::vector<MethodDef> limit_check_methods() {
    return {
        method<&cover_zone>(doc::cs_cover_zone),
        method<&fatigue>(doc::cs_fatigue),
        method<&brittle_failure>(doc::cs_brittle_failure),
        method<&pivot3>(doc::cs_pivot3),
    };
}

// Like the three verdict classes below, it defines only getters, each reading a member of the
// engine verdict.
ClassDef Class<BrittleFailureVerdict>::def{
    .name = "BrittleFailureVerdict",
    .doc = doc::brittle_failure_verdict,
    .getters =
        {
            getter<&BrittleFailureVerdict::m_cr>("m_cr"),
            getter<&BrittleFailureVerdict::m_rd>("m_rd"),
            getter<&BrittleFailureVerdict::sigma_cp>("sigma_cp"),
            getter<&BrittleFailureVerdict::a_s_min>("a_s_min"),
            getter<&BrittleFailureVerdict::ok>("ok"),
        },
};

ClassDef Class<FatigueVerdict>::def{
    .name = "FatigueVerdict",
    .doc = doc::fatigue_verdict,
    .getters =
        {
            getter<&FatigueVerdict::sigma_p>("sigma_p"),
            getter<&FatigueVerdict::sigma_p_limit>("sigma_p_limit"),
            getter<&FatigueVerdict::sigma_c>("sigma_c"),
            getter<&FatigueVerdict::sigma_c_limit>("sigma_c_limit"),
            getter<&FatigueVerdict::sigma_ct>("sigma_ct"),
            getter<&FatigueVerdict::sigma_ct_limit>("sigma_ct_limit"),
            getter<&FatigueVerdict::sigma_s>("sigma_s"),
            getter<&FatigueVerdict::sigma_s_limit>("sigma_s_limit"),
            getter<&FatigueVerdict::ok>("ok"),
        },
};

ClassDef Class<CoverZoneVerdict>::def{
    .name = "CoverZoneVerdict",
    .doc = doc::cover_zone_verdict,
    .getters =
        {
            getter<&CoverZoneVerdict::sigma_t_zone>("sigma_t_zone"),
            getter<&CoverZoneVerdict::f_tlim_ze>("f_tlim_ze"),
            getter<&CoverZoneVerdict::sigma_t_outside>("sigma_t_outside"),
            getter<&CoverZoneVerdict::f_tlim_hze>("f_tlim_hze"),
            getter<&CoverZoneVerdict::ok>("ok"),
        },
};

ClassDef Class<Pivot3Verdict>::def{
    .name = "Pivot3Verdict",
    .doc = doc::pivot3_verdict,
    .getters =
        {
            getter<&Pivot3Verdict::eps_centroid>("eps_centroid"),
            getter<&Pivot3Verdict::eps_limit>("eps_limit"),
            getter<&Pivot3Verdict::ok>("ok"),
        },
};

}  // namespace tavrix::py
