// Multi-zone sizing against hand areas of the EN 1992-1-1 parabola-rectangle block, and its
// errors in their order.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <tuple>
#include <vector>

#include "rc_fixtures.hpp"
#include "tavrix/rc/ec2/sizing.hpp"
#include "tavrix/rc/interaction.hpp"
#include "tavrix/rc/justification.hpp"
#include "tavrix/rc/prestress.hpp"
#include "tavrix/rc/ultimate.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;
using ec2::SizingOptions;
using ec2::SizingTarget;
using ec2::size_zones_inner;

namespace {

const double kF_yd = 500.0 / 1.15;
constexpr double kAlpha = 17.0 / 21.0;
constexpr double kDepth = 99.0 / 238.0;
const double kBar = std::numbers::pi * 25 * 25 / 4;

// The anchor rectangle 300 x 600 (C30/37) with four unconfined B500B bars at y = 60 (zone
// "bottom", bars 0-3) and four at y = 540 (zone "top", bars 4-7): d = 540 either way.
ConcreteSection two_zone_beam() {
    ConcreteSection s = rect_section(300, 600, concrete(30));
    for (const double y : {60.0, 540.0})
        for (int i = 0; i < 4; ++i) add_bar(s, 45 + 70.0 * i, y, kBar, b500());
    s.add_zone("bottom", {0, 1, 2, 3}, true);
    s.add_zone("top", {4, 5, 6, 7}, true);
    return s;
}

// Singly reinforced rectangle at pivot B (top fibre at -3.5 per mille, steel yielding): the
// tension area for a moment m, from alpha f_cd b x (d - a x) = m.
double hand_area(double m, double d = 540, double b = 300, double f_cd = 20) {
    const double x = (d - std::sqrt(d * d - 4 * kDepth * m / (kAlpha * f_cd * b))) / (2 * kDepth);
    return kAlpha * f_cd * b * x / kF_yd;
}

SizingTarget target(std::string name, double n, double m_x, double m_y = 0.0) {
    return {std::move(name), {.n = n, .m_x = m_x, .m_y = m_y}};
}

double area_of(const ec2::ZoneSizingResult& r, const std::string& name) {
    for (const auto& [zone, area] : r.per_zone)
        if (zone == name) return area;
    ADD_FAILURE() << "no zone " << name;
    return NAN;
}

}  // namespace

TEST(ZoneSizing, ASymmetricSectionUnderOppositeMomentsSizesBothZonesToTheSingleTargetArea) {
    // Under each sign the other zone lies inside the compressed depth (x = 127 mm > 60 mm) and,
    // unconfined, carries nothing: each zone is the singly reinforced hand area. The bottom fibre
    // reaches 3.5e-3 (600 - x) / x = 0.013, inside the band.
    const double m = 300e6;
    const double as = hand_area(m);
    const std::vector<SizingTarget> targets{target("sag", 0, -m), target("hog", 0, m)};
    const auto r = size_zones_inner(two_zone_beam(), targets, SizingOptions::eurocode(two_zone_beam()), std::nullopt);
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_NEAR(area_of(*r, "bottom"), as, 1e-3 * as);
    EXPECT_NEAR(area_of(*r, "top"), as, 1e-3 * as);
    EXPECT_NEAR(r->total, 2 * as, 2e-3 * as);
    EXPECT_GT(r->iterations, 0u);
}

TEST(ZoneSizing, OneSaggingTargetLeavesTheCompressedZoneEmpty) {
    const double m = 300e6;
    const double as = hand_area(m);
    const std::vector<SizingTarget> targets{target("sag", 0, -m)};
    const auto r = size_zones_inner(two_zone_beam(), targets, SizingOptions::eurocode(two_zone_beam()), std::nullopt);
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_NEAR(area_of(*r, "bottom"), as, 1e-3 * as);
    EXPECT_LE(area_of(*r, "top"), 1e-3 * as);
    ASSERT_EQ(r->per_zone.size(), 2u);
    EXPECT_EQ(r->per_zone[0].first, "bottom");
}

