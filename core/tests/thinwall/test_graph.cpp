// Wall graphs: validation order and texts, connectivity, wall materials, the per-wall
// integrals with their taper test, and the two centroids.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tavrix/thinwall/graph.hpp"
#include "wall_shapes.hpp"

using namespace tavrix;
using namespace tavrix::thinwall;
using namespace tavrix::thinwall::testing;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct BadGraph {
    const char* what;
    std::vector<Point> nodes;
    std::vector<Wall> walls;
    std::string detail;
};

class Validation : public ::testing::TestWithParam<BadGraph> {};

const std::vector<Point> kThree{{0, 0}, {100, 0}, {100, 50}};

}  // namespace

TEST_P(Validation, TheFirstFaultReportsWithItsText) {
    const BadGraph& c = GetParam();
    auto g = WallGraph::create(c.nodes, c.walls);
    ASSERT_FALSE(g.has_value()) << c.what;
    EXPECT_EQ(g.error().kind, ErrorKind::InvalidWallGraph);
    EXPECT_EQ(g.error().detail, c.detail) << c.what;
    EXPECT_EQ(g.error().message(), "invalid wall graph: " + c.detail);
}

INSTANTIATE_TEST_SUITE_P(
    WallGraph, Validation,
    ::testing::Values(
        BadGraph{"nodes without walls", kThree, {}, "no walls"},
        BadGraph{"end index equal to the node count", kThree, {{0, 1, 5, 5}, {1, 3, 5, 5}},
                 "wall 1 references node index out of range"},
        BadGraph{"start index out of range", kThree, {{7, 1, 5, 5}}, "wall 0 references node index out of range"},
        BadGraph{"self-loop", kThree, {{0, 1, 5, 5}, {2, 2, 5, 5}}, "wall 1 is a self-loop (zero length)"},
        BadGraph{"zero start thickness", kThree, {{0, 1, 0, 5}, {1, 2, 5, 5}},
                 "wall 0 has non-positive or non-finite thickness"},
        BadGraph{"negative end thickness", kThree, {{0, 1, 5, 5}, {1, 2, 5, -1}},
                 "wall 1 has non-positive or non-finite thickness"},
        BadGraph{"NaN end thickness", kThree, {{0, 1, 5, kNaN}, {1, 2, 5, 5}},
                 "wall 0 has non-positive or non-finite thickness"},
        BadGraph{"infinite start thickness", kThree, {{0, 1, kInf, 5}, {1, 2, 5, 5}},
                 "wall 0 has non-positive or non-finite thickness"},
        // Wall 0 is faulty before wall 1's index is looked at.
        BadGraph{"first faulty wall wins", kThree, {{0, 1, 0, 5}, {1, 3, 5, 5}},
                 "wall 0 has non-positive or non-finite thickness"},
        BadGraph{"coincident nodes are not a self-loop", {{0, 0}, {3, 4}, {3, 4}}, {{0, 1, 5, 5}, {1, 2, 5, 5}},
                 "wall 1 has near-zero length"},
        BadGraph{"node no wall touches", kThree, {{0, 1, 5, 5}},
                 "wall graph is disconnected: the theory requires one connected network"},
        BadGraph{"two separate walls", {{0, 0}, {1, 0}, {5, 5}, {6, 5}}, {{0, 1, 1, 1}, {2, 3, 1, 1}},
                 "wall graph is disconnected: the theory requires one connected network"}),
    NamedByWhat{});

TEST(WallGraph, NearZeroLengthIsJudgedOnTheMachineEpsilon) {
    // 3e-16 mm apart is a wall; 2e-16 mm is not.
    EXPECT_TRUE(WallGraph::create({{0, 0}, {3e-16, 0}}, {{0, 1, 1, 1}}).has_value());
    auto g = WallGraph::create({{0, 0}, {2e-16, 0}}, {{0, 1, 1, 1}});
    ASSERT_FALSE(g.has_value());
    EXPECT_EQ(g.error().detail, "wall 0 has near-zero length");
}

TEST(WallGraph, NonFiniteCoordinatesAreStoredAndRefusedByTheirNodeBeforeAComputation) {
    EXPECT_TRUE(WallGraph::create({{0, 0}, {kNaN, 0}}, {{0, 1, 1, 1}}).has_value());
    EXPECT_TRUE(WallGraph::create({{0, 0}, {kInf, 0}}, {{0, 1, 1, 1}}).has_value());
    struct Case {
        std::vector<Point> nodes;
        const char* detail;
    };
    const Case cases[] = {
        {{{0, 0}, {100, 0}, {kNaN, 50}}, "node 2 must be a finite point, got (NaN, 50)"},
        {{{0, 0}, {100, kInf}, {100, 50}}, "node 1 must be a finite point, got (100, inf)"},
        {{{-kInf, 0}, {100, 0}, {100, 50}}, "node 0 must be a finite point, got (-inf, 0)"},
        // The first in node order.
        {{{0, 0}, {kNaN, kNaN}, {kInf, 50}}, "node 1 must be a finite point, got (NaN, NaN)"},
    };
    for (const Case& c : cases) {
        const WallGraph g = built(c.nodes, {{0, 1, 5, 5}, {1, 2, 5, 5}});
        auto ok = check_finite_nodes(g);
        ASSERT_FALSE(ok.has_value()) << c.detail;
        EXPECT_EQ(ok.error().message(), std::string("invalid wall graph: ") + c.detail);
    }
    // Far away is still finite.
    EXPECT_TRUE(check_finite_nodes(built({{1e15, -1e15}, {-1e15, 1e15}}, {{0, 1, 5, 5}})).has_value());
}

