// Wall graphs from a contour: wall quadrilaterals and the NOEUD/BRANCHE model, the automatic
// tolerance, node snapping, the least-squares junction node and every refusal.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "tavrix/thinwall/morphology.hpp"
#include "wall_shapes.hpp"

using namespace tavrix;
using namespace tavrix::thinwall;
using namespace tavrix::thinwall::testing;

namespace {

const std::vector<Point> kPlate{{0, 0}, {200, 0}, {200, 10}, {0, 10}};

std::string refusal(const Result<WallGraph>& g) {
    EXPECT_FALSE(g.has_value());
    if (g) return "";
    EXPECT_EQ(g.error().kind, ErrorKind::InvalidWallGraph);
    return g.error().detail;
}

// A T: flange from x = -100 to 100 between y = 0 and 10, web from the flange up to y = 200
// between x = -5 and 5. Noeuds: the left tip, the right tip, the junction, the web head.
const std::vector<Point> kTee{{-100, 0}, {-100, 10}, {100, 0}, {100, 10}, {-5, 0},
                              {5, 0},    {5, 10},    {-5, 10}, {-5, 200}, {5, 200}};
const std::vector<std::vector<std::size_t>> kTeeNoeuds{{0, 1}, {2, 3}, {4, 5, 6, 7}, {8, 9}};

}  // namespace

TEST(FromContour, APlateIsOneWallAlongItsMidLine) {
    auto g = from_contour(kPlate, {{0, 1, 2, 3}}, 0.0);
    ASSERT_TRUE(g.has_value()) << g.error().message();
    EXPECT_EQ(g->nodes(), (std::vector<Point>{{0, 5}, {200, 5}}));
    ASSERT_EQ(g->walls().size(), 1u);
    EXPECT_EQ(g->walls()[0].a, 0u);
    EXPECT_EQ(g->walls()[0].b, 1u);
    EXPECT_EQ(g->walls()[0].t_a, 10);
    EXPECT_EQ(g->walls()[0].t_b, 10);
}

namespace {

std::vector<Point> turned(const std::vector<Point>& points, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    std::vector<Point> out;
    for (const Point& p : points) out.push_back({p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)});
    return out;
}

ThinWallResults analysed_contour(const std::vector<Point>& contour, std::vector<std::array<std::size_t, 4>> branches) {
    auto g = from_contour(contour, std::move(branches), 0.0);
    if (!g) {
        ADD_FAILURE() << g.error().message();
        return {};
    }
    return analysed(*g);
}

}  // namespace

class TurnedPlate : public ::testing::TestWithParam<double> {};

TEST_P(TurnedPlate, KeepsItsTorsionConstant) {
    // Drawn at an angle, the plate's two cap widths come out 10 to rounding but not equal: its
    // constant stays 200 x 10^3 / 3.
    const double k = 200 * 1000 / 3.0;
    EXPECT_NEAR(analysed_contour(turned(kPlate, GetParam()), {{0, 1, 2, 3}}).k0, k, 1e-13 * k);
}

INSTANTIATE_TEST_SUITE_P(FromContour, TurnedPlate, ::testing::Values(0.0, 15.0, 30.0, 60.0, 120.0));

TEST(FromContour, AnIOutlineTurnedAnyWayKeepsItsTorsionConstant) {
    // Flange halves and the web as quads (the web's caps centred on the flanges' mid-lines).
    const double b = 150, tf = 10, h = 300, tw = 6;
    const std::vector<Point> outline{{-b / 2, 0},      {0, 0},          {0, tf},          {-b / 2, tf},
                                     {0, 0},           {b / 2, 0},      {b / 2, tf},      {0, tf},
                                     {-b / 2, h - tf}, {0, h - tf},     {0, h},           {-b / 2, h},
                                     {0, h - tf},      {b / 2, h - tf}, {b / 2, h},       {0, h},
                                     {-tw / 2, tf / 2}, {-tw / 2, h - tf / 2}, {tw / 2, h - tf / 2}, {tw / 2, tf / 2}};
    const double k = 2 * b * tf * tf * tf / 3 + (h - tf) * tw * tw * tw / 3;
    for (double degrees : {0.0, 15.0, 30.0, 75.0}) {
        const ThinWallResults r =
            analysed_contour(turned(outline, degrees), {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 14, 15}, {16, 17, 18, 19}});
        EXPECT_NEAR(r.k, k, 1e-12 * k) << degrees;
        EXPECT_NEAR(r.i_omega, tf * b * b * b * (h - tf) * (h - tf) / 24, 1e-10 * tf * b * b * b * h * h) << degrees;
    }
}

