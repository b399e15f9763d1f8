// Composite region resolution: later regions win overlaps, one shared vertex pool, interface
// vertices on both sides, re-assembly and its errors; composite bounds and perimeter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tavrix/composite.hpp"
#include "tavrix/ops.hpp"
#include "tavrix/planar.hpp"
#include "test_composite_shapes.hpp"

using namespace tavrix;
using namespace tavrix::testing_composite;

namespace {

Ring closed(Ring r) {
    r.push_back(r.front());
    return r;
}

const Ring& exterior(const MaterialRegion& r, std::size_t polygon = 0) { return r.geometry.polygons()[polygon].exterior; }

std::set<std::pair<double, double>> point_set(std::span<const Point> ring) {
    std::set<std::pair<double, double>> s;
    for (const Point& p : ring) s.emplace(p.x, p.y);
    return s;
}

void expect_error(const Result<std::vector<MaterialRegion>>& r, const std::string& detail) {
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, ErrorKind::NonPositiveArea);
    EXPECT_EQ(r.error().detail, detail);
}

}  // namespace

TEST(SnapRing, PointsTakeTheFirstPoolPointWithinToleranceOrJoinThePool) {
    std::vector<Point> pool{{0, 0}, {1.5, 0}};
    // (0.8, 0) is within 1 of both pool points and takes the earlier; (1.6, 0.5) only of the
    // second; (5, 5) and (5.5, 5) are new, the second merging into the first once pooled.
    const Ring out = planar::snap_ring({{0.8, 0}, {1.6, 0.5}, {5, 5}, {5.5, 5}, {0.1, 0.1}}, pool, 1.0);
    EXPECT_EQ(out, (Ring{{0, 0}, {1.5, 0}, {5, 5}}));  // the last point snaps to the first: dropped
    EXPECT_EQ(pool, (std::vector<Point>{{0, 0}, {1.5, 0}, {5, 5}}));
}

TEST(SnapRing, AClosedRingComesBackOpenAndAnEmptyRingEmpty) {
    std::vector<Point> pool;
    EXPECT_TRUE(planar::snap_ring({}, pool, 1e-6).empty());
    EXPECT_TRUE(pool.empty());
    const Ring square = box(0, 0, 2, 2);
    EXPECT_EQ(planar::snap_ring(closed(square), pool, 1e-6), square);
    EXPECT_EQ(pool, square);
    // A single point stays a single point (nothing to close).
    EXPECT_EQ(planar::snap_ring({{2, 2}}, pool, 1e-6), (Ring{{2, 2}}));
}

TEST(InjectCollinear, PoolPointsOnAnEdgeAreInsertedInOrderWithTheirOwnCoordinates) {
    const Ring triangle{{0, 0}, {10, 0}, {0, 10}};
    const double tol = 0.01;
    const std::vector<Point> pool{
        {7, 0.005},     // on edge 0 (within tol of the line), t = 0.7
        {3, -0.004},    // on edge 0, t = 0.3
        {5, 0.02},      // off the line by more than tol
        {10.5, 0},      // beyond the edge's end (t > 1)
        {0.005, 0},     // within tol of an end
        {0, 4},         // on the closing edge (0, 10) -> (0, 0), t = 0.6
        {5, 5},         // on edge 1 (10, 0) -> (0, 10), t = 0.5
        {0, 0},         // a ring vertex itself
    };
    EXPECT_EQ(planar::inject_collinear(triangle, pool, tol),
              (Ring{{0, 0}, {3, -0.004}, {7, 0.005}, {10, 0}, {5, 5}, {0, 10}, {0, 4}}));
}

TEST(InjectCollinear, EqualParametersKeepPoolOrderAndShortEdgesGetNothing) {
    const double tol = 0.5;
    const Ring ring{{0, 0}, {10, 0}, {10, 0.4}, {0, 10}};  // the edge (10, 0) -> (10, 0.4) is shorter than tol
    const std::vector<Point> pool{{5, 0.1}, {5, -0.1}, {10, 0.2}};
    EXPECT_EQ(planar::inject_collinear(ring, pool, tol), (Ring{{0, 0}, {5, 0.1}, {5, -0.1}, {10, 0}, {10, 0.4}, {0, 10}}));
}

TEST(InjectCollinear, ShortRingsAndAnEmptyPoolComeBackUnchanged) {
    const std::vector<Point> pool{{1, 0}};
    EXPECT_EQ(planar::inject_collinear(Ring{{0, 0}, {2, 0}}, pool, 0.1), (Ring{{0, 0}, {2, 0}}));
    EXPECT_EQ(planar::inject_collinear(box(0, 0, 2, 2), {}, 0.1), box(0, 0, 2, 2));
}

