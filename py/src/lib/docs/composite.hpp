// Docstrings of the composite-section classes and of the layered DXF import, verbatim. The
// first line of each constructor and method docstring is its signature.
#pragma once

namespace tavrix::py::doc {

// Because the text opens with a signature line, inspect can show the constructor's parameters.
inline constexpr const char* material_region =
    "MaterialRegion(geometry, material)\n--\n\n"
    "One material region: a single-material `Geometry` filled by one `Material`.";

// Last-wins means that if regions 0 and 1 both cover a point, the resolved section gives that
// point region 1's material.
inline constexpr const char* compound_geometry =
    "CompoundGeometry(regions)\n--\n\n"
    "A multi-material section geometry: an ordered list of `MaterialRegion`s. Regions may "
    "overlap; overlaps are resolved last-wins (a later region keeps the overlap) when a "
    "`CompositeSection` is built.";

// For example, two 100 mm2 squares overlapping by 20 mm2 report 200 here, although the resolved
// section covers 180.
inline constexpr const char* compound_area =
    "Sum of the region areas (mm2), before overlaps are resolved: an overlap counts once per region.";

// A property docstring, so it has no signature line: properties are not called.
inline constexpr const char* compound_ea = "Sum of `elastic_modulus` x area over the regions, before resolution.";

inline constexpr const char* compound_mass = "Sum of `density` x area over the regions, before resolution.";

// Counts regions as given, so it can exceed the resolved count that composite_section_n_regions
// reports.
inline constexpr const char* compound_n_regions = "Number of regions, before resolution.";

// Unlike compound_area, this is taken on the union, so an overlap is not counted twice.
inline constexpr const char* compound_perimeter =
    "Outer perimeter of the union of all regions (interfaces and holes of the union excluded).";

inline constexpr const char* composite_section =
    "CompositeSection(geometry)\n--\n\n"
    "A composite cross-section to analyse: a `CompoundGeometry` resolved into disjoint,\n"
    "conforming material regions, exposing the transformed-section (`e_*`) elastic properties\n"
    "and the composite warping solve.";

// A region lying wholly under later ones drops out here but still counts in compound_n_regions.
inline constexpr const char* composite_section_n_regions =
    "Number of resolved material regions (regions covered entirely by later ones are dropped).";

inline constexpr const char* composite_section_composite =
    "composite($self)\n--\n\nTransformed-section (modulus-weighted) elastic properties (exact, mesh-free).";

inline constexpr const char* composite_section_yield_moments =
    "yield_moments($self)\n--\n\nComposite yield moments (`my_xx`/`my_yy`/`my_11`/`my_22`), mesh-free.";

// analyze returns a handle that is reused across load cases, while warping below returns only the
// property set.
inline constexpr const char* composite_section_analyze =
    "analyze($self, region_mesh_sizes)\n--\n\n"
    "Mesh + factorize + 3-RHS warping solve ONCE; returns a reusable solved handle from\n"
    "which the composite warping set and any number of stress load cases are recovered.";

inline constexpr const char* composite_section_warping =
    "warping($self, region_mesh_sizes)\n--\n\n"
    "Mesh the conforming composite section and solve the composite warping property set.\n"
    "`region_mesh_sizes[i]` is the maximum element area in region `i`.";

// Example: steel with E 200000 on 100 mm2 plus concrete with E 30000 on 1000 mm2 gives EA = 2e7 +
// 3e7 = 5e7 N. get_ea(e_ref=30000) then gives about 1666.7 mm2 of equivalent concrete.
inline constexpr const char* composite_results =
    "Transformed-section properties of a composite section. The `e_*` fields are raw "
    "modulus-weighted rigidities (sum of E_i X_i over the materials, N and N.mm2); the "
    "`get_e*(e_ref=1.0)` methods divide them by a reference modulus `e_ref`, giving the "
    "properties of the equivalent section of that single material.";

// With the default e_ref of 1.0, the raw rigidity comes back unchanged.
inline constexpr const char* composite_results_get_ea =
    "get_ea($self, e_ref=1.0)\n--\n\n"
    "Axial rigidity `EA` (sum of E_i A_i) divided by `e_ref`.";

inline constexpr const char* composite_results_get_eic =
    "get_eic($self, e_ref=1.0)\n--\n\n"
    "`(ixx_c, iyy_c, ixy_c)` modulus-weighted, divided by `e_ref` (`get_eic`).";

inline constexpr const char* composite_results_get_eip =
    "get_eip($self, e_ref=1.0)\n--\n\n"
    "`(i11, i22)` modulus-weighted, divided by `e_ref` (`get_eip`).";

inline constexpr const char* composite_results_get_ez =
    "get_ez($self, e_ref=1.0)\n--\n\n"
    "`(zxx_plus, zxx_minus, zyy_plus, zyy_minus)` modulus-weighted, divided by `e_ref`.";

// Returns the three constants together; get_g_eff and get_nu_eff below carry only their
// signatures.
inline constexpr const char* composite_results_get_e_eff =
    "get_e_eff($self)\n--\n\nEffective homogenised constants `(E_eff, G_eff, nu_eff)`.";

// Empty description after the separator, as for get_nu_eff.
inline constexpr const char* composite_results_get_g_eff = "get_g_eff($self)\n--\n\n";

inline constexpr const char* composite_results_get_nu_eff = "get_nu_eff($self)\n--\n\n";

// Only gj is G-weighted; ej, egamma and the shear areas carry E.
inline constexpr const char* composite_warping_results =
    "Composite warping property set. `ej`, `egamma` and the `e_a_*` shear areas are "
    "modulus-weighted (each integral carries the elastic modulus of its material); the shear "
    "centres are positions, independent of the moduli; `gj` is the composite torsional "
    "rigidity (GJ)_eff.";

inline constexpr const char* composite_warping_ej = "E-weighted St Venant torsion constant (sum of E_i J_i).";

inline constexpr const char* composite_warping_egamma = "E-weighted warping constant.";

inline constexpr const char* composite_warping_gj = "Composite torsional rigidity `(GJ)_eff` (G-weighted; Tavrix-only).";

inline constexpr const char* composite_warping_e_a_sx = "E-weighted shear areas (centroidal x, y).";

inline constexpr const char* composite_warping_e_a_s11 = "E-weighted shear areas (principal 11, 22).";

// Two shear centres are offered side by side, this one and the Trefftz one below; both are
// positions that moduli do not change.
inline constexpr const char* composite_warping_x_se = "Shear centre (elastic / CTM), modulus-independent.";

inline constexpr const char* composite_warping_x_st = "Shear centre (Trefftz), modulus-independent.";

// No signature line, because this describes a result type.
inline constexpr const char* yield_moments =
    "Composite yield moments: the bending moment about each axis at which the most-utilised\n"
    "fibre first reaches its material's yield strength.";

inline constexpr const char* composite_solved_section =
    "A solved composite cross-section: one mesh + warping solve reused across the composite "
    "warping set and any number of stress load cases.";

inline constexpr const char* composite_solved_composite =
    "composite($self)\n--\n\nTransformed-section (modulus-weighted) elastic properties.";

inline constexpr const char* composite_solved_warping =
    "warping($self)\n--\n\nThe composite warping property set (`ej`, `egamma`, `gj`, shear areas/centres).";

// Every action keyword defaults to 0.0, so stress() with no arguments is a load case with zero
// actions.
inline constexpr const char* composite_solved_stress =
    "stress($self, n=0.0, vx=0.0, vy=0.0, mxx=0.0, myy=0.0, m11=0.0, m22=0.0, mzz=0.0)\n--\n\n"
    "Per-material 25-key per-node stress field for a load case (all actions default to 0).";

// points are global coordinates, and each result carries the material of the region it falls in.
inline constexpr const char* composite_solved_stress_at =
    "stress_at($self, points, n=0.0, vx=0.0, vy=0.0, mxx=0.0, myy=0.0, m11=0.0, m22=0.0, mzz=0.0)\n--\n\n"
    "Combined stress at arbitrary GLOBAL `(x, y)` points, each tagged with its material.";

inline constexpr const char* region_stress =
    "One material region's stress field within a composite stress result: the material name and "
    "the 25-key per-node `StressResult` (populated only on that region's nodes).";

// A node on an interface appears in each adjacent material's RegionStress, with that material's
// own stress.
inline constexpr const char* composite_stress_result =
    "Stress field of a composite section for one load case. `regions` is a list of "
    "`RegionStress`, one per material region in region order; a node on an interface between "
    "materials carries a distinct stress for each material (no averaging across materials).";

inline constexpr const char* composite_point_stress =
    "Combined stress at a sampled point in a composite section, tagged with its material.";

// Regions follow sorted layer names, not the file's order: with layers "b" and "a" both mapped,
// region 0 comes from "a". Unmapped layers only produce a warning.
inline constexpr const char* import_dxf_composite =
    "import_dxf_composite(path, layer_materials, arc_segments=64, merge_tol=1e-6, unit_scale=None)\n--\n\n"
    "Import a DXF drawing as a multi-material `CompoundGeometry`: closed loops are grouped by "
    "their DXF layer and each layer is filled with the `Material` mapped to it in "
    "`layer_materials` (a dict of layer-name -> `Material`), giving one material region per "
    "mapped layer in sorted layer-name order. Layers absent from the map are skipped (with a "
    "warning). `arc_segments`, `merge_tol` and `unit_scale` behave as in `import_dxf`: "
    "coordinates are scaled to millimetres from `$INSUNITS` unless `unit_scale` overrides it.";

}  // namespace tavrix::py::doc
