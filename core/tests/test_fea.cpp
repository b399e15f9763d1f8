// The warping finite-element solve and the property recovery on hand-made six-node meshes:
// torsion constants against the closed forms of elasticity, the shear area of a rectangle,
// the errors of the assembly, and independence from the number of threads.
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <set>
#include <utility>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "fea/system.hpp"
#include "tavrix/fea.hpp"
#include "tavrix/warping.hpp"
#include "test_fea_meshes.hpp"

using namespace tavrix;
using fea_test::Corner;

namespace {

constexpr double kPi = std::numbers::pi;

void expect_rel(double actual, double expected, double rel) {
    EXPECT_NEAR(actual, expected, rel * std::fabs(expected)) << "expected " << expected;
}

// Saint-Venant torsion constant of a rectangle a x b (a >= b), series of elasticity.
double rectangle_j(double a, double b) {
    if (a < b) std::swap(a, b);
    double sum = 0.0;
    for (int n = 1; n < 200; n += 2) sum += std::tanh(n * kPi * a / (2.0 * b)) / std::pow(n, 5);
    return a * b * b * b * (1.0 / 3.0 - 64.0 / std::pow(kPi, 5) * (b / a) * sum);
}

AreaMoments rectangle_moments(double b, double h, double x0 = 0.0, double y0 = 0.0) {
    return {b * h, x0 + b / 2, y0 + h / 2, b * h * h * h / 12, h * b * b * b / 12, 0.0};
}

AreaMoments ellipse_moments(double a, double b) {
    return {kPi * a * b, 0.0, 0.0, kPi * a * b * b * b / 4, kPi * a * a * a * b / 4, 0.0};
}

fea::WarpingResults solve_ok(const Mesh& mesh, const AreaMoments& m, double nu = 0.0) {
    auto w = fea::warping(mesh, m, nu);
    EXPECT_TRUE(w.has_value()) << (w ? "" : w.error().message());
    return w ? *w : fea::WarpingResults{};
}

// ---------------------------------------------------------------- torsion constants

struct RectCase {
    double b, h;
    int nx, ny;
};

class RectangleTorsion : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectangleTorsion, MatchesSaintVenantSeries) {
    const auto c = GetParam();
    const Mesh mesh = fea_test::rectangle(c.b, c.h, c.nx, c.ny, 3.0, -7.0);
    const auto w = solve_ok(mesh, rectangle_moments(c.b, c.h, 3.0, -7.0));
    expect_rel(w.j, rectangle_j(c.b, c.h), 1e-3);
    // Doubly symmetric: both shear centres at the centroid.
    const double size = std::max(c.b, c.h);
    EXPECT_NEAR(w.x_se, 0.0, 1e-6 * size);
    EXPECT_NEAR(w.y_se, 0.0, 1e-6 * size);
    EXPECT_NEAR(w.x_st, 0.0, 1e-6 * size);
    EXPECT_NEAR(w.y_st, 0.0, 1e-6 * size);
}

INSTANTIATE_TEST_SUITE_P(Aspects, RectangleTorsion,
                         ::testing::Values(RectCase{10, 10, 24, 24}, RectCase{20, 10, 40, 20},
                                           RectCase{100, 10, 160, 16}, RectCase{10, 100, 16, 160}));

TEST(Torsion, CircleEllipseAndHollowCircle) {
    const double r = 5.0;
    expect_rel(solve_ok(fea_test::ellipse(r, r, 24), ellipse_moments(r, r)).j, kPi * std::pow(2 * r, 4) / 32, 1e-3);

    const double a = 8.0, b = 3.0;
    expect_rel(solve_ok(fea_test::ellipse(a, b, 24), ellipse_moments(a, b)).j,
               kPi * a * a * a * b * b * b / (a * a + b * b), 1e-3);

    const double ri = 3.0, ro = 5.0;
    const double i_ring = kPi * (std::pow(ro, 4) - std::pow(ri, 4)) / 4;
    const AreaMoments ring{kPi * (ro * ro - ri * ri), 0.0, 0.0, i_ring, i_ring, 0.0};
    expect_rel(solve_ok(fea_test::annulus(ri, ro, 6, 96), ring).j, 2 * i_ring, 1e-3);
}

TEST(Torsion, EquilateralTriangle) {
    const double a = 12.0;
    const Mesh mesh = fea_test::equilateral(a, 24);
    const auto w = solve_ok(mesh, Mesh::area_moments(mesh));
    expect_rel(w.j, std::sqrt(3.0) * std::pow(a, 4) / 80, 1e-3);
    // Three axes of symmetry meet at the centroid, and so must both shear centres.
    EXPECT_NEAR(std::hypot(w.x_se, w.y_se), 0.0, 1e-6 * a);
    EXPECT_NEAR(std::hypot(w.x_st, w.y_st), 0.0, 1e-6 * a);
}

// ---------------------------------------------------------------- shear

