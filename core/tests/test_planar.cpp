// The plane measures of geometry/planar against hand values: area moments about an origin,
// point position, extent, snapping tolerance, lengths and the Point operators.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tavrix/geometry.hpp"
#include "tavrix/planar.hpp"

using namespace tavrix;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

Ring rectangle(double x0, double y0, double b, double h) { return {{x0, y0}, {x0 + b, y0}, {x0 + b, y0 + h}, {x0, y0 + h}}; }

Ring reversed(Ring r) { return Ring(r.rbegin(), r.rend()); }

}  // namespace

TEST(PlanarMoments, ATriangleAboutTheCoordinateOriginByHand) {
    // (0, 0), (6, 0), (0, 3): A = 9; S_x = A (0 + 6 + 0) / 3; int x^2 = A (sum x_i^2 + sum over
    // pairs x_i x_j) / 6; int xy = A (sum x_i y_i + sum over pairs (x_i y_j + x_j y_i) / 2) / 6.
    planar::Moments m;
    m.add_ring(std::vector<Point>{{0, 0}, {6, 0}, {0, 3}});
    EXPECT_DOUBLE_EQ(m.a, 9.0);
    EXPECT_DOUBLE_EQ(m.s_x, 9.0 * 6 / 3);
    EXPECT_DOUBLE_EQ(m.s_y, 9.0 * 3 / 3);
    EXPECT_DOUBLE_EQ(m.i_yy, 9.0 * 36 / 6);
    EXPECT_DOUBLE_EQ(m.i_xx, 9.0 * 9 / 6);
    EXPECT_DOUBLE_EQ(m.i_xy, 9.0 * (6 * 3 / 2.0) / 6);
}

TEST(PlanarMoments, RingsOfFewerThanThreePointsAndAClosingPointAddNothing) {
    for (const std::vector<Point>& ring : {std::vector<Point>{}, {{3, 4}}, {{3, 4}, {10, -2}}, {{3, 4}, {10, -2}, {3, 4}}}) {
        planar::Moments m;
        m.add_ring(ring);
        EXPECT_EQ(m.a, 0.0);
        EXPECT_EQ(m.s_x, 0.0);
        EXPECT_EQ(m.s_y, 0.0);
        EXPECT_EQ(m.i_xx, 0.0);
        EXPECT_EQ(m.i_yy, 0.0);
        EXPECT_EQ(m.i_xy, 0.0);
    }
    const Ring open = rectangle(2, 1, 8, 4);
    Ring closed = open;
    closed.push_back(open.front());
    planar::Moments a{{1, 1}}, b{{1, 1}};
    a.add_ring(open);
    b.add_ring(closed);
    EXPECT_EQ(a.a, b.a);
    EXPECT_EQ(a.i_xx, b.i_xx);
    EXPECT_EQ(a.i_xy, b.i_xy);
}

TEST(PlanarMoments, ARectangleWithAHoleAboutItsCentroidByTheParallelAxisTheorem) {
    // 300 x 500 at (100, 200) less a 100 x 50 hole at (150, 300), both counter-clockwise, the
    // hole with weight -1; summed about (64, 128).
    planar::Moments m{{64, 128}};
    m.add_ring(rectangle(100, 200, 300, 500));
    m.add_ring(rectangle(150, 300, 100, 50), -1.0);
    const double a1 = 300.0 * 500, a2 = 100.0 * 50;
    const double cx1 = 250, cy1 = 450, cx2 = 200, cy2 = 325;
    const double a = a1 - a2, cx = (a1 * cx1 - a2 * cx2) / a, cy = (a1 * cy1 - a2 * cy2) / a;
    const double ixx = 300.0 * std::pow(500, 3) / 12 + a1 * (cy1 - cy) * (cy1 - cy) -
                       (100.0 * std::pow(50, 3) / 12 + a2 * (cy2 - cy) * (cy2 - cy));
    const double iyy = 500.0 * std::pow(300, 3) / 12 + a1 * (cx1 - cx) * (cx1 - cx) -
                       (50.0 * std::pow(100, 3) / 12 + a2 * (cx2 - cx) * (cx2 - cx));
    const double ixy = a1 * (cx1 - cx) * (cy1 - cy) - a2 * (cx2 - cx) * (cy2 - cy);
    const AreaMoments c = m.about_centroid();
    EXPECT_DOUBLE_EQ(c.area, a);
    EXPECT_NEAR(c.cx, cx, 1e-12 * cx);
    EXPECT_NEAR(c.cy, cy, 1e-12 * cy);
    EXPECT_NEAR(c.ixx_c, ixx, 1e-12 * ixx);
    EXPECT_NEAR(c.iyy_c, iyy, 1e-12 * iyy);
    EXPECT_NEAR(c.ixy_c, ixy, 1e-12 * ixx);
}

