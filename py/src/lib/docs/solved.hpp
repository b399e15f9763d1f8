// Docstrings of the solved-section and stress-result classes, verbatim. The first line of
// each method docstring is its signature.
#pragma once

namespace tavrix::py::doc {

// Describes a results class rather than a callable, so it has no signature line; "centroidal +
// principal" means the constants are given in both axis sets.
inline constexpr const char* warping_results =
    "Full warping property set (torsion constant, warping constant, shear centre by two\n"
    "methods, shear areas, and the eight monosymmetry constants; centroidal + principal).";

inline constexpr const char* solved_section =
    "A solved cross-section: owns one mesh + warping solve, reused across load cases.";

// CPython reads the text before the "--" line as the method's text signature, with `$self` marking
// the bound instance; the empty body leaves geometric with a signature and no description.
inline constexpr const char* solved_geometric = "geometric($self)\n--\n\n";

inline constexpr const char* solved_plastic = "plastic($self)\n--\n\n";

inline constexpr const char* solved_warping = "warping($self)\n--\n\nThe full warping property set.";

// All eight action keywords default to 0.0, so a call with no arguments asks for the zero-load
// case; the 25-key count must stay in step with stress_result and stress_result_keys.
inline constexpr const char* solved_stress =
    "stress($self, n=0.0, vx=0.0, vy=0.0, mxx=0.0, myy=0.0, m11=0.0, m22=0.0, mzz=0.0)\n--\n\n"
    "Per-node 25-key stress field for a load case (all actions default to 0).";

// `points` is the only required argument besides self, and its coordinates use the same global
// frame as mesh_nodes.
inline constexpr const char* solved_stress_at =
    "stress_at($self, points, n=0.0, vx=0.0, vy=0.0, mxx=0.0, myy=0.0, m11=0.0, m22=0.0, mzz=0.0)\n--\n\n"
    "Combined stress at arbitrary GLOBAL `(x, y)` points for a load case.";

inline constexpr const char* solved_mesh_nodes =
    "mesh_nodes($self)\n--\n\nMesh node coordinates as an `(n_nodes, 2)` numpy array (global frame).";

// The three corner nodes come first, then the mid-side nodes in edge order, so column 3 (m01) lies
// between columns 0 and 1.
inline constexpr const char* solved_mesh_elements =
    "mesh_elements($self)\n--\n\n"
    "Tri6 element connectivity as an `(n_elements, 6)` numpy array of node indices "
    "(`[c0, c1, c2, m01, m12, m20]` per row), indexing into `mesh_nodes`.";

inline constexpr const char* solved_warping_field =
    "warping_field($self)\n--\n\n"
    "The nodal St-Venant warping function `omega` (one value per node) as a numpy array.";

// Unlike the method texts above, this one has no signature line, so it documents a non-callable
// member.
inline constexpr const char* solved_n_elements = "Number of Tri6 elements in the solved mesh (a problem-size metric).";

inline constexpr const char* solved_min_angle_deg =
    "The achieved minimum interior angle (degrees) over all Tri6 elements (mesh quality).";

inline constexpr const char* stress_result =
    "Per-node 25-key elastic stress field of one load case. Each field is a numpy array taken "
    "over without a copy once, at construction; every accessor returns that same array. Look a "
    "field up by its plot key (\"n_zz\", \"vm\", ...) or by its field name (\"sig_zz_n\", "
    "\"sig_vm\", ...) through `get(key)`, or by subscript.";

// Either naming of a field reaches one array, and an unknown key gives None instead of raising.
inline constexpr const char* stress_result_get =
    "get($self, key)\n--\n\n"
    "The array stored under `key`, a plot key or a field name (\"vm\" and \"sig_vm\" give the "
    "same array), the same object on every call; None when there is no such key.";

inline constexpr const char* stress_result_keys = "keys()\n--\n\nThe 25 plot keys (`\"n_zz\"`, ..., `\"vm\"`).";

inline constexpr const char* point_stress = "Combined stress state at a single sampled point.";

}  // namespace tavrix::py::doc