TEST(Shear, RectangleShearAreaIsFiveSixthsWithoutPoisson) {
    // With nu = 0 the shear stress of a rectangle is exactly parabolic over the depth and
    // uniform over the width, which makes the shear area 5/6 of the area in both directions.
    const double b = 6.0, h = 10.0;
    const auto w = solve_ok(fea_test::rectangle(b, h, 24, 40), rectangle_moments(b, h));
    expect_rel(w.a_sx, 5.0 / 6.0 * b * h, 1e-3);
    expect_rel(w.a_sy, 5.0 / 6.0 * b * h, 1e-3);
    // The 11 axis is x (ixx > iyy): principal shear areas are the centroidal ones.
    expect_rel(w.a_s11, w.a_sx, 1e-9);
    expect_rel(w.a_s22, w.a_sy, 1e-9);
}

TEST(Shear, PoissonRatioMakesRectangleShearAreaSmaller) {
    // The anticlastic deformation of a shear force lowers the shear area below 5/6 A for a
    // wide section (Cowper's coefficient 10(1 + nu)/(12 + 11 nu) is the thin-section limit).
    const double b = 10.0, h = 10.0;
    const Mesh mesh = fea_test::rectangle(b, h, 24, 24);
    const auto w0 = solve_ok(mesh, rectangle_moments(b, h), 0.0);
    const auto w3 = solve_ok(mesh, rectangle_moments(b, h), 0.3);
    EXPECT_LT(w3.a_sy, w0.a_sy);
    EXPECT_GT(w3.a_sy, 0.7 * b * h);
    // Torsion does not depend on nu.
    expect_rel(w3.j, w0.j, 1e-12);
}

// ---------------------------------------------------------------- straight and curved elements

TEST(ElementMap, StraightSidedMeansEveryMidsideNodeOnItsMidpointToRounding) {
    const fea::ElementNodes straight{Point{0.0, 0.0}, Point{3.0, 0.5}, Point{1.0, 2.0},
                                     Point{1.5, 0.25}, Point{2.0, 1.25}, Point{0.5, 1.0}};
    EXPECT_TRUE(fea::straight_sided(straight));
    // A midside node one unit in the last place away is still on its midpoint.
    fea::ElementNodes ulp = straight;
    ulp[4].x = std::nextafter(ulp[4].x, 3.0);
    EXPECT_TRUE(fea::straight_sided(ulp));
    // Off by a billionth of the side, or off the side entirely: curved.
    for (int m = 3; m < 6; ++m) {
        fea::ElementNodes bent = straight;
        bent[m].y += 1e-9;
        EXPECT_FALSE(fea::straight_sided(bent)) << m;
    }
    fea::ElementNodes nan = straight;
    nan[5].x = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(fea::straight_sided(nan));
    // The affine map of a straight element is the isoparametric map at any point.
    const fea::InverseMap a = fea::affine_map(straight);
    for (const fea::ShapePoint& sp : fea::integration_rule().points) {
        const fea::InverseMap g = fea::inverse_map(straight, sp);
        EXPECT_NEAR(g.det_j, a.det_j, 1e-14 * std::fabs(a.det_j));
        for (auto [u, v] : {std::pair{g.xi_x, a.xi_x}, {g.eta_x, a.eta_x}, {g.xi_y, a.xi_y}, {g.eta_y, a.eta_y}}) {
            EXPECT_NEAR(u, v, 1e-14);
        }
    }
}

TEST(ElementMap, StraightSidedElementsIntegrateAsTheGeneralMapDoes) {
    // A skewed quadrilateral cut into straight triangles (no symmetry, so both shear centre
    // coordinates and the product moment are live), solved twice: as built, where every element
    // is straight-sided, and with every midside node slid along its side by 1e-9 of the side,
    // which leaves the sides straight but makes the map non-affine, so every element takes the
    // general isoparametric path. The two differ by O(1e-9) in exact arithmetic.
    Mesh mesh = fea_test::rectangle(1.0, 1.0, 12, 9);
    const auto skew = [](Point p) {
        return Point{10.0 * p.x + 3.0 * p.y + 2.0 * p.x * p.y, 1.0 * p.x + 7.0 * p.y - 1.5 * p.x * p.y};
    };
    for (std::uint64_t i = 0; i < mesh.n_corner; ++i) mesh.nodes[i] = skew(mesh.nodes[i]);
    const auto mid = [](Point a, Point b) { return Point{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}; };
    for (const Tri6& e : mesh.elements) {
        mesh.nodes[e.m01] = mid(mesh.nodes[e.c0], mesh.nodes[e.c1]);
        mesh.nodes[e.m12] = mid(mesh.nodes[e.c1], mesh.nodes[e.c2]);
        mesh.nodes[e.m20] = mid(mesh.nodes[e.c2], mesh.nodes[e.c0]);
    }
    Mesh slid = mesh;
    for (const Tri6& e : slid.elements) {
        for (auto [a, b, m] : {std::array{e.c0, e.c1, e.m01}, {e.c1, e.c2, e.m12}, {e.c2, e.c0, e.m20}}) {
            const Point pa = mesh.nodes[a], pb = mesh.nodes[b];
            slid.nodes[m] = {mesh.nodes[m].x + 1e-9 * (pb.x - pa.x), mesh.nodes[m].y + 1e-9 * (pb.y - pa.y)};
        }
    }
    const AreaMoments m = Mesh::area_moments(mesh);
    ASSERT_NE(m.ixy_c, 0.0);
    const auto local = fea::centroidal_nodes(mesh, m);
    const auto local_slid = fea::centroidal_nodes(slid, m);
    for (const Tri6& e : mesh.elements) {
        ASSERT_TRUE(fea::straight_sided(fea::element_nodes(e, local), {m.cx, m.cy}));
        ASSERT_FALSE(fea::straight_sided(fea::element_nodes(e, local_slid), {m.cx, m.cy}));
    }
    const auto a = solve_ok(mesh, m, 0.3), b = solve_ok(slid, m, 0.3);
    const double size = std::sqrt(m.area);
    expect_rel(a.j, b.j, 1e-7);
    expect_rel(a.cw, b.cw, 1e-7);
    expect_rel(a.a_sx, b.a_sx, 1e-7);
    expect_rel(a.a_sy, b.a_sy, 1e-7);
    expect_rel(a.a_sxy, b.a_sxy, 1e-7);
    EXPECT_NEAR(a.x_se, b.x_se, 1e-7 * size);
    EXPECT_NEAR(a.y_se, b.y_se, 1e-7 * size);
    EXPECT_NEAR(a.beta_x_plus, b.beta_x_plus, 1e-7 * size);
    EXPECT_NEAR(a.beta_y_plus, b.beta_y_plus, 1e-7 * size);
    // Not a trivial section: the shear centre sits away from the centroid.
    EXPECT_GT(std::hypot(a.x_se, a.y_se), 1e-3 * size);
}

