// The Gmsh import function: a ready mesh read from a .msh file, held by a Python Mesh.
#include "docs/gmsh.hpp"
#include "registry.hpp"
#include "tavrix/io/gmsh.hpp"

namespace tavrix::py {
namespace {

// The lock stays held; a Ctrl-C stops the reading.
Ref import_gmsh(Args& a) {
    const auto path = a.get<std::string>("path");
    return to_py(interruptible([&](Stop stop) { return io::gmsh::import_gmsh(path, stop); }));
}

}  // namespace

MethodDef import_gmsh_function() { return function<&import_gmsh>(doc::import_gmsh); }

}  // namespace tavrix::py
