// Warping property recovery from the solved fields.
#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

#include <cmath>
#include <new>

#include "tavrix/material/checks.hpp"
#include "tavrix/planar.hpp"
#include "tavrix/properties.hpp"
#include "tavrix/warping.hpp"

namespace tavrix::fea {
namespace {

// Elements per part of the reduction; the parts are fixed by the element count alone.
constexpr std::size_t kReductionGrain = 256;

constexpr const char* kOutOfMemory = "warping recovery failed: \"out of memory\"";

void add_element(Recovery& r, const ElementNodes& p, const std::array<std::uint64_t, 6>& g,
                 const Solve& solve, double modulus, double nu_e, const AreaMoments& m,
                 const PrincipalAxes& axes, const IntegrationRule& rule) {
    std::array<double, 6> om{}, ps{}, ph{};
    for (int i = 0; i < 6; ++i) {
        om[i] = solve.omega[g[i]];
        ps[i] = solve.psi[g[i]];
        ph[i] = solve.phi[g[i]];
    }
    const double half_nu = nu_e / 2.0;
    // The gradients are taken in natural derivatives and made Cartesian by the inverse
    // Jacobian, which a straight-sided element has the same at every point.
    const bool straight = straight_sided(p, {m.cx, m.cy});
    InverseMap inv = straight ? affine_map(p) : InverseMap{};
    for (int q = 0; q < 4; ++q) {
        const ShapePoint& s = rule.points[q];
        if (!straight) inv = inverse_map(p, s);
        const double c = rule.weights[q] * inv.det_j / 2.0 * modulus;
        double w = 0.0, w_xi = 0.0, w_eta = 0.0, psi_xi = 0.0, psi_eta = 0.0, phi_xi = 0.0, phi_eta = 0.0;
        for (int i = 0; i < 6; ++i) {
            w += s.n[i] * om[i];
            w_xi += s.dxi[i] * om[i];
            w_eta += s.deta[i] * om[i];
            psi_xi += s.dxi[i] * ps[i];
            psi_eta += s.deta[i] * ps[i];
            phi_xi += s.dxi[i] * ph[i];
            phi_eta += s.deta[i] * ph[i];
        }
        const double psi_x = inv.xi_x * psi_xi + inv.eta_x * psi_eta, psi_y = inv.xi_y * psi_xi + inv.eta_y * psi_eta;
        const double phi_x = inv.xi_x * phi_xi + inv.eta_x * phi_eta, phi_y = inv.xi_y * phi_xi + inv.eta_y * phi_eta;
        const double w_x = inv.xi_x * w_xi + inv.eta_x * w_eta, w_y = inv.xi_y * w_xi + inv.eta_y * w_eta;
        const Point at = mapped_point(p, s);
        const double x = at.x, y = at.y;
        // The shear strains of unit twist, whose energy is the torsion constant.
        const double gx = w_x - y, gy = w_y + x;
        const double rr = x * x + y * y;
        const ShearTerms t = shear_terms(x, y, m);
        const double ex = psi_x - half_nu * t.d1, ey = psi_y - half_nu * t.d2;
        const double hx = phi_x - half_nu * t.h1, hy = phi_y - half_nu * t.h2;
        const double x11 = axes.x11(x, y), y22 = axes.y22(x, y);

        r.weighted_area += c;
        r.torsion_energy += c * (gx * gx + gy * gy);
        r.omega_integral += c * w;
        r.omega_square_integral += c * w * w;
        r.x_omega_integral += c * x * w;
        r.y_omega_integral += c * y * w;
        r.centre_x_integral += c * (m.iyy_c * x + m.ixy_c * y) * rr;
        r.centre_y_integral += c * (m.ixx_c * y + m.ixy_c * x) * rr;
        r.poisson_centre_x_integral += c * half_nu * (m.iyy_c * x + m.ixy_c * y) * rr;
        r.poisson_centre_y_integral += c * half_nu * (m.ixx_c * y + m.ixy_c * x) * rr;
        r.shear_energy_x += c * (ex * ex + ey * ey);
        r.shear_energy_y += c * (hx * hx + hy * hy);
        r.shear_energy_xy += c * (ex * hx + ey * hy);
        r.mono_x_integral += c * (x * x * y + y * y * y);
        r.mono_y_integral += c * (x * y * y + x * x * x);
        r.mono_11_integral += c * (x11 * x11 * y22 + y22 * y22 * y22);
        r.mono_22_integral += c * (x11 * y22 * y22 + x11 * x11 * x11);
    }
}

// Sequential dot product in node order over the indices present in both vectors.
double dot(const std::vector<double>& a, const std::vector<double>& b) {
    double s = -0.0;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) s += a[i] * b[i];
    return s;
}

// What the elastic centre and the shear areas are read from, in the weighting of the shear
// denominator: the moment about the centroid of the Poisson part of each unit flexure stress
// field (centre_x for the force along y, centre_y for the one along x), the torsion load times
// each shear function (the moment of the rest, f·psi = -∫ k (x psi_y - y psi_x) dA), and the
// three shear energies.
struct FlexureTerms {
    double centre_x = 0.0;
    double centre_y = 0.0;
    double f_phi = 0.0;
    double f_psi = 0.0;
    double energy_x = 0.0;
    double energy_y = 0.0;
    double energy_xy = 0.0;
};

// The elastic centre is where the resultant of the shear stresses of flexure acts; the shear
// areas are the shear rigidity of the energy of those stresses (a_s = ds² / energy). `area`
// enters the principal shear areas as a factor that cancels.
void set_flexure(WarpingResults& w, const FlexureTerms& t, double ds, const PrincipalAxes& axes, double area) {
    w.x_se = (t.centre_x - t.f_phi) / ds;
    w.y_se = (t.centre_y + t.f_psi) / ds;
    const double ds2 = ds * ds;
    w.a_sx = ds2 / t.energy_x;
    w.a_sy = ds2 / t.energy_y;
    w.a_sxy = ds2 / t.energy_xy;
    w.x11_se = axes.x11(w.x_se, w.y_se);
    w.y22_se = axes.y22(w.x_se, w.y_se);
    const double a_xx = t.energy_x * area / ds2;
    const double a_yy = t.energy_y * area / ds2;
    const double a_xy = t.energy_xy * area / ds2;
    const double c = axes.cos, sn = axes.sin;
    const double a_11 = c * c * a_xx + 2.0 * sn * c * a_xy + sn * sn * a_yy;
    const double a_22 = c * c * a_yy - 2.0 * sn * c * a_xy + sn * sn * a_xx;
    w.a_s11 = area / a_11;
    w.a_s22 = area / a_22;
}

}  // namespace

