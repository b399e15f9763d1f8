// The stress and tangent of a material law at a strain given from Python: the strain
// converted, then the engine query that refuses a strain that is not finite.
#pragma once

#include "registry.hpp"
#include "tavrix/material/checks.hpp"

namespace tavrix::py {

template <class Law>
Ref law_stress(Object<Law>& self, Args& a) {
    return to_py(material::stress_at(self.value, a.get<double>("eps")));
}

template <class Law>
Ref law_tangent(Object<Law>& self, Args& a) {
    return to_py(material::tangent_at(self.value, a.get<double>("eps")));
}

}  // namespace tavrix::py
