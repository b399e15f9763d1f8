// Analysis of sections of several elastic materials: the transformed-section (modulus-
// weighted) properties, the yield moments, the modulus-weighted warping solve and the stress
// fields of each material.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tavrix/composite.hpp"
#include "tavrix/error.hpp"
#include "tavrix/fea.hpp"
#include "tavrix/interrupt.hpp"
#include "tavrix/mesh.hpp"
#include "tavrix/stress.hpp"
#include "tavrix/warping.hpp"

namespace tavrix {

// Transformed-section properties: every area integral weighted by the elastic modulus of the
// material that covers it (the e_* rigidities, N and N.mm²), with the plain area, the shear
// rigidity, the mass per unit length and the homogenised constants. Exact, mesh-free.
struct CompositeResults {
    double area = 0.0;  // Σ A_i, mm²
    double ea = 0.0;    // Σ E_i A_i
    double ga = 0.0;    // Σ G_i A_i
    double mass = 0.0;  // Σ ρ_i A_i
    double cx = 0.0;    // modulus-weighted centroid
    double cy = 0.0;
    double e_ixx_o = 0.0;  // Σ E_i ∫y², about the coordinate origin
    double e_iyy_o = 0.0;  // Σ E_i ∫x²
    double e_ixy_o = 0.0;  // Σ E_i ∫xy
    double e_ixx_c = 0.0;  // about the modulus-weighted centroid
    double e_iyy_c = 0.0;
    double e_ixy_c = 0.0;
    double e_i11 = 0.0;
    double e_i22 = 0.0;
    double phi_deg = 0.0;
    double e_zxx_plus = 0.0;
    double e_zxx_minus = 0.0;
    double e_zyy_plus = 0.0;
    double e_zyy_minus = 0.0;
    double e_rx = 0.0;
    double e_ry = 0.0;
    double e_eff = 0.0;   // ea / area
    double g_eff = 0.0;   // ga / area
    double nu_eff = 0.0;  // ea / (2 ga) - 1
    double perimeter = 0.0;

    // The rigidities divided by a reference modulus e_ref, the properties of the section of
    // one material of that modulus (e_ref = 1 gives the rigidities themselves). A modulus that
    // is not finite and positive is refused (UnsupportedOperation "reference modulus e_ref must
    // be a finite positive value, got {}").
    Result<double> get_ea(double e_ref) const;
    Result<std::array<double, 3>> get_eic(double e_ref) const;  // e_ixx_c, e_iyy_c, e_ixy_c
    Result<std::array<double, 2>> get_eip(double e_ref) const;  // e_i11, e_i22
    // e_zxx_plus, e_zxx_minus, e_zyy_plus, e_zyy_minus
    Result<std::array<double, 4>> get_ez(double e_ref) const;
};

// The bending moment about each axis at which the most utilised fibre first reaches its
// material's yield strength, N.mm.
struct YieldMoments {
    double my_xx = 0.0;  // about x through the modulus-weighted centroid
    double my_yy = 0.0;
    double my_11 = 0.0;  // about the major principal axis
    double my_22 = 0.0;
};

// The section constants of the composite stress evaluation: the modulus-weighted ones, in the
// shape of the single-material context (area = ea, j = ej, nu = nu_eff, delta_s with nu_eff).
using CompositeStressConstants = stress::StressContext;

struct CompositeSolvedSection;

// A composite section: its resolved regions and their transformed-section properties,
// computed once when it is built.
struct CompositeSection {
    std::vector<MaterialRegion> regions;  // resolved: disjoint and conforming
    CompositeResults results;

    // Resolves the regions and computes the properties; the errors of the resolution.
    static Result<CompositeSection> from_geometry(CompositeGeometry geometry);

    static YieldMoments yield_moments(const CompositeSection& section);

    // One conforming mesh of the regions, `region_mesh_sizes[i]` the largest element area of
    // region i; element tags index the regions. Interrupted when `stop` stops it.
    static Result<Mesh> mesh(const CompositeSection& section, std::span<const double> region_mesh_sizes,
                             const MeshOptions& options, Stop stop = {});