TEST(PlanarMoments, AClockwiseRingSumsNegativelyAndAboutCentroidKeepsTheSign) {
    planar::Moments m;
    m.add_ring(reversed(rectangle(0, 0, 100, 50)));
    EXPECT_DOUBLE_EQ(m.a, -5000.0);
    const AreaMoments c = m.about_centroid();
    EXPECT_DOUBLE_EQ(c.area, -5000.0);
    EXPECT_DOUBLE_EQ(c.cx, 50.0);
    EXPECT_NEAR(c.ixx_c, -100.0 * 50 * 50 * 50 / 12, 1e-6);
    // Nothing summed: no centroid and no moments.
    const AreaMoments none = planar::Moments{}.about_centroid();
    EXPECT_EQ(none.area, 0.0);
    EXPECT_TRUE(std::isnan(none.cx) && std::isnan(none.cy) && std::isnan(none.ixx_c) && std::isnan(none.ixy_c));
}

TEST(PlanarMoments, AnEdgeAddsTheTriangleItSpansWithTheOrigin) {
    // Triangle (o, p, q) with o = (10, 20), p = o + (4, 0), q = o + (0, 6): area 12, first moments
    // A (0 + 4 + 0) / 3 and A (0 + 0 + 6) / 3 about o, int x^2 = A 16 / 6, int y^2 = A 36 / 6,
    // int xy = A (4 * 6 / 2) / 6.
    planar::Moments m{{10, 20}};
    m.add_edge({14, 20}, {10, 26});
    EXPECT_DOUBLE_EQ(m.a, 12.0);
    EXPECT_DOUBLE_EQ(m.s_x, 16.0);
    EXPECT_DOUBLE_EQ(m.s_y, 24.0);
    EXPECT_DOUBLE_EQ(m.i_yy, 32.0);
    EXPECT_DOUBLE_EQ(m.i_xx, 72.0);
    EXPECT_DOUBLE_EQ(m.i_xy, 24.0);
    m.add_edge({14, 20}, {10, 26}, -1.0);
    EXPECT_EQ(m.a, 0.0);
    EXPECT_EQ(m.i_xy, 0.0);
}

TEST(PlanarMoments, PointAreasAddTheirFirstAndSecondMoments) {
    // Two point areas of 3 at (2, 5) and (6, 5) about (0, 1): centroid (4, 5), about it
    // int (x - 4)^2 = 2 * 3 * 4 and nothing about the horizontal axis.
    planar::Moments m{{0, 1}};
    m.add_point(3.0, {2, 5});
    m.add_point(3.0, {6, 5});
    EXPECT_DOUBLE_EQ(m.a, 6.0);
    EXPECT_DOUBLE_EQ(m.s_x, 24.0);
    EXPECT_DOUBLE_EQ(m.s_y, 24.0);
    EXPECT_DOUBLE_EQ(m.i_yy, 3.0 * 4 + 3.0 * 36);
    const AreaMoments c = m.about_centroid();
    EXPECT_DOUBLE_EQ(c.cx, 4.0);
    EXPECT_DOUBLE_EQ(c.cy, 5.0);
    EXPECT_DOUBLE_EQ(c.iyy_c, 24.0);
    EXPECT_DOUBLE_EQ(c.ixx_c, 0.0);
    EXPECT_DOUBLE_EQ(c.ixy_c, 0.0);
    // Sums of another figure about the same origin, weighted.
    planar::Moments twice{{0, 1}};
    twice.add(m, 2.0);
    EXPECT_DOUBLE_EQ(twice.a, 12.0);
    EXPECT_DOUBLE_EQ(twice.i_yy, 2.0 * m.i_yy);
}

