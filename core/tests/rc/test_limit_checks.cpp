// The cover-zone, fatigue, brittle-failure and pivot-3 checks against hand solutions: the
// homogenised elastic plane of a section with a bonded tendon under each long-term modulus,
// the uncracked stresses of a symmetric beam, the cracking moment with the prestress at the
// bottom fibre, and the parabola-rectangle block of EN 1992-1-1 3.1.7 at pivot B.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "rc_fixtures.hpp"
#include "tavrix/rc/ec2/justify.hpp"
#include "tavrix/rc/prestress.hpp"
#include "tavrix/rc/stress.hpp"
#include "tavrix/rc/ultimate.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;
using namespace tavrix::rc::ec2;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kEs = 200000.0;
constexpr double kEp = 195000.0;

void expect_rel(double got, double want, double rel, const char* what = "") {
    EXPECT_NEAR(got, want, rel * std::fabs(want)) << what;
}

// ---- cover zone

// 300 x 500 centred on the origin, C40, one bonded strand of 600 mm2 at (-100, -200) holding
// 1000 MPa with full overstress (elastic throughout).
struct CoverZoneBeam {
    ConcreteSection s = section(rect_points(-150, -250, 150, 250), concrete(40));
    PrestressState state = *PrestressState::uniform(1, 1000.0, 1.0);
    static constexpr double xp = -100.0, yp = -200.0, a_p = 600.0, tension = 1000.0;
    CoverZoneBeam() { add_tendon(s, xp, yp, a_p, y1860()); }
};

TEST(CoverZone, SampledStressesAreTheLongTermModulusTimesTheHomogenisedPlane) {
    CoverZoneBeam beam;
    const double e_c = beam.s.concrete.e_cm, phi = 2.0;
    const Effort target{.m_x = -3.0e8, .m_y = -1.5e8};  // bottom-left in tension
    for (const ReconciliationCase& c : reconciliation_cases(e_c, phi)) {
        SCOPED_TRACE(c.e_long);
        // The rectangle's own sums about the origin (centred: no first moments), the tendon's
        // stiffness E_p A_p at its position (the concrete is not deducted there), and the
        // locked-in force T A_p at zero strain moved to the right-hand side.
        const double e = c.e_long, kp = kEp * CoverZoneBeam::a_p, xp = CoverZoneBeam::xp, yp = CoverZoneBeam::yp;
        const double a = 300.0 * 500, iyy = 500.0 * 300 * 300 * 300 / 12, ixx = 300.0 * 500 * 500 * 500 / 12;
        const double f_pre = CoverZoneBeam::tension * CoverZoneBeam::a_p;
        const auto p = cramer({{{e * a + kp, kp * xp, kp * yp},
                                {kp * xp, e * iyy + kp * xp * xp, kp * xp * yp},
                                {kp * yp, kp * xp * yp, e * ixx + kp * yp * yp}}},
                              Effort{.n = target.n - f_pre, .m_x = target.m_x - f_pre * yp,
                                     .m_y = target.m_y - f_pre * xp});
        ASSERT_LT(p[1], 0.0);
        ASSERT_LT(p[2], 0.0);
        const auto sigma = [&](double x, double y) { return e * (p[0] + p[1] * x + p[2] * y); };

        // In the zone the largest stress is 100 mm down the gradient from the tendon. Outside,
        // the bottom-left corner is within 100 mm of the tendon (70.7 mm) and so are the edge
        // samples up to 75 mm from it along both edges; the first samples beyond (111.8 mm
        // away) are the hottest outside: (0, -250) on the bottom and (-150, -100) on the left.
        const double zone = sigma(xp, yp) + e * 100.0 * std::hypot(p[1], p[2]);
        const double outside = std::fmax(sigma(0, -250), sigma(-150, -100));
        ASSERT_GT(outside, sigma(150, -250));
        ASSERT_GT(outside, sigma(-150, 250));

        const auto v = cover_zone(beam.s, target, beam.state, zone, outside - 0.01, c.rec, phi);
        ASSERT_TRUE(v.has_value()) << v.error().message();
        expect_rel(v->sigma_t_zone, zone, 1e-8, "zone");
        expect_rel(v->sigma_t_outside, outside, 1e-8, "outside");
        EXPECT_EQ(v->f_tlim_ze, zone);
        EXPECT_EQ(v->f_tlim_hze, outside - 0.01);
        EXPECT_FALSE(v->ok);  // the outside leg only
        const auto pass = cover_zone(beam.s, target, beam.state, v->sigma_t_zone, v->sigma_t_outside, c.rec, phi);
        EXPECT_TRUE(pass->ok);  // each stress exactly at its limit passes
        const auto zone_fails =
            cover_zone(beam.s, target, beam.state, v->sigma_t_zone - 1e-6, v->sigma_t_outside, c.rec, phi);
        EXPECT_FALSE(zone_fails->ok);
    }
}

