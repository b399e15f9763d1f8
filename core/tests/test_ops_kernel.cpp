// The pieces under the Boolean operations and the constructions, on the integer grid: the sweep
// that finds overlapping boxes, snapping, the rebuilding of a region's boundary, nesting and the
// grouping of rings by contact.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "ops/box_sweep.hpp"
#include "ops/cluster.hpp"
#include "ops/grid.hpp"
#include "ops/nest.hpp"
#include "ops/orient.hpp"
#include "ops/repair.hpp"
#include "ops/snap.hpp"

using namespace tavrix::ops;

namespace {

IRing square(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

IRing reversed(IRing r) {
    std::reverse(r.begin(), r.end());
    return r;
}

// A square with a triangular hole, and the hole's medial triangle left solid, touching it at the
// midpoints of its sides: the outline apart (counter-clockwise), the hole clockwise, the island
// counter-clockwise; and the points that rings pass more than once, the three midpoints, sorted.
struct MedialIsland {
    std::vector<IRing> rings{square(0, 0, 100, 100),
                             reversed({{10, 10}, {50, 10}, {90, 10}, {70, 50}, {50, 90}, {30, 50}}),
                             {{50, 10}, {70, 50}, {30, 50}}};
    std::vector<IPoint> shared{{30, 50}, {50, 10}, {70, 50}};
};

std::set<std::pair<std::int64_t, std::int64_t>> points_of(const IRing& r) {
    std::set<std::pair<std::int64_t, std::int64_t>> s;
    for (const IPoint& p : r) s.emplace(p.x, p.y);
    return s;
}

}  // namespace

TEST(BoxSweep, FindsExactlyThePairsThatABruteForceFinds) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int64_t> at(-1000, 1000), size(0, 120);
    std::vector<IBox> a, b;
    for (int k = 0; k < 300; ++k) {
        const std::int64_t x = at(random), y = at(random);
        (k % 2 ? a : b).push_back(IBox{x, y, x + size(random), y + size(random)});
    }
    auto meet = [](const IBox& p, const IBox& q) {
        return p.xmin <= q.xmax && q.xmin <= p.xmax && p.ymin <= q.ymax && q.ymin <= p.ymax;
    };
    std::set<std::pair<std::uint32_t, std::uint32_t>> expected, found;
    for (std::uint32_t i = 0; i < a.size(); ++i)
        for (std::uint32_t j = 0; j < b.size(); ++j)
            if (meet(a[i], b[j])) expected.emplace(i, j);
    overlapping_pairs(std::span<const IBox>(a), std::span<const IBox>(b), [&](std::uint32_t i, std::uint32_t j) {
        EXPECT_TRUE(found.emplace(i, j).second) << "pair visited twice";
    });
    EXPECT_EQ(found, expected);
    // Within one set: each unordered pair once, touching boxes included.
    std::set<std::pair<std::uint32_t, std::uint32_t>> self_expected, self_found;
    for (std::uint32_t i = 0; i < a.size(); ++i)
        for (std::uint32_t j = i + 1; j < a.size(); ++j)
            if (meet(a[i], a[j])) self_expected.emplace(i, j);
    overlapping_pairs(std::span<const IBox>(a), [&](std::uint32_t i, std::uint32_t j) {
        EXPECT_TRUE(self_found.emplace(std::min(i, j), std::max(i, j)).second);
    });
    EXPECT_EQ(self_found, self_expected);
    // A visit that returns false stops the sweep.
    int visits = 0;
    EXPECT_FALSE(overlapping_pairs(std::span<const IBox>(a), [&](std::uint32_t, std::uint32_t) { return ++visits < 3; }));
    EXPECT_EQ(visits, 3);
}

TEST(Snap, NearPointsBecomeTheFirstAndPointsNearAnEdgeAreInsertedIntoIt) {
    std::vector<IRing> rings{square(0, 0, 1000, 1000), {{1003, 200}, {2000, 200}, {2000, 600}, {999, 600}}};
    EXPECT_TRUE(snap_rings(rings, 5));
    // (1003, 200) and (999, 600) lay within 5 of the square's right edge: that edge now passes
    // through them, and the second ring keeps them where they were.
    EXPECT_EQ(rings[0], (IRing{{0, 0}, {1000, 0}, {1003, 200}, {999, 600}, {1000, 1000}, {0, 1000}}));
    EXPECT_EQ(rings[1], (IRing{{1003, 200}, {2000, 200}, {2000, 600}, {999, 600}}));
    // Points within the tolerance of a point merge into the first met, and the repeat goes.
    std::vector<IRing> close{{{0, 0}, {100, 0}, {100, 100}}, {{102, 1}, {200, 0}, {200, 100}}};
    EXPECT_TRUE(snap_rings(close, 3));
    EXPECT_EQ(close[1].front(), (IPoint{100, 0}));
    // Nothing near: nothing changes.
    std::vector<IRing> apart{square(0, 0, 10, 10), square(20, 0, 30, 10)};
    const auto before = apart;
    EXPECT_FALSE(snap_rings(apart, 3));
    EXPECT_EQ(apart, before);
}

