// The two-phase simplex of the zone sizing on programmes whose optimum is known by hand.
#include <gtest/gtest.h>

#include <vector>

#include "tavrix/rc/ec2/sizing.hpp"

using tavrix::rc::ec2::simplex;
using Rows = std::vector<std::vector<double>>;

namespace {

double objective(const std::vector<double>& c, const std::vector<double>& x) {
    double sum = 0.0;
    for (std::size_t j = 0; j < c.size(); ++j) sum += c[j] * x[j];
    return sum;
}

}  // namespace

TEST(Simplex, FindsTheVertexOfATwoVariableProgramme) {
    // max x + 2y with x + y <= 4, x + 3y <= 6, x <= 3. The feasible polygon has the vertices
    // (0,0), (3,0), (3,1), (0,2); x + 2y is 0, 3, 5, 4 there: the optimum is (3, 1), where the
    // first two constraints meet and the third is tight too. Slacks s1, s2, s3 close the rows.
    const std::vector<double> c{-1, -2, 0, 0, 0};
    const Rows a{{1, 1, 1, 0, 0}, {1, 3, 0, 1, 0}, {1, 0, 0, 0, 1}};
    const std::vector<double> b{4, 6, 3};
    const auto x = simplex(c, a, b);
    ASSERT_TRUE(x.has_value());
    EXPECT_NEAR((*x)[0], 3.0, 1e-12);
    EXPECT_NEAR((*x)[1], 1.0, 1e-12);
    EXPECT_NEAR(objective(c, *x), -5.0, 1e-12);
}

TEST(Simplex, BlandsRuleLeavesBealesCyclingExampleAtItsOptimum) {
    // Beale (1955): min -3/4 x1 + 150 x2 - 1/50 x3 + 6 x4 with slacks x5, x6, x7. The optimum
    // is x1 = 1/25, x3 = 1 (objective -3/100 - 2/100 = -1/20); the first two rows stay tight
    // with x2 = x4 = 0: 1/4 * 1/25 - 1/25 = -3/100 <= 0 needs x5 = 3/100, 1/2 * 1/25 - 1/50 = 0.
    const std::vector<double> c{-0.75, 150, -0.02, 6, 0, 0, 0};
    const Rows a{{0.25, -60, -0.04, 9, 1, 0, 0}, {0.5, -90, -0.02, 3, 0, 1, 0}, {0, 0, 1, 0, 0, 0, 1}};
    const std::vector<double> b{0, 0, 1};
    const auto x = simplex(c, a, b);
    ASSERT_TRUE(x.has_value());
    EXPECT_NEAR(objective(c, *x), -0.05, 1e-12);
    EXPECT_NEAR((*x)[0], 0.04, 1e-12);
    EXPECT_NEAR((*x)[2], 1.0, 1e-12);
    EXPECT_NEAR((*x)[1], 0.0, 1e-12);
    EXPECT_NEAR((*x)[3], 0.0, 1e-12);
}

TEST(Simplex, ARowWithANegativeRightHandSideActsAsItsNegation) {
    // min x0 + x1 with x0 + 2 x1 - s = 2: the cheapest way to reach 2 is x1 = 1 (cost 1).
    const std::vector<double> c{1, 1, 0};
    const auto plain = simplex(c, Rows{{1, 2, -1}}, std::vector<double>{2});
    const auto negated = simplex(c, Rows{{-1, -2, 1}}, std::vector<double>{-2});
    ASSERT_TRUE(plain.has_value() && negated.has_value());
    EXPECT_EQ(*plain, *negated);
    EXPECT_NEAR((*plain)[1], 1.0, 1e-12);
    EXPECT_NEAR((*plain)[0], 0.0, 1e-12);
}

TEST(Simplex, ReportsNoSolutionForInfeasibleAndUnboundedProgrammes) {
    // x0 = 1 and x0 = 2 at once.
    EXPECT_FALSE(simplex(std::vector<double>{1}, Rows{{1}, {1}}, std::vector<double>{1, 2}).has_value());
    // min -x0 with x1 - x0 = 1: x0 grows without bound along x1 = 1 + x0.
    EXPECT_FALSE(simplex(std::vector<double>{-1, 0}, Rows{{-1, 1}}, std::vector<double>{1}).has_value());
}

TEST(Simplex, NoRowsGiveZerosWhateverTheCosts) {
    const auto x = simplex(std::vector<double>{-1, -2, 3}, Rows{}, std::vector<double>{});
    ASSERT_TRUE(x.has_value());
    EXPECT_EQ(*x, (std::vector<double>{0, 0, 0}));
}

TEST(Simplex, AnArtificialLeftBasicOnARedundantRowDoesNotStopPhaseTwo) {
    // min x0 + x1 - x2 with x0 + 2 x1 + x2 = 1, x1 - x2 = 0 and its negation (redundant, zero
    // right-hand side). On the line x1 = x2 = t, x0 = 1 - 3t the objective is 1 - 3t: the
    // optimum 0 is at t = 1/3, (0, 1/3, 1/3), not at the first vertex (1, 0, 0).
    const std::vector<double> c{1, 1, -1};
    const Rows a{{1, 2, 1}, {0, 1, -1}, {0, -1, 1}};
    const auto x = simplex(c, a, std::vector<double>{1, 0, 0});
    ASSERT_TRUE(x.has_value());
    EXPECT_NEAR((*x)[0], 0.0, 1e-12);
    EXPECT_NEAR((*x)[1], 1.0 / 3, 1e-12);
    EXPECT_NEAR((*x)[2], 1.0 / 3, 1e-12);
}

TEST(Simplex, AReducedCostAboveTheThresholdNeverEnters) {
    // min cost x1 with x0 + x1 = 1: phase 1 makes x0 basic (lowest column); x1 improves the
    // objective by |cost| but enters only when its reduced cost is below -1e-9.
    struct Case {
        double cost;
        std::vector<double> expected;
    };
    for (const Case& k : {Case{-1e-10, {1, 0}}, Case{-0.9e-9, {1, 0}}, Case{-1e-8, {0, 1}}, Case{-1.0, {0, 1}}}) {
        const auto x = simplex(std::vector<double>{0, k.cost}, Rows{{1, 1}}, std::vector<double>{1});
        ASSERT_TRUE(x.has_value());
        EXPECT_EQ(*x, k.expected) << "cost " << k.cost;
    }
}

TEST(Simplex, ReadsRowsOnlyUpToTheNumberOfCosts) {
    // The surplus coefficient 100 belongs to no variable.
    const auto x = simplex(std::vector<double>{1, 0}, Rows{{1, -1, 100}}, std::vector<double>{2});
    ASSERT_TRUE(x.has_value());
    EXPECT_EQ(*x, (std::vector<double>{2, 0}));
}
