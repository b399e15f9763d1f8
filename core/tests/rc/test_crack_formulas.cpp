// The EN 1992 crack-control formulas over explicit inputs and the record of recommended design
// values they read, against EN 1992-1-1 Eq 7.1, 7.8, 7.9, 7.11 and 7.3.2(2) written out here.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tavrix/format.hpp"
#include "tavrix/rc/ec2/crack.hpp"
#include "tavrix/rc/ec2/params.hpp"

using namespace tavrix::rc::ec2;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Eq 7.11 with k1 = 0.8, k2 = 0.5, k3 = 3.4, k4 = 0.425.
double s_r_max(double c, double phi, double rho) { return 3.4 * c + 0.8 * 0.5 * 0.425 * phi / rho; }

// Eq 7.9, both terms.
double eps_mean(double sigma_s, double kt, double f_ct, double rho, double alpha_e, double e_s) {
    // Only the first term of Eq 7.9, without the 0.6 sigma_s / E_s floor, so the tests can see
    // which term crack_width chose. For the first case: (250 - 0.4 x 2.9 / 0.02 x 1.12) / 2e5 =
    // 185.04 / 2e5 = 9.252e-4.
    return (sigma_s - kt * f_ct / rho * (1.0 + alpha_e * rho)) / e_s;
}

}  // namespace

TEST(Ec2Params, DefaultRecordHoldsTheRecommendedValues) {
    const Ec2Params p;
    // Both arrays list the 21 fields in the same order, so the failing index names the field.
    const double got[] = {p.gamma_c,   p.gamma_s,     p.gamma_p,  p.alpha_cc,      p.k_sls_char, p.k_sls_qp,
                          p.k_sls_freq, p.k_sls_steel, p.k1,       p.k2,            p.k3,         p.k4,
                          p.kt,        p.w_max,       p.c_rdc,    p.v_min_coeff,   p.k1_shear,   p.nu_coeff,
                          p.alpha_cw,  p.cot_theta_min, p.cot_theta_max};
    const double want[] = {1.5, 1.15, 1.15, 1.0, 0.6,   0.45, 0.6,   0.8, 0.8, 0.5, 3.4,
                           0.425, 0.4, 0.3, 0.18, 0.035, 0.15, 0.6, 1.0, 1.0, 2.5};
    // This fails to compile unless the record is exactly 21 doubles in size, so a new field forces
    // both lists above to change.
    static_assert(sizeof(Ec2Params) == 21 * sizeof(double));
    for (int i = 0; i < 21; ++i) EXPECT_EQ(got[i], want[i]) << "field " << i;
    // The bar-spacing constant of Eq 7.11 is 0.17 exactly in double precision.
    EXPECT_EQ(p.k1_k2_k4(), 0.17);
}

TEST(CrackWidth, MeanStrainTermGovernsWhenTheTensionStiffeningIsSmall) {
    // sigma_s 250, c 40, phi 16, rho 0.02, f_ct 2.9, alpha_e 6: the mean-strain term
    // (250 - 0.4 * 145 * 1.12) / 2e5 = 9.252e-4 exceeds the floor 0.6 * 250 / 2e5 = 7.5e-4.
    const CrackWidth w = crack_width({250.0, 40.0, 16.0, 0.02, 2.9, 6.0, 200000.0, 0.4, 0.3}, Ec2Params{}).value();
    // s_r,max = 3.4 x 40 + 0.17 x 16 / 0.02 = 136 + 136 = 272.
    const double s = s_r_max(40.0, 16.0, 0.02);
    const double e = eps_mean(250.0, 0.4, 2.9, 0.02, 6.0, 200000.0);
    // Guards that this case really takes the first term and not the floor.
    ASSERT_GT(e, 0.6 * 250.0 / 200000.0);
    EXPECT_NEAR(w.s_r_max, 272.0, 1e-12);
    EXPECT_DOUBLE_EQ(w.s_r_max, s);
    EXPECT_DOUBLE_EQ(w.eps_diff, e);
    // w_k = 272 x 9.252e-4 = 0.2517.
    EXPECT_DOUBLE_EQ(w.w_k, s * e);
    EXPECT_TRUE(w.ok);  // 0.2517 <= 0.3
}

TEST(CrackWidth, FloorOfSixTenthsGovernsWhenTheConcreteCarriesMuchTension) {
    // sigma_s 120 with rho 0.01 and f_ct 3.5: the first term (120 - 0.6 * 350 * 1.06) / 2e5 is
    // negative, so 0.6 * sigma_s / E_s governs.
    const CrackWidth w = crack_width({120.0, 30.0, 12.0, 0.01, 3.5, 6.0, 200000.0, 0.6, 0.2}, Ec2Params{}).value();
    // 120 - 0.6 x 3.5 / 0.01 x 1.06 = -102.6, giving a strain of -5.13e-4, below the floor of
    // 3.6e-4.
    ASSERT_LT(eps_mean(120.0, 0.6, 3.5, 0.01, 6.0, 200000.0), 0.6 * 120.0 / 200000.0);
    EXPECT_DOUBLE_EQ(w.eps_diff, 0.6 * 120.0 / 200000.0);
    // s_r,max = 3.4 x 30 + 0.17 x 12 / 0.01 = 102 + 204 = 306.
    EXPECT_DOUBLE_EQ(w.w_k, s_r_max(30.0, 12.0, 0.01) * 0.6 * 120.0 / 200000.0);
    EXPECT_TRUE(w.ok);  // 306 * 3.6e-4 = 0.110
}