Recovery& Recovery::operator+=(const Recovery& o) {
    weighted_area += o.weighted_area;
    torsion_energy += o.torsion_energy;
    omega_integral += o.omega_integral;
    omega_square_integral += o.omega_square_integral;
    x_omega_integral += o.x_omega_integral;
    y_omega_integral += o.y_omega_integral;
    centre_x_integral += o.centre_x_integral;
    centre_y_integral += o.centre_y_integral;
    poisson_centre_x_integral += o.poisson_centre_x_integral;
    poisson_centre_y_integral += o.poisson_centre_y_integral;
    shear_energy_x += o.shear_energy_x;
    shear_energy_y += o.shear_energy_y;
    shear_energy_xy += o.shear_energy_xy;
    mono_x_integral += o.mono_x_integral;
    mono_y_integral += o.mono_y_integral;
    mono_11_integral += o.mono_11_integral;
    mono_22_integral += o.mono_22_integral;
    return *this;
}

PrincipalAxes principal_axes(double ixx, double iyy, double ixy) {
    PrincipalAxes a;
    const double mean = (ixx + iyy) / 2.0;
    const double radius = std::sqrt(0.25 * (ixx - iyy) * (ixx - iyy) + ixy * ixy);
    a.i11 = mean + radius;
    a.i22 = properties::minor_principal_moment(properties::moment_determinant(ixx, iyy, ixy), a.i11);
    // Without distinct principal axes (a square, a regular polygon) every pair of axes is
    // principal: the axes x and y, not a turn read from the rounding of the moments.
    const bool undefined = planar::principal_axes_undefined(ixx, iyy, ixy);
    const double half_diff = undefined ? 0.0 : (ixx - iyy) / 2.0;
    // A product moment that is rounding noise is an exact, positive zero: atan2 reads the
    // sign of a zero, and atan2(+0, -0) would be a half turn.
    const double p = undefined || std::fabs(ixy) <= kProductMomentNoise * std::fabs(a.i11) ? 0.0 : ixy;
    const double r = std::sqrt(half_diff * half_diff + p * p);
    // ixx - i11 = d - R cancels when d > 0; (d - R)(d + R) = -p² gives it exactly there.
    double lead = half_diff > 0.0 ? -(p * p) / (half_diff + r) : half_diff - r;
    if (lead == 0.0) lead = 0.0;  // no negative zero either
    a.angle = std::atan2(lead, p);
    a.cos = std::cos(a.angle);
    a.sin = std::sin(a.angle);
    return a;
}

