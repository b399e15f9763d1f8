// Sections drawn as parts that share edges (plates, sectors, ribs) unite into the section they
// draw, whatever the rounding of their coordinates, the order of their rings, or where and at what
// angle they are drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "shapes_for_tests.hpp"
#include "tavrix/geometry.hpp"

using namespace tavrix;
using namespace tavrix::testing;

namespace {

constexpr double kPi = std::numbers::pi;

Point polar(double r, double a) { return {r * std::cos(a), r * std::sin(a)}; }

Ring moved(Ring ring, double dx, double dy) {
    for (Point& p : ring) p = {p.x + dx, p.y + dy};
    return ring;
}

// Rotated by `deg` degrees about the origin, with cos and sin of the angle as they come.
Ring turned(Ring ring, double deg) {
    const double c = std::cos(deg * kPi / 180), s = std::sin(deg * kPi / 180);
    for (Point& p : ring) p = {c * p.x - s * p.y, s * p.x + c * p.y};
    return ring;
}

std::vector<Ring> turned(const std::vector<Ring>& rings, double deg) {
    std::vector<Ring> out;
    for (const Ring& r : rings) out.push_back(turned(r, deg));
    return out;
}

// (polygons, holes)
std::pair<std::size_t, std::size_t> topology(const Geometry& g) { return {g.polygons().size(), hole_count(g)}; }

// No two distinct vertices of the geometry closer than the vertex tolerance, and no ring with a
// vertex repeated next to itself.
void expect_no_near_duplicates(const Geometry& g) {
    std::vector<Point> all;
    for (const Polygon& p : g.polygons()) {
        for (const Ring* r : {&p.exterior}) all.insert(all.end(), r->begin(), r->end() - 1);
        for (const Ring& h : p.holes) all.insert(all.end(), h.begin(), h.end() - 1);
    }
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            if (all[i] == all[j]) continue;
            EXPECT_GT(std::hypot(all[i].x - all[j].x, all[i].y - all[j].y), kVertexTol)
                << "(" << all[i].x << ", " << all[i].y << ") and (" << all[j].x << ", " << all[j].y << ")";
        }
    for (const Polygon& p : g.polygons()) {
        auto check = [](const Ring& r) {
            for (std::size_t k = 0; k + 1 < r.size(); ++k) EXPECT_NE(r[k], r[k + 1]);
        };
        check(p.exterior);
        for (const Ring& h : p.holes) check(h);
    }
}

// A tube of n annular sectors, outer radius 100 and inner 80, each sector a quadrilateral.
std::vector<Ring> sector_tube(int n, double shift) {
    std::vector<Ring> rings;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * kPi * k / n, b = 2 * kPi * (k + 1) / n;
        rings.push_back(moved({polar(100, a), polar(100, b), polar(80, b), polar(80, a)}, shift, shift));
    }
    return rings;
}

// The area of a regular n-gon of circumradius r: n r^2 sin(2 pi / n) / 2.
double ngon_area(int n, double r) { return n * r * r * std::sin(2 * kPi / n) / 2; }

// A welded box of four plates: flanges 200 x 20, webs 20 x 160 between them.
const std::vector<Ring> kBox{rect_ring(0, 0, 200, 20), rect_ring(0, 180, 200, 200), rect_ring(0, 20, 20, 180),
                             rect_ring(180, 20, 200, 180)};
constexpr double kBoxArea = 2 * 200 * 20 + 2 * 20 * 160;

// An I of three plates: flanges 200 x 13.5 and a web 8.6 thick between them, 400 high.
const std::vector<Ring> kI{rect_ring(-100, 0, 100, 13.5), rect_ring(-4.3, 13.5, 4.3, 386.5),
                           rect_ring(-100, 386.5, 100, 400)};
constexpr double kIArea = 2 * 200 * 13.5 + 8.6 * 373;

// An orthotropic deck: a 6000 x 14 plate with ten trapezoidal U-ribs 6 thick under it.
std::vector<Ring> deck() {
    std::vector<Ring> rings{rect_ring(0, 0, 6000, 14)};
    for (int i = 0; i < 10; ++i) {
        const double x = 300 + 600 * i;
        rings.push_back({{x, 0}, {x + 50, -280}, {x + 250, -280}, {x + 300, 0}, {x + 294, 0}, {x + 245, -274},
                         {x + 55, -274}, {x + 6, 0}});
    }
    return rings;
}

// A rib's area: its outer trapezoid (300 and 200 wide, 280 deep) less the inner one (288 and
// 190 wide, 274 deep).
constexpr double kRibArea = (300.0 + 200.0) / 2 * 280 - (288.0 + 190.0) / 2 * 274;

}  // namespace

