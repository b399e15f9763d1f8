// The service stress readings against hand solutions: the uncracked plane of the homogenised
// section, the cracked-section formulas, a plain section's axial strain on the parabola, and a
// centred bonded tendon under the long-term moduli of each reconciliation.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "rc_fixtures.hpp"
#include "tavrix/rc/stress.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;
using material::ConcreteLaw;

namespace {

constexpr double kEs = 200000.0;

void expect_rel(double got, double want, double rel, const char* what = "") {
    EXPECT_NEAR(got, want, rel * std::fabs(want)) << what;
}

// The rectangle 0 <= x <= b, 0 <= y <= h with `count` bars of diameter `dia` spread evenly
// between x = 50 and b - 50 at height y.
ConcreteSection beam(double b, double h, int count, double dia, double y) {
    ConcreteSection s = rect_section(b, h, concrete(30));
    for (int i = 0; i < count; ++i) add_bar(s, 50.0 + (b - 100.0) * i / (count - 1), y, disc_area(dia), b500());
    return s;
}

}  // namespace

TEST(ServiceStress, UncrackedPlaneIsTheHomogenisedSectionsElasticSolution) {
    // 300 x 600 with four confined bars (the concrete is not deducted at a bar) and one
    // unconfined bar in the compressed top, which carries nothing.
    ConcreteSection s = rect_section(300, 600, concrete(30));
    struct B {
        double x, y, dia;
    } bars[] = {{50, 50, 20}, {250, 50, 20}, {50, 550, 16}, {250, 550, 16}};
    for (const B& b : bars) add_bar(s, b.x, b.y, disc_area(b.dia), b500(), true);
    add_bar(s, 150, 560, disc_area(12), b500(), false);
    const double e = s.concrete.e_cm, n_s = kEs / e;

    // Homogenised sums about the origin: the rectangle, then n_s A_i at each carrying bar.
    double a = 300.0 * 600, sx = a * 150, sy = a * 300;
    double iyy = a * (300.0 * 300 / 12 + 150.0 * 150), ixx = a * (600.0 * 600 / 12 + 300.0 * 300), ixy = a * 150 * 300;
    for (const B& b : bars) {
        const double g = n_s * std::numbers::pi * b.dia * b.dia / 4;
        a += g, sx += g * b.x, sy += g * b.y, iyy += g * b.x * b.x, ixx += g * b.y * b.y, ixy += g * b.x * b.y;
    }
    const Effort target{.n = -4.0e5, .m_x = -2.1e8, .m_y = -5.0e7};
    const auto p = cramer({{{e * a, e * sx, e * sy}, {e * sx, e * iyy, e * ixy}, {e * sy, e * ixy, e * ixx}}}, target);
    const auto strain = [&](double x, double y) { return p[0] + p[1] * x + p[2] * y; };

    const auto st = stress::elastic_uncracked_stress(s, target);
    ASSERT_TRUE(st.has_value()) << st.error().message();
    expect_rel(st->plane.eps0, p[0], 1e-8, "eps0");
    expect_rel(st->plane.chi_x, p[1], 1e-8, "chi_x");
    expect_rel(st->plane.chi_y, p[2], 1e-8, "chi_y");
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const double e_i = strain(bars[i].x, bars[i].y);
        ASSERT_LT(std::fabs(e_i), 500.0 / 1.15 / kEs);  // elastic
        expect_rel(st->bars[i].strain, e_i, 1e-8);
        expect_rel(st->bars[i].stress, kEs * e_i, 1e-8);
    }
    const double e_top = strain(150, 560);
    ASSERT_LT(e_top, 0.0);
    expect_rel(st->bars[4].strain, e_top, 1e-8);
    EXPECT_EQ(st->bars[4].stress, 0.0);
    // Both extremes at corners of the linear concrete.
    const double corners[] = {strain(0, 0), strain(300, 0), strain(300, 600), strain(0, 600)};
    expect_rel(st->concrete_stress_min, e * *std::min_element(std::begin(corners), std::end(corners)), 1e-8);
    expect_rel(st->concrete_stress_max, e * *std::max_element(std::begin(corners), std::end(corners)), 1e-8);
    EXPECT_GT(st->concrete_stress_max, 0.0);  // the concrete carries tension
    expect_rel(st->actions.n, target.n, 1e-9);
    expect_rel(st->actions.m_y, target.m_y, 1e-9);
    expect_rel(st->actions.m_x, target.m_x, 1e-9);
    EXPECT_TRUE(st->tendons.empty());
}