    // Mesh, then solve once with each element weighted by its material's elastic modulus (and
    // once more with its shear modulus when the materials differ in Poisson's ratio), and
    // recover the modulus-weighted warping set and the torsional rigidity. Interrupted when `stop` stops
    // it: polled while meshing and between the stages of the solves. Refused before any work:
    // a region mesh size that is not a finite number above 0, as section::check_mesh_size
    // refuses "region_mesh_sizes[<i>]" (the first such, in order).
    static Result<CompositeSolvedSection> analyze(const CompositeSection& section,
                                                  std::span<const double> region_mesh_sizes,
                                                  const MeshOptions& options, Stop stop = {});
};

namespace composite {

// The mesh options of a composite analysis: the element areas come from the per-region sizes,
// so only the default angle and vertex budget are read.
inline constexpr MeshOptions kAnalysisMeshOptions{.max_area = 1.0};

// The transformed-section properties of resolved regions. Never fails: a zero ea gives a
// non-finite centroid, a zero ga a non-finite nu_eff.
CompositeResults composite_results(std::span<const MaterialRegion> regions);

inline constexpr std::string_view kTorsionGate = "torsion stress: ej ~ 0";

// Whether a load case can be evaluated: every action finite (stress::check_load refuses the
// first that is not, "load <action> must be a finite number, got <value>"), then a torsion
// moment needs a finite ej of at least 1e-12 max(|e_ixx_c + e_iyy_c|, 1), a shear force a
// finite non-zero delta_s (SingularWarpingSystem, torsion first).
Result<void> gate_composite_load(const CompositeStressConstants& constants, const stress::LoadCase& load);

// One material region's stress field: 25 vectors over every node of the mesh, holding values
// only at the nodes of the region's elements (0 elsewhere).
struct RegionStress {
    std::string material;
    stress::StressResult stress;
};

// The combined stresses at a point (x, y as passed in), with the region (index into the
// material names) and the material of the element holding it.
struct CompositePointStress {
    std::string material;
    std::uint64_t region = 0;
    stress::PointStress point;
};

}  // namespace composite

// Everything one composite analysis keeps; never changed after it is built.
struct CompositeSolvedSection {
    Mesh mesh;                               // tags index the resolved regions
    std::vector<Point> centroidal_nodes;     // nodes less the modulus-weighted centroid
    // The modulus-weighted system's warping function and torsion load; its shear functions are
    // the section's flexure, those of the shear-modulus-weighted system when the materials
    // differ in Poisson's ratio (see below).
    fea::Solve solve;
    std::vector<double> element_moduli;      // E of each element's material
    std::vector<double> element_poisson;     // nu of each element's material
    std::vector<std::string> material_names; // per resolved region
    CompositeStressConstants constants;
    CompositeResults results;
    // The modulus-weighted warping set: j is ej, and cw, the Trefftz centre and the
    // monosymmetry constants come from the modulus-weighted warping function; the elastic
    // centre and the shear areas from the flexure (`solve.psi`, `solve.phi`).
    fea::WarpingResults warping;
    double gj = 0.0;                         // torsional rigidity (GJ)_eff, N.mm²

    // When the materials differ in Poisson's ratio (both empty otherwise) the section twists and
    // bends with the shear modulus of each material, and a second system, weighted by the shear
    // moduli, is solved. Its warping function gives gj and the torsion stresses: a material's
    // torsion stress is G_i mzz / gj times the warping gradient term of that function. Its
    // shear functions are `solve.psi` and `solve.phi`, and a material's shear stress is G_i
    // 2 (1 + nu_eff) / delta_s times the shear gradient term with its own ratio. With one ratio
    // both are E_i over ej or delta_s times those of the modulus-weighted system, the same.
    std::vector<double> torsion_omega;
    std::vector<double> element_shear_moduli;

    // One stress field per resolved region, in region order: each element evaluated with its
    // own material, nodes averaged over the region's elements only. Interrupted when `stop`
    // stops it.
    static Result<std::vector<composite::RegionStress>> stress(const CompositeSolvedSection& solved,
                                                               const stress::LoadCase& load, Stop stop = {});

    // The combined stresses at points in the section's own coordinates, in point order;
    // PointOutsideDomain at the first point in no element. Interrupted when `stop` stops it.
    static Result<std::vector<composite::CompositePointStress>> stress_at(const CompositeSolvedSection& solved,
                                                                          const stress::LoadCase& load,
                                                                          std::span<const Point> points,
                                                                          Stop stop = {});
};

}  // namespace tavrix
