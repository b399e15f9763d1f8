/*
 * Solves a dense linear system A·X = B by Gaussian elimination with partial pivoting, then back
 * substitution. A is row-major n by n and B is row-major n by m, with one right-hand side per
 * column. solve_dense is the one-column case of solve_dense_columns. Both take their inputs by
 * value and overwrite those copies in place as the elimination proceeds.
 */
#include <cmath>
#include <stdexcept>
#include <utility>

#include "tavrix/linalg.hpp"

namespace tavrix::linalg {

Result<std::vector<double>> solve_dense(std::vector<double> a, std::vector<double> b, std::size_t n) {
    if (a.size() != n * n) throw std::logic_error("solve_dense: matrix size mismatch");
    if (b.size() != n) throw std::logic_error("solve_dense: rhs size mismatch");
    return solve_dense_columns(std::move(a), std::move(b), n, 1);
}

Result<std::vector<double>> solve_dense_columns(std::vector<double> a, std::vector<double> b, std::size_t n,
                                                std::size_t m) {
    // A size mismatch is a bug of the caller, not an input error: the binding boundary turns
    // this into the runtime-failure exception.
    if (a.size() != n * n) throw std::logic_error("solve_dense: matrix size mismatch");
    if (b.size() != n * m) throw std::logic_error("solve_dense: rhs size mismatch");

    double largest = 0.0;
    for (double v : a) largest = std::fmax(largest, std::fabs(v));  // NaN entries passed over
    // The singularity threshold scales with the largest entry but never drops below 1e-12: a
    // largest entry of 1e6 gives 1e-6, and a matrix whose entries are all under 1 keeps 1e-12.
    const double tol = 1e-12 * std::fmax(1.0, largest);

    for (std::size_t k = 0; k < n; ++k) {
        std::size_t p = k;
        double best = std::fabs(a[k * n + k]);
        for (std::size_t i = k + 1; i < n; ++i) {
            const double v = std::fabs(a[i * n + k]);
            if (v > best) {
                best = v;
                p = i;
            }
        }
        // A pivot column whose largest remaining magnitude is below tol refuses the whole solve,
        // and no partial result is returned.
        if (best < tol) return fail(ErrorKind::SingularWarpingSystem, "dense system is numerically singular");
        if (p != k) {
            for (std::size_t j = 0; j < n; ++j) std::swap(a[k * n + j], a[p * n + j]);
            // Rows of B are swapped together with rows of A so that every right-hand side stays
            // paired with its equation.
            for (std::size_t c = 0; c < m; ++c) std::swap(b[k * m + c], b[p * m + c]);
        }
        const double pivot = a[k * n + k];
        for (std::size_t i = k + 1; i < n; ++i) {
            const double f = a[i * n + k] / pivot;
            if (f == 0.0) continue;
            for (std::size_t j = k; j < n; ++j) a[i * n + j] -= f * a[k * n + j];
            for (std::size_t c = 0; c < m; ++c) b[i * m + c] -= f * b[k * m + c];
        }
    }
    // Each column sees exactly the operations a solve of it alone would.
    std::vector<double> x(n * m, 0.0);
    for (std::size_t c = 0; c < m; ++c) {
        // i runs from n-1 down to 0; the i-- > 0 form stops without wrapping the unsigned index,
        // and n = 0 leaves x empty.
        for (std::size_t i = n; i-- > 0;) {
            double sum = b[i * m + c];
            for (std::size_t j = i + 1; j < n; ++j) sum -= a[i * n + j] * x[j * m + c];
            x[i * m + c] = sum / a[i * n + i];
        }
    }
    return x;
}

}  // namespace tavrix::linalg
