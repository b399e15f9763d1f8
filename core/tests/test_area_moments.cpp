// Exact area moments, box clipping and half-plane regions; Boolean operations on geometries.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shapes_for_tests.hpp"
#include "tavrix/ops.hpp"

using namespace tavrix;
using namespace tavrix::testing;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

void expect_part(const RegionPart& part, double area, double cx, double cy, double tol = 1e-9) {
    EXPECT_NEAR(part.area, area, tol * std::fmax(1.0, area));
    EXPECT_NEAR(part.cx, cx, tol * std::fmax(1.0, std::fabs(cx)));
    EXPECT_NEAR(part.cy, cy, tol * std::fmax(1.0, std::fabs(cy)));
}

void expect_empty(const RegionPart& part) {
    EXPECT_EQ(part.area, 0.0);
    EXPECT_EQ(part.cx, 0.0);
    EXPECT_EQ(part.cy, 0.0);
}

}  // namespace

TEST(AreaMoments, RectangleWhateverStartCornerClosureOrOrientation) {
    const double b = 100.0, h = 50.0;
    const std::vector<Ring> variants = {
        {{0, 0}, {b, 0}, {b, h}, {0, h}},
        {{0, 0}, {b, 0}, {b, h}, {0, h}, {0, 0}},
        {{b, h}, {0, h}, {0, 0}, {b, 0}},
        {{0, 0}, {0, h}, {b, h}, {b, 0}},  // clockwise
    };
    for (const Ring& ring : variants) {
        const AreaMoments m = make({ring}).area_moments();
        EXPECT_DOUBLE_EQ(m.area, b * h);
        EXPECT_DOUBLE_EQ(m.cx, b / 2);
        EXPECT_DOUBLE_EQ(m.cy, h / 2);
        EXPECT_NEAR(m.ixx_c, b * h * h * h / 12, 1e-6);
        EXPECT_NEAR(m.iyy_c, h * b * b * b / 12, 1e-6);
        EXPECT_NEAR(m.ixy_c, 0.0, 1e-6);
    }
}

TEST(AreaMoments, ProductMomentSignFollowsTheShape) {
    // Right triangle (0,0), (b,0), (0,h): ixy_c = -b^2 h^2 / 72; its mirror image has +.
    const double b = 60.0, h = 30.0;
    const AreaMoments m = make({{{0, 0}, {b, 0}, {0, h}}}).area_moments();
    EXPECT_DOUBLE_EQ(m.area, b * h / 2);
    EXPECT_NEAR(m.cx, b / 3, 1e-12);
    EXPECT_NEAR(m.cy, h / 3, 1e-12);
    EXPECT_NEAR(m.ixx_c, b * h * h * h / 36, 1e-6);
    EXPECT_NEAR(m.iyy_c, h * b * b * b / 36, 1e-6);
    EXPECT_NEAR(m.ixy_c, -b * b * h * h / 72, 1e-6);
    const AreaMoments mirrored = make({{{0, 0}, {-b, 0}, {0, h}}}).area_moments();
    EXPECT_NEAR(mirrored.ixy_c, b * b * h * h / 72, 1e-6);
}

TEST(AreaMoments, HoleSubtractsAreaAndSecondMoments) {
    const double B = 200, H = 120, b = 80, hh = 40;
    const Geometry g = make({rect_ring(-B / 2, -H / 2, B / 2, H / 2)}, {rect_ring(-b / 2, -hh / 2, b / 2, hh / 2)});
    const AreaMoments m = g.area_moments();
    EXPECT_DOUBLE_EQ(m.area, B * H - b * hh);
    EXPECT_NEAR(m.cx, 0.0, 1e-12);
    EXPECT_NEAR(m.cy, 0.0, 1e-12);
    EXPECT_NEAR(m.ixx_c, (B * H * H * H - b * hh * hh * hh) / 12, 1e-5);
    EXPECT_NEAR(m.iyy_c, (H * B * B * B - hh * b * b * b) / 12, 1e-5);
    EXPECT_NEAR(m.ixy_c, 0.0, 1e-5);
}

TEST(AreaMoments, RegularPolygonMatchesClosedForm) {
    // Regular n-gon of circumradius R: A = n R^2 sin(a) / 2 with a = 2 pi / n, and
    // Ixx = Iyy = A R^2 (2 + cos a) / 12 about its centre (n >= 3).
    for (int n : {3, 6, 64, 720}) {
        const double R = 75.0, a = 2 * std::numbers::pi / n;
        const AreaMoments m = make({ngon_ring(n, R, 10.0, -20.0, 0.3)}).area_moments();
        const double area = n * R * R * std::sin(a) / 2;
        const double i = area * R * R * (2 + std::cos(a)) / 12;
        EXPECT_NEAR(m.area, area, 1e-9 * area) << n;
        EXPECT_NEAR(m.cx, 10.0, 1e-9) << n;
        EXPECT_NEAR(m.cy, -20.0, 1e-9) << n;
        EXPECT_NEAR(m.ixx_c, i, 1e-9 * i) << n;
        EXPECT_NEAR(m.iyy_c, i, 1e-9 * i) << n;
        EXPECT_NEAR(m.ixy_c, 0.0, 1e-9 * i) << n;
    }
}

