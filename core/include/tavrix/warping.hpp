// Warping property recovery: torsion and warping constants, shear centres, shear areas and
// monosymmetry constants of a section from its solved warping and shear functions; and the
// principal axes that every principal-axis quantity of the section analysis is taken on.
#pragma once

#include <span>

#include "tavrix/error.hpp"
#include "tavrix/fea.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/mesh.hpp"

namespace tavrix::fea {

// Principal second moments and the principal angle of centroidal moments (ixx = ∫y²,
// iyy = ∫x², ixy = ∫xy). `angle` = atan2(ixx - i11, ixy) in radians; the principal
// coordinates of (x, y) are x11 = x cos + y sin and y22 = -x sin + y cos.
//
// ixx - i11 is formed without cancellation (as -ixy² / (d + R) when d = (ixx - iyy)/2 > 0),
// and a product moment within kProductMomentNoise * i11 of zero counts as exactly +0: the
// rounding residue of a symmetric section then cannot turn its axes by a quarter or half
// turn, so such a section has exactly the axes x and y (the 11 axis on x when ixx >= iyy,
// on y, angle -pi/2, when ixx < iyy). Moments without distinct principal axes
// (planar::principal_axes_undefined) have angle 0 whatever their rounding.
struct PrincipalAxes {
    double i11 = 0.0;
    double i22 = 0.0;
    double angle = 0.0;
    double cos = 1.0;
    double sin = 0.0;

    double x11(double x, double y) const { return x * cos + y * sin; }
    double y22(double x, double y) const { return -x * sin + y * cos; }
};

// Relative size below which a product moment is taken for rounding noise: the product
// moment comes from origin-based sums less a parallel-axis term, whose rounding grows with
// the square of the section's distance from the origin.
inline constexpr double kProductMomentNoise = 1e-10;

PrincipalAxes principal_axes(double ixx, double iyy, double ixy);

// The 23 warping properties; lengths from the centroid. With element moduli, j, cw, the
// shear areas and the monosymmetry integrals carry the modulus weighting.
//
// Two centres: the elastic one (x_se, y_se), through which the shear stresses of flexure pass,
// and the Trefftz one (x_st, y_st), the pole about which the warping function has no first
// moments. The warping constant and the monosymmetry constants are geometric: they are taken
// about the Trefftz centre, where the normalised integral of the squared warping function is
// least, and so do not move with Poisson's ratio, as the elastic centre does.
struct WarpingResults {
    double j = 0.0;
    double cw = 0.0;
    double x_se = 0.0;
    double y_se = 0.0;
    double x_st = 0.0;
    double y_st = 0.0;
    double a_sx = 0.0;
    double a_sy = 0.0;
    double a_sxy = 0.0;
    double beta_x_plus = 0.0;
    double beta_x_minus = 0.0;
    double beta_y_plus = 0.0;
    double beta_y_minus = 0.0;
    double x11_se = 0.0;
    double y22_se = 0.0;
    double x11_st = 0.0;
    double y22_st = 0.0;
    double a_s11 = 0.0;
    double a_s22 = 0.0;
    double beta_11_plus = 0.0;
    double beta_11_minus = 0.0;
    double beta_22_plus = 0.0;
    double beta_22_minus = 0.0;
};

// The integrals of the recovery, each weighted by the element modulus.
struct Recovery {
    double weighted_area = 0.0;
    double torsion_energy = 0.0;  // ∫ E [(ω_x − y)² + (ω_y + x)²] dA, the torsion constant
    double omega_integral = 0.0;
    double omega_square_integral = 0.0;
    double x_omega_integral = 0.0;
    double y_omega_integral = 0.0;
    double centre_x_integral = 0.0;  // ∫ E (iyy x + ixy y)(x² + y²) dA
    double centre_y_integral = 0.0;  // ∫ E (ixx y + ixy x)(x² + y²) dA
    // The same with each element's own Poisson's ratio over 2 inside: a flexure solve whose
    // elements differ in ratio takes its elastic centre from these.
    double poisson_centre_x_integral = 0.0;
    double poisson_centre_y_integral = 0.0;
    double shear_energy_x = 0.0;
    double shear_energy_y = 0.0;
    double shear_energy_xy = 0.0;
    double mono_x_integral = 0.0;
    double mono_y_integral = 0.0;
    double mono_11_integral = 0.0;
    double mono_22_integral = 0.0;

    Recovery& operator+=(const Recovery& o);
};

// The recovery integrals over the mesh, one parallel reduction over the elements. The
// split of the element range into parts is fixed, so the sums are the same bit for bit on
// any number of threads.
Recovery recover_scalars(const Solve& solve, std::span<const Tri6> elements,
                         std::span<const Point> centroidal_nodes, const AreaMoments& moments,
                         const PrincipalAxes& axes, std::span<const double> moduli,
                         std::span<const double> poisson);

// Warping properties of a single-material solve (unit moduli, Poisson's ratio nu).
// Fails with SingularWarpingSystem when the shear denominator vanishes.
Result<WarpingResults> recover_warping(const Solve& solve, std::span<const Tri6> elements,
                                       std::span<const Point> centroidal_nodes, double nu,
                                       const AreaMoments& moments);

// The same with a modulus and a Poisson's ratio per element (one entry each per element).
Result<WarpingResults> recover_warping_weighted(const Solve& solve, std::span<const Tri6> elements,
                                                std::span<const Point> centroidal_nodes, double nu,
                                                const AreaMoments& moments,
                                                std::span<const double> moduli,
                                                std::span<const double> poisson);

// The elastic shear centres and the shear areas of a section whose flexure was solved apart
// from its warping: a composite whose materials differ in Poisson's ratio takes its warping
// from the solve weighted by the elastic moduli, its flexure from the one weighted by the
// shear moduli G_e (fea.hpp, ShearLoads). `flexure_sums` are the recovery integrals of that
// solve `flexure`, taken with the weights it was assembled with; `scale` turns those weights
// into the weighting of the shear denominator 2 (1 + nu) (ixx iyy - ixy²) of `moments`
// (2 (1 + nu) for weights G_e = E_e / (2 (1 + nu_e)), so that with one ratio the weights are
// the moduli). Overwrites x_se, y_se, a_sx, a_sy, a_sxy, x11_se, y22_se, a_s11 and a_s22 of
// `w`, and nothing else. The shear denominator is the caller's to have checked.
void replace_flexure(WarpingResults& w, const Recovery& flexure_sums, const Solve& flexure, double scale, double nu,
                     const AreaMoments& moments);

// Assemble, solve and recover in one call on a ready mesh; `stop` is polled between the stages.
// A Poisson's ratio outside (-1, 0.5] is refused first (UnsupportedOperation "poissons_ratio must
// lie in (-1, 0.5], got {}").
Result<WarpingResults> warping(const Mesh& mesh, const AreaMoments& moments, double nu, Stop stop = {});

}  // namespace tavrix::fea
