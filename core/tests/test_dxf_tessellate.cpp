// Tessellation of arcs, circles, bulges, polylines and splines, and the load budget.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tavrix/io/dxf.hpp"
#include "tavrix/planar.hpp"

using namespace tavrix;
using namespace tavrix::io::dxf;

namespace {

constexpr double kPi = std::numbers::pi;

double deg(double d) { return d * kPi / 180.0; }

std::vector<Point> ok(Result<std::vector<Point>> r) {
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message());
    return r ? std::move(*r) : std::vector<Point>{};
}

void expect_point(Point got, double x, double y, double tol = 1e-12) {
    EXPECT_NEAR(got.x, x, tol);
    EXPECT_NEAR(got.y, y, tol);
}

// Cox-de Boor basis functions, written out independently of the tessellator's de Boor loop.
double basis(const std::vector<double>& u, std::size_t i, std::size_t p, double t) {
    if (p == 0) {
        const bool last = u[i + 1] == u.back() && t == u.back() && u[i] < u[i + 1];
        return (u[i] <= t && t < u[i + 1]) || last ? 1.0 : 0.0;
    }
    double left = 0.0, right = 0.0;
    if (u[i + p] != u[i]) left = (t - u[i]) / (u[i + p] - u[i]) * basis(u, i, p - 1, t);
    if (u[i + p + 1] != u[i + 1]) right = (u[i + p + 1] - t) / (u[i + p + 1] - u[i + 1]) * basis(u, i + 1, p - 1, t);
    return left + right;
}

Point curve_point(const std::vector<double>& u, const std::vector<Point>& cps, std::size_t p, double t) {
    Point s{0, 0};
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const double b = basis(u, i, p, t);
        s.x += b * cps[i].x;
        s.y += b * cps[i].y;
    }
    return s;
}

}  // namespace

TEST(DxfTessellate, ArcRunsCounterClockwiseThroughZero) {
    Budget budget;
    const auto pts = ok(arc_points(64, 1, 2, 3, 350, 10, budget));
    ASSERT_EQ(pts.size(), 5u);  // ceil(64 * 20 / 360) = 4 segments
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const double a = deg(350 + 5.0 * static_cast<double>(i));
        expect_point(pts[i], 1 + 3 * std::cos(a), 2 + 3 * std::sin(a));
    }
}

TEST(DxfTessellate, ArcSegmentCounts) {
    const struct {
        std::uint64_t n;
        double start, end;
        std::size_t points;
    } table[] = {
        {64, 0, 90, 17},      // a quarter: 16 segments
        {64, 30, 30, 2},      // start equals end: two equal points
        {64, 0, 720, 129},    // angles are not reduced: two turns
        {0, 0, 90, 2},        // no segments asked: one
        {7, 0, 360, 8},
        {64, 10, 10.001, 2},  // a tiny sweep still has one segment
    };
    for (const auto& row : table) {
        Budget budget;
        const auto pts = ok(arc_points(row.n, 0, 0, 1, row.start, row.end, budget));
        EXPECT_EQ(pts.size(), row.points) << row.start << " " << row.end;
        if (!pts.empty()) {
            expect_point(pts.front(), std::cos(deg(row.start)), std::sin(deg(row.start)));
            expect_point(pts.back(), std::cos(deg(row.end)), std::sin(deg(row.end)), 1e-9);
        }
    }
}

TEST(DxfTessellate, CircleHasAtLeastThreePointsFromAngleZero) {
    Budget budget;
    EXPECT_EQ(ok(circle_points(2, 0, 0, 1, budget)).size(), 3u);
    const auto pts = ok(circle_points(64, 5, 6, 2, budget));
    ASSERT_EQ(pts.size(), 64u);
    EXPECT_EQ(pts[0], (Point{7, 6}));
    expect_point(pts[16], 5, 8);
    // The inscribed 64-gon: (n / 2) r^2 sin(2 pi / n).
    EXPECT_NEAR(planar::signed_area(pts), 32 * 4 * std::sin(2 * kPi / 64), 1e-12);
}

