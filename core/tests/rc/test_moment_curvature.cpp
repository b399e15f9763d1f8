// The moment-curvature curve of a singly reinforced beam against the hand cracked-section
// stiffness, the hand first-yield state of the parabolic block, the gross-section cracking
// point and the ultimate moment of the pivot-B block; the point counts, the curve's reading
// and the failures passed on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "rc_fixtures.hpp"
#include "tavrix/rc/curvature.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// C30/37 parabola-rectangle: f_cd = 20, eps_c2 = 2 per mille, eps_cu2 = 3.5 per mille, n = 2.
constexpr double kFcd = 20.0, kEpsC2 = 0.002;
// B500: f_yd = 500 / 1.15, E_s = 200000.
constexpr double kFyd = 500.0 / 1.15, kEs = 200000.0;
constexpr double kB = 300.0, kH = 600.0, kD = 540.0;
const double kAs = 4 * std::numbers::pi * 25 * 25 / 4;

// 300 x 600 with four unconfined 25 mm bars at y = 60: the compressed bars (none at n = 0 under
// theta = 0) would carry nothing.
ConcreteSection anchor_beam() {
    ConcreteSection s = rect_section(kB, kH, concrete(30));
    for (int i = 0; i < 4; ++i) add_bar(s, 45 + 70.0 * i, 60, std::numbers::pi * 25 * 25 / 4, b500());
    return s;
}

MomentCurvature curve_of(const ConcreteSection& s, std::uint64_t steps, double theta = 0.0, double n = 0.0) {
    auto c = curvature::moment_curvature(s, steps, theta, n);
    EXPECT_TRUE(c.has_value()) << (c ? "" : c.error().message());
    return c ? *c : MomentCurvature{};
}

// The parabolic block of width b above a neutral axis, top strain e_t <= eps_c2 at depth x:
// its force f_cd b x (e_t / eps_c2 - e_t^2 / (3 eps_c2^2)) and moment about the neutral axis
// f_cd b (2 kappa x^3 / (3 eps_c2) - kappa^2 x^4 / (4 eps_c2^2)), kappa = e_t / x.
struct Block {
    double force, moment_about_axis;
};
Block parabolic_block(double x, double e_t) {
    const double kappa = e_t / x;
    return {kFcd * kB * x * (e_t / kEpsC2 - e_t * e_t / (3 * kEpsC2 * kEpsC2)),
            kFcd * kB * (2 * kappa * x * x * x / (3 * kEpsC2) - kappa * kappa * x * x * x * x / (4 * kEpsC2 * kEpsC2))};
}

}  // namespace

TEST(MomentCurvature, StepsGiveEqualCurvatureStepsFromZeroToTheUltimatePlane) {
    const ConcreteSection s = anchor_beam();
    const MomentCurvature c = curve_of(s, 40);
    ASSERT_EQ(c.kappa.size(), 41u);
    ASSERT_EQ(c.moment.size(), 41u);
    const auto u = ultimate::ultimate_bending_inner(s, std::nullopt, 0.0, 0.0);
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(c.kappa_ult, std::hypot(u->plane.chi_x, u->plane.chi_y));
    EXPECT_EQ(c.kappa[0], 0.0);
    EXPECT_DOUBLE_EQ(c.kappa[40], c.kappa_ult);
    EXPECT_DOUBLE_EQ(c.kappa[10], c.kappa_ult / 4);
    // The pivot-B moment of the block: x from As f_yd = 17/21 f_cd b x, lever d - 99/238 x.
    const double x = kAs * kFyd / (17.0 / 21.0 * kB * kFcd);
    const double m_hand = kAs * kFyd * (kD - 99.0 / 238.0 * x);
    EXPECT_NEAR(c.moment_ult, m_hand, 1e-9 * m_hand);
    EXPECT_NEAR(c.moment.back(), m_hand, 1e-6 * m_hand);
    EXPECT_EQ(c.n, 0.0);
    for (std::uint64_t steps : {0u, 1u, 2u}) EXPECT_EQ(curve_of(s, steps).kappa.size(), 3u) << steps;
}