TEST(FromContour, ACircularHollowSectionsOutlineNeitherWarpsNorShiftsItsShearCentre) {
    // CHS 200 x 8 as 64 quads between the outer and inner polygons: every mid-line node on the
    // radius 96 and every wall 8 cos(pi/64) thick, so Bredt's constant of the 64-gon.
    const std::size_t n = 64;
    const double outer = 100, inner = 92, mid = 96;
    std::vector<Point> contour;
    for (double r : {outer, inner})
        for (std::size_t i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * static_cast<double>(i) / n;
            contour.push_back({r * std::cos(a), r * std::sin(a)});
        }
    std::vector<std::array<std::size_t, 4>> branches;
    for (std::size_t i = 0; i < n; ++i) branches.push_back({i, (i + 1) % n, n + (i + 1) % n, n + i});
    const ThinWallResults r = analysed_contour(contour, branches);
    const double t = 8 * std::cos(std::numbers::pi / n), l = 2 * mid * std::sin(std::numbers::pi / n);
    const double area = n / 2.0 * mid * mid * std::sin(2 * std::numbers::pi / n);
    const double k1 = 4 * area * area / (n * l / t);
    EXPECT_NEAR(r.k1, k1, 1e-12 * k1);
    EXPECT_NEAR(r.k0, n * l * t * t * t / 3, 1e-12 * n * l * t * t * t / 3);
    EXPECT_NEAR(r.shear_centre.x, 0, 1e-9 * mid);
    EXPECT_NEAR(r.shear_centre.y, 0, 1e-9 * mid);
    // The polar moment is that of n walls all at the distance mid cos(pi/n) from the centre.
    const double ic = n * l * t * std::pow(mid * std::cos(std::numbers::pi / n), 2);
    EXPECT_NEAR(r.ic, ic, 1e-12 * ic);
    EXPECT_NEAR(r.i_omega, 0, 1e-12 * ic * mid * mid);
}

TEST(FromContour, FacesMayDifferByHalfTheLongerOne) {
    // Top face 90 mm against a bottom face of 200 mm: ratio 0.55.
    EXPECT_EQ(refusal(from_contour({{0, 0}, {200, 0}, {90, 10}, {0, 10}}, {{0, 1, 2, 3}}, 0.0)),
              "ligne moyenne indeterminee: branch 0 faces mismatched (200.000 vs 90.000)");
    // 120 mm: ratio 0.4, a tapered-looking wall from (0, 5) to (160, 5).
    auto g = from_contour({{0, 0}, {200, 0}, {120, 10}, {0, 10}}, {{0, 1, 2, 3}}, 0.0);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->nodes()[1], (Point{160, 5}));
}

TEST(FromContour, TheAutomaticToleranceFollowsTheContoursSize) {
    EXPECT_DOUBLE_EQ(morphology_tolerance({{0, 0}, {300, 0}, {300, 150}}, 0.0), 3e-4);
    EXPECT_DOUBLE_EQ(morphology_tolerance({{0, 0}, {0.5, 0}, {0.5, 0.2}}, 0.0), 1e-6);
    EXPECT_DOUBLE_EQ(morphology_tolerance({{0, 0}, {300, 0}, {300, 150}}, -1.0), 3e-4);
    EXPECT_DOUBLE_EQ(morphology_tolerance({}, 0.0), 1e-6);
    // NaN is passed over coordinate by coordinate: the point's y of 1e9 still spans the box.
    EXPECT_DOUBLE_EQ(morphology_tolerance({{0, 0}, {NAN, 1e9}, {0, 2000}}, 0.0), 1e3);
    EXPECT_DOUBLE_EQ(morphology_tolerance({{NAN, NAN}, {NAN, 5}}, 0.0), 1e-6);
    EXPECT_EQ(morphology_tolerance({{0, 0}}, 0.25), 0.25);
}

TEST(FromContour, CapMiddlesWithinTheToleranceShareANode) {
    // Two plates end to end whose caps' middles are 1e-5 mm apart, on a 300 mm contour.
    const double gap = 150 + 1e-5;
    const std::vector<Point> contour{{0, 0}, {150, 0}, {150, 10}, {0, 10},
                                     {gap, 0}, {300, 0}, {300, 10}, {gap, 10}};
    auto joined = from_contour(contour, {{0, 1, 2, 3}, {4, 5, 6, 7}}, 0.0);
    ASSERT_TRUE(joined.has_value());
    EXPECT_EQ(joined->nodes().size(), 3u);
    EXPECT_EQ(joined->walls()[1].a, 1u);  // the first node within the tolerance, as first made
    EXPECT_EQ(joined->nodes()[1], (Point{150, 5}));
    EXPECT_EQ(refusal(from_contour(contour, {{0, 1, 2, 3}, {4, 5, 6, 7}}, 1e-6)),
              "wall graph is disconnected: the theory requires one connected network");
}

