// The Python ConcreteSection's object type, and the lists of its methods that are bound beside
// the subsystem whose engine they call; concrete_section.cpp joins them into the class table.
#pragma once

#include <vector>

#include "effort_args.hpp"
#include "registry.hpp"

namespace tavrix::py {

using PyConcreteSection = Object<rc::ConcreteSection>;

// The section of a method whose engine measure refuses nothing itself (the properties, the
// effort frames, the forces of an imposed plane, the isostatic action): refused first as every
// analysis refuses it (rc::ConcreteSection::check), raised as TavrixError. The caller holds a
// borrow of `self`.
const rc::ConcreteSection& checked_section(const PyConcreteSection& self);

// The strain-plane analyses: forward integration, ultimate bending (concrete_analysis.cpp).
std::vector<MethodDef> analysis_methods();
// Moment-curvature and the N-M and bounded-strain diagrams (concrete_curves.cpp).
std::vector<MethodDef> curve_methods();
// The isostatic prestress action and the total-prestress decomposition (prestress.cpp).
std::vector<MethodDef> prestress_methods();
// The effort frames of the section and the transformation out of them (frames.cpp).
std::vector<MethodDef> frame_methods();

// The service stress readings (stress_state.cpp) and the EN 1992 service checks
// (service_checks.cpp).
std::vector<MethodDef> stress_methods();
std::vector<MethodDef> service_check_methods();
// Transverse shear and the principal tensile stress (shear.cpp).
std::vector<MethodDef> shear_methods();
// The cover-zone, fatigue, brittle-failure and pivot-3 checks (limit_checks.cpp).
std::vector<MethodDef> limit_check_methods();
// The justification against an action set, also under total prestress (justification.cpp).
std::vector<MethodDef> justification_methods();
// The prestress losses and construction phases (losses.cpp).
std::vector<MethodDef> losses_methods();
// The completion of a section drawn as a half or a quarter (concrete_symmetry.cpp).
std::vector<MethodDef> symmetry_methods();
// Single-target and multi-zone reinforcement sizing (sizing.cpp).
std::vector<MethodDef> sizing_methods();
// The detailing limits and the bar placement (placement.cpp).
std::vector<MethodDef> placement_methods();

}  // namespace tavrix::py
