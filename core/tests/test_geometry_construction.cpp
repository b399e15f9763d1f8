// Construction of geometries from rings, their queries, and the refusals of bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "shapes_for_tests.hpp"
#include "tavrix/ops.hpp"

using namespace tavrix;
using namespace tavrix::testing;

namespace {

std::string error_of(const Result<Geometry>& r) { return r ? std::string("<no error>") : r.error().message(); }

}  // namespace

TEST(GeometryFromContours, TriangleOpenOrClosedGivesTheSameShape) {
    const Ring open{{0, 0}, {4, 0}, {0, 3}};
    const Ring closed{{0, 0}, {4, 0}, {0, 3}, {0, 0}};
    const Geometry a = make({open});
    const Geometry b = make({closed});
    EXPECT_DOUBLE_EQ(a.net_area(), 6.0);
    EXPECT_DOUBLE_EQ(b.net_area(), 6.0);
    EXPECT_DOUBLE_EQ(a.perimeter(), 12.0);
    expect_oriented(a);
    // contours gives the three corners back, without the closing point.
    const auto c = a.contours();
    ASSERT_EQ(c.outers.size(), 1u);
    EXPECT_EQ(c.outers[0].size(), 3u);
    EXPECT_TRUE(c.holes.empty());
}

TEST(GeometryFromContours, Refusals) {
    const Ring tri{{0, 0}, {1, 0}, {0, 1}};
    struct Case {
        std::vector<Ring> outers, holes;
        const char* message;
    } cases[] = {
        {{}, {}, "non-positive material area: no outer contours"},
        {{{{0, 0}, {1, 0}}}, {}, "degenerate polygon: contour has 2 vertices (minimum 3)"},
        {{Ring{}}, {}, "degenerate polygon: contour has 0 vertices (minimum 3)"},
        {{tri}, {{{0, 0}, {1, 1}}}, "degenerate polygon: contour has 2 vertices (minimum 3)"},
        // Collinear points pass the count but enclose nothing.
        {{{{0, 0}, {1, 1}, {2, 2}}}, {}, "non-positive material area: net area <= 0"},
        // A hole equal to its outer leaves nothing.
        {{rect_ring(0, 0, 10, 10)}, {rect_ring(0, 0, 10, 10)}, "non-positive material area: net area <= 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(Geometry::from_contours(c.outers, c.holes)), c.message);
}

TEST(GeometryFromContours, OuterUnionAndHoleDifference) {
    // Two overlapping squares merge into one polygon with the union's area.
    const Geometry merged = make({rect_ring(0, 0, 10, 10), rect_ring(5, 5, 15, 15)});
    EXPECT_EQ(merged.polygons().size(), 1u);
    EXPECT_NEAR(merged.net_area(), 100 + 100 - 25, 1e-9);
    // A hole outside every outer does nothing; a hole across the boundary cuts a notch.
    EXPECT_NEAR(make({rect_ring(0, 0, 10, 10)}, {rect_ring(20, 20, 30, 30)}).net_area(), 100, 1e-9);
    EXPECT_NEAR(make({rect_ring(0, 0, 10, 10)}, {rect_ring(8, 2, 12, 4)}).net_area(), 100 - 4, 1e-9);
    // Holes are subtracted after all outers are united, whatever the order given.
    const Geometry box = make({rect_ring(0, 0, 100, 50)}, {rect_ring(10, 10, 30, 40)});
    EXPECT_NEAR(box.net_area(), 5000 - 600, 1e-9);
    ASSERT_EQ(box.polygons().size(), 1u);
    EXPECT_EQ(box.polygons()[0].holes.size(), 1u);
    expect_oriented(box);
}

TEST(GeometryFromContours, OrientationOfInputIsIrrelevantAndSelfCrossingIsEvenOdd) {
    Ring cw = rect_ring(0, 0, 3, 2);
    std::reverse(cw.begin(), cw.end());
    const Geometry g = make({cw});
    EXPECT_NEAR(g.net_area(), 6.0, 1e-12);
    expect_oriented(g);
    // A bow-tie fills its two lobes by the even-odd rule: two triangles of area 1 each.
    const Geometry bow = make({{{0, 0}, {2, 2}, {2, 0}, {0, 2}}});
    EXPECT_NEAR(bow.net_area(), 2.0, 1e-9);
}

TEST(GeometryFromPolygons, NestingAlternatesSolidHoleIsland) {
    const Ring outer = rect_ring(0, 0, 10, 10), hole = rect_ring(2, 2, 8, 8), island = rect_ring(4, 4, 6, 6);
    const auto with_hole = Geometry::from_polygons(std::vector<Ring>{hole, outer});
    ASSERT_TRUE(with_hole);
    EXPECT_NEAR(with_hole->net_area(), 100 - 36, 1e-9);
    ASSERT_EQ(with_hole->polygons().size(), 1u);
    EXPECT_EQ(with_hole->polygons()[0].holes.size(), 1u);
    // Every order of the three rings gives the ring with a hole plus the island.
    std::vector<Ring> rings{outer, hole, island};
    std::sort(rings.begin(), rings.end(), [](const Ring& a, const Ring& b) { return a[0].x < b[0].x; });
    do {
        const auto g = Geometry::from_polygons(rings);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->polygons().size(), 2u);
        EXPECT_NEAR(g->net_area(), 100 - 36 + 4, 1e-9);
        expect_oriented(*g);
    } while (std::next_permutation(rings.begin(), rings.end(),
                                   [](const Ring& a, const Ring& b) { return a[0].x < b[0].x; }));
}

TEST(GeometryFromPolygons, CleaningOfRepeatedAndNearPoints) {
    // Closed ring, repeated point and a point closer than 1e-9 mm all behave as absent.
    const Ring messy{{0, 0}, {5, 0}, {5, 0}, {5, 5e-10}, {5, 5}, {0, 5}, {0, 0}};
    const auto g = Geometry::from_polygons(std::vector<Ring>{messy});
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->net_area(), 25.0, 1e-9);
    // Two distinct points left after cleaning.
    const Ring thin{{0, 0}, {1, 0}, {1, 1e-10}, {0, 0}};
    EXPECT_EQ(error_of(Geometry::from_polygons(std::vector<Ring>{thin})),
              "degenerate polygon: contour has 2 distinct vertices (minimum 3)");
    EXPECT_EQ(error_of(Geometry::from_polygons(std::vector<Ring>{})), "non-positive material area: no contours");
    // Two identical rings do not contain each other: both are solid and their union is one.
    const auto twice = Geometry::from_polygons(std::vector<Ring>{rect_ring(0, 0, 2, 2), rect_ring(0, 0, 2, 2)});
    ASSERT_TRUE(twice);
    EXPECT_NEAR(twice->net_area(), 4.0, 1e-12);
}

