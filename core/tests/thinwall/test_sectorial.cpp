// Sectorial properties against closed forms: the doubly symmetric I and the channel (Vlasov's
// warping constants), the square tube (no warping), and the section constants record.
#include <gtest/gtest.h>

#include <cmath>

#include "tavrix/thinwall/sectorial.hpp"
#include "wall_shapes.hpp"

using namespace tavrix;
using namespace tavrix::thinwall;
using namespace tavrix::thinwall::testing;

// The flange-only closed form holds because the web's line passes through the shear centre, so the
// web thickness tw never enters the warping constant.
TEST(Sectorial, ADoublySymmetricIHasFlangeWarpingOnlyAboutItsCentroid) {
    const double b = 150, tf = 10.7, h = 289.3, tw = 7.1;
    const ThinWallResults r = analysed(i_section(b, tf, h, tw));
    // Each flange has tf b^3 / 12 about the web, and the two sit h / 2 from the centroid, which
    // gives 2 (tf b^3 / 12)(h / 2)^2 = tf b^3 h^2 / 24.
    const double cw = tf * b * b * b * h * h / 24;
    EXPECT_NEAR(r.i_omega, cw, 1e-10 * cw);
    // Web foot and head: omega 0; the tips +-b h / 4 in the pattern of the flanges.
    EXPECT_NEAR(r.omega[1], 0, 1e-9 * b * h);
    EXPECT_NEAR(r.omega[4], 0, 1e-9 * b * h);
    // A flange tip is b / 2 along the flange and h / 2 from the centroid, so its sectorial
    // coordinate has magnitude (b / 2)(h / 2).
    EXPECT_NEAR(std::fabs(r.omega[0]), b * h / 4, 1e-9 * b * h);
    EXPECT_NEAR(r.omega[0], -r.omega[2], 1e-9 * b * h);
    EXPECT_NEAR(r.omega[0], -r.omega[3], 1e-9 * b * h);
}

TEST(Sectorial, AChannelsWarpingConstantIsVlasovs) {
    const auto cw = [](double b, double h, double t) {
        // Vlasov's warping constant for a channel of uniform t, with b the flange width and h the
        // web height.
        return (t * b * b * b * h * h / 12) * (2 * h + 3 * b) / (h + 6 * b);
    };
    // The handbook cross-check: 8 x 2.5 x 0.075 in gives 6.385870 in^6.
    EXPECT_NEAR(cw(2.5, 8, 0.075), 6.385870, 5e-7);
    // The solver has to reproduce the handbook digits, not only the formula.
    const ThinWallResults in = analysed(channel(2.5, 8, 0.075));
    EXPECT_NEAR(in.i_omega, 6.385870, 5e-7);
    // A second, millimetre-scale channel is checked to relative 1e-10 against the same formula.
    const double b = 80, h = 200, t = 6;
    EXPECT_NEAR(analysed(channel(b, h, t)).i_omega, cw(b, h, t), 1e-10 * cw(b, h, t));
}

TEST(Sectorial, ASquareTubeDoesNotWarp) {
    const double a = 200, t = 5;
    const ThinWallResults r = analysed(square_tube(a, t));
    for (double w : r.omega) EXPECT_NEAR(w, 0, 1e-9 * a * a);
    // The tolerance scale is a^4, the square of a typical sectorial coordinate, times the total
    // wall area 4 a t.
    EXPECT_NEAR(r.i_omega, 0, 1e-12 * a * a * a * a * 4 * a * t);
    EXPECT_NEAR(r.ic, a * a * a * t, 1e-9 * a * a * a * t);
    // For a = 200 and t = 5, ic is 4e7, which must stay strictly below k.
    EXPECT_LT(r.ic, r.k);
}

TEST(Sectorial, ATubeWithOneWallTaperedByTwoUlpsDoesNotWarpEither) {
    const double a = 200, t = 10;
    const ThinWallResults r = analysed(
        built({{0, 0}, {a, 0}, {a, a}, {0, a}}, {{0, 1, t, 10.000000000000004}, {1, 2, t, t}, {2, 3, t, t}, {3, 0, t, t}}));
    for (double w : r.omega) EXPECT_NEAR(w, 0, 1e-9 * a * a);
    EXPECT_NEAR(r.i_omega, 0, 1e-12 * a * a * a * a * 4 * a * t);
    // The shear centre is measured from the centroid, which for this square is its middle.
    EXPECT_NEAR(r.shear_centre.x, 0, 1e-9 * a);
    EXPECT_NEAR(r.shear_centre.y, 0, 1e-9 * a);
}

