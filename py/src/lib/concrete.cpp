// The Python ConcreteMaterial and PiecewiseCubic classes: the law word parsed here, everything
// else forwarded to the engine.
#include "binding/words.hpp"
#include "docs/concrete.hpp"
#include "law_queries.hpp"
#include "registry.hpp"

namespace tavrix::py {
namespace {

using material::ConcreteLaw;
using material::ConcreteMaterial;
using material::PiecewiseCubic;
namespace grade = material::concrete;

// Law words, matched after ASCII lower-casing and without trimming. The user curve has no
// word: only `specifique` makes it.
constexpr Word<ConcreteLaw> kLawWords[] = {
    {"parabola", ConcreteLaw::ParabolaRectangle},
    {"ultimate", ConcreteLaw::ParabolaRectangle},
    {"parabola_rectangle", ConcreteLaw::ParabolaRectangle},
    {"block", ConcreteLaw::RectangularBlock},
    {"rectangular_block", ConcreteLaw::RectangularBlock},
    {"sargin", ConcreteLaw::Sargin},
    {"bilinear", ConcreteLaw::Bilinear},
    {"elasto_plastic", ConcreteLaw::Bilinear},
    {"service", ConcreteLaw::LinearService},
    {"service_linear", ConcreteLaw::LinearService},
    {"cracked", ConcreteLaw::LinearNoTension},
    {"service_no_tension", ConcreteLaw::LinearNoTension},
};

// All four arguments are converted before anything is built. A badly typed law argument is
// therefore reported before the f_ck, gamma_c or alpha_cc checks run.
Ref eurocode(Args& a) {
    const double f_ck = a.get<double>("f_ck");
    const double gamma_c = a.get<double>("gamma_c");
    const double alpha_cc = a.get<double>("alpha_cc");
    const std::string word = a.get<std::string>("law");
    // The material is built (and its numbers checked) before the law word is matched.
    const ConcreteMaterial built = unwrap(ConcreteMaterial::eurocode(f_ck, gamma_c, alpha_cc));
    // ASCII lower-casing makes "Sargin" and "SARGIN" match. "parabola", "ultimate" and
    // "parabola_rectangle" all give ParabolaRectangle, and "cracked" gives LinearNoTension.
    const ConcreteLaw law = parse_word(ascii_lower(word), kLawWords, "unknown concrete law {}");
    // The checked material is returned with the chosen law.
    return to_py(built.with_law(law));
}

// The curve is copied out of the Python object, and that local copy is what gets moved into
// from_specifique.
Ref specifique(Args& a) {
    PiecewiseCubic curve = a.object<PiecewiseCubic>("law").value;  // the Python curve stays usable
    return to_py(ConcreteMaterial::from_specifique(std::move(curve)));
}

// ---- PiecewiseCubic

Result<PiecewiseCubic> construct_curve(Args& a) {
    // breaks and coeffs are converted into owned vectors, each coefficient row holding four
    // doubles.
    auto breaks = a.get<std::vector<double>>("breaks");
    auto coeffs = a.get<std::vector<std::array<double, 4>>>("coeffs");
    // eps_min and eps_max are read after the vectors, so a bad coefficient list is reported before
    // a bad bound.
    const double eps_min = a.get<double>("eps_min");
    const double eps_max = a.get<double>("eps_max");
    // create decides whether these pieces form a curve, and the Result carries its error
    // otherwise.
    return PiecewiseCubic::create(std::move(breaks), std::move(coeffs), eps_min, eps_max);
}

}  // namespace

// No init is registered here; eurocode and specifique build the materials. stress and tangent use
// the same law templates that PiecewiseCubic uses. The with_ methods forward to member functions,
// while beta_cc forwards to a free grade function.
ClassDef Class<ConcreteMaterial>::def{
    .name = "ConcreteMaterial",
    .doc = doc::concrete_material,
    .methods =
        {
            method<&eurocode>(doc::concrete_eurocode),
            method<&specifique>(doc::concrete_specifique),
            method<&law_stress<ConcreteMaterial>>(doc::concrete_stress),
            method<&law_tangent<ConcreteMaterial>>(doc::concrete_tangent),
            method<&forward<&ConcreteMaterial::with_law_degree>>(doc::concrete_with_law_degree),
            method<&forward<&ConcreteMaterial::with_pic_strain>>(doc::concrete_with_pic_strain),
            method<&forward<&ConcreteMaterial::with_rupture_strain>>(doc::concrete_with_rupture_strain),
            method<&forward<&ConcreteMaterial::with_els_stress_coeffs>>(doc::concrete_with_els_stress_coeffs),
            method<&forward<&ConcreteMaterial::with_aged_strength>>(doc::concrete_with_aged_strength),
            method<&forward<&ConcreteMaterial::with_confinement>>(doc::concrete_with_confinement),
            method<&forward<&ConcreteMaterial::with_creep>>(doc::concrete_with_creep),
            method<&forward<&ConcreteMaterial::with_aged_modulus>>(doc::concrete_with_aged_modulus),
            method<&forward<&ConcreteMaterial::with_modular_ratio>>(doc::concrete_with_modular_ratio),
            method<&forward<&ConcreteMaterial::with_creep_ponderation>>(doc::concrete_with_creep_ponderation),
            method<&forward<&grade::beta_cc>>(doc::concrete_beta_cc),
            method<&forward<&ConcreteMaterial::e_cm_28>>(doc::concrete_e_cm_28),
            method<&forward<&ConcreteMaterial::aged_modulus>>(doc::concrete_aged_modulus),
            method<&forward<&ConcreteMaterial::modular_ratio>>(doc::concrete_modular_ratio),
            method<&forward<&ConcreteMaterial::creep_ponderation_modulus>>(doc::concrete_creep_ponderation_modulus),
        },
    .getters =
        {
            getter<&ConcreteMaterial::f_ck>("f_ck"),
            getter<&ConcreteMaterial::f_cd>("f_cd"),
            getter<&ConcreteMaterial::f_cm>("f_cm"),
            getter<&ConcreteMaterial::f_ctm>("f_ctm"),
            getter<&ConcreteMaterial::e_cm>("e_cm"),
            getter<&ConcreteMaterial::eps_c2>("eps_c2"),
            getter<&ConcreteMaterial::eps_cu2>("eps_cu2"),
            getter<&ConcreteMaterial::n>("n", doc::concrete_n),
            getter<&ConcreteMaterial::sls_char_coeff>("sls_char_coeff", doc::concrete_sls_char_coeff),
            getter<&ConcreteMaterial::sls_qp_coeff>("sls_qp_coeff", doc::concrete_sls_qp_coeff),
            getter<&ConcreteMaterial::eps_c1>("eps_c1"),
            getter<&ConcreteMaterial::eps_cu1>("eps_cu1"),
            getter<&ConcreteMaterial::e_cd>("e_cd"),
            getter<&ConcreteMaterial::k_sargin>("k_sargin"),
            getter<&ConcreteMaterial::eps_c3>("eps_c3"),
            getter<&ConcreteMaterial::eps_cu3>("eps_cu3"),
        },
};

// This is the only class in the file with a constructor. Its stress and tangent are the same
// template instantiations as ConcreteMaterial's, applied to the curve.
ClassDef Class<PiecewiseCubic>::def{
    .name = "PiecewiseCubic",
    .doc = doc::piecewise_cubic,
    .init = constructor<&construct_curve>(),
    .methods =
        {
            method<&law_stress<PiecewiseCubic>>(doc::piecewise_stress),
            method<&law_tangent<PiecewiseCubic>>(doc::piecewise_tangent),
            method<&forward<&PiecewiseCubic::ultimate_strain>>(doc::piecewise_ultimate_strain),
        },
};

}  // namespace tavrix::py
