// The EN 1993 structural steel: the elastic-perfectly-plastic law, the CHARPENTE hardening law
// and the inclined branch added to a plain steel. Expected numbers are the EN 1993 values
// f_yd = f_y / gamma_M0, E = 210000 MPa and the bilinear law written out here.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "tavrix/material/structural_steel.hpp"

using tavrix::Result;
using tavrix::material::StructuralSteel;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kE = 210000.0;

void expect_rel(double actual, double expected, double rel = 1e-12) {
    EXPECT_NEAR(actual, expected, rel * std::fabs(expected)) << "expected " << expected;
}

TEST(StructuralSteel, EurocodeIsElasticPerfectlyPlasticWithoutCutOff) {
    const StructuralSteel s = StructuralSteel::eurocode(355.0, 1.0).value();
    EXPECT_EQ(s.f_yd, 355.0);
    expect_rel(s.eps_yd, 355.0 / kE);
    EXPECT_NEAR(s.eps_yd, 0.0016905, 5e-8);
    EXPECT_EQ(s.f_ud, s.f_yd);
    EXPECT_EQ(s.eps_u, 0.05);
    EXPECT_EQ(s.e, kE);
    EXPECT_FALSE(s.hardening);
    EXPECT_EQ(s.hardening_slope, 0.0);
    EXPECT_EQ(s.breaks, (std::array{-0.05, -s.eps_yd, s.eps_yd, 0.05}));

    expect_rel(s.stress(0.001), 210.0);
    EXPECT_EQ(s.stress(0.01), 355.0);
    EXPECT_EQ(s.stress(0.1), 355.0);  // beyond eps_u: no cut-off
    EXPECT_EQ(s.stress(-0.01), -355.0);
    EXPECT_EQ(s.tangent(0.001), kE);
    EXPECT_EQ(s.tangent(0.01), 0.0);
    EXPECT_TRUE(std::isnan(s.stress(kNaN)));

    // The partial factor divides the yield strength.
    const StructuralSteel factored = StructuralSteel::eurocode(355.0, 1.1).value();
    expect_rel(factored.f_yd, 355.0 / 1.1);
    expect_rel(factored.eps_yd, 355.0 / 1.1 / kE);
    EXPECT_EQ(factored.f_y, 355.0);
    EXPECT_EQ(factored.stress(0.05), factored.f_yd);
}

// CHARPENTE: f_ud = f_u / gamma_M0 reached at eps_uk = 15 f_y / E, the line from (eps_yd, f_yd).
TEST(StructuralSteel, CharpenteHardensFromTheYieldPointToTheUltimateStress) {
    const StructuralSteel s = StructuralSteel::charpente(355.0, 510.0, 1.0).value();
    const double eps_yd = 355.0 / kE;
    const double eps_u = 15.0 * 355.0 / kE;
    const double slope = (510.0 - 355.0) / (eps_u - eps_yd);
    EXPECT_TRUE(s.hardening);
    expect_rel(s.eps_u, eps_u);
    EXPECT_NEAR(s.eps_u, 0.0253571, 5e-8);
    EXPECT_EQ(s.f_ud, 510.0);
    expect_rel(s.hardening_slope, slope);
    EXPECT_NEAR(s.hardening_slope, 6549.30, 5e-3);
    EXPECT_EQ(s.breaks, (std::array{-s.eps_u, -s.eps_yd, s.eps_yd, s.eps_u}));
    expect_rel(s.stress(0.01), 355.0 + slope * (0.01 - eps_yd));
    EXPECT_NEAR(s.stress(0.01), 409.42, 5e-3);
    expect_rel(s.stress(eps_u), 510.0);
    EXPECT_NEAR(s.stress(0.05), 671.39, 5e-3);  // the branch keeps rising beyond eps_u
    expect_rel(s.stress(-0.02), -(355.0 + slope * (0.02 - eps_yd)));
    EXPECT_EQ(s.tangent(0.01), s.hardening_slope);

    // The rupture strain comes from the characteristic f_y, the stresses from the design ones.
    const StructuralSteel factored = StructuralSteel::charpente(355.0, 510.0, 1.05).value();
    expect_rel(factored.eps_u, eps_u);
    expect_rel(factored.f_ud, 510.0 / 1.05);
    expect_rel(factored.f_yd, 355.0 / 1.05);
    expect_rel(factored.hardening_slope, (510.0 / 1.05 - 355.0 / 1.05) / (eps_u - 355.0 / 1.05 / kE));
}

