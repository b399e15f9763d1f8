// The node numbering along a space-filling curve: the same mesh under new numbers (node 0
// kept, every element on the same six points, regions with their elements), neighbours with
// near numbers, and a warping solution that does not depend on the numbering.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "mesh/curve_order.hpp"
#include "tavrix/fea.hpp"
#include "tavrix/mesh.hpp"
#include "test_mesh_shapes.hpp"

using namespace tavrix;
using namespace tavrix::testing_mesh;

namespace {

using Points6 = std::array<Point, 6>;

bool before(const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

Points6 points_of(const Mesh& m, const Tri6& e) {
    return {m.nodes[e.c0], m.nodes[e.c1], m.nodes[e.c2], m.nodes[e.m01], m.nodes[e.m12], m.nodes[e.m20]};
}

// Every element as its six points (in Tri6 order) with its region, sorted: the mesh without
// its numbering.
std::vector<std::pair<Points6, std::uint64_t>> physical(const Mesh& m) {
    std::vector<std::pair<Points6, std::uint64_t>> out;
    for (std::size_t e = 0; e < m.elements.size(); ++e) out.push_back({points_of(m, m.elements[e]), m.regions[e]});
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        for (int i = 0; i < 6; ++i) {
            if (before(a.first[i], b.first[i])) return true;
            if (before(b.first[i], a.first[i])) return false;
        }
        return a.second < b.second;
    });
    return out;
}

// Median over elements of the largest difference between two node numbers of one element.
std::uint64_t median_spread(const Mesh& m) {
    std::vector<std::uint64_t> spread;
    for (const Tri6& e : m.elements) {
        const auto i = fea::element_indices(e);
        spread.push_back(*std::max_element(i.begin(), i.end()) - *std::min_element(i.begin(), i.end()));
    }
    std::nth_element(spread.begin(), spread.begin() + spread.size() / 2, spread.end());
    return spread[spread.size() / 2];
}

// A structured mesh of a w x h strip of 2·nx·ny triangles, its corner nodes numbered in a
// shuffled order; regions: 0 on the left half, 1 on the right.
Mesh shuffled_strip(int nx, int ny, double w, double h) {
    const int corners = (nx + 1) * (ny + 1);
    std::vector<std::uint64_t> number(corners);
    std::iota(number.begin(), number.end(), 0);
    std::shuffle(number.begin(), number.end(), std::mt19937_64(7));
    std::vector<Point> nodes(corners);
    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i) nodes[number[j * (nx + 1) + i]] = {w * i / nx, h * j / ny};
    }
    std::vector<std::array<std::uint64_t, 3>> tris;
    std::vector<std::uint64_t> regions;
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            const std::uint64_t a = number[j * (nx + 1) + i], b = number[j * (nx + 1) + i + 1];
            const std::uint64_t c = number[(j + 1) * (nx + 1) + i + 1], d = number[(j + 1) * (nx + 1) + i];
            tris.push_back({a, b, c});
            tris.push_back({a, c, d});
            regions.insert(regions.end(), 2, 2 * i < nx ? 0 : 1);
        }
    }
    auto mesh = Mesh::from_t3(std::move(nodes), tris, std::move(regions));
    EXPECT_TRUE(mesh.has_value());
    return std::move(*mesh);
}

}  // namespace

TEST(MeshOrder, RenumberingKeepsNodeZeroAndEveryElementOnItsPointsWithItsRegion) {
    const Mesh original = shuffled_strip(60, 8, 600.0, 40.0);
    Mesh ordered = original;
    mesh::order_along_curve(ordered);

    EXPECT_EQ(ordered.nodes[0], original.nodes[0]);
    std::vector<Point> a = original.nodes, b = ordered.nodes;
    std::sort(a.begin(), a.end(), before);
    std::sort(b.begin(), b.end(), before);
    EXPECT_EQ(a, b);
    EXPECT_EQ(physical(ordered), physical(original));
    EXPECT_EQ(ordered.n_corner, original.n_corner);
    // Elements follow the nodes: sorted by their lowest node number.
    for (std::size_t e = 1; e < ordered.elements.size(); ++e) {
        const auto p = fea::element_indices(ordered.elements[e - 1]), q = fea::element_indices(ordered.elements[e]);
        EXPECT_LE(*std::min_element(p.begin(), p.end()), *std::min_element(q.begin(), q.end()));
    }
}

