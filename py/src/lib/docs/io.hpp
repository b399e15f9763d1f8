// Docstrings of the import functions, verbatim. The first line of each is the signature.
#pragma once

namespace tavrix::py::doc {

// Worked case: a drawing in metres read with `unit_scale=1000` becomes millimetres whatever
// `$INSUNITS` says. `merge_tol` is in millimetres, so it applies after scaling.
inline constexpr const char* import_dxf =
    "import_dxf(path, arc_segments=64, merge_tol=1e-6, unit_scale=None)\n--\n\n"
    "Import a DXF drawing as one multi-shape `Geometry`: every closed loop of the whole drawing "
    "is assembled and holes are detected by nesting. `arc_segments` sets the tessellation "
    "density (segments per full turn of arcs, circles, bulges and splines); `merge_tol` is the "
    "end-point tolerance (mm, finite and not negative) for stitching open `LINE`/`ARC` segments "
    "into loops; where three or more of their ends meet, the lines are read as the region they "
    "enclose. Coordinates are "
    "scaled to millimetres from `$INSUNITS` unless `unit_scale` (millimetres per drawing unit, "
    "finite and positive) overrides it; a `Unitless` header is read as millimetres with a warning.";

}  // namespace tavrix::py::doc