TEST(ResolvedRegions, ACommonEdgeCarriesTheVerticesOfBothSides) {
    // A 400 x 100 slab with a 200 x 100 block standing on the middle of its top edge.
    const auto r = resolve({region(rect(0, 0, 400, 100), "slab"), region(rect(100, 100, 300, 200), "block")});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].material.name, "slab");
    EXPECT_EQ(r[1].material.name, "block");
    // Neither is reduced; the slab's top edge takes the block's corners in its own direction.
    EXPECT_EQ(exterior(r[0]), closed({{0, 0}, {400, 0}, {400, 100}, {300, 100}, {100, 100}, {0, 100}}));
    EXPECT_EQ(exterior(r[1]), closed(box(100, 100, 300, 200)));
    EXPECT_EQ(r[0].geometry.net_area(), 40000.0);
    EXPECT_EQ(r[1].geometry.net_area(), 20000.0);
}

TEST(ResolvedRegions, ARegionInsideALaterOneDisappears) {
    const auto r = resolve({region(rect(4, 4, 6, 6), "inner"), region(rect(0, 0, 10, 10), "outer")});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].material.name, "outer");
    EXPECT_EQ(r[0].geometry.net_area(), 100.0);
}

TEST(ResolvedRegions, ALaterRegionInsideAnEarlierOneBecomesItsHoleWithTheSameVertices) {
    const auto r = resolve({region(rect(0, 0, 10, 10), "outer"), region(rect(4, 4, 6, 6), "inner")});
    ASSERT_EQ(r.size(), 2u);
    ASSERT_EQ(r[0].geometry.polygons().size(), 1u);
    const Polygon& outer = r[0].geometry.polygons()[0];
    ASSERT_EQ(outer.holes.size(), 1u);
    EXPECT_EQ(point_set(outer.holes[0]), point_set(exterior(r[1])));
    EXPECT_EQ(point_set(exterior(r[1])), point_set(box(4, 4, 6, 6)));
    EXPECT_EQ(r[0].geometry.net_area(), 96.0);
    EXPECT_EQ(r[1].geometry.net_area(), 4.0);
    // Exteriors counter-clockwise, holes clockwise, every ring closed.
    EXPECT_GT(planar::signed_area(outer.exterior), 0.0);
    EXPECT_LT(planar::signed_area(outer.holes[0]), 0.0);
    for (const Ring* ring : {&outer.exterior, &outer.holes[0], &exterior(r[1])}) EXPECT_EQ(ring->front(), ring->back());
}

TEST(ResolvedRegions, IdenticalRegionsResolveToTheLastAlone) {
    material::Material last{"c", 30000, 0.2, 40, 2.5e-9};
    const auto r = resolve({region(rect(0, 0, 1, 1), "a"), region(rect(0, 0, 1, 1), "b"), MaterialRegion{rect(0, 0, 1, 1), last}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].material.name, "c");
    EXPECT_EQ(r[0].material.elastic_modulus, 30000);
    EXPECT_EQ(r[0].material.poissons_ratio, 0.2);
    EXPECT_EQ(r[0].material.yield_strength, 40);
    EXPECT_EQ(r[0].material.density, 2.5e-9);
}

TEST(ResolvedRegions, ASingleRegionComesBackClosedWithNearVerticesMerged) {
    // 10 mm across: tol = 1e-6, so (10, 4e-7) merges into (10, 0).
    const auto r = resolve({region(shape({{{{0, 0}, {10, 0}, {10, 4e-7}, {10, 10}, {0, 10}}}}), "a")});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(exterior(r[0]), closed(box(0, 0, 10, 10)));
}

TEST(ResolvedRegions, LaterRegionsWinEveryOverlap) {
    // A and B overlap on [5, 10] x [0, 10]; C overlaps both on [3, 8] x [0, 5].
    const auto r = resolve({region(rect(0, 0, 10, 10), "A"), region(rect(5, 0, 15, 10), "B"), region(rect(3, -5, 8, 5), "C")});
    ASSERT_EQ(r.size(), 3u);
    // A keeps [0, 5] x [0, 10] less [3, 5] x [0, 5]; B keeps its square less [5, 8] x [0, 5].
    EXPECT_NEAR(r[0].geometry.net_area(), 50.0 - 10.0, 1e-12);
    EXPECT_NEAR(r[1].geometry.net_area(), 100.0 - 15.0, 1e-12);
    EXPECT_NEAR(r[2].geometry.net_area(), 50.0, 1e-12);
    for (std::size_t i = 0; i < r.size(); ++i) {
        for (std::size_t j = i + 1; j < r.size(); ++j) {
            auto common = ops::boolean(r[i].geometry.polygons(), r[j].geometry.polygons(), ops::BoolOp::Intersection);
            ASSERT_TRUE(common.has_value());
            EXPECT_LE(net_area(*common), kMinNetArea) << i << " " << j;
        }
    }
}

