// Uniform torsion against closed forms: St-Venant for open walls, Bredt for one cell, the
// Bredt-Batho circulation system for two cells, and the scaling and orientation laws.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tavrix/thinwall/torsion.hpp"
#include "wall_shapes.hpp"

using namespace tavrix;
using namespace tavrix::thinwall;
using namespace tavrix::thinwall::testing;

namespace {

UniformTorsion solved(const WallGraph& g) {
    auto t = uniform_torsion(g);
    if (!t) ADD_FAILURE() << t.error().message();
    return *t;
}

}  // namespace

TEST(UniformTorsion, AStraightWallIsItsOwnOpenSection) {
    const double l = 250, t = 12;
    const UniformTorsion u = solved(straight(l, t));
    EXPECT_DOUBLE_EQ(u.k0, t * t * t * l / 3);
    EXPECT_NEAR(u.k, u.k0, 1e-9 * u.k0);
    EXPECT_NEAR(u.k1, 0, 1e-9 * u.k0);
    EXPECT_NEAR(u.phi[0], 0, 1e-15);
    EXPECT_EQ(u.b_k[0], 0);
}

TEST(UniformTorsion, ASquareTubeFollowsBredt) {
    const double a = 200, t = 5;
    const UniformTorsion u = solved(square_tube(a, t));
    // 4 A^2 / (oint ds / t) with A = a^2 and the contour 4 a / t.
    const double k1 = 4 * a * a * a * a / (4 * a / t);
    EXPECT_NEAR(u.k1, k1, 1e-9 * k1);
    EXPECT_NEAR(u.k0, 4 * a * t * t * t / 3, 1e-9);
    EXPECT_NEAR(u.k, k1 + 4 * a * t * t * t / 3, 1e-9 * k1);
    for (std::size_t w = 0; w < 4; ++w) {
        EXPECT_NEAR(u.phi[w], (u.k1 / u.k) / (2 * a * a), 1e-12 / (a * a)) << w;
        EXPECT_NEAR(u.b_k[w], a * a / 2, 1e-9) << w;
    }
}

TEST(UniformTorsion, ReversingOneWallFlipsItsFlowAndLeverOnly) {
    const double a = 200, t = 5;
    const UniformTorsion ref = solved(square_tube(a, t));
    const UniformTorsion rev =
        solved(built({{0, 0}, {a, 0}, {a, a}, {0, a}}, {{0, 1, t, t}, {2, 1, t, t}, {2, 3, t, t}, {3, 0, t, t}}));
    EXPECT_NEAR(rev.k, ref.k, 1e-9 * ref.k);
    EXPECT_NEAR(rev.k0, ref.k0, 1e-9 * ref.k0);
    EXPECT_NEAR(rev.k1, ref.k1, 1e-9 * ref.k1);
    for (std::size_t w = 0; w < 4; ++w) {
        const double sign = w == 1 ? -1 : 1;
        EXPECT_NEAR(rev.phi[w], sign * ref.phi[w], 1e-9 * std::fabs(ref.phi[w])) << w;
        EXPECT_NEAR(rev.b_k[w], sign * ref.b_k[w], 1e-9) << w;
    }
}

TEST(UniformTorsion, ATwoCellBoxFollowsTheBredtBathoCirculation) {
    // Two square cells of side a side by side, outer walls t, shared web tw.
    const double a = 150, t = 6, tw = 10;
    const WallGraph g = built({{0, 0}, {a, 0}, {2 * a, 0}, {2 * a, a}, {a, a}, {0, a}},
                              {{0, 1, t, t}, {1, 2, t, t}, {2, 3, t, t}, {3, 4, t, t}, {4, 5, t, t}, {5, 0, t, t},
                               {1, 4, tw, tw}});
    // Unit twist, unit G: q1 S1 - q2 S12 = 2 A, q2 S2 - q1 S12 = 2 A, K1 = 2 A (q1 + q2).
    const double s1 = 3 * a / t + a / tw, s12 = a / tw, area = a * a;
    const double det = s1 * s1 - s12 * s12;
    const double q1 = (2 * area * s1 + s12 * 2 * area) / det;
    const double q2 = q1;  // symmetric cells
    const double k1 = 2 * area * (q1 + q2);
    const double k0 = 6 * a * t * t * t / 3 + a * tw * tw * tw / 3;
    const UniformTorsion u = solved(g);
    EXPECT_NEAR(u.k1, k1, 1e-9 * k1);
    EXPECT_NEAR(u.k0, k0, 1e-9 * k0);
    EXPECT_NEAR(u.k, k0 + k1, 1e-9 * k1);
    // The shared web carries the difference of the two cell flows: nothing, here.
    EXPECT_NEAR(u.phi[6], 0, 1e-12 * std::fabs(u.phi[0]));
    EXPECT_NEAR(u.phi[0], (u.k1 / u.k) * q1 / k1, 1e-9 * std::fabs(u.phi[0]));
}

