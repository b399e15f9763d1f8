// The crack geometry a section gives the EN 1992 7.3.4 formulas, and its crack width, against
// the depths, areas and diameters worked out by hand and the cracked-section formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "rc_fixtures.hpp"
#include "tavrix/rc/ec2/justify.hpp"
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
    EXPECT_NEAR(g.cover, 50.0 - phi_eq / 2, 1e-12);
    EXPECT_NEAR(g.a_s, disc_area(16) + disc_area(20), 1e-12);
}

TEST(CrackGeometry, EffectiveDepthIsCappedAtHalfTheHeight) {
    // Uniform tension about the bars' centroid (150, 120): d = 380, 2.5 (500 - 380) = 300 > 250.
    ConcreteSection s = rect_section(300, 500, concrete(30));
    add_bar(s, 50, 50, 300, b500());
    add_bar(s, 250, 50, 300, b500());
    add_bar(s, 150, 260, 300, b500());
    const double n = 1.5e5;
    const CrackGeometry g = geometry_of(s, {.n = n, .m_x = n * 120, .m_y = n * 150});
    EXPECT_NEAR(g.d, 380.0, 1e-9);
    EXPECT_DOUBLE_EQ(g.h_c_eff, 250.0);
    EXPECT_NEAR(g.a_c_eff, 75000.0, 1e-6);
    EXPECT_NEAR(g.sigma_s, n / 900.0, 1e-6);  // every bar at the same stress
    EXPECT_NEAR(g.cover, 50.0 - std::sqrt(4 * 300 / std::numbers::pi) / 2, 1e-12);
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