// ---------------------------------------------------------------- solve records and errors

TEST(Solve, PinsNodeZeroAndKeepsTheAssembledTorsionLoad) {
    const Mesh mesh = fea_test::rectangle(4.0, 2.0, 4, 2);
    auto s = fea::assemble_and_solve(mesh, rectangle_moments(4.0, 2.0), 0.25);
    ASSERT_TRUE(s) << s.error().message();
    ASSERT_EQ(s->omega.size(), mesh.nodes.size());
    EXPECT_EQ(s->omega[0], 0.0);
    EXPECT_EQ(s->psi[0], 0.0);
    EXPECT_EQ(s->phi[0], 0.0);
    // Node 0 is a corner of the rectangle; the torsion load there is the boundary integral
    // of the twist of the section (nonzero at a corner away from the centroid).
    EXPECT_NE(s->f_torsion[0], 0.0);
    // The torsion loads are the divergence of (y, -x) against the shape functions: they sum
    // to zero over the nodes.
    double sum = 0.0, scale = 0.0;
    for (double f : s->f_torsion) {
        sum += f;
        scale += std::fabs(f);
    }
    EXPECT_NEAR(sum, 0.0, 1e-12 * scale);
}

TEST(Solve, ElementModuliScaleTheLoadsButNotTheFields) {
    const Mesh mesh = fea_test::rectangle(5.0, 3.0, 6, 4);
    const AreaMoments m = rectangle_moments(5.0, 3.0);
    const std::vector<double> one(mesh.elements.size(), 1.0), seven(mesh.elements.size(), 7.0),
        nu(mesh.elements.size(), 0.3);
    auto a = fea::assemble_and_solve_weighted(mesh, m, one, nu);
    auto b = fea::assemble_and_solve_weighted(mesh, m, seven, nu);
    ASSERT_TRUE(a && b);
    for (std::size_t i = 0; i < mesh.nodes.size(); ++i) {
        EXPECT_NEAR(b->omega[i], a->omega[i], 1e-10);
        EXPECT_NEAR(b->psi[i], a->psi[i], 1e-10 * m.ixx_c);
        EXPECT_NEAR(b->phi[i], a->phi[i], 1e-10 * m.ixx_c);
        EXPECT_NEAR(b->f_torsion[i], 7.0 * a->f_torsion[i], 1e-12);
    }
    // The unweighted entry is the weighted one with unit moduli, bit for bit.
    auto c = fea::assemble_and_solve(mesh, m, 0.3);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->omega, a->omega);
    EXPECT_EQ(c->f_torsion, a->f_torsion);
}