TEST(CoverZone, AtZeroCreepEveryReconciliationReadsTheInstantaneousModulus) {
    CoverZoneBeam beam;
    const Effort target{.n = -2.0e5, .m_x = -1.5e8};
    const auto base = cover_zone(beam.s, target, beam.state, 0.0, 0.0, Reconciliation{}, 0.0);
    ASSERT_TRUE(base.has_value());
    for (const Reconciliation& rec :
         {Reconciliation::weighted_law(0.3), Reconciliation::return_to_zero(Reconciliation::Variant::Instantane)}) {
        const auto v = cover_zone(beam.s, target, beam.state, 0.0, 0.0, rec, 0.0);
        ASSERT_TRUE(v.has_value());
        // The weighted law rounds p e + (1 - p) e on its own way to e.
        expect_rel(v->sigma_t_zone, base->sigma_t_zone, 1e-12);
        expect_rel(v->sigma_t_outside, base->sigma_t_outside, 1e-12);
    }
}

TEST(CoverZone, ASectionWithoutTendonsHasAnEmptyZoneThatPasses) {
    // Plain 300 x 500 rectangle: sigma = M y / I, largest at the bottom for a negative m_x.
    ConcreteSection s = section(rect_points(-150, -250, 150, 250), concrete(30));
    const double m_x = -5.0e7, i_xx = 300.0 * 500 * 500 * 500 / 12;
    const auto v = cover_zone(s, {.m_x = m_x}, PrestressState{}, 0.0, 10.0, Reconciliation{}, 1.0);
    ASSERT_TRUE(v.has_value()) << v.error().message();
    EXPECT_EQ(v->sigma_t_zone, -kInf);
    expect_rel(v->sigma_t_outside, m_x * -250.0 / i_xx, 1e-9);
    EXPECT_TRUE(v->ok);
    // The whole-section limit still governs the outside.
    EXPECT_FALSE(cover_zone(s, {.m_x = m_x}, PrestressState{}, 0.0, 1.0, Reconciliation{}, 1.0)->ok);
}

TEST(CoverZone, ReadingFailuresComeBackUnchanged) {
    // A zero-area outline is refused by the reading before any load is sought.
    ConcreteSection flat = section({{0, 0}, {100, 0}, {200, 0}}, concrete(30));
    const auto v = cover_zone(flat, {.n = -1.0e5}, PrestressState{}, 0.0, 0.0, Reconciliation{}, 0.0);
    ASSERT_FALSE(v.has_value());
    EXPECT_EQ(v.error().message(), "non-positive material area: outer contour encloses no area");
}

// Samples of the 300 x 500 rectangle of the cover-zone beam: 12 + 20 + 12 + 20 contour points
// 25 mm apart, then the tendon samples.
TEST(CoverZoneSamples, EdgesIn25MmStepsThenEachTendonAndThePointDownTheGradient) {
    CoverZoneBeam beam;
    const StrainPlane curved{1e-4, -3e-7, -4e-7};  // gradient direction (-0.6, -0.8)
    const auto samples = cover_zone_samples(beam.s, curved);
    ASSERT_TRUE(samples.has_value());
    ASSERT_EQ(samples->size(), 64u + 2u);
    const std::vector<CoverZoneSample>& v = *samples;
    // The bottom edge from (-150, -250): 12 steps of 25 mm, the end vertex left to the next edge.
    for (int j = 0; j < 12; ++j) {
        SCOPED_TRACE(j);
        EXPECT_DOUBLE_EQ(v[j].p.x, -150.0 + 25.0 * j);
        EXPECT_DOUBLE_EQ(v[j].p.y, -250.0);
        // Within 100 mm of (-100, -200) while |x + 100| <= sqrt(100^2 - 50^2) = 86.6.
        EXPECT_EQ(v[j].zone, j <= 5);
    }
    EXPECT_DOUBLE_EQ(v[12].p.x, 150.0);  // the right edge starts at its own vertex
    EXPECT_DOUBLE_EQ(v[12].p.y, -250.0);
    EXPECT_DOUBLE_EQ(v[32].p.y, 250.0);  // the top edge, from (150, 250)
    // The left edge runs down from (-150, 250): y = 250 - 25 j, in the zone from y = -125.
    for (int j = 0; j < 20; ++j) {
        SCOPED_TRACE(j);
        EXPECT_DOUBLE_EQ(v[44 + j].p.x, -150.0);
        EXPECT_DOUBLE_EQ(v[44 + j].p.y, 250.0 - 25.0 * j);
        EXPECT_EQ(v[44 + j].zone, j >= 15);
    }
    EXPECT_DOUBLE_EQ(v[64].p.x, -100.0);
    EXPECT_DOUBLE_EQ(v[64].p.y, -200.0);
    EXPECT_TRUE(v[64].zone);
    EXPECT_NEAR(v[65].p.x, -100.0 - 60.0, 1e-12);
    EXPECT_NEAR(v[65].p.y, -200.0 - 80.0, 1e-12);
    EXPECT_TRUE(v[65].zone);

    // Zero curvature: the contour and the tendon position only.
    const auto flat = cover_zone_samples(beam.s, StrainPlane{-1e-4, 0.0, 0.0});
    ASSERT_EQ(flat->size(), 64u + 1u);
    EXPECT_DOUBLE_EQ(flat->back().p.x, -100.0);
    EXPECT_DOUBLE_EQ(flat->back().p.y, -200.0);
}

