// Transverse shear to EN 1992-1-1 6.2 and the principal tensile stress at the centroid, against
// the EN 1992 formulas written out here (Eq 6.2a, 6.2b, 6.3N, 6.4, 6.6N, 6.8, 6.9, 6.13, 6.14,
// 6.18, 9.5N) and the section quantities worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "rc_fixtures.hpp"
#include "tavrix/rc/ec2/shear.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;
using ec2::ShearGeometry;
using ec2::ShearInput;
using ec2::ShearVerdict;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kFywd = 500.0 / 1.15;  // B500 links, gamma_s 1.15
constexpr double kFyd = 500.0 / 1.15;   // B500 chord bars

// C30: f_ck 30, gamma_c 1.5, f_cd 20, f_ctm = 0.3 f_ck^(2/3).
constexpr double kFck = 30.0;
constexpr double kFcd = 20.0;
const double kFctm = 0.3 * std::pow(30.0, 2.0 / 3.0);

ShearInput with_v(double v_ed) {
    ShearInput in;
    in.v_ed = v_ed;
    return in;
}

ShearVerdict verdict(const ConcreteSection& s, const ShearInput& in, double p = 0.0) {
    const auto r = ec2::shear_inner(s, ec2::Ec2Params{}, in, p);
    EXPECT_TRUE(r.has_value()) << r.error().message();
    return *r;
}

ShearGeometry geometry(const ConcreteSection& s, const ShearInput& in) {
    const auto g = ec2::derive_geometry(s, in);
    EXPECT_TRUE(g.has_value()) << g.error().message();
    return *g;
}

// EN 1992-1-1 6.2.2 for C30 (gamma_c 1.5), written out.
double size_factor(double d) { return std::min(1.0 + std::sqrt(200.0 / d), 2.0); }
double v_min_of(double k) { return 0.035 * std::pow(k, 1.5) * std::sqrt(kFck); }
double eq_6_2(double rho_l, double d, double b_w, double sigma_cp) {
    const double k = size_factor(d);
    const double a = 0.18 / 1.5 * k * std::cbrt(100.0 * rho_l * kFck) + 0.15 * sigma_cp;
    const double b = v_min_of(k) + 0.15 * sigma_cp;
    return std::max(a, b) * b_w * d;
}
// X = alpha_cw b_w z nu_1 f_cd, nu_1 = 0.6 (1 - f_ck / 250) (Eq 6.6N), and the strut resistance
// of vertical links X cot / (1 + cot^2) (Eq 6.9).
double strut_x(double b_w, double z) { return 1.0 * b_w * z * 0.6 * (1.0 - kFck / 250.0) * kFcd; }
double strut_v(double x, double cot) { return x * cot / (1.0 + cot * cot); }

// 300 x 600 (y from 0 to 600), C30, four 25 mm bars 50 mm above the soffit: d = 550, z = 495.
ConcreteSection beam() {
    ConcreteSection s = rect_section(300, 600, concrete(kFck));
    for (double x : {50.0, 116.0, 184.0, 250.0}) add_bar(s, x, 50, disc_area(25), b500());
    return s;
}
const double kBeamAs = 4 * disc_area(25);

}  // namespace

// ---- the plain rectangle

TEST(ShearResistance, PlainRectangleFallsBackToTheMinimumResistanceWithDerivedGeometry) {
    const ConcreteSection s = rect_section(300, 500, concrete(kFck));
    const ShearVerdict v = verdict(s, with_v(100000.0));
    const double k = 1.0 + std::sqrt(200.0 / 450.0);
    EXPECT_NEAR(v.b_w, 300.0, 1e-9);
    EXPECT_DOUBLE_EQ(v.d, 450.0);  // 0.9 h without tension bars
    EXPECT_DOUBLE_EQ(v.z, 405.0);
    EXPECT_EQ(v.a_sl, 0.0);
    EXPECT_EQ(v.rho_l, 0.0);
    EXPECT_EQ(v.sigma_cp, 0.0);
    EXPECT_DOUBLE_EQ(v.k_size, k);
    const double v_min = 0.035 * std::pow(k, 1.5) * std::sqrt(30.0);
    EXPECT_NEAR(v.v_rd_c_min, v_min * 300 * 450, 1e-6);
    EXPECT_EQ(v.v_rd_c_cracked, v.v_rd_c_min);  // rho_l = 0: the floor governs
    EXPECT_EQ(v.v_rd_c_uncracked, 0.0);         // no precompression
    EXPECT_EQ(v.v_rd_c, v.v_rd_c_min);
    EXPECT_EQ(v.chord_capacity, 0.0);
    // 100 kN exceeds V_Rd,c (about 55.7 kN) and no links are provided.
    EXPECT_TRUE(v.links_required);
    EXPECT_EQ(v.cot_theta, 2.5);
    EXPECT_EQ(v.v_rd_s, 0.0);
    EXPECT_EQ(v.v_rd, 0.0);
    EXPECT_FALSE(v.ok);
    EXPECT_NEAR(v.asw_s_req, 100000.0 / (405.0 * kFywd * 2.5), 1e-12);
    EXPECT_NEAR(v.asw_s_min, 0.08 * std::sqrt(30.0) / 500.0 * 300.0, 1e-15);
    EXPECT_NEAR(v.delta_f_td, 0.5 * 100000.0 * 2.5, 1e-9);
    EXPECT_NEAR(v.f_td, v.delta_f_td, 1e-9);  // m_ed = 0
}

TEST(ShearResistance, PlainRectangleBelowTheMinimumResistancePassesWithoutLinksAndSkipsTheChord) {
    const ConcreteSection s = rect_section(300, 500, concrete(kFck));
    const ShearVerdict v = verdict(s, with_v(50000.0));
    EXPECT_FALSE(v.links_required);
    EXPECT_EQ(v.v_rd, v.v_rd_c);
    // f_td = 62.5 kN against a chord of no capacity, but a_sl = 0 skips the chord condition.
    EXPECT_GT(v.f_td, v.chord_capacity);
    EXPECT_TRUE(v.ok);
}

// ---- the reinforced beam with links

