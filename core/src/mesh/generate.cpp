/*
 * Builds a single-material mesh of six-node triangles from raw polygons. Each polygon's exterior
 * and holes become rings, which go into a Triangulator placed at a local origin, followed by any
 * seed points. Refinement is then bounded by max_area, a radius-edge ratio derived from
 * min_angle_deg, and a vertex budget sized from the total polygon area. A too-thin result or an
 * unfinished refinement becomes a MeshNotConverged error. Otherwise ElementBuilder turns the faces
 * into elements, all in region 0, and Mesh::generate_with_seeds forwards here.
 */
#include "mesh/generate.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "mesh/build.hpp"
#include "mesh/cdt.hpp"
#include "tavrix/format.hpp"
#include "tavrix/planar.hpp"

namespace tavrix::mesh {

double polygons_area(std::span<const Polygon> polygons) {
    double total = 0.0;
    for (const Polygon& p : polygons) {
        double a = std::fabs(planar::signed_area(p.exterior));
        for (const Ring& h : p.holes) a -= std::fabs(planar::signed_area(h));
        // Taking the magnitude again counts holes that outgrow their exterior as positive area: an
        // exterior of 10 with a hole of 12 adds 2.
        total += std::fabs(a);
    }
    return total;
}

Result<Mesh> generate_from_polygons(std::span<const Polygon> polygons, const MeshOptions& options,
                                    std::span<const Point> seeds, Stop stop) {
    // An area limit of zero or below can never be met, and zero would also lift the vertex
    // budget out of reach: refuse both before any work. (NaN means no area limit.)
    if (options.max_area <= 0.0) {
        return fail(ErrorKind::MeshNotConverged,
                    fill("max_area={} is not a positive area; ask for a largest element area above 0",
                         fmt_num(options.max_area)));
    }

    std::vector<std::span<const Point>> rings;
    for (const Polygon& p : polygons) {
        rings.emplace_back(p.exterior);
        for (const Ring& h : p.holes) rings.emplace_back(h);
    }
    Triangulator triangulator(local_origin(rings), stop);
    // Ring and seed insertion errors are passed up unchanged, before any budget or memory check
    // runs.
    if (auto ok = triangulator.insert_rings(rings); !ok) return std::unexpected(std::move(ok.error()));
    if (auto ok = triangulator.insert_seeds(seeds); !ok) return std::unexpected(std::move(ok.error()));

    // The area ratio is an element count for vertex_budget to combine with vertex_cap: an area of
    // 100 at max_area 0.5 gives 200.
    const std::uint64_t budget = vertex_budget(options.vertex_cap, polygons_area(polygons) / options.max_area);
    // A budget whose analysis cannot fit would exhaust the machine instead of ending in an error.
    if (auto ok = check_budget_memory(budget, "max_area=" + fmt_num(options.max_area)); !ok) {
        return std::unexpected(std::move(ok.error()));
    }

    Refinement refinement;
    refinement.max_area = options.max_area;
    refinement.max_radius_edge_ratio = radius_edge_ratio_for_angle(options.min_angle_deg);
    refinement.vertex_budget = budget;
    refinement.exclude_outer = true;
    auto tri = triangulator.refine(refinement);
    if (!tri) return std::unexpected(std::move(tri.error()));
    // A too-thin result is reported before the budget case, so its own detail wins even when
    // refinement also stopped early.
    if (tri->too_thin) {
        return fail(ErrorKind::MeshNotConverged,
                    too_thin_detail(*tri->too_thin, budget, options.min_angle_deg, "max_area=" + fmt_num(options.max_area)));
    }
    if (!tri->completed) {
        return fail(ErrorKind::MeshNotConverged,
                    fill("exceeded {} added vertices at max_area={}, min_angle={} deg; coarsen max_area "
                         "(acute input geometry can prevent convergence)",
                         std::to_string(budget), fmt_num(options.max_area), fmt_num(options.min_angle_deg)));
    }

    ElementBuilder builder(tri->vertices, tri->faces.size());
    const auto& faces = tri->faces;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        constexpr std::size_t ahead = ElementBuilder::kPrefetchAhead;
        // The face kPrefetchAhead places ahead is prefetched while the current one is added, and
        // only when that face exists.
        if (i + ahead < faces.size()) builder.prefetch(faces[i + ahead]);
        builder.add(faces[i]);
    }
    if (builder.element_count() == 0) {
        return fail(ErrorKind::EmptyMesh, "no interior triangles after refinement");
    }
    const std::size_t n = builder.element_count();
    // Every element gets region 0, since this mesher has one material.
    return std::move(builder).finish(std::vector<std::uint64_t>(n, 0));
}

}  // namespace tavrix::mesh

namespace tavrix {

Result<Mesh> Mesh::generate_with_seeds(const Geometry& geometry, const MeshOptions& options,
                                       std::span<const Point> seeds, Stop stop) {
    return mesh::generate_from_polygons(geometry.polygons(), options, seeds, stop);
}

}  // namespace tavrix