TEST(ZoneSizing, WithoutIterationsReportsTheFeasibleStart) {
    // S0 = F / (0.25 L f_yd) with F = |n| L + M = 300e6 and L = 600, the same in both zones.
    const std::vector<SizingTarget> targets{target("sag", 0, -300e6)};
    SizingOptions options = SizingOptions::eurocode(two_zone_beam());
    options.max_iter = 0;
    const double s0 = 300e6 / (0.25 * 600 * kF_yd);
    auto r = size_zones_inner(two_zone_beam(), targets, options, std::nullopt);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->iterations, 0u);
    EXPECT_NEAR(area_of(*r, "bottom"), s0, 1e-9 * s0);
    EXPECT_NEAR(area_of(*r, "top"), s0, 1e-9 * s0);

    // A first bar of steel ten times as strong makes S0 ten times smaller. With the full f_cd
    // block at unbounded curvature, an area A at f_yd carries at most A f_yd (d - x / 2), x =
    // A f_yd / (f_cd b): 1.05e8 at S0 and 2.0e8 at 2 S0 fall short of 3e8, 3.8e8 at 4 S0 does not.
    ConcreteSection strong = two_zone_beam();
    strong.bars.insert(strong.bars.begin(), Bar{material::SteelMaterial::eurocode(5000, 1.15, material::Ductility::B, false).value(),
                                                150, 60, 1e-6, false});
    strong.zones[0].bars = {0, 1, 2, 3, 4};
    strong.zones[1].bars = {5, 6, 7, 8};
    const double s0_strong = 300e6 / (0.25 * 600 * 5000 / 1.15);
    r = size_zones_inner(strong, targets, options, std::nullopt);
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_NEAR(area_of(*r, "bottom"), 4 * s0_strong, 1e-9 * s0_strong);
    EXPECT_NEAR(area_of(*r, "top"), 4 * s0_strong, 1e-9 * s0_strong);
}

TEST(ZoneSizing, TheCrackControlFloorRaisesEveryReportedArea) {
    const std::vector<SizingTarget> targets{target("sag", 0, -300e6)};
    const SizingOptions options = SizingOptions::eurocode(two_zone_beam()).with_crack_control_min(1e5);
    const auto r = size_zones_inner(two_zone_beam(), targets, options, std::nullopt);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(area_of(*r, "bottom"), 1e5);
    EXPECT_EQ(area_of(*r, "top"), 1e5);
    EXPECT_EQ(r->total, 2e5);
    // A floor below the sized areas changes nothing; the empty top zone rises to it.
    const auto plain = size_zones_inner(two_zone_beam(), targets, SizingOptions::eurocode(two_zone_beam()), std::nullopt);
    const auto floored = size_zones_inner(two_zone_beam(), targets,
                                          SizingOptions::eurocode(two_zone_beam()).with_crack_control_min(100), std::nullopt);
    ASSERT_TRUE(plain.has_value() && floored.has_value());
    EXPECT_EQ(area_of(*floored, "bottom"), area_of(*plain, "bottom"));
    EXPECT_EQ(area_of(*floored, "top"), 100.0);
}

TEST(ZoneSizing, IgnoresZonesThatAreNotDimensionableOrHaveNoBarsButCountTheirBars) {
    // The top zone is not sized: its four bars keep their 1963 mm2. Under sagging they are
    // compressed and, unconfined, carry nothing, so the bottom zone takes the hand area; under
    // hogging they exceed the 1416 mm2 the moment needs, so the bottom zone is left empty.
    ConcreteSection s = two_zone_beam();
    s.zones[1].dimensionable = false;
    s.add_zone("empty", {}, true);
    const double as = hand_area(300e6);
    ASSERT_LT(as, 4 * kBar);
    const std::vector<SizingTarget> sag{target("sag", 0, -300e6)};
    const auto r = size_zones_inner(s, sag, SizingOptions::eurocode(s), std::nullopt);
    ASSERT_TRUE(r.has_value()) << r.error().message();
    ASSERT_EQ(r->per_zone.size(), 1u);
    EXPECT_NEAR(area_of(*r, "bottom"), as, 1e-3 * as);
    const std::vector<SizingTarget> hog{target("hog", 0, 300e6)};
    const auto h = size_zones_inner(s, hog, SizingOptions::eurocode(s), std::nullopt);
    ASSERT_TRUE(h.has_value()) << h.error().message();
    EXPECT_LE(area_of(*h, "bottom"), 1e-3 * as);
}

