// Imported meshes that no measure can use: a node an element uses with a coordinate that is not
// a number or too large for the measures (refused by its id), and elements that overlap (refused
// by their numbers), against meshes that only look odd and are answered (an unused bad node, a
// hanging node, elements meeting at a point, a slit of doubled nodes, a hole).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tavrix/format.hpp"
#include "tavrix/io/gmsh.hpp"

using namespace tavrix;
using io::gmsh::parse_gmsh;
using Triangle = std::array<std::uint64_t, 3>;

namespace {

// A .msh text of three-node triangles: node ids 1, 2, ... and element numbers 101, 102, ...
std::string msh(const std::vector<Point>& nodes, const std::vector<Triangle>& triangles) {
    std::ostringstream out;
    out.precision(17);
    out << "$Nodes\n" << nodes.size() << "\n";
    for (std::size_t i = 0; i < nodes.size(); ++i) out << i + 1 << " " << nodes[i].x << " " << nodes[i].y << " 0\n";
    out << "$EndNodes\n$Elements\n" << triangles.size() << "\n";
    for (std::size_t k = 0; k < triangles.size(); ++k) {
        out << 101 + k << " 2 2 1 1";
        for (const std::uint64_t i : triangles[k]) out << " " << i + 1;
        out << "\n";
    }
    out << "$EndElements\n";
    return out.str();
}

// An nx x ny grid of unit cells at (x0, y0), each cut along its rising diagonal into two
// counter-clockwise triangles; node (i, j) has index i + (nx + 1) j.
struct Grid {
    std::vector<Point> nodes;
    std::vector<Triangle> triangles;
};

Grid grid(int nx, int ny, double x0 = 0, double y0 = 0) {
    Grid g;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) g.nodes.push_back({x0 + i, y0 + j});
    const auto n = [&](int i, int j) { return static_cast<std::uint64_t>(i + (nx + 1) * j); };
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            g.triangles.push_back({n(i, j), n(i + 1, j), n(i + 1, j + 1)});
            g.triangles.push_back({n(i, j), n(i + 1, j + 1), n(i, j + 1)});
        }
    }
    return g;
}

std::string detail_of(const std::string& text) {
    auto mesh = parse_gmsh(text);
    if (mesh) return "<no error>";
    EXPECT_EQ(mesh.error().kind, ErrorKind::ImportFailed) << mesh.error().detail;
    return mesh.error().detail;
}

Triangle reversed(const Triangle& t) { return {t[0], t[2], t[1]}; }

// Twice the signed area of a b c; exact for the small whole and half coordinates used here.
double cross(Point a, Point b, Point c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Whether the interiors of two triangles meet, by the separating lines through their edges:
// the reference the builders' sweep must agree with, pair by pair.
bool interiors_meet(std::array<Point, 3> p, std::array<Point, 3> q) {
    for (auto* t : {&p, &q})
        if (cross((*t)[0], (*t)[1], (*t)[2]) < 0) std::swap((*t)[1], (*t)[2]);
    const auto apart = [](const std::array<Point, 3>& t, const std::array<Point, 3>& u) {
        for (int k = 0; k < 3; ++k) {
            const Point a = t[k], b = t[(k + 1) % 3];
            if (cross(a, b, u[0]) <= 0 && cross(a, b, u[1]) <= 0 && cross(a, b, u[2]) <= 0) return true;
        }
        return false;
    };
    return !apart(p, q) && !apart(q, p);
}

std::array<Point, 3> corners(const Grid& g, std::size_t k) {
    return {g.nodes[g.triangles[k][0]], g.nodes[g.triangles[k][1]], g.nodes[g.triangles[k][2]]};
}

bool has_area(const Grid& g, std::size_t k) {
    const auto c = corners(g, k);
    return cross(c[0], c[1], c[2]) != 0;
}

// Whether any two triangles of positive area overlap, pair by pair.
bool any_overlap(const Grid& g) {
    for (std::size_t a = 0; a < g.triangles.size(); ++a)
        for (std::size_t b = a + 1; b < g.triangles.size(); ++b)
            if (has_area(g, a) && has_area(g, b) && interiors_meet(corners(g, a), corners(g, b))) return true;
    return false;
}

// The two element places a refusal "elements at index i and j overlap" names.
std::optional<std::pair<std::size_t, std::size_t>> named(const std::string& detail) {
    std::size_t i = 0, j = 0;
    if (std::sscanf(detail.c_str(), "elements at index %zu and %zu overlap", &i, &j) != 2) return std::nullopt;
    return std::pair(i, j);
}

}  // namespace

