// The Python Material class: the elastic material of section analysis, composites and thin walls.
#include "docs/section.hpp"
#include "registry.hpp"
#include "tavrix/format.hpp"

namespace tavrix::py {
namespace {

using material::Material;
using MaterialObj = Object<Material>;

Result<Material> construct(Args& a) {
    // A braced list converts in signature order, so the first bad argument is the one named.
    struct {
        std::string name;
        double e, nu, f_y, rho;
    } v{a.get<std::string>("name"), a.get<double>("elastic_modulus"), a.get<double>("poissons_ratio"),
        a.get<double>("yield_strength"), a.get<double>("density")};
    return Material::create(std::move(v.name), v.e, v.nu, v.f_y, v.rho);
}

double shear_modulus(MaterialObj& self) { return self.value.shear_modulus(); }

Ref repr(MaterialObj& self) {
    const Material& m = self.value;
    return to_py(fill("Material(name={}, E={}, nu={})", quoted_word(m.name), fmt_num(m.elastic_modulus),
                      fmt_num(m.poissons_ratio)));
}

}  // namespace

ClassDef Class<Material>::def{
    .name = "Material",
    .doc = doc::material,
    .init = constructor<&construct>(),
    .getters =
        {
            getter<&Material::name>("name"),
            getter<&Material::elastic_modulus>("elastic_modulus"),
            getter<&Material::poissons_ratio>("poissons_ratio"),
            getter<&Material::yield_strength>("yield_strength"),
            getter<&Material::density>("density"),
            getter<&shear_modulus>("shear_modulus"),
        },
    .slots = {slot(Py_tp_repr, &unary_slot<Material, &repr>)},
};

}  // namespace tavrix::py