TEST(RepairBoundary, PiecesSharingAnEdgeBecomeOneRing) {
    // Two squares sharing the edge x = 10 (counter-clockwise, as a union might leave them).
    const auto rings = repair_boundary({square(0, 0, 10, 10), square(10, 0, 20, 10)}, 1);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(points_of(rings[0]), points_of(square(0, 0, 20, 10)));
    EXPECT_GT(area_sign(rings[0]), 0);
}

TEST(RepairBoundary, RingsTouchingAtAVertexArePartedWhereTheRegionIs) {
    // Two squares meeting at (10, 10) only: two rings.
    EXPECT_EQ(repair_boundary({square(0, 0, 10, 10), square(10, 10, 20, 20)}, 1).size(), 2u);
    // A square whose hole touches its bottom edge at (5, 0): the region's corners at (5, 0) are
    // one on each side of the hole; the walk round them comes back to (5, 0) and is cut there,
    // so the outline and the hole are two rings sharing that vertex, neither passing it twice.
    IRing outline{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};
    const IRing hole = reversed({{5, 0}, {7, 4}, {3, 4}});
    const auto rings = repair_boundary({outline, hole}, 1);
    ASSERT_EQ(rings.size(), 2u);
    const bool outline_first = area(rings[0]) > 0;
    const IRing& out = rings[outline_first ? 0 : 1];
    const IRing& in = rings[outline_first ? 1 : 0];
    EXPECT_EQ(out.size(), 5u);
    EXPECT_DOUBLE_EQ(area(out), 100);
    EXPECT_EQ(in.size(), 3u);
    EXPECT_DOUBLE_EQ(area(in), -8);
    // Two holes of a square meeting at a corner: the walk round the region passes (30, 30)
    // twice; it is cut there into the two holes.
    const auto holes = repair_boundary(
        {square(0, 0, 100, 100), reversed(square(10, 10, 30, 30)), reversed(square(30, 30, 50, 50))}, 1);
    ASSERT_EQ(holes.size(), 3u);
    EXPECT_EQ(std::count_if(holes.begin(), holes.end(), [](const IRing& r) { return area(r) > 0; }), 1);
    for (const IRing& r : holes) {
        EXPECT_EQ(r.size(), 4u);
        EXPECT_DOUBLE_EQ(area(r), area(r) > 0 ? 10000 : -400);
    }
}

TEST(OrientTouching, RingsTurnedTheWrongWayAreTurnedBackFromTheirNeighbours) {
    const MedialIsland medial;
    const std::vector<IRing>& right = medial.rings;
    const std::vector<IPoint>& shared = medial.shared;
    // As they are, nothing moves; with the island or the hole turned round (and each a group of
    // its own with the other, so that the first is read from the even-odd count beside an edge),
    // the turned ring comes back.
    for (std::size_t wrong : {std::size_t{3}, std::size_t{1}, std::size_t{2}}) {
        std::vector<IRing> rings = right;
        if (wrong < rings.size()) std::reverse(rings[wrong].begin(), rings[wrong].end());
        orient_touching(rings, shared);
        for (std::size_t k = 0; k < rings.size(); ++k) EXPECT_EQ(area_sign(rings[k]), area_sign(right[k])) << wrong << " " << k;
    }
    // Three solid triangles touching in a loop round a void (the corner triangles of the hole):
    // each is read from its neighbours once one of them is known.
    const std::vector<IRing> corners{{{10, 10}, {50, 10}, {30, 50}}, {{50, 10}, {90, 10}, {70, 50}}, {{30, 50}, {70, 50}, {50, 90}}};
    for (std::size_t wrong = 0; wrong < corners.size(); ++wrong) {
        std::vector<IRing> rings = corners;
        std::reverse(rings[wrong].begin(), rings[wrong].end());
        orient_touching(rings, shared);
        for (const IRing& r : rings) EXPECT_GT(area_sign(r), 0) << wrong;
    }
}