TEST(ZoneSizing, ReportsItsErrorsInOrder) {
    const auto message = [](const ConcreteSection& s, const std::vector<SizingTarget>& targets,
                            const SizingOptions& options = SizingOptions{}) {
        const auto r = size_zones_inner(s, targets, options, std::nullopt);
        return r ? std::string("no error") : r.error().message();
    };
    ConcreteSection no_zone = rect_section(300, 600, concrete(30));
    EXPECT_EQ(message(no_zone, {}), "unsupported operation: size_reinforcement_zones needs at least one sollicitation");
    EXPECT_EQ(message(no_zone, {target("t", 0, 1e6)}),
              "unsupported operation: size_reinforcement_zones needs at least one dimensionable zone");

    ConcreteSection bad = two_zone_beam();
    bad.zones[1].bars.push_back(8);
    EXPECT_EQ(message(bad, {target("t", 0, 1e6)}),
              "unsupported operation: m_a_column: bar index 8 out of range for 8 bars");
    // An index in a zone that is not sized is never read.
    bad.zones[1].dimensionable = false;
    EXPECT_EQ(message(bad, {target("t", 0, -300e6)}), "no error");

    // One bar at (150, 60): points (150, 60), the four corners and the centroid, P = 6, Z = 1;
    // m = 2 T P + T + Z = 13 T + 1 rows (the band of every point, the pivot-C limit of every
    // target, the trust region) and n = 2 T P + T + 2 Z = 13 T + 2 columns, a tableau of
    // (m + 1)(n + m + 1) = 2 (13 T + 2)^2 entries, above 2^27 when 13 T + 2 > 8192: from T = 631.
    // The size is refused before the impossible target is tried; one target fewer is tried.
    ConcreteSection one = rect_section(300, 600, concrete(30));
    add_bar(one, 150, 60, kBar, b500());
    one.add_zone("z", {0}, true);
    const std::vector<SizingTarget> many(631, target("t", -1e12, 0));
    EXPECT_EQ(message(one, many),
              "unsupported operation: size_reinforcement_zones: 631 targets x 6 control points exceed the "
              "supported programme size");
    EXPECT_EQ(message(one, std::vector<SizingTarget>(630, target("t", -1e12, 0))),
              "unsupported operation: section non-dimensionnable: target action exceeds the concrete-limited "
              "capacity");

    // More iterations than a call may run are refused after the programme's size and before
    // the feasible start; the limit itself is accepted.
    SizingOptions endless;
    endless.max_iter = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(message(one, many, endless),
              "unsupported operation: size_reinforcement_zones: 631 targets x 6 control points exceed the "
              "supported programme size");
    EXPECT_EQ(message(one, {target("t", -1e12, 0)}, endless),
              "unsupported operation: max_iter 18446744073709551615 exceeds the supported maximum 1000");
    endless.max_iter = 1001;
    EXPECT_EQ(message(one, {target("t", 0, -100e6)}, endless),
              "unsupported operation: max_iter 1001 exceeds the supported maximum 1000");
    endless.max_iter = 1000;
    EXPECT_EQ(message(one, {target("t", 0, -100e6)}, endless), "no error");

    EXPECT_EQ(message(one, {target("t", -1e12, 0)}),
              "unsupported operation: section non-dimensionnable: target action exceeds the concrete-limited "
              "capacity");

    // A band that no plane can satisfy: eps_max below eps_min.
    SizingOptions empty_band;
    empty_band.eps_min = -0.0035;
    empty_band.eps_max = -0.01;
    EXPECT_EQ(message(one, {target("t", 0, -100e6)}, empty_band),
              "unsupported operation: section non-dimensionnable: no reinforcement keeps the strains within limits");
}

TEST(ZoneSizing, TheEurocodeBandComesFromTheConcreteAndTheMostDuctileBar) {
    ConcreteSection s = rect_section(300, 600, concrete(30));
    SizingOptions o = SizingOptions::eurocode(s);
    EXPECT_EQ(o.eps_min, -0.0035);
    EXPECT_EQ(o.eps_max, 0.045);  // no bar
    EXPECT_EQ(o.max_iter, 60u);
    EXPECT_EQ(o.tol, 1e-4);
    EXPECT_FALSE(o.crack_control_min_area.has_value());
    // B500B: eps_ud = 0.9 eps_uk = 0.9 x 0.05; B500C: 0.9 x 0.075.
    add_bar(s, 50, 50, 100, b500());
    EXPECT_DOUBLE_EQ(SizingOptions::eurocode(s).eps_max, 0.9 * 0.05);
    add_bar(s, 60, 50, 100, material::SteelMaterial::eurocode(500, 1.15, material::Ductility::C, false).value());
    EXPECT_DOUBLE_EQ(SizingOptions::eurocode(s).eps_max, 0.9 * 0.075);
    // C90/105: eps_cu2 = 2.6 + 35 ((90 - 90) / 100)^4 = 2.6 per mille.
    EXPECT_DOUBLE_EQ(SizingOptions::eurocode(rect_section(300, 600, concrete(90))).eps_min, -0.0026);
}

TEST(ZoneSizing, ZoneBarsWithoutDeclaredAreaShareTheZoneEqually) {
    ConcreteSection s = two_zone_beam();
    for (int i = 0; i < 4; ++i) s.bars[i].area = 0.0;
    std::vector<Bar> bars = s.bars;
    const auto zones = ec2::chosen_zones(s);
    const std::vector<std::vector<double>> weights{{0.25, 0.25, 0.25, 0.25}, {0.25, 0.25, 0.25, 0.25}};
    ec2::apply_zone_areas(bars, zones, weights, std::vector<double>{400, 800});
    EXPECT_EQ(bars[0].area, 100);
    EXPECT_EQ(bars[7].area, 200);
    // The sizing itself: the bottom bars, declared without area, end equal and sum to the hand area.
    const double as = hand_area(300e6);
    const std::vector<SizingTarget> targets{target("sag", 0, -300e6)};
    const auto r = size_zones_inner(s, targets, SizingOptions::eurocode(s), std::nullopt);
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_NEAR(area_of(*r, "bottom"), as, 1e-3 * as);
}

