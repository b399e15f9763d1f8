// The Python SteelMaterial class: the EN 1992 reinforcing steel and its card options.
#include "binding/words.hpp"
#include "docs/steel.hpp"
#include "material_words.hpp"
#include "registry.hpp"

namespace tavrix::py {
namespace {

using material::SteelMaterial;
using SteelObj = Object<SteelMaterial>;

// Matched after ASCII upper-casing, so the only accepted classes are A, B and C.
constexpr Word<material::Ductility> kDuctility[] = {
    {"A", material::Ductility::A},
    {"B", material::Ductility::B},
    {"C", material::Ductility::C},
};

// All four arguments are converted before the ductility word is parsed, so a type error is
// reported before an unknown class. For example, "b" upper-cases to "B" and maps to Ductility::B.
Ref eurocode(Args& a) {
    const double f_yk = a.get<double>("f_yk");
    const double gamma_s = a.get<double>("gamma_s");
    const std::string ductility = a.get<std::string>("ductility");
    const bool hardening = a.get<bool>("hardening");
    const auto parsed = parse_word(ascii_upper(ductility), kDuctility, "unknown ductility class {}");
    return to_py(SteelMaterial::eurocode(f_yk, gamma_s, parsed, hardening));
}

// The exposure word is read through parse_exposure_word, and the material returned by
// with_exposure goes back to Python.
Ref with_exposition_xf(SteelObj& self, Args& a) {
    return to_py(self.value.with_exposure(parse_exposure_word(a.get<std::string>("exposure"))));
}

}  // namespace

// eurocode and with_exposition_xf go through the wrappers above; the other methods are forwarded
// directly to the engine. The els coefficient getters carry their own docstrings.
ClassDef Class<SteelMaterial>::def{
    .name = "SteelMaterial",
    .doc = doc::steel,
    .methods =
        {
            method<&eurocode>(doc::steel_eurocode),
            method<&forward<&SteelMaterial::with_e_s>>(doc::steel_with_e_s),
            method<&forward<&SteelMaterial::with_k>>(doc::steel_with_k),
            method<&forward<&SteelMaterial::with_eps_ud>>(doc::steel_with_eps_ud),
            method<&forward<&SteelMaterial::with_sls_stress_limit>>(doc::steel_with_sls_stress_limit),
            method<&forward<&SteelMaterial::with_els_traction_coeffs>>(doc::steel_with_els_traction_coeffs),
            method<&forward<&SteelMaterial::with_section_pieu>>(doc::steel_with_section_pieu),
            method<&forward<&SteelMaterial::with_fatigue_simplifie>>(doc::steel_with_fatigue_simplifie),
            method<&with_exposition_xf>(doc::steel_with_exposition_xf),
            method<&forward<&SteelMaterial::with_fissure_max>>(doc::steel_with_fissure_max),
        },
    .getters =
        {
            getter<&SteelMaterial::f_yk>("f_yk"),
            getter<&SteelMaterial::f_yd>("f_yd"),
            getter<&SteelMaterial::eps_yd>("eps_yd"),
            getter<&SteelMaterial::eps_ud>("eps_ud"),
            getter<&SteelMaterial::e_s>("e_s"),
            getter<&SteelMaterial::k>("k"),
            getter<&SteelMaterial::sls_stress_limit>("sls_stress_limit"),
            getter<&SteelMaterial::section_pieu>("section_pieu"),
            getter<&SteelMaterial::fatigue_simplifie>("fatigue_simplifie"),
            getter<&SteelMaterial::els_char_coeff>("els_char_coeff", doc::steel_els_char_coeff),
            getter<&SteelMaterial::els_freq_coeff>("els_freq_coeff", doc::steel_els_freq_coeff),
            getter<&SteelMaterial::els_qp_coeff>("els_qp_coeff", doc::steel_els_qp_coeff),
        },
};

}  // namespace tavrix::py
