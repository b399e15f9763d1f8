// The stress field of a solved section: the element evaluation against fields it must
// differentiate exactly, the load gates, the nodal averaging and derived components, the
// independence of the result from the number of threads, and point sampling against linear
// fields the quadratic elements reproduce exactly.
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tavrix/point_location.hpp"
#include "tavrix/section.hpp"
#include "tavrix/stress.hpp"
#include "test_fea_meshes.hpp"

using namespace tavrix;
using section::Section;
using section::SolvedSection;
using stress::LoadCase;
using stress::StressContext;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Geometry outline(std::vector<Ring> rings) {
    auto g = Geometry::from_polygons(rings);
    EXPECT_TRUE(g) << (g ? "" : g.error().message());
    return *g;
}

Ring box(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// An I-section of flanges 120 x 12, web 8, depth 240, lower-left corner of the bottom flange
// at (10, 20): off the origin, so that centroidal and global coordinates differ.
Geometry i_section() {
    const double x0 = 10.0, y0 = 20.0, b = 120.0, d = 240.0, tf = 12.0, tw = 8.0;
    const double wl = x0 + (b - tw) / 2.0, wr = wl + tw;
    return outline({{{x0, y0},
                     {x0 + b, y0},
                     {x0 + b, y0 + tf},
                     {wr, y0 + tf},
                     {wr, y0 + d - tf},
                     {x0 + b, y0 + d - tf},
                     {x0 + b, y0 + d},
                     {x0, y0 + d},
                     {x0, y0 + d - tf},
                     {wl, y0 + d - tf},
                     {wl, y0 + tf},
                     {x0, y0 + tf}}});
}

SolvedSection analyze(const Geometry& g, double mesh_size, double nu = 0.3) {
    auto s = Section::analyze(Section{g, material::Material{"steel", 210000.0, nu, 355.0, 7.85e-9}},
                              section::mesh_options(mesh_size));
    EXPECT_TRUE(s) << (s ? "" : s.error().message());
    return std::move(*s);
}

StressContext context(double j, double delta_s) {
    StressContext c;
    c.area = 10.0;
    c.ixx = 30.0;
    c.iyy = 20.0;
    c.ixy = 0.0;
    c.i11 = 30.0;
    c.i22 = 20.0;
    c.principal_angle = 0.0;
    c.j = j;
    c.delta_s = delta_s;
    c.nu = 0.0;
    return c;
}

std::vector<std::vector<double>> published(const stress::StressResult& r) {
    std::vector<std::vector<double>> out;
    for (const auto& c : stress::kPublished) out.push_back(r.*c.values);
    return out;
}

}  // namespace

// ------------------------------------------------------------------ element evaluation

TEST(ElementStress, DifferentiatesQuadraticFieldsExactlyAtEveryNode) {
    // A six-node triangle reproduces quadratic fields exactly, so their derivatives at the
    // nodes are known: omega = 3x² - 2xy + y, psi = xy, phi = x² - y² (nu = 0).
    const fea::ElementNodes p{Point{1.0, 2.0}, Point{5.0, 3.0}, Point{2.0, 7.0},
                              Point{3.0, 2.5}, Point{3.5, 5.0}, Point{1.5, 4.5}};
    stress::NodalValues omega, psi, phi;
    for (int k = 0; k < 6; ++k) {
        const double x = p[k].x, y = p[k].y;
        omega[k] = 3 * x * x - 2 * x * y + y;
        psi[k] = x * y;
        phi[k] = x * x - y * y;
    }
    // mzz / j = 1, vx / delta_s = 1, vy / delta_s = 2, scale 2.
    const LoadCase load{0, 4, 8, 0, 0, 0, 0, 3};
    const auto s = stress::element_node_stress(p, omega, psi, phi, context(3.0, 4.0), 2.0, 0.0, load);
    for (int k = 0; k < 6; ++k) {
        const double x = p[k].x, y = p[k].y;
        EXPECT_NEAR(s[k][5], 2 * ((6 * x - 2 * y) - y), 1e-10) << k;
        EXPECT_NEAR(s[k][6], 2 * ((-2 * x + 1) + x), 1e-10) << k;
        EXPECT_NEAR(s[k][7], 2 * y, 1e-10) << k;
        EXPECT_NEAR(s[k][8], 2 * x, 1e-10) << k;
        EXPECT_NEAR(s[k][9], 2 * 2 * (2 * x), 1e-10) << k;
        EXPECT_NEAR(s[k][10], 2 * 2 * (-2 * y), 1e-10) << k;
        for (int c = 0; c < 5; ++c) EXPECT_EQ(s[k][c], 0.0);
    }
}

