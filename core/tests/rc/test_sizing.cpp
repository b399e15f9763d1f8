// Single-target sizing and the zone sensitivity column against hand calculations of the
// EN 1992-1-1 parabola-rectangle stress block and of the steel law.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "rc_fixtures.hpp"
#include "tavrix/rc/ec2/sizing.hpp"
#include "tavrix/rc/interaction.hpp"
#include "tavrix/rc/ultimate.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;
using ec2::m_a_column;
using ec2::size_reinforcement;
using ec2::size_reinforcement_prestressed;

namespace {

constexpr double kPi = std::numbers::pi;
const double kF_yd = 500.0 / 1.15;
// The parabola-rectangle block at eps_cu2 = 3.5 per mille: force alpha f_cd b x at depth a x.
constexpr double kAlpha = 17.0 / 21.0;
constexpr double kDepth = 99.0 / 238.0;

// The anchor beam: 300 x 600, C30/37 (f_cd = 20), four 25 mm B500B bars at y = 60 (d = 540).
ConcreteSection anchor(double bar_area = kPi * 25 * 25 / 4) {
    ConcreteSection s = rect_section(300, 600, concrete(30));
    for (int i = 0; i < 4; ++i) add_bar(s, 45 + 70.0 * i, 60, bar_area, b500());
    return s;
}

// Whether the justification, with its defaults, accepts a target on a section.
bool justified(const ConcreteSection& s, const Effort& target) { return justified_alone(s, target).justified; }

// The neutral-axis depth at which the block's moment about the tension level d reaches m:
// alpha f_cd b x (d - a x) = m.
double block_depth(double m, double d, double b = 300, double f_cd = 20) {
    return (d - std::sqrt(d * d - 4 * kDepth * m / (kAlpha * f_cd * b))) / (2 * kDepth);
}

}  // namespace

TEST(SingleTargetSizing, TheBottomBarsOfTheAnchorBeamTakeTheHandArea) {
    // Compression at the top (theta = 0), the bars below in tension: m_x = int sigma y < 0.
    for (const double m : {150e6, 300e6, 450e6}) {
        const double x = block_depth(m, 540);
        const double as = kAlpha * 20 * 300 * x / kF_yd;
        ASSERT_GT(0.0035 * (540 - x) / x, kF_yd / 200000) << "the bars must yield for the hand block to hold";
        const auto r = size_reinforcement(anchor(), {.m_x = -m}, 0.0);
        ASSERT_TRUE(r.has_value()) << r.error().message();
        EXPECT_NEAR(r->total, as, 1e-5 * as) << "M = " << m;
        ASSERT_EQ(r->areas.size(), 4u);
        // The declared areas are equal, so are the sized ones.
        for (const double a : r->areas) EXPECT_NEAR(a, as / 4, 1e-5 * as);
    }
}

TEST(SingleTargetSizing, AMomentOffTheFamilysAxisIsReadByTheTrialsBiaxialDiagram) {
    // 300 kN.m as m_x = -0.8 M and m_y = 0.6 M: the family of theta = 0 bends about x alone, and
    // the 300 mm width bends less about y. The layout returned is justified at the target, one a
    // hundredth smaller is not, and it takes more than the hand area of the 240 kN.m about x
    // alone.
    const Effort target{.m_x = -240e6, .m_y = 180e6};
    const auto r = size_reinforcement(anchor(), target, 0.0);
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_TRUE(justified(anchor(r->areas[0]), target));
    EXPECT_FALSE(justified(anchor(0.99 * r->areas[0]), target));
    EXPECT_GT(r->total, kAlpha * 20 * 300 * block_depth(240e6, 540) / kF_yd * 1.01);
}

