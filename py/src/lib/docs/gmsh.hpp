// Docstring of the Gmsh import function, verbatim. The first line is the signature.
#pragma once

namespace tavrix::py::doc {

inline constexpr const char* import_gmsh =
    "import_gmsh(path)\n--\n\n"
    "Import a Gmsh `.msh` (v2 ASCII) triangular mesh (T3 and/or T6, with physical/region tags) as\n"
    "a solvable [`Mesh`].";

}  // namespace tavrix::py::doc
