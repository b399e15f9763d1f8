// CHOLMOD's dense factorisation runs on the engine's own kernels (not on whichever BLAS the
// process loaded first), which is what lets concurrent factorisations run without taking turns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "fea/cholesky.hpp"
#include "fea/dense_kernels.hpp"
#include "tavrix/fea.hpp"
#include "tavrix/mesh.hpp"

using namespace tavrix;

TEST(DenseKernels, TheFactorisationOfAMeshReachesTheEngineKernels) {
    // Two six-node triangles forming a unit square.
    std::vector<Point> nodes = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<std::array<std::uint64_t, 3>> tris = {{0, 1, 2}, {0, 2, 3}};
    auto mesh = Mesh::from_t3(std::move(nodes), tris, {});
    ASSERT_TRUE(mesh.has_value());
    auto solve = fea::assemble_and_solve(*mesh, Mesh::area_moments(*mesh), 0.3);
    ASSERT_TRUE(solve.has_value());
    EXPECT_TRUE(fea::dense_kernels_reached());
}

TEST(DenseKernels, TheFactorisationKeepsNoClock) {
    // A grid Laplacian, shifted to be positive definite, large enough for supernodes with dense
    // calls: CHOLMOD counts the calls, and the time it records for them stays exactly zero,
    // since its clock is the engine's, which stands still.
    constexpr int side = 40, n = side * side;
    std::vector<Eigen::Triplet<double>> entries;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int k = y * side + x;
            entries.emplace_back(k, k, 4.5);
            if (x > 0) entries.emplace_back(k - 1, k, -1.0);
            if (y > 0) entries.emplace_back(k - side, k, -1.0);
        }
    }
    fea::SystemMatrix upper(n, n);
    upper.setFromTriplets(entries.begin(), entries.end());
    fea::Cholesky factor;
    ASSERT_TRUE(factor.analyse(upper));
    ASSERT_TRUE(factor.numeric(upper));
    const cholmod_common& c = factor.cholmod();
    EXPECT_GT(c.CHOLMOD_CPU_GEMM_CALLS + c.CHOLMOD_CPU_SYRK_CALLS + c.CHOLMOD_CPU_TRSM_CALLS, 0);
    EXPECT_EQ(c.CHOLMOD_CPU_GEMM_TIME, 0.0);
    EXPECT_EQ(c.CHOLMOD_CPU_SYRK_TIME, 0.0);
    EXPECT_EQ(c.CHOLMOD_CPU_TRSM_TIME, 0.0);
    EXPECT_EQ(c.CHOLMOD_CPU_POTRF_TIME, 0.0);
}

// The level-3 routines CHOLMOD calls, as the engine defines them, against plain sums written
// out here. Sizes run across the point where blocks are split in halves, with leading
// dimensions larger than the blocks.
extern "C" {
void dsyrk_(const char*, const char*, const int*, const int*, const double*, const double*, const int*, const double*,
            double*, const int*);
void dtrsm_(const char*, const char*, const char*, const char*, const int*, const int*, const double*, const double*,
            const int*, double*, const int*);
void dpotrf_(const char*, const int*, double*, const int*, int*);
}

namespace {

struct Matrix {
    int rows, cols, ld;
    std::vector<double> v;
    Matrix(int r, int c, int pad = 3) : rows(r), cols(c), ld(r + pad), v(static_cast<std::size_t>(ld) * c + 1) {}
    double& operator()(int i, int j) { return v[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * ld]; }
    double operator()(int i, int j) const { return v[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * ld]; }
};

Matrix random_matrix(int r, int c, unsigned seed) {
    Matrix m(r, c);
    std::uint64_t s = seed * 2654435761u + 1;
    for (double& x : m.v) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        x = static_cast<double>(s >> 11) / 9007199254740992.0 - 0.5;
    }
    return m;
}

// A well-conditioned lower triangular factor: a unit-weighted diagonal above the row sums.
Matrix lower_factor(int n, unsigned seed) {
    Matrix l = random_matrix(n, n, seed);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < j; ++i) l(i, j) = 0.0;
        l(j, j) = 2.0 + 0.01 * j;
    }
    return l;
}

// op(a) op(b), summed plainly (op: transposed when the flag says so).
Matrix product(const Matrix& a, bool ta, const Matrix& b, bool tb) {
    const int rows = ta ? a.cols : a.rows, inner = ta ? a.rows : a.cols, cols = tb ? b.rows : b.cols;
    Matrix c(rows, cols);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            double sum = 0.0;
            for (int p = 0; p < inner; ++p) sum += (ta ? a(p, i) : a(i, p)) * (tb ? b(j, p) : b(p, j));
            c(i, j) = sum;
        }
    }
    return c;
}

// `m` with every entry divided by `d`.
Matrix divided(Matrix m, double d) {
    for (double& x : m.v) x /= d;
    return m;
}

class DenseKernelSizes : public ::testing::TestWithParam<int> {};