TEST(CoverZoneSamples, ShortEdgesGiveOneSampleAndHolesFollowTheOuterContour) {
    // A 10 mm edge is one part; 26 mm is two (ceil), 25 mm exactly one.
    ConcreteSection s = section({{0, 0}, {10, 0}, {10, 26}, {-15, 26}}, concrete(30));
    s.holes.push_back({{2, 2}, {4, 2}, {4, 4}});
    const auto v = cover_zone_samples(s, StrainPlane{});
    ASSERT_TRUE(v.has_value());
    // Outer: 1 + 2 + 1 + ceil(hypot(15, 26) / 25) = 2; hole: three short edges.
    ASSERT_EQ(v->size(), 6u + 3u);
    EXPECT_DOUBLE_EQ((*v)[2].p.y, 13.0);
    EXPECT_DOUBLE_EQ((*v)[6].p.x, 2.0);
    for (const CoverZoneSample& sample : *v) EXPECT_FALSE(sample.zone);
}

TEST(CoverZoneSamples, AContourSampleIsInTheZoneWhenAnyTendonIsAtMost100MmAway) {
    // 1000 x 400 with tendons spread along x, one without a position: each contour sample's class
    // against the brute-force distance to every tendon. (100, 0) and (0, 100) lie exactly 100 mm
    // from the first tendon and belong to the zone.
    ConcreteSection s = section(rect_points(0, 0, 1000, 400), concrete(30));
    const std::vector<Point> tendons{
        {100, 100}, {520, 250}, {500, 300}, {900, 150}, {std::numeric_limits<double>::quiet_NaN(), 200}};
    for (const Point& t : tendons) add_tendon(s, t.x, t.y, 100.0, y1860());
    const auto v = cover_zone_samples(s, StrainPlane{});
    ASSERT_TRUE(v.has_value());
    ASSERT_EQ(v->size(), 2u * (40 + 16) + tendons.size());
    int boundary = 0;
    for (std::size_t i = 0; i < 2 * (40 + 16); ++i) {
        const CoverZoneSample& sample = (*v)[i];
        bool near = false;
        for (const Point& t : tendons) near = near || std::hypot(sample.p.x - t.x, sample.p.y - t.y) <= 100.0;
        EXPECT_EQ(sample.zone, near) << sample.p.x << ", " << sample.p.y;
        if ((sample.p.x == 100 && sample.p.y == 0) || (sample.p.x == 0 && sample.p.y == 100)) {
            EXPECT_TRUE(sample.zone);
            ++boundary;
        }
    }
    EXPECT_EQ(boundary, 2);
}