Recovery recover_scalars(const Solve& solve, std::span<const Tri6> elements,
                         std::span<const Point> centroidal_nodes, const AreaMoments& moments,
                         const PrincipalAxes& axes, std::span<const double> moduli,
                         std::span<const double> poisson) {
    const IntegrationRule rule = integration_rule();
    return tbb::parallel_deterministic_reduce(
        tbb::blocked_range<std::size_t>(0, elements.size(), kReductionGrain), Recovery{},
        [&](const tbb::blocked_range<std::size_t>& range, Recovery acc) {
            for (std::size_t e = range.begin(); e != range.end(); ++e) {
                const Tri6& el = elements[e];
                add_element(acc, element_nodes(el, centroidal_nodes), element_indices(el), solve, moduli[e],
                            poisson[e], moments, axes, rule);
            }
            return acc;
        },
        [](Recovery a, const Recovery& b) { return a += b; });
}

Result<WarpingResults> recover_warping_weighted(const Solve& solve, std::span<const Tri6> elements,
                                                std::span<const Point> centroidal_nodes, double nu,
                                                const AreaMoments& moments,
                                                std::span<const double> moduli,
                                                std::span<const double> poisson) {
    const double ixx = moments.ixx_c, iyy = moments.iyy_c, ixy = moments.ixy_c;
    // For a thin part at a slant, d is a small difference of large products.
    const double d = properties::moment_determinant(ixx, iyy, ixy);
    const double ds = 2.0 * (1.0 + nu) * d;
    // Relative to the section's own size: d scales as a length to the eighth power, so an
    // absolute floor refused every section smaller than about 0.05 mm across (or one drawn in
    // metres). d is never negative; it vanishes against ixx * iyy only for a line of material.
    // A NaN moment does not trip the gate.
    const double floor = 1e-12 * std::fabs(ixx) * std::fabs(iyy);
    if (floor > std::fabs(ds) || ds == 0.0) {
        return fail(ErrorKind::SingularWarpingSystem, "degenerate section: shear denominator ~ 0");
    }
    const PrincipalAxes axes = principal_axes(ixx, iyy, ixy);
    Recovery s;
    try {
        s = recover_scalars(solve, elements, centroidal_nodes, moments, axes, moduli, poisson);
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::SingularWarpingSystem, kOutOfMemory);
    }

    const double f_phi = dot(solve.f_torsion, solve.phi);
    const double f_psi = dot(solve.f_torsion, solve.psi);
    const double area = s.weighted_area;

    WarpingResults w;
    // ixx + iyy - ω·f in exact arithmetic, where the solve satisfies K ω = f; but for a thin
    // part ω·f matches ixx + iyy to all but the last digits, so their difference is rounding.
    // The energy integral is a sum of squares, right to the last digits of each.
    w.j = s.torsion_energy;
    // The Trefftz centre is the pole that makes ∫ x ω_P and ∫ y ω_P vanish, ω_P = ω - y0 x + x0 y
    // the warping function about the pole (x0, y0); it minimises the normalised ∫ ω_P², and
    // that least value is the warping constant. Both follow from the warping function alone.
    w.x_st = (ixy * s.x_omega_integral - iyy * s.y_omega_integral) / d;
    w.y_st = (ixx * s.x_omega_integral - ixy * s.y_omega_integral) / d;
    w.cw = s.omega_square_integral - s.omega_integral * s.omega_integral / area - w.y_st * s.x_omega_integral +
           w.x_st * s.y_omega_integral;
    w.x11_st = axes.x11(w.x_st, w.y_st);
    w.y22_st = axes.y22(w.x_st, w.y_st);
    set_flexure(w,
                FlexureTerms{(nu / 2.0) * s.centre_x_integral, (nu / 2.0) * s.centre_y_integral, f_phi, f_psi,
                             s.shear_energy_x, s.shear_energy_y, s.shear_energy_xy},
                ds, axes, area);
    // The Wagner terms about the centre of twist, the Trefftz centre.
    const double bx = s.mono_x_integral / ixx - 2.0 * w.y_st;
    w.beta_x_plus = -bx;
    w.beta_x_minus = bx;
    const double by = s.mono_y_integral / iyy - 2.0 * w.x_st;
    w.beta_y_plus = -by;
    w.beta_y_minus = by;
    const double b11 = s.mono_11_integral / axes.i11 - 2.0 * w.y22_st;
    w.beta_11_plus = -b11;
    w.beta_11_minus = b11;
    const double b22 = s.mono_22_integral / axes.i22 - 2.0 * w.x11_st;
    w.beta_22_plus = -b22;
    w.beta_22_minus = b22;
    return w;
}

