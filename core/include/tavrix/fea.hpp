// Finite-element warping solve on six-node triangles: the element integration rule, the
// assembly of the stiffness and the three load vectors, and the sparse Cholesky solve that
// gives the St Venant warping function and the two shear functions of a section.
#pragma once

#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/interrupt.hpp"
#include "tavrix/mesh.hpp"

namespace tavrix::fea {

// Nodal fields of one mesh, one value per node in node order.
struct Solve {
    std::vector<double> omega;      // St Venant warping function, 0 at node 0
    std::vector<double> psi;        // shear function for a shear force along x, 0 at node 0
    std::vector<double> phi;        // shear function for a shear force along y, 0 at node 0
    std::vector<double> f_torsion;  // assembled torsion load vector (entry 0 kept)
};

// The six quadratic shape functions and their natural derivatives at one point, in the
// node order of Tri6 (c0, c1, c2, m01, m12, m20). L1 = xi weighs c0, L2 = eta weighs c1.
struct ShapePoint {
    std::array<double, 6> n{};
    std::array<double, 6> dxi{};
    std::array<double, 6> deta{};
};

inline ShapePoint shape_point(double xi, double eta) {
    const double l1 = xi, l2 = eta, l3 = (1.0 - xi) - eta;
    ShapePoint s;
    s.n = {l1 * (2.0 * l1 - 1.0), l2 * (2.0 * l2 - 1.0), l3 * (2.0 * l3 - 1.0),
           4.0 * l1 * l2,         4.0 * l2 * l3,         4.0 * l3 * l1};
    s.dxi = {4.0 * l1 - 1.0, 0.0, -(4.0 * l3 - 1.0), 4.0 * l2, -4.0 * l2, 4.0 * (l3 - l1)};
    s.deta = {0.0, 4.0 * l2 - 1.0, -(4.0 * l3 - 1.0), 4.0 * l1, 4.0 * (l3 - l2), -4.0 * l1};
    return s;
}

// The four-point rule of the six-node triangle, shared by the assembly and the recovery.
// The weights sum to 1: an integral is the sum of weight * det J / 2 * integrand.
struct IntegrationRule {
    std::array<ShapePoint, 4> points;
    std::array<double, 4> weights;
};

inline IntegrationRule integration_rule() {
    IntegrationRule r;
    r.points = {shape_point(1.0 / 3.0, 1.0 / 3.0), shape_point(0.6, 0.2), shape_point(0.2, 0.6),
                shape_point(0.2, 0.2)};
    r.weights = {-27.0 / 48.0, 25.0 / 48.0, 25.0 / 48.0, 25.0 / 48.0};
    return r;
}

// The six node coordinates of one element, in Tri6 order.
using ElementNodes = std::array<Point, 6>;

inline ElementNodes element_nodes(const Tri6& e, std::span<const Point> nodes) {
    return {nodes[e.c0], nodes[e.c1], nodes[e.c2], nodes[e.m01], nodes[e.m12], nodes[e.m20]};
}

inline std::array<std::uint64_t, 6> element_indices(const Tri6& e) {
    return {e.c0, e.c1, e.c2, e.m01, e.m12, e.m20};
}

// The isoparametric map of one element at one point: signed Jacobian determinant,
// Cartesian shape derivatives and the point's coordinates.
struct MappedPoint {
    double det_j = 0.0;
    double x = 0.0;
    double y = 0.0;
    std::array<double, 6> dndx{};
    std::array<double, 6> dndy{};
};

// The map of one element at one point by its Jacobian determinant and its inverse: the Cartesian
// shape derivatives are dN/dx = xi_x dN/dxi + eta_x dN/deta and dN/dy = xi_y dN/dxi + eta_y dN/deta,
// so a sum over the nodes can be taken in natural derivatives and made Cartesian once.
struct InverseMap {
    double det_j = 0.0;
    double xi_x = 0.0;
    double eta_x = 0.0;
    double xi_y = 0.0;
    double eta_y = 0.0;
};

inline InverseMap inverse_of(double x_xi, double y_xi, double x_eta, double y_eta) {
    const double det = x_xi * y_eta - y_xi * x_eta;
    return {det, y_eta / det, -y_xi / det, -x_eta / det, x_xi / det};
}

// The map at one point of any element.
inline InverseMap inverse_map(const ElementNodes& p, const ShapePoint& s) {
    double x_xi = 0.0, y_xi = 0.0, x_eta = 0.0, y_eta = 0.0;
    for (int i = 0; i < 6; ++i) {
        x_xi += s.dxi[i] * p[i].x;
        y_xi += s.dxi[i] * p[i].y;
        x_eta += s.deta[i] * p[i].x;
        y_eta += s.deta[i] * p[i].y;
    }
    return inverse_of(x_xi, y_xi, x_eta, y_eta);
}

// Whether every midside node lies on the midpoint of its side to within the rounding of the
// coordinates, as the mesher places them: the map is then affine and its Jacobian, taken from the
// corners, the same at every point. The difference from the exact map of such an element is of the
// order of that rounding. Coordinates measured from a shifted `origin` (the centroid) carry the
// rounding of the coordinates before the shift as well, which the tolerance takes in.
inline bool straight_sided(const ElementNodes& p, Point origin = {}) {
    constexpr double kUlps = 4.0 * 2.220446049250313e-16;
    const auto near = [](double a, double b, double m, double o) {
        return std::fabs(m - 0.5 * (a + b)) <= kUlps * (std::fabs(a) + std::fabs(b) + std::fabs(o));
    };
    const auto on_midpoint = [&](const Point& a, const Point& b, const Point& m) {
        return near(a.x, b.x, m.x, origin.x) && near(a.y, b.y, m.y, origin.y);
    };
    return on_midpoint(p[0], p[1], p[3]) && on_midpoint(p[1], p[2], p[4]) && on_midpoint(p[2], p[0], p[5]);
}

// The map of a straight-sided element, the same at every point (L1 = xi weighs c0, L2 = eta c1).
inline InverseMap affine_map(const ElementNodes& p) {
    return inverse_of(p[0].x - p[2].x, p[0].y - p[2].y, p[1].x - p[2].x, p[1].y - p[2].y);
}

// The Cartesian shape derivatives at one point.
inline void cartesian_derivatives(const InverseMap& g, const ShapePoint& s, std::array<double, 6>& dndx,
                                  std::array<double, 6>& dndy) {
    for (int i = 0; i < 6; ++i) {
        dndx[i] = g.xi_x * s.dxi[i] + g.eta_x * s.deta[i];
        dndy[i] = g.xi_y * s.dxi[i] + g.eta_y * s.deta[i];
    }
}

// The point of the element at one point of the rule.
inline Point mapped_point(const ElementNodes& p, const ShapePoint& s) {
    Point out;
    for (int i = 0; i < 6; ++i) {
        out.x += s.n[i] * p[i].x;
        out.y += s.n[i] * p[i].y;
    }
    return out;
}

inline MappedPoint map_point(const ElementNodes& p, const ShapePoint& s) {
    const InverseMap g = inverse_map(p, s);
    const Point at = mapped_point(p, s);
    MappedPoint m;
    m.det_j = g.det_j;
    m.x = at.x;
    m.y = at.y;
    cartesian_derivatives(g, s, m.dndx, m.dndy);
    return m;
}

// The shear terms of a point (x, y) about the centroid: r = x² - y², q = 2xy,
// d1, d2 for the psi load and h1, h2 for the phi load.
struct ShearTerms {
    double d1, d2, h1, h2;
};

inline ShearTerms shear_terms(double x, double y, const AreaMoments& m) {
    const double r = x * x - y * y, q = 2.0 * x * y;
    return {m.ixx_c * r - m.ixy_c * q, m.ixy_c * r + m.ixx_c * q, m.iyy_c * q - m.ixy_c * r,
            -m.iyy_c * r - m.ixy_c * q};
}

// Mesh node coordinates minus the centroid (cx, cy) of `moments`.
std::vector<Point> centroidal_nodes(const Mesh& mesh, const AreaMoments& moments);

// Warping and shear functions of a single-material mesh: unit moduli and Poisson's ratio
// `nu` on every element, the shear loads balanced (ShearLoads below); Interrupted when `stop`
// stops it (polled between the stages).
Result<Solve> assemble_and_solve(const Mesh& mesh, const AreaMoments& moments, double nu, Stop stop = {});

// The error of a section in more than one connected piece (pieces that touch only at points
// are not connected): SingularWarpingSystem, "disjoint multi-region section: ...". The warping
// of such a section is not one problem; each piece is solved on its own.
std::unexpected<TavrixError> disjoint_section();

// How the two shear load vectors enter the solve.
//
// With element weights w_e the shear loads of an element are w_e (nu_e / 2) ∇N·d and
// 2 (1 + nu_e) w_e N (ixx x - ixy y) (and their y counterparts): with the shear moduli
// G_e = E_e / (2 (1 + nu_e)) as weights, the flexure problem of a section of several materials
// (its operator ∇·G ∇, its load E times the bending stress gradient); with one Poisson's ratio,
// any weights proportional to those, the elastic moduli among them. The loads then sum to
// ∫ E (ixx x - ixy y) dA and its y counterpart, zero about the modulus-weighted centroid but
// for the rounding of the centroid, and a long thin part at a slant is sensitive even to that:
// its weak-direction shear load is a small part of the whole, and the pinned node would take
// the residue as a point load, so that the shear functions, and the shear centre and shear
// areas read from them, would depend on which node is node 0. Elastic moduli as weights where
// the ratios differ scale each material's equation by its own 2 (1 + nu_e): the loads no
// longer sum to zero and the shear functions solve no flexure problem.
enum class ShearLoads {
    AsAssembled,  // the loads as integrated
    Balanced,     // each less its resultant: f - (sum f / sum m) m, m_i = ∫ E N_i dA
};

// The same with a modulus and a Poisson's ratio per element (one entry each per element,
// in element order; a precondition, not checked). The centroid of `moments` is the origin
// of the computation, its second moments enter the shear loads. Node 0 is pinned.
// Fails with EmptyMesh for a mesh without nodes, SingularWarpingSystem for a mesh of more
// than one connected component or a system that is not positive-definite, and Interrupted
// when `stop` stops it (polled between the assembly, the factorisation and the solve; each
// of these runs to its end once begun).
Result<Solve> assemble_and_solve_weighted(const Mesh& mesh, const AreaMoments& moments,
                                          std::span<const double> moduli,
                                          std::span<const double> poisson,
                                          ShearLoads shear_loads = ShearLoads::AsAssembled, Stop stop = {});

}  // namespace tavrix::fea
