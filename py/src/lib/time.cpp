// The Python TimeDependent class (creep, shrinkage, effective modulus) and relaxation_loss.
#include "docs/time.hpp"
#include "registry.hpp"
#include "tavrix/format.hpp"
#include "tavrix/words.hpp"

namespace tavrix::py {
namespace {

using rc::TimeDependent;
using TimeObj = Object<TimeDependent>;

// The numbers are converted by the caller; then both words, then the cement class is
// parsed before the silica model.
TimeDependent model(double f_ck, double rh, double h0, Args& a) {
    const std::string cement_word = a.get<std::string>("cement");
    const std::string silica_word = a.get<std::string>("silica");
    const auto cement = rc::parse_cement_class(cement_word);
    if (!cement) raise_tavrix(fill("unknown cement class {}", quoted_word(words::upper(cement_word))));
    const auto silica = rc::parse_silica_model(silica_word);
    if (!silica)
        raise_tavrix(fill("unknown silica-fume model {} (expected 'normal', 'with', or 'without')",
                          quoted_word(words::lower(silica_word))));
    return TimeDependent{f_ck, rh, h0, *cement, *silica};
}

TimeDependent construct(Args& a) {
    const double f_ck = a.get<double>("f_ck");
    const double rh = a.get<double>("rh");
    const double h0 = a.get<double>("h0");
    return model(f_ck, rh, h0, a);
}

Ref from_mean_radius(Args& a) {
    const double f_ck = a.get<double>("f_ck");
    const double rh = a.get<double>("rh");
    const double radius = a.get<double>("rayon_moyen");
    return to_py(model(f_ck, rh, 2.0 * radius, a));
}

Ref from_area_perimeter(Args& a) {
    const double f_ck = a.get<double>("f_ck");
    const double rh = a.get<double>("rh");
    const double area = a.get<double>("area");
    const double perimeter = a.get<double>("perimeter");
    return to_py(model(f_ck, rh, 2.0 * area / perimeter, a));
}

Ref creep_coefficient(TimeObj& self, Args& a) {
    const double t = a.get<double>("t");
    return to_py(self.value.creep_coefficient(t, a.get<double>("t0")));
}

Ref shrinkage(TimeObj& self, Args& a) {
    const double t = a.get<double>("t");
    return to_py(self.value.shrinkage(t, a.get<double>("ts")));
}

Ref e_c_eff(TimeObj& self, Args& a) {
    const double e_cm = a.get<double>("e_cm");
    const double t = a.get<double>("t");
    const double t0 = a.get<double>("t0");
    return to_py(self.value.effective_modulus(e_cm, t, t0, a.get<double>("chi")));
}

Ref relaxation_loss(Args& a) {
    const double sigma_pi = a.get<double>("sigma_pi");
    const double f_pk = a.get<double>("f_pk");
    const double t_hours = a.get<double>("t_hours");
    const std::string word = a.get<std::string>("class");
    const auto relaxation = rc::parse_relaxation_class(word);
    if (!relaxation) raise_tavrix(fill("unknown relaxation class {}", quoted_word(words::lower(word))));
    return to_py(rc::relaxation_loss(*relaxation, sigma_pi, f_pk, t_hours));
}

}  // namespace

MethodDef relaxation_loss_function() { return function<&relaxation_loss>(doc::relaxation_loss); }

ClassDef Class<TimeDependent>::def{
    .name = "TimeDependent",
    .doc = doc::time_dependent,
    .init = constructor<&construct>(),
    .methods =
        {
            method<&from_mean_radius>(doc::time_from_mean_radius),
            method<&from_area_perimeter>(doc::time_from_area_perimeter),
            method<&creep_coefficient>(doc::time_creep_coefficient),
            method<&shrinkage>(doc::time_shrinkage),
            method<&e_c_eff>(doc::time_e_c_eff),
        },
    .getters = {getter<&TimeDependent::h0>("h0")},
};

}  // namespace tavrix::py