TEST(FromContour, TheFirstNodeMadeWinsOverANearerLaterOne) {
    // Nodes (100, 5) then (101.2, 5) both lie within 1 of the third wall's start (100.75, 5);
    // the later one is nearer, the earlier one is taken.
    const std::vector<Point> contour{{0, 0},      {100, 0},      {100, 10},     {0, 10},
                                     {101.2, 0},  {201.2, 0},    {201.2, 10},   {101.2, 10},
                                     {105.75, 5}, {105.75, 100}, {95.75, 100},  {95.75, 5}};
    auto g = from_contour(contour, {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}}, 1.0);
    ASSERT_FALSE(g.has_value());  // the middle plate is left apart
    // Join the middle plate to the rest and read the nodes.
    auto joined = from_contour(contour, {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {1, 4, 7, 2}}, 1.0);
    ASSERT_TRUE(joined.has_value()) << joined.error().message();
    EXPECT_EQ(joined->walls()[2].a, 1u);
    EXPECT_EQ(joined->nodes()[1], (Point{100, 5}));
    EXPECT_EQ(joined->nodes()[2], (Point{101.2, 5}));
}

TEST(FromContour, ANodeWithinTheToleranceIsFoundWhereverItLiesFarFromTheContoursCorner) {
    // Two plates end to end whose cap middles (x0, 5) and (x1, 5) are 9.99996e-6 mm apart, within
    // snap_tol = 1e-5, some 563 000 mm from the contour's lowest x. Their offsets from there,
    // counted in steps of the tolerance, fall just below one whole step and just past the next
    // but one once rounded: the second plate must still start on the first plate's end node.
    const double corner = -472749.0886654668, x0 = 90391.7093345332, x1 = 90391.70934453316;
    ASSERT_LE(x1 - x0, 1e-5);
    const std::vector<Point> contour{{corner, 0}, {x0 - 1000, 0}, {x0, 0},         {x0, 10},       {x0 - 1000, 10},
                                     {x1, 0},     {x1 + 1000, 0}, {x1 + 1000, 10}, {x1, 10}};
    auto g = from_contour(contour, {{1, 2, 3, 4}, {5, 6, 7, 8}}, 1e-5);
    ASSERT_TRUE(g.has_value()) << g.error().message();
    EXPECT_EQ(g->nodes(), (std::vector<Point>{{x0 - 1000, 5}, {x0, 5}, {x1 + 1000, 5}}));
    EXPECT_EQ(g->walls()[1].a, 1u);
}

struct Refused {
    const char* what;
    std::vector<Point> contour;
    std::vector<std::array<std::size_t, 4>> branches;
    double tol;
    std::string detail;
};

class FromContourRefusals : public ::testing::TestWithParam<Refused> {};