TEST(GeometryFromPolygons, RingTouchingFromInsideIsStillNested) {
    // The inner ring shares part of the outer's bottom edge: vertices on the boundary count
    // as contained as long as one lies strictly inside.
    const auto g = Geometry::from_polygons(std::vector<Ring>{rect_ring(0, 0, 10, 10), rect_ring(2, 0, 4, 3)});
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->net_area(), 100 - 6, 1e-9);
}

TEST(GeometryFromRegion, OrientsAndTestsArea) {
    Polygon p;
    p.exterior = rect_ring(0, 0, 2, 1);
    p.exterior.push_back(p.exterior.front());
    std::reverse(p.exterior.begin(), p.exterior.end());  // clockwise on purpose
    const auto g = Geometry::from_region({p});
    ASSERT_TRUE(g);
    expect_oriented(*g);
    EXPECT_EQ(error_of(Geometry::from_region({})), "non-positive material area: net area <= 0");
}

TEST(GeometryQueries, PerimeterComponentsContours) {
    // The perimeter ignores holes.
    EXPECT_NEAR(make({rect_ring(0, 0, 100, 50)}, {rect_ring(10, 10, 20, 20)}).perimeter(), 300.0, 1e-9);
    const Geometry two = make({rect_ring(0, 0, 1, 1), rect_ring(5, 0, 6, 1)});
    EXPECT_NEAR(two.perimeter(), 8.0, 1e-12);
    const auto parts = two.components();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_NEAR(parts[0].net_area() + parts[1].net_area(), 2.0, 1e-12);
    EXPECT_NEAR(parts[0].net_area(), 1.0, 1e-12);
    // contours lists every exterior, then every hole, each open.
    const Geometry holed = make({rect_ring(0, 0, 10, 10), rect_ring(20, 0, 30, 10)}, {rect_ring(2, 2, 4, 4), rect_ring(22, 2, 24, 4)});
    const auto c = holed.contours();
    EXPECT_EQ(c.outers.size(), 2u);
    EXPECT_EQ(c.holes.size(), 2u);
    for (const Ring& r : c.outers) EXPECT_EQ(r.size(), 4u);
    // Feeding the contours back rebuilds the same shape.
    const Geometry again = make(c.outers, c.holes);
    EXPECT_NEAR(again.net_area(), holed.net_area(), 1e-9);
    EXPECT_NEAR(again.perimeter(), holed.perimeter(), 1e-9);
}

