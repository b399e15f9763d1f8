// CHOLMOD's dense factorisation runs on the engine's own kernels (not on whichever BLAS the
// process loaded first), which is what lets concurrent factorisations run without taking turns.
#include <gtest/gtest.h>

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