TEST(Solve, BalancingLeavesAConsistentSystemAlone) {
    // Two materials of one Poisson's ratio, moduli 3 on [0, 2] x [0, 2] and 1 on [2, 4] x [0, 2],
    // about their modulus-weighted centroid: the shear loads sum to zero already, so balancing
    // them changes the shear functions by rounding only.
    const Mesh mesh = fea_test::rectangle(4.0, 2.0, 8, 4);
    std::vector<double> moduli;
    for (const Tri6& e : mesh.elements) {
        const double xc = (mesh.nodes[e.c0].x + mesh.nodes[e.c1].x + mesh.nodes[e.c2].x) / 3.0;
        moduli.push_back(xc < 2.0 ? 3.0 : 1.0);
    }
    const std::vector<double> nu(mesh.elements.size(), 0.3);
    // EA = 3·4 + 1·4 = 16, cx = (12·1 + 4·3) / 16 = 1.5, cy = 1; EIxx = 4 · (2·2³/12) = 16/3;
    // EIyy = 3 (4/3 + 4 · 0.5²) + (4/3 + 4 · 1.5²) = 52/3.
    const AreaMoments weighted{16.0, 1.5, 1.0, 16.0 / 3.0, 52.0 / 3.0, 0.0};
    auto plain = fea::assemble_and_solve_weighted(mesh, weighted, moduli, nu);
    auto balanced = fea::assemble_and_solve_weighted(mesh, weighted, moduli, nu, fea::ShearLoads::Balanced);
    ASSERT_TRUE(plain && balanced);
    EXPECT_EQ(balanced->f_torsion, plain->f_torsion);
    double scale = 0.0;
    for (std::size_t i = 0; i < mesh.nodes.size(); ++i) scale = std::max({scale, std::fabs(plain->psi[i]), std::fabs(plain->phi[i])});
    ASSERT_GT(scale, 0.0);
    for (std::size_t i = 0; i < mesh.nodes.size(); ++i) {
        EXPECT_NEAR(balanced->omega[i], plain->omega[i], 1e-12);
        EXPECT_NEAR(balanced->psi[i], plain->psi[i], 1e-9 * scale) << i;
        EXPECT_NEAR(balanced->phi[i], plain->phi[i], 1e-9 * scale) << i;
    }
}

TEST(Solve, Errors) {
    const AreaMoments m = rectangle_moments(1.0, 1.0);
    // No nodes at all.
    auto empty = fea::assemble_and_solve(Mesh{}, m, 0.0);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().message(), "empty mesh: warping solve on a mesh with no nodes");

    const std::string disjoint =
        "singular warping system: disjoint multi-region section: warping torsion is coupled across "
        "components; solve each connected region separately";
    // Two squares side by side with a gap.
    std::vector<Point> pts{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {3, 0}, {3, 1}, {2, 1}};
    const Mesh two = fea_test::make_mesh(pts, {Corner{0, 1, 2}, Corner{0, 2, 3}, Corner{4, 5, 6}, Corner{4, 6, 7}});
    auto apart = fea::assemble_and_solve(two, m, 0.0);
    ASSERT_FALSE(apart);
    EXPECT_EQ(apart.error().message(), disjoint);

    // One connected square plus a node no element uses.
    Mesh stray = fea_test::rectangle(1.0, 1.0, 2, 2);
    stray.nodes.push_back({5.0, 5.0});
    auto loose = fea::assemble_and_solve(stray, m, 0.0);
    ASSERT_FALSE(loose);
    EXPECT_EQ(loose.error().message(), disjoint);

    // Clockwise elements have a negative Jacobian and a negative-definite stiffness.
    Mesh reversed = fea_test::rectangle(1.0, 1.0, 3, 3);
    for (Tri6& e : reversed.elements) e = Tri6{e.c0, e.c2, e.c1, e.m20, e.m12, e.m01};
    auto cw = fea::assemble_and_solve(reversed, m, 0.0);
    ASSERT_FALSE(cw);
    EXPECT_EQ(cw.error().kind, ErrorKind::SingularWarpingSystem);
    EXPECT_TRUE(cw.error().detail.starts_with(
        "reduced warping system is not positive-definite (degenerate element or numerically singular): \""))
        << cw.error().detail;

    // A degenerate element (three corners on a line) beside a good one.
    const Mesh flat = fea_test::make_mesh({{0, 0}, {1, 0}, {2, 0}, {1, 1}}, {Corner{0, 1, 2}, Corner{0, 2, 3}});
    auto degenerate = fea::assemble_and_solve(flat, m, 0.0);
    ASSERT_FALSE(degenerate);
    EXPECT_TRUE(degenerate.error().detail.starts_with("reduced warping system is not positive-definite"))
        << degenerate.error().detail;
}

TEST(Solve, ElementsSharingOnlyACornerAreOneComponent) {
    // Two triangles touching at one corner (a bow tie): connected, so it solves.
    const Mesh touching = fea_test::make_mesh({{0, 0}, {1, 0}, {0, 1}, {2, 0}, {2, 1}},
                                              {Corner{0, 1, 2}, Corner{1, 3, 4}});
    auto t = fea::assemble_and_solve(touching, Mesh::area_moments(touching), 0.0);
    EXPECT_TRUE(t) << t.error().message();
}