TEST(OrientRings, RingsThatTouchNoneRunAsTheRingsRoundThemSay) {
    // Nested squares, each inside the last and touching none: the region is solid at depths 0, 2
    // and 4 (counter-clockwise) and void at 1 and 3 (clockwise); a far square and a triangle
    // in the island's void at depth 4 too, and a triangle at depth 0 in the outline's box but
    // outside it (in its notch), so that a box alone does not decide it.
    const IRing notched{{0, 0}, {100, 0}, {100, 100}, {60, 100}, {50, 95}, {40, 100}, {0, 100}};
    const std::vector<IRing> solid{notched,
                                   reversed(square(10, 10, 90, 90)),
                                   square(20, 20, 80, 80),
                                   reversed(square(30, 30, 70, 70)),
                                   square(40, 40, 50, 60),
                                   {{55, 45}, {65, 45}, {60, 60}},
                                   square(200, 0, 210, 10),
                                   {{45, 99}, {50, 97}, {55, 99}}};
    // Every choice of rings turned the wrong way comes back to the right ways, point for point.
    for (unsigned mask = 0; mask < (1u << solid.size()); ++mask) {
        std::vector<IRing> rings = solid;
        for (std::size_t k = 0; k < rings.size(); ++k)
            if ((mask >> k) & 1u) std::reverse(rings[k].begin(), rings[k].end());
        orient_rings(rings, {});
        ASSERT_EQ(rings, solid) << mask;
    }
    // Moved, turned a quarter, mirrored (which turns every ring round: the right ways are the
    // mirrored rings reversed) and listed in another order, the same.
    auto moved = [](const std::vector<IRing>& rings, auto map, bool mirrors) {
        std::vector<IRing> out;
        for (const IRing& r : rings) {
            IRing m;
            for (const IPoint& p : r) m.push_back(map(p));
            out.push_back(mirrors ? reversed(m) : m);
        }
        return out;
    };
    const std::int64_t far = std::int64_t{1} << 58;
    const std::vector<std::vector<IRing>> placed{
        moved(solid, [&](IPoint p) { return IPoint{p.x + far, p.y - far}; }, false),
        moved(solid, [](IPoint p) { return IPoint{-p.y, p.x}; }, false),
        moved(solid, [](IPoint p) { return IPoint{-p.x, p.y}; }, true)};
    std::mt19937_64 random(3);
    for (const auto& want : placed) {
        for (int trial = 0; trial < 20; ++trial) {
            std::vector<std::size_t> order(want.size());
            for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
            std::shuffle(order.begin(), order.end(), random);
            std::vector<IRing> rings, expected;
            for (const std::size_t k : order) {
                expected.push_back(want[k]);
                rings.push_back(random() % 2 ? reversed(want[k]) : want[k]);
            }
            orient_rings(rings, {});
            EXPECT_EQ(rings, expected) << trial;
        }
    }
}

TEST(OrientRings, RingsThatTouchAndRingsThatTouchNoneAreReadTogether) {
    // The medial island of a triangular hole touching it at three points, and a lone void in the
    // island: each turned the wrong way comes back.
    const MedialIsland medial;
    std::vector<IRing> right = medial.rings;
    right.push_back(reversed(square(47, 25, 53, 30)));
    const std::vector<IPoint>& shared = medial.shared;
    for (std::size_t wrong = 0; wrong < right.size(); ++wrong) {
        std::vector<IRing> rings = right;
        std::reverse(rings[wrong].begin(), rings[wrong].end());
        std::vector<IRing> touching = rings;
        orient_rings(rings, shared);
        EXPECT_EQ(rings, right) << wrong;
        // Reading only the rings that touch leaves a lone ring as it is.
        orient_touching(touching, shared);
        if (wrong == 0 || wrong == 3) EXPECT_NE(touching, right) << wrong;
        else EXPECT_EQ(touching, right) << wrong;
    }
}

TEST(RepairBoundary, ALoneRingOfClippersTurnedTheWrongWayIsTurnedBack) {
    // Clockwise and touching nothing, a ring of Clipper's is turned round; any other ring is
    // handed back as given.
    const IRing clockwise = reversed(square(0, 0, 1000, 1000));
    EXPECT_EQ(repair_boundary({clockwise}, 1, {}, true), std::vector<IRing>{reversed(clockwise)});
    EXPECT_EQ(repair_boundary({clockwise}, 1), std::vector<IRing>{clockwise});
}