TEST(ShearResistance, ReinforcedBeamResistanceWithoutLinksByEq62a) {
    const ShearVerdict v = verdict(beam(), with_v(100000.0));
    const double rho_l = kBeamAs / (300.0 * 550.0);
    EXPECT_NEAR(v.d, 550.0, 1e-12);
    EXPECT_DOUBLE_EQ(v.a_sl, kBeamAs);
    EXPECT_NEAR(v.rho_l, rho_l, 1e-15);
    EXPECT_NEAR(v.v_rd_c_cracked, eq_6_2(rho_l, 550.0, 300.0, 0.0), 1e-6);
    // Eq 6.2a governs over the floor at this reinforcement ratio.
    EXPECT_GT(v.v_rd_c_cracked, v.v_rd_c_min);
    EXPECT_NEAR(v.v_rd_c_min, v_min_of(size_factor(550.0)) * 300 * 550, 1e-6);
    EXPECT_TRUE(v.ok);
}

TEST(ShearResistance, ReinforcementRatioIsCappedAtTwoPercent) {
    ConcreteSection s = rect_section(300, 600, concrete(kFck));
    add_bar(s, 150, 50, 6000.0, b500());  // 3.6 %
    const ShearVerdict v = verdict(s, with_v(1.0));
    EXPECT_EQ(v.rho_l, 0.02);
    EXPECT_NEAR(v.v_rd_c_cracked, eq_6_2(0.02, 550.0, 300.0, 0.0), 1e-6);
}

TEST(ShearResistance, StrutAngleStaysAtTheFlattestBoundWhileItResists) {
    ShearInput in = with_v(400000.0);
    in.asw_s = 1.0;
    const ShearVerdict v = verdict(beam(), in);
    ASSERT_GE(strut_v(strut_x(300, 495), 2.5), 400000.0);
    EXPECT_EQ(v.cot_theta, 2.5);
    EXPECT_NEAR(v.v_rd_s, 1.0 * 495.0 * kFywd * 2.5, 1e-6);  // Eq 6.8
    EXPECT_NEAR(v.v_rd_max, strut_v(strut_x(300, 495), 2.5), 1e-6);
}

TEST(ShearResistance, StrutSteepensToTheFlatterRootAndLinksResistByEq613) {
    // X = 300 495 0.528 20; V(2.5) = 540.7 kN < 650 kN < V(1) = 784.1 kN.
    const double x = strut_x(300, 495);
    const double v_ed = 650000.0;
    ShearInput in = with_v(v_ed);
    in.asw_s = 2.0;
    in.m_ed = 1e8;
    const ShearVerdict v = verdict(beam(), in);
    const double cot = (x + std::sqrt(x * x - 4 * v_ed * v_ed)) / (2 * v_ed);
    ASSERT_GT(cot, 1.0);
    ASSERT_LT(cot, 2.5);
    EXPECT_NEAR(v.cot_theta, cot, 1e-12);
    EXPECT_NEAR(strut_v(x, v.cot_theta), v_ed, 1e-6);  // the strut is fully used
    EXPECT_FALSE(v.strut_crushed);
    EXPECT_NEAR(v.v_rd_s, 2.0 * 495.0 * kFywd * cot, 1e-6);
    EXPECT_NEAR(v.v_rd_max, x * cot / (1 + cot * cot), 1e-6);
    EXPECT_TRUE(v.links_required);
    EXPECT_NEAR(v.v_rd, std::min(v.v_rd_s, v.v_rd_max), 1e-9);
    EXPECT_NEAR(v.asw_s_req, v_ed / (495.0 * kFywd * cot), 1e-12);
    EXPECT_NEAR(v.asw_s_min, 0.08 * std::sqrt(kFck) / 500.0 * 300.0, 1e-15);
    // Eq 6.18 and the chord: M / z + dF_td against A_sl f_yd.
    EXPECT_NEAR(v.delta_f_td, 0.5 * v_ed * cot, 1e-6);
    EXPECT_NEAR(v.f_td, 1e8 / 495.0 + 0.5 * v_ed * cot, 1e-6);
    EXPECT_NEAR(v.chord_capacity, kBeamAs * kFyd, 1e-6);
    // cot = 1.88: 2 mm2/mm resist 810 kN, the strut exactly 650 kN, and the chord 853.7 kN
    // against 202 + 611 kN.
    EXPECT_TRUE(v.ok);
}

TEST(ShearResistance, ChordOverloadFailsAnOtherwiseSufficientSection) {
    ShearInput in = with_v(650000.0);
    in.asw_s = 2.0;
    in.m_ed = 4e8;  // 808 kN from the moment alone against 853.7 kN, plus dF_td
    const ShearVerdict v = verdict(beam(), in);
    EXPECT_GT(v.f_td, v.chord_capacity);
    EXPECT_GE(v.v_rd + 1e-6, 650000.0);
    EXPECT_FALSE(v.ok);
}

TEST(ShearResistance, StrutCrushesBeyondTheSteepestInclination) {
    ShearInput in = with_v(1e6);  // above V(1) = 784.1 kN
    in.asw_s = 10.0;
    const ShearVerdict v = verdict(beam(), in);
    EXPECT_TRUE(v.strut_crushed);
    EXPECT_EQ(v.cot_theta, 1.0);
    EXPECT_NEAR(v.v_rd_max, strut_x(300, 495) / 2.0, 1e-6);
    EXPECT_FALSE(v.ok);
}

TEST(ShearResistance, LinksWithoutAreaLeaveOnlyTheRequiredRatio) {
    const ShearVerdict v = verdict(beam(), with_v(300000.0));
    EXPECT_TRUE(v.links_required);
    EXPECT_EQ(v.v_rd_s, 0.0);
    EXPECT_EQ(v.v_rd, 0.0);
    EXPECT_FALSE(v.ok);
    EXPECT_NEAR(v.asw_s_req, 300000.0 / (495.0 * kFywd * 2.5), 1e-12);
}

TEST(ShearResistance, InclinedLinksAt45Degrees) {
    ShearInput in = with_v(650000.0);
    in.asw_s = 1.5;
    in.alpha_deg = 45.0;
    const ShearVerdict v = verdict(beam(), in);
    // tan(pi / 4) is 0.9999999999999999 in double precision: cot alpha is 1 to a tolerance.
    const double cot_a = 1.0, sin_a = std::sqrt(0.5);
    const double cot = v.cot_theta;
    // 650 kN is below X (cot 2.5 + 1) / (1 + 2.5^2) = 0.483 X = 766 kN of Eq 6.14 for 45 degree
    // links: the flattest strut resists it.
    const double x = strut_x(300, 495);
    ASSERT_GE(x * 3.5 / 7.25, 650000.0);
    EXPECT_EQ(cot, 2.5);
    EXPECT_NEAR(v.v_rd_s, 1.5 * 495.0 * kFywd * (cot + cot_a) * sin_a, 1e-6);     // Eq 6.13
    EXPECT_NEAR(v.v_rd_max, x * (cot + cot_a) / (1 + cot * cot), 1e-6);          // Eq 6.14
    EXPECT_NEAR(v.asw_s_req, 650000.0 / (495.0 * kFywd * (cot + cot_a) * sin_a), 1e-12);
    EXPECT_NEAR(v.asw_s_min, 0.08 * std::sqrt(kFck) / 500.0 * 300.0 * sin_a, 1e-12);
    EXPECT_NEAR(v.delta_f_td, 0.5 * 650000.0 * (cot - cot_a), 1e-6);
}