TEST(DxfTessellate, BulgeFollowsTheQuarterCircleOnTheRightSide) {
    const double b = std::tan(kPi / 8);  // a quarter turn
    for (double sign : {1.0, -1.0}) {
        Budget budget;
        const auto pts = ok(bulge_arc(64, 1, 0, 0, 1, sign * b, budget));
        ASSERT_EQ(pts.size(), 15u);  // 16 segments, ends excluded
        const Point centre = sign > 0 ? Point{0, 0} : Point{1, 1};
        for (const Point& p : pts) EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), 1.0, 1e-12);
        // The middle point lies on the bisector, away from the centre.
        const double mid = sign > 0 ? std::sqrt(0.5) : 1 - std::sqrt(0.5);
        expect_point(pts[7], mid, mid);
    }
}

TEST(DxfTessellate, BulgeEdgeCases) {
    Budget budget;
    EXPECT_TRUE(ok(bulge_arc(64, 1, 1, 1, 1, 1, budget)).empty());   // zero chord
    EXPECT_TRUE(ok(bulge_arc(1, 0, 0, 1, 0, 1, budget)).empty());    // one segment: straight
    // A bulge of 1e-12 or less leaves a polyline segment straight; just above it, the arc
    // (8e-12 rad) is followed once arc_segments asks for ceil(2^41 * 8e-12 / 2 pi) = 3 segments.
    const std::uint64_t dense = std::uint64_t{1} << 41;
    const LwPolyline tiny{0, {{0, 0, 1e-12}, {1, 0, 0}}};
    EXPECT_EQ(ok(lwpolyline_points(tiny, dense, budget)).size(), 2u);
    const LwPolyline small{0, {{0, 0, 2e-12}, {1, 0, 0}}};
    EXPECT_EQ(ok(lwpolyline_points(small, dense, budget)).size(), 4u);
}

TEST(DxfTessellate, ClosedPolylineOfHalfCirclesBulgesOutward) {
    // Four counter-clockwise vertices of a square, bulge 1 everywhere: four half circles on
    // the right of each edge, outside the square.
    const std::vector<Vertex> square = {{0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}};
    Budget budget;
    const auto pts = ok(lwpolyline_points(LwPolyline{1, square}, 64, budget));
    ASSERT_EQ(pts.size(), 4u + 4 * 31);
    EXPECT_EQ(pts[0], (Point{0, 0}));
    EXPECT_EQ(pts[32], (Point{2, 0}));
    EXPECT_NE(pts.back(), pts.front());  // the first vertex is not repeated
    expect_point(pts[16], 1, -1);          // bottom of the first half circle
    expect_point(pts[32 + 16], 3, 1);      // right of the second
    // The square plus four half 32-gons of radius 1 (32 triangles of area sin(pi / 32) / 2),
    // run counter-clockwise.
    const double half_disc = 16 * std::sin(kPi / 32);
    EXPECT_NEAR(planar::signed_area(pts), 4 + 4 * half_disc, 1e-12);
}

TEST(DxfTessellate, OpenPolylineIgnoresTheLastBulgeAndEmptyGivesNothing) {
    Budget budget;
    const auto pts = ok(polyline_points(Polyline{0, {{0, 0, 0}, {1, 0, 1}}}, 64, budget));
    EXPECT_EQ(pts.size(), 2u);
    EXPECT_TRUE(ok(polyline_points(Polyline{1, {}}, 64, budget)).empty());
    // Closed: the last vertex's bulge closes back to the first.
    EXPECT_EQ(ok(polyline_points(Polyline{1, {{0, 0, 0}, {1, 0, 1}}}, 64, budget)).size(), 2u + 31);
}

