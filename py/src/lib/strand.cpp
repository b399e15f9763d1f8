// The Python StrandMaterial class: the EN 1992 prestressing steel and its card options.
#include "binding/words.hpp"
#include "docs/steel.hpp"
#include "law_queries.hpp"
#include "registry.hpp"

namespace tavrix::py {
namespace {

using material::StrandMaterial;
using material::StrandFamily;
using material::StrandLaw;

// Several words map to each family; they are matched after ASCII lower-casing, so "Toron" and
// "BAR" are accepted.
constexpr Word<StrandFamily> kStrandTypes[] = {
    {"strand", StrandFamily::Strand},   {"toron", StrandFamily::Strand},      {"wire", StrandFamily::WireOrBar},
    {"fil", StrandFamily::WireOrBar},   {"bar", StrandFamily::WireOrBar},     {"barre", StrandFamily::WireOrBar},
    {"wirebar", StrandFamily::WireOrBar}, {"wire_bar", StrandFamily::WireOrBar},
};

// Three laws, each reachable by several words, are matched after ASCII lower-casing.
constexpr Word<StrandLaw> kStrandLaws[] = {
    {"bilinear", StrandLaw::BilinearHorizontal},  {"horizontal", StrandLaw::BilinearHorizontal},
    {"bilinear_horizontal", StrandLaw::BilinearHorizontal}, {"inclined", StrandLaw::BilinearInclined},
    {"bilinear_inclined", StrandLaw::BilinearInclined}, {"real", StrandLaw::Real},
    {"nonlinear", StrandLaw::Real},                {"real_nonlinear", StrandLaw::Real},
};

// Both words are read before either is parsed, so a type error in law is reported before an
// unknown strand type.
Ref eurocode(Args& a) {
    const double f_p01k = a.get<double>("f_p01k");
    const double f_pk = a.get<double>("f_pk");
    const double gamma_p = a.get<double>("gamma_p");
    const std::string type_word = a.get<std::string>("strand_type");
    const std::string law_word = a.get<std::string>("law");
    // The type is matched before the law.
    const auto family = parse_word(ascii_lower(type_word), kStrandTypes, "unknown strand type {}");
    // For example, "Nonlinear" lower-cases to "nonlinear" and maps to StrandLaw::Real.
    const auto law = parse_word(ascii_lower(law_word), kStrandLaws, "unknown strand law {}");
    return to_py(StrandMaterial::eurocode(f_p01k, f_pk, gamma_p, family, law));
}

}  // namespace

// law_stress evaluates the law of this material, and the remaining methods are forwarded directly
// to the engine.
ClassDef Class<StrandMaterial>::def{
    .name = "StrandMaterial",
    .doc = doc::strand,
    .methods =
        {
            method<&eurocode>(doc::strand_eurocode),
            method<&law_stress<StrandMaterial>>(doc::strand_stress),
            method<&forward<&StrandMaterial::with_e_p>>(doc::strand_with_e_p),
            method<&forward<&StrandMaterial::with_k>>(doc::strand_with_k),
            method<&forward<&StrandMaterial::with_sls_stress_limit>>(doc::strand_with_sls_stress_limit),
            method<&forward<&StrandMaterial::with_uls_perfect_stress>>(doc::strand_with_uls_perfect_stress),
        },
    .getters =
        {
            getter<&StrandMaterial::f_p01k>("f_p01k"),
            getter<&StrandMaterial::f_pk>("f_pk"),
            getter<&StrandMaterial::f_pd>("f_pd"),
            getter<&StrandMaterial::e_p>("e_p"),
            getter<&StrandMaterial::eps_pd>("eps_pd"),
            getter<&StrandMaterial::eps_ud>("eps_ud"),
            getter<&StrandMaterial::k>("k"),
            getter<&StrandMaterial::sls_stress_limit>("sls_stress_limit"),
            getter<&StrandMaterial::uls_perfect_stress>("uls_perfect_stress", doc::strand_uls_perfect_stress),
        },
};

}  // namespace tavrix::py