TEST(ServiceStress, CrackedReadingMatchesTheCrackedSectionFormulas) {
    // b 300, h 600, d 537.5, 4 bars of 25 mm, M = 200 kN.m with the bars in tension: a pure
    // moment m_x = int sigma y = -2e8 N.mm (tension at small y).
    const ConcreteSection s = beam(300, 600, 4, 25, 62.5);
    const double b = 300, d = 537.5, as = 4 * std::numbers::pi * 25 * 25 / 4, m = 200e6;
    const double alpha_e = kEs / s.concrete.e_cm;
    EXPECT_NEAR(alpha_e, 6.0908, 5e-5);
    // b x^2 / 2 = alpha_e A_s (d - x)
    const double x = (-alpha_e * as + std::sqrt(alpha_e * as * alpha_e * as + 2 * b * alpha_e * as * d)) / b;
    const double i_cr = b * x * x * x / 3 + alpha_e * as * (d - x) * (d - x);
    const double sigma_c = m * x / i_cr, sigma_s = alpha_e * m * (d - x) / i_cr;
    EXPECT_NEAR(sigma_c, 16.23, 5e-3);
    EXPECT_NEAR(sigma_s, 211.98, 5e-3);

    const auto st = stress::elastic_cracked_stress(s, {.m_x = -m});
    ASSERT_TRUE(st.has_value()) << st.error().message();
    expect_rel(-st->concrete_stress_min, sigma_c, 1e-7, "sigma_c");
    for (const auto& bar : st->bars) expect_rel(bar.stress, sigma_s, 1e-7, "sigma_s");
    // The neutral axis at depth x: zero strain at y = 600 - x.
    EXPECT_NEAR(st->plane.at(150, 600 - x), 0.0, 1e-12);
    EXPECT_EQ(st->concrete_stress_max, 0.0);  // the tension side carries nothing

    const auto un = stress::elastic_uncracked_stress(s, {.m_x = -m});
    ASSERT_TRUE(un.has_value());
    EXPECT_GT(un->concrete_stress_max, 0.0);
    EXPECT_LT(un->bars[0].stress, sigma_s);  // the concrete shares the tension
}

TEST(ServiceStress, BarsInTheCompressedZoneFollowTheirConfinement) {
    for (bool confined : {false, true}) {
        SCOPED_TRACE(confined);
        ConcreteSection s = beam(300, 600, 4, 25, 62.5);
        add_bar(s, 150, 560, disc_area(16), b500(), confined);
        const auto st = stress::elastic_cracked_stress(s, {.m_x = -2e8});
        ASSERT_TRUE(st.has_value());
        const auto& top = st->bars.back();
        EXPECT_LT(top.strain, -1e-5);
        EXPECT_NEAR(top.strain, st->plane.at(150, 560), 1e-18);
        if (confined) {
            ASSERT_LT(-top.strain, 500.0 / 1.15 / kEs);
            EXPECT_DOUBLE_EQ(top.stress, kEs * top.strain);
        } else {
            EXPECT_EQ(top.stress, 0.0);
        }
    }
}

TEST(ServiceStress, NonlinearReadingUsesTheSectionsOwnLaw) {
    // A plain rectangle centred on the origin under 0.6 f_cd A: on the parabola of exponent 2,
    // -f_cd (1 - (1 + e / 0.002)^2) = -0.6 f_cd gives e = -0.002 (1 - sqrt(0.4)).
    const ConcreteSection s = section(rect_points(-150, -250, 150, 250), concrete(30));
    const auto st = stress::nonlinear_stress(s, {.n = -0.6 * 20.0 * 150000.0});
    ASSERT_TRUE(st.has_value()) << st.error().message();
    EXPECT_NEAR(st->plane.eps0, -0.002 * (1.0 - std::sqrt(0.4)), 1e-12);
    EXPECT_NEAR(st->plane.chi_x, 0.0, 1e-15);
    EXPECT_NEAR(st->plane.chi_y, 0.0, 1e-15);
    EXPECT_NEAR(st->concrete_stress_min, -12.0, 1e-8);
    EXPECT_NEAR(st->concrete_stress_max, -12.0, 1e-8);
}

