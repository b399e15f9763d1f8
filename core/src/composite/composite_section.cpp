// Transformed-section properties, yield moments and the modulus-weighted warping analysis of
// composite sections.
#include <tbb/parallel_invoke.h>

#include <cmath>
#include <new>
#include <string>
#include <utility>

#include "parallel/pool_share.hpp"
#include "tavrix/composite_section.hpp"
#include "tavrix/material/checks.hpp"
#include "tavrix/planar.hpp"
#include "tavrix/properties.hpp"
#include "tavrix/section.hpp"

namespace tavrix {
namespace composite {
namespace {

constexpr const char* kOutOfMemory = "composite analysis failed: \"out of memory\"";

// Whether every region's Poisson's ratio is within 1e-12 of the first region's (a NaN ratio
// is not): the shear moduli are then the elastic moduli times one factor.
bool one_poisson_ratio(std::span<const MaterialRegion> regions) {
    const double first = regions.front().material.poissons_ratio;
    for (const MaterialRegion& r : regions) {
        if (!(std::fabs(r.material.poissons_ratio - first) < 1e-12)) return false;
    }
    return true;
}

// The solve weighted by the shear moduli, for materials that differ in Poisson's ratio. Its
// warping function is that of the section's torsion (a material twists with its shear modulus),
// and it solves the section's flexure: with G_e as the element weights the assembly's shear
// loads are G_e (nu_e / 2) ∇N·d + 2 (1 + nu_e) G_e N l = G_e (nu_e / 2) ∇N·d + E_e N l, l the
// bending stress gradient about the modulus-weighted centroid, which is the flexure problem of
// the inhomogeneous section: the operator of each region's shear modulus, the axial stress
// gradient of its elastic modulus and the Poisson term of its own ratio; traction continuity
// at an interface, with its jump of G_i nu_i, is the natural condition of the weak form. Its
// loads sum to the first moment of E about the modulus-weighted centroid: zero, but for
// rounding, which balancing takes from them. With elastic moduli as weights instead, each
// region's equation is scaled by its own 2 (1 + nu_i): the fluxes across an interface no longer
// balance and the stresses do not carry the shear force.
struct ShearWeighted {
    fea::Solve solve;
    fea::Recovery sums;  // its recovery integrals; the torsion energy is gj
    std::vector<double> element_shear_moduli;
};

Result<ShearWeighted> shear_weighted(const CompositeSection& section, const Mesh& mesh, const AreaMoments& weighted,
                                     std::span<const Point> local, std::span<const double> element_poisson,
                                     Stop stop) {
    std::vector<double> shear_moduli;
    shear_moduli.reserve(section.regions.size());
    for (const MaterialRegion& region : section.regions) shear_moduli.push_back(region.material.shear_modulus());
    ShearWeighted out;
    out.element_shear_moduli.reserve(mesh.elements.size());
    for (const std::uint64_t tag : mesh.regions) out.element_shear_moduli.push_back(shear_moduli[tag]);
    auto solve = fea::assemble_and_solve_weighted(mesh, weighted, out.element_shear_moduli, element_poisson,
                                                  fea::ShearLoads::Balanced, stop);
    if (!solve) return std::unexpected(std::move(solve.error()));
    const fea::PrincipalAxes axes = fea::principal_axes(weighted.ixx_c, weighted.iyy_c, weighted.ixy_c);
    out.sums = fea::recover_scalars(*solve, mesh.elements, local, weighted, axes, out.element_shear_moduli,
                                    element_poisson);
    out.solve = std::move(*solve);
    return out;
}

Result<CompositeSolvedSection> analyze_impl(const CompositeSection& section, std::span<const double> sizes,
                                            const MeshOptions& options, Stop stop) {
    auto mesh = CompositeSection::mesh(section, sizes, options, stop);
    if (!mesh) return std::unexpected(std::move(mesh.error()));
    if (stop.requested()) return interrupted();

    const std::size_t ne = mesh->elements.size();
    std::vector<double> moduli, poisson;
    moduli.reserve(ne);
    poisson.reserve(ne);
    for (const std::uint64_t tag : mesh->regions) {
        moduli.push_back(section.regions[tag].material.elastic_modulus);
        poisson.push_back(section.regions[tag].material.poissons_ratio);
    }

    const CompositeResults& r = section.results;
    // The solve and the stresses take the modulus-weighted centroid and moments of the mesh
    // they integrate over, which covers the regions: the transformed-section properties up to
    // rounding, but integrated triangle by triangle, as the shear loads of a thin part at a
    // slant need them (see the single-material analysis).
    const AreaMoments weighted = Mesh::area_moments(*mesh, moduli);
    std::vector<Point> local = fea::centroidal_nodes(*mesh, weighted);
    Result<fea::Solve> solve;
    Result<fea::WarpingResults> warping;
    auto modulus_weighted = [&] {
        solve = fea::assemble_and_solve_weighted(*mesh, weighted, moduli, poisson, fea::ShearLoads::Balanced, stop);
        if (solve) warping = fea::recover_warping_weighted(*solve, mesh->elements, local, r.nu_eff, weighted, moduli, poisson);
    };
    // With one Poisson's ratio the shear moduli are the elastic moduli times one factor: the
    // one solve gives the torsion and the flexure, and gj follows from ej. Otherwise the
    // shear-weighted system is solved too, beside the first: each factorisation runs on one
    // thread, so the two take little more than one.
    const bool one_ratio = one_poisson_ratio(section.regions);
    Result<ShearWeighted> by_shear;
    if (one_ratio) {
        modulus_weighted();
    } else {
        tbb::parallel_invoke(modulus_weighted,
                             [&] { by_shear = shear_weighted(section, *mesh, weighted, local, poisson, stop); });
    }
    // Either solve may have run on a worker, whose polls only read what the other one saw.
    if (stop.stopped()) return interrupted();
    if (!solve) return std::unexpected(std::move(solve.error()));
    if (!warping) return std::unexpected(std::move(warping.error()));
    if (!by_shear) return std::unexpected(std::move(by_shear.error()));

    CompositeSolvedSection out;
    if (one_ratio) {
        out.gj = r.ga * warping->j / r.ea;
    } else {
        ShearWeighted& g = *by_shear;
        out.gj = g.sums.torsion_energy;
        // The shear denominator carries 2 (1 + nu_eff) (ixx iyy - ixy²): the weights G_e times
        // 2 (1 + nu_eff) are those it is in.
        fea::replace_flexure(*warping, g.sums, g.solve, 2.0 * (1.0 + r.nu_eff), r.nu_eff, weighted);
        out.torsion_omega = std::move(g.solve.omega);
        solve->psi = std::move(g.solve.psi);
        solve->phi = std::move(g.solve.phi);
        out.element_shear_moduli = std::move(g.element_shear_moduli);
    }
    for (const MaterialRegion& region : section.regions) out.material_names.push_back(region.material.name);
    // The stress constants from the modulus-weighted moments the solve took (those of its mesh).
    out.constants = stress::make_context(weighted, warping->j, r.nu_eff);
    out.results = r;
    out.warping = *warping;
    out.mesh = std::move(*mesh);
    out.centroidal_nodes = std::move(local);
    out.solve = std::move(*solve);
    out.element_moduli = std::move(moduli);
    out.element_poisson = std::move(poisson);
    return out;
}

}  // namespace

CompositeResults composite_results(std::span<const MaterialRegion> regions) {
    CompositeResults r;
    // The weighted centroid and centroidal moments come from sums about a local origin near
    // the regions: about the caller's origin the parallel-axis terms of a section drawn far
    // away would cancel every digit. The moments about the origin are reported as such.
    planar::Moments e_sums{local_origin(bounds(regions))};
    for (const MaterialRegion& region : regions) {
        const AreaMoments m = region.geometry.area_moments();
        const material::Material& mat = region.material;
        const double e = mat.elastic_modulus;
        r.area += m.area;
        r.ea += e * m.area;
        r.ga += mat.shear_modulus() * m.area;
        r.mass += mat.density * m.area;
        e_sums.add_part(m, e);
        r.e_iyy_o += e * (m.iyy_c + m.area * m.cx * m.cx);
        r.e_ixx_o += e * (m.ixx_c + m.area * m.cy * m.cy);
        r.e_ixy_o += e * (m.ixy_c + m.area * m.cx * m.cy);
    }
    const AreaMoments c = e_sums.about_centroid();  // its area is the sum of E A, r.ea
    r.cx = c.cx;
    r.cy = c.cy;
    r.e_ixx_c = c.ixx_c;
    r.e_iyy_c = c.iyy_c;
    r.e_ixy_c = c.ixy_c;
    r.perimeter = perimeter(regions);
    // The principal values, section moduli and radii of gyration follow from the weighted
    // moments exactly as the geometric ones follow from the plain moments.
    const GeometricResults g = properties::from_moments(
        AreaMoments{r.ea, r.cx, r.cy, r.e_ixx_c, r.e_iyy_c, r.e_ixy_c}, bounds(regions), r.perimeter);
    r.e_i11 = g.i11;
    r.e_i22 = g.i22;
    r.phi_deg = g.phi_deg;
    r.e_zxx_plus = g.zxx_plus;
    r.e_zxx_minus = g.zxx_minus;
    r.e_zyy_plus = g.zyy_plus;
    r.e_zyy_minus = g.zyy_minus;
    r.e_rx = g.rx;
    r.e_ry = g.ry;
    r.e_eff = r.ea / r.area;
    r.g_eff = r.ga / r.area;
    r.nu_eff = r.ea / (2.0 * r.ga) - 1.0;
    return r;
}

Result<void> gate_composite_load(const CompositeStressConstants& constants, const stress::LoadCase& load) {
    return stress::check_load(constants, load, kTorsionGate);
}

}  // namespace composite

namespace {

Result<void> check_reference_modulus(double e_ref) {
    return material::require_finite_positive("reference modulus e_ref", e_ref);
}

}  // namespace

Result<double> CompositeResults::get_ea(double e_ref) const {
    if (auto ok = check_reference_modulus(e_ref); !ok) return std::unexpected(std::move(ok.error()));
    return ea / e_ref;
}

Result<std::array<double, 3>> CompositeResults::get_eic(double e_ref) const {
    if (auto ok = check_reference_modulus(e_ref); !ok) return std::unexpected(std::move(ok.error()));
    return std::array{e_ixx_c / e_ref, e_iyy_c / e_ref, e_ixy_c / e_ref};
}

Result<std::array<double, 2>> CompositeResults::get_eip(double e_ref) const {
    if (auto ok = check_reference_modulus(e_ref); !ok) return std::unexpected(std::move(ok.error()));
    return std::array{e_i11 / e_ref, e_i22 / e_ref};
}

Result<std::array<double, 4>> CompositeResults::get_ez(double e_ref) const {
    if (auto ok = check_reference_modulus(e_ref); !ok) return std::unexpected(std::move(ok.error()));
    return std::array{e_zxx_plus / e_ref, e_zxx_minus / e_ref, e_zyy_plus / e_ref, e_zyy_minus / e_ref};
}

Result<CompositeSection> CompositeSection::from_geometry(CompositeGeometry geometry) {
    auto regions = geometry.resolved_regions();
    if (!regions) return std::unexpected(std::move(regions.error()));
    CompositeSection section;
    section.results = composite::composite_results(*regions);
    section.regions = std::move(*regions);
    return section;
}

YieldMoments CompositeSection::yield_moments(const CompositeSection& section) {
    const CompositeResults& r = section.results;
    const fea::PrincipalAxes axes = fea::principal_axes(r.e_ixx_c, r.e_iyy_c, r.e_ixy_c);
    const double d = properties::moment_determinant(r.e_ixx_c, r.e_iyy_c, r.e_ixy_c);
    double u_xx = 0.0, u_yy = 0.0, u_11 = 0.0, u_22 = 0.0;
    auto visit = [&](const Ring& ring, double e, double fy) {
        for (const Point& p : ring) {
            const double dx = p.x - r.cx, dy = p.y - r.cy;
            // fmax keeps the running maximum when the new value is NaN.
            u_xx = std::fmax(u_xx, std::fabs(e * (r.e_iyy_c * dy - r.e_ixy_c * dx) / d / fy));
            u_yy = std::fmax(u_yy, std::fabs(e * (r.e_ixy_c * dy - r.e_ixx_c * dx) / d / fy));
            u_11 = std::fmax(u_11, std::fabs(axes.y22(dx, dy) * e / axes.i11 / fy));
            u_22 = std::fmax(u_22, std::fabs(axes.x11(dx, dy) * e / axes.i22 / fy));
        }
    };
    for (const MaterialRegion& region : section.regions) {
        const double e = region.material.elastic_modulus, fy = region.material.yield_strength;
        for (const Polygon& p : region.geometry.polygons()) {
            visit(p.exterior, e, fy);
            for (const Ring& h : p.holes) visit(h, e, fy);
        }
    }
    return YieldMoments{1.0 / u_xx, 1.0 / u_yy, 1.0 / u_11, 1.0 / u_22};
}

Result<Mesh> CompositeSection::mesh(const CompositeSection& section, std::span<const double> region_mesh_sizes,
                                    const MeshOptions& options, Stop stop) {
    try {
        std::vector<Geometry> geometries;
        geometries.reserve(section.regions.size());
        for (const MaterialRegion& r : section.regions) geometries.push_back(r.geometry);
        return Mesh::generate_composite(geometries, region_mesh_sizes, options, stop);
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::MeshNotConverged, composite::kOutOfMemory);
    }
}

Result<CompositeSolvedSection> CompositeSection::analyze(const CompositeSection& section,
                                                         std::span<const double> region_mesh_sizes,
                                                         const MeshOptions& options, Stop stop) {
    for (std::size_t r = 0; r < region_mesh_sizes.size(); ++r) {
        const std::string name = "region_mesh_sizes[" + std::to_string(r) + "]";
        if (auto ok = section::check_mesh_size(name, region_mesh_sizes[r]); !ok) return std::unexpected(ok.error());
    }
    try {
        return parallel::share_pool(
            [&] { return composite::analyze_impl(section, region_mesh_sizes, options, stop); });
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::SingularWarpingSystem, composite::kOutOfMemory);
    }
}

}  // namespace tavrix
