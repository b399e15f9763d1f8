// The elimination order of the warping system taken from the mesh: every node once, each
// midside node before both corners of its edge, a node in no element last. (That a solve in
// this order gives the closed-form results is checked by the warping tests.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fea/ordering.hpp"
#include "tavrix/mesh.hpp"
#include "test_mesh_shapes.hpp"

using namespace tavrix;
using namespace tavrix::testing_mesh;

namespace {

// position[v] = the step at which node v is eliminated; every node exactly once.
std::vector<int> positions(const std::vector<int>& order, std::size_t n) {
    std::vector<int> position(n, -1);
    for (std::size_t k = 0; k < order.size(); ++k) {
        EXPECT_GE(order[k], 0);
        EXPECT_LT(static_cast<std::size_t>(order[k]), n);
        if (order[k] < 0 || static_cast<std::size_t>(order[k]) >= n) continue;
        EXPECT_EQ(position[order[k]], -1) << "node " << order[k] << " eliminated twice";
        position[order[k]] = static_cast<int>(k);
    }
    return position;
}

void expect_midside_nodes_first(const Mesh& mesh, const std::vector<int>& position) {
    for (const Tri6& e : mesh.elements) {
        const std::uint64_t corner[3] = {e.c0, e.c1, e.c2}, midside[3] = {e.m01, e.m12, e.m20};
        for (int i = 0; i < 3; ++i) {
            EXPECT_LT(position[midside[i]], position[corner[i]]);
            EXPECT_LT(position[midside[i]], position[corner[(i + 1) % 3]]);
        }
    }
}

}  // namespace

TEST(EliminationOrder, EveryNodeOnceAndEachMidsideNodeBeforeItsEdgesCorners) {
    const Ring outline = {{0, 0}, {200, 0}, {200, 15}, {105, 15}, {105, 285}, {200, 285}, {200, 300},
                          {0, 300}, {0, 285}, {95, 285}, {95, 15}, {0, 15}};
    auto mesh = Mesh::generate_with_seeds(geometry_of({Polygon{outline, {}}}), MeshOptions{20.0, 30.0, 200000}, {});
    ASSERT_TRUE(mesh.has_value());
    auto order = fea::corner_graph_order(mesh->elements, mesh->nodes.size());
    ASSERT_TRUE(order.has_value()) << order.error();
    ASSERT_EQ(order->size(), mesh->nodes.size());
    const std::vector<int> position = positions(*order, mesh->nodes.size());
    EXPECT_EQ(std::count(position.begin(), position.end(), -1), 0);
    expect_midside_nodes_first(*mesh, position);
}

TEST(EliminationOrder, NodesInNoElementComeLastInTheirOwnOrder) {
    // Two elements sharing the edge 1-2 (nodes 0..8), then nodes 9 and 10 in no element.
    const std::vector<Tri6> elements = {{0, 1, 2, 3, 4, 5}, {2, 1, 6, 4, 7, 8}};
    auto order = fea::corner_graph_order(elements, 11);
    ASSERT_TRUE(order.has_value()) << order.error();
    ASSERT_EQ(order->size(), 11u);
    const std::vector<int> position = positions(*order, 11);
    EXPECT_EQ((*order)[9], 9);
    EXPECT_EQ((*order)[10], 10);
    Mesh mesh;
    mesh.elements = elements;
    expect_midside_nodes_first(mesh, position);

    // Without elements every node is in none: the order is the numbering.
    auto none = fea::corner_graph_order({}, 3);
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(*none, (std::vector<int>{0, 1, 2}));
}

TEST(EliminationOrder, AnElementNamingACornerTwiceIsOrdered) {
    // Imported meshes may name one corner twice in an element (here corner 0, beside a good
    // element on the edge 0-1); and an element may be all one corner.
    const std::vector<Tri6> elements = {{0, 0, 1, 2, 3, 3}, {0, 1, 4, 5, 6, 7}, {8, 8, 8, 9, 9, 9}};
    auto order = fea::corner_graph_order(elements, 10);
    ASSERT_TRUE(order.has_value()) << order.error();
    ASSERT_EQ(order->size(), 10u);
    const std::vector<int> position = positions(*order, 10);
    EXPECT_EQ(std::count(position.begin(), position.end(), -1), 0);
}