// About the coordinate origin, a 300 x 500 rectangle 1e7 mm away has second moments of order
// A d^2 = 1.5e19 less a parallel-axis term of the same order, and loses every digit of b h^3 / 12
// = 3.1e9; about its local origin it keeps them.
TEST(PlanarMoments, ARectangleDrawnFarAwayKeepsItsSecondMomentsAboutItsLocalOrigin) {
    for (const double d : {1e5, 1e7, 1e8}) {
        const Ring ring = rectangle(d, -0.5 * d, 300, 500);
        Bounds box = Bounds::none();
        box.widen(ring);
        planar::Moments m{local_origin(box)};
        m.add_ring(ring);
        const AreaMoments c = m.about_centroid();
        EXPECT_DOUBLE_EQ(c.area, 150000.0) << d;
        EXPECT_DOUBLE_EQ(c.cx, d + 150) << d;
        EXPECT_DOUBLE_EQ(c.cy, -0.5 * d + 250) << d;
        EXPECT_NEAR(c.ixx_c, 300.0 * 500 * 500 * 500 / 12, 1e-12 * 3.2e9) << d;
        EXPECT_NEAR(c.iyy_c, 500.0 * 300 * 300 * 300 / 12, 1e-12 * 3.2e9) << d;
        EXPECT_NEAR(c.ixy_c, 0.0, 1e-12 * 3.2e9) << d;
    }
}

TEST(PlanarSignedArea, SignFollowsOrientationAndAClosingPointChangesNothing) {
    const Ring ring{{1e8, 1e8}, {1e8 + 4, 1e8}, {1e8, 1e8 + 3}};
    EXPECT_EQ(planar::signed_area(ring), 6.0);
    EXPECT_EQ(planar::signed_area(reversed(ring)), -6.0);
    Ring closed = ring;
    closed.push_back(ring.front());
    EXPECT_EQ(planar::signed_area(closed), 6.0);
    const Point s = planar::first_moments(ring);  // A times the centroid (1e8 + 4/3, 1e8 + 1)
    EXPECT_NEAR(s.x / 6.0, 1e8 + 4.0 / 3.0, 1e-7);
    EXPECT_NEAR(s.y / 6.0, 1e8 + 1.0, 1e-7);
}

TEST(PlanarPosition, LocateTellsInsideOutsideAndBoundary) {
    const Ring square = rectangle(0, 0, 10, 10);
    EXPECT_EQ(planar::locate({5, 5}, square), planar::Position::Inside);
    EXPECT_EQ(planar::locate({15, 5}, square), planar::Position::Outside);
    EXPECT_EQ(planar::locate({0, 5}, square), planar::Position::OnBoundary);
    EXPECT_EQ(planar::locate({10, 10}, square), planar::Position::OnBoundary);
    EXPECT_EQ(planar::locate({5, 5}, {}), planar::Position::Outside);
    // A ray through a vertex at the point's height counts the two edges there once in all.
    const Ring diamond{{0, -5}, {5, 0}, {0, 5}, {-5, 0}};
    EXPECT_EQ(planar::locate({-1, 0}, diamond), planar::Position::Inside);
    EXPECT_EQ(planar::locate({-6, 0}, diamond), planar::Position::Outside);
}

TEST(PlanarPosition, TheEvenOddTestAloneIsHalfOpenOnTheBoundary) {
    const Ring square = rectangle(0, 0, 10, 10);
    EXPECT_TRUE(planar::odd_crossings({5, 5}, square));
    EXPECT_FALSE(planar::odd_crossings({-1, 5}, square));
    // On the left edge the ray still crosses the right edge; on the right edge it crosses none.
    EXPECT_TRUE(planar::odd_crossings({0, 5}, square));
    EXPECT_FALSE(planar::odd_crossings({10, 5}, square));
    // On the bottom edge an end at the point's height does not count; on the top edge it does.
    EXPECT_TRUE(planar::odd_crossings({5, 0}, square));
    EXPECT_FALSE(planar::odd_crossings({5, 10}, square));
    EXPECT_FALSE(planar::odd_crossings({5, 5}, {}));
}

TEST(PlanarPosition, EdgeTests) {
    EXPECT_TRUE(planar::on_segment({2, 1}, {0, 0}, {4, 2}));
    EXPECT_FALSE(planar::on_segment({6, 3}, {0, 0}, {4, 2}));  // on the line, beyond the end
    EXPECT_FALSE(planar::on_segment({2, 1.5}, {0, 0}, {4, 2}));
    EXPECT_TRUE(planar::ray_crosses({0, 1}, {3, 0}, {3, 2}));
    EXPECT_FALSE(planar::ray_crosses({4, 1}, {3, 0}, {3, 2}));  // the edge lies behind the point
    EXPECT_FALSE(planar::ray_crosses({0, 3}, {3, 0}, {3, 2}));  // above the edge
}

