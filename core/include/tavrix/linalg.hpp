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

}  // namespace tavrix::linalg