TEST(ResolvedRegions, OverlapsAtTheAreaToleranceAreIgnored) {
    const struct {
        double overlap;  // width of the strip the second square covers of the first (both 1 high)
        double first_area;
    } table[] = {{1e-10, 1.0}, {1e-3, 1.0 - 1e-3}};
    for (const auto& row : table) {
        const auto r = resolve({region(rect(0, 0, 1, 1), "a"), region(rect(1 - row.overlap, 0, 2, 1), "b")});
        ASSERT_EQ(r.size(), 2u) << row.overlap;
        EXPECT_NEAR(r[0].geometry.net_area(), row.first_area, 1e-14) << row.overlap;
    }
}

// Two regions side by side in a section 100 mm across (tol = 1e-5 mm): the first is
// [0, 50] x [0, 100]; the second's left side has one vertex moved.
TEST(ResolvedRegions, VerticesWithinToleranceMergeAndPointsOnAnEdgeAreInserted) {
    const struct {
        const char* name;
        Point moved;           // the second region's vertex between (50, 0) and (50, 100)
        Ring first_exterior;   // expected, open
        Ring second_exterior;  // expected, open
    } table[] = {
        {"5e-8 from the corner: merged into it", {50, 5e-8}, box(0, 0, 50, 100), {{50, 0}, {100, 0}, {100, 100}, {50, 100}}},
        {"5e-5 from the corner: kept, inserted into the first's edge",
         {50, 5e-5},
         {{0, 0}, {50, 0}, {50, 5e-5}, {50, 100}, {0, 100}},
         {{50, 5e-5}, {100, 0}, {100, 100}, {50, 100}}},
        {"5e-6 off the edge's line: inserted with its own coordinates",
         {50 + 5e-6, 30},
         {{0, 0}, {50, 0}, {50 + 5e-6, 30}, {50, 100}, {0, 100}},
         {{50 + 5e-6, 30}, {100, 0}, {100, 100}, {50, 100}}},
        {"5e-5 off the edge's line: not inserted", {50 + 5e-5, 30}, box(0, 0, 50, 100), {{50 + 5e-5, 30}, {100, 0}, {100, 100}, {50, 100}}},
    };
    for (const auto& row : table) {
        const Ring second{row.moved, {100, 0}, {100, 100}, {50, 100}};
        const auto r = resolve({region(rect(0, 0, 50, 100), "a"), region(shape({{second}}), "b")});
        ASSERT_EQ(r.size(), 2u) << row.name;
        EXPECT_EQ(exterior(r[0]), closed(row.first_exterior)) << row.name;
        EXPECT_EQ(point_set(exterior(r[1])), point_set(row.second_exterior)) << row.name;
    }
}

TEST(ResolvedRegions, CollapsedRingsAreDroppedSilently) {
    // 2000 mm tall: tol = 2e-4. A film 5e-5 thick collapses to two points and goes; so does
    // a hole 3e-5 wide, its region keeping the full area.
    const Ring hole = box(500, 500, 500 + 3e-5, 500 + 3e-5);
    const auto r = resolve({region(rect(0, -1000, 1000, 0), "base"), region(rect(0, 0, 1000, 5e-5), "film"),
                            region(shape({{box(0, 1, 1000, 1000), hole}}), "holed")});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].material.name, "base");
    EXPECT_EQ(r[1].material.name, "holed");
    EXPECT_TRUE(r[1].geometry.polygons()[0].holes.empty());
    EXPECT_EQ(r[1].geometry.net_area(), 999000.0);
}

TEST(ResolvedRegions, NothingLeftIsAnError) {
    expect_error(CompositeGeometry{}.resolved_regions(), "all material regions were subtracted away");
    // One film thinner than the tolerance of its own length.
    expect_error(CompositeGeometry{{region(rect(0, 0, 1000, 5e-5), "film")}}.resolved_regions(),
                 "all material regions were subtracted away");
}