TEST(PartsThatShareEdges, SectorsOfATubeUniteIntoARingWithAHole) {
    // The sectors' shared edges meet with gaps and overlaps of the last bits of cos and sin.
    for (int n : {4, 6, 8}) {
        for (double shift : {0.0, 1e5}) {
            const Geometry g = make(sector_tube(n, shift));
            EXPECT_EQ(topology(g), std::make_pair(std::size_t{1}, std::size_t{1})) << n << " sectors at " << shift;
            EXPECT_NEAR(g.net_area(), ngon_area(n, 100) - ngon_area(n, 80), 1e-9 * ngon_area(n, 100));
            // Both boundaries are the n-gons: n vertices each.
            EXPECT_EQ(g.polygons()[0].exterior.size(), static_cast<std::size_t>(n) + 1);
            EXPECT_EQ(g.polygons()[0].holes[0].size(), static_cast<std::size_t>(n) + 1);
            expect_oriented(g);
            expect_no_near_duplicates(g);
        }
    }
}

TEST(PartsThatShareEdges, PlatesAtEveryWholeDegreeKeepTheTopologyOfTheirDrawing) {
    for (int deg = 0; deg < 360; ++deg) {
        const Geometry box = make(turned(kBox, deg));
        EXPECT_EQ(topology(box), std::make_pair(std::size_t{1}, std::size_t{1})) << "box at " << deg;
        EXPECT_NEAR(box.net_area(), kBoxArea, 1e-9 * kBoxArea) << "box at " << deg;
        const Geometry i = make(turned(kI, deg));
        EXPECT_EQ(topology(i), std::make_pair(std::size_t{1}, std::size_t{0})) << "I at " << deg;
        EXPECT_NEAR(i.net_area(), kIArea, 1e-9 * kIArea) << "I at " << deg;
        // The I's outline has its twelve corners and nothing else.
        EXPECT_EQ(i.polygons()[0].exterior.size(), 13u) << "I at " << deg;
    }
}

TEST(PartsThatShareEdges, ADeckAndItsRibsAreOnePieceWithTenCellsInEitherOrder) {
    std::vector<Ring> rings = deck();
    for (int pass = 0; pass < 2; ++pass) {
        const Geometry g = make(rings);
        EXPECT_EQ(topology(g), std::make_pair(std::size_t{1}, std::size_t{10})) << "pass " << pass;
        EXPECT_NEAR(g.net_area(), 6000 * 14 + 10 * kRibArea, 1e-9 * 6000 * 14);
        std::reverse(rings.begin(), rings.end());
    }
    // Drawn from a flat list of rings too.
    auto nested = Geometry::from_polygons(deck());
    ASSERT_TRUE(nested);
    EXPECT_EQ(topology(*nested), std::make_pair(std::size_t{1}, std::size_t{10}));
}

TEST(PartsThatShareEdges, AUnionKeepsNoVertexCopiedANearHairAway) {
    // The first ring crosses itself; the triangle shares its vertex (0, 400).
    const Geometry g = make({{{0, 100}, {100, 100}, {0, 400}, {500, 500}}, {{100, 200}, {300, 500}, {0, 400}}});
    expect_no_near_duplicates(g);
    // Even-odd bow tie (two triangles meeting at the crossing of its edges (100, 100)-(0, 400)
    // and (500, 500)-(0, 100)) united with the triangle. The crossing, at t = 4/19 along the
    // first edge, is (1500/19, 3100/19), below the triangle: a corner of the pieces that meet there.
    std::set<std::pair<double, double>> corners;
    std::size_t at_crossing = 0;
    for (const Polygon& p : g.polygons())
        for (const Point& q : p.exterior) {
            corners.emplace(q.x, q.y);
            if (std::hypot(q.x - 1500.0 / 19.0, q.y - 3100.0 / 19.0) < 1e-9) ++at_crossing;
        }
    EXPECT_GE(at_crossing, 1u);
    EXPECT_EQ(corners.count({0.0, 400.0}), 1u);
}

