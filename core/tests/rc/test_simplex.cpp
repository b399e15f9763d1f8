// The two-phase simplex of the zone sizing on programmes whose optimum is known by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "tavrix/linalg.hpp"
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

namespace {

// The least objective over the basic feasible solutions of A x = b, x >= 0, found by trying
// every choice of m columns: the optimum of a bounded programme whose rows are independent.
// Nothing when no choice is feasible; `independent` tells whether some choice was regular.
std::optional<double> vertex_optimum(const std::vector<double>& c, const Rows& a, const std::vector<double>& b,
                                     bool& independent) {
    const std::size_t m = a.size(), n = c.size();
    std::optional<double> best;
    independent = false;
    if (n < m) return best;  // more rows than columns: never independent
    std::vector<std::size_t> pick(m);
    for (std::size_t i = 0; i < m; ++i) pick[i] = i;
    for (;;) {
        std::vector<double> basis(m * m);
        for (std::size_t i = 0; i < m; ++i)
            for (std::size_t k = 0; k < m; ++k) basis[i * m + k] = a[i][pick[k]];
        if (const auto x = tavrix::linalg::solve_dense(basis, b, m)) {
            independent = true;
            bool feasible = true;
            double value = 0.0;
            for (std::size_t k = 0; k < m; ++k) {
                feasible = feasible && (*x)[k] >= -1e-9;
                value += c[pick[k]] * (*x)[k];
            }
            if (feasible && (!best || value < *best)) best = value;
        }
        // The next choice of m columns out of n, in lexicographic order.
        std::size_t i = m;
        while (i > 0 && pick[i - 1] == n - m + i - 1) --i;
        if (i == 0) return best;
        ++pick[i - 1];
        for (std::size_t k = i; k < m; ++k) pick[k] = pick[k - 1] + 1;
    }
}

}  // namespace

TEST(Simplex, AgreesWithVertexEnumerationOnSmallDegenerateProgrammes) {
    // Integer coefficients in [-3, 3] (many ties and zero ratios), right-hand sides of either
    // sign, unit slack columns in some rows, and a last row sum x + s = 10 that bounds them.
    std::mt19937 rng(20261213);
    const auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int compared = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const std::size_t m = static_cast<std::size_t>(uniform(1, 4)), free_columns = static_cast<std::size_t>(uniform(2, 4));
        Rows a(m + 1);
        std::vector<double> c, b(m + 1);
        const auto add_column = [&](double cost, const std::vector<double>& column) {
            c.push_back(cost);
            for (std::size_t i = 0; i <= m; ++i) a[i].push_back(column[i]);
        };
        for (std::size_t j = 0; j < free_columns; ++j) {
            std::vector<double> column(m + 1);
            for (std::size_t i = 0; i < m; ++i) column[i] = uniform(-3, 3);
            column[m] = 1.0;
            add_column(uniform(-3, 3), column);
        }
        for (std::size_t i = 0; i < m; ++i) {
            if (uniform(0, 1) == 0) continue;
            std::vector<double> column(m + 1, 0.0);
            column[i] = uniform(0, 1) ? 1.0 : -1.0;
            add_column(0.0, column);
        }
        std::vector<double> bound(m + 1, 0.0);
        bound[m] = 1.0;
        add_column(0.0, bound);
        for (std::size_t i = 0; i < m; ++i) b[i] = uniform(-5, 5);
        b[m] = 10.0;
        bool independent = false;
        const auto expected = vertex_optimum(c, a, b, independent);
        if (!independent) continue;  // dependent rows: vertex enumeration does not decide
        const auto x = simplex(c, a, b);
        ASSERT_EQ(x.has_value(), expected.has_value()) << "trial " << trial;
        if (!x) continue;
        ++compared;
        for (std::size_t i = 0; i <= m; ++i) {
            double lhs = 0.0;
            for (std::size_t j = 0; j < c.size(); ++j) lhs += a[i][j] * (*x)[j];
            EXPECT_NEAR(lhs, b[i], 1e-9) << "trial " << trial << " row " << i;
        }
        for (const double v : *x) EXPECT_GE(v, -1e-9) << "trial " << trial;
        EXPECT_NEAR(objective(c, *x), *expected, 1e-9) << "trial " << trial;
    }
    EXPECT_GT(compared, 1000);
}