TEST(DxfTessellate, ClampedCubicSplineIsABezierCurve) {
    const std::vector<Point> cps = {{0, 0}, {10, 20}, {30, 20}, {40, 0}};
    const Spline s{3, {0, 0, 0, 0, 1, 1, 1, 1}, cps, {}};
    Budget budget;
    const auto pts = ok(spline_points(s, 64, budget));
    ASSERT_EQ(pts.size(), 65u);
    EXPECT_EQ(pts.front(), cps.front());
    expect_point(pts.back(), 40, 0);
    for (std::size_t i = 0; i <= 64; i += 8) {
        const double t = static_cast<double>(i) / 64, m = 1 - t;
        const double x = m * m * m * 0 + 3 * m * m * t * 10 + 3 * m * t * t * 30 + t * t * t * 40;
        const double y = 3 * m * m * t * 20 + 3 * m * t * t * 20;
        expect_point(pts[i], x, y, 1e-12);
    }
}

TEST(DxfTessellate, SplineWithInnerKnotsMatchesTheBasisFunctions) {
    const std::vector<Point> cps = {{0, 0}, {1, 3}, {3, 4}, {5, 1}, {7, 2}, {8, 6}, {9, 0}};
    const std::vector<double> knots = {0, 0, 0, 0, 0.2, 0.5, 0.5, 1, 1, 1, 1};
    Budget budget;
    const auto pts = ok(spline_points(Spline{3, knots, cps, {}}, 16, budget));
    ASSERT_EQ(pts.size(), 4u * 7 + 1);  // max(16, 4 * 7) intervals
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Point want = curve_point(knots, cps, 3, static_cast<double>(i) / 28.0);
        expect_point(pts[i], want.x, want.y, 1e-12);
    }
    // Degree 0 counts as 1: a polyline through the control points.
    const auto linear = ok(spline_points(Spline{0, {0, 0, 1, 1}, {{0, 0}, {4, 4}}, {}}, 4, budget));
    ASSERT_EQ(linear.size(), 9u);
    expect_point(linear[4], 2, 2);
}

TEST(DxfTessellate, SplineWithoutAValidKnotVectorFallsBack) {
    const std::vector<Point> cps = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
    const std::vector<Point> fit = {{5, 5}, {6, 6}, {7, 5}};
    Budget budget;
    EXPECT_EQ(ok(spline_points(Spline{3, {0, 1}, cps, fit}, 64, budget)), fit);
    EXPECT_EQ(ok(spline_points(Spline{3, {0, 1}, cps, {{5, 5}}}, 64, budget)), cps);
    EXPECT_EQ(ok(spline_points(Spline{5, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, cps, {}}, 64, budget)), cps);  // p >= ncp
    EXPECT_TRUE(ok(spline_points(Spline{3, {}, {{0, 0}}, {{1, 1}}}, 64, budget)).empty());
}

TEST(DxfTessellate, CircleAsOneEntityOrTwoBulgedHalvesHasTheSameArea) {
    // Both tessellate a circle of radius r into the inscribed 64-gon: (n / 2) r^2 sin(2 pi / n),
    // within pi r^2 (1 - sin(2 pi / n) / (2 pi / n)) of the disc.
    const double r = 7.5;
    Budget budget;
    const auto circle = ok(circle_points(64, 0, 0, r, budget));
    const auto halves = ok(lwpolyline_points(LwPolyline{1, {{r, 0, 1}, {-r, 0, 1}}}, 64, budget));
    EXPECT_EQ(halves.size(), 64u);
    const double polygon = 32 * r * r * std::sin(2 * kPi / 64);
    EXPECT_NEAR(planar::signed_area(circle), polygon, 1e-11);
    EXPECT_NEAR(planar::signed_area(halves), polygon, 1e-11);
    EXPECT_NEAR(polygon, kPi * r * r, kPi * r * r * (1 - std::sin(2 * kPi / 64) / (2 * kPi / 64)) + 1e-12);
}