TEST(PartsThatShareEdges, GapsAndOverlapsBelowTheToleranceCloseAndWiderOnesStay) {
    // Two squares side by side with a gap of 1e-11 become one; with a gap of 1e-6 they stay two.
    EXPECT_EQ(make({rect_ring(0, 0, 10, 10), rect_ring(10 + 1e-11, 0, 20, 10)}).polygons().size(), 1u);
    EXPECT_EQ(make({rect_ring(0, 0, 10, 10), rect_ring(10 + 1e-6, 0, 20, 10)}).polygons().size(), 2u);
    // An overlap of 1e-11 likewise leaves no sliver of a ring between them.
    const Geometry over = make({rect_ring(0, 0, 10, 10), rect_ring(10 - 1e-11, 0, 20, 10)});
    EXPECT_EQ(topology(over), std::make_pair(std::size_t{1}, std::size_t{0}));
    EXPECT_EQ(over.polygons()[0].exterior.size(), 5u);
    // A slit 1e-12 wide into a square is no slit: the square is whole.
    const Geometry slit = make({{{0, 0}, {5, 0}, {5, 8}, {5 + 1e-12, 0}, {10, 0}, {10, 10}, {0, 10}}});
    EXPECT_NEAR(slit.net_area(), 100, 1e-9);
    EXPECT_EQ(slit.polygons()[0].exterior.size(), 5u);
    // A ring narrower than the tolerance everywhere is no region.
    EXPECT_FALSE(Geometry::from_contours(std::vector<Ring>{rect_ring(0, 0, 100, 1e-12)}, {}));
}

TEST(PartsThatShareEdges, AHoleTouchingTheOutlineKeepsItsTopologyWhenMovedOrTurned) {
    // A triangular hole whose apex touches the bottom edge of the square.
    const Geometry g = make({rect_ring(0, 0, 10, 10)}, {{{5, 0}, {3, 4}, {7, 4}}});
    const auto reference = topology(g);
    const double area = 100 - 8;
    EXPECT_NEAR(g.net_area(), area, 1e-12);
    const Affine moves[] = {affine::rotation_deg(90, {0, 0}), affine::rotation_deg(37, {1, 2}),
                            affine::translation(1e5, -3e4), affine::translation(0.1, 0.2),
                            affine::across_vertical_line(0.3)};
    for (const Affine& m : moves) {
        auto moved_g = g.transformed(m);
        ASSERT_TRUE(moved_g) << moved_g.error().message();
        EXPECT_EQ(topology(*moved_g), reference);
        EXPECT_NEAR(moved_g->net_area(), area, 1e-9 * area);
        expect_oriented(*moved_g);
        expect_no_near_duplicates(*moved_g);
    }
}

TEST(PartsThatShareEdges, TheOrderOfTheRingsDoesNotChangeTheRegion) {
    // Plates, a rib touching two of them and a void in one: every rotation of the list of rings.
    std::vector<Ring> rings = kBox;
    rings.push_back(rect_ring(200, 50, 260, 60));
    for (std::size_t k = 0; k < rings.size(); ++k) {
        std::rotate(rings.begin(), rings.begin() + 1, rings.end());
        const Geometry g = make(rings, {rect_ring(5, 5, 15, 15)});
        EXPECT_EQ(topology(g), std::make_pair(std::size_t{1}, std::size_t{2}));
        EXPECT_NEAR(g.net_area(), kBoxArea + 600 - 100, 1e-9);
    }
}

TEST(NestedRings, ConcentricRingsAlternateSolidAndHoleInAnyOrder) {
    // Squares of half-sides 1 .. 9: solid between 9 and 8, 7 and 6, ..., 1 and nothing.
    std::vector<Ring> rings;
    for (int k = 1; k <= 9; ++k) rings.push_back(rect_ring(-k, -k, k, k));
    double expected = 0;
    for (int k = 9; k >= 1; k -= 2) expected += 4.0 * k * k - (k > 1 ? 4.0 * (k - 1) * (k - 1) : 0.0);
    for (int pass = 0; pass < 2; ++pass) {
        auto g = Geometry::from_polygons(rings);
        ASSERT_TRUE(g);
        EXPECT_NEAR(g->net_area(), expected, 1e-9);
        EXPECT_EQ(topology(*g), std::make_pair(std::size_t{5}, std::size_t{4}));
        std::reverse(rings.begin(), rings.end());
    }
    // As outers only, the largest square holds all.
    EXPECT_NEAR(make(rings).net_area(), 18.0 * 18.0, 1e-9);
}

TEST(NestedRings, AHoleTouchingAnotherRingIsNestedByTheSameRule) {
    // Outline, a hole touching it at a vertex, an island in the hole touching the hole.
    const std::vector<Ring> rings{rect_ring(0, 0, 100, 100), {{50, 0}, {20, 60}, {80, 60}}, {{50, 60}, {40, 40}, {60, 40}}};
    auto g = Geometry::from_polygons(rings);
    ASSERT_TRUE(g);
    // 10000 - 1800 (the hole) + 200 (the island).
    EXPECT_NEAR(g->net_area(), 10000 - 1800 + 200, 1e-9);
}
