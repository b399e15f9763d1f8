// The crack geometry a section gives the EN 1992 7.3.4 formulas, and its crack width, against
// the depths, areas and diameters worked out by hand and the cracked-section formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "rc_fixtures.hpp"
#include "tavrix/rc/ec2/justify.hpp"
#include "tavrix/rc/justification.hpp"
#include "tavrix/rc/stress.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;
using ec2::CrackGeometry;

namespace {

constexpr double kEs = 200000.0;

// 300 x 500 (y from 0 to 500) with three 16 mm bars at height y.
ConcreteSection beam_with_bars_at(double y) {
    ConcreteSection s = rect_section(300, 500, concrete(30));
    for (double x : {50.0, 150.0, 250.0}) add_bar(s, x, y, disc_area(16), b500());
    return s;
}

// Steel stress of the cracked rectangle b x d under the moment m (EN 1992 elastic formulas).
double cracked_steel_stress(double b, double d, double as, double alpha_e, double m) {
    const double x = (-alpha_e * as + std::sqrt(alpha_e * as * alpha_e * as + 2 * b * alpha_e * as * d)) / b;
    const double i_cr = b * x * x * x / 3 + alpha_e * as * (d - x) * (d - x);
    return alpha_e * m * (d - x) / i_cr;
}

// 300 x 500 with three bars of 300 mm2 whose centroid is (150, 120), and the tension that,
// acting there, strains them alike.
ConcreteSection three_bars_in_a_tension() {
    ConcreteSection s = rect_section(300, 500, concrete(30));
    add_bar(s, 50, 50, 300, b500());
    add_bar(s, 250, 50, 300, b500());
    add_bar(s, 150, 260, 300, b500());
    return s;
}
constexpr double kBarsTension = 1.5e5;

CrackGeometry geometry_of(const ConcreteSection& s, const Effort& target) {
    const auto g = ec2::crack_geometry(s, target);
    EXPECT_TRUE(g.has_value()) << g.error().message();
    EXPECT_TRUE(g->has_value());
    return **g;
}

}  // namespace

TEST(CrackGeometry, BottomFaceOfTheRectangleExample) {
    const ConcreteSection s = beam_with_bars_at(50);
    const CrackGeometry g = geometry_of(s, {.m_x = -1e8});
    const double as = 3 * std::numbers::pi * 64;
    const double alpha_e = kEs / s.concrete.e_cm;
    EXPECT_DOUBLE_EQ(g.d, 450.0);
    EXPECT_DOUBLE_EQ(g.h_c_eff, 125.0);  // min(2.5 x 50, 500 / 2)
    EXPECT_NEAR(g.a_c_eff, 37500.0, 1e-6);
    EXPECT_DOUBLE_EQ(g.a_s, as);
    EXPECT_NEAR(g.rho_p_eff, as / 37500.0, 1e-15);
    EXPECT_NEAR(g.phi_eq, 16.0, 1e-12);
    EXPECT_NEAR(g.cover, 50.0 - 8.0, 1e-12);
    EXPECT_DOUBLE_EQ(g.alpha_e, alpha_e);
    EXPECT_DOUBLE_EQ(g.f_ct_eff, 0.3 * std::pow(30.0, 2.0 / 3.0));
    EXPECT_EQ(g.e_s, kEs);
    EXPECT_NEAR(g.sigma_s, cracked_steel_stress(300, 450, as, alpha_e, 1e8), 1e-6);
}

TEST(CrackGeometry, TopFaceTwinMeasuresFromTheOtherSide) {
    const ConcreteSection s = beam_with_bars_at(450);
    const CrackGeometry g = geometry_of(s, {.m_x = 1e8});
    const double as = 3 * std::numbers::pi * 64;
    EXPECT_NEAR(g.d, 450.0, 1e-12);  // from the bottom face
    EXPECT_NEAR(g.h_c_eff, 125.0, 1e-12);
    EXPECT_NEAR(g.a_c_eff, 37500.0, 1e-6);  // the top 125 mm
    EXPECT_NEAR(g.cover, 42.0, 1e-12);
    EXPECT_NEAR(g.sigma_s, cracked_steel_stress(300, 450, as, kEs / s.concrete.e_cm, 1e8), 1e-6);
}