void replace_flexure(WarpingResults& w, const Recovery& flexure_sums, const Solve& flexure, double scale, double nu,
                     const AreaMoments& moments) {
    const double ds = 2.0 * (1.0 + nu) * properties::moment_determinant(moments.ixx_c, moments.iyy_c, moments.ixy_c);
    const PrincipalAxes axes = principal_axes(moments.ixx_c, moments.iyy_c, moments.ixy_c);
    const Recovery& s = flexure_sums;
    set_flexure(w,
                FlexureTerms{scale * s.poisson_centre_x_integral, scale * s.poisson_centre_y_integral,
                             scale * dot(flexure.f_torsion, flexure.phi), scale * dot(flexure.f_torsion, flexure.psi),
                             scale * s.shear_energy_x, scale * s.shear_energy_y, scale * s.shear_energy_xy},
                ds, axes, scale * s.weighted_area);
}

Result<WarpingResults> recover_warping(const Solve& solve, std::span<const Tri6> elements,
                                       std::span<const Point> centroidal_nodes, double nu,
                                       const AreaMoments& moments) {
    try {
        const std::vector<double> moduli(elements.size(), 1.0);
        const std::vector<double> poisson(elements.size(), nu);
        return recover_warping_weighted(solve, elements, centroidal_nodes, nu, moments, moduli, poisson);
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::SingularWarpingSystem, kOutOfMemory);
    }
}

Result<WarpingResults> warping(const Mesh& mesh, const AreaMoments& moments, double nu, Stop stop) {
    if (auto ok = material::require_poissons_ratio("poissons_ratio", nu); !ok) return std::unexpected(ok.error());
    auto solve = assemble_and_solve(mesh, moments, nu, stop);
    if (!solve) return std::unexpected(solve.error());
    if (stop.requested()) return interrupted();
    try {
        const std::vector<Point> local = centroidal_nodes(mesh, moments);
        return recover_warping(*solve, mesh.elements, local, nu, moments);
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::SingularWarpingSystem, kOutOfMemory);
    }
}

}  // namespace tavrix::fea