TEST(ZoneSizing, ControlPointsCloserThanAMicronToAnEarlierOneAreDroppedWhereverTheyLie) {
    // Bars in clusters round base values from 0 to 1e300, offsets on either side of the 1e-6
    // tolerance, and points with a coordinate that is not finite (never within the tolerance of
    // anything, so always kept). The count kept must be the one of the rule applied pairwise,
    // in order; the programme-size refusal (5000 targets exceed it at any count) reports it.
    std::mt19937 rng(11);
    const auto pick = [&](const std::vector<double>& v) {
        return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng)];
    };
    const std::vector<double> bases{0.0, -1e-7, 123.456, 0x1p33, 0x1p33 - 0x1p-20, 0x1p42, 0x1p42 - 0x1p-10, -0x1p42,
                                    1e300, -3e7};
    const std::vector<double> offsets{0.0,     5e-7,  -5e-7,  9.99e-7, -9.99e-7, 1e-6, -1e-6, 1.0001e-6,
                                      -1.0001e-6, 2e-6, -2e-6, 3.1e-6, 9.6e-7, -9.6e-7};
    ConcreteSection s = rect_section(300, 600, concrete(30));
    std::vector<Point> sequence;
    for (int k = 0; k < 3000; ++k) {
        Point p{pick(bases) + pick(offsets), pick(bases) + pick(offsets)};
        if (k % 97 == 0) p.x = std::nan("");
        if (k % 89 == 0) p.y = std::numeric_limits<double>::infinity();
        add_bar(s, p.x, p.y, 1.0, b500());
        sequence.push_back(p);
    }
    std::vector<std::size_t> all(sequence.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    s.add_zone("all", all, true);
    // Then every vertex of the contour and the centroid.
    for (const Point& p : {Point{0, 0}, Point{0, 600}, Point{300, 0}, Point{300, 600}, Point{150, 300}})
        sequence.push_back(p);
    std::vector<Point> kept;
    for (const Point& p : sequence) {
        bool near = false;
        for (const Point& q : kept) near = near || (std::fabs(q.x - p.x) <= 1e-6 && std::fabs(q.y - p.y) <= 1e-6);
        if (!near) kept.push_back(p);
    }
    ASSERT_LT(kept.size(), 2000u);  // the clusters do merge
    const std::vector<SizingTarget> many(5000, target("t", 0, 1e6));
    const auto r = size_zones_inner(s, many, SizingOptions{}, std::nullopt);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().detail, "size_reinforcement_zones: 5000 targets x " + std::to_string(kept.size()) +
                                    " control points exceed the supported programme size");
}

TEST(ZoneSizing, DoesNotDependOnWhereTheSectionAndItsTargetsAreDrawn) {
    // The two-zone beam under a tension, a compression and a bending about its centroid (150,
    // 300), drawn where it stands and centred 1e3, 1e4 and 1e5 mm away: the targets' moments
    // about each drawing's origin are those about the centroid plus the moments of their forces
    // there. The sized areas are one answer, the bottom zone the larger.
    const std::vector<SizingTarget> about_centroid{target("tension", 5e5, -1e8), target("compression", -1e6, 1.2e8, 5e6),
                                                   target("bending", 0.0, -1.5e8)};
    const ConcreteSection beam = two_zone_beam();
    const auto drawn_at = [&](const ConcreteSection& s, Point centroid) {
        std::vector<SizingTarget> out = about_centroid;
        for (SizingTarget& t : out) t.target.m_x += t.target.n * centroid.y, t.target.m_y += t.target.n * centroid.x;
        return size_zones_inner(s, out, SizingOptions::eurocode(s), std::nullopt);
    };
    const auto base = drawn_at(beam, {150, 300});
    ASSERT_TRUE(base.has_value()) << base.error().message();
    for (const double d : {0.0, 1e3, 1e4, 1e5})
        for (const Point at : {Point{d, d}, Point{-d, 0.5 * d}}) {
            const auto r = drawn_at(beam.translated(at.x - 150, at.y - 300), at);
            ASSERT_TRUE(r.has_value()) << at.x << ": " << r.error().message();
            for (const std::string zone : {"bottom", "top"})
                EXPECT_NEAR(area_of(*r, zone), area_of(*base, zone), 1e-9 * base->total) << at.x << " " << zone;
        }
    EXPECT_GT(area_of(*base, "bottom"), area_of(*base, "top"));
}

namespace {

// An independent fibre model of a rectangular C30/37 section [x0, x1] x [y0, y1] with confined
// B500B bars: the concrete in square cells of 2 mm, each at its centre, under the EN 1992-1-1
// (3.17) parabola-rectangle law written out (compression negative: sigma = -f_cd (1 - (1 +
// eps / eps_c2)^2) down to -eps_c2 = -2e-3, then -f_cd; nothing in tension; f_cd = 30 / 1.5), and
// the bars elastic-perfectly plastic in both senses (E_s = 200 GPa, f_yd = 500 / 1.15).
// Moments about the coordinate origin, m_x = sum sigma y, m_y = sum sigma x.
struct FibreColumn {
    double x0, y0, x1, y1;
    std::vector<std::array<double, 3>> bars;  // x, y, area