TEST(CrackGeometry, EquivalentDiameterAndCoverOfMixedBars) {
    ConcreteSection s = rect_section(300, 500, concrete(30));
    add_bar(s, 80, 50, disc_area(16), b500());
    add_bar(s, 220, 50, disc_area(20), b500());
    add_bar(s, 150, 450, disc_area(10), b500());  // in the compressed zone: not a tension bar
    const CrackGeometry g = geometry_of(s, {.m_x = -8e7});
    const double phi_eq = (16.0 * 16 + 20.0 * 20) / (16.0 + 20);
    EXPECT_NEAR(g.phi_eq, phi_eq, 1e-12);
    EXPECT_NEAR(g.phi_eq, 18.22, 5e-3);
    EXPECT_NEAR(g.a_s, disc_area(16) + disc_area(20), 1e-12);
    // The unequal bars tilt the neutral axis of the cracked reading: the cover is read across
    // it, from the line through the most strained corner parallel to the axis.
    const StrainPlane plane = stress::elastic_cracked_stress(s, {.m_x = -8e7})->plane;
    const double chi = std::hypot(plane.chi_x, plane.chi_y), ux = plane.chi_x / chi, uy = plane.chi_y / chi;
    ASSERT_GT(std::fabs(ux), 1e-3);
    double face = -1e300;
    for (const Point& p : rect_points(0, 0, 300, 500)) face = std::fmax(face, ux * p.x + uy * p.y);
    const double nearest = std::fmin(face - (ux * 80 + uy * 50), face - (ux * 220 + uy * 50));
    EXPECT_NEAR(g.cover, nearest - phi_eq / 2, 1e-9);
    EXPECT_GT(g.cover, 50.0 - phi_eq / 2);
}

TEST(CrackGeometry, EffectiveDepthIsCappedAtHalfTheHeight) {
    // Three bars of 300 mm2 at y = 150 under a sagging 60 kN.m: d = 350, 2.5 (500 - 350) = 375
    // > 250. The cracked rectangle puts the neutral axis near y = 404, the bars below it.
    ConcreteSection s = rect_section(300, 500, concrete(30));
    for (double x : {50.0, 150.0, 250.0}) add_bar(s, x, 150, 300, b500());
    const CrackGeometry g = geometry_of(s, {.m_x = -6e7});
    EXPECT_NEAR(g.d, 350.0, 1e-9);
    EXPECT_DOUBLE_EQ(g.h_c_eff, 250.0);
    EXPECT_NEAR(g.a_c_eff, 75000.0, 1e-6);
    EXPECT_NEAR(g.sigma_s, cracked_steel_stress(300, 350, 900, kEs / s.concrete.e_cm, 6e7), 1e-6);
    EXPECT_NEAR(g.cover, 150.0 - std::sqrt(4 * 300 / std::numbers::pi) / 2, 1e-12);
    EXPECT_EQ(g.h_c_eff_2, 0.0);
    EXPECT_FALSE(g.k2.has_value());
}

TEST(CrackGeometry, HolesReduceTheEffectiveAreaAndRegionsDoNot) {
    ConcreteSection s = beam_with_bars_at(50);
    s.holes.push_back(rect_points(120, 80, 180, 100));     // 1200 mm2 inside the bottom 125 mm
    s.regions.push_back({concrete(60), rect_points(20, 10, 280, 110)});
    const CrackGeometry g = geometry_of(s, {.m_x = -1e8});
    EXPECT_DOUBLE_EQ(g.h_c_eff, 125.0);
    EXPECT_NEAR(g.a_c_eff, 37500.0 - 1200.0, 1e-6);
}

TEST(CrackGeometry, NoTensionSteelGivesNothingAndAZeroWidth) {
    // A compression at the gross centroid (150, 250).
    const ConcreteSection s = beam_with_bars_at(50);
    const Effort squash{.n = -1e6, .m_x = -1e6 * 250, .m_y = -1e6 * 150};
    const auto g = ec2::crack_geometry(s, squash);
    ASSERT_TRUE(g.has_value());
    EXPECT_FALSE(g->has_value());
    const auto w = ec2::crack_width_section(s, squash, 0.4, 0.3, ec2::Ec2Params{});
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(w->s_r_max, 0.0);
    EXPECT_EQ(w->eps_diff, 0.0);
    EXPECT_EQ(w->w_k, 0.0);
    EXPECT_TRUE(w->ok);
    // A negative limit is refused even where no crack opens.
    const auto refused = ec2::crack_width_section(s, squash, 0.4, -0.1, ec2::Ec2Params{});
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message(),
              "unsupported operation: crack-width limit w_max must be a finite non-negative value, got -0.1");
    // Bars without area are no tension steel either.
    ConcreteSection empty_bars = rect_section(300, 500, concrete(30));
    add_bar(empty_bars, 150, 50, 0.0, b500());
    add_bar(empty_bars, 150, 450, 500.0, b500(), true);
    add_bar(empty_bars, 50, 450, 500.0, b500(), true);
    const Effort near_top{.n = -2e5, .m_x = -2e5 * 450, .m_y = -2e5 * 100};
    ASSERT_GT(stress::elastic_cracked_stress(empty_bars, near_top)->bars[0].strain, 0.0);
    const auto none = ec2::crack_geometry(empty_bars, near_top);
    ASSERT_TRUE(none.has_value()) << none.error().message();
    EXPECT_FALSE(none->has_value());
}

