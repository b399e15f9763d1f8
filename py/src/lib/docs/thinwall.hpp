// Docstrings of the thin-walled section classes: ThinWallSection, ThinWallResults, WallStress
// and WarpingField, verbatim. The first line of each constructor and method docstring is its
// signature.
#pragma once

namespace tavrix::py::doc {

// ThinWallSection

inline constexpr const char* thinwall_section =
    "ThinWallSection(nodes, walls, wall_materials=None)\n--\n\n"
    "A thin-walled section as a connected graph of straight walls oriented from their start node to their "
    "end node: `nodes` are the junction points `(x, y)` in mm, `walls` the tuples `(a, b, t_a, t_b)` of two "
    "node indices and the wall thickness at each end, varying linearly between them; `wall_materials`, when "
    "given, holds one `Material` (or `None` for the reference material) per wall.";

inline constexpr const char* thinwall_nodes =
    "The junction-node coordinates `[(x, y), \u2026]` of the wall graph (the derived mid-line nodes for a "
    "MORPHOLOGIE-built section).";

inline constexpr const char* thinwall_analyze =
    "analyze($self)\n--\n\n"
    "Section constants of the wall graph: uniform torsion, shear flow (shear areas and shear centre) and "
    "sectorial properties, as a `ThinWallResults`.";

inline constexpr const char* thinwall_shear_stress =
    "shear_stress($self, vx=0.0, vy=0.0, mzz=0.0, n_samples=20, frame=\"geometrique\")\n--\n\n"
    "Mid-fibre shear stress of the load case `(vx, vy, mzz)` given in the effort `frame` (\"brut\", "
    "\"geometrique\" or \"section\"), sampled at `n_samples` stations along every wall: one `WallStress` per "
    "wall, in wall order.";

inline constexpr const char* thinwall_tau_t_max =
    "tau_t_max($self, vx=0.0, vy=0.0, mzz=0.0, n_samples=20, frame=\"geometrique\")\n--\n\n"
    "Largest absolute mid-fibre shear stress of the load case over every wall and station (as "
    "`shear_stress`).";

// ThinWallResults

inline constexpr const char* thinwall_results =
    "reference-parity thin-wall section constants (the CISAILLEMENT output set).";

inline constexpr const char* thinwall_results_i_omega_k =
    "Per-wall contribution to `I_omega` (sums in wall order to `i_omega`); the member warping solve "
    "E-weights these by the per-wall modular ratio for a mixed-grade section.";

inline constexpr const char* thinwall_results_omega = "Nodal principal sectorial function values `omega_0`.";

inline constexpr const char* thinwall_results_shear_centre =
    "Shear centre `(x, y)` offset from the centroid (`== torsion centre`).";

inline constexpr const char* thinwall_results_a_red = "Reduced shear areas `(A_sx, A_sy)`.";

// WallStress

inline constexpr const char* wall_stress = "Curvilinear mid-fibre shear stress along one wall.";

inline constexpr const char* wall_stress_s = "Arc-length stations from the wall origin.";

inline constexpr const char* wall_stress_tau = "Mid-fibre shear stress `tau(s) = q(s)/e(s)`.";

}  // namespace tavrix::py::doc
