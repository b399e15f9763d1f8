// The Python TimeDependent class (creep, shrinkage, effective modulus) and relaxation_loss.
#include "binding/words.hpp"
#include "docs/time.hpp"
#include "material_words.hpp"
#include "registry.hpp"

namespace tavrix::py {
namespace {

using rc::CementClass;
using rc::RelaxationClass;
using rc::SilicaModel;
using rc::TimeDependent;

// Matched after ascii_upper, so "s", "n" and "r" are also accepted.
constexpr Word<CementClass> kCement[] = {{"S", CementClass::S}, {"N", CementClass::N}, {"R", CementClass::R}};

// Matched after ascii_lower, so for example "AVEC" becomes "avec" and maps to WithSilicaFume.
// Several aliases share each model, and only "normal" selects Normal.
constexpr Word<SilicaModel> kSilica[] = {
    {"normal", SilicaModel::Normal},
    {"with", SilicaModel::WithSilicaFume},
    {"avec", SilicaModel::WithSilicaFume},
    {"sfc", SilicaModel::WithSilicaFume},
    {"silica", SilicaModel::WithSilicaFume},
    {"with_silica_fume", SilicaModel::WithSilicaFume},
    {"without", SilicaModel::WithoutSilicaFume},
    {"sans", SilicaModel::WithoutSilicaFume},
    {"without_silica_fume", SilicaModel::WithoutSilicaFume},
};

// Both the digit and the "class" spellings are listed. parse_relaxation_word lower-cases the word
// first, so "Class2" and "2" both give Class2.
constexpr Word<RelaxationClass> kRelaxation[] = {
    {"1", RelaxationClass::Class1}, {"class1", RelaxationClass::Class1}, {"2", RelaxationClass::Class2},
    {"class2", RelaxationClass::Class2}, {"3", RelaxationClass::Class3}, {"class3", RelaxationClass::Class3},
};

// The model words after the numbers: both converted, then the cement class parsed before the
// silica model.
struct ModelWords {
    CementClass cement;
    SilicaModel silica;
};

ModelWords model_words(Args& a) {
    const std::string cement_word = a.get<std::string>("cement");
    const std::string silica_word = a.get<std::string>("silica");
    const auto cement = parse_word(ascii_upper(cement_word), kCement, "unknown cement class {}");
    const auto silica = parse_word(ascii_lower(silica_word), kSilica,
                                   "unknown silica-fume model {} (expected 'normal', 'with', or 'without')");
    return {cement, silica};
}

// The numbers are read before the words, and TimeDependent::create returns a Result rather than a
// plain object, so invalid values can fail construction.
Result<TimeDependent> construct(Args& a) {
    const double f_ck = a.get<double>("f_ck");
    const double rh = a.get<double>("rh");
    const double h0 = a.get<double>("h0");
    const ModelWords w = model_words(a);
    return TimeDependent::create(f_ck, rh, h0, w.cement, w.silica);
}

// The Python keyword for the radius is "rayon_moyen". The words follow the numbers, as in
// construct.
Ref from_mean_radius(Args& a) {
    const double f_ck = a.get<double>("f_ck");
    const double rh = a.get<double>("rh");
    const double radius = a.get<double>("rayon_moyen");
    const ModelWords w = model_words(a);
    return to_py(TimeDependent::from_mean_radius(f_ck, rh, radius, w.cement, w.silica));
}

// Takes the same words as construct, with area and perimeter given in place of h0.
Ref from_area_perimeter(Args& a) {
    const double f_ck = a.get<double>("f_ck");
    const double rh = a.get<double>("rh");
    const double area = a.get<double>("area");
    const double perimeter = a.get<double>("perimeter");
    const ModelWords w = model_words(a);
    return to_py(TimeDependent::from_area_perimeter(f_ck, rh, area, perimeter, w.cement, w.silica));
}

// The class word is read and parsed after the three numbers, so a bad number raises before an
// unknown class.
Ref relaxation_loss(Args& a) {
    const double sigma_pi = a.get<double>("sigma_pi");
    const double f_pk = a.get<double>("f_pk");
    const double t_hours = a.get<double>("t_hours");
    const auto relaxation = parse_relaxation_word(a.get<std::string>("class"));
    return to_py(rc::relaxation_loss(relaxation, sigma_pi, f_pk, t_hours));
}

}  // namespace

// Defined outside the anonymous namespace, so code elsewhere can use it with the same word table
// and error text.
RelaxationClass parse_relaxation_word(const std::string& word) {
    return parse_word(ascii_lower(word), kRelaxation, "unknown relaxation class {}");
}

// Exposes relaxation_loss as a module-level function rather than a method.
MethodDef relaxation_loss_function() { return function<&relaxation_loss>(doc::relaxation_loss); }

// Creep, shrinkage and effective modulus are forwarded straight to TimeDependent members; h0 is
// the only attribute.
ClassDef Class<TimeDependent>::def{
    .name = "TimeDependent",
    .doc = doc::time_dependent,
    .init = constructor<&construct>(),
    .methods =
        {
            method<&from_mean_radius>(doc::time_from_mean_radius),
            method<&from_area_perimeter>(doc::time_from_area_perimeter),
            method<&forward<&TimeDependent::creep_coefficient>>(doc::time_creep_coefficient),
            method<&forward<&TimeDependent::shrinkage>>(doc::time_shrinkage),
            method<&forward<&TimeDependent::effective_modulus>>(doc::time_e_c_eff),
        },
    .getters = {getter<&TimeDependent::h0>("h0")},
};

}  // namespace tavrix::py