TEST(CrackGeometry, ErrorsOfTheReadingAndOfTheOutlineComeBack) {
    const ConcreteSection plain = rect_section(300, 500, concrete(30));
    const auto r = ec2::crack_geometry(plain, {.m_x = -1e8});
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(stress::cannot_carry(r.error())) << r.error().message();
    // Bars alone would carry a uniform tension, but an outline of two points is no polygon: the
    // section is refused before it is read.
    ConcreteSection open = section({{0, 0}, {300, 0}}, concrete(30));
    add_bar(open, 50, 50, 300, b500());
    add_bar(open, 250, 50, 300, b500());
    add_bar(open, 150, 260, 300, b500());
    const auto o = ec2::crack_geometry(open, {.n = 1.5e5, .m_x = 1.5e5 * 120, .m_y = 1.5e5 * 150});
    ASSERT_FALSE(o.has_value());
    EXPECT_EQ(o.error().message(), "degenerate polygon: outer contour has 2 distinct vertices (minimum 3)");
}

TEST(CrackWidthSection, RectangleExampleByTheFormulas) {
    const ConcreteSection s = beam_with_bars_at(50);
    const double as = 3 * std::numbers::pi * 64, alpha_e = kEs / s.concrete.e_cm;
    const double f_ct = 0.3 * std::pow(30.0, 2.0 / 3.0);
    const double sigma_s = cracked_steel_stress(300, 450, as, alpha_e, 1e8);
    const double rho = as / 37500.0;
    const double s_r = 3.4 * 42.0 + 0.8 * 0.5 * 0.425 * 16.0 / rho;                // Eq 7.11
    const double first = (sigma_s - 0.4 * f_ct / rho * (1 + alpha_e * rho)) / kEs;  // Eq 7.9
    const double eps = std::max(first, 0.6 * sigma_s / kEs);
    const auto w = ec2::crack_width_section(s, {.m_x = -1e8}, 0.4, 0.3, ec2::Ec2Params{});
    ASSERT_TRUE(w.has_value()) << w.error().message();
    EXPECT_NEAR(w->s_r_max, s_r, 1e-9);
    EXPECT_NEAR(w->eps_diff, eps, 1e-12);
    EXPECT_NEAR(w->w_k, s_r * eps, 1e-9);  // Eq 7.8
    EXPECT_EQ(w->ok, s_r * eps <= 0.3);
    // The short-term factor lowers the tension stiffening's share.
    const auto short_term = ec2::crack_width_section(s, {.m_x = -1e8}, 0.6, 0.3, ec2::Ec2Params{});
    EXPECT_NEAR(short_term->eps_diff,
                std::max((sigma_s - 0.6 * f_ct / rho * (1 + alpha_e * rho)) / kEs, 0.6 * sigma_s / kEs), 1e-12);
}

TEST(ServiceChecks, RunOnManyThreadsAtOnceWithTheResultsOfOne) {
    // The justification calls the checks from pool workers with the interpreter lock released:
    // nothing may be shared between calls.
    ConcreteSection s = beam_with_bars_at(50);
    s.holes.push_back(rect_points(120, 80, 180, 100));
    const Effort target{.n = -5e4, .m_x = -1.1e8, .m_y = -5e4 * 150};
    const ec2::Ec2Params params;
    const auto width = ec2::crack_width_section(s, target, 0.4, 0.3, params);
    const auto verdict = ec2::sls_stress(s, params, target, SlsCombination::Frequent, true);
    ASSERT_TRUE(width.has_value() && verdict.has_value());
    std::vector<int> mismatches(8, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                const auto w = ec2::crack_width_section(s, target, 0.4, 0.3, params);
                const auto v = ec2::sls_stress(s, params, target, SlsCombination::Frequent, true);
                if (!w || !v || w->w_k != width->w_k || v->sigma_s != verdict->sigma_s || v->sigma_c != verdict->sigma_c)
                    ++mismatches[t];
            }
        });
    }
    for (std::thread& w : workers) w.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

namespace {

// Depth of the compressed zone of the cracked rectangle: b x^2 / 2 = alpha_e A_s (d - x).
double cracked_depth(double b, double d, double as, double alpha_e) {
    return (-alpha_e * as + std::sqrt(alpha_e * as * alpha_e * as + 2 * b * alpha_e * as * d)) / b;
}

// The section moved by (dx, dy), then turned by `turn` about the origin, and an effort about
// the origin carried along with it.
struct Placed {
    ConcreteSection section;
    Effort effort;
};
Placed placed(const ConcreteSection& s, Effort e, double dx, double dy, double turn) {
    const double c = std::cos(turn), sn = std::sin(turn);
    const double m_x = e.m_x + e.n * dy, m_y = e.m_y + e.n * dx;
    return {rc::testing::placed(s, dx, dy, turn), {.n = e.n, .m_x = m_y * sn + m_x * c, .m_y = m_y * c - m_x * sn}};
}

struct Drawn {
    double dx, dy, turn;
};
constexpr Drawn kDrawings[] = {{0, 0, 0},       {0, 0, std::numbers::pi / 6}, {0, 0, std::numbers::pi / 2},
                               {0, 0, 2.35},    {0, 0, std::numbers::pi},     {-150, -250, 4.4},
                               {1e4, -3e3, -1.0}};

}  // namespace