TEST(ServiceStress, ALoadBeyondTheReadingsLawsIsReportedAsSuchAndTheSectionIsUntouched) {
    // Plain concrete carries no moment once it may not take tension; bars on the horizontal branch
    // carry no more than A_s f_yd of tension (2 x 500 mm2 x 434.8 MPa = 435 kN), whatever the
    // concrete law; the nonlinear parabola-rectangle no more than b h f_cd = 3 MN of compression.
    const ConcreteSection plain = rect_section(300, 500, concrete(30));
    ConcreteSection reinforced = rect_section(300, 500, concrete(30));
    add_bar(reinforced, 50, 50, 500, b500());
    add_bar(reinforced, 250, 50, 500, b500());
    struct Case {
        const char* reading;
        Result<StressState> r;
    };
    const Case cases[] = {
        {"elastic cracked stress", stress::elastic_cracked_stress(plain, {.m_x = 1e8})},
        {"elastic cracked stress", stress::elastic_cracked_stress(reinforced, {.n = 1e9})},
        {"elastic cracked stress",
         stress::elastic_cracked_stress_prestressed(reinforced, {.n = 1e9}, PrestressState{}, Reconciliation{}, 0.0)},
        {"nonlinear stress", stress::nonlinear_stress(plain, {.n = -1.1 * 500 * 300 * 20.0})},
        {"nonlinear stress",
         stress::nonlinear_stress_prestressed(plain, {.n = -1.1 * 500 * 300 * 20.0}, PrestressState{}, Reconciliation{})},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.r.has_value()) << c.reading;
        const TavrixError& e = c.r.error();
        EXPECT_TRUE(stress::cannot_carry(e)) << e.message();
        EXPECT_EQ(e.kind, ErrorKind::SingularWarpingSystem);
        EXPECT_EQ(e.detail.rfind(std::string(c.reading) + ": the section cannot carry the load (n = ", 0), 0u) << e.detail;
        EXPECT_NE(e.detail.find("under the laws of this reading"), std::string::npos) << e.detail;
        EXPECT_EQ(e.detail.find("dense system"), std::string::npos) << e.detail;
    }
    EXPECT_EQ(cases[1].r.error().detail,
              "elastic cracked stress: the section cannot carry the load (n = 1000000000, m_x = 0, m_y = 0) under the "
              "laws of this reading (concrete linear in compression without tension, steel on its own law): no strain "
              "plane balances it");
    // The same tension is carried once concrete takes tension linearly.
    EXPECT_TRUE(stress::elastic_uncracked_stress(reinforced, {.n = 1e9}).has_value());
    // A refusal of the input is no load beyond the section.
    const auto refused = stress::elastic_cracked_stress(plain, {.n = std::nan("")});
    ASSERT_FALSE(refused.has_value());
    EXPECT_FALSE(stress::cannot_carry(refused.error()));
    EXPECT_EQ(plain.concrete.law, ConcreteLaw::ParabolaRectangle);
}

TEST(ServiceSection, SwitchesTheLawAndTakesEachConcretesLongTermModulus) {
    ConcreteSection s = rect_section(300, 500, concrete(30));
    s.regions.push_back({concrete(50), rect_points(50, 50, 150, 150)});
    const double e30 = s.concrete.e_cm, e50 = s.regions[0].material.e_cm;
    const double phi = 2.0;
    struct Case {
        Reconciliation rec;
        double factor;  // long-term over short-term modulus
    } cases[] = {
        {Reconciliation{}, 1.0 / 3.0},
        {Reconciliation::weighted_law(0.25), 0.25 + 0.75 / 3.0},
        {Reconciliation::return_to_zero(Reconciliation::Variant::Instantane), 1.0},
    };
    for (const Case& c : cases) {
        const ConcreteSection out = stress::service_section(s, ConcreteLaw::LinearService, c.rec, phi);
        EXPECT_EQ(out.concrete.law, ConcreteLaw::LinearService);
        EXPECT_EQ(out.regions[0].material.law, ConcreteLaw::LinearService);
        EXPECT_DOUBLE_EQ(out.concrete.e_cm, e30 * c.factor);
        EXPECT_DOUBLE_EQ(out.regions[0].material.e_cm, e50 * c.factor);
    }
}

