// Transverse shear and the principal tensile stress from Python: the shear and principal-stress
// methods of ConcreteSection, their verdict classes and the shear-resistance module functions.
// Every call holds the interpreter lock and borrows the section (and a prestress state) for
// reading.
#include "binding/words.hpp"
#include "concrete_section_methods.hpp"
#include "docs/shear.hpp"
#include "prestress_args.hpp"
#include "registry.hpp"

namespace tavrix::py {
namespace {

using rc::ec2::PrincipalStressVerdict;
using rc::ec2::ShearInput;
using rc::ec2::ShearVerdict;

// Tension-side words, matched after ASCII lower-casing: true for the top (hogging).
constexpr Word<bool> kSideWords[] = {
    {"bottom", false}, {"bot", false}, {"inf", false}, {"sagging", false},
    {"top", true},     {"sup", true},  {"hogging", true},
};

// The arguments of a shear call after `v_ed` (and `prestress`), converted in signature order:
// the numbers into a ShearInput whose side is still to be parsed, the side word, gamma_s.
struct ShearArgs {
    ShearInput numbers;
    std::string side;
    double gamma_s = 0.0;

    static ShearArgs convert(Args& a, double v_ed) {
        ShearArgs s;
        s.numbers.v_ed = v_ed;
        s.numbers.n_ed = a.get<double>("n_ed");
        s.numbers.asw_s = a.get<double>("asw_s");
        s.numbers.f_ywk = a.get<double>("f_ywk");
        s.numbers.alpha_deg = a.get<double>("alpha_deg");
        s.side = a.get<std::string>("side");
        s.numbers.m_ed = a.get<double>("m_ed");
        s.numbers.alpha_l = a.get<double>("alpha_l");
        s.numbers.b_w = a.get<std::optional<double>>("b_w");
        s.numbers.d = a.get<std::optional<double>>("d");
        s.numbers.a_sl = a.get<std::optional<double>>("a_sl");
        s.numbers.z = a.get<std::optional<double>>("z");
        s.gamma_s = a.get<double>("gamma_s");
        return s;
    }
};

// The input of the check: the numbers with the side word parsed.
ShearInput build_shear_input(const std::string& side, ShearInput numbers) {
    numbers.top = parse_word(ascii_lower(side), kSideWords, "unknown shear side {}");
    return numbers;
}

// The verdict with the effective prestress force `p` (0 without prestress).
Ref shear_verdict(const rc::ConcreteSection& section, const ShearArgs& args, double p) {
    const ShearInput input = build_shear_input(args.side, args.numbers);
    rc::ec2::Ec2Params params;  // the recommended values, but for the links' gamma_s
    params.gamma_s = args.gamma_s;
    return to_py(rc::ec2::shear_inner(section, params, input, p));
}

Ref shear(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    const double v_ed = a.get<double>("v_ed");
    const ShearArgs args = ShearArgs::convert(a, v_ed);
    return shear_verdict(self.value, args, 0.0);
}

Ref shear_prestressed(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    const double v_ed = a.get<double>("v_ed");
    const PrestressArg prestress(a, self.value, PrestressArg::Presence::Required);
    const ShearArgs args = ShearArgs::convert(a, v_ed);
    reconciliation_arg(a);  // checked for its type only: the effective force does not depend on it
    return shear_verdict(self.value, args, unwrap(rc::ec2::effective_prestress(self.value, *prestress.state())));
}

Ref principal_tensile(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    const double v_ed = a.get<double>("v_ed");
    const double n_ed = a.get<double>("n_ed");
    return to_py(rc::ec2::principal_tensile(self.value, v_ed, n_ed, 0.0));
}

Ref principal_tensile_prestressed(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    const double v_ed = a.get<double>("v_ed");
    const PrestressArg prestress(a, self.value, PrestressArg::Presence::Required);
    const double n_ed = a.get<double>("n_ed");
    reconciliation_arg(a);  // checked for its type only
    const double p = unwrap(rc::ec2::effective_prestress(self.value, *prestress.state()));
    return to_py(rc::ec2::principal_tensile(self.value, v_ed, n_ed, p));
}

}  // namespace

std::vector<MethodDef> shear_methods() {
    return {
        method<&shear>(doc::cs_shear),
        method<&shear_prestressed>(doc::cs_shear_prestressed),
        method<&principal_tensile>(doc::cs_principal_tensile),
        method<&principal_tensile_prestressed>(doc::cs_principal_tensile_prestressed),
    };
}

MethodDef v_rd_c_function() { return function<&forward<&rc::ec2::v_rd_c>>(doc::v_rd_c); }
MethodDef v_rd_s_function() { return function<&forward<&rc::ec2::v_rd_s>>(doc::v_rd_s); }
MethodDef v_rd_max_function() { return function<&forward<&rc::ec2::v_rd_max>>(doc::v_rd_max); }

ClassDef Class<ShearVerdict>::def{
    .name = "ShearVerdict",
    .doc = doc::shear_verdict,
    .getters =
        {
            getter<&ShearVerdict::v_ed>("v_ed"),
            getter<&ShearVerdict::v_rd_c>("v_rd_c"),
            getter<&ShearVerdict::v_rd_c_cracked>("v_rd_c_cracked"),
            getter<&ShearVerdict::v_rd_c_min>("v_rd_c_min"),
            getter<&ShearVerdict::v_rd_c_uncracked>("v_rd_c_uncracked"),
            getter<&ShearVerdict::k_size>("k_size"),
            getter<&ShearVerdict::rho_l>("rho_l"),
            getter<&ShearVerdict::sigma_cp>("sigma_cp"),
            getter<&ShearVerdict::links_required>("links_required"),
            getter<&ShearVerdict::cot_theta>("cot_theta"),
            getter<&ShearVerdict::v_rd_s>("v_rd_s"),
            getter<&ShearVerdict::v_rd_max>("v_rd_max"),
            getter<&ShearVerdict::v_rd>("v_rd"),
            getter<&ShearVerdict::asw_s_req>("asw_s_req"),
            getter<&ShearVerdict::asw_s_min>("asw_s_min"),
            getter<&ShearVerdict::strut_crushed>("strut_crushed"),
            getter<&ShearVerdict::delta_f_td>("delta_f_td"),
            getter<&ShearVerdict::f_td>("f_td"),
            getter<&ShearVerdict::chord_capacity>("chord_capacity"),
            getter<&ShearVerdict::b_w>("b_w"),
            getter<&ShearVerdict::d>("d"),
            getter<&ShearVerdict::a_sl>("a_sl"),
            getter<&ShearVerdict::z>("z"),
            getter<&ShearVerdict::ok>("ok"),
        },
};

ClassDef Class<PrincipalStressVerdict>::def{
    .name = "PrincipalStressVerdict",
    .doc = doc::principal_stress_verdict,
    .getters =
        {
            getter<&PrincipalStressVerdict::tau>("tau"),
            getter<&PrincipalStressVerdict::sigma_cp>("sigma_cp"),
            getter<&PrincipalStressVerdict::sigma_1>("sigma_1"),
            getter<&PrincipalStressVerdict::sigma_1_limit>("sigma_1_limit"),
            getter<&PrincipalStressVerdict::ok>("ok"),
        },
};

}  // namespace tavrix::py