TEST(CrackWidthSection, TheCrackIsReadAcrossTheNeutralAxisAtEveryTurn) {
    // 300 x 500 with three 20 mm bars at y = 50 under a sagging 120 kN.m, turned together with
    // its moment: one cracked state, so one crack width. EN 1992 by hand: d = 450, h_c,eff =
    // min(2.5 x 50, 250) = 125, A_c,eff = 300 x 125, c = 40, Eq 7.11 (the bars 90 mm apart,
    // within 5 (c + phi / 2) = 250).
    ConcreteSection s = rect_section(300, 500, concrete(30));
    for (double x : {60.0, 150.0, 240.0}) add_bar(s, x, 50, disc_area(20), b500());
    const double as = 3 * disc_area(20), alpha_e = kEs / s.concrete.e_cm;
    const double f_ct = 0.3 * std::pow(30.0, 2.0 / 3.0);
    const double sigma_s = cracked_steel_stress(300, 450, as, alpha_e, 1.2e8);
    const double rho = as / 37500.0;
    const double s_r = 3.4 * 40.0 + 0.8 * 0.5 * 0.425 * 20.0 / rho;
    const double eps = std::max((sigma_s - 0.4 * f_ct / rho * (1 + alpha_e * rho)) / kEs, 0.6 * sigma_s / kEs);
    EXPECT_NEAR(s_r, 271.3, 0.05);
    for (const Drawn& d : kDrawings) {
        for (bool reversed : {false, true}) {
            Placed p = placed(s, {.m_x = -1.2e8}, d.dx, d.dy, d.turn);
            if (reversed) std::reverse(p.section.bars.begin(), p.section.bars.end());
            const CrackGeometry g = geometry_of(p.section, p.effort);
            EXPECT_NEAR(g.h, 500.0, 1e-9) << d.turn;
            EXPECT_NEAR(g.d, 450.0, 1e-9) << d.turn;
            EXPECT_NEAR(g.h_c_eff, 125.0, 1e-9) << d.turn;
            EXPECT_NEAR(g.a_c_eff, 37500.0, 1e-6) << d.turn;
            EXPECT_NEAR(g.cover, 40.0, 1e-9) << d.turn;
            EXPECT_NEAR(g.x, cracked_depth(300, 450, as, alpha_e), 1e-6) << d.turn;
            EXPECT_NEAR(g.bar_spacing, 90.0, 1e-9) << d.turn;
            const auto w = ec2::crack_width_section(p.section, p.effort, 0.4, 0.3, ec2::Ec2Params{});
            ASSERT_TRUE(w.has_value()) << w.error().message();
            EXPECT_NEAR(w->s_r_max, s_r, 1e-9 * s_r) << d.turn;
            EXPECT_NEAR(w->w_k, s_r * eps, 1e-7 * s_r * eps) << d.turn;
            EXPECT_EQ(w->ok, s_r * eps <= 0.3) << d.turn;
        }
    }
}