TEST(GeometryCoordinates, NonFiniteAndOutOfRangeAreRefusedNotCrashed) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double bad;
        const char* message;
    } cases[] = {
        {nan, "degenerate polygon: coordinate NaN is not a number"},
        {inf, "degenerate polygon: coordinate inf is outside the supported range of +/-1000000000000000 mm"},
        {-inf, "degenerate polygon: coordinate -inf is outside the supported range of +/-1000000000000000 mm"},
        {1e300, nullptr},
    };
    for (const Case& c : cases) {
        const Ring ring{{0, 0}, {c.bad, 0}, {1, 1}};
        for (const auto& r : {Geometry::from_contours(std::vector<Ring>{ring}, {}),
                              Geometry::from_polygons(std::vector<Ring>{ring})}) {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().kind, ErrorKind::DegeneratePolygon);
            if (c.message) {
                EXPECT_EQ(r.error().message(), c.message);
            }
        }
    }
    // A hole with a bad point is refused the same way.
    EXPECT_EQ(Geometry::from_contours(std::vector<Ring>{rect_ring(0, 0, 1, 1)}, std::vector<Ring>{{{0, 0}, {nan, 1}, {1, 0}}})
                  .error()
                  .kind,
              ErrorKind::DegeneratePolygon);
    // The largest accepted coordinate still works.
    EXPECT_TRUE(Geometry::from_contours(std::vector<Ring>{rect_ring(0, 0, 1e15, 1e15)}, {}));
}

TEST(GeometryCoordinates, TinyAndHugeSectionsKeepTheirShape) {
    // The integer grid is fitted to the operands: a 1 um square and a 100 km one both survive.
    for (double size : {1e-3, 1.0, 1e8}) {
        const Geometry g = make({rect_ring(0, 0, size, size)}, {rect_ring(size / 4, size / 4, size / 2, size / 2)});
        EXPECT_NEAR(g.net_area(), size * size * (1 - 1.0 / 16), size * size * 1e-12);
    }
}

namespace {

// Outer and hole ring counts of a geometry.
std::pair<std::size_t, std::size_t> form_of(const Geometry& g) { return {g.polygons().size(), hole_count(g)}; }

Geometry made(const Result<Geometry>& r) {
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message());
    return *r;
}

}  // namespace

TEST(GeometryFromContours, AnOuterInAHoleIsAnIslandWhateverTheOrderOfTheLists) {
    // A 100 square, a 60 hole, a 20 island: 10000 - 3600 + 400.
    const Ring outline = rect_ring(0, 0, 100, 100), hole = rect_ring(20, 20, 80, 80), island = rect_ring(40, 40, 60, 60);
    for (const auto& outers : {std::vector<Ring>{outline, island}, std::vector<Ring>{island, outline}}) {
        const Geometry g = make(outers, {hole});
        EXPECT_NEAR(g.net_area(), 6800.0, 1e-9);
        EXPECT_EQ(form_of(g), std::make_pair(std::size_t{2}, std::size_t{1}));
        expect_oriented(g);
    }
    // An island with a hole of its own holding a second island: the levels alternate inwards,
    // 10000 - 3600 + 1600 - 400 + 100 (squares of 60, 40, 20, 10 about the centre).
    const std::vector<Ring> outers{rect_ring(45, 45, 55, 55), rect_ring(30, 30, 70, 70), outline};
    const std::vector<Ring> holes{rect_ring(40, 40, 60, 60), hole};
    const Geometry deep = make(outers, holes);
    EXPECT_NEAR(deep.net_area(), 10000.0 - 3600 + 1600 - 400 + 100, 1e-9);
    EXPECT_EQ(form_of(deep), std::make_pair(std::size_t{3}, std::size_t{2}));
    // A hole in a hole takes nothing more out, as before; an outer that lies in a hole and
    // nowhere else is an island all the same.
    EXPECT_NEAR(make({outline}, {hole, island}).net_area(), 6400.0, 1e-9);
    EXPECT_NEAR(make({island}, {hole}).net_area(), 400.0, 1e-9);
}