TEST(MeshOrder, SortsAreStableOnLargeMeshes) {
    // Enough nodes and elements for the sorts to work in many chunks and buckets. Elements that
    // share their lowest node keep their old order; and a mesh already in curve order stays as
    // it is, node for node and element for element (nodes have distinct curve cells, and an
    // element's place follows from its lowest node and its place before).
    const Mesh original = shuffled_strip(300, 64, 3000.0, 640.0);
    ASSERT_GT(original.nodes.size(), std::size_t{1} << 16);
    ASSERT_GT(original.elements.size(), std::size_t{1} << 15);
    Mesh once = original;
    mesh::order_along_curve(once);
    EXPECT_EQ(physical(once), physical(original));

    std::map<Points6, std::size_t, bool (*)(const Points6&, const Points6&)> index_of(
        [](const Points6& a, const Points6& b) {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), before);
        });
    for (std::size_t e = 0; e < original.elements.size(); ++e) index_of[points_of(original, original.elements[e])] = e;
    auto lowest = [](const Tri6& t) {
        const auto i = fea::element_indices(t);
        return *std::min_element(i.begin(), i.end());
    };
    std::size_t ties = 0;
    for (std::size_t e = 1; e < once.elements.size(); ++e) {
        const std::uint64_t a = lowest(once.elements[e - 1]), b = lowest(once.elements[e]);
        ASSERT_LE(a, b) << "element " << e;
        if (a != b) continue;
        ++ties;
        EXPECT_LT(index_of.at(points_of(once, once.elements[e - 1])), index_of.at(points_of(once, once.elements[e])))
            << "element " << e;
    }
    EXPECT_GT(ties, once.elements.size() / 4);

    Mesh twice = once;
    mesh::order_along_curve(twice);
    EXPECT_EQ(twice.nodes, once.nodes);
    ASSERT_EQ(twice.elements.size(), once.elements.size());
    for (std::size_t e = 0; e < once.elements.size(); ++e) {
        ASSERT_EQ(fea::element_indices(twice.elements[e]), fea::element_indices(once.elements[e])) << "element " << e;
    }
    EXPECT_EQ(twice.regions, once.regions);
}

TEST(MeshOrder, NodesInOneCellKeepTheirOrderInACrowd) {
    // 300 extra nodes within one cell of the curve's grid (a crowd such as a cluster of fine
    // elements makes), numbered in the order of x: they must come out in that order, together,
    // whether the sort meets them in a small bucket or a large one.
    Mesh mesh = shuffled_strip(60, 8, 600.0, 40.0);
    const std::size_t before = mesh.nodes.size();
    for (int i = 0; i < 300; ++i) mesh.nodes.push_back({301.5 + 1e-7 * i, 21.5});
    mesh::order_along_curve(mesh);
    std::vector<double> crowd;
    std::size_t first = mesh.nodes.size(), last = 0;
    for (std::size_t k = 0; k < mesh.nodes.size(); ++k) {
        if (mesh.nodes[k].y == 21.5 && mesh.nodes[k].x >= 301.5 && mesh.nodes[k].x < 301.5001) {
            crowd.push_back(mesh.nodes[k].x);
            first = std::min(first, k);
            last = std::max(last, k);
        }
    }
    ASSERT_EQ(crowd.size(), 300u);
    EXPECT_EQ(last - first, 299u);
    EXPECT_TRUE(std::is_sorted(crowd.begin(), crowd.end()));
    EXPECT_EQ(mesh.nodes.size(), before + 300);
}

TEST(MeshOrder, HilbertIndexIsTheCurve) {
    // The textbook definition, one level at a time: the quadrant's digit, then the remaining
    // coordinates turned into the quadrant's frame.
    auto by_levels = [](std::uint32_t x, std::uint32_t y) {
        constexpr std::uint32_t side = std::uint32_t{1} << 20;
        std::uint64_t d = 0;
        for (std::uint32_t s = side / 2; s > 0; s /= 2) {
            const std::uint32_t rx = (x & s) ? 1 : 0, ry = (y & s) ? 1 : 0;
            d += std::uint64_t{s} * s * ((3 * rx) ^ ry);
            if (ry == 0) {
                if (rx == 1) {
                    x = side - 1 - x;
                    y = side - 1 - y;
                }
                std::swap(x, y);
            }
        }
        return d;
    };
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::uint32_t> coordinate(0, (std::uint32_t{1} << 20) - 1);
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t x = coordinate(random), y = coordinate(random);
        ASSERT_EQ(mesh::hilbert_index(x, y), by_levels(x, y)) << x << ", " << y;
    }
    for (const std::uint32_t x : {0u, 1u, 15u, 16u, (1u << 20) - 1}) {
        for (const std::uint32_t y : {0u, 1u, 15u, 16u, (1u << 20) - 1}) {
            EXPECT_EQ(mesh::hilbert_index(x, y), by_levels(x, y)) << x << ", " << y;
        }
    }

    // The curve fills the corner block of 64 x 64 cells first, every cell once, each step to a
    // cell beside the last.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> along(64 * 64, {UINT32_MAX, UINT32_MAX});
    for (std::uint32_t x = 0; x < 64; ++x) {
        for (std::uint32_t y = 0; y < 64; ++y) {
            const std::uint64_t d = mesh::hilbert_index(x, y);
            ASSERT_LT(d, along.size());
            ASSERT_EQ(along[d].first, UINT32_MAX) << "cell index " << d << " taken twice";
            along[d] = {x, y};
        }
    }
    EXPECT_EQ(along[0], std::make_pair(0u, 0u));
    for (std::size_t d = 1; d < along.size(); ++d) {
        const int dx = static_cast<int>(along[d].first) - static_cast<int>(along[d - 1].first);
        const int dy = static_cast<int>(along[d].second) - static_cast<int>(along[d - 1].second);
        EXPECT_EQ(std::abs(dx) + std::abs(dy), 1) << "step " << d;
    }
}