TEST(CoverZoneSamples, ManyTendonsClassTheContourAsADistanceTestAgainstEachWould) {
    // 160 tendons scattered in and around a 2000 x 600 outline by a fixed linear congruential
    // sequence, a few stacked on one point, a few at infinite or NaN positions: every contour
    // sample's class against the brute-force distance to each tendon.
    ConcreteSection s = section(rect_points(0, 0, 2000, 600), concrete(30));
    s.holes.push_back(rect_points(800, 200, 1200, 400));
    std::uint64_t state = 12345;
    const auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;  // [0, 1)
    };
    std::vector<Point> tendons;
    for (int i = 0; i < 150; ++i) tendons.push_back({-500.0 + 3000.0 * next(), -500.0 + 1600.0 * next()});
    for (int i = 0; i < 5; ++i) tendons.push_back({1000.0, 700.0});
    tendons.push_back({kInf, 300.0});
    tendons.push_back({-kInf, 300.0});
    tendons.push_back({1000.0, kInf});
    tendons.push_back({std::numeric_limits<double>::quiet_NaN(), 0.0});
    tendons.push_back({0.0, std::numeric_limits<double>::quiet_NaN()});
    for (const Point& t : tendons) add_tendon(s, t.x, t.y, 100.0, y1860());
    const auto v = cover_zone_samples(s, StrainPlane{});
    ASSERT_TRUE(v.has_value());
    const std::size_t contour = 2 * (80 + 24) + 2 * (16 + 8);
    ASSERT_EQ(v->size(), contour + tendons.size());
    int in = 0;
    for (std::size_t i = 0; i < contour; ++i) {
        const CoverZoneSample& sample = (*v)[i];
        bool near = false;
        for (const Point& t : tendons) near = near || std::hypot(sample.p.x - t.x, sample.p.y - t.y) <= 100.0;
        EXPECT_EQ(sample.zone, near) << sample.p.x << ", " << sample.p.y;
        in += near;
    }
    // Both classes are well populated, so the comparison means something.
    EXPECT_GT(in, 20);
    EXPECT_LT(in, static_cast<int>(contour) - 20);
}

TEST(CoverZoneSamples, ThePointDownTheGradientStaysFiniteUnderAHugeCurvature) {
    // Direction (0.6, 0.8) from curvatures near the top of the double range: 100 mm along it.
    CoverZoneBeam beam;
    const auto v = cover_zone_samples(beam.s, StrainPlane{0.0, 3e307, 4e307});
    ASSERT_TRUE(v.has_value());
    ASSERT_EQ(v->size(), 64u + 2u);
    EXPECT_NEAR(v->back().p.x, -100.0 + 60.0, 1e-12);
    EXPECT_NEAR(v->back().p.y, -200.0 + 80.0, 1e-12);
}

TEST(CoverZoneSamples, RefusesNonFiniteEdgesAndTooManySamples) {
    ConcreteSection s = section(rect_points(0, 0, 100, 100), concrete(30));
    s.holes.push_back({{10, 10}, {20, 10}, {20, std::numeric_limits<double>::quiet_NaN()}});
    auto v = cover_zone_samples(s, StrainPlane{});
    ASSERT_FALSE(v.has_value());
    EXPECT_EQ(v.error().kind, ErrorKind::UnsupportedOperation);
    EXPECT_EQ(v.error().detail, "cover_zone: contour edge 1 of ring 1 has a non-finite length");

    // Finite vertices whose difference overflows.
    ConcreteSection wide = section({{-1e308, 0}, {1e308, 0}, {0, 1}}, concrete(30));
    v = cover_zone_samples(wide, StrainPlane{});
    ASSERT_FALSE(v.has_value());
    EXPECT_EQ(v.error().detail, "cover_zone: contour edge 0 of ring 0 has a non-finite length");

    // 2.5e8 mm long and 1 mm deep: 2 x 10^7 + 2 contour samples and one tendon.
    ConcreteSection strip = section(rect_points(0, 0, 2.5e8, 1), concrete(30));
    add_tendon(strip, 10, 0.5, 1.0, y1860());
    v = cover_zone_samples(strip, StrainPlane{});
    ASSERT_FALSE(v.has_value());
    EXPECT_EQ(v.error().detail, "cover_zone samples 20000003 exceeds the supported maximum 10000000");
    // Just under the limit with a shorter strip (4 x 10^6 + 2 + 2 with a curvature).
    ConcreteSection shorter = section(rect_points(0, 0, 5e7, 1), concrete(30));
    add_tendon(shorter, 10, 0.5, 1.0, y1860());
    const auto ok = cover_zone_samples(shorter, StrainPlane{0, 0, 1e-6});
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->size(), 4'000'004u);
}

// ---- fatigue