TEST_P(FromContourRefusals, EachTextInItsPlace) {
    EXPECT_EQ(refusal(from_contour(GetParam().contour, GetParam().branches, GetParam().tol)), GetParam().detail)
        << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    FromContour, FromContourRefusals,
    ::testing::Values(
        Refused{"no branches", kPlate, {}, 0, "morphology has no branches"},
        Refused{"index out of range", kPlate, {{0, 1, 2, 3}, {0, 9, 4, 1}}, 0,
                "branch 1 references contour point 9 out of range"},
        Refused{"degenerate face", {{0, 0}, {0, 0}, {0, 10}, {0, 10}}, {{0, 1, 2, 3}}, 0,
                "ligne moyenne indeterminee: branch 0 is degenerate"},
        // Caps' middles coincide at (5, 5) while the faces are 10 long.
        Refused{"degenerate mid-line", {{0, 0}, {10, 0}, {0, 10}, {10, 10}}, {{0, 1, 2, 3}}, 0,
                "ligne moyenne indeterminee: branch 0 is degenerate"},
        Refused{"faces mismatched", {{0, 0}, {200, 0}, {90, 10}, {0, 10}}, {{0, 1, 2, 3}}, 0,
                "ligne moyenne indeterminee: branch 0 faces mismatched (200.000 vs 90.000)"},
        // Both faces on one line: the caps have no width across the mid-line.
        Refused{"zero thickness", {{0, 0}, {200, 0}, {210, 0}, {10, 0}}, {{0, 1, 2, 3}}, 0,
                "ligne moyenne indeterminee: branch 0 has zero thickness"},
        Refused{"collapses", {{0, 0}, {200, 0}, {200, 10}, {0, 10}}, {{0, 1, 2, 3}}, 300,
                "ligne moyenne indeterminee: branch 0 is degenerate"},
        // The second quad's cap middles (-5, 5) and (5, 5) both lie within 6 of node (0, 5).
        Refused{"collapses to a point",
                {{0, 0}, {200, 0}, {200, 10}, {0, 10}, {-5, 0}, {5, 0}, {5, 10}, {-5, 10}},
                {{0, 1, 2, 3}, {4, 5, 6, 7}},
                6,
                "ligne moyenne indeterminee: branch 1 collapses to a point"},
        // A tolerance that is not finite: NaN compares with nothing, and an infinite one once
        // made every branch degenerate.
        Refused{"NaN snap_tol", kPlate, {{0, 1, 2, 3}}, NAN, "snap_tol must be a finite number, got NaN"},
        Refused{"infinite snap_tol", kPlate, {{0, 1, 2, 3}}, INFINITY, "snap_tol must be a finite number, got inf"},
        Refused{"minus infinite snap_tol", kPlate, {{0, 1, 2, 3}}, -INFINITY,
                "snap_tol must be a finite number, got -inf"},
        Refused{"no branches before snap_tol", kPlate, {}, NAN, "morphology has no branches"},
        Refused{"used point not finite", {{0, 0}, {200, 0}, {NAN, 10}, {0, 10}}, {{0, 1, 2, 3}}, 0,
                "contour point 2 must be a finite point, got (NaN, 10)"},
        Refused{"used point infinite", {{0, 0}, {200, 0}, {200, 10}, {0, INFINITY}}, {{0, 1, 2, 3}}, 1e-3,
                "contour point 3 must be a finite point, got (0, inf)"},
        Refused{"index range before finiteness", {{0, 0}, {200, 0}, {NAN, 10}, {0, 10}}, {{0, 1, 2, 7}}, 0,
                "branch 0 references contour point 7 out of range"},
        Refused{"an earlier branch first", {{0, 0}, {0, 0}, {0, 10}, {0, 10}, {NAN, 0}}, {{0, 1, 2, 3}, {4, 1, 2, 3}},
                0, "ligne moyenne indeterminee: branch 0 is degenerate"},
        // Every contour point sizes the automatic tolerance, a negative snap_tol's as well.
        Refused{"infinite unused point, automatic tolerance",
                {{0, 0}, {200, 0}, {200, 10}, {0, 10}, {5, -INFINITY}},
                {{0, 1, 2, 3}},
                0,
                "contour point 4 must be a finite point, got (5, -inf)"},
        Refused{"infinite unused point, negative snap_tol",
                {{0, 0}, {200, 0}, {200, 10}, {0, 10}, {INFINITY, NAN}},
                {{0, 1, 2, 3}},
                -1,
                "contour point 4 must be a finite point, got (inf, NaN)"}),
    NamedByWhat{});

TEST(FromContour, UnusedPointsAndFiniteTolerancesOfEitherSignStillBuild) {
    const std::vector<Point> plate{{0, 5}, {200, 5}};
    const auto nodes = [](const Result<WallGraph>& g) {
        EXPECT_TRUE(g.has_value()) << g.error().message();
        return g ? g->nodes() : std::vector<Point>{};
    };
    // A negative snap_tol selects the automatic tolerance as 0 does.
    EXPECT_EQ(nodes(from_contour(kPlate, {{0, 1, 2, 3}}, -1.0)), plate);
    EXPECT_EQ(nodes(from_contour(kPlate, {{0, 1, 2, 3}}, -1e300)), plate);
    // A point no branch uses is never read: NaN is passed over by the automatic tolerance, and
    // an infinite one is harmless under a given tolerance.
    EXPECT_EQ(nodes(from_contour({{0, 0}, {200, 0}, {200, 10}, {0, 10}, {NAN, NAN}}, {{0, 1, 2, 3}}, 0.0)), plate);
    EXPECT_EQ(nodes(from_contour({{0, 0}, {200, 0}, {200, 10}, {0, 10}, {INFINITY, 0}}, {{0, 1, 2, 3}}, 1e-3)), plate);
    auto tee = from_morphologie(kTee, {kTeeNoeuds, {{0, 2}, {2, 1}, {2, 3}}, -1.0});
    ASSERT_TRUE(tee.has_value()) << tee.error().message();
    EXPECT_EQ(tee->nodes()[3], (Point{0, 200}));
}