TEST(RepairBoundary, NarrowRingsAndShortEdgesGo) {
    // A sliver 1 unit wide and 1000 long is narrower than a tolerance of 4.
    EXPECT_TRUE(repair_boundary({square(0, 0, 1000, 1)}, 4).empty());
    // A square with a corner doubled 2 units away keeps four corners.
    const auto rings = repair_boundary({{{0, 0}, {1000, 0}, {1000, 1000}, {2, 1000}, {0, 1000}}}, 4);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0].size(), 4u);
    // Given clean, a ring comes back as given, from the same first point.
    const IRing clean{{50, 0}, {100, 50}, {50, 100}, {0, 50}};
    EXPECT_EQ(repair_boundary({clean}, 1), std::vector<IRing>{clean});
}

TEST(Nest, EachHoleGoesToTheSmallestExteriorHoldingIt) {
    // An annulus 0..100 / 10..90 with an island 20..80 holding a hole 30..70, and a far square.
    const std::vector<IRing> rings{square(20, 20, 80, 80), reversed(square(30, 30, 70, 70)), square(0, 0, 100, 100),
                                   reversed(square(10, 10, 90, 90)), square(200, 0, 210, 10)};
    const auto polygons = nest(rings);
    ASSERT_EQ(polygons.size(), 3u);
    EXPECT_EQ(polygons[0].exterior, rings[0]);
    ASSERT_EQ(polygons[0].holes.size(), 1u);
    EXPECT_EQ(polygons[0].holes[0], rings[1]);
    ASSERT_EQ(polygons[1].holes.size(), 1u);
    EXPECT_EQ(polygons[1].holes[0], rings[3]);
    EXPECT_TRUE(polygons[2].holes.empty());
    // A hole touching its exterior at a vertex still belongs to it.
    const auto touching = nest({square(0, 0, 10, 10), {{5, 0}, {3, 4}, {7, 4}}});
    ASSERT_EQ(touching.size(), 1u);
    EXPECT_EQ(touching[0].holes.size(), 1u);
}

TEST(ClusterRings, RingsThatMeetAreClusteredAndTheRestNestByTheirContainers) {
    // 0: outline; 1: a void inside it; 2: a plate touching the outline's right edge; 3: a square
    // inside the void; 4: a ring crossing itself, alone inside the outline.
    const std::vector<IRing> rings{square(0, 0, 100, 100), square(10, 10, 40, 40), square(100, 20, 130, 30),
                                   square(20, 20, 30, 30), {{60, 60}, {80, 80}, {80, 60}, {60, 80}}};
    const auto clusters = cluster_rings(rings, 1);
    ASSERT_EQ(clusters.size(), 4u);
    EXPECT_EQ(clusters[0].rings, (std::vector<std::uint32_t>{0, 2}));
    EXPECT_FALSE(clusters[0].simple);
    EXPECT_EQ(clusters[0].parent, -1);
    EXPECT_EQ(clusters[1].rings, (std::vector<std::uint32_t>{1}));
    EXPECT_TRUE(clusters[1].simple);
    EXPECT_EQ(clusters[1].parent, 0);
    EXPECT_EQ(clusters[2].rings, (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(clusters[2].parent, 1);
    EXPECT_EQ(clusters[3].rings, (std::vector<std::uint32_t>{4}));
    EXPECT_FALSE(clusters[3].simple);
    EXPECT_EQ(clusters[3].parent, 0);
}

TEST(ClusterRings, AChildThatCrossesItsParentJoinsIt) {
    // The second square starts inside the first and crosses its edge.
    const auto clusters = cluster_rings({square(0, 0, 100, 100), square(50, 50, 150, 60)}, 1);
    ASSERT_EQ(clusters.size(), 1u);
    EXPECT_EQ(clusters[0].rings.size(), 2u);
    // Within the tolerance of the edge without touching it, likewise.
    EXPECT_EQ(cluster_rings({square(0, 0, 100, 100), square(10, 10, 99, 20)}, 2).size(), 1u);
    EXPECT_EQ(cluster_rings({square(0, 0, 100, 100), square(10, 10, 97, 20)}, 2).size(), 2u);
}