TEST(Solve, TheAssembledSystemInMeshNumbersIsSolvedByTheFields) {
    // The system as the benchmark reads it back (lower triangle in the mesh's numbering) against
    // the fields the solve returns, also in the mesh's numbering: A x = b, row for row. Node 0
    // is pinned: its column is its diagonal 1 alone and its loads are 0. Every entry couples two
    // nodes of one element.
    const Mesh mesh = fea_test::ellipse(7.0, 4.0, 12);
    const AreaMoments m = ellipse_moments(7.0, 4.0);
    const std::vector<double> moduli(mesh.elements.size(), 1.0), nu(mesh.elements.size(), 0.3);
    fea::StagedSolve staged;
    ASSERT_TRUE(staged.assemble(mesh, m, moduli, nu));
    const fea::StagedSolve::LowerTriangle a = staged.lower_triangle();
    const auto b = staged.right_hand_sides();
    ASSERT_TRUE(staged.factorise());
    auto s = staged.solve();
    ASSERT_TRUE(s) << s.error().message();

    const std::size_t n = mesh.nodes.size();
    ASSERT_EQ(a.column_start.size(), n + 1);
    ASSERT_EQ(a.column_start[1] - a.column_start[0], 1);
    EXPECT_EQ(a.row[0], 0);
    EXPECT_EQ(a.value[0], 1.0);
    std::set<std::pair<int, int>> coupled;
    for (const Tri6& e : mesh.elements) {
        for (const std::uint64_t i : fea::element_indices(e)) {
            for (const std::uint64_t j : fea::element_indices(e)) {
                if (i >= j && j != 0) coupled.insert({static_cast<int>(i), static_cast<int>(j)});
            }
        }
    }
    coupled.insert({0, 0});
    std::size_t entries = 0;
    for (std::size_t c = 0; c < n; ++c) {
        for (int k = a.column_start[c]; k < a.column_start[c + 1]; ++k) {
            EXPECT_TRUE(coupled.contains({a.row[k], static_cast<int>(c)})) << a.row[k] << ", " << c;
            if (k > a.column_start[c]) {
                EXPECT_LT(a.row[k - 1], a.row[k]);
            }
            ++entries;
        }
    }
    EXPECT_EQ(entries, coupled.size());

    const std::array<const std::vector<double>*, 3> x{&s->omega, &s->psi, &s->phi};
    for (int field = 0; field < 3; ++field) {
        std::vector<double> ax(n, 0.0);
        double scale = 0.0;
        for (std::size_t c = 0; c < n; ++c) {
            for (int k = a.column_start[c]; k < a.column_start[c + 1]; ++k) {
                const std::size_t r = a.row[k];
                ax[r] += a.value[k] * (*x[field])[c];
                if (r != c) ax[c] += a.value[k] * (*x[field])[r];
                scale = std::max(scale, std::fabs(a.value[k] * (*x[field])[c]));
            }
        }
        EXPECT_EQ(b[field][0], 0.0);
        for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(ax[i], b[field][i], 1e-10 * scale) << field << ", " << i;
    }
}

// The assembled system as a dense symmetric matrix, and its loads, in the mesh's numbering.
struct DenseSystem {
    std::vector<std::vector<double>> k;
    std::array<std::vector<double>, 3> f;
};

DenseSystem dense_system(const Mesh& mesh, const AreaMoments& m) {
    const std::vector<double> moduli(mesh.elements.size(), 1.0), nu(mesh.elements.size(), 0.3);
    fea::StagedSolve staged;
    EXPECT_TRUE(staged.assemble(mesh, m, moduli, nu));
    const fea::StagedSolve::LowerTriangle a = staged.lower_triangle();
    const std::size_t n = mesh.nodes.size();
    DenseSystem out{std::vector<std::vector<double>>(n, std::vector<double>(n, 0.0)), staged.right_hand_sides()};
    for (std::size_t c = 0; c + 1 < a.column_start.size(); ++c) {
        for (int i = a.column_start[c]; i < a.column_start[c + 1]; ++i) {
            out.k[a.row[i]][c] = a.value[i];
            out.k[c][a.row[i]] = a.value[i];
        }
    }
    return out;
}

TEST(Solve, ANodeTwiceInOneElementAddsUpAsTwoNodesJoined) {
    // An imported element may name one node in two places. Its system is that of the same mesh
    // with a node of its own in the second place, at the same point, whose row and column are
    // then added into those of the first.
    const Mesh base = fea_test::rectangle(4.0, 2.0, 4, 2);
    const AreaMoments m = rectangle_moments(4.0, 2.0);
    const std::size_t e = 5;
    Mesh twice = base;
    twice.elements[e].m12 = base.elements[e].m01;
    Mesh apart = base;
    apart.nodes.push_back(base.nodes[base.elements[e].m01]);
    apart.elements[e].m12 = apart.nodes.size() - 1;
    // The element's old m12 stays in the neighbouring element; the mesh stays connected.
    const std::size_t joined = base.elements[e].m01, extra = apart.nodes.size() - 1;
    ASSERT_NE(joined, 0u);

    const DenseSystem t = dense_system(twice, m), s = dense_system(apart, m);
    const std::size_t n = twice.nodes.size();
    std::vector<std::vector<double>> merged(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) merged[i][j] = s.k[i][j];
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (i == joined) continue;
        merged[joined][i] += s.k[extra][i];
        merged[i][joined] += s.k[i][extra];
    }
    merged[joined][joined] += 2.0 * s.k[joined][extra] + s.k[extra][extra];
    double scale = 0.0;
    for (const auto& row : merged) {
        for (const double v : row) scale = std::max(scale, std::fabs(v));
    }
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) EXPECT_NEAR(t.k[i][j], merged[i][j], 1e-12 * scale) << i << ", " << j;
    }
    for (int field = 0; field < 3; ++field) {
        for (std::size_t i = 0; i < n; ++i) {
            const double expected = s.f[field][i] + (i == joined ? s.f[field][extra] : 0.0);
            EXPECT_NEAR(t.f[field][i], expected, 1e-12 * (1.0 + std::fabs(expected))) << field << ", " << i;
        }
    }
}