TEST(ElementStress, BendingAndAxialFollowTheFlexureFormula) {
    const fea::ElementNodes p{Point{-4.0, -2.0}, Point{6.0, -1.0}, Point{1.0, 5.0},
                              Point{1.0, -1.5}, Point{3.5, 2.0}, Point{-1.5, 1.5}};
    const stress::NodalValues zero{};
    StressContext c = context(1.0, 1.0);
    // Principal axes turned by -pi/2 (the 11 axis along y), as for a section with ixx < iyy.
    c.principal_angle = -std::numbers::pi / 2.0;
    const LoadCase load{50, 0, 0, 600, 400, 300, 200, 0};
    const auto s = stress::element_node_stress(p, zero, zero, zero, c, 1.0, 0.0, load);
    for (int k = 0; k < 6; ++k) {
        const double x = p[k].x, y = p[k].y;
        EXPECT_DOUBLE_EQ(s[k][0], 50.0 / 10.0);
        EXPECT_NEAR(s[k][1], 600.0 * y / 30.0, 1e-12);
        EXPECT_NEAR(s[k][2], -400.0 * x / 20.0, 1e-12);
        // 11 axis along y: the principal coordinate y cos - x sin is x, tension at x > 0.
        EXPECT_NEAR(s[k][3], 300.0 * x / 30.0, 1e-12);
        // 22 coordinate x cos + y sin = -y: compression where -y > 0.
        EXPECT_NEAR(s[k][4], -200.0 * (-y) / 20.0, 1e-12);
    }
}

TEST(ElementStress, ZeroActionsGiveExactZerosWhateverTheConstants) {
    const fea::ElementNodes p{Point{0, 0}, Point{2, 0}, Point{0, 2}, Point{1, 0}, Point{1, 1}, Point{0, 1}};
    const stress::NodalValues f{1, 2, 3, 4, 5, 6};
    for (const StressContext& c : {context(0.0, 0.0), context(kNaN, kNaN)}) {
        const auto s = stress::element_node_stress(p, f, f, f, c, 1.0, 0.3, LoadCase{});
        for (const auto& node : s)
            for (double v : node) EXPECT_EQ(v, 0.0);
    }
}

// ------------------------------------------------------------------ load gates

struct GateCase {
    const char* name;
    double j, delta_s;
    LoadCase load;
    const char* detail;  // nullptr: passes
};

class LoadGate : public ::testing::TestWithParam<GateCase> {};