TEST(CrackWidthSection, SparseBarsBoundTheSpacingByTheDepthBelowTheNeutralAxis) {
    // 352 x 1087, C30/37, two 20 mm bars at y = 50 under a sagging 150 kN.m. 272 mm apart, beyond
    // 5 (c + phi / 2) = 5 (40 + 10) = 250: Eq 7.11 does not hold between them and
    // s_r,max = 1.3 (h - x), x the compressed depth of the cracked transformed section.
    const double b = 352, h = 1087, d = 1037, m = 1.5e8;
    const auto beam = [&](std::initializer_list<double> xs) {
        ConcreteSection s = rect_section(b, h, concrete(30));
        for (double x : xs) add_bar(s, x, 50, disc_area(20), b500());
        return s;
    };
    const double alpha_e = kEs / concrete(30).e_cm, f_ct = 0.3 * std::pow(30.0, 2.0 / 3.0);
    // Eq 7.9 and 7.8 at the spacing s_r, under the moment `moment`.
    const auto width = [&](double as, double s_r, double moment) {
        const double sigma_s = cracked_steel_stress(b, d, as, alpha_e, moment), rho = as / (b * 125.0);
        return s_r * std::max((sigma_s - 0.4 * f_ct / rho * (1 + alpha_e * rho)) / kEs, 0.6 * sigma_s / kEs);
    };
    const double as = 2 * disc_area(20), x = cracked_depth(b, d, as, alpha_e);
    EXPECT_NEAR(1.3 * (h - x), 1231, 1.0);
    EXPECT_NEAR(width(as, 1.3 * (h - x), m), 0.941, 5e-4);
    // The plane is settled to 1e-9 of the section's force scale w h f_cd: depths and stresses
    // from it agree to about 1e-7.
    constexpr double rel = 1e-6;
    for (const Drawn& drawn : kDrawings) {
        const Placed p = placed(beam({40, 312}), {.m_x = -m}, drawn.dx, drawn.dy, drawn.turn);
        const CrackGeometry g = geometry_of(p.section, p.effort);
        EXPECT_NEAR(g.x, x, rel * x) << drawn.turn;
        EXPECT_NEAR(g.h, h, 1e-9) << drawn.turn;
        EXPECT_NEAR(g.bar_spacing, 272.0, 1e-9) << drawn.turn;
        const auto w = ec2::crack_width_section(p.section, p.effort, 0.4, 0.3, ec2::Ec2Params{});
        ASSERT_TRUE(w.has_value()) << w.error().message();
        EXPECT_NEAR(w->s_r_max, 1.3 * (h - x), rel * h) << drawn.turn;
        EXPECT_NEAR(w->w_k, width(as, 1.3 * (h - x), m), rel) << drawn.turn;
        EXPECT_FALSE(w->ok);
    }
    // 240 mm apart the bars control the face between them: Eq 7.11.
    const auto dense = ec2::crack_width_section(beam({56, 296}), {.m_x = -m}, 0.4, 0.3, ec2::Ec2Params{});
    ASSERT_TRUE(dense.has_value()) << dense.error().message();
    const double s_r = 3.4 * 40 + 0.17 * 20 / (as / (b * 125.0));
    EXPECT_NEAR(dense->s_r_max, s_r, 1e-9 * s_r);
    EXPECT_NEAR(dense->w_k, width(as, s_r, m), rel);
    // A lone bar controls the width of the area around it as bars that far apart would: the
    // bound across 352 mm, Eq 7.11 across 200 mm (a strip of a slab whose bars lie 200 apart).
    const double one = disc_area(20), x_one = cracked_depth(b, d, one, alpha_e);
    const auto lone = ec2::crack_width_section(beam({176}), {.m_x = -1e8}, 0.4, 0.3, ec2::Ec2Params{});
    ASSERT_TRUE(lone.has_value()) << lone.error().message();
    EXPECT_NEAR(lone->s_r_max, 1.3 * (h - x_one), rel * h);
    EXPECT_NEAR(lone->w_k, width(one, 1.3 * (h - x_one), 1e8), rel);
    ConcreteSection strip = rect_section(200, 500, concrete(30));
    add_bar(strip, 100, 50, one, b500());
    const auto narrow = ec2::crack_width_section(strip, {.m_x = -3e7}, 0.4, 0.3, ec2::Ec2Params{});
    ASSERT_TRUE(narrow.has_value()) << narrow.error().message();
    EXPECT_NEAR(narrow->s_r_max, 3.4 * 40 + 0.17 * 20 / (one / (200 * 125.0)), 1e-9);
}

// ---- Sections in tension throughout: k2 of Eq 7.13 and the strips along both faces of
// Fig 7.1(c), each h_c,ef = min(2.5 (h - d), h / 2) deep from its own face.

namespace {

// EN 1992-1-1 7.3.4 for C30/37 and B500 at kt = 0.4: Eq 7.11 with k1 = 0.8, k3 = 3.4, k4 = 0.425
// and the given k2, Eq 7.9 and Eq 7.8.
struct HandWidth {
    double s_r_max, eps_diff, w_k;
};
HandWidth en1992_width(double sigma_s, double c, double phi, double rho, double k2) {
    const double f_ct = 0.3 * std::pow(30.0, 2.0 / 3.0), alpha_e = kEs / concrete(30).e_cm;
    const double s_r = 3.4 * c + 0.8 * k2 * 0.425 * phi / rho;
    const double eps = std::max((sigma_s - 0.4 * f_ct / rho * (1 + alpha_e * rho)) / kEs, 0.6 * sigma_s / kEs);
    return {s_r, eps, s_r * eps};
}

// The strain plane of bars alone (the cracked reading of a section in tension throughout: the
// concrete carries nothing) under `e`: sum E A_i eps_i (1, x_i, y_i) = (n, m_y, m_x).
StrainPlane plane_of_bars(const ConcreteSection& s, const Effort& e) {
    std::array<std::array<double, 3>, 3> k{};
    for (const Bar& b : s.bars) {
        const double row[3] = {1.0, b.x, b.y};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) k[i][j] += kEs * b.area * row[i] * row[j];
    }
    const auto p = cramer(k, e);
    return {p[0], p[1], p[2]};
}

// 300 x 300 C30/37 tie, four 16 mm bars 50 mm from each face, and 250 kN at its centroid.
ConcreteSection tie() {
    ConcreteSection s = rect_section(300, 300, concrete(30));
    for (const Point& p : rect_points(50, 50, 250, 250)) add_bar(s, p.x, p.y, disc_area(16), b500());
    return s;
}
constexpr Effort kTiePull{.n = 2.5e5, .m_x = 2.5e5 * 150, .m_y = 2.5e5 * 150};