TEST(CrackWidth, LimitDecidesOk) {
    const CrackInputs base{300.0, 50.0, 25.0, 0.015, 2.9, 6.06, 200000.0, 0.4, 0.3};
    const CrackWidth w = crack_width(base, Ec2Params{}).value();
    CrackInputs at_limit = base;
    // ok holds when w_k equals w_max exactly, so the check includes the limit itself.
    at_limit.w_max = w.w_k;
    EXPECT_TRUE(crack_width(at_limit, Ec2Params{}).value().ok);
    // nextafter toward 0 gives the largest double below w_k, the smallest step that flips the
    // verdict.
    at_limit.w_max = std::nextafter(w.w_k, 0.0);
    EXPECT_FALSE(crack_width(at_limit, Ec2Params{}).value().ok);

}

TEST(CrackWidth, RefusesEveryInputNoFormulaCanUseNamingIt) {
    // A NaN stress or limit would give a NaN width, a zero ratio an infinite spacing, a zero
    // steel modulus an infinite strain; a negative stress a negative width.
    const CrackInputs base{300.0, 50.0, 25.0, 0.015, 2.9, 6.06, 200000.0, 0.4, 0.3};
    struct Case {
        // The CrackInputs field to spoil, set on a copy of base.
        double CrackInputs::*field;
        double value;
        const char* message;
    };
    // rho_p_eff and e_s must be strictly positive; every other input may be zero.
    const Case cases[] = {
        {&CrackInputs::sigma_s, kNaN, "steel stress sigma_s must be a finite non-negative value, got NaN"},
        {&CrackInputs::sigma_s, -1.0, "steel stress sigma_s must be a finite non-negative value, got -1"},
        {&CrackInputs::cover, kInf, "cover must be a finite non-negative value, got inf"},
        {&CrackInputs::bar_dia, -16.0, "bar diameter bar_dia must be a finite non-negative value, got -16"},
        {&CrackInputs::rho_p_eff, 0.0, "reinforcement ratio rho_p_eff must be a finite positive value, got 0"},
        {&CrackInputs::f_ct_eff, kNaN, "tensile strength f_ct_eff must be a finite non-negative value, got NaN"},
        {&CrackInputs::alpha_e, -6.0, "modular ratio alpha_e must be a finite non-negative value, got -6"},
        {&CrackInputs::e_s, 0.0, "steel modulus e_s must be a finite positive value, got 0"},
        {&CrackInputs::kt, -0.4, "load-duration factor kt must be a finite non-negative value, got -0.4"},
        {&CrackInputs::w_max, kNaN, "crack-width limit w_max must be a finite non-negative value, got NaN"},
    };
    for (const Case& c : cases) {
        CrackInputs in = base;
        in.*c.field = c.value;
        const auto w = crack_width(in, Ec2Params{});
        ASSERT_FALSE(w.has_value()) << c.message;
        EXPECT_EQ(w.error().message(), std::string("unsupported operation: ") + c.message);
    }
    // Zero where it means none: no stress, no cover, no tension stiffening, no crack admitted.
    CrackInputs none = base;
    // With sigma_s 0 and kt 0 both terms of Eq 7.9 are 0, so w_k is 0 whatever the spacing, and 0
    // <= 0 passes.
    none.sigma_s = none.cover = none.kt = none.w_max = 0.0;
    const CrackWidth w = crack_width(none, Ec2Params{}).value();
    EXPECT_EQ(w.w_k, 0.0);
    EXPECT_TRUE(w.ok);
}

TEST(CrackWidth, SparseBarsTakeTheSpacingBoundAndRefuseADepthNoFormulaCanUse) {
    // 7.3.4(3): s_r,max = 1.3 (h - x) in place of Eq 7.11; Eq 7.9 and 7.8 unchanged.
    const CrackInputs in{250.0, 40.0, 16.0, 0.02, 2.9, 6.0, 200000.0, 0.4, 0.3};
    // crack_width_sparse takes no parameter record. With h - x = 600, s_r,max is 780 and w_k = 780
    // x 9.252e-4, about 0.722, above 0.3.
    const CrackWidth w = crack_width_sparse(in, 600.0).value();
    const double eps = (250.0 - 0.4 * 2.9 / 0.02 * (1 + 6.0 * 0.02)) / 200000.0;
    EXPECT_DOUBLE_EQ(w.s_r_max, 1.3 * 600.0);
    EXPECT_DOUBLE_EQ(w.eps_diff, eps);
    EXPECT_DOUBLE_EQ(w.w_k, 780.0 * eps);
    EXPECT_FALSE(w.ok);
    // More than 5 (c + phi / 2) apart: 5 (40 + 8) = 240.
    EXPECT_TRUE(sparse_bars(240.5, 40.0, 16.0));
    EXPECT_FALSE(sparse_bars(240.0, 40.0, 16.0));
    for (const double depth : {-1.0, kNaN, kInf}) {
        const auto refused = crack_width_sparse(in, depth);
        ASSERT_FALSE(refused.has_value()) << depth;
        // rfind at position 0 checks that the detail starts with the prefix, leaving the
        // formatting of the value unchecked.
        EXPECT_EQ(refused.error().detail.rfind("depth below the neutral axis h - x must be a finite non-negative value, got ", 0), 0u);
    }
    // The inputs are refused first, as crack_width refuses them.
    CrackInputs bad = in;
    bad.rho_p_eff = 0.0;
    // Bad inputs are reported before a bad depth: the message names rho_p_eff, not the NaN depth.
    EXPECT_EQ(crack_width_sparse(bad, kNaN).error().detail, "reinforcement ratio rho_p_eff must be a finite positive value, got 0");
}