TEST(ResolvedRegions, ARegionWhoseAreaVanishesAfterSnappingFailsTheWholeResolution) {
    // On a 1000 mm base (tol = 1e-4), a quadrilateral of area 0.015 whose vertex (1000, 5e-5)
    // snaps onto the base's corner: what is left, (0, 0), (1000, 0), (500, 5e-6), takes its
    // own apex into its base edge and folds flat. (The apex stands well clear of the base at the
    // geometry's own tolerance, 1e-9 mm, so the geometry keeps it.)
    const Ring sliver{{0, 0}, {1000, 0}, {1000, 5e-5}, {500, 5e-6}};
    expect_error(CompositeGeometry{{region(rect(0, -1000, 1000, 0), "base"), region(shape({{sliver}}), "sliver")}}
                     .resolved_regions(),
                 "net area <= 0");
}

TEST(CompositeMeasures, SumsBeforeResolutionCountAnOverlapOncePerRegion) {
    // A 2 x 2 square of E 200000 and density 7.85e-9 and a 2 x 3 one of E 30000 and density
    // 2.5e-9 overlapping it on a 1 x 2 strip; and a region with a 1 x 1 hole.
    CompositeGeometry c{{MaterialRegion{rect(0, 0, 2, 2), {"steel", 200000.0, 0.3, 355.0, 7.85e-9}},
                         MaterialRegion{rect(1, 0, 3, 3), {"concrete", 30000.0, 0.2, 30.0, 2.5e-9}},
                         MaterialRegion{shape({{box(10, 0, 13, 3), box(11, 1, 12, 2)}}), {"holed", 1000.0, 0.0, 1.0, 1.0}}}};
    EXPECT_EQ(c.area(), 4.0 + 6.0 + 8.0);
    EXPECT_EQ(c.ea(), 200000.0 * 4.0 + 30000.0 * 6.0 + 1000.0 * 8.0);
    EXPECT_DOUBLE_EQ(c.mass(), 7.85e-9 * 4.0 + 2.5e-9 * 6.0 + 8.0);
    // The resolution counts the overlap once.
    const auto resolved = c.resolved_regions();
    ASSERT_TRUE(resolved.has_value());
    double resolved_area = 0.0;
    for (const MaterialRegion& r : *resolved) resolved_area += r.geometry.net_area();
    EXPECT_NEAR(resolved_area, 4.0 + 6.0 + 8.0 - 2.0, 1e-12);
    // No region, no area.
    EXPECT_EQ(CompositeGeometry{}.area(), 0.0);
}

TEST(CompositeMeasures, AGeometryOfNoRegionIsRefused) {
    const auto none = CompositeGeometry::create({});
    ASSERT_FALSE(none.has_value());
    EXPECT_EQ(none.error().kind, ErrorKind::NonPositiveArea);
    EXPECT_EQ(none.error().detail, "no material regions");
    const auto one = CompositeGeometry::create({region(rect(0, 0, 1, 1), "a"), region(rect(2, 0, 3, 1), "b")});
    ASSERT_TRUE(one.has_value());
    ASSERT_EQ(one->regions.size(), 2u);
    EXPECT_EQ(one->regions[1].material.name, "b");  // in the order given
}

TEST(CompositeMeasures, BoundsCoverTheOuterRingsOfAllRegions) {
    const CompositeGeometry c{{region(rect(0, 0, 1, 1), "a"), region(shape({{box(5, -2, 6, 3), box(5.2, -1, 5.8, 2)}}), "b")}};
    const Bounds b = c.bounds();
    EXPECT_EQ(b.xmin, 0.0);
    EXPECT_EQ(b.ymin, -2.0);
    EXPECT_EQ(b.xmax, 6.0);
    EXPECT_EQ(b.ymax, 3.0);
}

TEST(CompositeMeasures, PerimeterIsTheOuterBoundaryOfTheUnion) {
    const struct {
        const char* name;
        CompositeGeometry composite;
        double perimeter;
    } table[] = {
        {"overlapping squares", {{region(rect(0, 0, 2, 2), "a"), region(rect(1, 1, 3, 3), "b")}}, 12.0},
        {"hole filled by a second region",
         {{region(shape({{box(0, 0, 10, 10), box(3, 3, 7, 7)}}), "a"), region(rect(3, 3, 7, 7), "b")}},
         40.0},
        {"regions apart", {{region(rect(0, 0, 1, 1), "a"), region(rect(5, 5, 7, 6), "b")}}, 10.0},
        {"a hole of the union does not count", {{region(shape({{box(0, 0, 10, 10), box(3, 3, 7, 7)}}), "a")}}, 40.0},
    };
    for (const auto& row : table) {
        EXPECT_NEAR(row.composite.perimeter(), row.perimeter, 1e-12) << row.name;
        auto resolved = row.composite.resolved_regions();
        ASSERT_TRUE(resolved.has_value()) << row.name;
        EXPECT_NEAR(composite::perimeter(*resolved), row.perimeter, 1e-12) << row.name;
    }
}