TEST(SingleTargetSizing, ABondedTendonOnItsPlateauAddsItsDesignForce) {
    // 300 mm2 of strand 100 mm above the soffit (d_p = 500), 1000 MPa effective, full overstress.
    ConcreteSection s = anchor();
    add_tendon(s, 150, 100, 300, y1860());
    PrestressState state;
    state.tendons.push_back({1000.0, 1.0});
    const double f_pd = 1600 / 1.15, a_p = 300, e_p = 195000;
    const double m = 400e6;
    // Moment about the bars: the block's lever arm minus the tendon's offset above the bars.
    const double x = block_depth(m + a_p * f_pd * (540 - 500), 540);
    const double as = (kAlpha * 20 * 300 * x - a_p * f_pd) / kF_yd;
    ASSERT_GT(1000 / e_p + 0.0035 * (500 - x) / x, f_pd / e_p) << "the tendon must be on its plateau";
    ASSERT_LT(1000 / e_p + 0.0035 * (500 - x) / x, 0.02) << "and within its usable strain";
    const auto r = size_reinforcement_prestressed(s, {.m_x = -m}, state, Reconciliation{}, 0.0);
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_NEAR(r->total, as, 1e-5 * as);
    // Without the prestress the tendon carries nothing: the plain hand area.
    const auto plain = size_reinforcement(s, {.m_x = -m}, 0.0);
    ASSERT_TRUE(plain.has_value());
    const double x0 = block_depth(m, 540);
    EXPECT_NEAR(plain->total, kAlpha * 20 * 300 * x0 / kF_yd, 1e-5 * plain->total);
}

TEST(SingleTargetSizing, BarsDeclaredWithoutAreaShareAsIfEachHadOneSquareMillimetre) {
    // Outer bars 0 and 3 (zero area) count 1 mm2 each, the inner bars 3 mm2 each: shares 1/8,
    // 3/8, 3/8, 1/8, symmetric about the middle so that no moment m_y appears.
    ConcreteSection s = anchor();
    s.bars[0].area = 0.0;
    s.bars[1].area = 3.0;
    s.bars[2].area = 3.0;
    s.bars[3].area = 0.0;
    const double x = block_depth(300e6, 540);
    const double as = kAlpha * 20 * 300 * x / kF_yd;
    const auto r = size_reinforcement(s, {.m_x = -300e6}, 0.0);
    ASSERT_TRUE(r.has_value());
    EXPECT_NEAR(r->total, as, 1e-5 * as);
    EXPECT_NEAR(r->areas[0], as / 8, 1e-5 * as);
    EXPECT_DOUBLE_EQ(r->areas[3], r->areas[0]);
    EXPECT_DOUBLE_EQ(r->areas[1], 3 * r->areas[0]);
    // A negative area is no candidate: no steel law carries it, and the section is refused.
    s.bars[3].area = -5.0;
    const auto refused = size_reinforcement(s, {.m_x = -300e6}, 0.0);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message(), "unsupported operation: bar 3 area must be a finite non-negative value, got -5");
}

TEST(SingleTargetSizing, AZeroMomentHalvesTheMultiplierDownToTwoToTheMinusForty) {
    // A compression of 100 kN at the gross centroid (150, 300), its moments about the origin
    // those of the force there: every trial carries it in the concrete, between the block at the
    // top and the block at the bottom whose moments about the centroid lie far from 0 on either
    // side (over 1e-6 N.mm): each middle 2^-(s+1) becomes the top until the bracket [0, hi] is at
    // most 1e-12 wide, hi = 2^-40 after 40 steps.
    const double bar = kPi * 25 * 25 / 4;
    const auto r = size_reinforcement(anchor(), {.n = -1e5, .m_x = -1e5 * 300, .m_y = -1e5 * 150}, 0.0);
    ASSERT_TRUE(r.has_value());
    EXPECT_DOUBLE_EQ(r->areas[0], bar * std::ldexp(1.0, -40));
    EXPECT_EQ(r->last_step, 39u);
}