TEST_P(LoadGate, RefusesOnlyTheActionsItCannotCarry) {
    const GateCase& g = GetParam();
    // ixx + iyy = 50: the torsion floor is 5e-11.
    const auto r = stress::check_load(context(g.j, g.delta_s), g.load, stress::kTorsionGate);
    if (!g.detail) {
        EXPECT_TRUE(r) << r.error().message();
        return;
    }
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ErrorKind::SingularWarpingSystem);
    EXPECT_EQ(r.error().message(), std::string("singular warping system: ") + g.detail);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadGate,
    ::testing::Values(
        GateCase{"torsion_on_zero_j", 0.0, 1.0, {0, 0, 0, 0, 0, 0, 0, 1}, "torsion stress: J ~ 0"},
        GateCase{"torsion_below_floor", 4.9e-11, 1.0, {0, 0, 0, 0, 0, 0, 0, 1}, "torsion stress: J ~ 0"},
        GateCase{"torsion_at_floor", 5e-11, 1.0, {0, 0, 0, 0, 0, 0, 0, 1}, nullptr},
        GateCase{"torsion_on_nan_j", kNaN, 1.0, {0, 0, 0, 0, 0, 0, 0, 1}, "torsion stress: J ~ 0"},
        GateCase{"shear_x_on_zero_denominator", 1.0, 0.0, {0, 1, 0, 0, 0, 0, 0, 0}, "shear stress: delta_s ~ 0"},
        GateCase{"shear_y_on_infinite_denominator", 1.0, INFINITY, {0, 0, 1, 0, 0, 0, 0, 0},
                 "shear stress: delta_s ~ 0"},
        GateCase{"tiny_denominator_passes", 1.0, 1e-300, {0, 1, 1, 0, 0, 0, 0, 0}, nullptr},
        GateCase{"torsion_is_checked_first", 0.0, 0.0, {0, 1, 0, 0, 0, 0, 0, 1}, "torsion stress: J ~ 0"},
        GateCase{"axial_and_bending_always_pass", 0.0, 0.0, {1, 0, 0, 1, 1, 1, 1, 0}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// An action that is not finite is refused by name before the gates, which it would otherwise
// pass (bending) or trip for the wrong reason (a NaN torsion moment on a section without J).
TEST(LoadCheck, AnActionThatIsNotFiniteIsRefusedByNameBeforeTheGates) {
    const char* names[] = {"n", "vx", "vy", "mxx", "myy", "m11", "m22", "mzz"};
    for (std::size_t a = 0; a < 8; ++a) {
        for (const auto& [value, text] : {std::pair{kNaN, "NaN"}, {INFINITY, "inf"}, {-INFINITY, "-inf"}}) {
            double actions[8] = {1, 0, 0, 0, 0, 0, 0, 0};
            actions[a] = value;
            const LoadCase load{actions[0], actions[1], actions[2], actions[3],
                                actions[4], actions[5], actions[6], actions[7]};
            // j and delta_s of 0 fail both gates: the action's own refusal must come first.
            const auto r = stress::check_load(context(0.0, 0.0), load, stress::kTorsionGate);
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().kind, ErrorKind::UnsupportedOperation);
            EXPECT_EQ(r.error().detail, std::string("load ") + names[a] + " must be a finite number, got " + text);
        }
    }
    // The first in the order n, vx, ..., mzz is named; finite extremes pass.
    const auto both = stress::check_load(context(1.0, 1.0), LoadCase{0, kNaN, 0, 0, 0, 0, 0, INFINITY},
                                         stress::kTorsionGate);
    ASSERT_FALSE(both);
    EXPECT_EQ(both.error().detail, "load vx must be a finite number, got NaN");
    const double big = std::numeric_limits<double>::max();
    EXPECT_TRUE(stress::check_load(context(1.0, 1.0), LoadCase{big, -big, big, -big, big, -big, big, -big},
                                   stress::kTorsionGate));
}

// ------------------------------------------------------------------ averaging, derivation

TEST(NodalAverage, AveragesOverTheElementsThatUseANode) {
    // Two elements sharing the diagonal of a unit square, plus one node no element uses.
    Mesh mesh = fea_test::rectangle(1.0, 1.0, 1, 1);
    mesh.nodes.push_back({5.0, 5.0});
    mesh.regions = {0, 1};
    std::vector<stress::ElementStress> es(2);
    for (int k = 0; k < 6; ++k)
        for (std::size_t c = 0; c < stress::kElementComponents; ++c) {
            es[0][k][c] = 1.0 + c;
            es[1][k][c] = 4.0 + 3.0 * c;
        }
    auto in = [](const Tri6& e, std::uint64_t n) {
        const auto g = fea::element_indices(e);
        return std::find(g.begin(), g.end(), n) != g.end();
    };
    const std::size_t nn = mesh.nodes.size();
    const auto all = stress::average_nodes(mesh.elements, es, nn);
    const auto second = stress::average_nodes(mesh.elements, es, nn, mesh.regions, 1);
    for (std::size_t n = 0; n < nn; ++n) {
        const bool a = in(mesh.elements[0], n), b = in(mesh.elements[1], n);
        for (std::size_t c = 0; c < stress::kElementComponents; ++c) {
            const double v0 = 1.0 + c, v1 = 4.0 + 3.0 * c;
            const double expected = a && b ? (v0 + v1) / 2.0 : a ? v0 : b ? v1 : 0.0;
            EXPECT_DOUBLE_EQ(all[c][n], expected) << n << " " << c;
            EXPECT_DOUBLE_EQ(second[c][n], b ? v1 : 0.0) << n << " " << c;
        }
    }
}

TEST(NodalAverage, DerivedComponentsByHand) {
    // One node: n 1, mxx 2, myy 3, m11 4, m22 5; torsion (3, 4); vx (0.5, -1.5); vy (2.5, 1.5).
    std::array<std::vector<double>, stress::kElementComponents> a;
    const double v[] = {1, 2, 3, 4, 5, 3, 4, 0.5, -1.5, 2.5, 1.5};
    for (std::size_t c = 0; c < a.size(); ++c) a[c] = {v[c]};
    const auto r = stress::assemble_stress_result(std::move(a), 1);
    EXPECT_EQ(r.sig_zz_m[0], 14.0);
    EXPECT_EQ(r.sig_zxy_mzz[0], 5.0);
    EXPECT_DOUBLE_EQ(r.sig_zxy_vx[0], std::sqrt(2.5));
    EXPECT_DOUBLE_EQ(r.sig_zxy_vy[0], std::sqrt(8.5));
    EXPECT_EQ(r.sig_zx_v[0], 3.0);
    EXPECT_EQ(r.sig_zy_v[0], 0.0);
    EXPECT_EQ(r.sig_zxy_v[0], 3.0);
    EXPECT_EQ(r.sig_zz[0], 15.0);
    EXPECT_EQ(r.sig_zx[0], 6.0);
    EXPECT_EQ(r.sig_zy[0], 4.0);
    EXPECT_DOUBLE_EQ(r.sig_zxy[0], std::sqrt(52.0));
    // Mohr's circle: centre 7.5, radius sqrt(52 + 56.25).
    EXPECT_DOUBLE_EQ(r.sig_11[0], 7.5 + std::sqrt(108.25));
    EXPECT_DOUBLE_EQ(r.sig_33[0], 7.5 - std::sqrt(108.25));
    EXPECT_DOUBLE_EQ(r.sig_vm[0], std::sqrt(225.0 + 3.0 * 52.0));
}

// ------------------------------------------------------------------ per-element weights

TEST(ElementWeights, EachElementScaledByItsOwnModulusAndRatio) {
    // Two materials side by side, as a composite section evaluates them: the left half of a
    // 2 x 1 grid of squares with modulus 10 and ratio 0.1, the right half 30 and 0.4.
    Mesh mesh = fea_test::rectangle(2.0, 1.0, 2, 1, -1.0, -0.5);
    std::vector<double> moduli, poisson;
    for (const Tri6& e : mesh.elements) {
        const bool left = mesh.nodes[e.c0].x + mesh.nodes[e.c1].x + mesh.nodes[e.c2].x < 0.0;
        moduli.push_back(left ? 10.0 : 30.0);
        poisson.push_back(left ? 0.1 : 0.4);
    }
    std::vector<double> omega(mesh.nodes.size()), psi(mesh.nodes.size()), phi(mesh.nodes.size());
    for (std::size_t n = 0; n < mesh.nodes.size(); ++n) {
        const Point p = mesh.nodes[n];
        omega[n] = p.x * p.y;
        psi[n] = p.x * p.x;
        phi[n] = p.y;
    }
    const stress::SolvedField field{mesh.elements, mesh.nodes, omega, psi, phi};
    StressContext c = context(2.0, 4.0);
    const LoadCase load{8.0, 4.0, 0, 0, 0, 0, 0, 0};
    const stress::ElementWeights weights{1.0, 0.0, moduli, poisson};
    const auto es = stress::element_stresses(field, c, load, weights);
    for (std::size_t e = 0; e < mesh.elements.size(); ++e) {
        const auto g = fea::element_indices(mesh.elements[e]);
        for (int k = 0; k < 6; ++k) {
            const double x = mesh.nodes[g[k]].x, y = mesh.nodes[g[k]].y;
            EXPECT_DOUBLE_EQ(es[e][k][0], moduli[e] * 8.0 / 10.0);
            // d psi/dx = 2x; the element's own ratio in the correction (ixx = 30, ixy = 0).
            const double expected = (2.0 * x - poisson[e] / 2.0 * 30.0 * (x * x - y * y)) * (4.0 / 4.0) * moduli[e];
            EXPECT_NEAR(es[e][k][7], expected, 1e-12 * std::fabs(expected) + 1e-12);
        }
    }
    // A point on the right half is found in a right element and scaled by its modulus.
    const std::vector<Point> pts{{0.6, 0.1}, {-0.6, -0.1}};
    const auto samples = stress::sample_points(field, c, LoadCase{8.0}, weights, Point{0.0, 0.0}, pts);
    ASSERT_TRUE(samples);
    EXPECT_EQ(moduli[(*samples)[0].element], 30.0);
    EXPECT_EQ(moduli[(*samples)[1].element], 10.0);
    EXPECT_DOUBLE_EQ((*samples)[0].stress.sig_zz, 30.0 * 8.0 / 10.0);
    EXPECT_DOUBLE_EQ((*samples)[1].stress.sig_zz, 10.0 * 8.0 / 10.0);
}

// ------------------------------------------------------------------ the nodal field

TEST(NodalField, IdenticalOnAnyNumberOfThreads) {
    const SolvedSection s = analyze(i_section(), 40.0);
    const LoadCase load{1e5, 2e4, -3e4, 5e6, -2e6, 1e6, 7e5, 3e6};
    auto run = [&] {
        auto r = SolvedSection::stress(s, load);
        EXPECT_TRUE(r);
        return published(*r);
    };
    std::vector<std::vector<double>> serial;
    {
        tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
        serial = run();
    }
    EXPECT_EQ(run(), serial);
}

TEST(NodalField, ZeroLoadCaseOnASectionWithoutTorsionOrShearConstants) {
    SolvedSection s = analyze(i_section(), 200.0);
    s.warping.j = 0.0;
    s.nu = -1.0;  // delta_s = 2 (1 + nu) D = 0
    auto r = SolvedSection::stress(s, LoadCase{});
    ASSERT_TRUE(r) << r.error().message();
    for (const auto& v : published(*r)) {
        ASSERT_EQ(v.size(), s.mesh.nodes.size());
        for (double x : v) EXPECT_EQ(x, 0.0);
    }
    EXPECT_EQ(SolvedSection::stress(s, LoadCase{0, 0, 0, 0, 0, 0, 0, 1}).error().detail, "torsion stress: J ~ 0");
    EXPECT_EQ(SolvedSection::stress(s, LoadCase{0, 0, 1, 0, 0, 0, 0, 0}).error().detail,
              "shear stress: delta_s ~ 0");
}

// ------------------------------------------------------------------ point sampling

TEST(PointStress, ReproducesLinearNormalStressAnywhereInside) {
    const Geometry g = i_section();
    const SolvedSection s = analyze(g, 60.0);
    const AreaMoments m = g.area_moments();
    const double n = 2.5e5, mxx = 4e7, myy = -6e6;
    // Bending with ixy = 0 (a doubly symmetric I): sig = n/A + mxx y/Ixx - myy x/Iyy.
    ASSERT_NEAR(m.ixy_c, 0.0, 1e-6 * m.ixx_c);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ux(10.0, 130.0), uy(20.0, 260.0);
    std::vector<Point> pts;
    while (pts.size() < 200) {
        const Point p{ux(rng), uy(rng)};
        const bool in_web = p.x > 66.0 && p.x < 74.0;
        const bool in_flange = p.y < 32.0 || p.y > 248.0;
        if (in_web || in_flange) pts.push_back(p);
    }
    const auto r = SolvedSection::stress_at(s, LoadCase{n, 0, 0, mxx, myy, 0, 0, 0}, pts);
    ASSERT_TRUE(r) << r.error().message();
    ASSERT_EQ(r->size(), pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const double x = pts[i].x - m.cx, y = pts[i].y - m.cy;
        const double expected = n / m.area + mxx * y / m.ixx_c - myy * x / m.iyy_c;
        const auto& p = (*r)[i];
        EXPECT_EQ(p.x, pts[i].x);
        EXPECT_EQ(p.y, pts[i].y);
        EXPECT_NEAR(p.sig_zz, expected, 2e-7);
        EXPECT_EQ(p.sig_zx, 0.0);
        EXPECT_EQ(p.sig_zxy, 0.0);
        EXPECT_EQ(p.sig_vm, std::fabs(p.sig_zz));
    }
}

TEST(PointStress, OutsidePointsNameTheirGlobalCoordinates) {
    const Geometry g = outline({box(0, 0, 100, 60), box(30, 20, 70, 40)});  // a hollow box
    const SolvedSection s = analyze(g, 200.0);
    struct Case {
        Point p;
        const char* text;
    };
    for (const Case& c : {Case{{250.0, -3.5}, "point (250, -3.5) is outside the section mesh"},
                          Case{{50.0, 30.0}, "point (50, 30) is outside the section mesh"},  // the hole
                          Case{{kNaN, 1.0}, "points[2] must be a finite point, got (NaN, 1)"},
                          Case{{4.0, -INFINITY}, "points[2] must be a finite point, got (4, -inf)"},
                          Case{{100.000001, 30.0}, "point (100.000001, 30) is outside the section mesh"}}) {
        // The bad point comes after good ones: the call fails as a whole.
        const std::vector<Point> pts{{5.0, 5.0}, {95.0, 55.0}, c.p};
        const auto r = SolvedSection::stress_at(s, LoadCase{1000.0}, pts);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, ErrorKind::PointOutsideDomain);
        EXPECT_EQ(r.error().message(), std::string("point outside section domain: ") + c.text);
    }
    // On the outline, and a hair outside it, the nearest element still takes the point.
    const auto edge = SolvedSection::stress_at(s, LoadCase{1200.0}, std::vector<Point>{{100.0, 30.0}, {100.0 + 1e-12, 30.0}});
    ASSERT_TRUE(edge);
    for (const auto& p : *edge) EXPECT_NEAR(p.sig_zz, 1200.0 / g.area_moments().area, 1e-12);
}