// The same width whichever way the section is drawn, turned, moved and its bars listed.
void expect_one_width_at_every_drawing(const ConcreteSection& s, const Effort& e, const HandWidth& hand, double rel) {
    for (const Drawn& d : kDrawings) {
        for (bool reversed : {false, true}) {
            Placed p = placed(s, e, d.dx, d.dy, d.turn);
            if (reversed) std::reverse(p.section.bars.begin(), p.section.bars.end());
            const auto w = ec2::crack_width_section(p.section, p.effort, 0.4, 0.3, ec2::Ec2Params{});
            ASSERT_TRUE(w.has_value()) << w.error().message();
            EXPECT_NEAR(w->s_r_max, hand.s_r_max, rel * hand.s_r_max) << d.turn << " " << reversed;
            EXPECT_NEAR(w->eps_diff, hand.eps_diff, rel * hand.eps_diff) << d.turn << " " << reversed;
            EXPECT_NEAR(w->w_k, hand.w_k, rel * hand.w_k) << d.turn << " " << reversed;
        }
    }
}

}  // namespace

TEST(CrackWidthInTension, TheTieIsReadBetweenItsTwoFacesWithK2OfOne) {
    // Steel alone: sigma_s = N / A_s at every bar. eps_1 = eps_2, so k2 = (eps_1 + eps_2) /
    // (2 eps_1) = 1 (Eq 7.13); each face's bars lie h - d = 50 below it: two strips of
    // min(2.5 x 50, 150) = 125 along the two faces, 2 x 300 x 125 in all; c = 50 - 8.
    const double a_s = 4 * disc_area(16), sigma_s = kTiePull.n / a_s, rho = a_s / (2 * 300 * 125.0);
    const HandWidth hand = en1992_width(sigma_s, 42.0, 16.0, rho, 1.0);
    EXPECT_NEAR(hand.s_r_max, 650.1, 0.05);
    EXPECT_NEAR(hand.w_k, 0.636, 5e-4);
    // Read as a bending section (k2 0.5, one face) it was 0.352 mm at s_r,max 295.0.
    EXPECT_NEAR(en1992_width(sigma_s, 42.0, 16.0, a_s / (300 * 150.0), 0.5).w_k, 0.352, 5e-4);
    for (const Drawn& d : kDrawings) {
        const Placed p = placed(tie(), kTiePull, d.dx, d.dy, d.turn);
        const CrackGeometry g = geometry_of(p.section, p.effort);
        EXPECT_NEAR(g.h, 300.0, 1e-9) << d.turn;
        EXPECT_NEAR(g.d, 250.0, 1e-9) << d.turn;
        EXPECT_NEAR(g.h_c_eff, 125.0, 1e-9) << d.turn;
        EXPECT_NEAR(g.h_c_eff_2, 125.0, 1e-9) << d.turn;
        EXPECT_NEAR(g.a_c_eff, 75000.0, 1e-6) << d.turn;
        EXPECT_NEAR(g.a_s, a_s, 1e-9) << d.turn;
        EXPECT_NEAR(g.cover, 42.0, 1e-9) << d.turn;
        EXPECT_NEAR(g.sigma_s, sigma_s, 1e-9 * sigma_s) << d.turn;
        EXPECT_EQ(g.x, 0.0);
        ASSERT_TRUE(g.k2.has_value());
        EXPECT_EQ(*g.k2, 1.0);
    }
    expect_one_width_at_every_drawing(tie(), kTiePull, hand, 1e-9);
    // The parameters keep the value in bending.
    EXPECT_EQ(ec2::Ec2Params{}.k2, 0.5);
}