TEST(MomentCurvature, AtZeroCurvatureTheMomentIsThatOfTheUniformStrainAboutTheGrossCentroid) {
    const ConcreteSection s = anchor_beam();
    const MomentCurvature at_zero = curve_of(s, 40);
    EXPECT_LE(std::fabs(at_zero.moment[0]), 1e-6 * at_zero.moment_ult);
    // Under compression the unconfined bars carry nothing: the force acts at the concrete's
    // centroid (150, 300), which is the gross centroid: no moment, wherever the beam is drawn.
    const double n = -1e6;
    const MomentCurvature compressed = curve_of(s, 40, 0.0, n);
    EXPECT_NEAR(compressed.moment[0], 0.0, 1e-6 * 1e6 * 300.0);
    EXPECT_EQ(compressed.n, n);
}

TEST(MomentCurvature, FirstStepSecantStiffnessIsTheCrackedTransformedSection) {
    const MomentCurvature c = curve_of(anchor_beam(), 400);
    // The tangent of the parabola at zero strain, E_c0 = n f_cd / eps_c2; bars in tension only,
    // their area not deducted from the concrete, so alpha = E_s / E_c0.
    const double e_c0 = 2 * kFcd / kEpsC2, alpha = kEs / e_c0;
    // b x^2 / 2 = alpha As (d - x), then I_cr = b x^3 / 3 + alpha As (d - x)^2.
    const double qa = kB / 2, qb = alpha * kAs, qc = -alpha * kAs * kD;
    const double x = (-qb + std::sqrt(qb * qb - 4 * qa * qc)) / (2 * qa);
    const double i_cr = kB * x * x * x / 3 + alpha * kAs * (kD - x) * (kD - x);
    const double secant = c.moment[1] / c.kappa[1];
    EXPECT_NEAR(secant, e_c0 * i_cr, 0.005 * e_c0 * i_cr);
}

TEST(MomentCurvature, FirstYieldMatchesTheParabolicBlockAtTheYieldStrain) {
    const MomentCurvature c = curve_of(anchor_beam(), 400);
    ASSERT_TRUE(c.first_yield.has_value());
    // The bar at eps_yd: kappa = eps_yd / (d - x), the block's force equal to As f_yd; solved for
    // x by bisection.
    const double eps_yd = kFyd / kEs;
    const auto residual = [&](double x) {
        return parabolic_block(x, eps_yd * x / (kD - x)).force - kAs * kFyd;
    };
    double lo = 1.0, hi = kD - 1.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (residual(mid) < 0 ? lo : hi) = mid;
    }
    const double x = (lo + hi) / 2, kappa_y = eps_yd / (kD - x);
    ASSERT_LE(kappa_y * x, kEpsC2);  // the parabolic branch only
    const double m_y = parabolic_block(x, kappa_y * x).moment_about_axis + kAs * kFyd * (kD - x);
    EXPECT_NEAR(c.first_yield->first, kappa_y, 0.002 * kappa_y);
    EXPECT_NEAR(c.first_yield->second, m_y, 0.002 * m_y);
}

TEST(MomentCurvature, NoFirstYieldWithoutBarsOrWhenTheBarsNeverYield) {
    // Plain concrete under compression: no bar, no marker.
    EXPECT_FALSE(curve_of(rect_section(kB, kH, concrete(30)), 20, 0.0, -5e5).first_yield);
    // 8000 mm2 at d = 540: the pivot-B block would need x = As f_yd / (17/21 f_cd b) > d, so the
    // steel is still elastic at the ultimate plane.
    ConcreteSection heavy = rect_section(kB, kH, concrete(30));
    for (int i = 0; i < 4; ++i) add_bar(heavy, 45 + 70.0 * i, 60, 2000, b500());
    ASSERT_GT(8000 * kFyd / (17.0 / 21.0 * kB * kFcd), kD);
    const MomentCurvature c = curve_of(heavy, 40);
    EXPECT_FALSE(c.first_yield);
    EXPECT_TRUE(c.cracking);
}

TEST(MomentCurvature, NoFirstYieldWhenTheBarsHaveYieldedAtZeroCurvature) {
    // Inclined top branch (class B: k = 1.08, eps_ud = 4.5 per cent): a tension of 1.01 As f_yd is
    // carried by the bars alone (the concrete takes no tension) beyond eps_yd already at zero
    // curvature, so the ratio never rises through 1 from below.
    ConcreteSection s = rect_section(kB, kH, concrete(30));
    for (int i = 0; i < 4; ++i) add_bar(s, 45 + 70.0 * i, 60, std::numbers::pi * 25 * 25 / 4, b500(true));
    const double n = 1.01 * kAs * kFyd;
    const MomentCurvature c = curve_of(s, 40, 0.0, n);
    ASSERT_EQ(c.kappa.size(), 41u);
    EXPECT_FALSE(c.first_yield);
    // The uniform state's moment about the gross centroid (150, 300): the force at the bars'
    // centroid (150, 60), 240 mm below it.
    EXPECT_NEAR(c.moment[0], n * 240.0, 1e-6 * n * 240.0);
    // Below yield at zero curvature the crossing is found, after the first step.
    const MomentCurvature below = curve_of(s, 40, 0.0, 0.9 * kAs * kFyd);
    ASSERT_TRUE(below.first_yield.has_value());
    EXPECT_GT(below.first_yield->first, 0.0);
}

