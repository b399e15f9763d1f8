/*
 * Exercises the reinforcement steel law that SteelMaterial::eurocode builds from f_yk, gamma_s, a
 * ductility class and a flag choosing the inclined top instead of the horizontal one. Each test
 * checks the derived fields (f_yd, eps_yd, eps_ud, k, breaks, hardening_slope) and the stress and
 * tangent curves they produce. The with_* modifiers return a fresh result that the tests unwrap
 * with value(), and several checks confirm that the receiver keeps its old fields. Rejected inputs
 * are checked through the error message, kind and detail text, and odd strains such as NaN,
 * infinity and zero through stress.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tavrix/material/steel.hpp"

using namespace tavrix;
using material::Ductility;
using material::SteelMaterial;

namespace {

// Quiet NaN and infinity feed both the rejected-value tables and the odd-strain checks.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// EN 1992-1-1 Annex C, Table C.1: eps_uk and k = (f_t/f_y)_k of each ductility class.
struct ClassRow {
    Ductility ductility;
    double eps_uk;
    double k;
};
// Walked in order A, B, C; eps_uk grows 0.025, 0.050, 0.075, so the expected eps_ud values are
// 0.0225, 0.045 and 0.0675.
constexpr ClassRow kClasses[] = {
    {Ductility::A, 0.025, 1.05},
    {Ductility::B, 0.050, 1.08},
    {Ductility::C, 0.075, 1.15},
};

}  // namespace

// EN 1992-1-1 Fig 3.8: plateau at f_yd = f_yk / gamma_s, inclined branch from (eps_yd, f_yd)
// to (eps_uk, k f_yk / gamma_s), usable strain eps_ud = 0.9 eps_uk (recommended value).
TEST(Steel, DesignLawOfEveryDuctilityClass) {
    // Three classes times three yield strengths times two partial factors give 18 cases, and each
    // case is checked for both the horizontal and the inclined top.
    for (const ClassRow& row : kClasses) {
        for (double f_yk : {400.0, 500.0, 550.0}) {
            for (double gamma_s : {1.15, 1.0}) {
                // The enum is cast to int so the trace can stream it; on failure the trace prints
                // the combination being tested.
                SCOPED_TRACE(testing::Message() << "class " << int(row.ductility) << " f_yk " << f_yk << " gamma_s "
                                                << gamma_s);
                const double f_yd = f_yk / gamma_s;
                // E_s is expected to default to 200000 MPa; for f_yk 500 and gamma_s 1.15 this
                // gives 434.7826 / 200000 = 0.0021739.
                const double eps_yd = f_yd / 200000.0;
                // The last argument selects the top: false for the horizontal plateau, true for
                // the inclined branch. value() is taken because every input here is expected to be
                // accepted.
                const SteelMaterial flat = SteelMaterial::eurocode(f_yk, gamma_s, row.ductility, false).value();
                const SteelMaterial rising = SteelMaterial::eurocode(f_yk, gamma_s, row.ductility, true).value();
                for (const SteelMaterial* s : {&flat, &rising}) {
                    EXPECT_DOUBLE_EQ(s->f_yd, f_yd);
                    EXPECT_DOUBLE_EQ(s->eps_yd, eps_yd);
                    EXPECT_DOUBLE_EQ(s->eps_uk, row.eps_uk);
                    EXPECT_DOUBLE_EQ(s->eps_ud, 0.9 * row.eps_uk);
                    EXPECT_DOUBLE_EQ(s->k, row.k);
                    EXPECT_EQ(s->e_s, 200000.0);
                    // breaks holds the four strains where the law changes shape, ordered from most
                    // negative: -eps_ud, -eps_yd, eps_yd, eps_ud.
                    const std::array<double, 4> breaks{-0.9 * row.eps_uk, -eps_yd, eps_yd, 0.9 * row.eps_uk};
                    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(s->breaks[i], breaks[i]);
                    // Elastic part, both signs.
                    EXPECT_DOUBLE_EQ(s->stress(0.5 * eps_yd), 0.5 * f_yd);
                    EXPECT_DOUBLE_EQ(s->stress(-0.5 * eps_yd), -0.5 * f_yd);
                    // Exactly at eps_yd both laws must already give f_yd, so the yield point joins
                    // the elastic line without a jump.
                    EXPECT_DOUBLE_EQ(s->stress(eps_yd), f_yd);
                    // The elastic tangent is compared exactly, so it must be e_s itself rather
                    // than a computed ratio.
                    EXPECT_EQ(s->tangent(0.5 * eps_yd), 200000.0);
                }
                // Horizontal top: f_yd from yield on, also far beyond eps_ud.
                for (double eps : {1.5 * eps_yd, 0.9 * row.eps_uk, row.eps_uk, 0.2}) {
                    EXPECT_DOUBLE_EQ(flat.stress(eps), f_yd);
                    EXPECT_DOUBLE_EQ(flat.stress(-eps), -f_yd);
                    EXPECT_EQ(flat.tangent(eps), 0.0);
                }
                // Inclined top: k f_yk / gamma_s exactly at eps_uk, straight line in between.
                const double slope = (row.k * f_yd - f_yd) / (row.eps_uk - eps_yd);
                EXPECT_DOUBLE_EQ(rising.hardening_slope, slope);
                // A tolerance is used because the stress comes from the slope times a strain
                // difference, not directly from k f_yk / gamma_s.
                EXPECT_NEAR(rising.stress(row.eps_uk), row.k * f_yk / gamma_s, 1e-9);
                EXPECT_NEAR(rising.stress(-row.eps_uk), -row.k * f_yk / gamma_s, 1e-9);
                const double mid = 0.5 * (eps_yd + row.eps_uk);
                // On a straight line the midpoint strain must give the mean of the two end
                // stresses.
                EXPECT_NEAR(rising.stress(mid), 0.5 * (f_yd + row.k * f_yd), 1e-9);
                EXPECT_DOUBLE_EQ(rising.tangent(mid), slope);
                // No cut-off: the branch keeps rising past eps_ud and eps_uk.
                EXPECT_NEAR(rising.stress(2.0 * row.eps_uk), f_yd + slope * (2.0 * row.eps_uk - eps_yd), 1e-9);
            }
        }
    }
}

TEST(Steel, B500Values) {
    const SteelMaterial flat = SteelMaterial::eurocode(500.0, 1.15, Ductility::B, false).value();
    // 500 / 1.15 = 434.7826 and 434.7826 / 200000 = 0.0021739.
    EXPECT_NEAR(flat.f_yd, 434.7826, 1e-4);
    EXPECT_NEAR(flat.eps_yd, 0.0021739, 1e-7);
    // eps_ud = 0.9 * 0.05 for class B.
    EXPECT_NEAR(flat.eps_ud, 0.045, 1e-15);
    EXPECT_EQ(flat.hardening_slope, 0.0);
    const SteelMaterial rising = SteelMaterial::eurocode(500.0, 1.15, Ductility::B, true).value();
    EXPECT_NEAR(rising.hardening_slope, 727.27, 5e-3);
    // At eps_uk = 0.05 the inclined top reaches 1.08 * 434.7826 = 469.565.
    EXPECT_NEAR(rising.stress(0.05), 469.565, 5e-4);
    // -0.01 lies past -eps_yd, so the stress is -(434.7826 + 727.27 * (0.01 - 0.0021739)) =
    // -(434.7826 + 5.692) = -440.474.
    EXPECT_NEAR(rising.stress(-0.01), -440.474, 5e-4);
}

TEST(Steel, UltimateStrainLimitOnlyWhenInclinedOrExplicit) {
    const SteelMaterial flat = SteelMaterial::eurocode(500.0, 1.15, Ductility::B, false).value();
    // A horizontal top with no explicit eps_ud reports no strain limit at all.
    EXPECT_FALSE(flat.ultimate_strain_limit().has_value());
    EXPECT_EQ(SteelMaterial::eurocode(500.0, 1.15, Ductility::B, true).value().ultimate_strain_limit(), 0.9 * 0.05);

    // with_eps_ud marks the value as explicit and moves the outer two breaks with it, while the
    // inner yield breaks stay where they were.
    const SteelMaterial capped = flat.with_eps_ud(0.025).value();
    EXPECT_TRUE(capped.eps_ud_explicit);
    EXPECT_EQ(capped.eps_ud, 0.025);
    EXPECT_EQ(capped.ultimate_strain_limit(), 0.025);
    EXPECT_EQ(capped.breaks[0], -0.025);
    EXPECT_EQ(capped.breaks[3], 0.025);
    // The hardening slope keeps aiming at eps_uk, not at the explicit eps_ud.
    const SteelMaterial rising = SteelMaterial::eurocode(500.0, 1.15, Ductility::B, true).value().with_eps_ud(0.025).value();
    // The denominator uses eps_uk = 0.05, not the explicit 0.025.
    EXPECT_DOUBLE_EQ(rising.hardening_slope, (1.08 * 500.0 / 1.15 - 500.0 / 1.15) / (0.05 - 500.0 / 1.15 / 200000.0));
    EXPECT_FALSE(flat.eps_ud_explicit);  // the receiver is untouched
}

TEST(Steel, ModifiersRecomputeTheDerivedValues) {
    const SteelMaterial b500 = SteelMaterial::eurocode(500.0, 1.15, Ductility::B, true).value();

    // eps_yd is rederived from the new modulus: 434.7826 / 210000 = 0.0020704, and the inner break
    // and the slope follow it.
    const auto stiff = b500.with_e_s(210000.0);
    ASSERT_TRUE(stiff.has_value());
    EXPECT_EQ(stiff->e_s, 210000.0);
    EXPECT_NEAR(stiff->eps_yd, 0.0020704, 1e-7);
    EXPECT_DOUBLE_EQ(stiff->breaks[2], 500.0 / 1.15 / 210000.0);
    EXPECT_DOUBLE_EQ(stiff->hardening_slope, (1.08 - 1.0) * (500.0 / 1.15) / (0.05 - 500.0 / 1.15 / 210000.0));
    // The original material keeps its default modulus.
    EXPECT_EQ(b500.e_s, 200000.0);

    const SteelMaterial harder = b500.with_k(1.2).value();
    EXPECT_EQ(harder.k, 1.2);
    // With k = 1.2 the inclined top reaches 1.2 * 434.7826 = 521.74 at eps_uk = 0.05.
    EXPECT_NEAR(harder.stress(0.05), 1.2 * 500.0 / 1.15, 1e-9);
    // k has no effect on a horizontal top.
    const SteelMaterial flat = SteelMaterial::eurocode(500.0, 1.15, Ductility::B, false).value().with_k(1.2).value();
    EXPECT_EQ(flat.hardening_slope, 0.0);
    EXPECT_DOUBLE_EQ(flat.stress(0.05), 500.0 / 1.15);
}

TEST(Steel, CardOptionsReplaceOnlyTheirOwnFields) {
    const SteelMaterial b500 = SteelMaterial::eurocode(500.0, 1.15, Ductility::B, false).value();
    // Each option returns a checked result that is unwrapped with value(), except with_exposure,
    // which returns the material directly and so needs no unwrapping.
    const SteelMaterial card = b500.with_sls_stress_limit(300.0).value()
                                   .with_section_pieu(2.0 / 3.0).value()
                                   .with_fatigue_simplifie(250.0).value()
                                   .with_exposure(material::ExposureClass::XF2)
                                   .with_fissure_max(0.2, std::nullopt).value();
    EXPECT_EQ(card.sls_stress_limit, 300.0);
    EXPECT_EQ(card.section_pieu, 2.0 / 3.0);
    EXPECT_EQ(card.fatigue_simplifie, 250.0);
    EXPECT_EQ(card.exposure, material::ExposureClass::XF2);
    ASSERT_TRUE(card.fissure_max.has_value());
    EXPECT_EQ(card.fissure_max->frequent, 0.2);
    EXPECT_FALSE(card.fissure_max->quasi_permanent.has_value());
    // The design fields and breaks must match the base material, so the card options touch none of
    // the law.
    EXPECT_EQ(card.f_yd, b500.f_yd);
    EXPECT_EQ(card.breaks, b500.breaks);
    // with_fissure_max always leaves the pair, even with both legs absent.
    EXPECT_TRUE(card.with_fissure_max(std::nullopt, std::nullopt).value().fissure_max.has_value());

    // The three optional legs are characteristic, frequent and quasi-permanent, in that order; an
    // absent leg is stored as absent.
    const auto coeffs = card.with_els_traction_coeffs(0.8, std::nullopt, 0.5);
    ASSERT_TRUE(coeffs.has_value());
    EXPECT_EQ(coeffs->els_char_coeff, 0.8);
    EXPECT_FALSE(coeffs->els_freq_coeff.has_value());
    EXPECT_EQ(coeffs->els_qp_coeff, 0.5);
    // Every leg is replaced: an omitted one clears an earlier setting.
    const auto only_frequent = coeffs->with_els_traction_coeffs(std::nullopt, 0.6, std::nullopt);
    ASSERT_TRUE(only_frequent.has_value());
    EXPECT_FALSE(only_frequent->els_char_coeff.has_value());
    EXPECT_EQ(only_frequent->els_freq_coeff, 0.6);
    EXPECT_FALSE(only_frequent->els_qp_coeff.has_value());
}

TEST(Steel, RejectedValuesNameTheQuantity) {
    const SteelMaterial b500 = SteelMaterial::eurocode(500.0, 1.15, Ductility::B, false).value();
    // Each bad value is paired with the text the error message is expected to print for it.
    const struct {
        double value;
        const char* shown;
    } bad[] = {{0.0, "0"}, {-1.5, "-1.5"}, {kNaN, "NaN"}, {kInf, "inf"}, {-kInf, "-inf"}};
    for (const auto& row : bad) {
        const auto e_s = b500.with_e_s(row.value);
        ASSERT_FALSE(e_s.has_value());
        // The full message starts with the unsupported-operation prefix and ends with the rejected
        // value printed as in the table.
        EXPECT_EQ(e_s.error().message(),
                  std::string("unsupported operation: reinforcement E_s must be a finite positive value, got ") +
                      row.shown);
    }
    // The legs are checked in the order characteristic, frequent, quasi-permanent.
    const auto first = b500.with_els_traction_coeffs(-1.0, 0.0, kNaN);
    ASSERT_FALSE(first.has_value());
    EXPECT_EQ(first.error().detail, "reinforcement ELS characteristic traction coefficient must be a finite positive "
                                    "value, got -1");
    // With a valid characteristic leg the frequent zero is reported, which shows that zero is
    // refused as not positive.
    const auto second = b500.with_els_traction_coeffs(0.8, 0.0, kNaN);
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error().detail,
              "reinforcement ELS frequent traction coefficient must be a finite positive value, got 0");
    // Absent legs are skipped, so the check reaches the infinite quasi-permanent leg.
    const auto third = b500.with_els_traction_coeffs(std::nullopt, std::nullopt, kInf);
    ASSERT_FALSE(third.has_value());
    EXPECT_EQ(third.error().kind, ErrorKind::UnsupportedOperation);
    EXPECT_EQ(third.error().detail,
              "reinforcement ELS quasi_permanent traction coefficient must be a finite positive value, got inf");
}

TEST(Steel, OddStrains) {
    const SteelMaterial flat = SteelMaterial::eurocode(500.0, 1.15, Ductility::B, false).value();
    const SteelMaterial rising = SteelMaterial::eurocode(500.0, 1.15, Ductility::B, true).value();
    // A NaN strain must come out as NaN on both tops rather than falling into one of the branches.
    EXPECT_TRUE(std::isnan(flat.stress(kNaN)));
    EXPECT_TRUE(std::isnan(rising.stress(kNaN)));
    // A horizontal top adds nothing even at an infinite strain (0 * inf would be NaN).
    EXPECT_DOUBLE_EQ(flat.stress(kInf), 500.0 / 1.15);
    EXPECT_DOUBLE_EQ(flat.stress(-kInf), -500.0 / 1.15);
    // The positive slope times an infinite strain makes the inclined top unbounded.
    EXPECT_EQ(rising.stress(kInf), kInf);
    // Zero strain gives exactly zero stress.
    EXPECT_EQ(flat.stress(0.0), 0.0);
}
