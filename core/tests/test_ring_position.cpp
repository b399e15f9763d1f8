// Where points and rings lie with respect to rings (geometry/ring_position): crossings of rings
// with themselves and with the ring that holds them, told apart from touching, a shared stretch
// and a vertex on an edge; two rings apart, nested, the same or overlapping, touching ones
// included; all wherever the rings are drawn and however turned; the point-in-ring index
// against the plain even-odd test.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "tavrix/planar.hpp"
#include "tavrix/ring_position.hpp"

using namespace tavrix;

namespace {

Ring rectangle(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// The rings moved by (dx, dy) after a turn by `angle` about the origin.
std::vector<Ring> placed(std::vector<Ring> rings, double angle, double dx, double dy) {
    const double c = std::cos(angle), s = std::sin(angle);
    for (Ring& ring : rings)
        for (Point& p : ring) p = {p.x * c - p.y * s + dx, p.x * s + p.y * c + dy};
    return rings;
}

struct Placement {
    double angle, dx, dy;
};
// At the origin, far away, turned, and turned far away.
const Placement kPlacements[] = {{0.0, 0.0, 0.0}, {0.0, 1e7, -3e6}, {0.3, 0.0, 0.0}, {-2.1, -2e6, 5e6}};

// The crossings of the rings at a placement, with the tolerance of the first ring's box.
planar::RingCrossings crossings_of(const std::vector<Ring>& rings) {
    const std::vector<std::span<const Point>> views(rings.begin(), rings.end());
    return planar::find_crossings(views, planar::snap_tolerance(planar::finite_bounds(rings[0])));
}

// A ring of `n` vertices on a circle of radius r about (cx, cy), each edge cut into `cuts` equal
// parts (so that a ring of many edges has the shape of one of few).
Ring polygon(int n, double r, double cx = 0.0, double cy = 0.0, int cuts = 1) {
    Ring out;
    for (int i = 0; i < n; ++i) {
        const double a0 = 2.0 * std::numbers::pi * i / n, a1 = 2.0 * std::numbers::pi * (i + 1) / n;
        const Point p{cx + r * std::cos(a0), cy + r * std::sin(a0)}, q{cx + r * std::cos(a1), cy + r * std::sin(a1)};
        for (int k = 0; k < cuts; ++k) out.push_back(p + (static_cast<double>(k) / cuts) * (q - p));
    }
    return out;
}

}  // namespace

TEST(RingCrossings, EdgesThatMeetOrTouchDoNotCrossEdgesThatPassThroughEachOtherDo) {
    // A 100 x 100 outline and one ring held by it.
    struct Case {
        std::string what;
        Ring ring;
        bool crosses;
    };
    const Case cases[] = {
        {"inside, apart", rectangle(20, 20, 40, 40), false},
        {"a shared stretch of the left edge", rectangle(0, 20, 50, 40), false},
        {"the same bottom edge, corners shared", rectangle(0, 0, 100, 30), false},
        {"a vertex on the bottom edge", {{50, 0}, {60, 20}, {40, 20}}, false},
        {"a corner at the outline's corner", rectangle(100, 100, 120, 120), false},
        {"a vertex within the tolerance of the edge", {{50, -1e-6}, {60, 20}, {40, 20}}, false},
        {"across the right edge", rectangle(90, 40, 110, 60), true},
        {"a spike through the top edge", {{40, 80}, {60, 80}, {50, 120}}, true},
        {"around the outline, edges across its corners", {{-10, 50}, {50, -10}, {110, 50}, {50, 110}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Placement& at : kPlacements) {
            SCOPED_TRACE(at.dx);
            const planar::RingCrossings found =
                crossings_of(placed({rectangle(0, 0, 100, 100), c.ring}, at.angle, at.dx, at.dy));
            EXPECT_EQ(found.with_first[1], c.crosses);
            EXPECT_FALSE(found.with_first[0]);
            EXPECT_FALSE(found.self[0]);
            EXPECT_FALSE(found.self[1]);
        }
    }
}

TEST(RingCrossings, TheFirstCrossingOfARingWithItselfIsItsLowestPairOfEdges) {
    struct Case {
        std::string what;
        Ring ring;
        std::optional<planar::EdgePair> first;
    };
    const Case cases[] = {
        // (0,0)-(10,10) crosses (10,0)-(0,10).
        {"a bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, planar::EdgePair{0, 2}},
        // A square with a spike below its bottom edge: edge 3, from (0, 10) down to (5, -5),
        // crosses edge 0, the bottom; edge 4, from there back to (0, 0), meets it at its end.
        {"a spike across an edge", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, -5}}, planar::EdgePair{0, 3}},
        {"closed by its first point", {{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}}, planar::EdgePair{0, 2}},
        // A keyhole: the outline goes up a slit and back down it (a shared stretch), and
        // touches itself where the slit meets the top edge.
        {"a keyhole", {{0, 0}, {30, 0}, {30, 60}, {15, 60}, {15, 30}, {15, 60}, {0, 60}}, std::nullopt},
        // A vertex on an edge of the same ring: two squares meeting at a corner drawn as one ring.
        // Two towers on one base, the slope between them down to a vertex on the base's edge.
        {"a vertex on its own edge", {{0, 0}, {20, 0}, {20, 20}, {12, 20}, {10, 0}, {8, 20}, {0, 20}}, std::nullopt},
        {"a figure eight through a shared corner", {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}, {0, 10}},
         std::nullopt},
        {"a repeated vertex", {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Placement& at : kPlacements) {
            SCOPED_TRACE(at.dx);
            const planar::RingCrossings found = crossings_of(placed({c.ring}, at.angle, at.dx, at.dy));
            EXPECT_EQ(found.self[0], c.first);
        }
    }
}

TEST(RingCrossings, RingsOfManyEdgesGiveTheCrossingsOfRingsOfFew) {
    // An outline of 64 edges then of 64 x 40 = 2560 (past the plain sweep, through the sweep of
    // boxes), the same shape: a ring through its edge, a ring inside, a ring touching it at a
    // vertex from inside, and a ring crossing itself.
    for (const int cuts : {1, 40}) {
        SCOPED_TRACE(cuts);
        const std::vector<Ring> rings{polygon(64, 500, 0, 0, cuts), polygon(8, 50, 480, 0, cuts),
                                      polygon(8, 50, 0, 0, cuts), polygon(4, 50, 450, 0, cuts),
                                      {{0, 0}, {100, 100}, {100, 0}, {0, 100}}};
        for (const Placement& at : kPlacements) {
            SCOPED_TRACE(at.dx);
            const planar::RingCrossings found = crossings_of(placed(rings, at.angle, at.dx, at.dy));
            EXPECT_EQ(found.with_first, (std::vector<bool>{false, true, false, false, false}));
            for (std::size_t r = 0; r < 4; ++r) EXPECT_FALSE(found.self[r]) << r;
            EXPECT_EQ(found.self[4], (planar::EdgePair{0, 2}));
        }
    }
}

TEST(RingCrossings, RingsOfFewerThanThreePointsHaveNone) {
    const std::vector<Ring> rings{rectangle(0, 0, 10, 10), {}, {{-5, 5}, {15, 5}}};
    const planar::RingCrossings found = crossings_of(rings);
    EXPECT_EQ(found.with_first, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(found.self[1] || found.self[2]);
}

TEST(RingIndex, AnswersAsTheEvenOddTestOnTheRingItself) {
    // A wavy star of 2000 vertices (indexed), and a comb of 200 teeth 10 wide and 1000 tall,
    // whose edges span every height slab (not indexed): random points over their boxes and a
    // margin, and every vertex and edge midpoint, which lie on the boundary.
    std::mt19937_64 random(45);
    Ring star;
    std::uniform_real_distribution<double> jitter(-1.0, 1.0);
    for (int i = 0; i < 2000; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 2000;
        const double r = 400.0 + 100.0 * std::sin(7.0 * a) + jitter(random);
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    Ring comb{{0, -100}, {4000, -100}};
    for (int k = 199; k >= 0; --k) {
        const double x = 20.0 * k;
        comb.push_back({x + 10.0, 0});
        comb.push_back({x + 10.0, 1000});
        comb.push_back({x, 1000});
        comb.push_back({x, 0});
    }
    for (const Ring* shape_of : {&star, &comb}) {
        const Ring& shape = *shape_of;
        for (const Placement& at : kPlacements) {
            SCOPED_TRACE(at.dx);
            const Ring ring = placed({shape}, at.angle, at.dx, at.dy)[0];
            const Bounds box = planar::finite_bounds(ring);
            const double tol = planar::snap_tolerance(box);
            const planar::RingIndex index(ring);
            // Turned, the teeth still span most slabs of the comb's height.
            EXPECT_EQ(index.indexed(), shape_of == &star);
            const double w = box.xmax - box.xmin, h = box.ymax - box.ymin;
            std::uniform_real_distribution<double> x(box.xmin - 0.1 * w, box.xmax + 0.1 * w);
            std::uniform_real_distribution<double> y(box.ymin - 0.1 * h, box.ymax + 0.1 * h);
            int inside = 0;
            for (int k = 0; k < 3000; ++k) {
                const Point p{x(random), y(random)};
                const bool odd = planar::odd_crossings(p, ring);
                const bool near = planar::near_boundary(p, ring, tol);
                inside += odd;
                if (!near) {
                    EXPECT_EQ(index.odd_crossings(p), odd) << p.x << " " << p.y;
                }
                EXPECT_EQ(index.within(p, tol), odd || near);
                EXPECT_EQ(index.strictly_inside(p, tol), odd && !near);
            }
            EXPECT_GT(inside, 300);  // the points do sample the inside
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const Point& a = ring[i];
                const Point mid = 0.5 * (a + ring[(i + 1) % ring.size()]);
                EXPECT_TRUE(index.within(a, tol) && index.within(mid, tol));
                EXPECT_FALSE(index.strictly_inside(a, tol) || index.strictly_inside(mid, tol));
            }
        }
    }
}

TEST(RingIndex, ARingOfFewerThanThreePointsHoldsNothing) {
    const Ring segment{{0, 0}, {10, 10}};
    const planar::RingIndex index(segment);
    EXPECT_FALSE(index.odd_crossings({5, 4}));
    EXPECT_FALSE(index.strictly_inside({5, 5}, 1e-7));
    EXPECT_TRUE(index.within({5, 5}, 1e-7));  // on the segment
}

namespace {

const char* name_of(planar::RingRelation r) {
    switch (r) {
        case planar::RingRelation::Apart: return "apart";
        case planar::RingRelation::FirstInside: return "first inside";
        case planar::RingRelation::SecondInside: return "second inside";
        case planar::RingRelation::Same: return "same";
        case planar::RingRelation::Overlapping: return "overlapping";
    }
    return "?";
}

planar::RingRelation swapped(planar::RingRelation r) {
    if (r == planar::RingRelation::FirstInside) return planar::RingRelation::SecondInside;
    if (r == planar::RingRelation::SecondInside) return planar::RingRelation::FirstInside;
    return r;
}

// An L of 100 x 100 less its top-right quarter: its notch is the square (50..100, 50..100).
const Ring kL{{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}};

struct RelationCase {
    std::string what;
    Ring a, b;
    planar::RingRelation relation;
};

const RelationCase kRelations[] = {
    {"apart", rectangle(0, 0, 100, 100), rectangle(150, 0, 250, 100), planar::RingRelation::Apart},
    {"sharing an edge", rectangle(0, 0, 100, 100), rectangle(100, 0, 200, 100), planar::RingRelation::Apart},
    {"sharing part of an edge", rectangle(0, 0, 100, 100), rectangle(100, 50, 200, 150), planar::RingRelation::Apart},
    {"sharing a corner", rectangle(0, 0, 100, 100), rectangle(100, 100, 200, 200), planar::RingRelation::Apart},
    {"a corner on an edge, from outside", rectangle(0, 0, 100, 100), {{100, 50}, {150, 0}, {150, 100}},
     planar::RingRelation::Apart},
    // Every vertex of the triangle on the L's boundary, the triangle in the notch outside it.
    {"in the notch of an L, every vertex on its boundary", {{50, 50}, {100, 50}, {50, 100}}, kL,
     planar::RingRelation::Apart},
    {"edges across each other", rectangle(0, 0, 100, 100), rectangle(80, 80, 150, 150), planar::RingRelation::Overlapping},
    // Neither boundary crosses the other: each passes along the other's edges and through it.
    {"half over each other, no edge across", rectangle(0, 0, 200, 200), rectangle(100, 0, 300, 200),
     planar::RingRelation::Overlapping},
    // The triangle's long edge runs through the square's corners (0, 0) and (100, 100).
    {"a diagonal through two corners", rectangle(0, 0, 100, 100), {{-100, -100}, {200, -100}, {200, 200}},
     planar::RingRelation::Overlapping},
    {"inside", rectangle(20, 20, 40, 40), rectangle(0, 0, 100, 100), planar::RingRelation::FirstInside},
    {"inside, along an edge and at a corner", rectangle(50, 50, 100, 100), rectangle(0, 0, 100, 100),
     planar::RingRelation::FirstInside},
    {"inside, every vertex on the boundary", {{0, 0}, {100, 0}, {50, 100}}, rectangle(0, 0, 100, 100),
     planar::RingRelation::FirstInside},
    // The rectangle's bottom edge runs along the other's bottom and over the mouth of its bump:
    // only the stretch over the mouth, between two vertices of the other, lies inside it.
    {"inside, every edge along the other's", rectangle(0, 0, 300, 100),
     {{0, 0}, {10, 0}, {10, -50}, {60, -50}, {60, 0}, {300, 0}, {300, 100}, {0, 100}},
     planar::RingRelation::FirstInside},
    {"holding the other", kL, rectangle(0, 0, 50, 50), planar::RingRelation::SecondInside},
    {"the same ring", rectangle(0, 0, 100, 100), rectangle(0, 0, 100, 100), planar::RingRelation::Same},
    {"the same ring, reversed, closed and from another vertex", {{100, 100}, {100, 0}, {0, 0}, {0, 100}, {100, 100}},
     rectangle(0, 0, 100, 100), planar::RingRelation::Same},
    {"the same ring with an extra vertex on an edge", {{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}},
     rectangle(0, 0, 100, 100), planar::RingRelation::Same},
};

}  // namespace

TEST(RingRelation, ApartNestedSameOrOverlappingWhereverTheRingsAreDrawn) {
    for (const RelationCase& c : kRelations) {
        SCOPED_TRACE(c.what);
        for (const Placement& at : kPlacements) {
            SCOPED_TRACE(at.dx);
            const std::vector<Ring> rings = placed({c.a, c.b}, at.angle, at.dx, at.dy);
            const double tol = planar::snap_tolerance(planar::finite_bounds(rings[1]));
            EXPECT_STREQ(name_of(planar::relate(rings[0], rings[1], tol)), name_of(c.relation));
            EXPECT_STREQ(name_of(planar::relate(rings[1], rings[0], tol)), name_of(swapped(c.relation)));
        }
    }
}

TEST(RingRelation, ARingWithinAnotherBoundaryIncluded) {
    // Exact where rings do not overlap, the touching cases included: a ring against the edge or
    // at the corner of its container lies in it, whichever corner and however turned.
    for (const RelationCase& c : kRelations) {
        if (c.relation == planar::RingRelation::Overlapping) continue;
        SCOPED_TRACE(c.what);
        for (const Placement& at : kPlacements) {
            SCOPED_TRACE(at.dx);
            const std::vector<Ring> rings = placed({c.a, c.b}, at.angle, at.dx, at.dy);
            const double tol = planar::snap_tolerance(planar::finite_bounds(rings[1]));
            const bool same = c.relation == planar::RingRelation::Same;
            EXPECT_EQ(planar::ring_within(rings[0], rings[1], tol), same || c.relation == planar::RingRelation::FirstInside);
            EXPECT_EQ(planar::ring_within(rings[1], rings[0], tol), same || c.relation == planar::RingRelation::SecondInside);
        }
    }
    for (const Point corner : {Point{0, 0}, Point{80, 0}, Point{80, 80}, Point{0, 80}}) {
        for (const Placement& at : kPlacements) {
            const std::vector<Ring> rings = placed({rectangle(corner.x, corner.y, corner.x + 20, corner.y + 20),
                                                    rectangle(0, 0, 100, 100), rectangle(100, 0, 120, 20)},
                                                   at.angle, at.dx, at.dy);
            const double tol = planar::snap_tolerance(planar::finite_bounds(rings[1]));
            EXPECT_TRUE(planar::ring_within(rings[0], rings[1], tol)) << corner.x << " " << corner.y << " " << at.dx;
            EXPECT_FALSE(planar::ring_within(rings[2], rings[1], tol)) << at.dx;
        }
    }
}

TEST(RingRelation, TheFirstOverlapIsTheFirstPairInTheOrderOfTheLaterRing) {
    // Rings 0 to 3: 2 lies inside 1, 3 crosses 0.
    const std::vector<Ring> rings{rectangle(0, 0, 100, 100), rectangle(200, 0, 300, 100), rectangle(220, 20, 280, 80),
                                  rectangle(50, 50, 150, 150)};
    const std::vector<std::span<const Point>> views(rings.begin(), rings.end());
    const auto holes = planar::first_overlap(views, 1e-5, 0.0, planar::Nesting::Overlaps);
    ASSERT_TRUE(holes);
    EXPECT_EQ(*holes, (std::pair<std::size_t, std::size_t>{1, 2}));  // 2 in 1 comes before 3 across 0
    const auto regions = planar::first_overlap(views, 1e-5, 0.0, planar::Nesting::Allowed);
    ASSERT_TRUE(regions);
    EXPECT_EQ(*regions, (std::pair<std::size_t, std::size_t>{0, 3}));
    // Without ring 3 regions nest and touch only; a ring that encloses no area overlaps nothing.
    const std::vector<Ring> nested{rectangle(0, 0, 100, 100), rectangle(100, 0, 200, 100), rectangle(0, 0, 50, 50),
                                   {{10, 10}, {90, 90}, {50, 50}}, {{10, 10}, {90, 90}}};
    const std::vector<std::span<const Point>> nested_views(nested.begin(), nested.end());
    EXPECT_FALSE(planar::first_overlap(nested_views, 1e-5, 1e-3, planar::Nesting::Allowed));
    EXPECT_EQ(planar::first_overlap(nested_views, 1e-5, 1e-3, planar::Nesting::Overlaps),
              (std::pair<std::size_t, std::size_t>{0, 2}));
    // 400 squares in a grid, touching their neighbours, then one across the last two.
    std::vector<Ring> grid;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) grid.push_back(rectangle(10.0 * i, 10.0 * j, 10.0 * i + 10, 10.0 * j + 10));
    const std::vector<std::span<const Point>> grid_views(grid.begin(), grid.end());
    EXPECT_FALSE(planar::first_overlap(grid_views, 1e-5, 0.0, planar::Nesting::Overlaps));
    grid.push_back(rectangle(195, 185, 199, 195));
    const std::vector<std::span<const Point>> with_one_more(grid.begin(), grid.end());
    EXPECT_EQ(planar::first_overlap(with_one_more, 1e-5, 0.0, planar::Nesting::Overlaps),
              (std::pair<std::size_t, std::size_t>{398, 400}));
}