TEST(PointStress, GatesComeBeforeAnyPoint) {
    SolvedSection s = analyze(outline({box(0, 0, 10, 20)}), 20.0);
    s.warping.j = 0.0;
    const std::vector<Point> none;
    EXPECT_EQ(SolvedSection::stress_at(s, LoadCase{0, 0, 0, 0, 0, 0, 0, 1}, none).error().detail,
              "torsion stress: J ~ 0");
    const auto ok = SolvedSection::stress_at(s, LoadCase{1, 0, 0, 1, 0, 0, 0, 0}, none);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->empty());
}

TEST(PointStress, AtNodesOfAnInteriorElementMatchesTheFieldThatElementGives) {
    // Torsion and shear vary within elements; at a node the point value is that of the
    // first element holding it, evaluated at its own node.
    const SolvedSection s = analyze(outline({box(0, 0, 40, 80)}), 30.0);
    const LoadCase load{0, 1e3, 2e3, 0, 0, 0, 0, 5e4};
    const auto ctx = stress::make_context(s.moments, s.warping.j, s.nu);
    const stress::SolvedField field{s.mesh.elements, s.centroidal_nodes, s.solve.omega, s.solve.psi, s.solve.phi};
    const auto es = stress::element_stresses(field, ctx, load, stress::ElementWeights{1.0, s.nu});
    std::vector<Point> pts;
    std::vector<std::pair<std::size_t, int>> expected;
    const stress::ElementLocator locator(s.mesh.elements, s.centroidal_nodes, 1);
    for (std::size_t n = 0; n < s.mesh.nodes.size(); n += 7) {
        const Point c = s.centroidal_nodes[n];
        const auto at = locator.locate(c.x, c.y);
        ASSERT_TRUE(at);
        const auto g = fea::element_indices(s.mesh.elements[at->element]);
        const int k = static_cast<int>(std::find(g.begin(), g.end(), n) - g.begin());
        ASSERT_LT(k, 6) << "the element found holds the node";
        pts.push_back(s.mesh.nodes[n]);
        expected.emplace_back(at->element, k);
    }
    const auto r = SolvedSection::stress_at(s, load, pts);
    ASSERT_TRUE(r);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const auto& v = es[expected[i].first][expected[i].second];
        const double zx = (v[5] + v[7]) + v[9], zy = (v[6] + v[8]) + v[10];
        const double tol = 1e-9 * (std::fabs(zx) + std::fabs(zy) + 1.0);
        EXPECT_NEAR((*r)[i].sig_zx, zx, tol);
        EXPECT_NEAR((*r)[i].sig_zy, zy, tol);
    }
}