TEST(MomentCurvature, CrackingOfARectangleIsFctmTimesTheElasticModulus) {
    // EN 1992-1-1 Table 3.1: f_ctm = 0.3 f_ck^(2/3), E_cm = 22000 (f_cm / 10)^0.3, f_cm = f_ck + 8.
    const double f_ctm = 0.3 * std::pow(30.0, 2.0 / 3.0), e_cm = 22000 * std::pow(3.8, 0.3);
    const double area = kB * kH, n = -2e5;
    const double f = f_ctm - n / area;
    const MomentCurvature c = curve_of(anchor_beam(), 10, 0.0, n);
    ASSERT_TRUE(c.cracking.has_value());
    EXPECT_NEAR(c.cracking->first, f / (kH / 2 * e_cm), 1e-12 * f / (kH / 2 * e_cm));
    EXPECT_NEAR(c.cracking->second, f * kB * kH * kH / 6, 1e-9 * f * kB * kH * kH / 6);
}

TEST(MomentCurvature, CrackingOfAnLShapeAtAnAngleUsesTheGrossSecondMoments) {
    // Flange 400 x 120 on y in [0, 120], web 130 x 580 on x in [0, 130], y in [120, 700].
    const ConcreteSection s = section({{0, 0}, {400, 0}, {400, 120}, {130, 120}, {130, 700}, {0, 700}}, concrete(30));
    const double a1 = 400 * 120, x1 = 200, y1 = 60, a2 = 130 * 580, x2 = 65, y2 = 410;
    const double area = a1 + a2, cx = (a1 * x1 + a2 * x2) / area, cy = (a1 * y1 + a2 * y2) / area;
    const double i_xx = 400 * std::pow(120, 3) / 12 + a1 * (y1 - cy) * (y1 - cy) + 130 * std::pow(580, 3) / 12 +
                        a2 * (y2 - cy) * (y2 - cy);
    const double i_yy = 120 * std::pow(400, 3) / 12 + a1 * (x1 - cx) * (x1 - cx) + 580 * std::pow(130, 3) / 12 +
                        a2 * (x2 - cx) * (x2 - cx);
    const double i_xy = a1 * (x1 - cx) * (y1 - cy) + a2 * (x2 - cx) * (y2 - cy);
    const double theta = 0.3, sn = std::sin(theta), cs = std::cos(theta);
    // Tension towards (sin theta, -cos theta): the corner (400, 0) is the farthest.
    const double reach = (400 - cx) * sn - (0 - cy) * cs;
    const double f_ctm = 0.3 * std::pow(30.0, 2.0 / 3.0), e_cm = 22000 * std::pow(3.8, 0.3), n = -1e5;
    const double kappa_cr = (f_ctm - n / area) / (reach * e_cm);
    // The elastic moments of the curvature (kappa sin theta, -kappa cos theta) about the centroid.
    const double m_y = e_cm * kappa_cr * (sn * i_yy - cs * i_xy), m_x = e_cm * kappa_cr * (sn * i_xy - cs * i_xx);
    auto c = curvature::moment_curvature(s, 10, theta, n);
    ASSERT_TRUE(c.has_value()) << c.error().message();
    ASSERT_TRUE(c->cracking.has_value());
    EXPECT_NEAR(c->cracking->first, kappa_cr, 1e-9 * kappa_cr);
    EXPECT_NEAR(c->cracking->second, std::hypot(m_y, m_x), 1e-9 * std::hypot(m_y, m_x));
}