TEST(Sectorial, TheFirstMomentVanishesAndTheWallPartsAddUpExactly) {
    const WallGraph shapes[] = {i_section(150, 10.7, 289.3, 7.1), channel(80, 200, 6), square_tube(200, 5),
                                rotated(channel(80, 200, 6), 0.7), circular_tube(100, 2, 16),
                                built({{0, 0}, {100, 0}, {100, 60}, {0, 60}, {-40, 60}, {140, 60}},
                                      {{0, 1, 4, 6}, {1, 2, 5, 5}, {2, 3, 3, 3}, {3, 0, 5, 8}, {4, 3, 2, 2}, {2, 5, 2, 2}})};
    for (const WallGraph& g : shapes) {
        const ThinWallResults r = analysed(g);
        // The scale is the largest |omega|, floored at 1 so that shapes without warping still get
        // an absolute tolerance.
        double scale = 0;
        for (double w : r.omega) scale = std::max(scale, std::fabs(w));
        EXPECT_NEAR(r.s_omega, 0, 1e-9 * std::max(scale, 1.0) * g.area_moments().area);
        double sum = 0;
        for (double part : r.i_omega_k) sum += part;
        // The check is exact equality, not nearness, so i_omega has to be the wall-order sum of
        // its parts.
        EXPECT_EQ(sum, r.i_omega);
        EXPECT_EQ(r.i_omega_k.size(), g.walls().size());
        EXPECT_EQ(r.phi.size(), g.walls().size());
        EXPECT_EQ(r.b_k.size(), g.walls().size());
        EXPECT_EQ(r.omega.size(), g.nodes().size());
    }
}

TEST(Sectorial, ThreeCollinearNodesGiveTorsionAndNoSectorialCoordinate) {
    // Every wall's line passes through the centroid, which is the shear centre: no lever arm.
    const ThinWallResults r = analysed(built({{0, 0}, {50, 0}, {120, 0}}, {{0, 1, 5, 5}, {1, 2, 4, 4}}));
    // Open walls give k = sum of L t^3 / 3, here 5^3 * 50 / 3 + 4^3 * 70 / 3, about 2083.33 +
    // 1493.33 = 3576.67.
    const double k = 125.0 * 50 / 3 + 64.0 * 70 / 3;
    EXPECT_NEAR(r.k, k, 1e-14 * k);
    // All of k sits in k0, and k1 is exactly zero.
    EXPECT_EQ(r.k0, r.k);
    EXPECT_EQ(r.k1, 0.0);
    // The degenerate line must yield exact zeros rather than round-off or NaN.
    EXPECT_EQ(r.shear_centre, (Point{0, 0}));
    EXPECT_EQ(r.i_omega, 0.0);
    EXPECT_EQ(r.s_omega, 0.0);
    EXPECT_EQ(r.ic, 0.0);
    for (double w : r.omega) EXPECT_EQ(w, 0.0);
}

TEST(Sectorial, AnalysisGathersTheThreeSolves) {
    // The 0.4 rad rotation removes any symmetry zeros that could hide a mismatch.
    const WallGraph g = rotated(channel(80, 200, 6), 0.4);
    const ThinWallResults r = analysed(g);
    auto u = uniform_torsion(g);
    auto f = solve_shear(g);
    auto s = solve_sectorial(g);
    // This stops the test before any of the three failed results is dereferenced.
    ASSERT_TRUE(u && f && s);
    const ShearResults sr = f->results();
    // The gathered record must equal each separate solve bit for bit.
    EXPECT_EQ(r.phi, u->phi);
    EXPECT_EQ(r.b_k, u->b_k);
    EXPECT_EQ(r.k, u->k);
    EXPECT_EQ(r.a_red.first, sr.a_red_x);
    EXPECT_EQ(r.a_sxy, sr.a_sxy);
    EXPECT_EQ(r.shear_centre, sr.shear_centre);
    EXPECT_EQ(r.omega, s->omega);
    EXPECT_EQ(r.i_omega, s->i_omega);
}