// ------------------------------------------------------------------ the element grid

// Locates through the grid and by the plain scan and checks they agree, the grid in use.
void expect_grid_matches_scan(const Mesh& mesh, const std::vector<Point>& pts) {
    const stress::ElementLocator grid(mesh.elements, mesh.nodes, pts.size());
    const stress::ElementLocator scan(mesh.elements, mesh.nodes, 1);
    ASSERT_TRUE(grid.indexed());
    ASSERT_FALSE(scan.indexed());
    std::size_t found = 0;
    for (const Point p : pts) {
        const auto a = grid.locate(p.x, p.y), b = scan.locate(p.x, p.y);
        ASSERT_EQ(a.has_value(), b.has_value()) << p.x << " " << p.y;
        if (!a) continue;
        ++found;
        EXPECT_EQ(a->element, b->element) << p.x << " " << p.y;
        EXPECT_EQ(a->l0, b->l0);
        EXPECT_EQ(a->l1, b->l1);
    }
    EXPECT_GT(found, pts.size() / 4);
    EXPECT_LT(found, pts.size());
}

// Every node, points on every corner edge and a hair either side of it, random points.
std::vector<Point> probe_points(const Mesh& mesh, double xmin, double ymin, double xmax, double ymax) {
    std::vector<Point> pts(mesh.nodes.begin(), mesh.nodes.end());
    for (const Tri6& e : mesh.elements) {
        const Point a = mesh.nodes[e.c0], b = mesh.nodes[e.c1];
        const double nx = b.y - a.y, ny = a.x - b.x, len = std::hypot(nx, ny);
        for (double t : {0.3, 0.5}) {
            const Point m{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
            pts.push_back(m);
            for (double d : {-1e-7, -1e-10, 1e-10, 1e-7}) pts.push_back({m.x + d * nx / len, m.y + d * ny / len});
        }
    }
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> ux(xmin, xmax), uy(ymin, ymax);
    for (int i = 0; i < 3000; ++i) pts.push_back({ux(rng), uy(rng)});
    pts.push_back({kNaN, 0.0});
    pts.push_back({INFINITY, 0.0});
    return pts;
}

TEST(ElementGrid, FindsTheElementAScanFinds) {
    const Geometry g = outline({box(0, 0, 300, 200), {{100, 50}, {100, 150}, {200, 150}, {200, 50}}});
    auto mesh = Mesh::generate_with_seeds(g, section::mesh_options(150.0), {});
    ASSERT_TRUE(mesh);
    expect_grid_matches_scan(*mesh, probe_points(*mesh, -20, -20, 320, 220));
}

TEST(ElementGrid, SliversAndDegenerateElementsKeepElementOrder) {
    // Hand-made grid, then in front of it (so that they come first in element order) a flat
    // sliver across the middle, a zero-area element and an element with a NaN corner.
    Mesh mesh = fea_test::rectangle(100.0, 50.0, 12, 6);
    const std::uint64_t base = mesh.nodes.size();
    mesh.nodes.push_back({0.0, 25.0});
    mesh.nodes.push_back({100.0, 25.0});
    mesh.nodes.push_back({50.0, 25.000001});
    mesh.nodes.push_back({kNaN, 3.0});
    std::vector<Tri6> front{{base, base + 1, base + 2, base, base + 1, base + 2},
                            {base, base, base + 1, base, base, base + 1},
                            {base + 3, 0, 1, 0, 0, 1}};
    mesh.elements.insert(mesh.elements.begin(), front.begin(), front.end());
    mesh.regions.assign(mesh.elements.size(), 0);
    auto pts = probe_points(mesh, -10, -10, 110, 60);
    for (double x = 1.0; x < 100.0; x += 3.7) pts.push_back({x, 25.0 + 1e-7 * x / 100.0});
    expect_grid_matches_scan(mesh, pts);
    // The sliver, first in order, takes points on its line.
    EXPECT_EQ(stress::ElementLocator(mesh.elements, mesh.nodes, 100).locate(50.0, 25.0000005)->element, 0u);
}

// ------------------------------------------------------------------ threads

TEST(Concurrency, AnalysesAndLoadCasesOnSeveralThreadsMatchASerialRun) {
    // Sections solved and evaluated on four threads at once, three times over, must give what
    // one thread gives: nothing in the analysis or the stress evaluation may be shared.
    const Geometry shapes[] = {i_section(), outline({box(0, 0, 100, 60), box(30, 20, 70, 40)})};
    const LoadCase load{1e5, 2e4, -3e4, 5e6, -2e6, 1e6, 7e5, 3e6};
    struct Outcome {
        double j = 0.0;
        std::vector<std::vector<double>> field;
        std::string error;
    };
    auto run = [&](const Geometry& g) {
        Outcome o;
        auto s = Section::analyze(Section{g, material::Material{"steel", 210000.0, 0.3, 355.0, 0.0}},
                                  section::mesh_options(10.0));
        if (!s) {
            o.error = s.error().message();
            return o;
        }
        o.j = s->warping.j;
        auto r = SolvedSection::stress(*s, load);
        if (r) o.field = published(*r);
        return o;
    };
    const Outcome serial[] = {run(shapes[0]), run(shapes[1])};
    ASSERT_EQ(serial[0].error, "");
    ASSERT_EQ(serial[1].error, "");
    for (int round = 0; round < 3; ++round) {
        std::vector<Outcome> got(4);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) threads.emplace_back([&, t] { got[t] = run(shapes[t % 2]); });
        for (auto& t : threads) t.join();
        for (int t = 0; t < 4; ++t) {
            EXPECT_EQ(got[t].error, "") << "round " << round << ", thread " << t;
            EXPECT_EQ(got[t].j, serial[t % 2].j) << "round " << round << ", thread " << t;
            EXPECT_EQ(got[t].field, serial[t % 2].field) << "round " << round << ", thread " << t;
        }
    }
}