TEST(MomentCurvature, NoCrackingMarkerUnderPrestressOrATensionBeyondFctm) {
    ConcreteSection s = anchor_beam();
    // With a prestress state, even of no tension and no tendon at all, no marker.
    auto none = PrestressState::zeros(0);
    ASSERT_TRUE(none.has_value());
    auto c = curvature::moment_curvature_prestressed(s, 10, *none, 0.0, 0.0);
    ASSERT_TRUE(c.has_value()) << c.error().message();
    EXPECT_FALSE(c->cracking);
    EXPECT_TRUE(c->first_yield);
    add_tendon(s, 150, 100, 150, y1860());
    auto zero = PrestressState::zeros(1);
    ASSERT_TRUE(zero.has_value());
    c = curvature::moment_curvature_prestressed(s, 10, *zero, 0.0, 0.0);
    ASSERT_TRUE(c.has_value()) << c.error().message();
    EXPECT_FALSE(c->cracking);
    // f_ctm - n / A <= 0: the section is cracked by the axial force alone.
    const double f_ctm = 0.3 * std::pow(30.0, 2.0 / 3.0);
    EXPECT_FALSE(curve_of(anchor_beam(), 10, 0.0, 1.01 * f_ctm * kB * kH).cracking);
}

TEST(MomentCurvature, MomentAtInterpolatesAndHoldsTheEndsBeyondTheCurve) {
    MomentCurvature c;
    EXPECT_EQ(c.moment_at(1.0), 0.0);
    c.kappa = {0.0, 1e-6, 2e-6};
    c.moment = {5.0, 105.0, 155.0};
    EXPECT_EQ(c.moment_at(-1e-6), 5.0);
    EXPECT_EQ(c.moment_at(0.0), 5.0);
    EXPECT_NEAR(c.moment_at(0.5e-6), 55.0, 1e-9);
    EXPECT_EQ(c.moment_at(1e-6), 105.0);
    EXPECT_NEAR(c.moment_at(1.5e-6), 130.0, 1e-9);
    EXPECT_EQ(c.moment_at(3e-6), 155.0);
    EXPECT_EQ(c.moment_at(kNaN), 155.0);
}

TEST(MomentCurvature, FailuresArePassedOnAndAnAbsurdStepCountIsRefusedFirst) {
    const ConcreteSection s = anchor_beam();
    auto c = curvature::moment_curvature(s, 40, 0.0, -1e8);
    ASSERT_FALSE(c.has_value());
    EXPECT_EQ(c.error().message(), "singular warping system: ultimate bending: axial force outside the section capacity");
    c = curvature::moment_curvature(s, 1'000'001, 0.0, -1e8);
    ASSERT_FALSE(c.has_value());
    EXPECT_EQ(c.error().message(), "unsupported operation: steps 1000001 exceeds the supported maximum 1000000");
    auto state = PrestressState::zeros(0);
    c = curvature::moment_curvature_prestressed(s, 5'000'000, *state, 0.0, 0.0);
    ASSERT_FALSE(c.has_value());
    EXPECT_EQ(c.error().message(), "unsupported operation: steps 5000000 exceeds the supported maximum 1000000");
    const auto u = ultimate::ultimate_bending_inner(s, std::nullopt, 0.0, 0.0);
    c = curvature::moment_curvature_inner(s, 2'000'000, *u, std::nullopt, 0.0, 0.0);
    ASSERT_FALSE(c.has_value());
    EXPECT_EQ(c.error().message(), "unsupported operation: steps 2000000 exceeds the supported maximum 1000000");
    // An axial force that is not a finite number has no equilibrium plane: refused, not drawn as
    // a curve of meaningless moments, whichever way the curve is asked for.
    const std::string refused = "unsupported operation: target n is not a finite number";
    c = curvature::moment_curvature(s, 40, 0.0, kNaN);
    ASSERT_FALSE(c.has_value());
    EXPECT_EQ(c.error().message(), refused);
    c = curvature::moment_curvature_prestressed(s, 40, *state, 0.0, kNaN);
    ASSERT_FALSE(c.has_value());
    EXPECT_EQ(c.error().message(), refused);
    c = curvature::moment_curvature_inner(s, 40, *u, std::nullopt, 0.0, kNaN);
    ASSERT_FALSE(c.has_value());
    EXPECT_EQ(c.error().message(), refused);
    c = curvature::moment_curvature_inner(s, 40, *u, std::nullopt, 0.0, std::numeric_limits<double>::infinity());
    ASSERT_FALSE(c.has_value());
    EXPECT_EQ(c.error().message(), refused);
    // An outline of two points is refused before the ultimate solve.
    c = curvature::moment_curvature(section({{0, 0}, {100, 0}}, concrete(30)), 40, 0.0, 0.0);
    ASSERT_FALSE(c.has_value());
    EXPECT_EQ(c.error().message(), "degenerate polygon: outer contour has 2 distinct vertices (minimum 3)");
}