TEST(StructuralSteel, HardeningAddedToAPlainSteelKeepsItsYield) {
    const StructuralSteel plain = StructuralSteel::eurocode(275.0, 1.1).value();
    const StructuralSteel hardened = plain.with_hardening(400.0, 0.03).value();
    EXPECT_EQ(hardened.f_y, 275.0);
    EXPECT_EQ(hardened.gamma_m0, 1.1);
    EXPECT_EQ(hardened.f_yd, plain.f_yd);
    EXPECT_EQ(hardened.eps_yd, plain.eps_yd);
    EXPECT_EQ(hardened.f_ud, 400.0);
    EXPECT_EQ(hardened.eps_u, 0.03);
    expect_rel(hardened.hardening_slope, (400.0 - 275.0 / 1.1) / (0.03 - 275.0 / 1.1 / kE));
    EXPECT_EQ(hardened.breaks, (std::array{-0.03, -plain.eps_yd, plain.eps_yd, 0.03}));
    EXPECT_FALSE(plain.hardening);  // the receiver is a value

    // Called with the CHARPENTE values it is the CHARPENTE law, bit for bit.
    const StructuralSteel charpente = StructuralSteel::charpente(355.0, 510.0, 1.05).value();
    const StructuralSteel same = StructuralSteel::eurocode(355.0, 1.05).value().with_hardening(510.0 / 1.05, 15.0 * 355.0 / kE).value();
    EXPECT_EQ(same.f_ud, charpente.f_ud);
    EXPECT_EQ(same.eps_u, charpente.eps_u);
    EXPECT_EQ(same.hardening_slope, charpente.hardening_slope);
    EXPECT_EQ(same.breaks, charpente.breaks);
    for (const double eps : {0.001, 0.01, 0.05, -0.03}) EXPECT_EQ(same.stress(eps), charpente.stress(eps));
}

TEST(StructuralSteel, RefusesWhatNoLawCanBeBuiltFrom) {
    // gamma_m0 = 0 would give an infinite f_yd, an ultimate strain at the yield strain an
    // infinite slope; each is refused naming the argument.
    const StructuralSteel s = StructuralSteel::eurocode(355.0, 1.0).value();
    const std::pair<Result<StructuralSteel>, const char*> cases[] = {
        {StructuralSteel::eurocode(355.0, 0.0), "structural steel gamma_m0 must be a finite positive value, got 0"},
        {StructuralSteel::eurocode(-355.0, 1.0), "structural steel f_y must be a finite positive value, got -355"},
        {StructuralSteel::charpente(355.0, kNaN, 1.0), "structural steel f_u must be a finite positive value, got NaN"},
        {s.with_hardening(400.0, s.eps_yd),
         "structural steel eps_u must exceed the yield strain eps_yd = 0.0016904761904761904, got "
         "0.0016904761904761904"},
        {s.with_hardening(kInf, 0.05), "structural steel f_ud must be a finite positive value, got inf"},
    };
    for (const auto& [made, message] : cases) {
        ASSERT_FALSE(made.has_value()) << message;
        EXPECT_EQ(made.error().message(), std::string("unsupported operation: ") + message);
    }
    // An ultimate stress below the yield stress is kept: a falling branch.
    EXPECT_LT(s.with_hardening(300.0, 0.05).value().stress(0.04), 355.0);
}

}  // namespace
