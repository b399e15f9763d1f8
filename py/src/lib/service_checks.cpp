// The EN 1992 service checks from Python: the stress-limit and crack-width methods of
// ConcreteSection, the crack-control module functions and the result classes.
#include "binding/words.hpp"
#include "concrete_section_methods.hpp"
#include "docs/service_checks.hpp"
#include "registry.hpp"

namespace tavrix::py {
namespace {

using rc::ec2::CrackWidth;
using rc::ec2::SimplifiedCrackVerdict;
using rc::ec2::SlsStressVerdict;

// Combination words, matched after ASCII lower-casing.
constexpr Word<rc::SlsCombination> kCombinationWords[] = {
    {"characteristic", rc::SlsCombination::Characteristic},
    {"char", rc::SlsCombination::Characteristic},
    {"frequent", rc::SlsCombination::Frequent},
    {"freq", rc::SlsCombination::Frequent},
    {"quasi_permanent", rc::SlsCombination::QuasiPermanent},
    {"quasi-permanent", rc::SlsCombination::QuasiPermanent},
    {"qp", rc::SlsCombination::QuasiPermanent},
};

// Reads the effort first, then the combination word, alpha_cc and cracked, in signature order. The
// section is borrowed for shared reading until the engine call returns.
Ref sls_stress(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    const Effort target = effort_args(a);
    const std::string word = a.get<std::string>("combination");
    rc::ec2::Ec2Params params;
    params.alpha_cc = a.get<double>("alpha_cc");
    const bool cracked = a.get<bool>("cracked");
    // The word is matched only after every argument has been converted, so a wrong type in a later
    // argument is reported before an unknown word. For example, "QP" lower-cases to "qp" and maps
    // to QuasiPermanent.
    const auto combination = parse_word(ascii_lower(word), kCombinationWords, "unknown SLS combination {}");
    // Only alpha_cc comes from the caller; every other field of params keeps its default value.
    return to_py(rc::ec2::sls_stress(self.value, params, target, combination, cracked));
}

// kt and w_max are read after the effort. The coefficients are a default-constructed Ec2Params, so
// this method has no way to override alpha_cc the way sls_stress does.
Ref crack_width_section(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    const Effort target = effort_args(a);
    const double kt = a.get<double>("kt");
    const double w_max = a.get<double>("w_max");
    return to_py(rc::ec2::crack_width_section(self.value, target, kt, w_max, rc::ec2::Ec2Params{}));
}

// A module function that works on plain numbers, so no section is borrowed and nothing is parsed
// from words.
Ref crack_width(Args& a) {
    // A braced list converts in signature order, so the first bad argument is the one named.
    const rc::ec2::CrackInputs in{
        .sigma_s = a.get<double>("sigma_s"),
        .cover = a.get<double>("cover"),
        .bar_dia = a.get<double>("bar_dia"),
        .rho_p_eff = a.get<double>("rho_p_eff"),
        .f_ct_eff = a.get<double>("f_ct_eff"),
        .alpha_e = a.get<double>("alpha_e"),
        .e_s = a.get<double>("e_s"),
        .kt = a.get<double>("kt"),
        .w_max = a.get<double>("w_max"),
    };
    // As in crack_width_section, the coefficients are the defaults of Ec2Params.
    return to_py(rc::ec2::crack_width(in, rc::ec2::Ec2Params{}));
}

}  // namespace

// The ConcreteSection methods this file contributes, each paired with its docstring.
std::vector<MethodDef> service_check_methods() {
    return {
        method<&sls_stress>(doc::cs_sls_stress),
        method<&crack_width_section>(doc::cs_crack_width_section),
    };
}

// Exposes crack_width as a module function rather than a section method.
MethodDef crack_width_function() { return function<&crack_width>(doc::crack_width); }
// forward binds the engine function directly, so its arguments are converted by the binding layer
// without any parsing in this file.
MethodDef simplified_crack_function() {
    return function<&forward<&rc::ec2::simplified_crack>>(doc::simplified_crack);
}
// Bound through forward in the same way, with no word parsing or borrowing here.
MethodDef crack_control_min_as_function() {
    return function<&forward<&rc::ec2::crack_control_min_as>>(doc::crack_control_min_as);
}
// Bound through forward in the same way, with no word parsing or borrowing here.
MethodDef crack_control_k_function() { return function<&forward<&rc::ec2::crack_control_k>>(doc::crack_control_k); }

// Only getters are declared, each exposing the verdict field of the same name. The concrete peak
// stress, the concrete mean stress and the steel stress each sit beside their limit, followed by
// ok.
ClassDef Class<SlsStressVerdict>::def{
    .name = "SlsStressVerdict",
    .doc = doc::sls_stress_verdict,
    .getters =
        {
            getter<&SlsStressVerdict::sigma_c>("sigma_c"),
            getter<&SlsStressVerdict::sigma_c_limit>("sigma_c_limit"),
            getter<&SlsStressVerdict::sigma_c_mean>("sigma_c_mean"),
            getter<&SlsStressVerdict::sigma_c_mean_limit>("sigma_c_mean_limit"),
            getter<&SlsStressVerdict::sigma_s>("sigma_s"),
            getter<&SlsStressVerdict::sigma_s_limit>("sigma_s_limit"),
            getter<&SlsStressVerdict::ok>("ok"),
        },
};

// Getters over the result of both crack_width and crack_width_section, each under its field name.
ClassDef Class<CrackWidth>::def{
    .name = "CrackWidth",
    .doc = doc::crack_width_result,
    .getters =
        {
            getter<&CrackWidth::s_r_max>("s_r_max"),
            getter<&CrackWidth::eps_diff>("eps_diff"),
            getter<&CrackWidth::w_k>("w_k"),
            getter<&CrackWidth::ok>("ok"),
        },
};

// Getters over the simplified verdict: the steel stress, its limit and ok.
ClassDef Class<SimplifiedCrackVerdict>::def{
    .name = "SimplifiedCrackVerdict",
    .doc = doc::simplified_crack_verdict,
    .getters =
        {
            getter<&SimplifiedCrackVerdict::sigma_s>("sigma_s"),
            getter<&SimplifiedCrackVerdict::sigma_s_limit>("sigma_s_limit"),
            getter<&SimplifiedCrackVerdict::ok>("ok"),
        },
};

}  // namespace tavrix::py