TEST(Clip, BoxPartsOfARectangle) {
    const Geometry g = rect(0, 0, 100, 50);
    expect_part(g.clip(10, 10, 30, 20), 200, 20, 15);
    // A box larger than the section on every side gives the whole section.
    expect_part(g.clip(-5, -5, 105, 55), 5000, 50, 25);
    // Partly outside: only the overlap (60..100) x (0..50) counts.
    expect_part(g.clip(60, -10, 200, 80), 40 * 50, 80, 25);
    // The limits may be given either way round: the rectangle is the same region.
    expect_part(g.clip(30, 20, 10, 10), 200, 20, 15);
}

TEST(Clip, TouchingOnlyAlongAnEdgeOrAtACornerIsEmpty) {
    const Geometry g = rect(0, 0, 100, 50);
    expect_empty(g.clip(100, 0, 150, 50));
    expect_empty(g.clip(0, 50, 100, 80));
    expect_empty(g.clip(100, 50, 120, 70));
    expect_empty(g.clip(200, 200, 300, 300));
    expect_empty(g.clip(20, 10, 20, 40));  // a box of no width
    const double nan = std::numeric_limits<double>::quiet_NaN();
    expect_empty(g.clip(nan, 0, 10, 10));
}

TEST(Clip, PartsOfASectionWithAHoleExcludeTheHole) {
    // 100 x 100 square with a 40 x 40 hole in the middle; the lower half y < 50 is the
    // 100 x 50 strip less the 40 x 20 lower half of the hole.
    const Geometry g = make({rect_ring(0, 0, 100, 100)}, {rect_ring(30, 30, 70, 70)});
    const double a_strip = 100 * 50, a_hole = 40 * 20;
    const double cy = (a_strip * 25 - a_hole * 40) / (a_strip - a_hole);
    expect_part(g.region_below_y(50), a_strip - a_hole, 50, cy);
    // A box inside the hole holds nothing.
    expect_empty(g.clip(35, 35, 65, 65));
}

TEST(Regions, HalfPlanesOfASymmetricSection) {
    const Geometry g = make({rect_ring(-50, -100, 50, 100)}, {rect_ring(-30, -80, 30, 80)});
    const AreaMoments m = g.area_moments();
    const RegionPart below = g.region_below_y(m.cy);
    const RegionPart above = g.region_above_y(m.cy);
    EXPECT_NEAR(below.area, m.area / 2, 1e-9);
    EXPECT_NEAR(above.area, m.area / 2, 1e-9);
    // First moment of the upper half of a hollow rectangle: (B H^2 - b h^2) / 8 each.
    const double s = (100.0 * 200 * 200 - 60.0 * 160 * 160) / 8;
    EXPECT_NEAR(above.cy, s / (m.area / 2), 1e-9);
    EXPECT_NEAR(below.cy, -s / (m.area / 2), 1e-9);
    EXPECT_NEAR(g.region_left_of_x(0).area, m.area / 2, 1e-9);
    EXPECT_NEAR(g.region_right_of_x(0).cx, (200.0 * 100 * 100 - 160.0 * 60 * 60) / 8 / (m.area / 2), 1e-9);
}

TEST(Regions, LinesBeyondTheSection) {
    const Geometry g = rect(0, 0, 100, 50);
    for (double y : {-1.0, -1e6, 0.0, -kInf}) {
        expect_empty(g.region_below_y(y));
        expect_part(g.region_above_y(y), 5000, 50, 25);
    }
    for (double y : {50.0, 51.0, 1e6, kInf}) {
        expect_part(g.region_below_y(y), 5000, 50, 25);
        expect_empty(g.region_above_y(y));
    }
    for (double x : {-3.0, 0.0, -kInf}) {
        expect_empty(g.region_left_of_x(x));
        expect_part(g.region_right_of_x(x), 5000, 50, 25);
    }
    for (double x : {100.0, 250.0, kInf}) {
        expect_part(g.region_left_of_x(x), 5000, 50, 25);
        expect_empty(g.region_right_of_x(x));
    }
}

