#include "fea/small_dense.hpp"

#include <cmath>
#include <cstddef>

namespace tavrix::fea::small {
namespace {

std::size_t at(int i, int j, int ld) { return static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * ld; }

// Column c (rows from `from`) times beta; zero when beta is zero, whatever it held.
inline void scale_column(double* c, int from, int to, double beta) {
    if (beta == 0.0) {
        for (int i = from; i < to; ++i) c[i] = 0.0;
    } else if (beta != 1.0) {
        for (int i = from; i < to; ++i) c[i] *= beta;
    }
}

// y[from, to) -= sum over q < count of t[q] x_q[from, to), four columns at a time: the target
// column is read and written once per four.
inline void subtract_columns(double* y, int from, int to, const double* t, const double* const* x, int count) {
    int q = 0;
    for (; q + 4 <= count; q += 4) {
        const double t0 = t[q], t1 = t[q + 1], t2 = t[q + 2], t3 = t[q + 3];
        const double *x0 = x[q], *x1 = x[q + 1], *x2 = x[q + 2], *x3 = x[q + 3];
        for (int i = from; i < to; ++i) y[i] -= t0 * x0[i] + t1 * x1[i] + t2 * x2[i] + t3 * x3[i];
    }
    for (; q < count; ++q) {
        const double tq = t[q];
        const double* xq = x[q];
        for (int i = from; i < to; ++i) y[i] -= tq * xq[i];
    }
}

// y[from, to) -= sum over q < count of weight(q) column(q)[from, to): the columns and weights
// gathered in chunks so that no call needs the heap.
template <class Column, class Weight>
void subtract_sum(double* y, int from, int to, int count, Column column, Weight weight) {
    constexpr int kChunk = 64;
    double t[kChunk];
    const double* x[kChunk];
    for (int q0 = 0; q0 < count; q0 += kChunk) {
        const int size = count - q0 < kChunk ? count - q0 : kChunk;
        for (int q = 0; q < size; ++q) {
            x[q] = column(q0 + q);
            t[q] = weight(q0 + q);
        }
        subtract_columns(y, from, to, t, x, size);
    }
}

// B := 0: a solve with alpha zero, whatever B held (the BLAS then reads neither L nor B).
void zero(int m, int n, double* b, int ldb) {
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < m; ++i) b[at(i, j, ldb)] = 0.0;
    }
}

}  // namespace

void syrk_lower(int n, int k, double alpha, const double* a, int lda, double beta, double* c, int ldc) {
    for (int j = 0; j < n; ++j) {
        double* cj = c + at(0, j, ldc);
        scale_column(cj, j, n, beta);
        if (alpha == 0.0) continue;
        subtract_sum(
            cj, j, n, k, [&](int l) { return a + at(0, l, lda); }, [&](int l) { return -alpha * a[at(j, l, lda)]; });
    }
}

void trsm_right_lower_transposed(int m, int n, double alpha, const double* l, int ldl, double* b, int ldb) {
    if (alpha == 0.0) return zero(m, n, b, ldb);
    // X Lᵀ = alpha B column by column: X_j = (alpha B_j - sum over p < j of L_jp X_p) / L_jj.
    for (int j = 0; j < n; ++j) {
        double* bj = b + at(0, j, ldb);
        if (alpha != 1.0) {
            for (int i = 0; i < m; ++i) bj[i] *= alpha;
        }
        subtract_sum(
            bj, 0, m, j, [&](int p) { return b + at(0, p, ldb); }, [&](int p) { return l[at(j, p, ldl)]; });
        const double d = l[at(j, j, ldl)];
        for (int i = 0; i < m; ++i) bj[i] /= d;
    }
}

void trsm_left_lower(bool transposed, int m, int n, double alpha, const double* l, int ldl, double* b, int ldb) {
    if (alpha == 0.0) return zero(m, n, b, ldb);
    // The right-hand sides are taken together, so that each column of L is read once for all.
    for (int j0 = 0; j0 < n; j0 += 4) {
        const int r = n - j0 < 4 ? n - j0 : 4;
        double* x[4];
        for (int q = 0; q < r; ++q) {
            x[q] = b + at(0, j0 + q, ldb);
            if (alpha != 1.0) {
                for (int i = 0; i < m; ++i) x[q][i] *= alpha;
            }
        }
        if (!transposed) {
            // L X = B forwards: row p of X, then its share taken from the rows below.
            for (int p = 0; p < m; ++p) {
                const double* lp = l + at(0, p, ldl);
                for (int q = 0; q < r; ++q) {
                    const double xp = x[q][p] / lp[p];
                    x[q][p] = xp;
                    for (int i = p + 1; i < m; ++i) x[q][i] -= xp * lp[i];
                }
            }
        } else {
            // Lᵀ X = B backwards: row p of X from column p of L below the diagonal.
            for (int p = m - 1; p >= 0; --p) {
                const double* lp = l + at(0, p, ldl);
                for (int q = 0; q < r; ++q) {
                    double sum = x[q][p];
                    for (int i = p + 1; i < m; ++i) sum -= lp[i] * x[q][i];
                    x[q][p] = sum / lp[p];
                }
            }
        }
    }
}

int potrf_lower(int n, double* a, int lda) {
    for (int j = 0; j < n; ++j) {
        double* aj = a + at(0, j, lda);
        subtract_sum(
            aj, j, n, j, [&](int p) { return a + at(0, p, lda); }, [&](int p) { return a[at(j, p, lda)]; });
        const double d = aj[j];
        if (!(d > 0.0)) return j + 1;
        const double r = std::sqrt(d);
        aj[j] = r;
        for (int i = j + 1; i < n; ++i) aj[i] /= r;
    }
    return 0;
}

}  // namespace tavrix::fea::small