    static constexpr double kCell = 2.0, kFcd = 20.0, kEpsC2 = 2e-3, kEs = 200000.0;

    // The resultants (n, m_y, m_x) and the tangent (rows n, m_y, m_x; columns eps0, chi_x, chi_y).
    void respond(const StrainPlane& p, std::array<double, 3>& r, std::array<std::array<double, 3>, 3>& k) const {
        r = {};
        k = {};
        const auto add = [&](double x, double y, double area, double sigma, double tangent) {
            const double w[3] = {1.0, x, y};
            for (int i = 0; i < 3; ++i) {
                r[i] += sigma * area * w[i];
                for (int j = 0; j < 3; ++j) k[i][j] += tangent * area * w[i] * w[j];
            }
        };
        for (double x = x0 + kCell / 2; x < x1; x += kCell)
            for (double y = y0 + kCell / 2; y < y1; y += kCell) {
                const double e = p.at(x, y);
                if (e >= 0.0) continue;
                if (e <= -kEpsC2) {
                    add(x, y, kCell * kCell, -kFcd, 0.0);
                } else {
                    const double u = 1.0 + e / kEpsC2;
                    add(x, y, kCell * kCell, -kFcd * (1.0 - u * u), 2.0 * kFcd * u / kEpsC2);
                }
            }
        for (const auto& [x, y, area] : bars) {
            const double e = p.at(x, y);
            if (std::fabs(e) <= kF_yd / kEs) add(x, y, area, kEs * e, kEs);
            else add(x, y, area, std::copysign(kF_yd, e), 0.0);
        }
    }

    // The plane carrying `target` by Newton's method from the unstrained plane, each step halved
    // until the scaled residual falls.
    StrainPlane equilibrium(const Effort& target) const {
        const double n_s = (x1 - x0) * (y1 - y0) * kFcd, m_s = n_s * std::fmax(x1 - x0, y1 - y0);
        const std::array<double, 3> want{target.n, target.m_y, target.m_x};
        const auto norm = [&](const std::array<double, 3>& r) {
            return std::hypot((want[0] - r[0]) / n_s, (want[1] - r[1]) / m_s, (want[2] - r[2]) / m_s);
        };
        StrainPlane p{};
        std::array<double, 3> r;
        std::array<std::array<double, 3>, 3> k;
        respond(p, r, k);
        for (int step = 0; step < 200 && norm(r) > 1e-12; ++step) {
            const std::array<double, 3> d = cramer(k, std::array<double, 3>{want[0] - r[0], want[1] - r[1], want[2] - r[2]});
            double a = 1.0;
            for (; a > 1e-6; a /= 2) {
                const StrainPlane trial{p.eps0 + a * d[0], p.chi_x + a * d[1], p.chi_y + a * d[2]};
                std::array<double, 3> rt;
                std::array<std::array<double, 3>, 3> kt;
                respond(trial, rt, kt);
                if (norm(rt) < norm(r)) {
                    p = trial, r = rt, k = kt;
                    break;
                }
            }
            if (a <= 1e-6) break;
        }
        EXPECT_LT(norm(r), 1e-9) << "the fibre model finds no equilibrium";
        return p;
    }

    // At the plane carrying the target: the most compressed corner and the most stretched bar.
    std::pair<double, double> extreme_strains(const Effort& target) const {
        const StrainPlane p = equilibrium(target);
        double corner = INFINITY, bar = -INFINITY;
        for (const double x : {x0, x1})
            for (const double y : {y0, y1}) corner = std::fmin(corner, p.at(x, y));
        for (const auto& b : bars) bar = std::fmax(bar, p.at(b[0], b[1]));
        return {corner, bar};
    }
};

// The 400 x 400 C30/37 column with eight confined B500B bars at 50 mm from the faces, drawn
// from corner `start` of the square (counter-clockwise, or clockwise when `reversed`), all eight
// bars in zone "all" (declared 100 mm2 each, so they share the zone area equally).
const std::vector<Point> kSquare{{0, 0}, {400, 0}, {400, 400}, {0, 400}};
const std::vector<Point> kColumnBars{{50, 50}, {200, 50}, {350, 50}, {350, 200}, {350, 350}, {200, 350}, {50, 350}, {50, 200}};

ConcreteSection column(std::size_t start, bool reversed) {
    std::vector<Point> outline;
    for (std::size_t k = 0; k < 4; ++k) outline.push_back(kSquare[(start + (reversed ? 4 - k : k)) % 4]);
    ConcreteSection s = section(outline, concrete(30));
    for (const Point& b : kColumnBars) add_bar(s, b.x, b.y, 100.0, b500(), true);
    return s;
}

// The column with the sized zone areas spread over their bars by the declared shares.
ConcreteSection sized(ConcreteSection s, const ec2::ZoneSizingResult& r) {
    for (const ReinfZone& z : s.zones)
        for (const std::size_t i : z.bars) s.bars[i].area = area_of(r, z.name) / static_cast<double>(z.bars.size());
    return s;
}

FibreColumn fibres(const ConcreteSection& s) {
    FibreColumn f{0, 0, 400, 400, {}};
    for (const Bar& b : s.bars) f.bars.push_back({b.x, b.y, b.area});
    return f;
}

// The reading of a target on the section's own diagram of 720 orientations (about the gross
// centroid, along the target's ray).
double reading(const ConcreteSection& s, const Effort& t) {
    const auto d = interaction::biaxial_inner(s, 720, std::nullopt, t.n);
    EXPECT_TRUE(d.has_value());
    return d ? d->utilization(t.m_x, t.m_y) : NAN;
}

}  // namespace