TEST(CrackWidthInTension, AnEccentricTensionIsReadAcrossItsGradient) {
    // 300 x 600 C30/37, three 20 mm bars 50 mm above the soffit and two 16 mm bars 50 mm below
    // the top, under 400 kN and -30 kN.m about the gross centroid (150, 300): the tension acts
    // 75 mm below it, above the bars' centroid, so the top is the more strained face. The second
    // layout adds two 12 mm bars at mid-height: midway between the faces, nearer neither and
    // outside both strips, they carry their share but count in no ratio.
    const double n = 4e5;
    const Effort pull{.n = n, .m_x = -3e7 + n * 300, .m_y = n * 150};
    for (const bool skin : {false, true}) {
        SCOPED_TRACE(skin);
        ConcreteSection s = rect_section(300, 600, concrete(30));
        for (double x : {60.0, 150.0, 240.0}) add_bar(s, x, 50, disc_area(20), b500());
        for (double x : {60.0, 240.0}) add_bar(s, x, 550, disc_area(16), b500());
        if (skin)
            for (double x : {50.0, 250.0}) add_bar(s, x, 300, disc_area(12), b500());

        // The cracked state by hand: the plane of the bars alone. No corner is compressed.
        const StrainPlane plane = plane_of_bars(s, pull);
        double eps_1 = 0.0, eps_2 = 1.0;
        for (const Point& c : rect_points(0, 0, 300, 600))
            eps_1 = std::max(eps_1, plane.at(c.x, c.y)), eps_2 = std::min(eps_2, plane.at(c.x, c.y));
        ASSERT_GT(eps_2, 0.0);
        ASSERT_GT(plane.chi_y, 0.0);
        const double k2 = (eps_1 + eps_2) / (2 * eps_1);  // Eq 7.13
        double sigma_s = 0.0;
        for (const Bar& b : s.bars) sigma_s = std::max(sigma_s, kEs * plane.at(b.x, b.y));
        // Each face's layer 50 mm below it: strips of min(125, 300), the five bars inside them.
        const double a_s = 3 * disc_area(20) + 2 * disc_area(16), a_c_eff = 2 * 300 * 125.0;
        const double phi_eq = (3 * 20.0 * 20 + 2 * 16.0 * 16) / (3 * 20.0 + 2 * 16);
        const double cover = 50 - phi_eq / 2;
        ASSERT_LE(180.0, 5 * (cover + phi_eq / 2));  // the top bars' gap: Eq 7.11 holds
        const HandWidth hand = en1992_width(sigma_s, cover, phi_eq, a_s / a_c_eff, k2);

        const CrackGeometry g = geometry_of(s, pull);
        EXPECT_NEAR(g.d, 550.0, 1e-9);  // of the top face's bars, from the soffit
        EXPECT_NEAR(g.h_c_eff, 125.0, 1e-9);
        EXPECT_NEAR(g.h_c_eff_2, 125.0, 1e-9);
        EXPECT_NEAR(g.a_c_eff, a_c_eff, 1e-6);
        EXPECT_NEAR(g.a_s, a_s, 1e-9);
        EXPECT_NEAR(g.phi_eq, phi_eq, 1e-12);
        EXPECT_NEAR(g.cover, cover, 1e-9);
        EXPECT_NEAR(g.sigma_s, sigma_s, 1e-7 * sigma_s);
        EXPECT_NEAR(g.bar_spacing, 180.0, 1e-9);
        ASSERT_TRUE(g.k2.has_value());
        EXPECT_NEAR(*g.k2, k2, 1e-7);
        EXPECT_EQ(g.x, 0.0);
        expect_one_width_at_every_drawing(s, pull, hand, 1e-7);
    }
}

TEST(CrackWidthInTension, ACompressedZoneKeepsTheReadingInBending) {
    // The same beam under 150 kN, 600 mm below the centroid: the top is compressed, x > 0, and
    // the section is read from the compressed face with the parameters' k2, one face, every
    // tension bar counted.
    ConcreteSection s = rect_section(300, 600, concrete(30));
    for (double x : {60.0, 150.0, 240.0}) add_bar(s, x, 50, disc_area(20), b500());
    for (double x : {60.0, 240.0}) add_bar(s, x, 550, disc_area(16), b500());
    const double n = 1.5e5;
    const Effort pull{.n = n, .m_x = -9e7 + n * 300, .m_y = n * 150};
    const CrackGeometry g = geometry_of(s, pull);
    ASSERT_GT(g.x, 0.0);
    EXPECT_FALSE(g.k2.has_value());
    EXPECT_EQ(g.h_c_eff_2, 0.0);
    EXPECT_NEAR(g.h_c_eff, 125.0, 1e-9);
    EXPECT_NEAR(g.a_c_eff, 300 * 125.0, 1e-6);
    EXPECT_NEAR(g.a_s, 3 * disc_area(20), 1e-9);  // the top bars are compressed
    const double s_r = 3.4 * g.cover + 0.17 * g.phi_eq / g.rho_p_eff;
    const auto w = ec2::crack_width_section(s, pull, 0.4, 0.3, ec2::Ec2Params{});
    ASSERT_TRUE(w.has_value()) << w.error().message();
    EXPECT_DOUBLE_EQ(w->s_r_max, s_r);
}

