// The stages of the warping solve, separately callable so that the benchmark can time them:
// assembly of the pinned lower-triangular system, its factorisation, and the solve.
#pragma once

#include <span>
#include <vector>

#include "fea/cholesky.hpp"
#include "tavrix/fea.hpp"

namespace tavrix::fea {

// The assembled system with node 0 pinned, and the three global load vectors as assembled
// (entry 0 not yet cleared).
struct WarpingSystem {
    LowerMatrix lower;
    std::vector<double> f_torsion;
    std::vector<double> f_psi;
    std::vector<double> f_phi;
};

Result<WarpingSystem> assemble_system(const Mesh& mesh, const AreaMoments& moments,
                                      std::span<const double> moduli, std::span<const double> poisson);

// Factorises into `cholesky`; the not-positive-definite error on failure.
Result<void> factorise(const WarpingSystem& system, Cholesky& cholesky);

// Solves for the three right-hand sides; consumes the load vectors.
Result<Solve> solve_system(WarpingSystem system, const Cholesky& cholesky);

}  // namespace tavrix::fea
