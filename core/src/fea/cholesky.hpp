// The sparse Cholesky factorisation of the warping system (CHOLMOD through Eigen), kept out
// of the public headers so that only the assembly sees Eigen and CHOLMOD.
#pragma once

#include <Eigen/CholmodSupport>
#include <Eigen/SparseCore>
#include <array>
#include <vector>

#include "fea/dense_kernels.hpp"
#include "tavrix/error.hpp"

namespace tavrix::fea {

// Compressed-column matrix holding the lower triangle of the symmetric system.
using LowerMatrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;

// Supernodal L·Lᵀ of a symmetric positive-definite matrix given by its lower triangle, with
// an approximate-minimum-degree ordering. Eigen's own wrapper would dereference a failed
// symbolic analysis; this one checks every CHOLMOD step and names the failure.
class Cholesky : public Eigen::CholmodBase<LowerMatrix, Eigen::Lower, Cholesky> {
    using Base = Eigen::CholmodBase<LowerMatrix, Eigen::Lower, Cholesky>;

public:
    Cholesky();
    Cholesky(const Cholesky&) = delete;
    Cholesky& operator=(const Cholesky&) = delete;

    // Symbolic analysis then numeric factorisation. On failure, the solver's own
    // description of what went wrong (a non-positive pivot and its place in the
    // elimination order, exhausted memory, an index overflow).
    std::expected<void, std::string> factor(const LowerMatrix& lower);
    // The two steps of `factor` on their own: `numeric` after `analyse` of the same matrix.
    // `analyse` first refuses a matrix with a non-finite entry (see `finite_entries`).
    std::expected<void, std::string> analyse(const LowerMatrix& lower);
    // The symbolic analysis alone: it reads the matrix's pattern (column starts and rows) and
    // never its values, so the values may be written meanwhile by another thread. `numeric`
    // must then be given the matrix only after `finite_entries` has passed it. With an
    // elimination order (order[k] the column eliminated k-th, each once), that order is used
    // in place of minimum degree on the matrix.
    std::expected<void, std::string> analyse_pattern(const LowerMatrix& lower, std::vector<int> order = {});
    std::expected<void, std::string> numeric(const LowerMatrix& lower);

    std::size_t size() const;
};

// Refuses a matrix with an infinite or NaN entry (a degenerate element leaves them), naming the
// first one. Optimised LAPACK kernels test a pivot with "<= 0", which a NaN passes, so such a
// matrix must never reach the factorisation.
std::expected<void, std::string> finite_entries(const LowerMatrix& lower);

// One solve for three right-hand sides, given as the columns of one n x 3 matrix; returns
// the three solutions in the same order.
Result<std::array<std::vector<double>, 3>> solve_three(const Cholesky& factor,
                                                       const std::vector<double>& b0,
                                                       const std::vector<double>& b1,
                                                       const std::vector<double>& b2);

}  // namespace tavrix::fea
