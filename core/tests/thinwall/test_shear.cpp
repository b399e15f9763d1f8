// Shear flow: shear centres and shear areas against closed forms, the stress of a load case
// along each wall by hand, frames, and the largest stress.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "tavrix/thinwall/sectorial.hpp"
#include "tavrix/thinwall/shear.hpp"
#include "wall_shapes.hpp"

using namespace tavrix;
using namespace tavrix::thinwall;
using namespace tavrix::thinwall::testing;

namespace {

ShearField field_of(const WallGraph& g) {
    auto f = solve_shear(g);
    if (!f) ADD_FAILURE() << f.error().message();
    return *f;
}

std::vector<WallStress> stress_of(const WallGraph& g, ShearLoad load, std::size_t n) {
    auto s = shear_stress(g, load, n);
    if (!s) ADD_FAILURE() << s.error().message();
    return *s;
}

ShearLoad net(double vx, double vy, double mzz) { return {EffortFrame{EffortFrame::Kind::Net}, vx, vy, mzz}; }
ShearLoad gross(double vx, double vy, double mzz) {
    return {EffortFrame{EffortFrame::Kind::Gross}, vx, vy, mzz};
}

}  // namespace

TEST(ShearCentre, AChannelsLiesThreeBSquaredOverSixBPlusHBeyondItsWeb) {
    const double b = 80, h = 200, t = 6;
    const ShearResults r = field_of(channel(b, h, t)).results();
    // Offset from the centroid, which lies b^2 / (2b + h) inside the flanges' span.
    const double e = 3 * b * b / (6 * b + h);
    const double xc = b * b / (2 * b + h);
    EXPECT_NEAR(r.shear_centre.x, -e - xc, 1e-9 * e);
    EXPECT_NEAR(r.shear_centre.y, 0, 1e-9 * e);
}

TEST(ShearCentre, ADoublySymmetricIsIsItsCentroidAndItsCouplingAreaIsUnbounded) {
    const WallGraph g = i_section(150, 10.7, 289.3, 7.1);
    const ShearResults r = field_of(g).results();
    EXPECT_NEAR(r.shear_centre.x, 0, 1e-9);
    EXPECT_NEAR(r.shear_centre.y, 0, 1e-9);
    const double area = g.area_moments().area;
    EXPECT_TRUE(std::isinf(r.a_sxy) || std::fabs(r.a_sxy) > 1e9 * area) << r.a_sxy;
}

TEST(ShearCentre, ItsYOffsetIsTheNegatedSumOfTheWallTerms) {
    // A cross of four walls from its centre: every wall line passes through the centroid, so
    // every term rho * integral of fx is a zero and their sum +0; its negation is -0.
    const WallGraph g = built({{0, 0}, {100, 0}, {0, 60}, {-100, 0}, {0, -60}},
                              {{0, 1, 5, 5}, {0, 2, 5, 5}, {0, 3, 5, 5}, {0, 4, 5, 5}});
    const ShearResults r = field_of(g).results();
    EXPECT_EQ(r.shear_centre.x, 0);
    EXPECT_FALSE(std::signbit(r.shear_centre.x));
    EXPECT_EQ(r.shear_centre.y, 0);
    EXPECT_TRUE(std::signbit(r.shear_centre.y));
}

TEST(ShearAreas, AThinCircularTubeHasHalfItsAreaInEachDirection) {
    const WallGraph g = circular_tube(100, 2, 64);
    const double area = g.area_moments().area;
    const ShearResults r = field_of(g).results();
    EXPECT_NEAR(r.a_red_x, area / 2, 0.01 * area / 2);
    EXPECT_NEAR(r.a_red_y, area / 2, 0.01 * area / 2);
    EXPECT_NEAR(r.shear_centre.x, 0, 1e-9);
    EXPECT_NEAR(r.shear_centre.y, 0, 1e-9);
}