// 300 x 600 centred on the origin, C30, two confined 1000 mm2 bars at y = +-250 and a tendon of
// 500 mm2 at the centroid holding 1000 MPa without overstress (no stiffness, force T A_p). The
// uncracked reading is then the homogenised section (n = E_s / E_cm, bars not deducted) under
// (n - T A_p, m_x).
struct FatigueBeam {
    ConcreteSection s = section(rect_points(-150, -300, 150, 300), concrete(30));
    PrestressState state = *PrestressState::uniform(1, 1000.0, 0.0);
    FatigueBeam(std::optional<double> steel_cap, std::optional<double> strand_limit) {
        material::SteelMaterial steel = b500();
        if (steel_cap) steel = steel.with_fatigue_simplifie(*steel_cap).value();
        add_bar(s, 0, 250, 1000.0, steel, true);
        add_bar(s, 0, -250, 1000.0, steel, true);
        material::StrandMaterial strand = y1860();
        if (strand_limit) strand = strand.with_sls_stress_limit(*strand_limit).value();
        add_tendon(s, 0, 0, 500.0, strand);
    }
};

struct FatigueRow {
    const char* name;
    double m_x;
    FatigueDirection direction;
    std::optional<double> f_ct_limit;
    std::optional<double> steel_cap;
    std::optional<double> strand_limit;
    bool ok;
};

class FatigueLegs : public ::testing::TestWithParam<FatigueRow> {};

TEST_P(FatigueLegs, EachLegAgainstItsLimitAndTheConcreteLegsByDirection) {
    const FatigueRow& row = GetParam();
    FatigueBeam beam(row.steel_cap, row.strand_limit);
    const material::ConcreteMaterial& c = beam.s.concrete;
    const double n = kEs / c.e_cm;
    const double a_h = 300.0 * 600 + 2 * n * 1000.0;
    const double i_h = 300.0 * 600 * 600 * 600 / 12 + 2 * n * 1000.0 * 250 * 250;
    const auto sigma = [&](double y) { return -1000.0 * 500.0 / a_h + row.m_x * y / i_h; };

    const auto v = fatigue(beam.s, {.m_x = row.m_x}, &beam.state, row.direction, row.f_ct_limit,
                           Reconciliation{}, 0.0);
    ASSERT_TRUE(v.has_value()) << v.error().message();
    expect_rel(v->sigma_p, 1000.0, 1e-12, "sigma_p");
    expect_rel(v->sigma_p_limit, row.strand_limit.value_or(0.8 * 1860.0), 1e-15, "sigma_p_limit");
    expect_rel(v->sigma_c, -sigma(-300), 1e-9, "sigma_c");
    EXPECT_DOUBLE_EQ(v->sigma_c_limit, 0.6 * 30.0);
    expect_rel(v->sigma_ct, sigma(300), 1e-9, "sigma_ct");
    EXPECT_DOUBLE_EQ(v->sigma_ct_limit, row.f_ct_limit.value_or(0.7 * 0.3 * std::pow(30.0, 2.0 / 3.0)));
    expect_rel(v->sigma_s, n * std::fabs(sigma(-250)), 1e-9, "sigma_s");
    EXPECT_EQ(v->sigma_s_limit, row.steel_cap.value_or(kInf));
    EXPECT_EQ(v->ok, row.ok);
}