TEST(GmshNodes, AUsedNodeThatNoMeasureCanTakeIsRefusedByItsId) {
    // Two triangles of the unit square, and a fifth node (id 5) used or not.
    const std::vector<Triangle> square = {{0, 1, 2}, {0, 2, 3}};
    const std::vector<Triangle> with_fifth = {{0, 1, 2}, {0, 2, 3}, {1, 4, 2}};
    const std::string range = " is outside the supported range of +/-1000000000000000 mm";
    const struct {
        Point fifth;
        std::string detail;
    } cases[] = {
        {{std::nan(""), 0}, "node 5: coordinate NaN is not a number"},
        {{2, std::nan("")}, "node 5: coordinate NaN is not a number"},
        {{1e308, 0}, "node 5: coordinate " + fmt_num(1e308) + range},
        {{2, -INFINITY}, "node 5: coordinate -inf" + range},
        {{1.0000000000000002e15, 0}, "node 5: coordinate 1000000000000000.2" + range},
    };
    for (const auto& c : cases) {
        const std::vector<Point> nodes = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, c.fifth};
        EXPECT_EQ(detail_of(msh(nodes, with_fifth)), c.detail);
        // Unused, it is left out with the other unused nodes: the mesh of the square.
        auto unused = parse_gmsh(msh(nodes, square));
        ASSERT_TRUE(unused) << unused.error().detail;
        EXPECT_EQ(unused->nodes.size(), 4u + 5u);
        EXPECT_EQ(Mesh::area_moments(*unused).area, 1.0);
    }
    // The largest coordinate the measures take is taken.
    auto edge = parse_gmsh(msh({{0, 0}, {1e15, 0}, {0, 1}}, {{0, 1, 2}}));
    ASSERT_TRUE(edge) << edge.error().detail;
    EXPECT_EQ(Mesh::area_moments(*edge).area, 5e14);

    // A midside node of a six-node element is used as much as a corner.
    const std::string t6 = "$Nodes\n6\n7 0 0\n8 2 0\n9 0 2\n10 1 0\n11 nan 1\n12 0 1\n$EndNodes\n"
                           "$Elements\n1\n1 9 0 7 8 9 10 11 12\n$EndElements\n";
    EXPECT_EQ(detail_of(t6), "node 11: coordinate NaN is not a number");
    // Several: the first in the file's order of nodes.
    EXPECT_EQ(detail_of(msh({{0, 0}, {INFINITY, 0}, {std::nan(""), 1}}, {{2, 1, 0}})),
              "node 2: coordinate inf" + range);
}

TEST(GmshOverlaps, ARepeatedElementInEitherDirectionIsRefusedByItsNumbers) {
    const Grid g = grid(3, 2);  // 12 triangles, numbered 101 to 112
    for (const bool turned : {false, true}) {
        for (const std::size_t k : {std::size_t{0}, std::size_t{5}, std::size_t{11}}) {
            std::vector<Triangle> triangles = g.triangles;
            triangles.push_back(turned ? reversed(g.triangles[k]) : g.triangles[k]);
            EXPECT_EQ(detail_of(msh(g.nodes, triangles)),
                      "elements " + std::to_string(101 + k) + " and 113 overlap");
            // Listed first, the copy is the lower number.
            triangles.pop_back();
            triangles.insert(triangles.begin(), turned ? reversed(g.triangles[k]) : g.triangles[k]);
            EXPECT_EQ(detail_of(msh(g.nodes, triangles)), "elements 101 and " + std::to_string(102 + k) + " overlap");
        }
    }
    // A whole layer of reversed copies after the mesh: its first copy and the original.
    std::vector<Triangle> layered = g.triangles;
    for (const Triangle& t : g.triangles) layered.push_back(reversed(t));
    EXPECT_EQ(detail_of(msh(g.nodes, layered)), "elements 101 and 113 overlap");
    // Six-node elements alike.
    const std::string t6 = "$Nodes\n6\n1 0 0\n2 2 0\n3 0 2\n4 1 0\n5 1 1\n6 0 1\n$EndNodes\n"
                           "$Elements\n2\n7 9 0 1 2 3 4 5 6\n8 9 0 1 3 2 6 5 4\n$EndElements\n";
    EXPECT_EQ(detail_of(t6), "elements 7 and 8 overlap");
}