TEST(ShearAreas, AnIsWebCarriesTheVerticalShearAsTheEnergyIntegralSays) {
    // Reduced area A_y = V^2 / integral of q^2/t ds for a unit V: written out for the I by
    // hand (flanges: q = (h/2) tf s / I, web: q = (b tf h/2 + tw (s h - s^2)/2 ... )).
    const double b = 150, tf = 10, h = 300, tw = 6;
    const double i = tw * h * h * h / 12 + b * tf * h * h / 2;
    // Flange half (4 of them): q = tf (h/2) s / I for s in [0, b/2].
    const double flange = 4 * std::pow(tf * h / 2 / i, 2) / tf * std::pow(b / 2, 3) / 3;
    // Web: q(s) = (b tf h/2 + tw (h s - s^2)/2) / I over [0, h], squared over tw, integrated
    // in closed form by expanding the polynomial.
    const double c0 = b * tf * h / 2, c1 = tw * h / 2, c2 = -tw / 2;
    const double web = (c0 * c0 * h + c0 * c1 * h * h + (c1 * c1 + 2 * c0 * c2) * std::pow(h, 3) / 3 +
                        c1 * c2 * std::pow(h, 4) / 2 + c2 * c2 * std::pow(h, 5) / 5) /
                       (i * i * tw);
    const ShearResults r = field_of(i_section(b, tf, h, tw)).results();
    EXPECT_NEAR(r.a_red_y, 1 / (flange + web), 1e-9 / (flange + web));
}

TEST(ShearStress, AChannelUnderVerticalShearPeaksMidWebAndGrowsLinearlyAlongItsFlanges) {
    const double b = 80, h = 200, t = 6, v = 1e4;
    const std::vector<WallStress> s = stress_of(channel(b, h, t), net(0, v, 0), 21);
    ASSERT_EQ(s.size(), 3u);
    const double i = t * h * h * h / 12 + b * t * h * h / 2;
    const double q_mid = b * t * h / 2 + t * h * h / 8;
    ASSERT_EQ(s[1].s.size(), 21u);
    EXPECT_DOUBLE_EQ(s[1].s[10], h / 2);
    EXPECT_NEAR(s[1].tau[10], v * q_mid / (i * t), 1e-9 * v * q_mid / (i * t));
    for (std::size_t k = 0; k < 21; ++k) {
        // Bottom flange runs tip to web, the top one web to tip: tau = V h s' / (2 I) with s'
        // measured from the tip.
        EXPECT_NEAR(s[0].tau[k], v * h * s[0].s[k] / (2 * i), 1e-9 * v * h * b / i) << k;
        EXPECT_NEAR(s[2].tau[k], v * h * (b - s[2].s[k]) / (2 * i), 1e-9 * v * h * b / i) << k;
    }
    EXPECT_EQ(s[2].wall, 2u);
}

TEST(ShearStress, ASquareTubeUnderTorqueCarriesTheBredtFlow) {
    const double a = 200, t = 5, torque = 3e6;
    const WallGraph g = square_tube(a, t);
    auto u = uniform_torsion(g);
    ASSERT_TRUE(u.has_value());
    for (const WallStress& ws : stress_of(g, net(0, 0, torque), 5))
        for (double tau : ws.tau) EXPECT_NEAR(tau, torque * (u->k1 / u->k) / (2 * a * a * t), 1e-9 * torque / (a * a * t));
}

TEST(ShearStress, AnOpenSectionUnderTorqueAloneHasNoMidFibreStress) {
    for (const WallStress& ws : stress_of(i_section(150, 10.7, 289.3, 7.1), net(0, 0, 1e7), 20))
        for (double tau : ws.tau) EXPECT_NEAR(tau, 0, 1e-9);
}

TEST(ShearStress, StationCountsBelowThreeGiveTheTwoEnds) {
    const WallGraph g = channel(80, 200, 6);
    for (std::size_t n : {0u, 1u, 2u}) {
        const auto s = stress_of(g, net(1, 1, 1), n);
        EXPECT_EQ(s[1].s, (std::vector<double>{0, 200}));
        EXPECT_EQ(s[1].tau.size(), 2u);
    }
    EXPECT_EQ(stress_of(g, net(1, 1, 1), 3)[1].s, (std::vector<double>{0, 100, 200}));
}