// At m_x = 1.5e8 the top is at about +4.7 MPa and the bottom at -9.9 MPa, the bottom bar at
// -53 MPa; at 4.5e8 the top reaches +19 MPa and the bottom -24.5 MPa (beyond 0.6 f_ck = 18).
constexpr double kM1 = 1.5e8, kM2 = 4.5e8;
using D = FatigueDirection;
INSTANTIATE_TEST_SUITE_P(
    Fatigue, FatigueLegs,
    ::testing::Values(
        FatigueRow{"compression_passes", kM1, D::Compression, std::nullopt, std::nullopt, std::nullopt, true},
        FatigueRow{"traction_default_limit_0_7_fctm", kM1, D::Traction, std::nullopt, std::nullopt, std::nullopt,
                   false},
        FatigueRow{"both_fails_on_tension", kM1, D::Both, std::nullopt, std::nullopt, std::nullopt, false},
        FatigueRow{"traction_with_a_high_limit", kM1, D::Traction, 10.0, std::nullopt, std::nullopt, true},
        FatigueRow{"zero_limit_reported_under_compression", kM1, D::Compression, 0.0, std::nullopt, std::nullopt,
                   true},
        FatigueRow{"zero_limit_demands_no_tension", kM1, D::Traction, 0.0, std::nullopt, std::nullopt, false},
        FatigueRow{"compression_beyond_0_6_fck", kM2, D::Compression, std::nullopt, std::nullopt, std::nullopt,
                   false},
        FatigueRow{"traction_ignores_the_compression", kM2, D::Traction, 25.0, std::nullopt, std::nullopt, true},
        FatigueRow{"both_with_the_tension_passing", kM2, D::Both, 25.0, std::nullopt, std::nullopt, false},
        FatigueRow{"steel_cap_above_the_bar_stress", kM1, D::Compression, std::nullopt, 80.0, std::nullopt, true},
        FatigueRow{"steel_cap_below_the_bar_stress", kM1, D::Compression, std::nullopt, 40.0, std::nullopt, false},
        FatigueRow{"strand_card_limit_above_the_tension", kM1, D::Compression, std::nullopt, std::nullopt, 1100.0,
                   true},
        FatigueRow{"strand_card_limit_below_the_tension", kM1, D::Compression, std::nullopt, std::nullopt, 900.0,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Fatigue, WithoutPrestressOrTendonsThePrestressLegIsVacuous) {
    // Plain rectangle with one bar: sigma_p 0 against 0, the bar without a cap against +inf.
    ConcreteSection s = section(rect_points(-150, -300, 150, 300), concrete(30));
    add_bar(s, 0, -250, 500.0, b500());
    const auto v = fatigue(s, {.m_x = -5.0e7}, nullptr, D::Compression, std::nullopt, Reconciliation{}, 3.0);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->sigma_p, 0.0);
    EXPECT_EQ(v->sigma_p_limit, 0.0);
    EXPECT_EQ(v->sigma_s_limit, kInf);
    EXPECT_GT(v->sigma_s, 0.0);
    EXPECT_TRUE(v->ok);
}

TEST(Fatigue, TheTendonLimitIsTheSmallestOverTheSectionsTendonsAndANaNLimitFails) {
    FatigueBeam beam(std::nullopt, std::nullopt);
    add_tendon(beam.s, 0, -100, 100.0, y1860().with_sls_stress_limit(1200.0).value());
    add_tendon(beam.s, 0, 100, 100.0,
               material::StrandMaterial::eurocode(1500.0, 1700.0, 1.15, material::StrandFamily::Strand,
                                                  material::StrandLaw::BilinearHorizontal).value());
    // Limits 0.8 x 1860, 1200 and 0.8 x 1700 = 1360: the card's 1200 governs. Tendons without
    // state entries carry nothing; a state without tendons gives no tendon rows.
    const auto v = fatigue(beam.s, Effort{}, nullptr, D::Compression, std::nullopt, Reconciliation{}, 0.0);
    ASSERT_TRUE(v.has_value());
    EXPECT_DOUBLE_EQ(v->sigma_p_limit, 1200.0);
    EXPECT_EQ(v->sigma_p, 0.0);

    // A card limit that is not a number can only be set on the record itself: the modifier refuses it.
    material::StrandMaterial nan_card = y1860();
    nan_card.sls_stress_limit = std::numeric_limits<double>::quiet_NaN();
    add_tendon(beam.s, 0, 50, 100.0, nan_card);
    const auto nan = fatigue(beam.s, Effort{}, &beam.state, D::Compression, std::nullopt, Reconciliation{}, 0.0);
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(nan->sigma_p_limit));
    EXPECT_FALSE(nan->ok);
}

// ---- brittle failure

// 300 x 600 at 0 <= x <= 300, 0 <= y <= 600, C30: A = 180000, cy = 300, I = 5.4e9.
constexpr double kB = 300.0, kH = 600.0, kA = kB * kH, kI = kB * kH * kH * kH / 12;

// The ultimate moment of bars of area a_s at depth d under a b-wide rectangle of C30 (f_cd 20)
// with B500B on its horizontal top branch (f_yd 434.8, no strain limit to check, EN 1992-1-1
// 3.2.7(2)b), so at pivot B: the parabola-rectangle block with eps_c2 2 and eps_cu2 3.5 per mil
// has the mean stress 17/21 f_cd and its resultant 99/238 x below the top.
double rectangle_m_rd(double b, double d, double a_s) {
    const double t = a_s * 500.0 / 1.15;
    const double x = t / (17.0 / 21.0 * b * 20.0);
    return t * (d - 99.0 / 238.0 * x);
}

