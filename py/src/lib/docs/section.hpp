// Docstrings of the Material, Section and Mesh classes, verbatim. The first line of each
// constructor and method docstring is its signature.
#pragma once

namespace tavrix::py::doc {

// As a class docstring, this header gives the constructor's signature, with no `$self`. All five
// parameters are required.
inline constexpr const char* material =
    "Material(name, elastic_modulus, poissons_ratio, yield_strength, density)\n--\n\n"
    "A material: elastic modulus, Poisson's ratio, yield strength, density.";

// `material=None` makes the material optional in the reported signature. This matches the
// "optional single material" in the description.
inline constexpr const char* section =
    "Section(geometry, material=None)\n--\n\n"
    "A cross-section to analyse: geometry plus an optional single material.";

// A single literal holds the signature, the separator and the one-sentence body.
inline constexpr const char* section_geometric = "geometric($self)\n--\n\nExact geometric properties (mesh-free).";

inline constexpr const char* section_plastic = "plastic($self)\n--\n\nPlastic properties (mesh-free).";

// `ea` takes no arguments besides the receiver, as do eic, geometric and plastic.
inline constexpr const char* section_ea =
    "ea($self)\n--\n\n"
    "Modulus-weighted axial rigidity `EA`. Requires an assigned material (the first half of the "
    "composite getter contract; for multiple materials, Phase 2 supplies the per-material weighting "
    "and makes the bare getters raise).";

inline constexpr const char* section_eic =
    "eic($self)\n--\n\nModulus-weighted second moments `(EIxx_c, EIyy_c, EIxy_c)`.";

// `mesh_size` is required and has no default, so a call must always give the maximum element area.
inline constexpr const char* section_analyze =
    "analyze($self, mesh_size)\n--\n\n"
    "Mesh + factorize + 3-RHS warping solve ONCE; returns a reusable handle. `mesh_size` is the "
    "maximum element area (mm2), not a length; the mesh also keeps every angle at 30 degrees or "
    "more.";

// Only `initial_mesh_size` is required. `target_rel` defaults to 5e-4 and `max_iters` to 12.
inline constexpr const char* section_analyze_adaptive =
    "analyze_adaptive($self, initial_mesh_size, target_rel=5e-4, max_iters=12)\n--\n\n"
    "Adaptive (Zienkiewicz-Zhu) warping analysis: start from `initial_mesh_size`, then refine the "
    "elements the ZZ estimator flags as highest-error (re-entrant corners, thin webs) until J "
    "settles within `target_rel`, reaching a target accuracy with far fewer elements than a "
    "uniform mesh.";

// A connected section yields a list of length one, so code expecting a list works whether the
// section is connected or not.
inline constexpr const char* section_warping_regions =
    "warping_regions($self, mesh_size)\n--\n\n"
    "Warping property set per connected region: one entry per disjoint piece (a connected section "
    "returns a one-element list). Works on disjoint / built-up sections, where "
    "`analyze().warping()` raises a singular-system error.";

// For example, two disjoint regions with torsion constants J1 and J2 give J1 + J2.
inline constexpr const char* section_torsion_constant =
    "torsion_constant($self, mesh_size)\n--\n\n"
    "St-Venant torsion constant of the (possibly disjoint) section: the sum of the per-region "
    "torsion constants.";

// This is a class docstring with no signature header, so the class has no text signature.
inline constexpr const char* mesh =
    "A triangular finite-element mesh imported from an external tool (Gmsh `.msh`). Exposes "
    "mesh-derived geometric properties and a warping solve - a section meshed elsewhere can be "
    "analysed by the Tavrix solver.";

// The Mesh attribute docstrings have no header.
inline constexpr const char* mesh_n_regions = "Number of distinct region (physical) tags.";

inline constexpr const char* mesh_area = "Material area integrated from the mesh.";

inline constexpr const char* mesh_geometric =
    "geometric($self)\n--\n\n"
    "Geometric properties integrated from the mesh (area, centroid, second moments, principal, "
    "section moduli, radii, boundary perimeter).";

// `poissons_ratio` defaults to 0.0, so warping() with no arguments solves with a zero ratio.
inline constexpr const char* mesh_warping =
    "warping($self, poissons_ratio=0.0)\n--\n\n"
    "Solve the full warping property set on this mesh with Poisson's ratio `poissons_ratio`.";

// The description gives the returned array shape, one row per node with two columns.
inline constexpr const char* mesh_mesh_nodes =
    "mesh_nodes($self)\n--\n\nMesh node coordinates as an `(n_nodes, 2)` numpy array.";

}  // namespace tavrix::py::doc