TEST_P(DenseKernelSizes, SyrkFillsTheLowerTriangleOnly) {
    const int n = GetParam(), k = 7;
    const Matrix a = random_matrix(n, k, 1);
    Matrix c = random_matrix(n, n, 2);
    const Matrix before = c;
    const double alpha = -1.5, beta = 0.5;
    dsyrk_("L", "N", &n, &k, &alpha, a.v.data(), &a.ld, &beta, c.v.data(), &c.ld);
    const Matrix aat = product(a, false, a, true);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            if (i < j) {
                EXPECT_EQ(c(i, j), before(i, j)) << "upper entry " << i << ", " << j;
                continue;
            }
            EXPECT_NEAR(c(i, j), alpha * aat(i, j) + beta * before(i, j), 1e-13) << i << ", " << j;
        }
    }
}

TEST_P(DenseKernelSizes, SyrkWithBetaZeroIgnoresWhatCHeld) {
    const int n = GetParam(), k = 5;
    const Matrix a = random_matrix(n, k, 3);
    Matrix c(n, n);
    for (double& x : c.v) x = std::nan("");
    const double alpha = 1.0, beta = 0.0;
    dsyrk_("L", "N", &n, &k, &alpha, a.v.data(), &a.ld, &beta, c.v.data(), &c.ld);
    const Matrix aat = product(a, false, a, true);
    for (int j = 0; j < n; ++j) {
        for (int i = j; i < n; ++i) EXPECT_NEAR(c(i, j), aat(i, j), 1e-13);
    }
}

TEST_P(DenseKernelSizes, TriangularSolvesUndoTheirProducts) {
    const int n = GetParam(), m = 9;
    const Matrix l = lower_factor(n, 4);
    const double alpha = 2.0;
    {
        // Right side, transposed: X Lᵀ = alpha B for X known, B = X Lᵀ / alpha.
        const Matrix x = random_matrix(m, n, 5);
        Matrix b = divided(product(x, false, l, true), alpha);
        dtrsm_("R", "L", "T", "N", &m, &n, &alpha, l.v.data(), &l.ld, b.v.data(), &b.ld);
        for (int i = 0; i < m; ++i) {
            for (int j = 0; j < n; ++j) EXPECT_NEAR(b(i, j), x(i, j), 1e-12) << i << ", " << j;
        }
    }
    for (const char* t : {"N", "T"}) {
        // Left side: op(L) X = alpha B.
        const int r = 3;
        const Matrix x = random_matrix(n, r, 6);
        Matrix b = divided(product(l, *t == 'T', x, false), alpha);
        dtrsm_("L", "L", t, "N", &n, &r, &alpha, l.v.data(), &l.ld, b.v.data(), &b.ld);
        for (int j = 0; j < r; ++j) {
            for (int i = 0; i < n; ++i) EXPECT_NEAR(b(i, j), x(i, j), 1e-12) << t << " " << i << ", " << j;
        }
    }
}

TEST_P(DenseKernelSizes, CholeskyRecoversTheFactorAndReportsTheFirstBadMinor) {
    const int n = GetParam();
    const Matrix l = lower_factor(n, 7);
    const Matrix a = product(l, false, l, true);
    Matrix f = a;
    int info = -1;
    dpotrf_("L", &n, f.v.data(), &f.ld, &info);
    EXPECT_EQ(info, 0);
    for (int j = 0; j < n; ++j) {
        for (int i = j; i < n; ++i) EXPECT_NEAR(f(i, j), l(i, j), 1e-11) << i << ", " << j;
    }
    // Spoil the pivot of column q: the leading minor of order q + 1 is the first one that is not
    // positive definite (the diagonal entry made less than the squared norm of the row of L).
    const int q = n / 2;
    Matrix g = a;
    double row = 0.0;
    for (int p = 0; p < q; ++p) row += l(q, p) * l(q, p);
    g(q, q) = row - 1.0;
    dpotrf_("L", &n, g.v.data(), &g.ld, &info);
    EXPECT_EQ(info, q + 1);
}

INSTANTIATE_TEST_SUITE_P(AcrossTheSplit, DenseKernelSizes, ::testing::Values(1, 2, 15, 16, 17, 33, 40, 70));

}  // namespace

TEST(DenseKernels, ASolveWithAlphaZeroGivesZeros) {
    // The BLAS reads neither the factor nor B when alpha is 0: B becomes 0, whatever it held.
    for (const int n : {5, 40}) {
        const Matrix l = lower_factor(n, 8);
        const double alpha = 0.0;
        for (const char* side : {"R", "L"}) {
            Matrix b(n, n);
            for (double& x : b.v) x = std::nan("");
            dtrsm_(side, "L", *side == 'R' ? "T" : "N", "N", &n, &n, &alpha, l.v.data(), &l.ld, b.v.data(), &b.ld);
            for (int j = 0; j < n; ++j) {
                for (int i = 0; i < n; ++i) EXPECT_EQ(b(i, j), 0.0) << side << " " << n << ": " << i << ", " << j;
            }
        }
    }
}
