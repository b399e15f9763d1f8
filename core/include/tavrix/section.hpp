// Single-material section analysis: a section is meshed, solved and recovered once, and the
// solved section keeps everything later load cases need.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/fea.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/interrupt.hpp"
#include "tavrix/material/elastic.hpp"
#include "tavrix/mesh.hpp"
#include "tavrix/properties.hpp"
#include "tavrix/stress.hpp"
#include "tavrix/warping.hpp"

namespace tavrix::section {

struct SolvedSection;

// What is analysed: an outline in the user's coordinates and an optional material, of which
// only Poisson's ratio is read (0 without a material).
struct Section {
    Geometry geometry;
    std::optional<material::Material> material;

    double poissons_ratio() const { return material ? material->poissons_ratio : 0.0; }

    // The modulus-weighted exact properties: E A, and (E ixx_c, E iyy_c, E ixy_c) about the
    // centroid; nothing without a material.
    std::optional<double> ea() const;
    std::optional<std::array<double, 3>> eic() const;

    // Mesh, solve and recover once. Each of the analyses fails with Interrupted when `stop`
    // stops it: polled while meshing, between the stages of the solve, and between passes or
    // components. The options' max_area is the caller's mesh size, refused before any work
    // as check_mesh_size refuses "mesh_size".
    static Result<SolvedSection> analyze(const Section& section, const MeshOptions& options, Stop stop = {});

    // Re-mesh with seeds in the elements a smoothed-gradient (Zienkiewicz-Zhu) indicator of
    // the warping function flags, until the torsion constant changes by at most
    // target_rel * |J| between passes; the last pass is returned when it never settles (a
    // negative target_rel never settles). `max_iters` passes at most (0 runs one). Refused
    // before any work: an initial_mesh_size as check_mesh_size refuses it, then a target_rel
    // that is not finite, UnsupportedOperation "target_rel must be a finite number, got {}".
    static Result<SolvedSection> analyze_adaptive(const Section& section, double initial_mesh_size,
                                                  double target_rel, std::uint64_t max_iters, Stop stop = {});

    // One warping property set per connected component, in component order, each
    // component meshed with max_area = min(max_area, component area / 200). The options'
    // max_area is refused as in `analyze`.
    static Result<std::vector<fea::WarpingResults>> warping_per_region(const Section& section,
                                                                        const MeshOptions& options, Stop stop = {});

    // The torsion constant of a possibly disjoint section: the sum of the per-component j of
    // warping_per_region, in component order; its errors.
    static Result<double> torsion_constant(const Section& section, const MeshOptions& options, Stop stop = {});
};

// Everything one analysis keeps; never changed after it is built.
struct SolvedSection {
    std::vector<Polygon> polygons;        // the section's polygons, for the plastic properties
    Mesh mesh;                            // nodes in the section's own coordinates
    std::vector<Point> centroidal_nodes;  // mesh nodes minus the centroid of `moments`
    fea::Solve solve;
    AreaMoments moments;                  // of the mesh's corner triangles, which cover the geometry
    GeometricResults geometric;           // exact, of the geometry
    fea::WarpingResults warping;
    double nu = 0.0;                      // Poisson's ratio of the solve and the recovery

    // The 25-component nodal stress field of one load case. An action that is not finite is
    // refused first (stress::check_load); then a torsion moment needs a torsion constant and a
    // shear force a shear denominator (SingularWarpingSystem). Interrupted when `stop` stops it.
    static Result<stress::StressResult> stress(const SolvedSection& solved, const stress::LoadCase& load,
                                               Stop stop = {});

    // The combined stresses at points in the section's own coordinates, in point order; the
    // same load checks first, then PointOutsideDomain at the first point that is not finite,
    // then at the first point in no element. Interrupted when `stop` stops it.
    static Result<std::vector<stress::PointStress>> stress_at(const SolvedSection& solved,
                                                             const stress::LoadCase& load,
                                                             std::span<const Point> points, Stop stop = {});
};

// The options the section methods build from a mesh size: 30 degrees, 200000 vertices.
MeshOptions mesh_options(double mesh_size);

// The refusal of a largest element area (mm²) that no mesh can meet or no computation can use,
// one that is not a finite number above 0, before any work: MeshNotConverged "<name>=<area> is
// not a finite positive area; ask for a largest element area above 0", `name` being the
// caller's name for it ("mesh_size", "region_mesh_sizes[1]").
Result<void> check_mesh_size(std::string_view name, double area);

// The seeds one adaptive pass adds: the corner centroids, in global coordinates, of the
// elements whose smoothed-gradient error indicator is at least half the largest.
std::vector<Point> refinement_seeds(const Mesh& mesh, std::span<const Point> centroidal_nodes,
                                    std::span<const double> omega);

}  // namespace tavrix::section