TEST(Solve, StagesAfterAFailedAssemblyRefuse) {
    // A staged solve whose assembly failed (or never ran) refuses the later stages instead of
    // working on what is left.
    Mesh mesh = fea_test::rectangle(4.0, 2.0, 4, 2);
    mesh.nodes[mesh.elements[1].m01].y = std::numeric_limits<double>::infinity();
    const std::vector<double> moduli(mesh.elements.size(), 1.0), nu(mesh.elements.size(), 0.3);
    fea::StagedSolve failed;
    ASSERT_FALSE(failed.assemble(mesh, rectangle_moments(4.0, 2.0), moduli, nu));
    fea::StagedSolve never;
    for (fea::StagedSolve* staged : {&failed, &never}) {
        auto analysed = staged->analyse();
        ASSERT_FALSE(analysed);
        EXPECT_EQ(analysed.error().detail, "matrix assembly failed: \"nothing assembled\"");
        EXPECT_FALSE(staged->factorise());
        auto solved = staged->solve();
        ASSERT_FALSE(solved);
        EXPECT_EQ(solved.error().detail, "warping solve failed: \"nothing factorised\"");
    }
}

TEST(Solve, ANonFiniteEntryIsNamedByTheNodesOfItsRowAndColumn) {
    Mesh mesh = fea_test::rectangle(4.0, 2.0, 4, 2);
    const std::uint64_t bad = mesh.elements[3].m12;
    mesh.nodes[bad].x = std::numeric_limits<double>::quiet_NaN();
    auto s = fea::assemble_and_solve(mesh, rectangle_moments(4.0, 2.0), 0.3);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().kind, ErrorKind::SingularWarpingSystem);
    const std::string& detail = s.error().detail;
    const std::string lead =
        "reduced warping system is not positive-definite (degenerate element or numerically singular): "
        "\"non-finite entry in row ";
    ASSERT_TRUE(detail.starts_with(lead)) << detail;
    std::uint64_t row = 0, column = 0;
    ASSERT_EQ(std::sscanf(detail.c_str() + lead.size(), "%lu, column %lu", &row, &column), 2) << detail;
    EXPECT_GE(row, column);
    // Only the elements on the bad node have non-finite entries.
    bool found = false;
    for (const Tri6& e : mesh.elements) {
        const auto g = fea::element_indices(e);
        const bool on_bad = std::find(g.begin(), g.end(), bad) != g.end();
        const bool has_both =
            std::find(g.begin(), g.end(), row) != g.end() && std::find(g.begin(), g.end(), column) != g.end();
        found = found || (on_bad && has_both);
    }
    EXPECT_TRUE(found) << detail;
}

// ---------------------------------------------------------------- recovery

TEST(Recovery, ShearDenominatorGateComesFirst) {
    const Mesh mesh = fea_test::rectangle(1.0, 1.0, 2, 2);
    auto s = fea::assemble_and_solve(mesh, rectangle_moments(1.0, 1.0), 0.0);
    ASSERT_TRUE(s);
    const AreaMoments singular{1.0, 0.5, 0.5, 1.0, 1.0, 1.0};  // D = Ixx Iyy - Ixy² = 0
    const auto local = fea::centroidal_nodes(mesh, singular);
    auto w = fea::recover_warping(*s, mesh.elements, local, 0.0, singular);
    ASSERT_FALSE(w);
    EXPECT_EQ(w.error().message(), "singular warping system: degenerate section: shear denominator ~ 0");
    // A NaN moment does not trip the gate.
    const AreaMoments nan{1.0, 0.5, 0.5, std::numeric_limits<double>::quiet_NaN(), 1.0, 0.0};
    EXPECT_TRUE(fea::recover_warping(*s, mesh.elements, local, 0.0, nan));
}

TEST(Recovery, MonosymmetryPairsAreExactNegatives) {
    // An L made of two rectangles: no symmetry at all.
    std::vector<Point> pts{{0, 0}, {6, 0}, {6, 1}, {1, 1}, {1, 4}, {0, 4}};
    const Mesh mesh = fea_test::make_mesh(pts, {Corner{0, 1, 2}, Corner{0, 2, 3}, Corner{0, 3, 4}, Corner{0, 4, 5}});
    const auto w = solve_ok(mesh, Mesh::area_moments(mesh), 0.3);
    EXPECT_EQ(w.beta_x_minus, -w.beta_x_plus);
    EXPECT_EQ(w.beta_y_minus, -w.beta_y_plus);
    EXPECT_EQ(w.beta_11_minus, -w.beta_11_plus);
    EXPECT_EQ(w.beta_22_minus, -w.beta_22_plus);
    EXPECT_NE(w.beta_x_plus, 0.0);
}