TEST(SingleTargetSizing, AZeroTargetIsJustifiedOnTheSmallestLayoutTheBisectionReaches) {
    // Without axial force a concrete block as shallow as the bars are small balances them: every
    // layout with bars holds the zero moment, so each middle 2^-(s+1) becomes the top until the
    // bracket [0, hi] is at most 1e-12 wide, hi = 2^-40 after 40 steps, and that layout is
    // justified at the zero target.
    const double bar = kPi * 25 * 25 / 4;
    const auto r = size_reinforcement(anchor(), Effort{}, 0.0);
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_DOUBLE_EQ(r->areas[0], bar * std::ldexp(1.0, -40));
    EXPECT_EQ(r->last_step, 39u);
    EXPECT_TRUE(justified(anchor(r->areas[0]), Effort{}));
}

TEST(SingleTargetSizing, DeclaredBarsAboveTheTargetGiveAMultiplierBelowOne) {
    // The anchor's own bars carry about 398 kN.m; 150 kN.m needs less than they hold.
    const double bar = kPi * 25 * 25 / 4;
    const auto r = size_reinforcement(anchor(), {.m_x = -150e6}, 0.0);
    ASSERT_TRUE(r.has_value());
    EXPECT_LT(r->total, 4 * bar);
}

TEST(SingleTargetSizing, TrialsThatCannotCarryTheAxialForceCountAsZeroCapacity) {
    // A tension of 1500 kN at (150, 40), 20 mm below the bars, needs more than n / f_yd = 3450 mm2
    // of bars: the smaller trials fail in ultimate bending, count as zero capacity, and the
    // bracket doubles past them.
    const double n = 1.5e6;
    const auto r = size_reinforcement(anchor(), {.n = n, .m_x = n * 40, .m_y = n * 150}, 0.0);
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_GT(r->total * kF_yd, n);
    // The same force 40 mm above them is beyond every layout: the bars' pull and the concrete's
    // push above them meet below the bars.
    const auto above = size_reinforcement(anchor(), {.n = n, .m_x = n * 100, .m_y = n * 150}, 0.0);
    ASSERT_FALSE(above.has_value());
    EXPECT_EQ(above.error().message(),
              "unsupported operation: section non-dimensionnable: target moment exceeds the concrete-limited capacity");
}

TEST(SingleTargetSizing, RefusesASectionWithoutBarsAndAnUnreachableMoment) {
    ConcreteSection bare = rect_section(300, 600, concrete(30));
    auto r = size_reinforcement(bare, {.m_x = 1e6}, 0.0);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message(), "unsupported operation: size_reinforcement needs at least one candidate bar position");
    PrestressState none;
    r = size_reinforcement_prestressed(bare, {.m_x = 1e6}, none, Reconciliation{}, 0.0);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().detail, "size_reinforcement needs at least one candidate bar position");
    // The whole concrete block at full depth carries at most alpha f_cd b h * h / 2 = 1.75e9 N.mm.
    r = size_reinforcement(anchor(), {.m_x = -1e10}, 0.0);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message(),
              "unsupported operation: section non-dimensionnable: target moment exceeds the concrete-limited "
              "capacity");
}

TEST(SingleTargetSizing, LeavesTheSectionUntouched) {
    const ConcreteSection s = anchor();
    const auto before = s.bars;
    ASSERT_TRUE(size_reinforcement(s, {.m_x = -300e6}, 0.0).has_value());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(s.bars[i].area, before[i].area);
}

namespace {

// The everyday beam, 300 x 600, C30/37, drawn about its centroid moved by `at` and turned by a
// quarter turn `quarter` times about the origin: three bars of `bottom` mm2 250 mm below the
// centroid (x = -100, 0, 100), two of `top` mm2 250 mm above it (x = -100, 100), listed in the
// order `order` (indices into those five).
struct Beam {
    double bottom = 300, top = 100;
    bool confined = false;
    Point at{0, 0};
    int quarter = 0;
    std::array<int, 5> order{0, 1, 2, 3, 4};