TEST(FromMorphologie, ATeeJunctionSitsWhereItsThreeMidLinesMeet) {
    auto g = from_morphologie(kTee, {kTeeNoeuds, {{0, 2}, {2, 1}, {2, 3}}, 0.0});
    ASSERT_TRUE(g.has_value()) << g.error().message();
    // The flange's mid-line y = 5 and the web's x = 0 meet at (0, 5); the free ends are the
    // middles of their caps.
    EXPECT_NEAR(g->nodes()[2].x, 0, 1e-12);
    EXPECT_NEAR(g->nodes()[2].y, 5, 1e-12);
    EXPECT_EQ(g->nodes()[0], (Point{-100, 5}));
    EXPECT_EQ(g->nodes()[1], (Point{100, 5}));
    EXPECT_EQ(g->nodes()[3], (Point{0, 200}));
    ASSERT_EQ(g->walls().size(), 3u);
    EXPECT_EQ(g->walls()[0].a, 0u);
    EXPECT_EQ(g->walls()[0].b, 2u);
    EXPECT_DOUBLE_EQ(g->walls()[0].t_a, 10);  // the tip's two points, 10 apart across the flange
    EXPECT_DOUBLE_EQ(g->walls()[0].t_b, 10);  // the junction's width across the flange
    EXPECT_DOUBLE_EQ(g->walls()[2].t_a, 10);  // the junction's width across the web
}

TEST(FromMorphologie, ANonConcurrentJunctionTakesTheLeastSquaresPoint) {
    // Tilt the left flange: its mid-line no longer passes through the others' meeting point.
    std::vector<Point> contour = kTee;
    contour[0] = {-100, -10};
    contour[1] = {-100, 0};
    auto g = from_morphologie(contour, {kTeeNoeuds, {{0, 2}, {2, 1}, {2, 3}}, 0.0});
    ASSERT_TRUE(g.has_value()) << g.error().message();
    const Point x = g->nodes()[2];
    // The three lines, each through a point with a unit normal, derived by hand from the
    // clusters' centroids: the left one from (-100, -5) to (0, 5) (cap middles on the line
    // between the centroids), the right one y = 5, the web x = 0.
    const double d = std::hypot(100.0, 10.0);
    const Point m_left{-10 / d, 100 / d};
    const Point at_left{0, 5};
    // Least squares: at the minimiser the residuals are orthogonal to every normal's direction.
    const double r_left = m_left.x * (x.x - at_left.x) + m_left.y * (x.y - at_left.y);
    const double r_right = x.y - 5;
    const double r_web = -(x.x - 0);
    EXPECT_NEAR(m_left.x * r_left + 0 * r_right - 1 * r_web, 0, 1e-12);
    EXPECT_NEAR(m_left.y * r_left + 1 * r_right + 0 * r_web, 0, 1e-12);
    // Here all three lines still pass through (0, 5).
    EXPECT_NEAR(x.x, 0, 1e-12);
    EXPECT_NEAR(x.y, 5, 1e-12);
}

TEST(FromMorphologie, ParallelWallsTakeTheMeanOfTheirEndPoints) {
    // Two plates in line share the middle noeud: parallel normals, so the mean of the ends.
    const std::vector<Point> contour{{0, 0}, {0, 10}, {100, 0}, {100, 12}, {200, 0}, {200, 10}};
    auto g = from_morphologie(contour, {{{0, 1}, {2, 3}, {4, 5}}, {{0, 1}, {1, 2}}, 0.0});
    ASSERT_TRUE(g.has_value()) << g.error().message();
    // Noeud 1's centroid is (100, 6), its cap across both walls [0, 12] around it: middle 6.
    // Wall 0 runs from (0, 5) to (100, 6) and wall 1 from (100, 6) to (200, 5) (cap middles).
    EXPECT_NEAR(g->nodes()[1].x, 100, 1e-12);
    EXPECT_NEAR(g->nodes()[1].y, 6, 1e-12);
}

struct RefusedModel {
    const char* what;
    std::vector<std::vector<std::size_t>> noeuds;
    std::vector<std::array<std::size_t, 2>> branches;
    double tol;
    std::string detail;
};