TEST(UniformTorsion, AnUnequalTwoCellBoxSolvesTheTwoByTwoSystem) {
    // Cells of widths a and 2a, height a: the web carries q1 - q2.
    const double a = 100, t = 4;
    const WallGraph g = built({{0, 0}, {a, 0}, {3 * a, 0}, {3 * a, a}, {a, a}, {0, a}},
                              {{0, 1, t, t}, {1, 2, t, t}, {2, 3, t, t}, {3, 4, t, t}, {4, 5, t, t}, {5, 0, t, t},
                               {1, 4, t, t}});
    const double a1 = a * a, a2 = 2 * a * a;
    const double s1 = 4 * a / t, s2 = 6 * a / t, s12 = a / t;
    // [s1 -s12; -s12 s2] q = 2 [a1; a2]
    const double det = s1 * s2 - s12 * s12;
    const double q1 = (2 * a1 * s2 + s12 * 2 * a2) / det;
    const double q2 = (s1 * 2 * a2 + s12 * 2 * a1) / det;
    const double k1 = 2 * (a1 * q1 + a2 * q2);
    const UniformTorsion u = solved(g);
    EXPECT_NEAR(u.k1, k1, 1e-9 * k1);
    // Wall 0 belongs to the left cell only, wall 1 to the right one; the web runs up, which is
    // counter-clockwise about the left cell and clockwise about the right one: it carries q1 - q2.
    const double per_twist = (u.k1 / u.k) / k1;
    EXPECT_NEAR(u.phi[0], q1 * per_twist, 1e-9 * q1 * per_twist);
    EXPECT_NEAR(u.phi[1], q2 * per_twist, 1e-9 * q2 * per_twist);
    EXPECT_NEAR(u.phi[6], (q1 - q2) * per_twist, 1e-9 * q1 * per_twist);
}

TEST(UniformTorsion, ScalingBy10ScalesKByTenToTheFourLeverByAHundredAndFlowByAHundredth) {
    const double a = 20, t = 0.5;
    const UniformTorsion small = solved(built({{0, 0}, {a, 0}, {a, a}, {0, a}, {-a, a}},
                                              {{0, 1, t, t}, {1, 2, t, 2 * t}, {2, 3, t, t}, {3, 0, t, t}, {3, 4, t, t}}));
    const double f = 10;
    const UniformTorsion big =
        solved(built({{0, 0}, {f * a, 0}, {f * a, f * a}, {0, f * a}, {-f * a, f * a}},
                     {{0, 1, f * t, f * t}, {1, 2, f * t, 2 * f * t}, {2, 3, f * t, f * t}, {3, 0, f * t, f * t},
                      {3, 4, f * t, f * t}}));
    EXPECT_NEAR(big.k, 1e4 * small.k, 1e-9 * big.k);
    EXPECT_NEAR(big.k0, 1e4 * small.k0, 1e-9 * big.k0);
    EXPECT_NEAR(big.k1, 1e4 * small.k1, 1e-9 * big.k1);
    for (std::size_t w = 0; w < 5; ++w) {
        EXPECT_NEAR(big.b_k[w], 100 * small.b_k[w], 1e-9 * std::fabs(big.b_k[w]) + 1e-12) << w;
        EXPECT_NEAR(big.phi[w], 0.01 * small.phi[w], 1e-9 * std::fabs(small.phi[w]) + 1e-18) << w;
    }
}

TEST(UniformTorsion, AnIShapedTreeHasNoCellFlowAtAll) {
    const UniformTorsion u = solved(i_section(150, 10.7, 289.3, 7.1));
    EXPECT_EQ(u.k1, 0);
    for (double p : u.phi) EXPECT_EQ(p, 0);
    const double k0 = 2 * 150 * std::pow(10.7, 3) / 3 + 289.3 * std::pow(7.1, 3) / 3;
    EXPECT_NEAR(u.k0, k0, 1e-15 * k0);
    EXPECT_EQ(u.k, u.k0);
}