    Point place(double x, double y) const {
        for (int q = 0; q < quarter; ++q) std::tie(x, y) = std::pair{-y, x};
        return {x + at.x, y + at.y};
    }
    ConcreteSection build(double k = 1.0) const {
        std::vector<Point> outer;
        for (const auto& [x, y] : {std::pair{-150.0, -300.0}, {150.0, -300.0}, {150.0, 300.0}, {-150.0, 300.0}})
            outer.push_back(place(x, y));
        ConcreteSection s = section(outer, concrete(30));
        const std::array<std::array<double, 3>, 5> bars{{{-100, -250, bottom}, {0, -250, bottom}, {100, -250, bottom},
                                                         {-100, 250, top}, {100, 250, top}}};
        for (const int i : order) {
            const Point p = place(bars[i][0], bars[i][1]);
            add_bar(s, p.x, p.y, k * bars[i][2], b500(), confined);
        }
        return s;
    }
    // A target given about the centroid as about the drawing's origin: the moments of its
    // force at the centroid added, its moment vector turned with the section.
    Effort drawn(const Effort& about_centroid) const {
        double mx = about_centroid.m_x, my = about_centroid.m_y;
        // The vector (m_y, m_x) turns as a point does.
        for (int q = 0; q < quarter; ++q) std::tie(my, mx) = std::pair{-mx, my};
        return {about_centroid.n, mx + about_centroid.n * at.y, my + about_centroid.n * at.x};
    }
    double theta(double theta0 = 0.0) const { return theta0 + quarter * kPi / 2; }
};

}  // namespace

TEST(SingleTargetSizing, EveryTargetIsCarriedWithItsSenseOrRefusedWithTheReason) {
    // The layouts 300-300-300 / 100-100 and five bars of 300 mm2, free and confined, and targets
    // about the centroid at theta = 0: a layout returned is justified at its target, and one a
    // hundredth smaller is not; a target of the other sense than
    // the compression at the top is refused with that reason; 20 MN in compression only with
    // confined bars.
    const std::string other_way =
        "unsupported operation: section non-dimensionnable: orientation theta bends the section the other way than the "
        "target moment";
    const std::string beyond =
        "unsupported operation: section non-dimensionnable: target moment exceeds the concrete-limited capacity";
    struct Case {
        Effort target;
        bool other_sense;
    };
    const Case cases[] = {{{.n = 5e5}, false},           {{.n = 3e5, .m_x = -4e7}, false}, {{.n = 5e5, .m_x = -1e8}, false},
                          {{.n = -2e7}, false},          {{.n = 3e5, .m_x = 4e7}, true},   {{.m_x = 2e8}, true},
                          {{.n = -1e6, .m_x = 1e6}, true}};
    for (const double top : {100.0, 300.0})
        for (const bool confined : {false, true})
            for (const Case& c : cases) {
                const Beam beam{.top = top, .confined = confined};
                const auto r = size_reinforcement(beam.build(), c.target, 0.0);
                const std::string what = std::to_string(top) + (confined ? " confined " : " free ") +
                                         std::to_string(c.target.n) + " " + std::to_string(c.target.m_x);
                if (c.other_sense) {
                    ASSERT_FALSE(r.has_value()) << what;
                    EXPECT_EQ(r.error().message(), other_way) << what;
                    continue;
                }
                if (!confined && c.target.n == -2e7) {
                    // Free bars carry no compression: the concrete's 3.6 MN is all there is.
                    ASSERT_FALSE(r.has_value()) << what;
                    EXPECT_EQ(r.error().message(), beyond) << what;
                    continue;
                }
                ASSERT_TRUE(r.has_value()) << what << ": " << r.error().message();
                const double k = r->areas[0] / 300.0;
                EXPECT_TRUE(justified(beam.build(k), c.target)) << what;
                EXPECT_FALSE(justified(beam.build(0.99 * k), c.target)) << what;
            }
}