TEST(CrackWidthInTension, WithoutAGradientTheFacesLieAcrossTheThinnestDirection) {
    // A 600 x 200 wall, four 12 mm bars 45 mm from each long face, pulled at its centroid: the
    // faces are the long ones, h = 200. Each strip min(2.5 x 45, 100) = 100: together the whole
    // wall. c = 45 - 6; the bars 150 apart, within 5 (c + 6).
    {
        ConcreteSection wall = rect_section(600, 200, concrete(30));
        for (double y : {45.0, 155.0})
            for (double x : {75.0, 225.0, 375.0, 525.0}) add_bar(wall, x, y, disc_area(12), b500());
        const double a_s = 8 * disc_area(12), n = 200.0 * a_s;
        const Effort pull{.n = n, .m_x = n * 100, .m_y = n * 300};
        const CrackGeometry g = geometry_of(wall, pull);
        EXPECT_NEAR(g.h, 200.0, 1e-9);
        EXPECT_NEAR(g.h_c_eff + g.h_c_eff_2, 200.0, 1e-9);
        EXPECT_NEAR(g.a_c_eff, 120000.0, 1e-6);
        EXPECT_NEAR(g.cover, 39.0, 1e-9);
        expect_one_width_at_every_drawing(wall, pull, en1992_width(200.0, 39.0, 12.0, a_s / 120000.0, 1.0), 1e-9);
    }
    // A 300 x 300 tie with two 20 mm bars 50 mm above the soffit and two 12 mm bars 40 mm below
    // the top, pulled at the bars' centroid: both directions are as thin. Across the height the
    // strips are 125 and 100 deep (67500 mm2); across the width each side's pair lies 50 from it,
    // two strips of 125 (75000 mm2): the smaller ratio, the wider crack. c = 50 - phi_eq / 2.
    {
        ConcreteSection s = rect_section(300, 300, concrete(30));
        for (double x : {50.0, 250.0}) add_bar(s, x, 50, disc_area(20), b500());
        for (double x : {50.0, 250.0}) add_bar(s, x, 260, disc_area(12), b500());
        const double a_s = 2 * disc_area(20) + 2 * disc_area(12), n = 250.0 * a_s;
        const double y_s = (2 * disc_area(20) * 50 + 2 * disc_area(12) * 260) / a_s;
        const Effort pull{.n = n, .m_x = n * y_s, .m_y = n * 150};
        const double phi_eq = (2 * 20.0 * 20 + 2 * 12.0 * 12) / (2 * 20.0 + 2 * 12);
        const CrackGeometry g = geometry_of(s, pull);
        EXPECT_NEAR(g.a_c_eff, 75000.0, 1e-6);
        EXPECT_NEAR(g.h_c_eff, 125.0, 1e-9);
        EXPECT_NEAR(g.h_c_eff_2, 125.0, 1e-9);
        EXPECT_NEAR(g.cover, 50 - phi_eq / 2, 1e-9);
        EXPECT_NEAR(g.bar_spacing, 210.0, 1e-9);
        expect_one_width_at_every_drawing(s, pull, en1992_width(250.0, 50 - phi_eq / 2, phi_eq, a_s / 75000.0, 1.0),
                                          1e-9);
    }
}

TEST(CrackWidthInTension, AMidwayBarBelongsToNeitherFaceAndALoneBarPerFaceIsSparse) {
    // 300 x 500 with three bars of 300 mm2 at (50, 50), (250, 50) and (150, 260), pulled at their
    // centroid: the faces are x = 0 and x = 300 (h = 300), each with one bar 50 from it, strips
    // of 125 along the 500 mm sides; the third bar, midway, lies outside both. Each lone bar
    // controls the whole 500 mm of its face, beyond 5 (c + phi / 2) = 250: s_r,max = 1.3 (h - 0).
    const ConcreteSection s = three_bars_in_a_tension();
    const double n = kBarsTension, phi = std::sqrt(4 * 300 / std::numbers::pi);
    const Effort pull{.n = n, .m_x = n * 120, .m_y = n * 150};
    const double sigma_s = n / 900, rho = 600 / 125000.0, c = 50 - phi / 2;
    const double eps = en1992_width(sigma_s, c, phi, rho, 1.0).eps_diff;  // Eq 7.9
    for (const Drawn& d : kDrawings) {
        const Placed p = placed(s, pull, d.dx, d.dy, d.turn);
        const CrackGeometry g = geometry_of(p.section, p.effort);
        EXPECT_NEAR(g.h, 300.0, 1e-9) << d.turn;
        EXPECT_NEAR(g.a_c_eff, 125000.0, 1e-6) << d.turn;
        EXPECT_NEAR(g.a_s, 600.0, 1e-9) << d.turn;
        EXPECT_NEAR(g.cover, c, 1e-9) << d.turn;
        EXPECT_NEAR(g.bar_spacing, 500.0, 1e-6) << d.turn;
    }
    expect_one_width_at_every_drawing(s, pull, {1.3 * 300, eps, 1.3 * 300 * eps}, 1e-9);
}

TEST(CrackWidthInTension, TheJustificationsCrackLegGivesTheSectionsWidth) {
    // The tie under a quasi-permanent tension: the crack quotient w_k / 0.3 governs the ratio.
    Sollicitation set;
    set.name = "tie";
    set.frame = EffortFrame{EffortFrame::Kind::Explicit};
    const Sls qp{true, SlsCombination::QuasiPermanent};
    Action a = action(Nature::Permanent, kTiePull.n, kTiePull.m_x, kTiePull.m_y, qp);
    a.pre_weighted = true;
    set.actions.push_back(a);
    JustifyOptions o;
    o.crack = true;
    const auto r = justify_inner(tie(), set, o, std::nullopt);
    ASSERT_TRUE(r.has_value()) << r.error().message();
    const auto w = ec2::crack_width_section(tie(), kTiePull, 0.4, 0.3, ec2::Ec2Params{});
    ASSERT_TRUE(w.has_value()) << w.error().message();
    ASSERT_EQ(r->verdicts.size(), 1u);
    EXPECT_NEAR(w->w_k, 0.636, 5e-4);
    EXPECT_DOUBLE_EQ(r->verdicts[0].ratio, w->w_k / 0.3);
    EXPECT_FALSE(r->verdicts[0].justified);
}