namespace {

// 300 x 500 (y from 0 to 500), C30, one 1500 mm2 bar 50 mm above the soffit: b_w 300,
// d 450, z 405, so X = 300 405 0.528 20 = 1 283 040 N.
ConcreteSection single_bar_beam() {
    ConcreteSection s = rect_section(300, 500, concrete(kFck));
    add_bar(s, 150, 50, 1500.0, b500());
    return s;
}
const double kSingleBarX = strut_x(300, 405);

// Eq 6.14 for links at alpha: X (cot theta + cot alpha) / (1 + cot^2 theta).
double eq_6_14(double x, double cot, double alpha_deg) {
    const double alpha = alpha_deg * std::numbers::pi / 180.0;
    return x * (cot + std::cos(alpha) / std::sin(alpha)) / (1.0 + cot * cot);
}

struct InclinedCase {
    double alpha_deg;
    double fraction;          // V_Ed / X
    double cot;               // the hand value of cot theta (0: only its defining property is checked)
    bool crushed;
};

void PrintTo(const InclinedCase& c, std::ostream* os) {
    *os << "links at " << c.alpha_deg << " degrees, V_Ed = " << c.fraction << " X";
}

class InclinedLinks : public ::testing::TestWithParam<InclinedCase> {};

}  // namespace

// V(cot) = X (cot + cot alpha) / (1 + cot^2) of Eq 6.14 falls on [1, 2.5] for links between 45
// and 90 degrees: the flattest strut is 2.5 while V(2.5) >= V_Ed, the one with V(cot) = V_Ed
// between, and the strut crushes once V(1) = X (1 + cot alpha) / 2 < V_Ed. At 45 degrees
// V(2.5) = 0.483 X and V(1) = X; at 60 degrees V(2.5) = 0.424 X and V(1) = 0.789 X.
TEST_P(InclinedLinks, TheStrutFollowsTheResistanceOfTheActualLinks) {
    const InclinedCase& c = GetParam();
    const double alpha = c.alpha_deg * std::numbers::pi / 180.0;
    const double cot_a = std::cos(alpha) / std::sin(alpha), sin_a = std::sin(alpha);
    const double v_ed = c.fraction * kSingleBarX;
    ShearInput in = with_v(v_ed);
    in.asw_s = 8.0;
    in.alpha_deg = c.alpha_deg;
    const ShearVerdict v = verdict(single_bar_beam(), in);
    ASSERT_NEAR(v.z, 405.0, 1e-12);
    EXPECT_EQ(v.strut_crushed, c.crushed);
    EXPECT_EQ(v.strut_crushed, eq_6_14(kSingleBarX, 1.0, c.alpha_deg) < v_ed);
    if (c.cot != 0.0) {
        EXPECT_NEAR(v.cot_theta, c.cot, 5e-7);
    }
    const double cot = v.cot_theta;
    if (c.crushed) {
        EXPECT_EQ(cot, 1.0);
        EXPECT_LT(v.v_rd_max, v_ed);
    } else if (cot == 2.5) {
        EXPECT_GE(eq_6_14(kSingleBarX, 2.5, c.alpha_deg), v_ed);
    } else {
        // Between the bounds the strut is fully used: Eq 6.14 gives V_Ed back, never below it.
        EXPECT_GT(cot, 1.0);
        EXPECT_LT(cot, 2.5);
        EXPECT_NEAR(eq_6_14(kSingleBarX, cot, c.alpha_deg), v_ed, 1e-9 * v_ed);
        EXPECT_GE(v.v_rd_max, v_ed - 1e-6);
    }
    EXPECT_NEAR(v.v_rd_max, eq_6_14(kSingleBarX, cot, c.alpha_deg), 1e-9 * kSingleBarX);  // Eq 6.14
    EXPECT_NEAR(v.v_rd_s, 8.0 * 405.0 * kFywd * (cot + cot_a) * sin_a, 1e-6);         // Eq 6.13
    EXPECT_NEAR(v.delta_f_td, 0.5 * v_ed * (cot - cot_a), 1e-6);                          // Eq 6.18
    // Links of 8 mm2/mm and the tension chord resist every force that the strut does: the
    // strut alone decides the verdict.
    if (!c.crushed) {
        ASSERT_GT(v.v_rd_s, v_ed);
        ASSERT_LE(v.f_td, v.chord_capacity);
    }
    EXPECT_EQ(v.ok, !c.crushed);
}

// The hand values: at 45 degrees and 0.7 X, cot = (1 + sqrt(1 + 4 0.7 0.3)) / 1.4 = 1.683190;
// at 60 degrees and 0.7 X, (1 + sqrt(1 - 4 0.7 (0.7 - 0.577350))) / 1.4 = 1.293069.
INSTANTIATE_TEST_SUITE_P(ShearResistance, InclinedLinks,
                         ::testing::Values(InclinedCase{45.0, 0.30, 2.5, false}, InclinedCase{45.0, 0.45, 2.5, false},
                                           InclinedCase{45.0, 0.60, 0.0, false},
                                           InclinedCase{45.0, 0.70, 1.6831899976, false},
                                           InclinedCase{45.0, 0.95, 0.0, false}, InclinedCase{45.0, 1.02, 1.0, true},
                                           InclinedCase{45.0, 1.30, 1.0, true}, InclinedCase{60.0, 0.40, 2.5, false},
                                           InclinedCase{60.0, 0.50, 0.0, false},
                                           InclinedCase{60.0, 0.70, 1.293069, false},
                                           InclinedCase{60.0, 0.78, 0.0, false}, InclinedCase{60.0, 0.80, 1.0, true},
                                           InclinedCase{60.0, 1.10, 1.0, true}));