struct FrameCase {
    double section_deg;  // rotation of a tall I
    double folded_deg;   // the gross angle folded into (-45, 45]
};

class GrossFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(GrossFrame, ShearInTheGrossFrameActsAlongThePrincipalAxes) {
    const double rad = std::numbers::pi / 180;
    const WallGraph g = rotated(i_section(100, 8, 300, 6), GetParam().section_deg * rad);
    const AreaMoments m = g.area_moments();
    // The tall I has ixx > iyy, so its angle by the formula is the rotation itself.
    EXPECT_NEAR(0.5 * std::atan2(-2 * m.ixy_c, m.ixx_c - m.iyy_c), GetParam().section_deg * rad, 1e-12);
    const double vx = 5e4, angle = GetParam().folded_deg * rad;
    const auto brut = stress_of(g, gross(vx, 0, 0), 7);
    const auto native = stress_of(g, net(vx * std::cos(angle), vx * std::sin(angle), 0), 7);
    for (std::size_t w = 0; w < brut.size(); ++w)
        for (std::size_t k = 0; k < 7; ++k) EXPECT_NEAR(brut[w].tau[k], native[w].tau[k], 1e-9 * vx / 100) << w;
    // The section's own frame is the net one.
    const auto own = stress_of(g, {EffortFrame{}, vx, 0, 0}, 7);
    const auto plain = stress_of(g, net(vx, 0, 0), 7);
    for (std::size_t w = 0; w < own.size(); ++w) EXPECT_EQ(own[w].tau, plain[w].tau);
}

INSTANTIATE_TEST_SUITE_P(ShearStress, GrossFrame, ::testing::Values(FrameCase{30, 30}, FrameCase{60, -30}));

TEST(ShearStress, AnExplicitFrameOriginAddsTheMomentOfTheShearForces) {
    // An explicit frame at (x0, y0): T = x0 Vy - y0 Vx + mzz drives the unit-torque flows.
    const WallGraph g = square_tube(200, 5);
    const EffortFrame frame{EffortFrame::Kind::Explicit, 30, -20, 0};
    const auto moved = stress_of(g, {frame, 1e3, 2e3, 0}, 3);
    const auto centred = stress_of(g, net(1e3, 2e3, 30 * 2e3 + 20 * 1e3), 3);
    for (std::size_t w = 0; w < 4; ++w)
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(moved[w].tau[k], centred[w].tau[k], 1e-12);
}

TEST(ShearStress, TheLargestStressIsTheLargestMagnitudeOfTheStressLists) {
    const WallGraph g = rotated(channel(80, 200, 6), 0.3);
    const ShearLoad load = gross(-2e4, 3e4, 5e5);
    double largest = 0;
    for (const WallStress& ws : stress_of(g, load, 13))
        for (double tau : ws.tau) largest = std::max(largest, std::fabs(tau));
    auto m = tau_t_max(g, load, 13);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(*m, largest);
    EXPECT_GT(largest, 0);
}

TEST(ShearStress, ACollinearSectionCarriesAForceAlongItsLineAndRefusesOneAcrossIt) {
    // The plate 100 x 5 as a beam of its own: tau = 6 V u (L - u) / (t L^3), 1.5 V / A at mid-length.
    const WallGraph g = built({{0, 0}, {50, 0}, {100, 0}}, {{0, 1, 5, 5}, {1, 2, 5, 5}});
    const auto s = stress_of(g, net(1e3, 0, 0), 3);
    EXPECT_NEAR(s[0].tau[2], 1.5 * 1e3 / 500, 1e-14);
    EXPECT_NEAR(s[0].tau[1], 6 * 1e3 * 25 * 75 / (5 * 1e6), 1e-14);
    auto across = tau_t_max(g, net(1e3, 1e3, 0), 3);
    ASSERT_FALSE(across.has_value());
    EXPECT_EQ(across.error().kind, ErrorKind::UnsupportedOperation);
    EXPECT_EQ(across.error().detail,
              "the walls all lie on one line, and thin-wall theory has no flow to carry a shear force across it "
              "(1000 N across the line, 1000 N along it)");
}

