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
    "given, holds one `Material` (or `None` for the reference material) per wall. The nodes are kept as given; "
    "every computation refuses, by its index, a node whose coordinates are not finite.";

// For a MORPHOLOGIE-built section these are derived mid-line points, so their indices do not
// follow the input contour.
inline constexpr const char* thinwall_nodes =
    "The junction-node coordinates `[(x, y), \u2026]` of the wall graph (the derived mid-line nodes for a "
    "MORPHOLOGIE-built section).";

// Along the line, a collinear section has a real shear area; across it the area is 0. The merge
// threshold scales with size: a 100 mm section absorbs walls shorter than 1e-7 mm.
inline constexpr const char* thinwall_analyze =
    "analyze($self)\n--\n\n"
    "Section constants of the wall graph: uniform torsion, shear flow (shear areas and shear centre) and "
    "sectorial properties, as a `ThinWallResults`. A section whose walls all lie on one line has its shear centre "
    "at its centroid, no sectorial coordinate, and the shear area of a force along the line (0 for a force with a "
    "component across it). A wall shorter than 1e-9 of the section's extent is absorbed: its two ends are one "
    "node, and the section gives the constants it has without it.";

// Any frame word other than the three listed is refused; a collinear section raises for a
// transverse shear rather than returning stresses.
inline constexpr const char* thinwall_shear_stress =
    "shear_stress($self, vx=0.0, vy=0.0, mzz=0.0, n_samples=20, frame=\"geometrique\")\n--\n\n"
    "Mid-fibre shear stress of the load case `(vx, vy, mzz)` given in the effort `frame` (\"brut\", "
    "\"geometrique\" or \"section\"), sampled at `n_samples` stations along every wall: one `WallStress` per "
    "wall, in wall order. `vx`, `vy` and `mzz` must be finite. A section whose walls all lie on one line carries "
    "a shear force along the line by statics and refuses one with a component across it.";

// Returns the largest |tau| over the same wall-by-station grid that shear_stress yields for
// identical arguments.
inline constexpr const char* thinwall_tau_t_max =
    "tau_t_max($self, vx=0.0, vy=0.0, mzz=0.0, n_samples=20, frame=\"geometrique\")\n--\n\n"
    "Largest absolute mid-fibre shear stress of the load case over every wall and station (as "
    "`shear_stress`).";

// Each tuple names the four contour points around one wall quad; snap_tol = 0 requests an
// automatic tolerance, not a zero one.
inline constexpr const char* thinwall_from_contour =
    "from_contour(contour, branches, snap_tol=0.0)\n--\n\n"
    "Build from a section `contour` and a MORPHOLOGIE: `branches` is a list of `(p, q, r, s)` contour-point "
    "indices outlining each wall quad. `snap_tol = 0` selects an automatic node-merge tolerance.";

// Unlike from_contour, the junctions are given explicitly as NOEUD clusters, and branch pairs
// index NOEUDs rather than contour points.
inline constexpr const char* thinwall_from_morphologie =
    "from_morphologie(contour, noeuds, branches, snap_tol=0.0)\n--\n\n"
    "Build from a section `contour` and the literal MORPHOLOGIE NOEUD/BRANCHE model. `noeuds` is a list of "
    "NOEUDs, each a list of contour-point indices clustered at one junction (`NOEUD \u2026 FIN_NOEUD` block); "
    "`branches` is a list of `(a, b)` NOEUD index pairs, each a wall connecting two NOEUDs. The wall graph is "
    "derived by the 3-step centroid/trapezoid/bisector mid-line algorithm. `snap_tol = 0` selects an automatic "
    "degeneracy tolerance.";

// Non-warping cantilever example: T = 1e6 N.mm, G = 80000 MPa and K = 1e5 mm^4 give a twist at x =
// 1000 mm of 1e9 / 8e9 = 0.125 rad. k tends to 0 as K1 approaches Ic, which puts the square tube
// in the uniform case.
inline constexpr const char* thinwall_warping =
    "warping($self, material, length, torque, left=\"clamped\", right=\"free\", n_samples=21, m_z=0.0)\n--\n\n"
    "Non-uniform torsion of a member of this section and of the given `length` (mm) between the end "
    "conditions `left` and `right` (\"clamped\", \"free\" or \"forked\"), under the end `torque` (N.mm, "
    "at whichever end is free) and the distributed torque `m_z` (N.mm/mm), sampled at `n_samples` stations: a "
    "`WarpingField`. `material` gives the reference E and nu; `length` must be a finite positive number, "
    "`torque` and `m_z` finite. A closed profile warps by Benscoter's factor `k = 1 - K1/Ic`, with the whole "
    "torsion constant K in G*K. Sections that do not warp twist uniformly: those whose warping constant is zero to rounding (an "
    "angle, a tee, a cross, a section whose walls all lie on one line) and closed profiles whose `k` is zero to "
    "rounding (a square or a circular tube). They carry the whole torque by uniform torsion, `G*K*theta'` the "
    "internal torque (a cantilever twists by `T*x/(G*K)`), with no bimoment and no warping torque, `chi_prime` "
    "equal to `theta_prime`, `i_omega_eff` 0 and `a` infinite; their secondary shear is 0 and their total "
    "torsion shear that of `shear_stress(mzz=T)`, T the internal torque.";

