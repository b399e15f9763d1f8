// The Python ConcreteMaterial and PiecewiseCubic classes. The grade, the laws, the parameter
// overrides and the early-age strength are engine operations; the confinement, the service
// moduli (creep, ageing, modular ratio, weighted long-term modulus) and the queries are
// closed forms assembled here on a copy of the material.
#include <cmath>
#include <limits>

#include "binding/words.hpp"
#include "docs/concrete.hpp"
#include "registry.hpp"

namespace tavrix::py {
namespace {

using material::ConcreteLaw;
using material::ConcreteMaterial;
using material::PiecewiseCubic;
namespace grade = material::concrete;
using PyConcreteMaterial = Object<ConcreteMaterial>;
using PyPiecewiseCubic = Object<PiecewiseCubic>;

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

Ref eurocode(Args& a) {
    const double f_ck = a.get<double>("f_ck");
    const double gamma_c = a.get<double>("gamma_c");
    const double alpha_cc = a.get<double>("alpha_cc");
    const std::string word = a.get<std::string>("law");
    const ConcreteLaw law = parse_word(ascii_lower(word), kLawWords, "unknown concrete law {}");
    return to_py(ConcreteMaterial::eurocode(f_ck, gamma_c, alpha_cc).with_law(law));
}

Ref specifique(Args& a) {
    PiecewiseCubic curve = a.object<PiecewiseCubic>("law").value;  // the Python curve stays usable
    return to_py(ConcreteMaterial::from_specifique(std::move(curve)));
}

// ---- closed forms of the binding layer; none of them validates its inputs

// Ecm(t) = beta_cc(s, t)^0.3 E_cm,28, the 28-day modulus recomputed from f_cm.
double aged_modulus_of(const ConcreteMaterial& m, double s, double t) { return grade::aged_modulus(s, t, m.f_cm); }

// The weighted short/long-term modulus: pond E_t + (1 - pond) E_d, with E_t the aged modulus
// and E_d the effective modulus whose creep refers to the 28-day tangent 1.05 E_cm,28. An
// omitted age is an infinite one.
double creep_ponderation_of(const ConcreteMaterial& m, Args& a) {
    const double phi = a.get<double>("phi");
    const double pond = a.get<double>("pond");
    const double s = a.get<double>("s");
    const double age = a.get<std::optional<double>>("t").value_or(std::numeric_limits<double>::infinity());
    const double e_28 = grade::e_cm_28(m.f_cm);
    const double e_t = aged_modulus_of(m, s, age);
    const double e_d = 1.0 / (1.0 / e_t + phi / (1.05 * e_28));
    return pond * e_t + (1.0 - pond) * e_d;
}

// A copy on the linear service law with modulus `e`; the design modulus e_cd stays.
Ref linear_service(const ConcreteMaterial& base, double e) {
    ConcreteMaterial m = base.with_law(ConcreteLaw::LinearService);
    m.e_cm = e;
    return to_py(std::move(m));
}

// EN 1992-1-1 3.1.9: confinement raises the strength and both strain limits.
Ref with_confinement(PyConcreteMaterial& self, Args& a) {
    const double sigma2 = a.get<double>("sigma2");
    ConcreteMaterial m = self.value;
    const double r = sigma2 <= 0.05 * m.f_ck ? 1.0 + 5.0 * sigma2 / m.f_ck : 1.125 + 2.5 * sigma2 / m.f_ck;
    m.f_cd *= r;
    m.eps_c2 *= r * r;
    m.eps_cu2 += 0.2 * sigma2 / m.f_ck;
    m.refresh_breaks();
    return to_py(std::move(m));
}

// Compounds: the current modulus is divided, not the 28-day one.
Ref with_creep(PyConcreteMaterial& self, Args& a) {
    const double phi = a.get<double>("phi");
    return linear_service(self.value, self.value.e_cm / (1.0 + phi));
}

Ref with_aged_modulus(PyConcreteMaterial& self, Args& a) {
    const double s = a.get<double>("s");
    const double t = a.get<double>("t");
    return linear_service(self.value, aged_modulus_of(self.value, s, t));
}

Ref with_modular_ratio(PyConcreteMaterial& self, Args& a) {
    return linear_service(self.value, 200000.0 / a.get<double>("n"));
}

Ref with_creep_ponderation(PyConcreteMaterial& self, Args& a) {
    return linear_service(self.value, creep_ponderation_of(self.value, a));
}

Ref e_cm_28(PyConcreteMaterial& self, Args&) { return to_py(grade::e_cm_28(self.value.f_cm)); }

Ref aged_modulus(PyConcreteMaterial& self, Args& a) {
    const double s = a.get<double>("s");
    const double t = a.get<double>("t");
    return to_py(aged_modulus_of(self.value, s, t));
}

Ref modular_ratio(PyConcreteMaterial& self, Args& a) { return to_py(a.get<double>("e_ref") / self.value.e_cm); }

Ref creep_ponderation_modulus(PyConcreteMaterial& self, Args& a) {
    return to_py(creep_ponderation_of(self.value, a));
}

// ---- PiecewiseCubic

Result<PiecewiseCubic> construct_curve(Args& a) {
    auto breaks = a.get<std::vector<double>>("breaks");
    auto coeffs = a.get<std::vector<std::array<double, 4>>>("coeffs");
    const double eps_min = a.get<double>("eps_min");
    const double eps_max = a.get<double>("eps_max");
    return PiecewiseCubic::create(std::move(breaks), std::move(coeffs), eps_min, eps_max);
}

Ref ultimate_strain(PyPiecewiseCubic& self, Args&) {
    return to_py(std::pair{-self.value.eps_min, self.value.eps_max});
}

}  // namespace

ClassDef Class<ConcreteMaterial>::def{
    .name = "ConcreteMaterial",
    .doc = doc::concrete_material,
    .methods =
        {
            method<&eurocode>(doc::concrete_eurocode),
            method<&specifique>(doc::concrete_specifique),
            method<&forward<&ConcreteMaterial::stress>>(doc::concrete_stress),
            method<&forward<&ConcreteMaterial::tangent>>(doc::concrete_tangent),
            method<&forward<&ConcreteMaterial::with_law_degree>>(doc::concrete_with_law_degree),
            method<&forward<&ConcreteMaterial::with_pic_strain>>(doc::concrete_with_pic_strain),
            method<&forward<&ConcreteMaterial::with_rupture_strain>>(doc::concrete_with_rupture_strain),
            method<&forward<&ConcreteMaterial::with_els_stress_coeffs>>(doc::concrete_with_els_stress_coeffs),
            method<&forward<&ConcreteMaterial::with_aged_strength>>(doc::concrete_with_aged_strength),
            method<&with_confinement>(doc::concrete_with_confinement),
            method<&with_creep>(doc::concrete_with_creep),
            method<&with_aged_modulus>(doc::concrete_with_aged_modulus),
            method<&with_modular_ratio>(doc::concrete_with_modular_ratio),
            method<&with_creep_ponderation>(doc::concrete_with_creep_ponderation),
            method<&forward<&grade::beta_cc>>(doc::concrete_beta_cc),
            method<&e_cm_28>(doc::concrete_e_cm_28),
            method<&aged_modulus>(doc::concrete_aged_modulus),
            method<&modular_ratio>(doc::concrete_modular_ratio),
            method<&creep_ponderation_modulus>(doc::concrete_creep_ponderation_modulus),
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

ClassDef Class<PiecewiseCubic>::def{
    .name = "PiecewiseCubic",
    .doc = doc::piecewise_cubic,
    .init = constructor<&construct_curve>(),
    .methods =
        {
            method<&forward<&PiecewiseCubic::stress>>(doc::piecewise_stress),
            method<&forward<&PiecewiseCubic::tangent>>(doc::piecewise_tangent),
            method<&ultimate_strain>(doc::piecewise_ultimate_strain),
        },
};

}  // namespace tavrix::py