TEST(ShearResistance, AOneBarBeamWith45DegreeLinksResistsWhatBothResistancesCarry) {
    // 898 128 N = 0.7 X: Eq 6.14 at the flattest admissible strut gives V_Ed exactly, and
    // 4 mm2/mm of 45 degree links far more; the section passes.
    ShearInput in = with_v(898128.0);
    in.asw_s = 4.0;
    in.alpha_deg = 45.0;
    const ShearVerdict v = verdict(single_bar_beam(), in);
    EXPECT_FALSE(v.strut_crushed);
    EXPECT_NEAR(v.cot_theta, (1.0 + std::sqrt(1.84)) / 1.4, 1e-12);
    EXPECT_NEAR(v.v_rd_max, 898128.0, 1e-6);
    EXPECT_GT(v.v_rd_s, 898128.0);
    EXPECT_TRUE(v.ok);
}

TEST(ShearResistance, VerticalLinksTakeExactSineAndCotangent) {
    ShearInput in = with_v(650000.0);
    in.asw_s = 2.0;
    in.alpha_deg = 90.0 + 5e-10;  // within the 1e-9 of the vertical
    const ShearVerdict v = verdict(beam(), in);
    EXPECT_EQ(v.v_rd_s, 2.0 * v.z * kFywd * v.cot_theta * 1.0);
    EXPECT_EQ(v.delta_f_td, 0.5 * 650000.0 * v.cot_theta);
}

TEST(ShearResistance, LinkRatiosFollowTheSuppliedLinkStrengthAndPartialFactor) {
    ShearInput in = with_v(300000.0);
    in.f_ywk = 400.0;
    ec2::Ec2Params params;
    params.gamma_s = 1.0;
    const auto v = ec2::shear_inner(beam(), params, in, 0.0);
    ASSERT_TRUE(v.has_value());
    EXPECT_NEAR(v->asw_s_req, 300000.0 / (495.0 * 400.0 * 2.5), 1e-12);
    EXPECT_NEAR(v->asw_s_min, 0.08 * std::sqrt(kFck) / 400.0 * 300.0, 1e-15);
}

// ---- precompression

TEST(ShearResistance, PrecompressionIsCappedForEq62ButNotForEq64) {
    const ConcreteSection s = rect_section(300, 500, concrete(kFck));
    ShearInput in = with_v(1000.0);
    in.n_ed = -1e7;
    const ShearVerdict v = verdict(s, in);
    const double sigma_raw = 1e7 / (300.0 * 500.0);  // 66.7 MPa
    EXPECT_DOUBLE_EQ(v.sigma_cp, 0.2 * kFcd);
    EXPECT_NEAR(v.v_rd_c_cracked, eq_6_2(0.0, 450.0, 300.0, 0.2 * kFcd), 1e-6);
    // Eq 6.4: V = I b_w / S sqrt(f_ctd^2 + alpha_l sigma_cp f_ctd) with the uncapped stress.
    const double i = 300.0 * std::pow(500.0, 3) / 12.0, sc = 300.0 * 250.0 * 125.0;
    const double f_ctd = 0.7 * kFctm / 1.5;
    EXPECT_NEAR(v.v_rd_c_uncracked, i * 300.0 / sc * std::sqrt(f_ctd * f_ctd + sigma_raw * f_ctd), 1e-5);
    EXPECT_EQ(v.v_rd_c, std::max(v.v_rd_c_cracked, v.v_rd_c_uncracked));
}

TEST(ShearResistance, Eq64ReadsAlphaLAndTheEffectivePrestressForce) {
    const ConcreteSection s = rect_section(300, 500, concrete(kFck));
    ShearInput in = with_v(1000.0);
    in.alpha_l = 0.5;
    const ShearVerdict v = verdict(s, in, 3e5);  // P / A_c = 2 MPa, below the cap
    const double i = 300.0 * std::pow(500.0, 3) / 12.0, sc = 300.0 * 250.0 * 125.0;
    const double f_ctd = 0.7 * kFctm / 1.5;
    EXPECT_DOUBLE_EQ(v.sigma_cp, 2.0);
    EXPECT_NEAR(v.v_rd_c_uncracked, i * 300.0 / sc * std::sqrt(f_ctd * f_ctd + 0.5 * 2.0 * f_ctd), 1e-5);
}

TEST(ShearResistance, Eq64LapsesWhenTheMomentCracksTheTensionFibre) {
    const ConcreteSection s = rect_section(300, 500, concrete(kFck));
    ShearInput in = with_v(1000.0);
    in.n_ed = -3e5;  // 2 MPa
    const double i = 300.0 * std::pow(500.0, 3) / 12.0;
    const double f_ctd = 0.7 * kFctm / 1.5;
    // The bottom fibre at sigma_M - sigma_cp = f_ctd + 0.1 and at f_ctd - 0.1.
    in.m_ed = -(2.0 + f_ctd + 0.1) * i / 250.0;  // only the magnitude counts
    EXPECT_EQ(verdict(s, in).v_rd_c_uncracked, 0.0);
    in.m_ed = (2.0 + f_ctd - 0.1) * i / 250.0;
    EXPECT_GT(verdict(s, in).v_rd_c_uncracked, 0.0);
}

TEST(ShearResistance, TensileAxialForceGivesNoPrecompression) {
    const ConcreteSection s = rect_section(300, 500, concrete(kFck));
    ShearInput in = with_v(1000.0);
    in.n_ed = 2e5;
    const ShearVerdict v = verdict(s, in);
    EXPECT_EQ(v.sigma_cp, 0.0);
    EXPECT_EQ(v.v_rd_c_uncracked, 0.0);
}

// ---- the shear geometry

TEST(ShearGeometry, TeeSectionTakesItsWebWidth) {
    // 600 wide flange 150 deep on a 200 wide web 450 deep; 600 / 256 slices meet the flange at
    // 192 slices exactly.
    const std::vector<Point> tee{{200, 0}, {400, 0}, {400, 450}, {600, 450}, {600, 600},
                                 {0, 600},   {0, 450}, {200, 450}};
    const ShearGeometry g = geometry(section(tee, concrete(kFck)), ShearInput{});
    EXPECT_NEAR(g.b_w, 200.0, 1e-9);
    // Gross quantities: A = 180000, y_c = (90000 x 225 + 90000 x 525) / 180000 = 375.
    EXPECT_NEAR(g.a_c, 180000.0, 1e-6);
    const double i_c = 200.0 * std::pow(450.0, 3) / 12 + 90000.0 * 150.0 * 150.0 + 600.0 * std::pow(150.0, 3) / 12 +
                       90000.0 * 150.0 * 150.0;
    EXPECT_NEAR(g.i_c, i_c, 1e-3);
    // Above y_c = 375: the web 75 high (centre 412.5) and the flange (centre 525).
    EXPECT_NEAR(g.s_c, 15000.0 * 37.5 + 90000.0 * 150.0, 1e-3);
    EXPECT_NEAR(g.y_t, 375.0, 1e-9);
    EXPECT_NEAR(g.d, 540.0, 1e-9);
}