TEST(ZoneSizing, ABiaxialTargetAndItsMirrorGetOneTotalWhereverTheSquareStartsAndBothAreCarried) {
    // Bent about both axes, the square is most compressed at a corner the moments point to: the
    // top-left one for (m_x, m_y) = (-1.2e8, 0.8e8), the top-right one for its mirror. Whichever
    // vertex the outline starts at and whichever way it runs, and for either target, the same
    // total; the layout carries its target on its own diagram, and at the equilibrium of an
    // independent fibre model the most compressed corner is at eps_cu2 (the limit binds: the
    // least steel) and no bar is beyond eps_ud.
    const std::vector<Effort> targets{{.n = 0, .m_x = -1.2e8, .m_y = 0.8e8}, {.n = 0, .m_x = -1.2e8, .m_y = -0.8e8}};
    double first = NAN;
    for (const Effort& t : targets)
        for (std::size_t start = 0; start < 4; ++start)
            for (const bool reversed : {false, true}) {
                ConcreteSection s = column(start, reversed);
                s.add_zone("all", {0, 1, 2, 3, 4, 5, 6, 7}, true);
                const auto r = size_zones_inner(s, std::vector<SizingTarget>{{"t", t}}, SizingOptions::eurocode(s), std::nullopt);
                ASSERT_TRUE(r.has_value()) << r.error().message();
                if (std::isnan(first)) first = r->total;
                EXPECT_NEAR(r->total, first, 1e-9 * first) << t.m_y << " from " << start << (reversed ? " cw" : "");
                if (start == 0 && !reversed) {
                    const ConcreteSection layout = sized(s, *r);
                    const double u = reading(layout, t);
                    EXPECT_LE(u, 1.0 + 1e-4) << t.m_y;
                    EXPECT_GE(u, 0.99) << t.m_y;
                    const auto [corner, bar] = fibres(layout).extreme_strains(t);
                    EXPECT_NEAR(corner, -0.0035, 0.0035 * 2e-3) << t.m_y;
                    EXPECT_LE(bar, 0.9 * 0.05) << t.m_y;
                }
            }
}

TEST(ZoneSizing, AConfinedTwoZoneColumnNearItsCapacityIsSizedWithinItsDiagram) {
    // Zones S and N of three confined bars each (the two bars at mid-height keep their 100 mm2),
    // under 1.5 MN of compression and a moment that compresses the N face: the compressed fibre shortens fast as steel is taken away, and the
    // programme's answers go to and fro between the zones. At any tolerance the layout returned
    // keeps the compressed face within eps_cu2 at the equilibrium of the fibre model and reads
    // within its own diagram; it is no more than a few per cent above the least steel that does,
    // found by bisection on the diagram's reading for N alone, S alone and equal areas.
    ConcreteSection s = column(0, false);
    s.add_zone("S", {0, 1, 2}, true);
    s.add_zone("N", {6, 5, 4}, true);
    const Effort t{.n = -1.5e6, .m_x = -1.5e6 * 200 - 1.815e8, .m_y = -1.5e6 * 200};
    for (const double tol : {1e-4, 1e-8}) {
        SizingOptions options = SizingOptions::eurocode(s);
        options.tol = tol;
        const auto r = size_zones_inner(s, std::vector<SizingTarget>{{"t", t}}, options, std::nullopt);
        ASSERT_TRUE(r.has_value()) << r.error().message();
        const ConcreteSection layout = sized(s, *r);
        EXPECT_LE(reading(layout, t), 1.0 + 1e-4) << tol;
        const auto [corner, bar] = fibres(layout).extreme_strains(t);
        EXPECT_GE(corner, -0.0035 * (1 + 2e-3)) << tol;
        EXPECT_LE(bar, 0.9 * 0.05) << tol;

        double least = INFINITY;
        for (const auto& [share_s, share_n] : {std::pair{1.0, 0.0}, std::pair{0.0, 1.0}, std::pair{0.5, 0.5}}) {
            double lo = 0.0, hi = 4000.0;
            for (int k = 0; k < 30; ++k) {
                const double mid = 0.5 * (lo + hi);
                ConcreteSection trial = s;
                for (const std::size_t i : {0, 1, 2}) trial.bars[i].area = share_s * mid / 3;
                for (const std::size_t i : {4, 5, 6}) trial.bars[i].area = share_n * mid / 3;
                (reading(trial, t) <= 1.0 ? hi : lo) = mid;
            }
            least = std::fmin(least, hi);
        }
        EXPECT_LE(r->total, 1.05 * least) << tol;
    }
}

