// The section analysis drivers: plain, adaptive and per connected component.
#include <cmath>
#include <limits>
#include <new>

#include "parallel/pool_share.hpp"
#include "tavrix/format.hpp"
#include "tavrix/section.hpp"
#include "tavrix/user_number.hpp"

namespace tavrix::section {
namespace {

// Steps shared by the plain and adaptive drivers once the mesh exists: solve, recover and
// gather the solved section.
//
// The solve takes its centroid and second moments from the mesh it integrates over. Its
// corner triangles cover the geometry, so these are the geometry's moments, integrated
// triangle by triangle about the centroid: the shear loads of a long thin part at a slant
// hold its smaller principal moment as the difference of its nearly equal moments in x and y,
// and need those to many more digits than sums about a distant point keep.
Result<SolvedSection> solve_meshed(const Section& section, Mesh mesh, Stop stop) {
    const AreaMoments moments = Mesh::area_moments(mesh);
    const double nu = section.poissons_ratio();
    if (stop.requested()) return interrupted();
    auto solve = fea::assemble_and_solve(mesh, moments, nu, stop);
    if (!solve) return std::unexpected(solve.error());
    if (stop.requested()) return interrupted();
    std::vector<Point> local = fea::centroidal_nodes(mesh, moments);
    auto warping = fea::recover_warping(*solve, mesh.elements, local, nu, moments);
    if (!warping) return std::unexpected(warping.error());
    return SolvedSection{section.geometry.polygons(),
                         std::move(mesh),
                         std::move(local),
                         std::move(*solve),
                         moments,
                         properties::geometric(section.geometry),
                         *warping,
                         nu};
}

// A geometry's polygons are its connected pieces: pieces that share an edge are one polygon,
// and pieces that touch only at points, where the mesh gives each its own node, are as apart as
// pieces with a gap between them. A section of more than one is refused before it is meshed:
// a gap just wider than the vertex tolerance would otherwise be refined down to its own width.
Result<void> check_connected(const Section& section) {
    if (section.geometry.polygons().size() > 1) return fea::disjoint_section();
    return {};
}

Result<SolvedSection> analyze_impl(const Section& section, const MeshOptions& options, Stop stop) {
    if (auto ok = check_connected(section); !ok) return std::unexpected(ok.error());
    auto mesh = Mesh::generate_with_seeds(section.geometry, options, {}, stop);
    if (!mesh) return std::unexpected(mesh.error());
    return solve_meshed(section, std::move(*mesh), stop);
}

Result<SolvedSection> adaptive_impl(const Section& section, double initial_mesh_size, double target_rel,
                                    std::uint64_t max_iters, Stop stop) {
    if (auto ok = check_connected(section); !ok) return std::unexpected(ok.error());
    const MeshOptions options = mesh_options(initial_mesh_size);
    std::vector<Point> seeds;
    double j_prev = std::numeric_limits<double>::quiet_NaN();
    const std::uint64_t passes = max_iters == 0 ? 1 : max_iters;
    std::optional<SolvedSection> latest;
    for (std::uint64_t pass = 0; pass < passes; ++pass) {
        auto mesh = Mesh::generate_with_seeds(section.geometry, options, seeds, stop);
        if (!mesh) return std::unexpected(mesh.error());
        auto solved = solve_meshed(section, std::move(*mesh), stop);
        if (!solved) return std::unexpected(solved.error());
        const double j = solved->warping.j;
        // A comparison with NaN is false: not converged.
        if (std::isfinite(j_prev) && std::fabs(j) * target_rel >= std::fabs(j - j_prev)) return solved;
        if (pass + 1 < passes) {
            const std::vector<Point> more = refinement_seeds(solved->mesh, solved->centroidal_nodes, solved->solve.omega);
            seeds.insert(seeds.end(), more.begin(), more.end());
        }
        j_prev = j;
        latest = std::move(*solved);
    }
    return std::move(*latest);
}

Result<std::vector<fea::WarpingResults>> per_region_impl(const Section& section, const MeshOptions& options,
                                                         Stop stop) {
    std::vector<fea::WarpingResults> out;
    for (const Geometry& component : section.geometry.components()) {
        const double area = net_area(component.polygons());
        MeshOptions local = options;
        const double cap = area / 200.0;
        if (!std::isnan(cap)) local.max_area = std::fmin(options.max_area, cap);
        auto solved = analyze_impl(Section{component, section.material}, local, stop);
        if (!solved) return std::unexpected(solved.error());
        out.push_back(solved->warping);
    }
    return out;
}

constexpr const char* kOutOfMemory = "section analysis failed: \"out of memory\"";

}  // namespace

MeshOptions mesh_options(double mesh_size) { return MeshOptions{.max_area = mesh_size}; }

Result<void> check_mesh_size(std::string_view name, double area) {
    if (std::isfinite(area) && area > 0.0) return {};
    return fail(ErrorKind::MeshNotConverged,
                fill("{}={} is not a finite positive area; ask for a largest element area above 0", name,
                     fmt_num(area)));
}

Result<SolvedSection> Section::analyze(const Section& section, const MeshOptions& options, Stop stop) {
    if (auto ok = check_mesh_size("mesh_size", options.max_area); !ok) return std::unexpected(ok.error());
    try {
        return parallel::share_pool([&] { return analyze_impl(section, options, stop); });
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::SingularWarpingSystem, kOutOfMemory);
    }
}

