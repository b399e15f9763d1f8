// The one dense solver: small square systems by Gaussian elimination with partial pivoting.
#pragma once

#include <cstddef>
#include <vector>

#include "tavrix/error.hpp"

namespace tavrix::linalg {

// Solves A x = b for the row-major n x n matrix A; both inputs are consumed as work space.
// A pivot below 1e-12 * max(1, max |A|) fails with SingularWarpingSystem. Sizes that do not
// match n are a caller's programming error and abort with an internal failure.
Result<std::vector<double>> solve_dense(std::vector<double> a, std::vector<double> b, std::size_t n);

// The same elimination carrying m right-hand sides at once: `b` and the result are row-major
// n x m (column c is the c-th system). Each column's unknowns are bit-identical to those of
// solve_dense on that column alone; the matrix is eliminated once.
Result<std::vector<double>> solve_dense_columns(std::vector<double> a, std::vector<double> b, std::size_t n,
                                                std::size_t m);

}  // namespace tavrix::linalg