TEST(GmshOverlaps, OverlapsThatShareNoEdgeAreFound) {
    const Grid g = grid(4, 4);
    const auto refused = [](std::vector<Point> nodes, std::vector<Triangle> triangles, std::vector<Triangle> extra) {
        triangles.insert(triangles.end(), extra.begin(), extra.end());
        return detail_of(msh(nodes, triangles));
    };
    std::vector<Point> nodes = g.nodes;
    // A small triangle of its own nodes inside the lower triangle of cell (1, 1), element 111:
    // it shares nothing with the mesh.
    nodes.insert(nodes.end(), {{1.25, 1.1}, {1.75, 1.1}, {1.75, 1.6}});
    const std::uint64_t p = g.nodes.size();
    EXPECT_EQ(refused(nodes, g.triangles, {{p, p + 1, p + 2}}), "elements 111 and 133 overlap");
    // A triangle across several cells, its corners on mesh nodes: (0, 0), (4, 0), (4, 4).
    EXPECT_EQ(refused(g.nodes, g.triangles, {{0, 4, 24}}).substr(0, 9), "elements ");
    // A second mesh laid over part of the first, half a cell along.
    Grid over = grid(2, 2, 0.5, 0.5);
    std::vector<Point> both = g.nodes;
    both.insert(both.end(), over.nodes.begin(), over.nodes.end());
    for (Triangle& t : over.triangles)
        for (std::uint64_t& i : t) i += g.nodes.size();
    EXPECT_EQ(refused(both, g.triangles, over.triangles).substr(0, 9), "elements ");
    // A node moved across its neighbours folds the mesh over.
    Grid folded = g;
    folded.nodes[12] = {3.5, 2.25};  // the middle node (2, 2) past the node (3, 2)
    EXPECT_EQ(detail_of(msh(folded.nodes, folded.triangles)).substr(0, 9), "elements ");
    // A fan of eight quarter turns round a node, winding twice round it: every edge from the
    // centre lies between two triangles, one each way, and still they cover it twice.
    const std::vector<Point> fan = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {2, 0}, {0, 2}, {-2, 0}, {0, -2}};
    std::vector<Triangle> twice;
    for (std::uint64_t i = 1; i <= 8; ++i) twice.push_back({0, i, i % 8 + 1});
    EXPECT_EQ(detail_of(msh(fan, twice)).substr(0, 9), "elements ");
    // Once round, it is answered.
    twice.resize(4);
    twice.back()[2] = 1;
    EXPECT_EQ(detail_of(msh(fan, twice)), "<no error>");
}

TEST(GmshOverlaps, MeshesThatOnlyTouchAreAnswered) {
    Grid ring = grid(3, 3);
    ring.triangles.erase(ring.triangles.begin() + 8, ring.triangles.begin() + 10);  // the middle cell
    const struct {
        std::vector<Point> nodes;
        std::vector<Triangle> triangles;
        double area;
    } cases[] = {
        // A hanging node: the left cell of a 2 x 2 strip cut in two, the right one in three round
        // the midpoint (2, 1) of its right side.
        {{{0, 0}, {2, 0}, {4, 0}, {0, 2}, {2, 2}, {4, 2}, {4, 1}},
         {{0, 1, 4}, {0, 4, 3}, {1, 2, 6}, {1, 6, 4}, {4, 6, 5}},
         8.0},
        // A node on the middle of another element's edge: the square's lower triangle split at
        // the midpoint of its diagonal, the upper one whole.
        {{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}}, {{0, 1, 4}, {1, 2, 4}, {0, 2, 3}}, 4.0},
        // Two triangles meeting at a corner.
        {{{0, 0}, {1, 0}, {0, 1}, {2, 1}, {1, 2}}, {{0, 1, 2}, {1, 3, 4}}, 1.5},
        // A slit: the square cut along its diagonal, the diagonal's nodes doubled.
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 1}}, {{0, 1, 2}, {4, 5, 3}}, 1.0},
        // A ring of cells round a hole.
        {ring.nodes, ring.triangles, 8.0},
        // A triangle of no area along an edge of the mesh covers nothing.
        {{{0, 0}, {2, 0}, {0, 2}, {1, 0}}, {{0, 1, 2}, {0, 3, 1}}, 2.0},
    };
    for (const auto& c : cases) {
        auto mesh = parse_gmsh(msh(c.nodes, c.triangles));
        ASSERT_TRUE(mesh) << c.area << ": " << mesh.error().detail;
        EXPECT_EQ(Mesh::area_moments(*mesh).area, c.area);
    }
}

