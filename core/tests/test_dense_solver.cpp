// The shared dense solver: Gaussian elimination with partial pivoting and its singularity rule.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "tavrix/linalg.hpp"

using namespace tavrix;

namespace {

void expect_singular(std::vector<double> a, std::vector<double> b, std::size_t n) {
    auto x = linalg::solve_dense(std::move(a), std::move(b), n);
    ASSERT_FALSE(x.has_value());
    EXPECT_EQ(x.error().kind, ErrorKind::SingularWarpingSystem);
    EXPECT_EQ(x.error().message(), "singular warping system: dense system is numerically singular");
}

}  // namespace

TEST(DenseSolver, RowExchangeAtTheFirstColumn) {
    auto x = linalg::solve_dense({0, 1, 1, 0}, {2, 3}, 2);
    ASSERT_TRUE(x.has_value());
    EXPECT_EQ(*x, (std::vector<double>{3, 2}));
}

TEST(DenseSolver, IdentityReturnsTheRightHandSide) {
    for (std::size_t n : {1u, 2u, 5u, 12u}) {
        std::vector<double> a(n * n, 0.0), b(n);
        for (std::size_t i = 0; i < n; ++i) {
            a[i * n + i] = 1.0;
            b[i] = 0.5 * static_cast<double>(i) - 3.25;
        }
        auto x = linalg::solve_dense(a, b, n);
        ASSERT_TRUE(x.has_value());
        EXPECT_EQ(*x, b);
    }
}

TEST(DenseSolver, EmptySystemGivesAnEmptySolution) {
    auto x = linalg::solve_dense({}, {}, 0);
    ASSERT_TRUE(x.has_value());
    EXPECT_TRUE(x->empty());
}

TEST(DenseSolver, SolvesAGeneralSystemToItsKnownSolution) {
    // A Hilbert-like but well conditioned matrix (diagonally dominant) with a chosen x;
    // b = A x is formed exactly from small integers.
    const std::size_t n = 6;
    std::vector<double> a(n * n), x_true(n), b(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        x_true[i] = static_cast<double>(i) - 2.0;
        for (std::size_t j = 0; j < n; ++j)
            a[i * n + j] = i == j ? 20.0 : static_cast<double>((i * 7 + j * 3) % 5) - 2.0;
    }
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) b[i] += a[i * n + j] * x_true[j];
    auto x = linalg::solve_dense(a, b, n);
    ASSERT_TRUE(x.has_value());
    for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR((*x)[i], x_true[i], 1e-13);
}

TEST(DenseSolver, EqualMagnitudesTakeTheUpperRowAsPivot) {
    // [[1, 0], [-1, 1]] x = [1, 1]: x = (1, 2).
    auto x = linalg::solve_dense({1, 0, -1, 1}, {1, 1}, 2);
    ASSERT_TRUE(x.has_value());
    EXPECT_EQ(*x, (std::vector<double>{1, 2}));
    // The rounding tells which row was the pivot. With b = (1, 1e20) the upper pivot
    // eliminates to x1 = 1e20 + 1, which rounds to 1e20, and back-substitutes x0 = 1 / 1 = 1
    // exactly; the lower one would give x0 = (1e20 - x1) / -1 = -0.
    auto rounded = linalg::solve_dense({1, 0, -1, 1}, {1, 1e20}, 2);
    ASSERT_TRUE(rounded.has_value());
    EXPECT_EQ((*rounded)[0], 1.0);
    EXPECT_EQ((*rounded)[1], 1e20);
}

TEST(DenseSolver, SingularAndNearlySingularSystems) {
    expect_singular({0, 0, 0, 0}, {1, 1}, 2);
    expect_singular({1, 2, 2, 4}, {1, 2}, 2);
    expect_singular({0.0}, {1.0}, 1);
    // Regular but tiny: the tolerance never falls below 1e-12.
    expect_singular({1e-15, 2e-15, -3e-15, 1e-15}, {1, 1}, 2);
    // Relative to the largest entry: a pivot of 1e-7 beside an entry of 1e6 fails.
    expect_singular({1e6, 1e6, 1e6, 1e6 + 1e-7}, {1, 1}, 2);
}

TEST(DenseSolver, ToleranceScalesWithTheLargestEntryOnlyAboveOne) {
    // Entries of 1e-11 are above the absolute floor 1e-12: regular.
    auto x = linalg::solve_dense({1e-11, 0, 0, 1e-11}, {1e-11, 2e-11}, 2);
    ASSERT_TRUE(x.has_value());
    EXPECT_NEAR((*x)[0], 1.0, 1e-12);
    EXPECT_NEAR((*x)[1], 2.0, 1e-12);
}

TEST(DenseSolver, NaNPropagatesInsteadOfFailing) {
    const double nan = std::nan("");
    // The NaN pivot passes the test (a comparison with NaN is false), turns the factor of the
    // second row into NaN, and so reaches both unknowns.
    auto x = linalg::solve_dense({nan, 1, 1, 2}, {1, 1}, 2);
    ASSERT_TRUE(x.has_value());
    EXPECT_TRUE(std::isnan((*x)[0]));
    EXPECT_TRUE(std::isnan((*x)[1]));
}

TEST(DenseSolver, SizeMismatchIsAnInternalFault) {
    try {
        (void)linalg::solve_dense({1, 2, 3}, {1, 2, 3}, 2);
        FAIL() << "no fault raised";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("matrix size mismatch"), std::string::npos);
    }
    try {
        (void)linalg::solve_dense({1, 0, 0, 1}, {1}, 2);
        FAIL() << "no fault raised";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("rhs size mismatch"), std::string::npos);
    }
}

TEST(DenseSolver, SeveralRightHandSidesGiveEachColumnsOwnSolveBitForBit) {
    // A system that pivots (zero leading entry) and rounds (thirds), with three columns.
    const std::vector<double> a{0, 2, 1, 3, 1, 1.0 / 3, 1, 7, 5};
    const std::vector<double> cols[3] = {{1, 2, 3}, {-0.1, 1e10, 1.0 / 7}, {0, 0, 0}};
    std::vector<double> b;
    for (std::size_t i = 0; i < 3; ++i)
        for (const auto& c : cols) b.push_back(c[i]);
    auto x = linalg::solve_dense_columns(a, b, 3, 3);
    ASSERT_TRUE(x.has_value());
    for (std::size_t c = 0; c < 3; ++c) {
        auto alone = linalg::solve_dense(a, cols[c], 3);
        ASSERT_TRUE(alone.has_value());
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ((*x)[i * 3 + c], (*alone)[i]) << "column " << c << " row " << i;
    }
    auto singular = linalg::solve_dense_columns({1, 2, 2, 4}, {1, 2, 3, 4}, 2, 2);
    ASSERT_FALSE(singular.has_value());
    EXPECT_EQ(singular.error().detail, "dense system is numerically singular");
}