TEST(Regions, TinySliverBelowTheEmptinessLimitCountsAsNothing) {
    // A strip 1e-13 mm high of a 1 mm wide section has an area far below 1e-12 mm2.
    const Geometry g = rect(0, 0, 1, 1);
    expect_empty(g.region_below_y(1e-13));
    // 1e-6 mm high: 1e-6 mm2 counts.
    expect_part(g.region_below_y(1e-6), 1e-6, 0.5, 0.5e-6, 1e-6);
}

TEST(Regions, TriangleHalfPlanesMatchHandIntegration) {
    // Triangle (0,0), (b,0), (0,h): the part above y = t is a similar triangle of height
    // h - t, base b (h - t) / h, centroid at (b (h - t) / (3 h), t + (h - t) / 3).
    const double b = 90, h = 60, t = 24;
    const Geometry g = make({{{0, 0}, {b, 0}, {0, h}}});
    const double base = b * (h - t) / h, area = base * (h - t) / 2;
    expect_part(g.region_above_y(t), area, base / 3, t + (h - t) / 3);
    const double rest = b * h / 2 - area;
    const double cx_rest = (b * h / 2 * b / 3 - area * base / 3) / rest;
    const double cy_rest = (b * h / 2 * h / 3 - area * (t + (h - t) / 3)) / rest;
    expect_part(g.region_below_y(t), rest, cx_rest, cy_rest);
}

TEST(Boolean, TouchingOverlappingNestedAndDisjoint) {
    const Geometry a = rect(0, 0, 10, 10);
    struct Case {
        const char* name;
        Geometry b;
        ops::BoolOp op;
        double area;
        std::size_t polygons;
        std::size_t holes;
    };
    const Case cases[] = {
        {"touching union", rect(10, 0, 20, 10), ops::BoolOp::Union, 200, 1, 0},
        {"touching at a corner", rect(10, 10, 20, 20), ops::BoolOp::Union, 200, 2, 0},
        {"overlapping union", rect(5, 5, 15, 15), ops::BoolOp::Union, 175, 1, 0},
        {"overlapping intersection", rect(5, 5, 15, 15), ops::BoolOp::Intersection, 25, 1, 0},
        {"overlapping difference", rect(5, 5, 15, 15), ops::BoolOp::Difference, 75, 1, 0},
        {"overlapping xor", rect(5, 5, 15, 15), ops::BoolOp::Xor, 150, 2, 0},
        {"nested difference", rect(2, 2, 8, 8), ops::BoolOp::Difference, 64, 1, 1},
        {"nested xor", rect(2, 2, 8, 8), ops::BoolOp::Xor, 64, 1, 1},
        {"nested intersection", rect(2, 2, 8, 8), ops::BoolOp::Intersection, 36, 1, 0},
        {"nested union", rect(2, 2, 8, 8), ops::BoolOp::Union, 100, 1, 0},
        {"disjoint union", rect(20, 0, 30, 5), ops::BoolOp::Union, 150, 2, 0},
        {"disjoint xor", rect(20, 0, 30, 5), ops::BoolOp::Xor, 150, 2, 0},
        {"disjoint difference", rect(20, 0, 30, 5), ops::BoolOp::Difference, 100, 1, 0},
    };
    for (const Case& c : cases) {
        auto r = ops::combine(a, c.b, c.op);
        ASSERT_TRUE(r.has_value()) << c.name;
        EXPECT_NEAR(r->area_moments().area, c.area, 1e-9) << c.name;
        EXPECT_NEAR(r->net_area(), c.area, 1e-9) << c.name;
        EXPECT_EQ(r->polygons().size(), c.polygons) << c.name;
        EXPECT_EQ(hole_count(*r), c.holes) << c.name;
        expect_oriented(*r);
    }
}

TEST(Boolean, IslandInsideAHoleIsAPolygonOfItsOwn) {
    auto ring = ops::combine(rect(0, 0, 30, 30), rect(5, 5, 25, 25), ops::BoolOp::Difference);
    ASSERT_TRUE(ring.has_value());
    auto with_island = ops::combine(*ring, rect(10, 10, 20, 20), ops::BoolOp::Union);
    ASSERT_TRUE(with_island.has_value());
    EXPECT_EQ(with_island->polygons().size(), 2u);
    EXPECT_EQ(hole_count(*with_island), 1u);
    EXPECT_NEAR(with_island->net_area(), 900 - 400 + 100, 1e-9);
    expect_oriented(*with_island);
    // Centroid of the symmetric result is the common centre; ixx_c = (30^4 - 20^4 + 10^4) / 12.
    const AreaMoments m = with_island->area_moments();
    EXPECT_NEAR(m.cx, 15, 1e-12);
    EXPECT_NEAR(m.ixx_c, (std::pow(30, 4) - std::pow(20, 4) + std::pow(10, 4)) / 12, 1e-6);
}