TEST(ShearStress, StationCountsOverTheLimitsAreRefused) {
    const WallGraph g = channel(80, 200, 6);
    auto big = shear_stress(g, net(1, 0, 0), 1'000'001);
    ASSERT_FALSE(big.has_value());
    EXPECT_EQ(big.error().detail, "n_samples 1000001 exceeds the supported maximum 1000000");
    auto total = tau_t_max(circular_tube(100, 2, 11), net(1, 0, 0), 1'000'000);
    ASSERT_FALSE(total.has_value());
    EXPECT_EQ(total.error().detail, "wall stations 11000000 exceeds the supported maximum 10000000");
}

TEST(ShearStress, ANodeThatIsNotFiniteIsRefusedByEveryComputationBeforeAnyWork) {
    // Node 2 at infinite x: every computation on the graph names it, the analysis before it looks
    // for stub walls and the shear stresses after the load and the station count.
    const WallGraph g = built({{0, 0}, {100, 0}, {INFINITY, 50}}, {{0, 1, 5, 5}, {1, 2, 5, 5}});
    const auto failure = [](const auto& result) {
        EXPECT_FALSE(result.has_value());
        if (result) return std::string("no failure");
        EXPECT_EQ(result.error().kind, ErrorKind::InvalidWallGraph);
        return result.error().detail;
    };
    const std::string node = "node 2 must be a finite point, got (inf, 50)";
    EXPECT_EQ(failure(solve_shear(g)), node);
    EXPECT_EQ(failure(shear_stress(g, net(1, 0, 0), 3)), node);
    EXPECT_EQ(failure(tau_t_max(g, net(1, 0, 0), 3)), node);
    EXPECT_EQ(failure(uniform_torsion(g)), node);
    EXPECT_EQ(failure(solve_sectorial(g)), node);
    EXPECT_EQ(failure(analyze(g)), node);
    auto count = shear_stress(g, net(1, 0, 0), 1'000'001);
    ASSERT_FALSE(count.has_value());
    EXPECT_EQ(count.error().detail, "n_samples 1000001 exceeds the supported maximum 1000000");
    auto load = tau_t_max(g, net(NAN, 0, 0), 1'000'001);
    ASSERT_FALSE(load.has_value());
    EXPECT_EQ(load.error().detail, "vx must be a finite number, got NaN");
}

namespace {

struct BadLoad {
    const char* what;
    ShearLoad load;
    const char* detail;
};

class LoadRefusals : public ::testing::TestWithParam<BadLoad> {};

}  // namespace