TEST(ShearGeometry, WidthIsTheSmallestOf256EqualSlicesFromTheSoffit) {
    // 300 wide, 256 high from y = 1000, narrowed to 100 over [1100.25, 1101.25]: 1 mm slices
    // from the soffit average the neck with the flanges, [1100, 1101] to 0.25 300 + 0.75 100 =
    // 150 and [1101, 1102] to 250. (128 slices would give 200, 512 slices 100.)
    const std::vector<Point> neck{{0, 1000},   {300, 1000},    {300, 1100.25}, {200, 1100.25},
                                  {200, 1101.25}, {300, 1101.25}, {300, 1256},    {0, 1256},
                                  {0, 1101.25},   {100, 1101.25}, {100, 1100.25}, {0, 1100.25}};
    EXPECT_NEAR(geometry(section(neck, concrete(kFck)), ShearInput{}).b_w, 150.0, 1e-6);
}

TEST(ShearGeometry, HoleAcrossTheWebLeavesTheSmallestSolidWidth) {
    // A box 400 x 512 with a 200 x 300 void: solid width 200 beside the void.
    ConcreteSection s = rect_section(400, 512, concrete(kFck));
    s.holes.push_back(rect_points(100, 100, 300, 400));
    EXPECT_NEAR(geometry(s, ShearInput{}).b_w, 200.0, 1e-9);
}

TEST(ShearGeometry, SlicesWhollyInAVoidArePassedOver) {
    // A void through the whole width splits the section in two; 512 / 256 = 2 mm slices meet
    // its faces at 200 and 300, so the slices inside it have no width at all.
    ConcreteSection s = rect_section(400, 512, concrete(kFck));
    s.holes.push_back(rect_points(0, 200, 400, 300));
    EXPECT_NEAR(geometry(s, ShearInput{}).b_w, 400.0, 1e-9);
}

TEST(ShearGeometry, OnlyTheBarsOnTheChosenSideAreTensionBars) {
    ConcreteSection s = rect_section(300, 600, concrete(kFck));
    add_bar(s, 100, 40, 300.0, b500());
    add_bar(s, 200, 60, 100.0, b500());
    add_bar(s, 150, 300, 999.0, b500());  // on the centroid: neither side
    add_bar(s, 150, 550, 200.0, b500());
    ShearInput bottom;
    const ShearGeometry b = geometry(s, bottom);
    EXPECT_DOUBLE_EQ(b.a_sl, 400.0);
    EXPECT_NEAR(b.d, 600.0 - (300.0 * 40 + 100.0 * 60) / 400.0, 1e-12);  // 555
    EXPECT_NEAR(b.y_t, 300.0, 1e-12);
    ShearInput top;
    top.top = true;
    const ShearGeometry t = geometry(s, top);
    EXPECT_DOUBLE_EQ(t.a_sl, 200.0);
    EXPECT_NEAR(t.d, 550.0, 1e-12);  // from the soffit
    EXPECT_NEAR(t.z, 0.9 * 550.0, 1e-12);
    EXPECT_NEAR(t.y_t, 300.0, 1e-12);
}

TEST(ShearGeometry, TopSideWithoutBarsAboveTheCentroidUsesNineTenthsOfTheDepth) {
    ConcreteSection s = rect_section(300, 600, concrete(kFck));
    add_bar(s, 150, 50, 500.0, b500());
    ShearInput top;
    top.top = true;
    const ShearGeometry g = geometry(s, top);
    EXPECT_EQ(g.a_sl, 0.0);
    EXPECT_DOUBLE_EQ(g.d, 540.0);
}

TEST(ShearGeometry, BarsNotYetSizedCountAsNoBars) {
    // Bars of zero area (placed, not yet sized) have no area centroid to measure d to.
    ConcreteSection s = rect_section(300, 600, concrete(kFck));
    add_bar(s, 100, 50, 0.0, b500());
    add_bar(s, 200, 50, 0.0, b500());
    const ShearVerdict v = verdict(s, with_v(100000.0));
    EXPECT_EQ(v.a_sl, 0.0);
    EXPECT_DOUBLE_EQ(v.d, 540.0);
    EXPECT_NEAR(v.v_rd_c, v_min_of(size_factor(540.0)) * 300 * 540, 1e-6);
}

TEST(ShearGeometry, ABarOfNegativeAreaIsRefusedBeforeAnyDerivation) {
    // No steel law carries a negative area: the section is refused, not measured to its centroid.
    ConcreteSection s = rect_section(300, 600, concrete(kFck));
    add_bar(s, 150, 100, -200.0, b500());
    const auto g = ec2::derive_geometry(s, ShearInput{});
    ASSERT_FALSE(g.has_value());
    EXPECT_EQ(g.error().message(), "unsupported operation: bar 0 area must be a finite non-negative value, got -200");
}

TEST(ShearGeometry, TopSideMeasuresTheTensionFibreFromTheTop) {
    // Tee flange at the top: y_c = 375, top fibre 225 above it, soffit 375 below.
    const std::vector<Point> tee{{200, 0}, {400, 0}, {400, 450}, {600, 450}, {600, 600},
                                 {0, 600},   {0, 450}, {200, 450}};
    ShearInput top;
    top.top = true;
    EXPECT_NEAR(geometry(section(tee, concrete(kFck)), top).y_t, 225.0, 1e-9);
}

struct OverrideCase {
    const char* name;
    std::optional<double> b_w, d, a_sl, z;
    double want_b_w, want_d, want_a_sl, want_z;
};

class ShearOverrides : public ::testing::TestWithParam<OverrideCase> {};