TEST(ZoneSizing, AColumnNearPureCompressionIsSizedWithinItsPivotCPlanes) {
    // The eight-bar column under a compression close to its squash load and a moment that
    // compresses the top face: the section is compressed through, where EN 1992-1-1 6.1(6) limits
    // the strain at 3/7 of the depth from the most compressed face (1 - eps_c2 / eps_cu2 for
    // C30/37) to -eps_c2, not only the top face to -eps_cu2. The layout returned reads within its
    // own diagram, and the independent fibre model carries the target on a plane of that family:
    // among the planes turning about the point 3/7 of the depth down at -eps_c2, from uniform
    // -eps_c2 to -eps_cu2 at the top, the one of the target's force has at least the target's
    // moment about the centroid, in its sense. The sizing is not far above that: 3 % less steel
    // reads outside the diagram.
    ConcreteSection s = column(0, false);
    s.add_zone("all", {0, 1, 2, 3, 4, 5, 6, 7}, true);
    const double y_c = 400.0 - 400.0 * 3.0 / 7.0;
    const double kappa_bc = -0.0015 / (400.0 - y_c);  // -eps_cu2 at the top
    for (const double n : {-3.2e6, -3.6e6, -4.0e6}) {
        const Effort t{.n = n, .m_x = n * 200 - 3e7, .m_y = n * 200};
        const auto r = size_zones_inner(s, std::vector<SizingTarget>{{"t", t}}, SizingOptions::eurocode(s), std::nullopt);
        ASSERT_TRUE(r.has_value()) << r.error().message();
        const ConcreteSection layout = sized(s, *r);
        EXPECT_LE(reading(layout, t), 1.0 + 1e-4) << n;

        const FibreColumn f = fibres(layout);
        const auto response = [&](double kappa) {
            std::array<double, 3> res;
            std::array<std::array<double, 3>, 3> k;
            f.respond(StrainPlane{-0.002 - kappa * y_c, 0.0, kappa}, res, k);
            return res;  // n, m_y, m_x about the origin
        };
        // The target's force lies within the family (between the B/C boundary and the uniform
        // strain), where the force grows shorter as the plane flattens.
        ASSERT_GT(response(kappa_bc)[0], n) << n;
        ASSERT_LT(response(0.0)[0], n) << n;
        double lo = kappa_bc, hi = 0.0;
        for (int k = 0; k < 60; ++k) {
            const double mid = 0.5 * (lo + hi);
            (response(mid)[0] > n ? lo : hi) = mid;
        }
        const std::array<double, 3> at = response(0.5 * (lo + hi));
        const double m_capacity = at[2] - at[0] * 200.0;  // about the centroid, negative: top compressed
        EXPECT_LE(m_capacity, -3e7 * (1 - 1e-3)) << n;

        ConcreteSection less = layout;
        for (Bar& b : less.bars) b.area *= 0.97;
        EXPECT_GT(reading(less, t), 1.0) << n;

        // Drawn elsewhere, with its target moved alike: the same total. Turned as well, the
        // justification reads it on a diagram whose orientations stay in the drawing's frame: the
        // total is the least multiple of the zone's bars that the justification carries there
        // (0.1 % less is not carried), within the chords of that diagram of the first.
        for (const auto& [dx, dy, turn] : {std::tuple{-200.0, -200.0, 0.0}, std::tuple{3e4, -1e4, 0.0},
                                           std::tuple{3e4, -1e4, 0.5236}, std::tuple{0.0, 0.0, 2.0}}) {
            const double m_x = t.m_x + n * dy, m_y = t.m_y + n * dx;
            const double c = std::cos(turn), sn = std::sin(turn);
            const Effort moved{.n = n, .m_x = m_y * sn + m_x * c, .m_y = m_y * c - m_x * sn};
            const ConcreteSection elsewhere = placed(s, dx, dy, turn);
            const auto again =
                size_zones_inner(elsewhere, std::vector<SizingTarget>{{"t", moved}}, SizingOptions::eurocode(elsewhere),
                                 std::nullopt);
            ASSERT_TRUE(again.has_value()) << again.error().message();
            if (turn == 0.0) {
                EXPECT_NEAR(again->total, r->total, 1e-9 * r->total) << n << " " << dx;
                continue;
            }
            const auto carried = [&](double scale) {
                ConcreteSection trial = sized(elsewhere, *again);
                for (Bar& b : trial.bars) b.area *= scale;
                const EffortVerdict v = justified_alone(trial, moved);
                return v.justified && v.ratio <= 1.0;
            };
            EXPECT_TRUE(carried(1.0)) << n << " " << turn;
            EXPECT_FALSE(carried(0.999)) << n << " " << turn;
            EXPECT_NEAR(again->total, r->total, 0.05 * r->total) << n << " " << turn;
        }
    }
}

