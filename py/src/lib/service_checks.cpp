// The EN 1992 service checks from Python: the crack-control module functions and the result
// classes of the stress-limit and crack-width checks.
#include "docs/service_checks.hpp"
#include "registry.hpp"

namespace tavrix::py {
namespace {

using rc::ec2::CrackWidth;
using rc::ec2::SimplifiedCrackVerdict;
using rc::ec2::SlsStressVerdict;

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
    return to_py(rc::ec2::crack_width(in, rc::ec2::Ec2Params{}));
}

}  // namespace

MethodDef crack_width_function() { return function<&crack_width>(doc::crack_width); }
MethodDef simplified_crack_function() {
    return function<&forward<&rc::ec2::simplified_crack>>(doc::simplified_crack);
}
MethodDef crack_control_min_as_function() {
    return function<&forward<&rc::ec2::crack_control_min_as>>(doc::crack_control_min_as);
}
MethodDef crack_control_k_function() { return function<&forward<&rc::ec2::crack_control_k>>(doc::crack_control_k); }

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