Result<SolvedSection> Section::analyze_adaptive(const Section& section, double initial_mesh_size,
                                                double target_rel, std::uint64_t max_iters, Stop stop) {
    if (auto ok = check_mesh_size("initial_mesh_size", initial_mesh_size); !ok) return std::unexpected(ok.error());
    // A NaN or infinite tolerance would settle at the second pass or never, whatever J does.
    if (auto ok = check_finite(ErrorKind::UnsupportedOperation, {{"target_rel", target_rel}}); !ok)
        return std::unexpected(ok.error());
    try {
        return parallel::share_pool(
            [&] { return adaptive_impl(section, initial_mesh_size, target_rel, max_iters, stop); });
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::SingularWarpingSystem, kOutOfMemory);
    }
}

Result<std::vector<fea::WarpingResults>> Section::warping_per_region(const Section& section,
                                                                      const MeshOptions& options, Stop stop) {
    if (auto ok = check_mesh_size("mesh_size", options.max_area); !ok) return std::unexpected(ok.error());
    try {
        return parallel::share_pool([&] { return per_region_impl(section, options, stop); });
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::SingularWarpingSystem, kOutOfMemory);
    }
}

std::optional<double> Section::ea() const {
    if (!material) return std::nullopt;
    return material->elastic_modulus * geometry.area_moments().area;
}

std::optional<std::array<double, 3>> Section::eic() const {
    if (!material) return std::nullopt;
    const double e = material->elastic_modulus;
    const AreaMoments m = geometry.area_moments();
    return std::array<double, 3>{e * m.ixx_c, e * m.iyy_c, e * m.ixy_c};
}

Result<double> Section::torsion_constant(const Section& section, const MeshOptions& options, Stop stop) {
    auto regions = warping_per_region(section, options, stop);
    if (!regions) return std::unexpected(regions.error());
    // From -0.0, the neutral element of floating addition.
    double j = -0.0;
    for (const fea::WarpingResults& w : *regions) j += w.j;
    return j;
}

std::vector<Point> refinement_seeds(const Mesh& mesh, std::span<const Point> centroidal_nodes,
                                    std::span<const double> omega) {
    const std::size_t ne = mesh.elements.size();
    const fea::ShapePoint centre = fea::shape_point(1.0 / 3.0, 1.0 / 3.0);
    std::vector<Point> grad(ne);
    std::vector<double> area(ne);
    for (std::size_t e = 0; e < ne; ++e) {
        const Tri6& el = mesh.elements[e];
        const fea::MappedPoint mp = fea::map_point(fea::element_nodes(el, centroidal_nodes), centre);
        const auto g = fea::element_indices(el);
        Point ge{0.0, 0.0};
        for (int i = 0; i < 6; ++i) {
            ge.x += omega[g[i]] * mp.dndx[i];
            ge.y += omega[g[i]] * mp.dndy[i];
        }
        grad[e] = ge;
        area[e] = std::fabs(mp.det_j) / 2.0;
    }

    // Area-weighted nodal average of the element gradients.
    const std::size_t nn = mesh.nodes.size();
    std::vector<Point> sum(nn, Point{0.0, 0.0});
    std::vector<double> weight(nn, 0.0);
    for (std::size_t e = 0; e < ne; ++e) {
        for (const std::uint64_t n : fea::element_indices(mesh.elements[e])) {
            sum[n].x += area[e] * grad[e].x;
            sum[n].y += area[e] * grad[e].y;
            weight[n] += area[e];
        }
    }
    std::vector<Point> smooth(nn, Point{0.0, 0.0});
    for (std::size_t n = 0; n < nn; ++n) {
        if (weight[n] > 0.0) smooth[n] = {sum[n].x / weight[n], sum[n].y / weight[n]};
    }

    std::vector<double> eta(ne);
    double eta_max = 0.0;
    for (std::size_t e = 0; e < ne; ++e) {
        Point mean{0.0, 0.0};
        for (const std::uint64_t n : fea::element_indices(mesh.elements[e])) {
            mean.x += smooth[n].x;
            mean.y += smooth[n].y;
        }
        mean = {mean.x / 6.0, mean.y / 6.0};
        eta[e] = std::hypot(grad[e].x - mean.x, grad[e].y - mean.y) * std::sqrt(area[e]);
        eta_max = std::fmax(eta_max, eta[e]);  // fmax passes over NaN
    }

    std::vector<Point> seeds;
    if (!(eta_max > 0.0)) return seeds;
    for (std::size_t e = 0; e < ne; ++e) {
        if (!(eta[e] >= 0.5 * eta_max)) continue;
        const Tri6& el = mesh.elements[e];
        const Point a = mesh.nodes[el.c0], b = mesh.nodes[el.c1], c = mesh.nodes[el.c2];
        seeds.push_back({(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0});
    }
    return seeds;
}

}  // namespace tavrix::section