TEST(MeshOrder, NeighboursGetNearNumbers) {
    // Shuffled, an element's six numbers spread over about the whole range; along the curve,
    // over a few rows of the strip (a strip 8 elements high has about 17 nodes across, so a
    // few hundred at most), whatever the node count.
    Mesh m = shuffled_strip(200, 8, 2000.0, 40.0);
    const std::uint64_t n = m.nodes.size();
    EXPECT_GT(median_spread(m), n / 3);
    mesh::order_along_curve(m);
    EXPECT_LT(median_spread(m), 400u);
}

TEST(MeshOrder, GeneratedMeshesComeNumberedAlongTheCurve) {
    // An I-like outline, single-material and as two regions of a composite section.
    const Ring outline = {{0, 0}, {200, 0}, {200, 15}, {105, 15}, {105, 285}, {200, 285}, {200, 300},
                          {0, 300}, {0, 285}, {95, 285}, {95, 15}, {0, 15}};
    auto single = Mesh::generate_with_seeds(geometry_of({Polygon{outline, {}}}), MeshOptions{2.0, 30.0, 200000}, {});
    ASSERT_TRUE(single.has_value());
    EXPECT_LT(median_spread(*single), single->nodes.size() / 50);

    const std::vector<Geometry> regions = {geometry_of({Polygon{rectangle(0, 0, 300, 20), {}}}),
                                           geometry_of({Polygon{rectangle(0, 20, 300, 40), {}}})};
    auto composite = Mesh::generate_composite(regions, std::vector<double>{4.0, 2.0}, MeshOptions{0, 30.0, 200000});
    ASSERT_TRUE(composite.has_value());
    EXPECT_LT(median_spread(*composite), composite->nodes.size() / 50);
    // Each element's region is the one that holds its centroid.
    for (std::size_t e = 0; e < composite->elements.size(); ++e) {
        const Tri6& t = composite->elements[e];
        const double cy = (composite->nodes[t.c0].y + composite->nodes[t.c1].y + composite->nodes[t.c2].y) / 3.0;
        EXPECT_EQ(composite->regions[e], cy < 20.0 ? 0u : 1u) << "element " << e;
    }
}

TEST(MeshOrder, WarpingFieldDoesNotDependOnTheNumbering) {
    // Node 0 is the pinned node and stays the same point, so the warping function is the same
    // field under either numbering, node for node, to rounding.
    const Mesh original = shuffled_strip(40, 6, 120.0, 20.0);
    Mesh ordered = original;
    mesh::order_along_curve(ordered);
    const AreaMoments moments = Mesh::area_moments(original);
    auto a = fea::assemble_and_solve(original, moments, 0.3);
    auto b = fea::assemble_and_solve(ordered, moments, 0.3);
    ASSERT_TRUE(a.has_value());
    ASSERT_TRUE(b.has_value());
    double scale = 0.0, psi_scale = 0.0;
    for (double w : a->omega) scale = std::fmax(scale, std::fabs(w));
    for (double w : a->psi) psi_scale = std::fmax(psi_scale, std::fabs(w));
    ASSERT_GT(scale, 0.0);
    ASSERT_GT(psi_scale, 0.0);
    for (std::size_t i = 0; i < ordered.nodes.size(); ++i) {
        const auto at = std::find(original.nodes.begin(), original.nodes.end(), ordered.nodes[i]);
        ASSERT_NE(at, original.nodes.end());
        const std::size_t j = static_cast<std::size_t>(at - original.nodes.begin());
        EXPECT_NEAR(b->omega[i], a->omega[j], 1e-10 * scale) << "node " << i;
        EXPECT_NEAR(b->psi[i], a->psi[j], 1e-10 * psi_scale) << "node " << i;
    }
}
