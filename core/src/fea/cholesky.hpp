// The sparse Cholesky factorisation of the warping system (CHOLMOD through Eigen), kept out
// of the public headers so that only the assembly sees Eigen and CHOLMOD.
#pragma once

#include <Eigen/CholmodSupport>
#include <Eigen/SparseCore>
#include <array>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "fea/dense_kernels.hpp"
#include "tavrix/error.hpp"

namespace tavrix::fea {

// Compressed-column matrix holding the upper triangle of the symmetric system, its rows and
// columns already in elimination order.
using SystemMatrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;

// Supernodal L·Lᵀ of a symmetric positive-definite matrix given by its upper triangle, in the
// order it is given: the assembly numbers the unknowns in a fill-reducing order, so CHOLMOD
// neither orders nor permutes, and its factorisation reads the columns of the upper triangle as
// they stand. Eigen's own wrapper would dereference a failed symbolic analysis; this one checks
// every CHOLMOD step and names the failure.
class Cholesky : public Eigen::CholmodBase<SystemMatrix, Eigen::Upper, Cholesky> {
    using Base = Eigen::CholmodBase<SystemMatrix, Eigen::Upper, Cholesky>;

public:
    Cholesky();
    Cholesky(const Cholesky&) = delete;
    Cholesky& operator=(const Cholesky&) = delete;

    // The symbolic analysis (elimination tree, supernodes). It reads the matrix's pattern
    // (column starts and rows) and never its values, so the values may be written meanwhile by
    // another thread. `numeric` must then be given the matrix only after its entries have been
    // checked finite (see `first_non_finite`). On failure, the solver's own description
    // (exhausted memory, an index overflow).
    std::expected<void, std::string> analyse(const SystemMatrix& upper);
    // The numeric factorisation after `analyse` of the same pattern. On failure, the solver's
    // description of what went wrong (a non-positive pivot and its place in the elimination
    // order, exhausted memory).
    std::expected<void, std::string> numeric(const SystemMatrix& upper);
};

// The first entry, by columns, that is infinite or NaN, as (row, column); none if all are
// finite. A degenerate element leaves such entries, and optimised LAPACK kernels test a pivot
// with "<= 0", which a NaN passes, so such a matrix must never reach the factorisation.
std::optional<std::pair<int, int>> first_non_finite(const SystemMatrix& matrix);

// One solve for three right-hand sides given in another numbering of the unknowns than the
// factor's: unknown j of the factor is entry node[j] of each right-hand side and of each solution.
// Returns the three solutions in the same order.
Result<std::array<std::vector<double>, 3>> solve_three(const Cholesky& factor, std::span<const int> node,
                                                       std::array<std::span<const double>, 3> rhs);

}  // namespace tavrix::fea