TEST(WallGraph, ConnectivityFollowsEveryWallWhateverItsDirection) {
    // Walls pointing every way round a tree and a cycle still join all nodes to node 0.
    const WallGraph g = built({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}},
                              {{1, 0, 1, 1}, {2, 1, 1, 1}, {3, 2, 1, 1}, {4, 3, 1, 1}, {4, 0, 1, 1}});
    EXPECT_TRUE(g.is_connected());
    EXPECT_EQ(g.incidence(), (std::vector<double>{-1, 0, 0, 0, -1,  //
                                                  1, -1, 0, 0, 0,   //
                                                  0, 1, -1, 0, 0,   //
                                                  0, 0, 1, -1, 0,   //
                                                  0, 0, 0, 1, 1}));
}

TEST(WallGraph, WallMaterialsNeedOneEntryPerWall) {
    const WallGraph two = built({{0, 0}, {1, 0}, {1, 1}}, {{0, 1, 1, 1}, {1, 2, 1, 1}});
    auto empty = WallGraph::with_wall_materials(two, {});
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().kind, ErrorKind::InvalidWallGraph);
    EXPECT_EQ(empty.error().detail, "wall_materials has 0 entries but the graph has 2 walls");

    const material::Material steel{"S355", 210000, 0.3, 355, 7.85e-9};
    auto mixed = WallGraph::with_wall_materials(two, {std::nullopt, steel});
    ASSERT_TRUE(mixed.has_value());
    ASSERT_EQ(mixed->wall_materials().size(), 2u);
    EXPECT_FALSE(mixed->wall_materials()[0].has_value());
    EXPECT_EQ(mixed->wall_materials()[1]->elastic_modulus, 210000);
    EXPECT_TRUE(two.wall_materials().empty());
}

TEST(WallIntegrals, AUniformWallGivesLOverTAndTCubedLOverThreeExactly) {
    const double l = 123.4, t = 7.3;
    const WallGraph g = straight(l, t);
    EXPECT_EQ(g.wall_s(0), l / t);
    EXPECT_EQ(g.wall_k0(0), t * t * t * l / 3.0);
    EXPECT_EQ(g.wall_area(0), l * t);
}

TEST(WallIntegrals, ATaperedWallIntegratesItsLinearThickness) {
    const double l = 200, ta = 4, tb = 8;
    const WallGraph g = built({{0, 0}, {0, l}}, {{0, 1, ta, tb}});
    // ds / e with e = ta (1 + s / l): l / ta * ln 2; e^3 / 3 integrates to (tb^4 - ta^4) l / (12 (tb - ta)).
    EXPECT_NEAR(g.wall_s(0), std::log(2.0) * l / ta, 1e-13);
    EXPECT_NEAR(g.wall_k0(0), (std::pow(tb, 4) - std::pow(ta, 4)) * l / (12.0 * (tb - ta)), 1e-9);
    EXPECT_EQ(g.wall_area(0), l * (ta + tb) / 2.0);
    // A difference within the taper test counts as uniform: no 0/0.
    const WallGraph near = built({{0, 0}, {0, l}}, {{0, 1, 1.0, std::nextafter(1.0, 2.0)}});
    EXPECT_EQ(near.wall_s(0), l);
    EXPECT_EQ(near.wall_k0(0), l / 3.0);
}

struct Taper {
    const char* what;
    double t_b;  // against t_a = 10
};

class TaperedWall : public ::testing::TestWithParam<Taper> {};