TEST(BrittleFailure, ReinforcedRectangleAgainstTheCrackingMomentAndTheUltimateBlock) {
    const double f_ctm = 0.3 * std::pow(30.0, 2.0 / 3.0);
    // Three 16 mm bars resist well above cracking, one 10 mm bar well below. The bars stand
    // symmetrically about x = 150, so the ultimate moment has no m_y.
    struct Case {
        int bars;
        double dia;
        bool ok;
    } cases[] = {{3, 16.0, true}, {1, 10.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bars);
        ConcreteSection s = rect_section(kB, kH, concrete(30));
        for (int i = 0; i < c.bars; ++i) add_bar(s, kB * (i + 1) / (c.bars + 1), 50.0, disc_area(c.dia), b500());
        const double m_rd = rectangle_m_rd(kB, 550.0, c.bars * disc_area(c.dia));
        const double m_cr = f_ctm * kI / 300.0;  // f_ctm b h^2 / 6, no prestress

        const auto v = brittle_failure(s, PrestressState{});
        ASSERT_TRUE(v.has_value()) << v.error().message();
        EXPECT_EQ(v->sigma_cp, 0.0);
        expect_rel(v->m_cr, m_cr, 1e-12, "m_cr");
        expect_rel(v->m_rd, m_rd, 1e-7, "m_rd");
        expect_rel(v->a_s_min, m_cr / (500.0 * 0.9 * kH), 1e-12, "a_s_min");  // lever from y_min
        EXPECT_EQ(v->ok, c.ok);
    }
}

TEST(BrittleFailure, PrestressAtTheBottomFibreFromTheStatesTensionsDirectly) {
    ConcreteSection s = rect_section(kB, kH, concrete(40));
    add_bar(s, 150, 40, 300.0, material::SteelMaterial::eurocode(400.0, 1.15, material::Ductility::B, false).value());
    add_tendon(s, 100, 100, 150.0, y1860());
    s.tendons.back().alpha_y = 0.6;  // direction factor 0.8
    add_tendon(s, 200, 150, 100.0, y1860());
    add_tendon(s, 150, 80, 100.0, y1860());  // beyond the state's list: no force, still the lowest
    PrestressState state;
    ASSERT_TRUE(state.set(0, 1500.0, 1.0).has_value());  // above f_pd = 1391: the state's value counts
    ASSERT_TRUE(state.set(1, 1000.0, 1.0).has_value());

    const double f1 = 1500.0 * 150 * 0.8, f2 = 1000.0 * 100;
    const double p = f1 + f2, cy = 300.0, y_min = 0.0;
    const double pe = f1 * (cy - 100) + f2 * (cy - 150);  // P e with e = cy - y_p
    const double sigma_cp = p / kA + pe * (cy - y_min) / kI;
    const double f_ctm = 0.3 * std::pow(40.0, 2.0 / 3.0);
    const double m_cr = (f_ctm + sigma_cp) * kI / (cy - y_min);

    const auto v = brittle_failure(s, state);
    ASSERT_TRUE(v.has_value()) << v.error().message();
    expect_rel(v->sigma_cp, sigma_cp, 1e-12, "sigma_cp");
    expect_rel(v->m_cr, m_cr, 1e-12, "m_cr");
    expect_rel(v->a_s_min, m_cr / (400.0 * 0.9 * (600.0 - 80.0)), 1e-12, "a_s_min");
    // The resisting moment is the ultimate bending with the state resolved; without the state
    // the tendons would carry nothing and the moment would be smaller.
    const std::vector<ResolvedTendon> resolved = resolve(s, state);
    const auto u = ultimate::ultimate_bending_inner(s, std::span<const ResolvedTendon>(resolved), 0.0, 0.0);
    ASSERT_TRUE(u.has_value());
    EXPECT_DOUBLE_EQ(v->m_rd, u->m_rd());
    const auto bare = ultimate::ultimate_bending_inner(s, std::nullopt, 0.0, 0.0);
    EXPECT_GT(v->m_rd, bare->m_rd());
    EXPECT_EQ(v->ok, v->m_rd >= v->m_cr);
}

TEST(BrittleFailure, TensionAtTheBottomFloorsThePrestressAndNoBarsMeans500MPa) {
    // A tendon high above the centroid puts the bottom fibre in tension: sigma_cp 0.
    ConcreteSection s = rect_section(kB, kH, concrete(30));
    add_tendon(s, 150, 550, 500.0, y1860());
    const PrestressState state = *PrestressState::uniform(1, 1200.0, 1.0);
    const double p = 1200.0 * 500;
    ASSERT_LT(p / kA + p * (300.0 - 550.0) * 300.0 / kI, 0.0);
    const auto v = brittle_failure(s, state);
    ASSERT_TRUE(v.has_value()) << v.error().message();
    EXPECT_EQ(v->sigma_cp, 0.0);
    const double m_cr = 0.3 * std::pow(30.0, 2.0 / 3.0) * kI / 300.0;
    expect_rel(v->m_cr, m_cr, 1e-12);
    expect_rel(v->a_s_min, m_cr / (500.0 * 0.9 * (600.0 - 550.0)), 1e-12);
}