class SlenderOpenGraph : public ::testing::TestWithParam<NamedGraph> {};

TEST_P(SlenderOpenGraph, IsSolvedWithItsWallsConstantExactly) {
    // Lengths of 1e3 to 1e6 thicknesses: no cell, so the constant is the sum of L t^3 / 3.
    const WallGraph g = GetParam().make();
    const UniformTorsion u = solved(g);
    const double k = open_torsion_constant(g);
    EXPECT_NEAR(u.k, k, 1e-13 * k) << GetParam().what;
    EXPECT_EQ(u.k1, 0);
    for (double p : u.phi) EXPECT_EQ(p, 0);
}

INSTANTIATE_TEST_SUITE_P(UniformTorsion, SlenderOpenGraph, ::testing::ValuesIn(slender_open_graphs()), NamedByWhat{});

TEST(UniformTorsion, ATubeOfTOverL1eMinus6WithOutstandsFollowsBredt) {
    // Square cell of side a, t = a 1e-6, and two outstands of length a from opposite corners.
    const double a = 1000, t = 1e-3;
    const UniformTorsion u = solved(built({{0, 0}, {a, 0}, {a, a}, {0, a}, {-a, 0}, {2 * a, a}},
                                          {{0, 1, t, t}, {1, 2, t, t}, {2, 3, t, t}, {3, 0, t, t}, {4, 0, t, t},
                                           {2, 5, t, t}}));
    const double k1 = a * a * a * t;  // 4 A^2 / (4 a / t)
    const double k0 = 6 * a * t * t * t / 3;
    EXPECT_NEAR(u.k1, k1, 1e-13 * k1);
    EXPECT_NEAR(u.k0, k0, 1e-15 * k0);
    for (std::size_t w = 0; w < 4; ++w) EXPECT_NEAR(u.phi[w], (u.k1 / u.k) / (2 * a * a), 1e-13 / (a * a)) << w;
    EXPECT_EQ(u.phi[4], 0);
    EXPECT_EQ(u.phi[5], 0);
}

TEST(UniformTorsion, ATubeWithOneWallTaperedByTwoUlpsFollowsBredt) {
    // The thicknesses of the first wall differ by rounding: Bredt's a^3 t all the same.
    const double a = 200, t = 10, t2 = 10.000000000000004;
    ASSERT_GT(std::fabs(t2 - t), 2.220446049250313e-16 * t2);
    const UniformTorsion u =
        solved(built({{0, 0}, {a, 0}, {a, a}, {0, a}}, {{0, 1, t, t2}, {1, 2, t, t}, {2, 3, t, t}, {3, 0, t, t}}));
    EXPECT_NEAR(u.k1, a * a * a * t, 1e-13 * a * a * a * t);
    EXPECT_NEAR(u.k0, 4 * a * t * t * t / 3, 1e-13 * a * t * t * t);
}

TEST(UniformTorsion, ANonFiniteCoordinateIsRefusedByItsNode) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double bad : {nan, std::numeric_limits<double>::infinity()}) {
        auto g = WallGraph::create({{0, 0}, {100, 0}, {bad, 50}}, {{0, 1, 5, 5}, {1, 2, 5, 5}});
        ASSERT_TRUE(g.has_value());
        auto u = uniform_torsion(*g);
        ASSERT_FALSE(u.has_value());
        EXPECT_EQ(u.error().kind, ErrorKind::InvalidWallGraph);
        EXPECT_EQ(u.error().detail, "node 2 must be a finite point, got (" + std::string(std::isnan(bad) ? "NaN" : "inf") +
                                        ", 50)");
    }
}

TEST(UniformTorsion, AGraphTooLargeForTheDenseSolveIsRefused) {
    // A zigzag of 4000 walls and 4001 nodes: 8000 unknowns in the shear system.
    std::vector<Point> nodes;
    std::vector<Wall> walls;
    for (std::size_t i = 0; i <= 4000; ++i) {
        nodes.push_back({static_cast<double>(i), static_cast<double>(i % 2)});
        if (i > 0) walls.push_back({i - 1, i, 0.1, 0.1});
    }
    auto u = uniform_torsion(built(std::move(nodes), std::move(walls)));
    ASSERT_FALSE(u.has_value());
    EXPECT_EQ(u.error().message(), "unsupported operation: wall-graph unknowns 8000 exceeds the supported maximum 4000");
}