TEST(Boolean, ResultsThatVanishAreErrorsNeverEmptyGeometries) {
    const Geometry a = rect(0, 0, 10, 10);
    const struct {
        Geometry b;
        ops::BoolOp op;
    } cases[] = {
        {rect(0, 0, 10, 10), ops::BoolOp::Difference},
        {rect(-5, -5, 15, 15), ops::BoolOp::Difference},
        {rect(20, 20, 30, 30), ops::BoolOp::Intersection},
        {rect(10, 0, 20, 10), ops::BoolOp::Intersection},  // shares an edge only
        {rect(0, 0, 10, 10), ops::BoolOp::Xor},
    };
    for (const auto& c : cases) {
        auto r = ops::combine(a, c.b, c.op);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().kind, ErrorKind::NonPositiveArea);
        EXPECT_EQ(r.error().message(), "non-positive material area: net area <= 0");
    }
}

TEST(Regions, HalfPlaneQueriesAgreeWithTheBoxClip) {
    // The region queries integrate the half-plane directly; Geometry::clip goes through the
    // polygon library. On an irregular multipolygon with a hole and an island both must give
    // the same part for lines at and between vertices.
    auto ring = ops::combine(make({ngon_ring(37, 60, 0, 0, 0.1)}), make({ngon_ring(11, 25, 5, -3, 0.4)}),
                             ops::BoolOp::Difference);
    ASSERT_TRUE(ring.has_value());
    auto g = ops::combine(*ring, make({ngon_ring(5, 8, 4, -2, 0.0), {{90, -20}, {140, -35}, {120, 40}}}),
                          ops::BoolOp::Union);
    ASSERT_TRUE(g.has_value());
    ASSERT_EQ(g->polygons().size(), 3u);
    const Bounds b = g->bounds();
    std::vector<double> ys{-35, 40, -20, 0, 8, -3};
    for (int k = 1; k < 40; ++k) ys.push_back(b.ymin + (b.ymax - b.ymin) * k / 40.0);
    for (double y : ys) {
        SCOPED_TRACE(y);
        const RegionPart below = g->region_below_y(y), above = g->region_above_y(y);
        const RegionPart clip_below = g->clip(b.xmin - 1, b.ymin - 1, b.xmax + 1, y);
        const RegionPart clip_above = g->clip(b.xmin - 1, y, b.xmax + 1, b.ymax + 1);
        expect_part(below, clip_below.area, clip_below.cx, clip_below.cy, 1e-10);
        expect_part(above, clip_above.area, clip_above.cx, clip_above.cy, 1e-10);
        EXPECT_NEAR(below.area + above.area, g->area_moments().area, 1e-9);
    }
    std::vector<double> xs{140, 90, 120, 0, 4};
    for (int k = 1; k < 40; ++k) xs.push_back(b.xmin + (b.xmax - b.xmin) * k / 40.0);
    for (double x : xs) {
        SCOPED_TRACE(x);
        const RegionPart left = g->region_left_of_x(x), right = g->region_right_of_x(x);
        const RegionPart clip_left = g->clip(b.xmin - 1, b.ymin - 1, x, b.ymax + 1);
        const RegionPart clip_right = g->clip(x, b.ymin - 1, b.xmax + 1, b.ymax + 1);
        expect_part(left, clip_left.area, clip_left.cx, clip_left.cy, 1e-10);
        expect_part(right, clip_right.area, clip_right.cx, clip_right.cy, 1e-10);
    }
}

TEST(Regions, PartsThatOnlyTouchTheLineContributeExactlyNothing) {
    // A square on y = 0..10 and a diamond standing on its lowest vertex at y = 10: below
    // the line y = 10 lies exactly the square.
    const Geometry g = make({rect_ring(0, 0, 10, 10), {{50, 10}, {60, 20}, {50, 30}, {40, 20}}});
    ASSERT_EQ(g.polygons().size(), 2u);
    const RegionPart below = g.region_below_y(10);
    EXPECT_EQ(below.area, 100.0);
    EXPECT_EQ(below.cx, 5.0);
    EXPECT_EQ(below.cy, 5.0);
    // Left of x = 40 the diamond only touches with its vertex; at x = 10 the square's edge.
    const RegionPart left = g.region_left_of_x(40);
    EXPECT_EQ(left.area, 100.0);
    const RegionPart right = g.region_right_of_x(10);
    EXPECT_EQ(right.area, 200.0);
    EXPECT_EQ(right.cx, 50.0);
    EXPECT_EQ(right.cy, 20.0);
    // Above the square's top the square is gone exactly.
    const Geometry square = rect(0, 0, 1000, 1000);
    expect_empty(square.region_above_y(1000));
    expect_empty(square.region_below_y(0));
}