TEST(SingleTargetSizing, ATensionAtTheCentroidIsBoundByTheOppositeFamily) {
    // 500 kN at the centroid: every bar in tension, and the light top bars must pull as hard
    // about the centroid as the heavy bottom ones. The layout returned is justified, one a
    // hundredth smaller is not; at it the compression at the bottom (theta = pi) reaches the
    // centroid (no moment of the bottom bars' sense left about it), where the compression at
    // the top leaves a moment of its own sense; far more than n / f_yd.
    const Beam beam;
    const auto r = size_reinforcement(beam.build(), {.n = 5e5}, 0.0);
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_GT(r->total, 2.5 * 5e5 / kF_yd);
    const double k = r->areas[0] / 300.0;
    EXPECT_TRUE(justified(beam.build(k), {.n = 5e5}));
    EXPECT_FALSE(justified(beam.build(0.99 * k), {.n = 5e5}));
    const ConcreteSection sized = beam.build(k);
    const auto down = ultimate::ultimate_bending_inner(sized, std::nullopt, kPi, 5e5);
    const auto up = ultimate::ultimate_bending_inner(sized, std::nullopt, 0.0, 5e5);
    ASSERT_TRUE(down.has_value() && up.has_value());
    EXPECT_GE(down->m_x, -1e-6 * 5e5 * 600);
    EXPECT_NEAR(down->m_y, 0.0, 1e-6 * 5e5 * 600);
    EXPECT_LT(up->m_x, -0.1 * 5e5 * 600);
}

TEST(SingleTargetSizing, DoesNotDependOnWhereTheBeamIsDrawnHowItIsTurnedOrHowItsBarsAreListed) {
    // Five bars of 300 mm2 and 500 kN with 100 kN.m about the centroid: the answer drawn about
    // the centroid, 1e3, 1e4 and 1e5 mm away, a quarter turn round, and with the bars listed in
    // another order, the target drawn along with the section. The strain limits at the target's
    // equilibrium bind here, read on a plane solved to 1e-9 of the section's force scale: the
    // totals agree to 1e-7, the bisection's own steps being far coarser than that spread.
    const Effort target{.n = 5e5, .m_x = -1e8};
    const Beam centred{.top = 300};
    const auto base = size_reinforcement(centred.build(), target, 0.0);
    ASSERT_TRUE(base.has_value()) << base.error().message();
    EXPECT_TRUE(justified(centred.build(base->areas[0] / 300.0), target));
    std::vector<Beam> drawings;
    for (const double d : {1e3, 1e4, 1e5})
        for (const Point at : {Point{d, d}, Point{-d, 0.5 * d}}) drawings.push_back({.top = 300, .at = at});
    for (const int quarter : {1, 2, 3}) drawings.push_back({.top = 300, .at = {2e3, -1e3}, .quarter = quarter});
    drawings.push_back({.top = 300, .order = {4, 2, 0, 3, 1}});
    for (const Beam& b : drawings) {
        const auto r = size_reinforcement(b.build(), b.drawn(target), b.theta());
        ASSERT_TRUE(r.has_value()) << b.at.x << " " << b.quarter << ": " << r.error().message();
        EXPECT_NEAR(r->total, base->total, 1e-7 * base->total) << b.at.x << " " << b.at.y << " " << b.quarter;
    }
}

// ---- zone sensitivity column

namespace {

// Bars of B500B at (x, y) with the given areas; bar 3 compressed under the test plane. The
// outline (400 x 800, y from -400) holds every bar; the column reads only the bars.
ConcreteSection column_bars(bool confined_last = false, const material::SteelMaterial& steel = b500()) {
    ConcreteSection s = section(rect_points(0, -400, 400, 400), concrete(30));
    add_bar(s, 50, 100, 100, steel);
    add_bar(s, 150, 300, 300, steel);
    add_bar(s, 250, 200, 0, steel);
    add_bar(s, 350, -200, 200, steel, confined_last);
    return s;
}

// eps = 0.001 + 1e-5 y: bar 0 at 0.002 (elastic, 400 MPa), bar 1 at 0.004 (yielded), bar 2 at
// 0.003, bar 3 at -0.001.
const StrainPlane kPlane{0.001, 0.0, 1e-5};

}  // namespace

