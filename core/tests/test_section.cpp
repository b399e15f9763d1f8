// The section analysis drivers on meshed outlines: torsion constants against closed forms,
// shear centres and warping constants against thin-walled theory, the shear area of a
// rectangle, the per-region and adaptive drivers, and what a solved section keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "shapes_for_tests.hpp"
#include "tavrix/properties.hpp"
#include "tavrix/section.hpp"

using namespace tavrix;
using section::Section;
using section::SolvedSection;

namespace {

constexpr double kPi = std::numbers::pi;

void expect_rel(double actual, double expected, double rel) {
    EXPECT_NEAR(actual, expected, rel * std::fabs(expected)) << "expected " << expected;
}

Geometry shape(std::vector<Ring> rings) {
    auto g = Geometry::from_polygons(rings);
    EXPECT_TRUE(g) << (g ? "" : g.error().message());
    return *g;
}

Ring box(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// Counter-clockwise polygon of n vertices on the ellipse of semi-axes a, b about (cx, cy).
Ring ellipse_ring(double a, double b, int n, double cx = 0.0, double cy = 0.0) {
    Ring r;
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * kPi * i / n;
        r.push_back({cx + a * std::cos(t), cy + b * std::sin(t)});
    }
    return r;
}

// Channel opening to +x: web of thickness t on the left, flanges of width bf and thickness
// t, overall depth d.
Ring channel(double bf, double d, double t) {
    return {{0, 0}, {bf, 0}, {bf, t}, {t, t}, {t, d - t}, {bf, d - t}, {bf, d}, {0, d}};
}

// Symmetric I: flanges b x tf, web tw, overall depth d, centred on the origin.
Ring i_beam(double b, double d, double tf, double tw) {
    const double x = b / 2, y = d / 2, w = tw / 2, yi = y - tf;
    return {{-x, -y}, {x, -y}, {x, -yi}, {w, -yi}, {w, yi}, {x, yi}, {x, y},
            {-x, y},  {-x, yi}, {-w, yi}, {-w, -yi}, {-x, -yi}};
}

SolvedSection analyze(const Geometry& g, double mesh_size, double nu = 0.0) {
    std::optional<material::Material> mat;
    if (nu != 0.0) mat = material::Material{"m", 200000.0, nu, 355.0, 7.85e-9};
    auto s = Section::analyze(Section{g, mat}, section::mesh_options(mesh_size));
    EXPECT_TRUE(s) << (s ? "" : s.error().message());
    return s ? std::move(*s) : SolvedSection{};
}

double rectangle_j(double a, double b) {
    if (a < b) std::swap(a, b);
    double sum = 0.0;
    for (int n = 1; n < 200; n += 2) sum += std::tanh(n * kPi * a / (2.0 * b)) / std::pow(n, 5);
    return a * b * b * b * (1.0 / 3.0 - 64.0 / std::pow(kPi, 5) * (b / a) * sum);
}

// ---------------------------------------------------------------- closed forms

struct ClosedForm {
    const char* name;
    Geometry (*make)();
    double (*j)();
    double mesh_fraction;  // mesh size as a fraction of the area
};

// Polygons of 720 sides: their torsion constants are within 1e-4 of the curved shapes'.
const ClosedForm kClosedForms[] = {
    {"circle", [] { return shape({ellipse_ring(10, 10, 720, 3, -2)}); }, [] { return kPi * std::pow(20.0, 4) / 32; },
     1.0 / 4000},
    {"hollow_circle",
     [] {
         Ring inner = ellipse_ring(6, 6, 720);
         return shape({ellipse_ring(10, 10, 720), inner});
     },
     [] { return kPi * (std::pow(20.0, 4) - std::pow(12.0, 4)) / 32; }, 1.0 / 4000},
    {"ellipse", [] { return shape({ellipse_ring(12, 5, 720)}); },
     [] { return kPi * std::pow(12.0, 3) * std::pow(5.0, 3) / (144.0 + 25.0); }, 1.0 / 4000},
    {"equilateral_triangle", [] { return shape({Ring{{0, 0}, {20, 0}, {10, 10 * std::sqrt(3.0)}}}); },
     [] { return std::sqrt(3.0) * std::pow(20.0, 4) / 80; }, 1.0 / 3000},
    {"square", [] { return shape({box(0, 0, 10, 10)}); }, [] { return rectangle_j(10, 10); }, 1.0 / 2000},
    {"rectangle_2", [] { return shape({box(0, 0, 20, 10)}); }, [] { return rectangle_j(20, 10); }, 1.0 / 3000},
    {"rectangle_10", [] { return shape({box(0, 0, 10, 100)}); }, [] { return rectangle_j(100, 10); },
     1.0 / 8000},
};

class TorsionClosedForm : public ::testing::TestWithParam<ClosedForm> {};

TEST_P(TorsionClosedForm, WithinOnePerMille) {
    const auto& c = GetParam();
    const Geometry g = c.make();
    const SolvedSection s = analyze(g, g.net_area() * c.mesh_fraction, 0.3);
    expect_rel(s.warping.j, c.j(), 1e-3);
    // Every one of these shapes is symmetric about an axis through the centroid with the
    // shear centre on it; the doubly symmetric ones have it at the centroid.
    const double size = std::sqrt(g.net_area());
    if (std::string(c.name) != "equilateral_triangle") {
        EXPECT_NEAR(s.warping.x_se, 0.0, 1e-3 * size) << c.name;
        EXPECT_NEAR(s.warping.y_se, 0.0, 1e-3 * size) << c.name;
        EXPECT_NEAR(s.warping.x_st, 0.0, 1e-3 * size) << c.name;
        EXPECT_NEAR(s.warping.y_st, 0.0, 1e-3 * size) << c.name;
    } else {
        EXPECT_NEAR(std::hypot(s.warping.x_se, s.warping.y_se), 0.0, 1e-3 * size);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TorsionClosedForm, ::testing::ValuesIn(kClosedForms),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- thin-walled references

TEST(ThinWalled, ChannelShearCentreOutsideTheWeb) {
    const double bf = 82.0, d = 204.0, t = 4.0;
    const Geometry g = shape({channel(bf, d, t)});
    const SolvedSection s = analyze(g, 0.5);
    // Midline dimensions: flange width b from the web midline, depth h between flange
    // midlines; the shear centre lies e = 3 b² / (6 b + h) beyond the web midline.
    const double b = bf - t / 2, h = d - t;
    const double e = 3 * b * b / (6 * b + h);
    const double x_sc = s.moments.cx + s.warping.x_se;
    EXPECT_LT(x_sc, 0.0);  // outside the web, away from the flanges
    expect_rel(t / 2 - x_sc, e, 0.03);
    EXPECT_NEAR(s.warping.y_se, 0.0, 1e-6 * d);  // on the axis of symmetry
    // Without Poisson's ratio the elastic and the Trefftz centre are one point.
    EXPECT_NEAR(s.warping.x_se, s.warping.x_st, 1e-4 * e);
    EXPECT_NEAR(s.warping.y_se, s.warping.y_st, 1e-4 * e);
}

TEST(ThinWalled, WarpingConstantOfAnISection) {
    const double b = 100.0, tf = 4.0, tw = 3.0, d = 204.0;
    const Geometry g = shape({i_beam(b, d, tf, tw)});
    const SolvedSection s = analyze(g, 0.5, 0.3);
    // Flanges only: Iy = 2 tf b³ / 12, h between flange midlines: Cw = Iy h² / 4.
    const double h = d - tf, iy = 2 * tf * b * b * b / 12;
    expect_rel(s.warping.cw, iy * h * h / 4, 0.03);
    EXPECT_NEAR(s.warping.x_se, 0.0, 1e-6 * d);
    EXPECT_NEAR(s.warping.y_se, 0.0, 1e-6 * d);
    // Doubly symmetric: the monosymmetry constants vanish.
    EXPECT_NEAR(s.warping.beta_x_plus, 0.0, 1e-6 * d);
    EXPECT_NEAR(s.warping.beta_y_plus, 0.0, 1e-6 * d);
}

// Sections with one axis of symmetry or none, whose elastic shear centre moves with Poisson's
// ratio: their warping constant and monosymmetry constants are geometric and do not. Each
// warping constant against thin-walled theory, which neglects terms of the order of the wall
// thickness over the wall length: a tee and an angle, whose walls meet in one point, warp
// only across their thickness, Cw = (Σ t³ b³ / 36, b the length of a wall from that point, a
// flange counted as two walls); a monosymmetric I, Cw = tf h² b1³ b2³ / (12 (b1³ + b2³)).
struct GeometricWarping {
    const char* name;
    Ring ring;
    double cw;   // thin-walled theory
    double rel;  // its tolerance
};

const GeometricWarping kGeometricWarping[] = {
    // A tee: flange 120 x 10 on a web 8 thick, 150 deep; the web from the flange midline.
    {"tee", {{-4, 0}, {4, 0}, {4, 140}, {60, 140}, {60, 150}, {-60, 150}, {-60, 140}, {-4, 140}},
     (2 * std::pow(10.0 * 60.0, 3) + std::pow(8.0 * 145.0, 3)) / 36, 0.025},
    // An angle 100 x 75 x 6, the legs from the corner of their midlines.
    {"angle", {{0, 0}, {100, 0}, {100, 6}, {6, 6}, {6, 75}, {0, 75}},
     (std::pow(6.0 * 97.0, 3) + std::pow(6.0 * 72.0, 3)) / 36, 0.015},
    // Flanges 200 x 10 and 100 x 10 on a web 8 thick, 300 deep: h = 290.
    {"monosymmetric_i",
     {{-50, 0}, {50, 0}, {50, 10}, {4, 10}, {4, 290}, {100, 290}, {100, 300}, {-100, 300}, {-100, 290}, {-4, 290},
      {-4, 10}, {-50, 10}},
     10.0 * 290.0 * 290.0 * std::pow(200.0, 3) * std::pow(100.0, 3) / (12 * (std::pow(200.0, 3) + std::pow(100.0, 3))),
     0.01},
};

class ThinWalledWarping : public ::testing::TestWithParam<GeometricWarping> {};

TEST_P(ThinWalledWarping, WarpingConstantDoesNotMoveWithPoissonsRatio) {
    const GeometricWarping& c = GetParam();
    const Geometry g = shape({c.ring});
    const SolvedSection plain = analyze(g, 2.0, 0.0);
    const fea::WarpingResults& w0 = plain.warping;
    expect_rel(w0.cw, c.cw, c.rel);
    const double size = std::sqrt(g.net_area());
    for (const double nu : {0.2, 0.3, 0.45}) {
        SCOPED_TRACE(nu);
        const fea::WarpingResults w = analyze(g, 2.0, nu).warping;
        expect_rel(w.cw, w0.cw, 1e-12);
        EXPECT_NEAR(w.x_st, w0.x_st, 1e-12 * size);
        EXPECT_NEAR(w.y_st, w0.y_st, 1e-12 * size);
        for (const auto beta : {&fea::WarpingResults::beta_x_plus, &fea::WarpingResults::beta_y_plus,
                                &fea::WarpingResults::beta_11_plus, &fea::WarpingResults::beta_22_plus}) {
            EXPECT_NEAR(w.*beta, w0.*beta, 1e-12 * size);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ThinWalledWarping, ::testing::ValuesIn(kGeometricWarping),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Shear, RectangleShearAreaIsFiveSixths) {
    const Geometry g = shape({box(-5, -12, 5, 12)});
    const SolvedSection s = analyze(g, 240.0 / 3000);
    expect_rel(s.warping.a_sx, 5.0 / 6.0 * 240.0, 2e-3);
    expect_rel(s.warping.a_sy, 5.0 / 6.0 * 240.0, 2e-3);
    // A tall symmetric rectangle: ixx > iyy and no product moment, so the 11 axis is x
    // exactly and the principal values are the centroidal ones.
    expect_rel(s.warping.a_s11, s.warping.a_sx, 1e-12);
    expect_rel(s.warping.a_s22, s.warping.a_sy, 1e-12);
    EXPECT_EQ(s.warping.x11_se, s.warping.x_se);
    EXPECT_EQ(s.warping.y22_se, s.warping.y_se);
}

// ---------------------------------------------------------------- drivers

TEST(Analyze, KeepsWhatLoadCasesNeed) {
    const Geometry g = shape({channel(40, 60, 5)});
    const material::Material steel{"S355", 210000.0, 0.3, 355.0, 7.85e-9};
    auto s = Section::analyze(Section{g, steel}, section::mesh_options(5.0));
    ASSERT_TRUE(s) << s.error().message();
    EXPECT_EQ(s->nu, 0.3);
    ASSERT_EQ(s->polygons.size(), g.polygons().size());
    EXPECT_EQ(s->polygons[0].exterior, g.polygons()[0].exterior);
    const std::size_t n = s->mesh.nodes.size();
    EXPECT_EQ(s->centroidal_nodes.size(), n);
    EXPECT_EQ(s->solve.omega.size(), n);
    EXPECT_EQ(s->solve.psi.size(), n);
    EXPECT_EQ(s->solve.phi.size(), n);
    // The solve's moments are its mesh's, whose corner triangles cover the geometry: the
    // geometry's moments up to rounding.
    const AreaMoments m = Mesh::area_moments(s->mesh);
    EXPECT_EQ(s->moments.cx, m.cx);
    EXPECT_EQ(s->moments.ixx_c, m.ixx_c);
    const AreaMoments exact = g.area_moments();
    EXPECT_NEAR(m.area, exact.area, 1e-13 * exact.area);
    EXPECT_NEAR(m.cx, exact.cx, 1e-13 * 60.0);
    EXPECT_NEAR(m.cy, exact.cy, 1e-13 * 60.0);
    EXPECT_NEAR(m.ixx_c, exact.ixx_c, 1e-13 * exact.ixx_c);
    EXPECT_NEAR(m.iyy_c, exact.iyy_c, 1e-13 * exact.ixx_c);
    EXPECT_NEAR(m.ixy_c, exact.ixy_c, 1e-13 * exact.ixx_c);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(s->centroidal_nodes[i].x, s->mesh.nodes[i].x - m.cx);
        EXPECT_EQ(s->centroidal_nodes[i].y, s->mesh.nodes[i].y - m.cy);
    }
    EXPECT_EQ(s->geometric.i11, properties::geometric(g).i11);

    // Without a material the section is solved with Poisson's ratio 0.
    auto bare = Section::analyze(Section{g, std::nullopt}, section::mesh_options(5.0));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->nu, 0.0);
}

// A 10 x 0.00122 mm strip (aspect 8192) at a slant, near and far from the origin. Its moments
// in x and y nearly match and its J is 4e-11 of ixx + iyy: the torsion constant as ixx + iyy
// less ω·f came out negative, and the shear areas, whose weak-direction load is a small part
// of the whole, went up to many times the area.
TEST(Analyze, ASliverAtASlantKeepsItsTorsionConstantAndShearAreas) {
    struct Case {
        int p, q, h;
        Point origin;
    };
    for (const Case& c : {Case{4, 3, 5, {0, 0}}, Case{4, 3, 5, {0, -1000}}, Case{-5, 12, 13, {1000, 1000}},
                          Case{15, -8, 17, {-3e5, 7e4}}}) {
        tavrix::testing::SlantedStrip strip;
        strip.p = c.p;
        strip.q = c.q;
        strip.h = c.h;
        strip.scale = 2.0;
        strip.origin = c.origin;
        SCOPED_TRACE(::testing::Message() << "direction (" << c.p << ", " << c.q << ") at (" << c.origin.x << ", "
                                          << c.origin.y << ")");
        auto s = Section::analyze(Section{shape({strip.ring()}), std::nullopt}, section::mesh_options(1.0));
        ASSERT_TRUE(s) << s.error().message();
        const fea::WarpingResults& w = s->warping;
        const double b = strip.b(), t = strip.t(), area = strip.area();
        // Thin rectangle: J = b t³ / 3 (1 - 0.63 t / b).
        expect_rel(w.j, b * t * t * t / 3 * (1 - 0.63 * t / b), 1e-3);
        for (const double a : {w.a_sx, w.a_sy, w.a_s11, w.a_s22}) {
            EXPECT_GT(a, 0.0);
            EXPECT_LT(a, area);
        }
        // Along the strip the shear flows as in a deep beam: 5/6 of the area (Poisson's ratio 0).
        // Across it, one element spans the thickness and the area lies between 5/6 and 1.
        expect_rel(w.a_s22, 5.0 / 6.0 * area, 1e-3);
        EXPECT_GT(w.a_s11, 5.0 / 6.0 * area);
        // A shear force along x acts along the strip by cos and across it by sin: the shear
        // flexibilities add as area / a_sx = cos² area / a_s22 + sin² area / a_s11.
        const double cos2 = double(c.p * c.p) / (c.h * c.h), sin2 = double(c.q * c.q) / (c.h * c.h);
        expect_rel(area / w.a_sx, cos2 * area / w.a_s22 + sin2 * area / w.a_s11, 1e-3);
        expect_rel(area / w.a_sy, sin2 * area / w.a_s22 + cos2 * area / w.a_s11, 1e-3);
    }
}

TEST(Analyze, DisjointSectionFailsButSolvesRegionByRegion) {
    const Geometry g = shape({box(0, 0, 10, 40), box(20, 0, 60, 25)});
    auto whole = Section::analyze(Section{g, std::nullopt}, section::mesh_options(10.0));
    ASSERT_FALSE(whole);
    EXPECT_EQ(whole.error().message(),
              "singular warping system: disjoint multi-region section: warping torsion is coupled across "
              "components; solve each connected region separately");

    auto parts = Section::warping_per_region(Section{g, std::nullopt}, section::mesh_options(10.0));
    ASSERT_TRUE(parts) << parts.error().message();
    ASSERT_EQ(parts->size(), 2u);
    // Each component is meshed with max_area = min(10, area / 200): 2 and 5 here, which the
    // analyses of the components themselves reproduce exactly.
    const auto components = g.components();
    const double sizes[] = {2.0, 5.0};
    for (int i = 0; i < 2; ++i) {
        auto alone = Section::analyze(Section{components[i], std::nullopt}, section::mesh_options(sizes[i]));
        ASSERT_TRUE(alone);
        EXPECT_EQ((*parts)[i].j, alone->warping.j) << i;
    }
    expect_rel((*parts)[0].j, rectangle_j(10, 40), 2e-3);
    expect_rel((*parts)[1].j, rectangle_j(40, 25), 2e-3);

    // The torsion constant of the whole is the sum of the parts, in component order.
    auto total = Section::torsion_constant(Section{g, std::nullopt}, section::mesh_options(10.0));
    ASSERT_TRUE(total) << total.error().message();
    EXPECT_EQ(*total, -0.0 + (*parts)[0].j + (*parts)[1].j);
    expect_rel(*total, rectangle_j(10, 40) + rectangle_j(40, 25), 2e-3);
}

TEST(Analyze, TheTorsionConstantPassesTheMesherErrorOn) {
    MeshOptions tiny = section::mesh_options(1e-3);
    tiny.vertex_cap = 10;
    auto total = Section::torsion_constant(Section{shape({box(0, 0, 1000, 1000)}), std::nullopt}, tiny);
    ASSERT_FALSE(total);
    EXPECT_EQ(total.error().kind, ErrorKind::MeshNotConverged);
}

TEST(Section, ModulusWeightedPropertiesNeedAMaterial) {
    // A 40 x 25 rectangle: A = 1000, Ixx = 40 25^3 / 12, Iyy = 25 40^3 / 12, Ixy = 0.
    const Geometry g = shape({box(5, -3, 45, 22)});
    const double e = 210000.0;
    const Section with{g, material::Material{"steel", e, 0.3, 355.0, 7.85e-9}};
    ASSERT_TRUE(with.ea().has_value());
    expect_rel(*with.ea(), e * 1000.0, 1e-12);
    const auto eic = with.eic();
    ASSERT_TRUE(eic.has_value());
    expect_rel((*eic)[0], e * 40.0 * 25.0 * 25.0 * 25.0 / 12.0, 1e-12);
    expect_rel((*eic)[1], e * 25.0 * 40.0 * 40.0 * 40.0 / 12.0, 1e-12);
    EXPECT_NEAR((*eic)[2], 0.0, 1e-12 * e * 25.0 * 40.0 * 40.0 * 40.0 / 12.0);

    const Section without{g, std::nullopt};
    EXPECT_FALSE(without.ea().has_value());
    EXPECT_FALSE(without.eic().has_value());
}

TEST(Section, MeshOptionsOfASizeAskForThirtyDegreesAndTwoHundredThousandVertices) {
    const MeshOptions o = section::mesh_options(12.5);
    EXPECT_EQ(o.max_area, 12.5);
    EXPECT_EQ(o.min_angle_deg, 30.0);
    EXPECT_EQ(o.vertex_cap, 200000u);
}

TEST(Analyze, MesherErrorsPassThrough) {
    const Geometry g = shape({box(0, 0, 1000, 1000)});
    MeshOptions tiny = section::mesh_options(1e-3);
    tiny.vertex_cap = 10;
    auto s = Section::analyze(Section{g, std::nullopt}, tiny);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().kind, ErrorKind::MeshNotConverged);
}

TEST(Adaptive, OnePassIsThePlainAnalysis) {
    const Geometry g = shape({channel(40, 60, 5)});
    auto plain = Section::analyze(Section{g, std::nullopt}, section::mesh_options(4.0));
    auto one = Section::analyze_adaptive(Section{g, std::nullopt}, 4.0, 5e-4, 1);
    auto zero = Section::analyze_adaptive(Section{g, std::nullopt}, 4.0, 5e-4, 0);
    ASSERT_TRUE(plain && one && zero);
    EXPECT_EQ(one->mesh.elements.size(), plain->mesh.elements.size());
    EXPECT_EQ(one->warping.j, plain->warping.j);
    EXPECT_EQ(zero->warping.j, plain->warping.j);
}

TEST(Adaptive, RefinesWhereTheWarpingGradientJumps) {
    // An L: the shear stress of torsion is singular at the re-entrant corner (10, 10), and
    // that is where the smoothed-gradient indicator places the seeds.
    const Geometry g = shape({Ring{{0, 0}, {60, 0}, {60, 10}, {10, 10}, {10, 60}, {0, 60}}});
    auto coarse = Section::analyze(Section{g, std::nullopt}, section::mesh_options(10.0));
    auto fine = Section::analyze(Section{g, std::nullopt}, section::mesh_options(0.25));
    // A negative target never converges: every pass runs and the last one is returned.
    auto adaptive = Section::analyze_adaptive(Section{g, std::nullopt}, 10.0, -1.0, 4);
    ASSERT_TRUE(coarse && fine && adaptive);
    EXPECT_GT(adaptive->mesh.elements.size(), coarse->mesh.elements.size());
    EXPECT_LT(std::fabs(adaptive->warping.j - fine->warping.j), std::fabs(coarse->warping.j - fine->warping.j));

    const auto seeds = section::refinement_seeds(coarse->mesh, coarse->centroidal_nodes, coarse->solve.omega);
    ASSERT_FALSE(seeds.empty());
    for (const Point& p : seeds) EXPECT_LT(std::hypot(p.x - 10, p.y - 10), 5.0) << p.x << ", " << p.y;
}

TEST(Adaptive, ConvergesOnATarget) {
    const Geometry g = shape({box(0, 0, 20, 10)});
    auto s = Section::analyze_adaptive(Section{g, std::nullopt}, 5.0, 1e-3, 12);
    ASSERT_TRUE(s);
    expect_rel(s->warping.j, rectangle_j(20, 10), 2e-3);
}

TEST(Adaptive, NoSeedsWhereTheWarpingFunctionIsZero) {
    const Geometry g = shape({box(0, 0, 10, 10)});
    auto s = Section::analyze(Section{g, std::nullopt}, section::mesh_options(5.0));
    ASSERT_TRUE(s);
    const std::vector<double> zero(s->mesh.nodes.size(), 0.0);
    EXPECT_TRUE(section::refinement_seeds(s->mesh, s->centroidal_nodes, zero).empty());
}

}  // namespace