TEST_P(TaperedWall, IntegratesWithoutCancellationWhateverTheTaper) {
    // t_b = t_a (1 + d). ds / e integrates to (L / t_a) ln(1 + d) / d, whose series
    // 1 - d/2 + d^2/3 - d^3/4 + d^4/5 stands in for the logarithm below |d| = 1e-3; e^3 / 3
    // integrates to (L t_a^3 / 3)(1 + 3d/2 + d^2 + d^3/4), the difference of fourth powers over
    // t_b - t_a expanded. A taper of two ulps thus gives the uniform values to rounding.
    const double l = 200, ta = 10, tb = GetParam().t_b;
    const WallGraph g = built({{0, 0}, {l, 0}}, {{0, 1, ta, tb}});
    ASSERT_FALSE(g.is_uniform(0)) << "the taper test must send the wall to the tapered formulas";
    const double d = (tb - ta) / ta;
    const double ratio = std::fabs(d) < 1e-3 ? 1 - d / 2 + d * d / 3 - d * d * d / 4 + d * d * d * d / 5
                                              : std::log(tb / ta) / d;
    EXPECT_NEAR(g.wall_s(0), l / ta * ratio, 1e-15 * l / ta * ratio) << GetParam().what;
    const double k0 = l * ta * ta * ta / 3 * (1 + 1.5 * d + d * d + d * d * d / 4);
    EXPECT_NEAR(g.wall_k0(0), k0, 1e-15 * k0) << GetParam().what;
    // Halfway along, the thickness is t_a (1 + d/2): the integral of ds / e up to there is the
    // same formula over L/2 with d/2.
    const double h = d / 2;
    const double half = std::fabs(h) < 1e-3 ? 1 - h / 2 + h * h / 3 - h * h * h / 4 + h * h * h * h / 5
                                             : std::log1p(h) / h;
    EXPECT_NEAR(g.wall_s_to(0, l / 2), l / 2 / ta * half, 1e-15 * l / ta * half) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    WallIntegrals, TaperedWall,
    ::testing::Values(Taper{"thicker by two ulps", 10.000000000000004}, Taper{"thinner by two ulps", 9.999999999999996},
                      Taper{"thicker by 1e-9", 10 + 1e-8}, Taper{"thicker by 1e-4", 10.001},
                      Taper{"half as thick again", 15}, Taper{"half as thick", 5}, Taper{"a tenth", 1}),
    NamedByWhat{});

TEST(WallCentroids, ATaperedWallsExactCentroidLiesTowardsItsThickEndWhileTheMidPointCentroidIsItsMiddle) {
    const double l = 90, ta = 2, tb = 6;
    const WallGraph g = built({{10, 20}, {10 + l, 20}}, {{0, 1, ta, tb}});
    const Point mid = g.centroid();
    EXPECT_DOUBLE_EQ(mid.x, 10 + l / 2);
    EXPECT_DOUBLE_EQ(mid.y, 20);
    const AreaMoments m = g.area_moments();
    EXPECT_DOUBLE_EQ(m.area, l * (ta + tb) / 2);
    EXPECT_NEAR(m.cx, 10 + l * (ta + 2 * tb) / (3 * (ta + tb)), 1e-12);
    EXPECT_NEAR(m.cy, 20, 1e-12);
    // About its own line a mid-line wall has no second moment.
    EXPECT_NEAR(m.ixx_c, 0, 1e-6);
    EXPECT_NEAR(m.ixy_c, 0, 1e-6);
    // Line density e(s): iyy = integral of (s - sc)^2 e(s) ds about the exact centroid.
    const double sc = l * (ta + 2 * tb) / (3 * (ta + tb));
    const auto moment = [&](int p) {  // integral of s^p e(s) ds
        return ta * std::pow(l, p + 1) / (p + 1) + (tb - ta) / l * std::pow(l, p + 2) / (p + 2);
    };
    EXPECT_NEAR(m.iyy_c, moment(2) - 2 * sc * moment(1) + sc * sc * moment(0), 1e-6);
}

TEST(WallCentroids, AnIsSecondMomentsFollowFromItsPartsByHand) {
    const double b = 150, tf = 10, h = 300, tw = 6;
    const AreaMoments m = i_section(b, tf, h, tw).area_moments();
    EXPECT_NEAR(m.area, 2 * b * tf + h * tw, 1e-9);
    EXPECT_NEAR(m.cx, 0, 1e-12);
    EXPECT_NEAR(m.cy, h / 2, 1e-12);
    EXPECT_NEAR(m.ixx_c, tw * h * h * h / 12 + 2 * b * tf * (h / 2) * (h / 2), 1e-3);
    EXPECT_NEAR(m.iyy_c, 2 * tf * b * b * b / 12, 1e-3);
    EXPECT_NEAR(m.ixy_c, 0, 1e-3);
}

TEST(Stations, CountsBelowThreeGiveBothEndsAndOthersEqualSpacing) {
    for (std::size_t n : {0u, 1u, 2u}) EXPECT_EQ(stations(10, n), (std::vector<double>{0, 10}));
    EXPECT_EQ(stations(10, 3), (std::vector<double>{0, 5, 10}));
    const auto s = stations(19, 20);
    ASSERT_EQ(s.size(), 20u);
    for (std::size_t i = 0; i < s.size(); ++i) EXPECT_DOUBLE_EQ(s[i], static_cast<double>(i));
}

TEST(Stations, CountsBeyondTheLimitsAreRefusedBeforeAnythingIsAllocated) {
    EXPECT_TRUE(check_wall_stations("n_samples", 1'000'000, 10).has_value());
    auto one = check_wall_stations("n_samples", 1'000'001, 1);
    ASSERT_FALSE(one.has_value());
    EXPECT_EQ(one.error().message(), "unsupported operation: n_samples 1000001 exceeds the supported maximum 1000000");
    auto total = check_wall_stations("n_samples", 1'000'000, 11);
    ASSERT_FALSE(total.has_value());
    EXPECT_EQ(total.error().detail, "wall stations 11000000 exceeds the supported maximum 10000000");
    // A count below 3 is two stations per wall.
    EXPECT_TRUE(check_wall_stations("n_samples", 0, 5'000'000).has_value());
}