TEST(ZoneSensitivityColumn, WeightsTheBarStressesByArea) {
    const ConcreteSection s = column_bars();
    const std::vector<std::size_t> zone{0, 1};
    const auto c = m_a_column(s, zone, kPlane);
    ASSERT_TRUE(c.has_value());
    const double w0 = 0.25, w1 = 0.75, s0 = 200000 * 0.002, s1 = kF_yd;
    EXPECT_NEAR(c->n, w0 * s0 + w1 * s1, 1e-9);
    EXPECT_NEAR(c->m_y, w0 * s0 * 50 + w1 * s1 * 150, 1e-7);   // d_m_y: sigma x
    EXPECT_NEAR(c->m_x, w0 * s0 * 100 + w1 * s1 * 300, 1e-7);  // d_m_x: sigma y
}

TEST(ZoneSensitivityColumn, AnUnconfinedCompressedBarAddsNothingButKeepsItsWeight) {
    const std::vector<std::size_t> zone{0, 3};  // areas 100 and 200
    const auto loose = m_a_column(column_bars(false), zone, kPlane);
    const auto confined = m_a_column(column_bars(true), zone, kPlane);
    ASSERT_TRUE(loose.has_value() && confined.has_value());
    EXPECT_NEAR(loose->n, 400.0 / 3, 1e-9);
    EXPECT_NEAR(confined->n, 400.0 / 3 + 2.0 / 3 * -200.0, 1e-9);
    EXPECT_NEAR(confined->m_x, 400.0 / 3 * 100 + 2.0 / 3 * -200.0 * -200, 1e-7);
}

TEST(ZoneSensitivityColumn, ADuplicatedIndexCountsTwice) {
    // Areas 100, 100, 300: weights 0.2, 0.2, 0.6.
    const std::vector<std::size_t> zone{0, 0, 1};
    const auto c = m_a_column(column_bars(), zone, kPlane);
    ASSERT_TRUE(c.has_value());
    EXPECT_NEAR(c->n, 0.4 * 400 + 0.6 * kF_yd, 1e-9);
}

TEST(ZoneSensitivityColumn, BarsWithoutAreaWeighEqually) {
    ConcreteSection s = column_bars();
    s.bars[0].area = 0.0;
    s.bars[1].area = 0.0;
    const std::vector<std::size_t> zone{0, 1, 2};
    const auto c = m_a_column(s, zone, kPlane);
    ASSERT_TRUE(c.has_value());
    EXPECT_NEAR(c->n, (400 + kF_yd + kF_yd) / 3, 1e-9);  // bar 2 at 0.003 also yields
}

TEST(ZoneSensitivityColumn, FollowsTheHardeningBranchPastTheUsableStrain) {
    // Class B hardening: from (eps_yd, f_yd) towards (eps_uk, k f_yd) = (0.05, 1.08 f_yd), no
    // cut-off at eps_ud = 0.045. At 0.06 the stress is f_yd + slope (0.06 - eps_yd).
    const material::SteelMaterial steel = b500(true);
    ConcreteSection s = column_bars(false, steel);
    const double eps_yd = kF_yd / 200000, slope = (1.08 * kF_yd - kF_yd) / (0.05 - eps_yd);
    const std::vector<std::size_t> zone{1};
    const auto c = m_a_column(s, zone, {0.06 - 300 * 1e-5, 0.0, 1e-5});
    ASSERT_TRUE(c.has_value());
    EXPECT_NEAR(c->n, kF_yd + slope * (0.06 - eps_yd), 1e-9);
}

TEST(ZoneSensitivityColumn, AnEmptyListGivesZerosAndABadIndexIsNamed) {
    const ConcreteSection s = column_bars();
    const auto empty = m_a_column(s, {}, kPlane);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, Effort{});
    const std::vector<std::size_t> zone{1, 4};
    const auto bad = m_a_column(s, zone, kPlane);
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(bad.error().message(), "unsupported operation: m_a_column: bar index 4 out of range for 4 bars");
}