TEST(MomentCurvature, APrestressedCurveStartsFromTheLockedInCouple) {
    // A plain beam with one tendon at y = 80 tensioned to 1000 MPa, no overstress (rho = 0): no
    // bar, so no first yield, and no cracking marker under prestress.
    ConcreteSection s = rect_section(kB, kH, concrete(30));
    add_tendon(s, 150, 80, 600, y1860());
    auto state = PrestressState::uniform(1, 1000.0, 0.0);
    ASSERT_TRUE(state.has_value());
    auto c = curvature::moment_curvature_prestressed(s, 20, *state, 0.0, 0.0);
    ASSERT_TRUE(c.has_value()) << c.error().message();
    EXPECT_EQ(c->kappa.size(), 21u);
    EXPECT_FALSE(c->first_yield);
    EXPECT_FALSE(c->cracking);
    // At zero curvature the tendon's force P = 1000 * 600 is balanced by the uniformly strained
    // concrete alone: a couple of P over the lever from y = 80 to the centroid y = 300.
    EXPECT_NEAR(c->moment[0], 1000.0 * 600 * 220, 1e-6 * 1000.0 * 600 * 220);
    // The ultimate moment is that of ultimate bending with the resolved tendons.
    const auto resolved = resolve(s, *state);
    const auto u = ultimate::ultimate_bending_inner(s, std::span<const ResolvedTendon>(resolved), 0.0, 0.0);
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(c->moment_ult, u->m_rd());
}

TEST(MomentCurvature, TheCurveIsTheSameWhereverTheBeamIsDrawn) {
    // 300 x 600 with four 20 mm bars at y = 50, n = -1 MN, drawn about its centroid, with its
    // corner at the origin, far away and turned with its orientation. Every moment is about the
    // gross centroid: the ultimate one is the pivot-B block's (17/21 f_cd b x carrying n and the
    // yielded bars, its resultant 99/238 x below the top, the bars 250 below mid-depth).
    ConcreteSection s = rect_section(kB, kH, concrete(30));
    for (int i = 0; i < 4; ++i) add_bar(s, 45 + 70.0 * i, 50, std::numbers::pi * 100, b500());
    const double n = -1e6, tension = 4 * std::numbers::pi * 100 * kFyd, compression = tension - n;
    const double x = compression / (17.0 / 21.0 * kB * kFcd);
    const double m_ult = compression * (kH / 2 - 99.0 / 238.0 * x) + tension * 250;
    const MomentCurvature reference = curve_of(s, 20, 0.0, n);
    ASSERT_EQ(reference.moment.size(), 21u);
    EXPECT_NEAR(reference.moment_ult, m_ult, 1e-9 * m_ult);
    // At zero curvature the unconfined bars carry no compression: n acts at the centroid.
    EXPECT_NEAR(reference.moment[0], 0.0, 1e-9 * m_ult);
    ASSERT_TRUE(reference.cracking.has_value() && reference.first_yield.has_value());
    struct Drawn {
        double dx, dy, turn;
    };
    for (const Drawn& d : {Drawn{-150, -300, 0}, Drawn{500, 1000, 0}, Drawn{500, 1000, 0.5}, Drawn{-1e5, 3e4, -2.0}}) {
        const MomentCurvature curve = curve_of(placed(s, d.dx, d.dy, d.turn), 20, d.turn, n);
        ASSERT_EQ(curve.moment.size(), 21u);
        EXPECT_NEAR(curve.moment_ult, m_ult, 1e-9 * m_ult) << d.dx << ", " << d.turn;
        EXPECT_NEAR(curve.kappa_ult, reference.kappa_ult, 1e-9 * reference.kappa_ult);
        for (std::size_t i = 0; i < curve.moment.size(); ++i) {
            EXPECT_NEAR(curve.kappa[i], reference.kappa[i], 1e-9 * reference.kappa_ult) << i;
            EXPECT_NEAR(curve.moment[i], reference.moment[i], 1e-9 * m_ult) << i << ": " << d.dx << ", " << d.turn;
        }
        ASSERT_TRUE(curve.cracking.has_value() && curve.first_yield.has_value());
        EXPECT_NEAR(curve.cracking->second, reference.cracking->second, 1e-9 * reference.cracking->second);
        EXPECT_NEAR(curve.first_yield->second, reference.first_yield->second, 1e-7 * reference.first_yield->second);
    }
}
