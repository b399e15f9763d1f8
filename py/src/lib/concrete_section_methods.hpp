// The Python ConcreteSection's object type, and the lists of its methods that are bound beside
// the subsystem whose engine they call; concrete_section.cpp joins them into the class table.
#pragma once

#include <vector>

#include "registry.hpp"

namespace tavrix::py {

using PyConcreteSection = Object<rc::ConcreteSection>;

// The strain-plane analyses: forward integration, ultimate bending (concrete_analysis.cpp).
std::vector<MethodDef> analysis_methods();
// The isostatic prestress action and the total-prestress decomposition (prestress.cpp).
std::vector<MethodDef> prestress_methods();
// The effort frames of the section and the transformation out of them (frames.cpp).
std::vector<MethodDef> frame_methods();

}  // namespace tavrix::py