TEST(PlanarPrincipalAxes, MomentsWithinRoundingOfEachOtherHaveNoDistinctAxesAndTheAngleZero) {
    // (i_xx - i_yy)^2 + 4 i_xy^2 against (1e-9 (i_xx + i_yy))^2: here i_xx + i_yy = 2, so the axes are
    // undefined while hypot(i_xx - i_yy, 2 i_xy) < 2e-9.
    struct Case {
        double i_xx, i_yy, i_xy;
        bool undefined;
    };
    const Case cases[] = {
        {1.0, 1.0, 0.0, true},        {1.0, 1.0, 5e-10, true},          {1.0 + 0.75e-9, 1.0 - 0.75e-9, 0.0, true},
        {1.0, 1.0, 1.1e-9, false},    {1.0 + 1.25e-9, 1.0 - 1.25e-9, 0.0, false}, {3.0, 1.0, 0.0, false},
        {1e300, 1e300, 1e290, true},  // no overflow of the squares
    };
    for (const Case& c : cases) {
        EXPECT_EQ(planar::principal_axes_undefined(c.i_xx, c.i_yy, c.i_xy), c.undefined) << c.i_xx << " " << c.i_xy;
        if (c.undefined) {
            EXPECT_EQ(planar::principal_direction(c.i_xx, c.i_yy, c.i_xy), 0.0);
            EXPECT_EQ(planar::principal_angle(c.i_xx, c.i_yy, c.i_xy), 0.0);
            EXPECT_FALSE(std::signbit(planar::principal_angle(c.i_xx, c.i_yy, c.i_xy)));
        }
    }
    // Just past the threshold the product moment sets the axes at 45 degrees, folded to +pi/4.
    EXPECT_NEAR(planar::principal_direction(1.0, 1.0, 1.1e-9), -std::atan(1.0), 1e-15);
    EXPECT_NEAR(planar::principal_angle(1.0, 1.0, 1.1e-9), std::atan(1.0), 1e-15);
    // Moments that are not numbers have no undefined axes: their angle is not a number either.
    EXPECT_FALSE(planar::principal_axes_undefined(NAN, 1.0, 0.0));
    EXPECT_TRUE(std::isnan(planar::principal_direction(NAN, 1.0, 0.0)));
}

TEST(PlanarPrincipalAxes, TheDirectionOfAWideRectangleIsAQuarterTurnWhateverTheSignOfAZeroProduct) {
    // 100 x 50: i_xx = 100 50^3 / 12 < i_yy = 50 100^3 / 12; the major axis is y.
    const double i_xx = 100.0 * 50 * 50 * 50 / 12, i_yy = 50.0 * 100 * 100 * 100 / 12;
    EXPECT_EQ(planar::principal_direction(i_xx, i_yy, 0.0), std::acos(0.0));
    EXPECT_EQ(planar::principal_direction(i_xx, i_yy, -0.0), std::acos(0.0));
    EXPECT_EQ(planar::principal_angle(i_xx, i_yy, 0.0), 0.0);
}

TEST(PlanarExtent, TheLargerSideOfTheBoxAndTheSnappingTolerance) {
    EXPECT_EQ(planar::extent(Bounds{1, 2, 4, 7}), 5.0);
    EXPECT_EQ(planar::extent(Bounds{-8, 2, 4, 3}), 12.0);
    EXPECT_EQ(planar::extent(Bounds::none()), -kInf);
    EXPECT_EQ(planar::extent(Bounds{NAN, 2, NAN, 7}), 5.0);  // a side that is not a number is passed over
    // 1e-7 of the extent, never below 1e-7 mm.
    EXPECT_EQ(planar::snap_tolerance(Bounds{0, 0, 0.5, 0.25}), 1e-7);
    EXPECT_EQ(planar::snap_tolerance(Bounds{0, 0, 1e4, 3e3}), 1e-7 * 1e4);
    EXPECT_EQ(planar::snap_tolerance(Bounds::none()), 1e-7);
}

TEST(PlanarExtent, TheBoxOfFinitePoints) {
    const Bounds box = planar::finite_bounds(std::vector<Point>{{3, -2}, {-1, 5}, {4, 0}});
    EXPECT_EQ(box.xmin, -1.0);
    EXPECT_EQ(box.xmax, 4.0);
    EXPECT_EQ(box.ymin, -2.0);
    EXPECT_EQ(box.ymax, 5.0);
    EXPECT_EQ(planar::finite_bounds({}).xmin, kInf);
}