TEST(GmshOverlaps, TheSweepAgreesWithEveryPairOfTriangles) {
    // Random changes to small grids, each of which may or may not make elements overlap: the
    // refusal comes exactly when two triangles of positive area share interior points, and names
    // two such triangles.
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> change(0, 6), coin(0, 1);
    int refused = 0, answered = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        Grid g = grid(1 + trial % 4, 1 + (trial / 4) % 3);
        std::uniform_int_distribution<std::size_t> any_node(0, g.nodes.size() - 1);
        for (int round = 1 + trial % 3; round > 0; --round) {
            std::uniform_int_distribution<std::size_t> any_triangle(0, g.triangles.size() - 1);
            switch (change(rng)) {
                case 0: {  // a copy, either way round
                    const Triangle t = g.triangles[any_triangle(rng)];
                    g.triangles.push_back(coin(rng) ? reversed(t) : t);
                    break;
                }
                case 1:  // a triangle of three mesh nodes
                    g.triangles.push_back({any_node(rng), any_node(rng), any_node(rng)});
                    break;
                case 2: {  // a node moved by halves, perhaps across its neighbours
                    std::uniform_int_distribution<int> step(-3, 3);
                    Point& p = g.nodes[any_node(rng)];
                    p = {p.x + 0.5 * step(rng), p.y + 0.5 * step(rng)};
                    break;
                }
                case 3:  // a triangle taken out
                    if (g.triangles.size() > 1) g.triangles.erase(g.triangles.begin() + any_triangle(rng));
                    break;
                case 4: {  // a cell's triangle split at its edge midpoint: a hanging node
                    const Triangle t = g.triangles[any_triangle(rng)];
                    const Point a = g.nodes[t[1]], b = g.nodes[t[2]];
                    g.nodes.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
                    const std::uint64_t m = g.nodes.size() - 1;
                    std::erase(g.triangles, t);
                    g.triangles.push_back({t[0], t[1], m});
                    g.triangles.push_back({t[0], m, t[2]});
                    break;
                }
                case 5: {  // a triangle of new nodes somewhere near
                    std::uniform_int_distribution<int> half(-2, 10);
                    for (int k = 0; k < 3; ++k) g.nodes.push_back({0.5 * half(rng), 0.5 * half(rng)});
                    const std::uint64_t n = g.nodes.size();
                    g.triangles.push_back({n - 3, n - 2, n - 1});
                    break;
                }
                default: {  // the same node twice, one copy used by one triangle
                    const std::size_t k = any_triangle(rng);
                    g.nodes.push_back(g.nodes[g.triangles[k][0]]);
                    g.triangles[k][0] = g.nodes.size() - 1;
                    break;
                }
            }
        }
        const bool overlap = any_overlap(g);
        auto mesh = Mesh::from_t3(g.nodes, g.triangles, {});
        if (!overlap) {
            ASSERT_TRUE(mesh) << trial << ": " << mesh.error().detail;
            ++answered;
            continue;
        }
        ASSERT_FALSE(mesh) << trial;
        const auto pair = named(mesh.error().detail);
        ASSERT_TRUE(pair) << trial << ": " << mesh.error().detail;
        EXPECT_LT(pair->first, pair->second) << trial;
        EXPECT_TRUE(interiors_meet(corners(g, pair->first), corners(g, pair->second))) << trial;
        ++refused;
    }
    // Both outcomes are well represented.
    EXPECT_GT(refused, 600);
    EXPECT_GT(answered, 600);
}

TEST(GmshOverlaps, AMeshDrawnFarAwayAndTurnedIsJudgedAlike) {
    // The 4 x 4 grid turned by 0.3 rad and moved 1e7 mm away: answered; with one reversed copy,
    // refused by the same two elements.
    Grid g = grid(4, 4);
    const double c = std::cos(0.3), s = std::sin(0.3);
    for (Point& p : g.nodes) p = {1e7 + p.x * c - p.y * s, -3e6 + p.x * s + p.y * c};
    ASSERT_TRUE(parse_gmsh(msh(g.nodes, g.triangles)));
    std::vector<Triangle> copied = g.triangles;
    copied.push_back(reversed(g.triangles[9]));
    EXPECT_EQ(detail_of(msh(g.nodes, copied)), "elements 110 and 133 overlap");
    // A small triangle inside one cell, of its own nodes.
    std::vector<Point> nodes = g.nodes;
    for (const Point q : {Point{2.25, 1.1}, Point{2.75, 1.1}, Point{2.75, 1.6}})
        nodes.push_back({1e7 + q.x * c - q.y * s, -3e6 + q.x * s + q.y * c});
    std::vector<Triangle> inside = g.triangles;
    inside.push_back({g.nodes.size(), g.nodes.size() + 1, g.nodes.size() + 2});
    EXPECT_EQ(detail_of(msh(nodes, inside)), "elements 113 and 133 overlap");
}
