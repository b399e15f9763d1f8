// Every class bound by this module, one declaration each; the tables live in the binding
// file of each subsystem and the start-up order in module.cpp.
#pragma once

#include "binding/binding.hpp"
#include "binding/module_def.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/properties.hpp"
#include "tavrix/material/concrete.hpp"
#include "tavrix/material/piecewise.hpp"

namespace tavrix::py {

template <> struct Class<Geometry> { static ClassDef def; };
template <> struct Class<GeometricResults> { static ClassDef def; };
template <> struct Class<PlasticResults> { static ClassDef def; };
template <> struct Class<material::ConcreteMaterial> { static ClassDef def; };
template <> struct Class<material::PiecewiseCubic> { static ClassDef def; };

}  // namespace tavrix::py