TEST(DxfTessellate, PiecesAreScaledSortedAndEmptyOnesLeftOut) {
    Drawing d;
    d.entities.push_back({"A", Line{{1, 2}, {3, 4}}});
    d.entities.push_back({"B", Circle{{0, 0}, 1}});
    d.entities.push_back({"C", LwPolyline{0, {}}});
    d.entities.push_back({"D", Spline{3, {}, {{0, 0}}, {}}});
    d.entities.push_back({"E", LwPolyline{1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}}});
    d.entities.push_back({"F", Arc{{0, 0}, 1, 0, 90}});
    const auto pieces = to_pieces(d, 1000, 4);
    ASSERT_TRUE(pieces);
    ASSERT_EQ(pieces->closed.size(), 2u);
    ASSERT_EQ(pieces->open.size(), 2u);
    EXPECT_EQ(pieces->closed[0].layer, "B");
    EXPECT_EQ(pieces->closed[0].points.size(), 4u);
    EXPECT_EQ(pieces->closed[1].layer, "E");
    EXPECT_EQ(pieces->open[0].layer, "A");
    EXPECT_EQ(pieces->open[0].points, (std::vector<Point>{{1000, 2000}, {3000, 4000}}));
    EXPECT_EQ(pieces->open[1].layer, "F");
    EXPECT_EQ(pieces->open[1].points.size(), 2u);
    // A negative scale turns the drawing by a half turn about the origin.
    const auto turned = to_pieces(d, -1, 4);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->open[0].points[1], (Point{-3, -4}));
}

TEST(DxfTessellate, ExtremeCountsFailInsteadOfExhaustingMemory) {
    Budget budget;
    const std::uint64_t huge = std::uint64_t{1} << 40;
    const struct {
        const char* what;
        Result<std::vector<Point>> result;
    } table[] = {
        {"circle", circle_points(huge, 0, 0, 1, budget)},
        {"arc", arc_points(64, 0, 0, 1, 0, 1e300, budget)},
        {"arc of infinite sweep", arc_points(64, 0, 0, 1, 0, INFINITY, budget)},
        {"bulge", bulge_arc(~std::uint64_t{0}, 0, 0, 1, 0, 1, budget)},
        {"spline", spline_points(Spline{3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0}, {1, 1}, {2, 0}, {3, 1}}, {}}, huge,
                                 budget)},
    };
    for (const auto& row : table) {
        ASSERT_FALSE(row.result.has_value()) << row.what;
        EXPECT_EQ(row.result.error().kind, ErrorKind::ImportFailed);
        EXPECT_TRUE(row.result.error().detail.starts_with("DXF load failed: ")) << row.result.error().detail;
    }
    // Nothing was taken from the budget by the failed calls.
    EXPECT_EQ(budget.points, Budget{}.points);

    // A spline of very high degree costs degree^2 per point: refused before it runs.
    std::vector<Point> cps(3001, Point{0, 0});
    std::vector<double> knots;
    for (int i = 0; i < 3001 + 3000 + 1; ++i) knots.push_back(i);
    const auto costly = spline_points(Spline{3000, knots, cps, {}}, 64, budget);
    ASSERT_FALSE(costly);
    EXPECT_NE(costly.error().detail.find("SPLINE of degree 3000"), std::string::npos);

    // A NaN sweep counts as no segments, as a negative one does.
    EXPECT_EQ(ok(arc_points(64, 0, 0, 1, 0, NAN, budget)).size(), 2u);
}

TEST(DxfTessellate, TheBudgetIsSharedByTheWholeLoad) {
    Drawing d;
    for (int i = 0; i < 3; ++i) d.entities.push_back({"0", Circle{{0, 0}, 1}});
    Budget small;
    small.points = 100;
    EXPECT_TRUE(to_pieces(d, 1, 33, small));  // 99 points
    const auto pieces = to_pieces(d, 1, 34, small);
    ASSERT_FALSE(pieces);
    EXPECT_EQ(pieces.error().detail,
              "DXF load failed: the drawing needs more points than one load may hold (67108864) at arc_segments = 34");
}
