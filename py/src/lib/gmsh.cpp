// The Gmsh import function: a ready mesh read from a .msh file, held by a Python Mesh.
#include "docs/gmsh.hpp"
#include "registry.hpp"
#include "tavrix/io/gmsh.hpp"

namespace tavrix::py {
namespace {

Ref import_gmsh(Args& a) { return to_py(io::gmsh::import_gmsh(a.get<std::string>("path"))); }

}  // namespace

MethodDef import_gmsh_function() { return function<&import_gmsh>(doc::import_gmsh); }

}  // namespace tavrix::py