namespace {

// The tableau simplex written out densely, step by step as the algorithm is stated: the full
// (m + 1) x (n + m + 1) tableau, every entry of every row with a non-zero pivot-column entry
// updated at each pivot, the artificials still basic after phase 1 driven out before phase 2
// (their level set to 0, the lowest structural entry above 1e-12 in magnitude, or the largest
// when the lowest is below 1e-6 of it), the artificial columns priced 0 and never entering.
// The sparse solver must take the same decisions and return the same values.
struct DenseRun {
    std::optional<std::vector<double>> x;
    tavrix::rc::ec2::SimplexStats pivots;
};

DenseRun dense_simplex(const std::vector<double>& c, const Rows& a, const std::vector<double>& b) {
    const std::size_t n = c.size(), m = a.size(), w = n + m + 1;
    DenseRun out;
    if (m == 0) {
        out.x = std::vector<double>(n, 0.0);
        return out;
    }
    std::vector<std::vector<double>> t(m + 1, std::vector<double>(w, 0.0));
    std::vector<std::size_t> basis(m);
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t j = 0; j < n; ++j) t[i][j] = b[i] < 0.0 ? -a[i][j] : a[i][j];
        t[i][n + i] = 1.0;
        t[i][n + m] = b[i] < 0.0 ? -b[i] : b[i];
        basis[i] = n + i;
    }
    const auto price = [&](const std::vector<double>& cost) {
        for (std::size_t j = 0; j < n + m; ++j) {
            double sum = 0.0;
            for (std::size_t i = 0; i < m; ++i) sum += cost[basis[i]] * t[i][j];
            t[m][j] = cost[j] - sum;
        }
    };
    const auto pivot = [&](std::size_t g, std::size_t k) {
        const double p = t[g][k];
        for (std::size_t j = 0; j < w; ++j) t[g][j] /= p;
        for (std::size_t r = 0; r <= m; ++r) {
            if (r == g || t[r][k] == 0.0) continue;
            const double f = t[r][k];
            for (std::size_t j = 0; j < w; ++j) t[r][j] -= f * t[g][j];
        }
        basis[g] = k;
    };
    // False when unbounded.
    const auto run = [&](std::size_t columns, std::uint64_t& count) {
        for (;;) {
            std::size_t k = columns;
            for (std::size_t j = 0; j < columns && k == columns; ++j)
                if (t[m][j] < -1e-9) k = j;
            if (k == columns) return true;
            double best = std::numeric_limits<double>::infinity();
            std::size_t g = m;
            for (std::size_t i = 0; i < m; ++i) {
                if (!(t[i][k] > 1e-12)) continue;
                const double ratio = t[i][n + m] / t[i][k];
                if (ratio < best - 1e-12 || (ratio <= best + 1e-12 && (g == m || basis[i] < basis[g]))) {
                    best = ratio;
                    g = i;
                }
            }
            if (g == m) return false;
            pivot(g, k);
            ++count;
        }
    };
    std::vector<double> phase1(n + m, 1.0);
    std::fill(phase1.begin(), phase1.begin() + static_cast<std::ptrdiff_t>(n), 0.0);
    price(phase1);
    if (!run(n + m, out.pivots.phase1_pivots)) return out;
    double level = 0.0;
    for (std::size_t i = 0; i < m; ++i)
        if (basis[i] >= n) level += t[i][n + m];
    if (level > 1e-6) return out;
    for (std::size_t i = 0; i < m; ++i) {
        if (basis[i] < n) continue;
        std::size_t lowest = n, largest = n;
        for (std::size_t j = 0; j < n; ++j) {
            if (!(std::fabs(t[i][j]) > 1e-12)) continue;
            if (lowest == n) lowest = j;
            if (largest == n || std::fabs(t[i][j]) > std::fabs(t[i][largest])) largest = j;
        }
        if (lowest == n) continue;
        t[i][n + m] = 0.0;
        pivot(i, std::fabs(t[i][lowest]) < 1e-6 * std::fabs(t[i][largest]) ? largest : lowest);
        ++out.pivots.cleanup_pivots;
    }
    std::vector<double> phase2(n + m, 0.0);
    std::copy(c.begin(), c.end(), phase2.begin());
    price(phase2);
    if (!run(n, out.pivots.phase2_pivots)) return out;
    std::vector<double> x(n, 0.0);
    for (std::size_t i = 0; i < m; ++i)
        if (basis[i] < n) x[basis[i]] = t[i][n + m];
    out.x = std::move(x);
    return out;
}

