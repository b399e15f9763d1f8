// ConcreteSection methods of the strain plane: the forward integration of an imposed plane.
#include "concrete_section_methods.hpp"
#include "docs/concrete_analysis.hpp"
#include "tavrix/rc/monomial.hpp"

namespace tavrix::py {
namespace {

// Tendons carry nothing here, whatever prestress the caller has in mind; the moments are
// returned in user order.
Ref section_forces(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    const rc::StrainPlane plane{a.get<double>("eps0"), a.get<double>("chi_x"), a.get<double>("chi_y")};
    const rc::SectionResponse r = rc::monomial::integrate(self.value, plane);
    return to_py(std::tuple{r.n, r.m_x, r.m_y});
}

}  // namespace

std::vector<MethodDef> analysis_methods() {
    return {
        method<&section_forces>(doc::cs_section_forces),
    };
}

}  // namespace tavrix::py
