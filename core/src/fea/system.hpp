// The warping solve in its three stages, each callable on its own so that the benchmark can
// time them; `assemble_and_solve_weighted` runs them in order. No Eigen or CHOLMOD type
// shows here.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "tavrix/fea.hpp"

namespace tavrix::fea {

class StagedSolve {
public:
    StagedSolve();
    ~StagedSolve();
    StagedSolve(StagedSolve&&) noexcept;
    StagedSolve& operator=(StagedSolve&&) noexcept;

    // The pinned system (its upper triangle, numbered in elimination order) and the three global
    // load vectors; the symbolic analysis runs meanwhile, on the matrix's pattern.
    Result<void> assemble(const Mesh& mesh, const AreaMoments& moments, std::span<const double> moduli,
                          std::span<const double> poisson, ShearLoads shear_loads = ShearLoads::AsAssembled);
    // Symbolic analysis (elimination tree and the supernodes); `assemble` has run it
    // already, so this does nothing after a successful assembly.
    Result<void> analyse();
    // Numeric factorisation; the assembled matrix is released afterwards.
    Result<void> factorise();
    // One solve for the three right-hand sides; hands over the load vectors.
    Result<Solve> solve();

    // A copy of the assembled system as its lower triangle in the mesh's node numbering,
    // compressed by columns, and of the three loads as the solve takes them (for the
    // benchmark's reference solve of the same system).
    struct LowerTriangle {
        std::vector<int> column_start;
        std::vector<int> row;
        std::vector<double> value;
    };
    LowerTriangle lower_triangle() const;
    std::array<std::vector<double>, 3> right_hand_sides() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tavrix::fea