// The beam derives b_w 300, d 550, a_sl 4 x 490.9, z 495.
INSTANTIATE_TEST_SUITE_P(
    EachAlone, ShearOverrides,
    ::testing::Values(OverrideCase{"b_w", 250.0, {}, {}, {}, 250.0, 550.0, kBeamAs, 495.0},
                      OverrideCase{"d", {}, 500.0, {}, {}, 300.0, 500.0, kBeamAs, 450.0},
                      OverrideCase{"a_sl", {}, {}, 1000.0, {}, 300.0, 550.0, 1000.0, 495.0},
                      OverrideCase{"z", {}, {}, {}, 400.0, 300.0, 550.0, kBeamAs, 400.0},
                      OverrideCase{"all", 120.0, 410.0, 800.0, 350.0, 120.0, 410.0, 800.0, 350.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(ShearOverrides, SuppliedValuesReplaceOnlyTheirOwnDerivation) {
    const OverrideCase& c = GetParam();
    ShearInput in = with_v(100000.0);
    in.b_w = c.b_w;
    in.d = c.d;
    in.a_sl = c.a_sl;
    in.z = c.z;
    const ShearVerdict v = verdict(beam(), in);
    EXPECT_NEAR(v.b_w, c.want_b_w, 1e-9);
    EXPECT_NEAR(v.d, c.want_d, 1e-9);
    EXPECT_NEAR(v.a_sl, c.want_a_sl, 1e-9);
    EXPECT_NEAR(v.z, c.want_z, 1e-9);
    EXPECT_NEAR(v.rho_l, std::min(c.want_a_sl / (c.want_b_w * c.want_d), 0.02), 1e-15);
    EXPECT_NEAR(v.chord_capacity, c.want_a_sl * kFyd, 1e-6);
}

TEST(ShearGeometry, OutlineThatCannotBeBuiltIsTheError) {
    const ConcreteSection s = section({{0, 0}, {300, 0}}, concrete(kFck));
    const auto g = ec2::derive_geometry(s, ShearInput{});
    ASSERT_FALSE(g.has_value());
    EXPECT_EQ(g.error().kind, ErrorKind::DegeneratePolygon);
    EXPECT_FALSE(ec2::shear_inner(s, ec2::Ec2Params{}, with_v(1.0), 0.0).has_value());
    EXPECT_FALSE(ec2::principal_tensile(s, 1.0, 0.0, 0.0).has_value());
}

// ---- degenerate and signed inputs

TEST(ShearResistance, RefusesEveryInputNoFormulaCanUseNamingIt) {
    // Each case one bad number on a valid input; the first bad one in argument order is named.
    // A zero depth or lever arm would give zero resistances and an infinite required ratio,
    // links at 0 degrees NaN, at 180 negative resistances, a NaN effort a NaN verdict.
    struct Case {
        void (*spoil)(ShearInput&, ec2::Ec2Params&);
        const char* message;
    };
    const Case cases[] = {
        {[](ShearInput& in, ec2::Ec2Params&) { in.v_ed = kInf; }, "shear force v_ed must be a finite number, got inf"},
        {[](ShearInput& in, ec2::Ec2Params&) { in.n_ed = std::nan(""); },
         "axial force n_ed must be a finite number, got NaN"},
        {[](ShearInput& in, ec2::Ec2Params&) { in.asw_s = -1.0; },
         "link area asw_s must be a finite non-negative value, got -1"},
        {[](ShearInput& in, ec2::Ec2Params&) { in.f_ywk = 0.0; },
         "link yield strength f_ywk must be a finite positive value, got 0"},
        {[](ShearInput& in, ec2::Ec2Params&) { in.alpha_deg = 30.0; },
         "link angle alpha_deg must lie between 45 and 90 degrees, got 30"},
        {[](ShearInput& in, ec2::Ec2Params&) { in.alpha_deg = 180.0; },
         "link angle alpha_deg must lie between 45 and 90 degrees, got 180"},
        {[](ShearInput& in, ec2::Ec2Params&) { in.alpha_deg = std::nan(""); },
         "link angle alpha_deg must lie between 45 and 90 degrees, got NaN"},
        {[](ShearInput& in, ec2::Ec2Params&) { in.m_ed = -kInf; }, "moment m_ed must be a finite number, got -inf"},
        {[](ShearInput& in, ec2::Ec2Params&) { in.alpha_l = 1.5; }, "coefficient alpha_l must lie in [0, 1], got 1.5"},
        {[](ShearInput& in, ec2::Ec2Params&) { in.b_w = 0.0; }, "web width b_w must be a finite positive value, got 0"},
        {[](ShearInput& in, ec2::Ec2Params&) { in.d = 0.0; }, "effective depth d must be a finite positive value, got 0"},
        {[](ShearInput& in, ec2::Ec2Params&) { in.a_sl = -100.0; },
         "tension reinforcement a_sl must be a finite non-negative value, got -100"},
        {[](ShearInput& in, ec2::Ec2Params&) { in.z = -405.0; }, "lever arm z must be a finite positive value, got -405"},
        {[](ShearInput&, ec2::Ec2Params& p) { p.gamma_s = 0.0; },
         "link partial factor gamma_s must be a finite positive value, got 0"},
        {[](ShearInput& in, ec2::Ec2Params&) {
             in.v_ed = std::nan("");
             in.alpha_deg = 0.0;
         },
         "shear force v_ed must be a finite number, got NaN"},
    };
    for (const Case& c : cases) {
        ShearInput in = with_v(1000.0);
        in.asw_s = 1.0;
        ec2::Ec2Params params;
        c.spoil(in, params);
        const auto v = ec2::shear_inner(beam(), params, in, 0.0);
        ASSERT_FALSE(v.has_value()) << c.message;
        EXPECT_EQ(v.error().message(), std::string("unsupported operation: ") + c.message);
    }
    // The principal stress reads its two efforts alike.
    EXPECT_EQ(ec2::principal_tensile(beam(), 1000.0, std::nan(""), 0.0).error().message(),
              "unsupported operation: axial force n_ed must be a finite number, got NaN");
}

TEST(ShearResistance, ZeroShearPassesAtTheFlattestStrut) {
    const ShearVerdict v = verdict(beam(), with_v(0.0));
    EXPECT_EQ(v.cot_theta, 2.5);
    EXPECT_FALSE(v.links_required);
    EXPECT_EQ(v.asw_s_req, 0.0);
    EXPECT_TRUE(v.ok);
}

struct SignCase {
    const char* name;
    double v_ed, asw_s, m_ed;
};

class ShearSign : public ::testing::TestWithParam<SignCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, ShearSign,
                         ::testing::Values(SignCase{"without_links", 100000.0, 0.0, 0.0},
                                           SignCase{"links_required", 300000.0, 0.0, 1e8},
                                           SignCase{"steep_strut", 650000.0, 2.0, 2e8},
                                           SignCase{"crushed", 5e6, 10.0, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The sign of V_Ed is the analysis' convention: a negative force is checked by its magnitude.
TEST_P(ShearSign, NegativeShearGivesTheVerdictOfItsMagnitude) {
    const SignCase& c = GetParam();
    ShearInput in = with_v(c.v_ed);
    in.asw_s = c.asw_s;
    in.m_ed = c.m_ed;
    const ShearVerdict pos = verdict(beam(), in);
    in.v_ed = -c.v_ed;
    const ShearVerdict neg = verdict(beam(), in);
    EXPECT_EQ(neg.v_ed, -c.v_ed);
    EXPECT_EQ(neg.cot_theta, pos.cot_theta);
    EXPECT_EQ(neg.v_rd, pos.v_rd);
    EXPECT_EQ(neg.v_rd_s, pos.v_rd_s);
    EXPECT_EQ(neg.v_rd_max, pos.v_rd_max);
    EXPECT_EQ(neg.asw_s_req, pos.asw_s_req);
    EXPECT_GT(neg.asw_s_req, 0.0);
    EXPECT_EQ(neg.delta_f_td, pos.delta_f_td);
    EXPECT_GT(neg.delta_f_td, 0.0);
    EXPECT_EQ(neg.f_td, pos.f_td);
    EXPECT_EQ(neg.links_required, pos.links_required);
    EXPECT_EQ(neg.strut_crushed, pos.strut_crushed);
    EXPECT_EQ(neg.ok, pos.ok);
}

TEST(ShearResistance, LargeNegativeShearOnASmallBeamFails) {
    const ConcreteSection s = rect_section(200, 300, concrete(kFck));
    const ShearVerdict v = verdict(s, with_v(-5e6));
    EXPECT_TRUE(v.strut_crushed);
    EXPECT_TRUE(v.links_required);
    EXPECT_FALSE(v.ok);
}

// ---- the verdict's conditions and their 1e-6 N tolerances

namespace {

// 300 x 500 with one B500 bar 50 mm above the soffit; z = 400 supplied and links of f_ywd =
// 400 (gamma_s 1): V_Rd,s = asw_s 400 400 2.5 = 400000 asw_s while cot theta stays 2.5.
ShearVerdict tolerance_verdict(ShearInput in) {
    ConcreteSection s = rect_section(300, 500, concrete(kFck));
    add_bar(s, 150, 50, 500.0, b500());
    in.z = 400.0;
    in.f_ywk = 400.0;
    ec2::Ec2Params params;
    params.gamma_s = 1.0;
    const auto r = ec2::shear_inner(s, params, in, 0.0);
    EXPECT_TRUE(r.has_value());
    return *r;
}

}  // namespace

TEST(ShearVerdictConditions, LinkResistanceIsMetWithinOneMicronewton) {
    // 1 mm2/mm gives exactly 400 kN; the strut X 2.5 / 7.25 = 437 kN and the chord (5000 mm2
    // supplied) 2174 kN are far from governing.
    ShearInput in;
    in.asw_s = 1.0;
    in.a_sl = 5000.0;
    in.v_ed = 400000.0 + 5e-7;
    const ShearVerdict within = tolerance_verdict(in);
    ASSERT_EQ(within.cot_theta, 2.5);
    ASSERT_TRUE(within.links_required);
    EXPECT_NEAR(within.v_rd, 400000.0, 1e-9);
    EXPECT_TRUE(within.ok);
    in.v_ed = 400000.0 + 2e-6;
    EXPECT_FALSE(tolerance_verdict(in).ok);
    in.v_ed = -(400000.0 + 2e-6);  // its magnitude is checked
    EXPECT_FALSE(tolerance_verdict(in).ok);
}

TEST(ShearVerdictConditions, ChordForceIsMetWithinOneMicronewtonWhateverTheMomentSign) {
    // 10 kN stays below V_Rd,c; f_td = |M| / 400 + 0.5 10000 2.5 against 1000 mm2 of f_yd.
    const double capacity = 1000.0 * 500.0 / 1.15;
    const double delta_f_td = 0.5 * 10000.0 * 2.5;
    ShearInput in;
    in.v_ed = 10000.0;
    in.a_sl = 1000.0;
    for (double sign : {1.0, -1.0}) {
        in.m_ed = sign * (capacity - delta_f_td + 5e-7) * 400.0;
        const ShearVerdict within = tolerance_verdict(in);
        ASSERT_FALSE(within.links_required);
        EXPECT_NEAR(within.f_td, capacity + 5e-7, 1e-9);
        EXPECT_NEAR(within.chord_capacity, capacity, 1e-9);
        EXPECT_TRUE(within.ok) << sign;
        in.m_ed = sign * (capacity - delta_f_td + 2e-6) * 400.0;
        EXPECT_FALSE(tolerance_verdict(in).ok) << sign;
    }
}

TEST(ShearVerdictConditions, StrutResistanceBindsEvenBelowTheConcreteResistance) {
    // Vertical links with a lever arm of 30 mm: the steepest strut resists V(1) = X / 2, X = 300
    // z 0.528 20 = 95040 N, so 47.5 kN, while V_Rd,c = v_min 300 450 = 55.7 kN would carry more.
    const ConcreteSection s = rect_section(300, 500, concrete(kFck));
    const double x = 300.0 * 30.0 * 0.6 * (1.0 - kFck / 250.0) * kFcd;
    ShearInput in = with_v(x / 2.0 - 1.0);
    in.z = 30.0;
    const ShearVerdict within = verdict(s, in);
    EXPECT_FALSE(within.strut_crushed);
    EXPECT_FALSE(within.links_required);
    EXPECT_TRUE(within.ok);
    in.v_ed = x / 2.0 + 1.0;
    const ShearVerdict above = verdict(s, in);
    ASSERT_GT(above.v_rd_c, in.v_ed);
    EXPECT_EQ(above.v_rd, above.v_rd_c);  // the concrete alone would carry it
    EXPECT_TRUE(above.strut_crushed);
    EXPECT_DOUBLE_EQ(above.v_rd_max, x / 2.0);
    EXPECT_FALSE(above.ok);
}

// ---- the effective prestress

TEST(ShearPrestress, EffectiveForceIsTheTendonTensionTimesItsAreaAlongTheAxis) {
    ConcreteSection s = rect_section(300, 500, concrete(40));
    add_tendon(s, 150, 100, 600.0, y1860());
    add_tendon(s, 150, 400, 300.0, y1860());
    s.tendons[1].alpha_y = 0.6;  // direction factor sqrt(1 - 0.36) = 0.8
    PrestressState state;
    state.tendons = {{1000.0, 1.0}, {1200.0, 1.0}};
    EXPECT_NEAR(*ec2::effective_prestress(s, state), 1000.0 * 600.0 + 1200.0 * 300.0 * 0.8, 1e-6);
    // A tension above the strand's flat top acts at the top, f_p01k / gamma_p.
    state.tendons = {{1500.0, 1.0}};
    EXPECT_NEAR(*ec2::effective_prestress(s, state), 1600.0 / 1.15 * 600.0, 1e-6);
    EXPECT_EQ(*ec2::effective_prestress(rect_section(300, 500, concrete(40)), state), 0.0);
}

// ---- the closed forms

TEST(ShearClosedForms, ResistancesOverExplicitInputs) {
    // C30, k = 1.6, rho_l = 1 %, sigma_cp 2 MPa, b_w 300, d 550.
    const double crd = 0.12 * 1.6 * std::cbrt(100.0 * 0.01 * 30.0);
    EXPECT_NEAR(ec2::v_rd_c(0.12, 1.6, 0.01, 30.0, 2.0, 300.0, 550.0, 0.15, 0.4).value(), (crd + 0.3) * 300.0 * 550.0,
                1e-6);
    // The floor governs when v_min is large.
    EXPECT_NEAR(ec2::v_rd_c(0.12, 1.6, 0.01, 30.0, 2.0, 300.0, 550.0, 0.15, 2.0).value(), 2.3 * 300.0 * 550.0, 1e-6);
    // A tensile stress (sigma_cp < 0) lowers the resistance.
    EXPECT_NEAR(ec2::v_rd_c(0.12, 1.6, 0.01, 30.0, -1.0, 300.0, 550.0, 0.15, 0.4).value(),
                (crd - 0.15) * 300.0 * 550.0, 1e-6);
    EXPECT_NEAR(ec2::v_rd_s(0.5, 450.0, 435.0, 2.5, 0.0, 1.0).value(), 0.5 * 450.0 * 435.0 * 2.5, 1e-9);
    EXPECT_NEAR(ec2::v_rd_s(0.5, 450.0, 435.0, 2.0, 1.0, std::sqrt(0.5)).value(),
                0.5 * 450.0 * 435.0 * 3.0 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(ec2::v_rd_max(1.0, 300.0, 450.0, 0.528, 20.0, 2.0, 0.0).value(),
                300.0 * 450.0 * 0.528 * 20.0 * 2.0 / 5.0, 1e-6);
    EXPECT_NEAR(ec2::v_rd_max(1.0, 300.0, 450.0, 0.528, 20.0, 2.0, 1.0).value(),
                300.0 * 450.0 * 0.528 * 20.0 * 3.0 / 5.0, 1e-6);
    // The first number that no formula can use is named.
    EXPECT_EQ(ec2::v_rd_c(0.12, 1.6, -0.01, 30.0, 2.0, 300.0, 550.0, 0.15, 0.4).error().message(),
              "unsupported operation: reinforcement ratio rho_l must be a finite non-negative value, got -0.01");
    EXPECT_EQ(ec2::v_rd_s(0.5, 0.0, 435.0, 2.5, 0.0, 1.0).error().message(),
              "unsupported operation: lever arm z must be a finite positive value, got 0");
    EXPECT_EQ(ec2::v_rd_max(1.0, 300.0, 450.0, 0.528, std::nan(""), 2.0, 0.0).error().message(),
              "unsupported operation: concrete f_cd must be a finite positive value, got NaN");
}

// ---- the principal tensile stress

TEST(PrincipalTensile, RectangleExampleGivesOneMegapascal) {
    const ConcreteSection s = rect_section(300, 500, concrete(kFck));
    // tau = V S / (b I) = 100000 (300 250 125) / (300 x 300 500^3 / 12) = 1.0 MPa.
    const auto r = ec2::principal_tensile(s, 100000.0, 0.0, 0.0);
    ASSERT_TRUE(r.has_value());
    EXPECT_NEAR(r->tau, 1.0, 1e-12);
    EXPECT_EQ(r->sigma_cp, 0.0);
    EXPECT_NEAR(r->sigma_1, 1.0, 1e-12);  // |tau| without precompression
    EXPECT_DOUBLE_EQ(r->sigma_1_limit, 0.7 * kFctm);
    EXPECT_TRUE(r->ok);
    EXPECT_FALSE(ec2::principal_tensile(s, 300000.0, 0.0, 0.0)->ok);  // 3 MPa against 2.03
}

TEST(PrincipalTensile, NegativeShearGivesNegativeTauAndTheSameStress) {
    const ConcreteSection s = rect_section(300, 500, concrete(kFck));
    const auto pos = ec2::principal_tensile(s, 100000.0, -3e5, 0.0);
    const auto neg = ec2::principal_tensile(s, -100000.0, -3e5, 0.0);
    EXPECT_NEAR(neg->tau, -1.0, 1e-12);
    EXPECT_EQ(neg->sigma_1, pos->sigma_1);
    // sigma_cp = 2: sigma_1 = sqrt(1 + 1) - 1.
    EXPECT_DOUBLE_EQ(pos->sigma_cp, 2.0);
    EXPECT_NEAR(pos->sigma_1, std::sqrt(2.0) - 1.0, 1e-12);
}

TEST(PrincipalTensile, LargePrecompressionDrivesTheStressToTauSquaredOverSigma) {
    const ConcreteSection s = rect_section(300, 500, concrete(kFck));
    for (double sigma : {1e3, 1e6, 1e9}) {
        const auto r = ec2::principal_tensile(s, 100000.0, -sigma * 150000.0, 0.0);
        EXPECT_GT(r->sigma_1, 0.0);
        EXPECT_NEAR(r->sigma_1 * sigma, 1.0, 2e-6) << sigma;  // tau^2 / sigma_cp, tau = 1
    }
}

TEST(PrincipalTensile, TensionGivesNoPrecompressionAndPrestressAddsIt) {
    const ConcreteSection s = rect_section(300, 500, concrete(kFck));
    const auto tension = ec2::principal_tensile(s, 100000.0, 4e5, 0.0);
    EXPECT_EQ(tension->sigma_cp, 0.0);
    EXPECT_NEAR(tension->sigma_1, 1.0, 1e-12);
    // P = 450 kN less a tension of 150 kN over 150000 mm2: 2 MPa.
    EXPECT_DOUBLE_EQ(ec2::principal_tensile(s, 100000.0, 1.5e5, 4.5e5)->sigma_cp, 2.0);
}