TEST_P(LoadRefusals, NameTheFirstValueThatIsNotFinite) {
    const BadLoad& c = GetParam();
    auto checked = check_load(c.load);
    ASSERT_FALSE(checked.has_value()) << c.what;
    EXPECT_EQ(checked.error().message(), std::string("unsupported operation: ") + c.detail);
    // Before the station count is looked at, and on any section.
    for (const WallGraph& g : {channel(80, 200, 6), square_tube(200, 5)}) {
        auto walls = shear_stress(g, c.load, 1'000'001);
        ASSERT_FALSE(walls.has_value()) << c.what;
        EXPECT_EQ(walls.error().detail, c.detail);
        auto largest = tau_t_max(g, c.load, 5);
        ASSERT_FALSE(largest.has_value()) << c.what;
        EXPECT_EQ(largest.error().detail, c.detail);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ShearStress, LoadRefusals,
    ::testing::Values(BadLoad{"NaN vx", net(NAN, 1e3, 1e5), "vx must be a finite number, got NaN"},
                      BadLoad{"infinite vy", net(0, INFINITY, 0), "vy must be a finite number, got inf"},
                      BadLoad{"minus infinite mzz", net(0, 0, -INFINITY), "mzz must be a finite number, got -inf"},
                      // A NaN mzz once gave a largest stress of 0, every stress being NaN.
                      BadLoad{"NaN mzz in the gross frame", gross(1e3, 0, NAN), "mzz must be a finite number, got NaN"},
                      BadLoad{"all three", net(NAN, INFINITY, NAN), "vx must be a finite number, got NaN"}),
    NamedByWhat{});

TEST(ShearStress, ZeroAndNegativeLoadsAreOrdinaryLoads) {
    // tau is linear in the load: -1 gives the stresses of +1 negated, and 0 none at all.
    const WallGraph g = i_section(150, 10.7, 289.3, 7.1);
    const auto plus = stress_of(g, net(1, 1, 1), 5);
    const auto minus = stress_of(g, net(-1, -1, -1), 5);
    const auto none = stress_of(g, net(0, 0, 0), 5);
    for (std::size_t w = 0; w < plus.size(); ++w)
        for (std::size_t i = 0; i < plus[w].tau.size(); ++i) {
            EXPECT_EQ(minus[w].tau[i], -plus[w].tau[i]);
            EXPECT_EQ(none[w].tau[i], 0.0);
        }
}

namespace {

// The slender open graphs, and a tube of t / L = 1e-6 with an outstand.
std::vector<NamedGraph> slender_graphs() {
    std::vector<NamedGraph> graphs = slender_open_graphs();
    graphs.push_back({"tube and outstand of t over L 1e-6", [] {
                          return built({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {-1000, 0}},
                                       {{0, 1, 1e-3, 1e-3}, {1, 2, 1e-3, 1e-3}, {2, 3, 1e-3, 1e-3}, {3, 0, 1e-3, 1e-3},
                                        {4, 0, 1e-3, 1e-3}});
                      }});
    return graphs;
}

}  // namespace

class SlenderShear : public ::testing::TestWithParam<NamedGraph> {};

TEST_P(SlenderShear, TheFlowsCarryTheAppliedShearAndNoTorqueAboutTheShearCentre) {
    // Walls of L / t from 1e3 to 1e6: the flows of (vx, vy) through the shear centre add up to
    // (vx, vy) and turn nothing about it.
    const WallGraph g = GetParam().make();
    const double vx = 3e3, vy = -5e3;
    const ShearResults r = field_of(g).results();
    const AreaMoments m = g.area_moments();
    const Carried c = carried(g, stress_of(g, net(vx, vy, 0), 21), {m.cx + r.shear_centre.x, m.cy + r.shear_centre.y});
    EXPECT_NEAR(c.fx, vx, 1e-9 * vx) << GetParam().what;
    EXPECT_NEAR(c.fy, vy, 1e-9 * -vy) << GetParam().what;
    double size = 0;
    for (const Point& p : g.nodes()) size = std::max(size, std::hypot(p.x - m.cx, p.y - m.cy));
    EXPECT_NEAR(c.moment, 0, 1e-9 * -vy * size) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(ShearStress, SlenderShear, ::testing::ValuesIn(slender_graphs()), NamedByWhat{});

TEST(ShearCentre, ASlenderAnglesLiesAtTheCornerWhereItsLegsMeet) {
    // Centroid of two equal legs at (l/4, l/4): the corner is (-l/4, -l/4) from it.
    for (const double t : {0.4, 0.005}) {
        const ShearResults r = field_of(equal_angle(5000, t)).results();
        EXPECT_NEAR(r.shear_centre.x, -1250, 1e-9 * 1250) << t;
        EXPECT_NEAR(r.shear_centre.y, -1250, 1e-9 * 1250) << t;
    }
}

TEST(ShearCentre, ATubeWithOneWallTaperedByTwoUlpsHasItAtItsCentre) {
    const double a = 200, t = 10, t2 = 10.000000000000004;
    const WallGraph g = built({{0, 0}, {a, 0}, {a, a}, {0, a}}, {{0, 1, t, t2}, {1, 2, t, t}, {2, 3, t, t}, {3, 0, t, t}});
    const ShearResults r = field_of(g).results();
    const AreaMoments m = g.area_moments();
    EXPECT_NEAR(m.cx + r.shear_centre.x, a / 2, 1e-9 * a);
    EXPECT_NEAR(m.cy + r.shear_centre.y, a / 2, 1e-9 * a);
}