TEST(PlanarPoints, DistinctPointsAreCountedUpToThree) {
    const Point a{1, 2}, b{3, 4}, c{1, 4};
    EXPECT_EQ(planar::distinct_points({}), 0u);
    EXPECT_EQ(planar::distinct_points(std::vector<Point>{a, a, a}), 1u);
    EXPECT_EQ(planar::distinct_points(std::vector<Point>{a, b, a, b, a}), 2u);
    EXPECT_EQ(planar::distinct_points(std::vector<Point>{a, a, b, b, c}), 3u);
    EXPECT_EQ(planar::distinct_points(std::vector<Point>{a, b, c, {7, 7}, {8, 8}}), 3u);
    // -0 and +0 are one coordinate.
    EXPECT_EQ(planar::distinct_points(std::vector<Point>{{0, 0}, {-0.0, 0}, {0, -0.0}}), 1u);
}

TEST(PlanarPoints, LengthsProductsAndOperators) {
    EXPECT_EQ(planar::length({3, 4}), 5.0);
    EXPECT_EQ(planar::distance({1, 1}, {4, 5}), 5.0);
    EXPECT_EQ(planar::distance({4, 5}, {1, 1}), 5.0);
    EXPECT_EQ(planar::dot({2, 3}, {4, -1}), 5.0);
    EXPECT_EQ((Point{1, 2} + Point{3, 5}), (Point{4, 7}));
    EXPECT_EQ((Point{1, 2} - Point{3, 5}), (Point{-2, -3}));
    EXPECT_EQ((2.0 * Point{1.5, -2}), (Point{3, -4}));
    EXPECT_EQ((Point{3, -4} / 2.0), (Point{1.5, -2}));
}

TEST(PlanarAreaBeyond, ASquareWithAHoleCutByALineAtAnAngleByHand) {
    // A 4 x 4 square less a central 2 x 2 hole, drawn far from the origin: the side x + y >= c
    // of the line through its corner diagonal (c = x0 + y0 + 4) holds half of each, 8 - 2 = 6; a
    // line parallel to an edge holds the strip's area less the hole's share.
    for (const double d : {0.0, 1e6}) {
        Polygon p{rectangle(d, -d, 4, 4), {reversed(rectangle(d + 1, -d + 1, 2, 2))}};
        const std::vector<Polygon> polys{p};
        const double r = 1.0 / std::sqrt(2.0);
        EXPECT_NEAR(planar::area_beyond(polys, {r, r}, (d - d + 4) * r), 6.0, 1e-6);
        EXPECT_NEAR(planar::area_beyond(polys, {0, 1}, -d + 3), 4.0, 1e-6);   // y >= 3: the top strip
        EXPECT_NEAR(planar::area_beyond(polys, {0, -1}, d - 2), 6.0, 1e-6);  // y <= 2: half, less 1
        EXPECT_EQ(planar::area_beyond(polys, {1, 0}, d + 5), 0.0);
    }
}

TEST(PlanarThinnestDirections, ARectangleOneWayASquareBothWaysWhateverTheTurn) {
    // 300 x 600: thinnest across x; a square: across x and across y, in the order of their angle.
    const Ring beam = rectangle(5e4, -2e4, 300, 600);
    const auto one = planar::thinnest_directions(beam, 1e-9);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(std::fabs(one[0].x), 1.0, 1e-12);
    EXPECT_NEAR(one[0].y, 0.0, 1e-12);
    for (const double a : {0.0, 0.3, 2.0}) {
        Ring square;
        for (const Point q : rectangle(-1, -1, 2, 2))
            square.push_back({std::cos(a) * q.x - std::sin(a) * q.y, std::sin(a) * q.x + std::cos(a) * q.y});
        const auto two = planar::thinnest_directions(square, 1e-9);
        ASSERT_EQ(two.size(), 2u) << a;
        EXPECT_NEAR(std::fabs(two[0].x * two[1].x + two[0].y * two[1].y), 0.0, 1e-12) << a;
        EXPECT_NEAR(std::fabs(std::fabs(two[0].x) - std::fabs(std::cos(a))) *
                        std::fabs(std::fabs(two[0].x) - std::fabs(std::sin(a))),
                    0.0, 1e-12)
            << a;
    }
}
