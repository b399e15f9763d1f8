// The bond factors: the section-wide surtension weight xi_1 with its infinite and 0 / 0 roots
// and the numbers it refuses, and the bond ratios of EN 1992-1-1 Table 6.2.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tavrix/rc/ec2/factors.hpp"

using namespace tavrix::rc::ec2;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(BondFactors, Xi1IsTheRootCappedAtOneAZeroTendonDiameterGivingOne) {
    struct Case {
        double xi, phi_s, phi_p, expected;
    } cases[] = {
        {0.5, 20.0, 10.0, 1.0},          // sqrt(1) exactly
        {0.25, 16.0, 16.0, 0.5},         // sqrt(0.25)
        {0.6, 12.0, 20.0, std::sqrt(0.36)},
        {0.8, 40.0, 10.0, 1.0},          // sqrt(3.2) capped
        {0.5, 20.0, 0.0, 1.0},           // +inf
        {0.0, 20.0, 0.0, 1.0},           // 0 / 0
        {0.0, 20.0, 10.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xi);
        EXPECT_EQ(xi_1(c.xi, c.phi_s, c.phi_p), c.expected);
    }
}

TEST(BondFactors, Xi1RefusesARatioOrADiameterThatIsNotAFiniteNonNegativeNumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double xi, phi_s, phi_p;
        const char* message;
    } cases[] = {
        // The cell of Table 6.2 that does not apply (pre-tensioned smooth bars and wires) has no
        // weight: refused, not answered with a full weight of 1.
        {xi_bond(BondFamily::SmoothBarsWires, true, false), 20.0, 10.0,
         "unsupported operation: bond ratio xi must be a finite non-negative value, got NaN"},
        {-0.5, 20.0, 10.0, "unsupported operation: bond ratio xi must be a finite non-negative value, got -0.5"},
        {kInf, 20.0, 10.0, "unsupported operation: bond ratio xi must be a finite non-negative value, got inf"},
        {0.5, kInf, 10.0, "unsupported operation: bar diameter phi_s must be a finite non-negative value, got inf"},
        {0.5, -20.0, 10.0, "unsupported operation: bar diameter phi_s must be a finite non-negative value, got -20"},
        {0.5, 20.0, nan, "unsupported operation: tendon diameter phi_p must be a finite non-negative value, got NaN"},
        {0.5, 0.0, -12.5, "unsupported operation: tendon diameter phi_p must be a finite non-negative value, got -12.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto r = xi_1(c.xi, c.phi_s, c.phi_p);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message(), c.message);
    }
}

TEST(BondFactors, Xi1WithoutPassiveBarsIsTheRootOfTheBondRatio) {
    // EN 1992-1-1 7.3.2(3): where only prestressing steel is present, xi_1 = sqrt(xi); a
    // passive diameter of 0 says exactly that.
    for (const double xi : {0.25, 0.5, 0.6, 0.7}) {
        for (const double phi_p : {1.0, 12.5, 40.0}) EXPECT_EQ(xi_1(xi, 0.0, phi_p), std::sqrt(xi)) << xi;
        EXPECT_EQ(xi_1(xi, -0.0, 12.5), std::sqrt(xi));
    }
    // xi or phi_p zero: the ratio's own rules.
    EXPECT_EQ(xi_1(0.5, 0.0, 0.0), 1.0);   // 0 / 0
    EXPECT_EQ(xi_1(0.0, 0.0, 12.5), 0.0);  // sqrt(0)
}

TEST(BondFactors, TheTable62Values) {
    struct Case {
        BondFamily family;
        double pre, post, post_high;
    } cases[] = {
        {BondFamily::Strands, 0.6, 0.5, 0.25},
        {BondFamily::IndentedWires, 0.7, 0.6, 0.3},
        {BondFamily::RibbedBars, 0.8, 0.7, 0.35},
    };
    for (const Case& c : cases) {
        for (bool high : {false, true}) EXPECT_EQ(xi_bond(c.family, true, high), c.pre);
        EXPECT_EQ(xi_bond(c.family, false, false), c.post);
        EXPECT_EQ(xi_bond(c.family, false, true), c.post_high);
    }
    EXPECT_TRUE(std::isnan(xi_bond(BondFamily::SmoothBarsWires, true, false)));
    EXPECT_TRUE(std::isnan(xi_bond(BondFamily::SmoothBarsWires, true, true)));
    EXPECT_EQ(xi_bond(BondFamily::SmoothBarsWires, false, false), 0.3);
    EXPECT_EQ(xi_bond(BondFamily::SmoothBarsWires, false, true), 0.15);
}

}  // namespace