TEST(CrackWidth, ReadsK3AndTheSpacingConstantFromTheRecord) {
    Ec2Params p;
    p.k3 = 3.0;
    p.k4 = 0.5;  // k1 k2 k4 = 0.2
    const CrackWidth w = crack_width({250.0, 40.0, 16.0, 0.02, 2.9, 6.0, 200000.0, 0.4, 0.3}, p).value();
    // 3 x 40 + 0.8 x 0.5 x 0.5 x 16 / 0.02 = 120 + 160 = 280, with k1 and k2 left at their
    // defaults.
    EXPECT_DOUBLE_EQ(w.s_r_max, 3.0 * 40.0 + 0.2 * 16.0 / 0.02);
}

TEST(CrackControlK, IsOneUpTo300AndSixtyFiveHundredthsFrom800) {
    struct Case {
        double h, k;
    } cases[] = {{1.0, 1.0}, {300.0, 1.0}, {550.0, 1.0 - 0.35 * 250.0 / 500.0}, {800.0, 0.65}, {1200.0, 0.65}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(crack_control_k(c.h).value(), c.k) << c.h;
    EXPECT_DOUBLE_EQ(crack_control_k(550.0).value(), 0.825);
    // A member without depth has no size factor.
    for (const double h : {0.0, -300.0, kNaN, kInf})
        EXPECT_EQ(crack_control_k(h).error().message(),
                  "unsupported operation: member depth h must be a finite positive value, got " + tavrix::fmt_num(h));
}

TEST(CrackControlMinAs, IsEquation71AndZeroWithoutSteelStress) {
    // kc 0.4, k 1, f_ct,eff 2.9, A_ct = 300 x 250 mm2 at sigma_s = f_yk 500.
    EXPECT_DOUBLE_EQ(crack_control_min_as(0.4, 1.0, 2.9, 75000.0, 500.0).value(), 0.4 * 1.0 * 2.9 * 75000.0 / 500.0);
    EXPECT_DOUBLE_EQ(crack_control_min_as(0.4, 1.0, 2.9, 75000.0, 500.0).value(), 174.0);
    // A zero or negative steel stress gives an area of 0, not an infinite or negative one.
    EXPECT_EQ(crack_control_min_as(0.4, 1.0, 2.9, 75000.0, 0.0).value(), 0.0);
    EXPECT_EQ(crack_control_min_as(0.4, 1.0, 2.9, 75000.0, -10.0).value(), 0.0);
    EXPECT_EQ(crack_control_min_as(0.4, 1.0, 2.9, 75000.0, kNaN).error().message(),
              "unsupported operation: steel stress sigma_s must be a finite number, got NaN");
    EXPECT_EQ(crack_control_min_as(0.4, 1.0, -2.9, 75000.0, 500.0).error().message(),
              "unsupported operation: tensile strength fct_eff must be a finite non-negative value, got -2.9");
}

TEST(SimplifiedCrack, LimitIsAThousandTimesTheWidth) {
    // The limit is 1000 x w_max, so 300 for 0.3. The stress is echoed back, and a stress equal to
    // the limit passes.
    const SimplifiedCrackVerdict at = simplified_crack(300.0, 0.3).value();
    EXPECT_DOUBLE_EQ(at.sigma_s_limit, 300.0);
    EXPECT_EQ(at.sigma_s, 300.0);
    EXPECT_TRUE(at.ok);
    EXPECT_FALSE(simplified_crack(300.1, 0.3).value().ok);
    EXPECT_TRUE(simplified_crack(-50.0, 0.3).value().ok);  // steel in compression
    // A NaN stress is refused, while any finite stress, negative ones included, gets a verdict.
    EXPECT_EQ(simplified_crack(kNaN, 0.3).error().message(),
              "unsupported operation: steel stress sigma_s must be a finite number, got NaN");
    EXPECT_EQ(simplified_crack(300.0, -0.3).error().message(),
              "unsupported operation: crack-width limit w_max must be a finite non-negative value, got -0.3");
}