class FromMorphologieRefusals : public ::testing::TestWithParam<RefusedModel> {};

TEST_P(FromMorphologieRefusals, EachTextInItsPlace) {
    std::vector<Point> contour = kTee;
    contour.push_back({-5, 10});  // 10: a copy of point 7
    contour.push_back({-5, 30});  // 11
    contour.push_back({-5, 50});  // 12
    contour.push_back({0, 200});  // 13
    contour.push_back({50, 5});   // 14, 15: two points along a horizontal branch
    contour.push_back({60, 5});
    contour.push_back({50, -10});  // 16, 17: a cap 30 wide across it
    contour.push_back({50, 20});
    contour.push_back({NAN, 5});  // 18: passed over by the automatic tolerance, refused where used
    EXPECT_EQ(refusal(from_morphologie(contour, {GetParam().noeuds, GetParam().branches, GetParam().tol})),
              GetParam().detail)
        << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    FromMorphologie, FromMorphologieRefusals,
    ::testing::Values(
        RefusedModel{"no noeuds", {}, {}, 0, "morphology has no noeuds"},
        RefusedModel{"no branches", kTeeNoeuds, {}, 0, "morphology has no branches"},
        RefusedModel{"one point", {{0, 1}, {2}}, {{0, 1}}, 0,
                     "noeud 1 lists fewer than two contour points (need >=2 to span a wall cap)"},
        RefusedModel{"point out of range", {{0, 1}, {2, 99, 98}}, {{0, 1}}, 0,
                     "noeud 1 references contour point 99 out of range"},
        RefusedModel{"noeud out of range", kTeeNoeuds, {{0, 2}, {7, 4}}, 0,
                     "branche 1 references noeud 7 out of range"},
        RefusedModel{"self-loop", kTeeNoeuds, {{0, 2}, {3, 3}}, 0, "branche 1 is a self-loop (noeud 3 to itself)"},
        RefusedModel{"one point twice", {{0, 1}, {7, 10}}, {{0, 1}, {1, 0}}, 0,
                     "ligne moyenne indeterminee: branche 0 has zero thickness"},
        RefusedModel{"coincident centroids", {{0, 1}, {0, 1}}, {{0, 1}}, 0,
                     "ligne moyenne indeterminee: branche 0 has coincident noeuds"},
        RefusedModel{"zero width", {{0, 1}, {14, 15}}, {{0, 1}}, 0,
                     "ligne moyenne indeterminee: branche 0 has zero thickness"},
        RefusedModel{"faces mismatched", {{0, 1}, {16, 17}}, {{0, 1}}, 0,
                     "ligne moyenne indeterminee: branche 0 faces mismatched (10.000 vs 30.000)"},
        // (Cap middles lie at least |H| apart, so a branche whose noeuds are apart never collapses.)
        RefusedModel{"same centroid", {{8, 9}, {13, 8, 9}}, {{0, 1}}, 0,
                     "ligne moyenne indeterminee: branche 0 has coincident noeuds"},
        RefusedModel{"no incident branche", kTeeNoeuds, {{0, 2}, {2, 1}}, 0, "noeud 3 has no incident branche"},
        RefusedModel{"NaN snap_tol", kTeeNoeuds, {{0, 2}, {2, 1}, {2, 3}}, NAN, "snap_tol must be a finite number, got NaN"},
        RefusedModel{"minus infinite snap_tol", kTeeNoeuds, {{0, 2}, {2, 1}, {2, 3}}, -INFINITY,
                     "snap_tol must be a finite number, got -inf"},
        RefusedModel{"infinite snap_tol", kTeeNoeuds, {{0, 2}, {2, 1}, {2, 3}}, INFINITY,
                     "snap_tol must be a finite number, got inf"},
        RefusedModel{"no branches before snap_tol", kTeeNoeuds, {}, NAN, "morphology has no branches"},
        RefusedModel{"point not finite", {{0, 1}, {2, 18, 3}}, {{0, 1}}, 0,
                     "contour point 18 must be a finite point, got (NaN, 5)"},
        RefusedModel{"point range before finiteness", {{0, 1}, {18, 99}}, {{0, 1}}, 0,
                     "noeud 1 references contour point 99 out of range"},
        RefusedModel{"noeuds before branches", {{0, 18}, {2, 3}}, {{0, 7}}, 0,
                     "contour point 18 must be a finite point, got (NaN, 5)"}),
    NamedByWhat{});