// The flows have no resultant force, and their moment about the shear centre equals t3. Since tau
// = q/e, the thinner end of a tapered wall shows more stress for the same flow.
inline constexpr const char* thinwall_secondary_shear =
    "secondary_shear($self, material, length, torque, station, left=\"clamped\", right=\"free\", n_member=21, "
    "n_wall=20)\n--\n\n"
    "Secondary (warping) shear stress of every wall at member station `station` of `n_member`, sampled at "
    "`n_wall` stations along each wall: one `WallStress` per wall, in wall order. It is the warping shear by "
    "equilibrium of the axial warping stresses, `tau = q/e` with the flow `q = -t3 * (q0 + Q_omega(s)) / "
    "I_omega`: `t3` the warping torque at the station, `Q_omega` the statical moment of the (modulus-weighted) "
    "sectorial coordinate along the wall, `q0` the closing flows that meet at every node and twist no closed "
    "cell. These flows carry `t3` about the shear centre and no net force. A section that does not warp "
    "(`i_omega_eff` 0 in `warping`) has no secondary stress: 0 on every wall.";

// Only the torque that warping leaves, T - t3, drives the Bredt flows: T = 1e7 N.mm with t3 = 4e6
// N.mm leaves 6e6 N.mm; open walls show only the secondary part at mid-fibre.
inline constexpr const char* thinwall_total_torsion_shear =
    "total_torsion_shear($self, material, length, torque, station, left=\"clamped\", right=\"free\", "
    "n_member=21, n_wall=20)\n--\n\n"
    "Total mid-fibre torsion shear stress of every wall at member station `station` of `n_member`, sampled at "
    "`n_wall` stations along each wall: one `WallStress` per wall, in wall order. It is the secondary (warping) "
    "shear stress of `secondary_shear` plus the St-Venant mid-fibre stress of the torque `G*K*theta' = T - t3` "
    "that warping leaves: the Bredt flows of the closed cells, as `shear_stress(mzz=T - t3)` gives them, and "
    "nothing on open walls, whose St-Venant stress vanishes at mid-fibre.";

// ThinWallResults

inline constexpr const char* thinwall_results =
    "reference-parity thin-wall section constants (the CISAILLEMENT output set).";

// The entries sum to i_omega; a mixed-grade solve scales each by its wall's modular ratio, so the
// list order must match the walls.
inline constexpr const char* thinwall_results_i_omega_k =
    "Per-wall contribution to `I_omega` (sums in wall order to `i_omega`); the member warping solve "
    "E-weights these by the per-wall modular ratio for a mixed-grade section.";

inline constexpr const char* thinwall_results_omega = "Nodal principal sectorial function values `omega_0`.";

// The offset is relative to the centroid, so adding the centroid gives the absolute point, which
// also serves as torsion centre.
inline constexpr const char* thinwall_results_shear_centre =
    "Shear centre `(x, y)` offset from the centroid (`== torsion centre`).";

inline constexpr const char* thinwall_results_a_red = "Reduced shear areas `(A_sx, A_sy)`.";

// WallStress

inline constexpr const char* wall_stress = "Curvilinear mid-fibre shear stress along one wall.";

// s is 0 at the wall's start node and grows toward its end node, following the wall orientation.
inline constexpr const char* wall_stress_s = "Arc-length stations from the wall origin.";

// e(s) varies linearly between the wall's two end thicknesses, so tau changes along a tapered wall
// even under a constant flow.
inline constexpr const char* wall_stress_tau = "Mid-fibre shear stress `tau(s) = q(s)/e(s)`.";

// WarpingField

inline constexpr const char* warping_field = "Member non-uniform-torsion response sampled along the member axis.";

// chi' equals theta' only when k = 1; for a closed profile with k < 1 the two rates differ.
inline constexpr const char* warping_field_chi_prime =
    "Warping-intensity rate chi'(x) (rad/mm) driving the secondary shear tau3 (eq 64); equals theta'(x) for an "
    "open profile (k = 1).";

inline constexpr const char* warping_field_k =
    "Benscoter closed-profile reduction factor k = 1 - K1/Ic (1.0 for an open profile).";

// Example: B = 210000 × 1e9 mm^6 × 1e-9 mm^-2 = 210000 N.mm^2 for E_ref = 210000 MPa.
inline constexpr const char* warping_field_i_omega_eff =
    "Effective (transformed-section) warping inertia I_omega* = EI/E_ref (== geometric i_omega for a homogeneous "
    "section); the bimoment is B = E_ref * I_omega* * chi''.";

}  // namespace tavrix::py::doc
