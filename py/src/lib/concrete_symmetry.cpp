// ConcreteSection.complete_symmetry: the section drawn as a half or a quarter, completed into a
// new section (the receiver borrowed shared, lock held).
#include "concrete_section_methods.hpp"
#include "docs/concrete_symmetry.hpp"

namespace tavrix::py {
namespace {

Ref complete_symmetry(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    const Symmetry sym = unwrap(Symmetry::parse(a.get<std::string>("sym")));
    return to_py(self.value.complete_symmetry(sym));
}

}  // namespace

std::vector<MethodDef> symmetry_methods() { return {method<&complete_symmetry>(doc::cs_complete_symmetry)}; }

}  // namespace tavrix::py