TEST(ServiceStress, CentredBondedTendonUnderEachLongTermModulus) {
    // A bonded tendon at the centroid of a rectangle centred on the origin, 1000 MPa locked in
    // (elastic: below f_pd = 1391 MPa), no external effort. With E' the concrete's long-term
    // modulus, the uniform strain e balances E' e b h + A_p (1000 + E_p e) = 0 (the integration
    // does not deduct the strand from the concrete).
    ConcreteSection s = section(rect_points(-150, -250, 150, 250), concrete(40));
    add_tendon(s, 0, 0, 600.0, y1860());
    const double e_c = s.concrete.e_cm, e_p = 195000.0, a_c = 300.0 * 500, a_p = 600.0;
    const PrestressState state = *PrestressState::uniform(1, 1000.0, 1.0);

    const auto hand = [&](double e_long) {
        const double eps = -a_p * 1000.0 / (e_long * a_c + a_p * e_p);
        return std::array<double, 2>{e_long * eps, eps};
    };
    const double phi = 1.5;
    const auto cases = reconciliation_cases(e_c, phi);
    for (const ReconciliationCase& c : cases) {
        SCOPED_TRACE(c.e_long);
        const auto [sigma, eps] = hand(c.e_long);
        for (bool cracked : {false, true}) {  // all compressed: the two readings agree
            const auto st = cracked ? stress::elastic_cracked_stress_prestressed(s, Effort{}, state, c.rec, phi)
                                    : stress::elastic_uncracked_stress_prestressed(s, Effort{}, state, c.rec, phi);
            ASSERT_TRUE(st.has_value()) << st.error().message();
            expect_rel(st->concrete_stress_min, sigma, 1e-8, "concrete");
            expect_rel(st->concrete_stress_max, sigma, 1e-8, "concrete");
            ASSERT_EQ(st->tendons.size(), 1u);
            const auto& t = st->tendons[0];
            expect_rel(t.strain, 1000.0 / e_p + eps, 1e-8, "strain");
            expect_rel(t.overstress, e_p * eps, 1e-7, "overstress");
            expect_rel(t.stress, 1000.0 + e_p * eps, 1e-9, "stress");
            expect_rel(t.force, a_p * (1000.0 + e_p * eps), 1e-9, "force");
            EXPECT_NEAR(st->actions.n, 0.0, 1e-2);
        }
    }
    // At phi = 0 every reconciliation reads the instantaneous modulus.
    const auto [sigma0, eps0] = hand(e_c);
    for (const ReconciliationCase& c : cases) {
        const auto st = stress::elastic_uncracked_stress_prestressed(s, Effort{}, state, c.rec, 0.0);
        ASSERT_TRUE(st.has_value());
        expect_rel(st->concrete_stress_min, sigma0, 1e-8);
        expect_rel(st->plane.eps0, eps0, 1e-8);
    }
}

TEST(ServiceStress, NonlinearPrestressedReadingKeepsTheSectionsLaws) {
    // The same tendon on the parabola: the concrete stress is the law at the solved strain and
    // balances the tendon force; no reconciliation changes it.
    ConcreteSection s = section(rect_points(-150, -250, 150, 250), concrete(40));
    add_tendon(s, 0, 0, 600.0, y1860());
    const PrestressState state = *PrestressState::uniform(1, 1000.0, 1.0);
    const auto st = stress::nonlinear_stress_prestressed(s, Effort{}, state, Reconciliation{});
    ASSERT_TRUE(st.has_value()) << st.error().message();
    const double eps = st->plane.eps0;
    EXPECT_NEAR(st->concrete_stress_min, s.concrete.stress(eps), 1e-9);
    EXPECT_NEAR(s.concrete.stress(eps) * 150000.0 + 600.0 * (1000.0 + 195000.0 * eps), 0.0, 1e-2);
    const auto other =
        stress::nonlinear_stress_prestressed(s, Effort{}, state, Reconciliation::weighted_law(0.5));
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->plane.eps0, eps);
}