TEST(BrittleFailure, UltimateFailuresComeBackUnchanged) {
    // Plain concrete: no plane of domain B or C balances n = 0.
    const auto v = brittle_failure(rect_section(kB, kH, concrete(30)), PrestressState{});
    ASSERT_FALSE(v.has_value());
    EXPECT_EQ(v.error().kind, ErrorKind::SingularWarpingSystem);
}

// ---- pivot 3

TEST(Pivot3, CentroidStrainOfThePivotBPlane) {
    // The reinforced rectangle of the brittle-failure test in bending: x by the block, the
    // plane -eps_cu2 (1 - (y_top - y) / x), read at cy = 300: tension, so the check passes.
    ConcreteSection s = rect_section(kB, kH, concrete(30));
    for (int i = 0; i < 3; ++i) add_bar(s, 75.0 * (i + 1), 50.0, disc_area(16.0), b500());
    const double x = 3 * disc_area(16.0) * (500.0 / 1.15) / (17.0 / 21.0 * kB * 20.0);
    const auto v = pivot3(s, 0.0, 0.0, nullptr);
    ASSERT_TRUE(v.has_value()) << v.error().message();
    expect_rel(v->eps_centroid, -0.0035 * (1.0 - (600.0 - 300.0) / x), 1e-8);
    EXPECT_EQ(v->eps_limit, 0.002);
    EXPECT_TRUE(v->ok);
}

TEST(Pivot3, AWideFlangeUnderCompressionFailsTheCentroidLimit) {
    // T: flange 1000 x 100 on a 200 x 500 web, h 600, cy = 400 (200 below the top). Plain
    // concrete at x = 550: the flange on the plateau (its bottom at 3.5 (1 - 100/550) = 2.86 per
    // mil), the web on the plateau down to 3x/7 = 235.7 and on the parabola (2/3 f_cd on
    // average) over the last 4x/7.
    ConcreteSection t = section({{0, 0}, {200, 0}, {200, 500}, {600, 500}, {600, 600}, {-400, 600}, {-400, 500},
                                 {0, 500}},
                                concrete(30));
    const double x = 550.0, f_cd = 20.0;
    const double n = -f_cd * (1000.0 * 100 + 200.0 * (3.0 * x / 7 - 100) + 2.0 / 3.0 * 200.0 * (4.0 * x / 7));
    const auto v = pivot3(t, 0.0, n, nullptr);
    ASSERT_TRUE(v.has_value()) << v.error().message();
    const double expected = -0.0035 * (1.0 - 200.0 / x);  // -2.23 per mil
    expect_rel(v->eps_centroid, expected, 1e-8);
    EXPECT_FALSE(v->ok);
}

TEST(Pivot3, PrestressIsResolvedAndFailuresComeBackUnchanged) {
    // A bonded tendon low in the section adds its pre-strain to the tension side: the neutral
    // axis deepens, the centroid strain moves towards compression.
    ConcreteSection s = rect_section(kB, kH, concrete(30));
    add_bar(s, 150, 50, 600.0, b500());
    add_tendon(s, 150, 80, 600.0, y1860());
    const PrestressState state = *PrestressState::uniform(1, 1100.0, 1.0);
    const auto bare = pivot3(s, 0.0, 0.0, nullptr);
    const auto pre = pivot3(s, 0.0, 0.0, &state);
    ASSERT_TRUE(bare.has_value() && pre.has_value());
    EXPECT_LT(pre->eps_centroid, bare->eps_centroid);
    const auto u = ultimate::ultimate_bending_inner(s, std::span<const ResolvedTendon>(resolve(s, state)), 0.0, 0.0);
    EXPECT_DOUBLE_EQ(pre->eps_centroid, u->plane.at(150.0, 300.0));

    const auto squash = pivot3(s, 0.0, -1.0e9, nullptr);
    ASSERT_FALSE(squash.has_value());
    EXPECT_EQ(squash.error().detail, "ultimate bending: axial force outside the section capacity");
}

}  // namespace