// A's rows as the sparse programme holds them (zeros left out).
tavrix::rc::ec2::LinearProgramme sparse(const std::vector<double>& c, const Rows& a, const std::vector<double>& b) {
    tavrix::rc::ec2::LinearProgramme lp{c, {}, b};
    for (const auto& row : a) {
        lp.rows.emplace_back();
        for (std::size_t j = 0; j < c.size(); ++j)
            if (row[j] != 0.0) lp.rows.back().push_back({j, row[j]});
    }
    return lp;
}

}  // namespace

TEST(Simplex, TakesTheDecisionsOfTheDenseTableauOnRandomProgrammes) {
    // Three families: small integer programmes (ties, zero ratios, redundant rows, zero and
    // -0.0 right-hand sides), sizing-shaped ones (a few dense columns, a +1 and a -1 slack per
    // pair of rows, right-hand sides of either sign) and real-valued ones with a duplicated or
    // negated row. Every result, every value and every pivot count must agree.
    std::mt19937 rng(7);
    const auto integer = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    int solved = 0, unsolved = 0, cleaned = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const int family = trial % 3;
        std::vector<double> c, b;
        Rows a;
        if (family == 0) {
            const std::size_t m = static_cast<std::size_t>(integer(1, 5)), n = static_cast<std::size_t>(integer(1, 7));
            c.resize(n);
            for (double& v : c) v = integer(-3, 3);
            a.assign(m, std::vector<double>(n));
            for (auto& row : a)
                for (double& v : row) v = integer(0, 2) == 0 ? 0.0 : integer(-3, 3);
            if (m > 1 && integer(0, 2) == 0) a[m - 1] = a[0];  // a repeated row
            for (std::size_t i = 0; i < m; ++i) b.push_back(integer(0, 3) == 0 ? (integer(0, 1) ? 0.0 : -0.0) : integer(-4, 4));
        } else if (family == 1) {
            const std::size_t zones = static_cast<std::size_t>(integer(1, 4)), pairs = static_cast<std::size_t>(integer(1, 6));
            const std::size_t n = zones + 2 * pairs;
            c.assign(n, 0.0);
            std::fill(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(zones), 1.0);
            for (std::size_t k = 0; k < pairs; ++k) {
                std::vector<double> g(zones);
                for (double& v : g) v = integer(0, 4) == 0 ? 0.0 : real(-2, 2);
                const double strain = real(-4, 4);
                for (int side = 0; side < 2; ++side) {
                    std::vector<double> row(n, 0.0);
                    std::copy(g.begin(), g.end(), row.begin());
                    row[zones + 2 * k + static_cast<std::size_t>(side)] = side == 0 ? 1.0 : -1.0;
                    a.push_back(row);
                    b.push_back((side == 0 ? 45.0 : -3.5) - strain);
                }
            }
        } else {
            const std::size_t m = static_cast<std::size_t>(integer(2, 5)), n = static_cast<std::size_t>(integer(2, 8));
            c.resize(n);
            for (double& v : c) v = real(-1, 2);
            a.assign(m, std::vector<double>(n));
            for (auto& row : a)
                for (double& v : row) v = integer(0, 3) == 0 ? 0.0 : real(-1, 1);
            b.resize(m);
            for (double& v : b) v = real(-1, 1);
            const std::size_t copy = static_cast<std::size_t>(integer(1, static_cast<int>(m) - 1));
            const double factor = integer(0, 1) ? 1.0 : -1.0;
            for (std::size_t j = 0; j < n; ++j) a[copy][j] = factor * a[0][j];
            b[copy] = factor * b[0];
        }
        const DenseRun dense = dense_simplex(c, a, b);
        tavrix::rc::ec2::SimplexStats pivots;
        const auto x = simplex(sparse(c, a, b), &pivots);
        ASSERT_EQ(x.has_value(), dense.x.has_value()) << "trial " << trial;
        if (x) {
            ++solved;
            EXPECT_EQ(*x, *dense.x) << "trial " << trial;
        } else {
            ++unsolved;
        }
        EXPECT_EQ(pivots.phase1_pivots, dense.pivots.phase1_pivots) << "trial " << trial;
        if (x) {
            EXPECT_EQ(pivots.cleanup_pivots, dense.pivots.cleanup_pivots) << "trial " << trial;
            EXPECT_EQ(pivots.phase2_pivots, dense.pivots.phase2_pivots) << "trial " << trial;
        }
        if (dense.pivots.cleanup_pivots > 0) ++cleaned;
    }
    // Each outcome occurs often enough for the comparison to mean something.
    EXPECT_GT(solved, 500);
    EXPECT_GT(unsolved, 100);
    EXPECT_GT(cleaned, 20);
}
