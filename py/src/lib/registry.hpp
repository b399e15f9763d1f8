// Every class bound by this module, one declaration each; the tables live in the binding
// file of each subsystem and the start-up order in module.cpp.
#pragma once

#include "binding/binding.hpp"
#include "binding/module_def.hpp"
#include "tavrix/geometry.hpp"

namespace tavrix::py {

template <> struct Class<Geometry> { static ClassDef def; };

// Module functions, one maker each, defined in the binding file of their subsystem.
MethodDef import_dxf_function();

}  // namespace tavrix::py