TEST(Recovery, MonosymmetryOfATeeFollowsItsDefinition) {
    // A tee symmetric about y: beta_y = 0, and beta_x = -(∫ y (x² + y²) dA / Ixx - 2 y_0)
    // with the integral written out for its two rectangles, y_0 the centre of twist (the
    // Trefftz centre), with or without Poisson's ratio.
    const double bf = 12.0, tf = 2.0, hw = 10.0, tw = 2.0;
    // One mesh: the web [−1, 1] x [0, 10] and the flange [−6, 6] x [10, 12], on one grid.
    const int nx = 48, ny = 48;
    std::vector<Point> grid;
    std::vector<Corner> tris;
    auto id = [&](int i, int j) { return static_cast<std::uint64_t>(j * (nx + 1) + i); };
    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i) grid.push_back({-bf / 2 + bf * i / nx, (hw + tf) * j / ny});
    }
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            const double xc = -bf / 2 + bf * (i + 0.5) / nx, yc = (hw + tf) * (j + 0.5) / ny;
            if (yc < hw && std::fabs(xc) > tw / 2) continue;
            tris.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
            tris.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    }
    // Drop the corner nodes no element uses: renumber.
    std::vector<std::int64_t> used(grid.size(), -1);
    std::vector<Point> kept;
    for (auto& t : tris) {
        for (auto& v : t) {
            if (used[v] < 0) {
                used[v] = static_cast<std::int64_t>(kept.size());
                kept.push_back(grid[v]);
            }
            v = static_cast<std::uint64_t>(used[v]);
        }
    }
    const Mesh mesh = fea_test::make_mesh(kept, tris);
    const AreaMoments m = Mesh::area_moments(mesh);

    // ∫ y (x² + y²) dA about the centroid for a rectangle [x0, x1] x [y0, y1].
    auto rect_integral = [&](double x0, double x1, double y0, double y1) {
        y0 -= m.cy;
        y1 -= m.cy;
        const double ix2 = (x1 * x1 * x1 - x0 * x0 * x0) / 3, iy = (y1 * y1 - y0 * y0) / 2;
        const double iy3 = (std::pow(y1, 4) - std::pow(y0, 4)) / 4;
        return ix2 * iy + (x1 - x0) * iy3;
    };
    const double integral = rect_integral(-tw / 2, tw / 2, 0.0, hw) + rect_integral(-bf / 2, bf / 2, hw, hw + tf);
    for (const double nu : {0.0, 0.3}) {
        SCOPED_TRACE(nu);
        const auto w = solve_ok(mesh, m, nu);
        EXPECT_NEAR(w.beta_x_plus, -(integral / m.ixx_c - 2.0 * w.y_st), 1e-6 * hw);
        EXPECT_NEAR(w.beta_y_plus, 0.0, 1e-6 * hw);
        EXPECT_NEAR(w.x_se, 0.0, 1e-6 * hw);
        // The shear centre of a tee lies near the junction of flange and web.
        EXPECT_NEAR(w.y_se + m.cy, hw + tf / 2, 0.1 * hw);
    }
}

TEST(Recovery, WithoutPoissonElasticAndTrefftzCentresCoincide) {
    // An unequal angle: both centres off the centroid, near the corner of the legs.
    std::vector<Point> pts{{0, 0}, {10, 0}, {10, 1}, {1, 1}, {1, 6}, {0, 6}};
    std::vector<Corner> tris{Corner{0, 1, 2}, Corner{0, 2, 3}, Corner{0, 3, 4}, Corner{0, 4, 5}};
    // Refine by repeated 4-way splits of the corner triangles.
    std::vector<Point> corners(pts);
    for (int round = 0; round < 4; ++round) {
        std::vector<Corner> finer;
        std::map<std::pair<std::uint64_t, std::uint64_t>, std::uint64_t> mid;
        auto midpoint = [&](std::uint64_t a, std::uint64_t b) {
            auto [it, fresh] = mid.try_emplace({std::min(a, b), std::max(a, b)}, corners.size());
            if (fresh) corners.push_back({(corners[a].x + corners[b].x) / 2, (corners[a].y + corners[b].y) / 2});
            return it->second;
        };
        for (const Corner& t : tris) {
            const auto ab = midpoint(t[0], t[1]), bc = midpoint(t[1], t[2]), ca = midpoint(t[2], t[0]);
            finer.push_back({t[0], ab, ca});
            finer.push_back({ab, t[1], bc});
            finer.push_back({ca, bc, t[2]});
            finer.push_back({ab, bc, ca});
        }
        tris = finer;
    }
    const Mesh mesh = fea_test::make_mesh(corners, tris);
    const AreaMoments m = Mesh::area_moments(mesh);
    const auto w = solve_ok(mesh, m, 0.0);
    EXPECT_NEAR(w.x_se, w.x_st, 1e-3);
    EXPECT_NEAR(w.y_se, w.y_st, 1e-3);
    // Thin-walled theory: the shear centre of an angle is the corner of its leg midlines.
    EXPECT_NEAR(w.x_se + m.cx, 0.5, 0.25);
    EXPECT_NEAR(w.y_se + m.cy, 0.5, 0.25);
}

// ---------------------------------------------------------------- threads

template <class T>
bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::bit_cast<std::uint64_t>(a[i]) != std::bit_cast<std::uint64_t>(b[i])) return false;
    }
    return true;
}