namespace {

// Two zones of two 491 mm2 bars, "s" at y = 55 and "n" at y = 345, on the 400 x 400 square.
ConcreteSection two_zone_column(bool confined) {
    ConcreteSection s = rect_section(400, 400, concrete(30));
    for (const Point& p : {Point{55, 55}, Point{345, 55}, Point{55, 345}, Point{345, 345}})
        add_bar(s, p.x, p.y, 491.0, b500(), confined);
    s.add_zone("s", {0, 1}, true);
    s.add_zone("n", {2, 3}, true);
    return s;
}

// The section with its zones' areas shared equally by their bars.
ConcreteSection zoned_layout(ConcreteSection s, const ec2::ZoneSizingResult& r) {
    for (const ReinfZone& z : s.zones)
        for (const std::size_t i : z.bars) s.bars[i].area = area_of(r, z.name) / static_cast<double>(z.bars.size());
    return s;
}

}  // namespace

TEST(ZoneSizing, EveryLayoutReturnedIsJustifiedFromTensionToTheSquashLoad) {
    // Each target about the gross centroid (200, 200) of the column, sized alone; the layout is read
    // by the whole justification of a set holding the target alone. A tension is never carried by
    // less than n / f_yd (the bars at their yield strength, the concrete carrying no tension).
    struct Case {
        bool confined;
        double n, m;
    };
    for (const Case& c : {Case{false, 1e6, -40e6}, Case{false, 5e5, 40e6}, Case{false, 0.0, -150e6},
                          Case{false, -1e6, -90e6}, Case{true, -3.5e6, -90e6}, Case{true, -4.4e6, -10e6}}) {
        const ConcreteSection s = two_zone_column(c.confined);
        const Effort t{.n = c.n, .m_x = c.m + c.n * 200, .m_y = c.n * 200};
        const auto r =
            size_zones_inner(s, std::vector<SizingTarget>{{"t", t}}, SizingOptions::eurocode(s), std::nullopt);
        ASSERT_TRUE(r.has_value()) << c.n << ": " << r.error().message();
        const ConcreteSection layout = zoned_layout(s, *r);
        const EffortVerdict v = justified_alone(layout, t);
        EXPECT_TRUE(v.justified) << c.n << " " << c.m;
        EXPECT_LE(v.ratio, 1.0) << c.n << " " << c.m;
        if (c.n > 0) {
            EXPECT_GE(r->total, c.n / kF_yd * (1 - 1e-12)) << c.n;
        }
        // The moment asked is within what ultimate bending gives at the target's force, in its
        // sense (theta = 0 compresses the top, the moment negative; theta = pi the bottom).
        const auto u = ultimate::ultimate_bending_inner(layout, std::nullopt, c.m < 0 ? 0.0 : std::numbers::pi, c.n);
        ASSERT_TRUE(u.has_value()) << c.n;
        EXPECT_GE(u->m_rd(), std::fabs(c.m) * (1 - 1e-9)) << c.n << " " << c.m;
    }
}

TEST(ZoneSizing, WithPrestressTheLayoutIsJustifiedWithItsTendonsAtTheStateOwnWeight) {
    // The two-zone beam with a bonded tendon at 1000 MPa (resolved once, at the state's own
    // xi_1): the layout is justified by a set holding the target and a P action of rho 1.
    ConcreteSection s = two_zone_beam();
    add_tendon(s, 150, 100, 300.0, y1860());
    const PrestressState state = *PrestressState::uniform(1, 1000.0, 1.0);
    const std::vector<ResolvedTendon> tendons = resolve(s, state);
    for (const Effort& t :
         {Effort{.n = 0.0, .m_x = -400e6}, Effort{.n = -5e5, .m_x = -3e8 - 5e5 * 300, .m_y = -5e5 * 150}}) {
        const auto r = size_zones_inner(s, std::vector<SizingTarget>{{"t", t}}, SizingOptions::eurocode(s),
                                        std::span<const ResolvedTendon>(tendons));
        ASSERT_TRUE(r.has_value()) << r.error().message();
        const EffortVerdict v = justified_alone(zoned_layout(s, *r), t, &state);
        EXPECT_TRUE(v.justified) << t.n;
        EXPECT_LE(v.ratio, 1.0) << t.n;
        // Without the tendon's help more steel is needed.
        const auto bare =
            size_zones_inner(s, std::vector<SizingTarget>{{"t", t}}, SizingOptions::eurocode(s), std::nullopt);
        ASSERT_TRUE(bare.has_value());
        EXPECT_GT(bare->total, r->total) << t.n;
    }
}