TEST(GeometryFromContours, ContoursRebuildTheGeometryWithItsIslands) {
    // Islands apart from their hole, touching it at a corner, and touching it at three points
    // (the medial triangle of a triangular hole): every geometry made of them, moved and turned,
    // gives back the same rings from its contours.
    const Ring outline = rect_ring(0, 0, 100, 100);
    const Ring triangle{{10, 10}, {90, 10}, {50, 90}}, medial{{50, 10}, {70, 50}, {30, 50}};
    struct Case {
        std::vector<Ring> outers, holes;
        double area;
    } cases[] = {
        {{outline, rect_ring(40, 40, 60, 60)}, {rect_ring(20, 20, 80, 80)}, 10000.0 - 3600 + 400},
        {{outline, rect_ring(20, 20, 40, 40)}, {rect_ring(20, 20, 80, 80)}, 10000.0 - 3600 + 400},
        // The triangle 80 wide and 80 high, 3200; its medial triangle a quarter of it.
        {{outline, medial}, {triangle}, 10000.0 - 3200 + 800},
    };
    for (const Case& c : cases) {
        const Geometry g = make(c.outers, c.holes);
        EXPECT_NEAR(g.net_area(), c.area, 1e-9);
        for (const Geometry& moved : {g, made(g.shift(1e5, -3e4)), made(g.rotate(37.0, std::nullopt)), made(g.mirror(MirrorAxis::X, 5.0))}) {
            const auto contours = moved.contours();
            const Geometry again = make(contours.outers, contours.holes);
            EXPECT_NEAR(again.net_area(), c.area, 1e-9 * c.area);
            EXPECT_EQ(form_of(again), form_of(moved));
            EXPECT_EQ(form_of(moved), form_of(g));
        }
    }
}

TEST(GeometryFromPolygons, AnIslandTouchingItsHoleAtPointsIsSolidAsOneApart) {
    // The diamond's corners are the midpoints of the hole's sides: it lies in the hole and the
    // outline, at depth 2, so solid: 10000 - 3600 + 60 * 60 / 2. Apart, a 20 square: + 400.
    const Ring outline = rect_ring(0, 0, 100, 100), hole = rect_ring(20, 20, 80, 80);
    const Ring diamond{{50, 20}, {80, 50}, {50, 80}, {20, 50}};
    for (const auto& [island, area] : {std::pair{diamond, 8200.0}, std::pair{rect_ring(40, 40, 60, 60), 6800.0}}) {
        const Ring drawn[] = {outline, hole, island};
        int order[] = {0, 1, 2};
        do {
            const Geometry g = made(Geometry::from_polygons(std::vector<Ring>{drawn[order[0]], drawn[order[1]], drawn[order[2]]}));
            EXPECT_NEAR(g.net_area(), area, 1e-9);
            EXPECT_EQ(form_of(g), std::make_pair(std::size_t{2}, std::size_t{1}));
        } while (std::next_permutation(std::begin(order), std::end(order)));
    }
    // A ring whose corners all lie on another and whose edges run along it stays out of it, as
    // does a ring drawn again: the left half of a square, drawn with it, unites with it.
    const Geometry half = made(Geometry::from_polygons(std::vector<Ring>{rect_ring(0, 0, 10, 10), rect_ring(0, 0, 5, 10)}));
    EXPECT_NEAR(half.net_area(), 100.0, 1e-12);
}

TEST(GeometryConstructions, AnIslandTouchingItsHoleAtThreePointsHasOneForm) {
    // A triangular hole with its medial triangle left solid: the three corner triangles of the
    // hole touch each other and the island at the midpoints. Pieces that touch at points are
    // separate polygons: the outline with the triangular hole, and the island.
    const Ring outline = rect_ring(0, 0, 100, 100);
    const Ring triangle{{10, 10}, {90, 10}, {50, 90}}, medial{{50, 10}, {70, 50}, {30, 50}};
    const std::vector<Ring> corners{{{10, 10}, {50, 10}, {30, 50}}, {{50, 10}, {90, 10}, {70, 50}}, {{30, 50}, {70, 50}, {50, 90}}};
    std::vector<Ring> flat{outline};
    flat.insert(flat.end(), corners.begin(), corners.end());
    const Geometry hole = make({outline}, {triangle});
    const std::vector<Geometry> built{
        make({outline, medial}, {triangle}),
        make({medial, outline}, {triangle}),
        make({outline}, corners),
        made(Geometry::from_polygons(std::vector<Ring>{medial, triangle, outline})),
        made(Geometry::from_polygons(flat)),
        made(ops::combine(hole, make({medial}), ops::BoolOp::Union)),
        made(ops::combine(rect(0, 0, 100, 100), make(corners), ops::BoolOp::Difference)),
        made(ops::combine(hole, make({medial}), ops::BoolOp::Xor)),
    };
    for (const Geometry& g : built) {
        for (const Geometry& moved : {g, made(g.shift(0, 0)), made(g.rotate(90.0, std::nullopt)), made(g.rotate(37.0, std::nullopt)),
                                      made(g.mirror(MirrorAxis::Y, 0.0)), made(g.shift(3.3e6, 1e5))}) {
            EXPECT_EQ(form_of(moved), std::make_pair(std::size_t{2}, std::size_t{1}));
            EXPECT_NEAR(moved.net_area(), 10000.0 - 3200 + 800, 1e-6);
            expect_oriented(moved);
        }
    }
}