TEST(Threads, ResultsDoNotDependOnTheNumberOfThreads) {
    const Mesh mesh = fea_test::ellipse(7.0, 4.0, 30);
    const AreaMoments m = ellipse_moments(7.0, 4.0);
    auto run = [&](int threads) {
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
        auto s = fea::assemble_and_solve(mesh, m, 0.3);
        EXPECT_TRUE(s);
        auto w = fea::recover_warping(*s, mesh.elements, fea::centroidal_nodes(mesh, m), 0.3, m);
        EXPECT_TRUE(w);
        return std::make_pair(*s, *w);
    };
    const auto [s1, w1] = run(1);
    for (int threads : {2, 3, 8}) {
        const auto [sn, wn] = run(threads);
        EXPECT_TRUE(same_bits(s1.f_torsion, sn.f_torsion)) << threads;
        EXPECT_TRUE(same_bits(s1.omega, sn.omega)) << threads;
        EXPECT_TRUE(same_bits(s1.psi, sn.psi)) << threads;
        EXPECT_TRUE(same_bits(s1.phi, sn.phi)) << threads;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(w1.j), std::bit_cast<std::uint64_t>(wn.j)) << threads;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(w1.cw), std::bit_cast<std::uint64_t>(wn.cw)) << threads;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(w1.a_sx), std::bit_cast<std::uint64_t>(wn.a_sx)) << threads;
    }
}

// ---------------------------------------------------------------- principal axes

// Second moments in the principal frame of `a`: ∫y22², ∫x11² and ∫x11 y22.
std::array<double, 3> rotated(const fea::PrincipalAxes& a, double ixx, double iyy, double ixy) {
    const double c = a.cos, s = a.sin;
    return {c * c * ixx - 2 * s * c * ixy + s * s * iyy, s * s * ixx + 2 * s * c * ixy + c * c * iyy,
            -s * c * iyy + (c * c - s * s) * ixy + s * c * ixx};
}

TEST(PrincipalAxes, DiagonaliseTheMoments) {
    for (auto [ixx, iyy, ixy] : {std::array{3.0, 1.0, 0.5}, std::array{1.0, 3.0, -0.7}, std::array{2.0, 2.0, 1.0},
                                 std::array{5.0, 1.0, -2.0}, std::array{1e6, 2.0, 1e-3}}) {
        const auto a = fea::principal_axes(ixx, iyy, ixy);
        const auto r = rotated(a, ixx, iyy, ixy);
        EXPECT_NEAR(r[0], a.i11, 1e-12 * a.i11);
        EXPECT_NEAR(r[1], a.i22, 1e-12 * a.i11);
        EXPECT_NEAR(r[2], 0.0, 1e-12 * a.i11);
        EXPECT_GE(a.i11, a.i22);
    }
}

TEST(PrincipalAxes, ExactAxesForZeroProductMoment) {
    // Ixx >= Iyy: the 11 axis is x, angle exactly 0; Ixx < Iyy: the 11 axis is y, -pi/2.
    EXPECT_EQ(fea::principal_axes(3.0, 1.0, 0.0).angle, 0.0);
    EXPECT_EQ(fea::principal_axes(2.0, 2.0, 0.0).angle, 0.0);
    EXPECT_EQ(fea::principal_axes(1.0, 3.0, 0.0).angle, -kPi / 2);
    EXPECT_EQ(fea::principal_axes(1.0, 3.0, -0.0).angle, -kPi / 2);
    EXPECT_EQ(fea::principal_axes(3.0, 1.0, -0.0).angle, 0.0);
    const auto square = fea::principal_axes(2.0, 2.0, 0.0);
    EXPECT_EQ(square.i11, 2.0);
    EXPECT_EQ(square.i22, 2.0);
}

TEST(PrincipalAxes, RoundingResidueDoesNotTurnASymmetricSection) {
    // Moments of a symmetric section (Ixy = 0) for which (Ixx + Iyy)/2 + R differs from Ixx
    // in the last bit: atan2(Ixx - I11, 0) read that residue as a quarter turn, and a
    // product moment of -1e-17 would read as a half turn.
    const double ixx = 3.7303165983962585, iyy = 0.6288225455292035;
    const double naive_i11 = (ixx + iyy) / 2 + std::sqrt(0.25 * (ixx - iyy) * (ixx - iyy));
    ASSERT_NE(ixx - naive_i11, 0.0);  // the fixture does exercise the residue
    for (double noise : {0.0, -0.0, 1e-17, -1e-17, 3e-12, -3e-12}) {
        const auto a = fea::principal_axes(ixx, iyy, noise);
        EXPECT_EQ(a.angle, 0.0) << noise;
        EXPECT_EQ(a.cos, 1.0);
        EXPECT_EQ(a.sin, 0.0);
        const auto b = fea::principal_axes(iyy, ixx, noise);
        EXPECT_EQ(b.angle, -kPi / 2) << noise;
    }
    // A product moment well above rounding turns the axes by the expected small angle.
    const auto tilted = fea::principal_axes(ixx, iyy, 1e-6);
    EXPECT_NEAR(tilted.angle, -0.5 * std::atan2(2e-6, ixx - iyy), 1e-15);
}

}  // namespace
