// Affine transforms, outline offset, split along a line and alignment.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "shapes_for_tests.hpp"
#include "tavrix/ops.hpp"

using namespace tavrix;
using namespace tavrix::testing;

namespace {

constexpr double kPi = std::numbers::pi;

// An unequal angle with its corner at (x0, y0): a shape with a non-zero product moment.
Geometry angle_at(double x0, double y0) {
    return make({{{x0, y0}, {x0 + 80, y0}, {x0 + 80, y0 + 10}, {x0 + 10, y0 + 10}, {x0 + 10, y0 + 120}, {x0, y0 + 120}}});
}

// The tensor of the angle section by composite rectangles and parallel axes.
struct Tensor {
    double area, cx, cy, ixx, iyy, ixy;
};
Tensor angle_tensor(double x0, double y0) {
    const double a1 = 10.0 * 120, x1 = 5, y1 = 60;  // vertical leg
    const double a2 = 70.0 * 10, x2 = 45, y2 = 5;   // rest of the horizontal leg
    const double area = a1 + a2, cx = (a1 * x1 + a2 * x2) / area, cy = (a1 * y1 + a2 * y2) / area;
    const double ixx = 10.0 * std::pow(120, 3) / 12 + a1 * std::pow(y1 - cy, 2) + 70.0 * 1000 / 12 + a2 * std::pow(y2 - cy, 2);
    const double iyy = 120.0 * 1000 / 12 + a1 * std::pow(x1 - cx, 2) + 10.0 * std::pow(70, 3) / 12 + a2 * std::pow(x2 - cx, 2);
    const double ixy = a1 * (x1 - cx) * (y1 - cy) + a2 * (x2 - cx) * (y2 - cy);
    return {area, x0 + cx, y0 + cy, ixx, iyy, ixy};
}

void expect_tensor(const Geometry& g, const Tensor& t) {
    const AreaMoments m = g.area_moments();
    const double scale = std::fmax(t.ixx, t.iyy);
    EXPECT_NEAR(m.area, t.area, 1e-9 * t.area);
    EXPECT_NEAR(m.cx, t.cx, 1e-9 * std::fmax(1.0, std::fabs(t.cx)));
    EXPECT_NEAR(m.cy, t.cy, 1e-9 * std::fmax(1.0, std::fabs(t.cy)));
    EXPECT_NEAR(m.ixx_c, t.ixx, 1e-9 * scale);
    EXPECT_NEAR(m.iyy_c, t.iyy, 1e-9 * scale);
    EXPECT_NEAR(m.ixy_c, t.ixy, 1e-9 * scale);
}

double area_of(const std::optional<Geometry>& g) { return g ? g->net_area() : -1.0; }

}  // namespace

TEST(Transform, TranslationMovesTheCentroidOnly) {
    const Tensor t = angle_tensor(0, 0);
    auto moved = angle_at(0, 0).transformed(affine::translation(-35.5, 12.25));
    ASSERT_TRUE(moved.has_value());
    expect_tensor(*moved, {t.area, t.cx - 35.5, t.cy + 12.25, t.ixx, t.iyy, t.ixy});
    expect_oriented(*moved);
}

TEST(Transform, RotationsMoveTheTensorAsTheHandRotationSays) {
    // Rotating a body by theta counter-clockwise about p maps its centroid c to
    // p + R(theta)(c - p) and its tensor to
    //   ixx' = ixx cos^2 + iyy sin^2 + 2 ixy sin cos (integral of y'^2, y' = x sin + y cos),
    //   iyy' = ixx sin^2 + iyy cos^2 - 2 ixy sin cos,
    //   ixy' = (iyy - ixx) sin cos + ixy (cos^2 - sin^2).
    const Tensor t = angle_tensor(0, 0);
    const Point pivot{-20, 35};
    for (double degrees : {90.0, 180.0, 270.0, -90.0, 30.0, 123.4}) {
        const double th = degrees * kPi / 180, c = std::cos(th), s = std::sin(th);
        const double dx = t.cx - pivot.x, dy = t.cy - pivot.y;
        const Tensor expected{t.area,
                              pivot.x + c * dx - s * dy,
                              pivot.y + s * dx + c * dy,
                              t.ixx * c * c + t.iyy * s * s + 2 * t.ixy * s * c,
                              t.ixx * s * s + t.iyy * c * c - 2 * t.ixy * s * c,
                              (t.iyy - t.ixx) * s * c + t.ixy * (c * c - s * s)};
        auto turned = angle_at(0, 0).transformed(affine::rotation_deg(degrees, pivot));
        ASSERT_TRUE(turned.has_value()) << degrees;
        SCOPED_TRACE(degrees);
        expect_tensor(*turned, expected);
        expect_oriented(*turned);
    }
    // The quarter and half turns in exact terms: 90 swaps ixx and iyy and negates ixy;
    // 180 keeps the tensor.
    auto quarter = angle_at(0, 0).transformed(affine::rotation_deg(90, {0, 0}));
    ASSERT_TRUE(quarter.has_value());
    expect_tensor(*quarter, {t.area, -t.cy, t.cx, t.iyy, t.ixx, -t.ixy});
    auto half = angle_at(0, 0).transformed(affine::rotation_deg(180, {0, 0}));
    ASSERT_TRUE(half.has_value());
    expect_tensor(*half, {t.area, -t.cx, -t.cy, t.ixx, t.iyy, t.ixy});
}

TEST(Transform, MirrorsNegateTheProductMomentAndRestoreOrientation) {
    const Tensor t = angle_tensor(0, 0);
    auto across_y10 = angle_at(0, 0).transformed(affine::across_horizontal_line(10));
    ASSERT_TRUE(across_y10.has_value());
    expect_tensor(*across_y10, {t.area, t.cx, 20 - t.cy, t.ixx, t.iyy, -t.ixy});
    expect_oriented(*across_y10);
    auto across_x = angle_at(0, 0).transformed(affine::across_vertical_line(-7));
    ASSERT_TRUE(across_x.has_value());
    expect_tensor(*across_x, {t.area, -14 - t.cx, t.cy, t.ixx, t.iyy, -t.ixy});
    expect_oriented(*across_x);
    // Holes stay clockwise after a reflection.
    auto hollow = make({rect_ring(0, 0, 50, 50)}, {rect_ring(10, 10, 20, 30)}).transformed(affine::across_vertical_line(0));
    ASSERT_TRUE(hollow.has_value());
    expect_oriented(*hollow);
    EXPECT_NEAR(hollow->net_area(), 2500 - 200, 1e-9);
}

TEST(Transform, RotateThenRotateBackRestoresEveryVertex) {
    const Geometry g = make({rect_ring(0, 0, 100, 60)}, {rect_ring(20, 10, 40, 50)});
    auto there = g.transformed(affine::rotation_deg(37.5, {13, -4}));
    ASSERT_TRUE(there.has_value());
    auto back = there->transformed(affine::rotation_deg(-37.5, {13, -4}));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->polygons().size(), g.polygons().size());
    for (std::size_t i = 0; i < g.polygons().size(); ++i) {
        const Polygon &a = g.polygons()[i], &b = back->polygons()[i];
        ASSERT_EQ(a.exterior.size(), b.exterior.size());
        ASSERT_EQ(a.holes.size(), b.holes.size());
        for (std::size_t k = 0; k < a.exterior.size(); ++k) {
            EXPECT_NEAR(a.exterior[k].x, b.exterior[k].x, 1e-12 * 100);
            EXPECT_NEAR(a.exterior[k].y, b.exterior[k].y, 1e-12 * 100);
        }
        for (std::size_t h = 0; h < a.holes.size(); ++h)
            for (std::size_t k = 0; k < a.holes[h].size(); ++k) {
                EXPECT_NEAR(a.holes[h][k].x, b.holes[h][k].x, 1e-12 * 100);
                EXPECT_NEAR(a.holes[h][k].y, b.holes[h][k].y, 1e-12 * 100);
            }
        EXPECT_EQ(b.exterior.front(), b.exterior.back());
    }
}

TEST(Transform, SquashingOrNaNMatricesLeaveNoAreaAndAreRefused) {
    const double nan = std::nan("");
    const Affine flatten{1, 0, 0, 0, 0, 0, 0, 0, 1};  // every y to 0
    for (const Affine& m : {flatten, affine::translation(nan, 0), affine::rotation_deg(nan, {0, 0})}) {
        auto r = rect(0, 0, 10, 10).transformed(m);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message(), "non-positive material area: net area <= 0");
    }
}

TEST(Offset, GrowingARectangleAddsTheBandAndTheRoundedCorners) {
    // Outward offset by t: the band 2 t (b + h) plus four quarter arcs. Each arc is drawn
    // with N/4 chords of a circle of radius t, so together they are the inscribed N-gon of
    // area N t^2 sin(2 pi / N) / 2, which tends to pi t^2.
    const double b = 100, h = 50, t = 5;
    for (std::uint64_t n : {8u, 16u, 64u, 200u}) {
        auto grown = rect(0, 0, b, h).offset_perimeter(t, n);
        ASSERT_TRUE(grown.has_value()) << n;
        const double corners = static_cast<double>(n) * t * t * std::sin(2 * kPi / static_cast<double>(n)) / 2;
        EXPECT_NEAR(grown->net_area(), b * h + 2 * t * (b + h) + corners, 1e-9) << n;
        EXPECT_LE(std::fabs(grown->net_area() - (b * h + 2 * t * (b + h) + kPi * t * t)), kPi * t * t - corners + 1e-9);
        const Bounds bb = grown->bounds();
        EXPECT_NEAR(bb.xmin, -t, 1e-9);
        EXPECT_NEAR(bb.ymax, h + t, 1e-9);
    }
}

TEST(Offset, SegmentCountIsBoundedTo8And200) {
    const double b = 100, h = 50, t = 5;
    auto area_with = [&](std::uint64_t n) {
        auto g = rect(0, 0, b, h).offset_perimeter(t, n);
        EXPECT_TRUE(g.has_value());
        return g->net_area();
    };
    EXPECT_NEAR(area_with(0), area_with(8), 1e-9);
    EXPECT_NEAR(area_with(1), area_with(8), 1e-9);
    EXPECT_NEAR(area_with(3), area_with(8), 1e-9);
    EXPECT_NEAR(area_with(1000), area_with(200), 1e-9);
    EXPECT_LT(area_with(8), area_with(200));
}

TEST(Offset, HolesShrinkWhenTheOutlineGrowsAndWidenWhenItShrinks) {
    // Outer 200 x 100, hole 100 x 40. Growing by t moves the hole's sides inwards with
    // sharp corners: the hole becomes (100 - 2t) x (40 - 2t).
    const Geometry g = make({rect_ring(0, 0, 200, 100)}, {rect_ring(50, 30, 150, 70)});
    const double t = 4;
    const std::uint64_t n = 64;
    auto grown = g.offset_perimeter(t, n);
    ASSERT_TRUE(grown.has_value());
    const double corners = n * t * t * std::sin(2 * kPi / n) / 2;
    EXPECT_NEAR(grown->net_area(), 200 * 100 + 2 * t * 300 + corners - (100 - 2 * t) * (40 - 2 * t), 1e-9);
    EXPECT_EQ(hole_count(*grown), 1u);
    expect_oriented(*grown);
    // Shrinking: the outer loses its band with sharp corners, the hole grows with round ones.
    auto shrunk = g.offset_perimeter(-t, n);
    ASSERT_TRUE(shrunk.has_value());
    EXPECT_NEAR(shrunk->net_area(),
                (200 - 2 * t) * (100 - 2 * t) - (100 * 40 + 2 * t * 140 + corners), 1e-9);
}

TEST(Offset, ShrinkingPastTheThinnestPartSplitsOrConsumes) {
    // A dumbbell: two 40 x 40 squares joined by a 20 x 6 bar. Shrinking by 4 removes the bar;
    // each square keeps its 32 x 32 core plus a small bump where the bar met it (points
    // more than 4 from the bar's corners), which lies inside the 4 x 6 strip by the bar.
    const Geometry g = make({rect_ring(0, 0, 40, 40), rect_ring(60, 0, 100, 40), rect_ring(39, 17, 61, 23)});
    ASSERT_EQ(g.polygons().size(), 1u);
    auto split = g.offset_perimeter(-4, 64);
    ASSERT_TRUE(split.has_value());
    EXPECT_EQ(split->polygons().size(), 2u);
    EXPECT_GT(split->net_area(), 2 * 32.0 * 32.0);
    EXPECT_LT(split->net_area(), 2 * (32.0 * 32.0 + 4 * 6));
    for (double amount : {-20.0, -25.0, -1e3}) {
        auto gone = g.offset_perimeter(amount, 64);
        ASSERT_FALSE(gone.has_value()) << amount;
        EXPECT_EQ(gone.error().message(), "non-positive material area: net area <= 0");
    }
}

TEST(Split, RectangleAcrossItsMiddle) {
    const Geometry g = rect(0, 0, 100, 50);
    // Directed upwards along x = 30: left is x < 30.
    auto [left, right] = g.split({30, -1}, {30, 1}).value();
    ASSERT_TRUE(left && right);
    EXPECT_NEAR(left->net_area(), 30 * 50, 1e-9);
    EXPECT_NEAR(right->net_area(), 70 * 50, 1e-9);
    EXPECT_NEAR(left->net_area() + right->net_area(), 5000, 1e-9);
    EXPECT_NEAR(left->bounds().xmax, 30, 1e-9);
    EXPECT_NEAR(right->bounds().xmin, 30, 1e-9);
    expect_oriented(*left);
    // Swapping the points swaps the sides.
    auto [l2, r2] = g.split({30, 1}, {30, -1}).value();
    EXPECT_NEAR(area_of(l2), 70 * 50, 1e-9);
    EXPECT_NEAR(area_of(r2), 30 * 50, 1e-9);
    // A diagonal through two corners halves it.
    auto [l3, r3] = g.split({0, 0}, {100, 50}).value();
    EXPECT_NEAR(area_of(l3), 2500, 1e-9);
    EXPECT_NEAR(area_of(r3), 2500, 1e-9);
}

TEST(Split, HoleIsCutWithTheSection) {
    const Geometry g = make({rect_ring(0, 0, 100, 100)}, {rect_ring(40, 40, 60, 60)});
    auto [left, right] = g.split({0, 50}, {1, 50}).value();  // directed along +x: left is above
    EXPECT_NEAR(area_of(left), 5000 - 200, 1e-9);
    EXPECT_NEAR(area_of(right), 5000 - 200, 1e-9);
    EXPECT_EQ(hole_count(*left), 0u);  // the hole is cut open into a notch
    auto [l2, r2] = g.split({0, 20}, {1, 20}).value();
    EXPECT_EQ(hole_count(*l2), 1u);
    EXPECT_NEAR(area_of(l2) + area_of(r2), 10000 - 400, 1e-9);
}

TEST(Split, EmptySidesAndDegenerateLines) {
    const Geometry g = rect(0, 0, 100, 50);
    auto [above_l, above_r] = g.split({0, 200}, {1, 200}).value();  // line above, directed +x
    EXPECT_FALSE(above_l.has_value());
    EXPECT_NEAR(area_of(above_r), 5000, 1e-9);
    auto [edge_l, edge_r] = g.split({0, 50}, {1, 50}).value();  // along the top edge
    EXPECT_FALSE(edge_l.has_value());
    EXPECT_NEAR(area_of(edge_r), 5000, 1e-9);
    for (const Point q : {Point{10, 10}, Point{10 + 1e-13, 10}}) {
        auto [whole, none] = g.split({10, 10}, q).value();
        EXPECT_NEAR(area_of(whole), 5000, 1e-9);
        EXPECT_FALSE(none.has_value());
    }
}

TEST(Split, ReachCoversASectionFarFromTheLinePoints) {
    // A 100 x 50 section at (1000, 1000) split by the line through (0, 0) and (1, 1): the
    // line y = x crosses it; above the line (left of the direction (1, 1)) lies the
    // triangle (1000, 1000), (1050, 1050), (1000, 1050) of area 50 * 50 / 2.
    const Geometry g = rect(1000, 1000, 1100, 1050);
    auto [left, right] = g.split({0, 0}, {1, 1}).value();
    ASSERT_TRUE(left && right);
    EXPECT_NEAR(left->net_area(), 1250, 1e-9);
    EXPECT_NEAR(right->net_area(), 3750, 1e-9);
    // Far along the line as well: a line through two close points far away.
    const Geometry far = rect(1e5, -10, 1e5 + 20, 10);
    auto [fl, fr] = far.split({0, 0}, {1e-3, 0}).value();
    EXPECT_NEAR(area_of(fl), 200, 1e-6);
    EXPECT_NEAR(area_of(fr), 200, 1e-6);
}

TEST(Transform, RotateTurnsAboutTheCentroidUnlessGivenAnOrigin) {
    // A 100 x 50 rectangle turned a quarter about its centroid (50, 25) stands 50 wide and 100
    // high around the same centre.
    const Geometry r = rect(0, 0, 100, 50);
    auto quarter = r.rotate(90.0, std::nullopt);
    ASSERT_TRUE(quarter.has_value());
    const Bounds q = quarter->bounds();
    EXPECT_NEAR(q.xmin, 25.0, 1e-12);
    EXPECT_NEAR(q.xmax, 75.0, 1e-12);
    EXPECT_NEAR(q.ymin, -25.0, 1e-12);
    EXPECT_NEAR(q.ymax, 75.0, 1e-12);
    // About the origin, half a turn sends it to the opposite quadrant.
    auto half = r.rotate(180.0, Point{0.0, 0.0});
    ASSERT_TRUE(half.has_value());
    const Bounds h = half->bounds();
    EXPECT_NEAR(h.xmin, -100.0, 1e-12);
    EXPECT_NEAR(h.xmax, 0.0, 1e-12);
    EXPECT_NEAR(h.ymin, -50.0, 1e-12);
    EXPECT_NEAR(h.ymax, 0.0, 1e-12);
    // The angle section about its own centroid keeps the centroid and turns the tensor.
    const Tensor t = angle_tensor(3, 7);
    auto turned = angle_at(3, 7).rotate(30.0, std::nullopt);
    ASSERT_TRUE(turned.has_value());
    const AreaMoments m = turned->area_moments();
    EXPECT_NEAR(m.cx, t.cx, 1e-9);
    EXPECT_NEAR(m.cy, t.cy, 1e-9);
    EXPECT_NEAR(m.ixx_c + m.iyy_c, t.ixx + t.iyy, 1e-9 * (t.ixx + t.iyy));
}

TEST(Align, CentreMovesTheCentroidOntoTheTargetOrTheOrigin) {
    const Tensor t = angle_tensor(3, 7);
    auto origin = angle_at(3, 7).align_center(std::nullopt);
    ASSERT_TRUE(origin.has_value());
    expect_tensor(*origin, {t.area, 0.0, 0.0, t.ixx, t.iyy, t.ixy});
    auto there = angle_at(3, 7).align_center(Point{5.0, 5.0});
    ASSERT_TRUE(there.has_value());
    expect_tensor(*there, {t.area, 5.0, 5.0, t.ixx, t.iyy, t.ixy});
}

TEST(Align, AgainstACopyOfItselfMovesByItsWidthOrHeight) {
    const Geometry g = angle_at(3, 7);
    const Bounds b = g.bounds();
    const double w = b.xmax - b.xmin, h = b.ymax - b.ymin;
    const struct {
        AlignSide side;
        double dx, dy;
    } cases[] = {{AlignSide::Right, w, 0}, {AlignSide::Left, -w, 0}, {AlignSide::Top, 0, h}, {AlignSide::Bottom, 0, -h}};
    for (const auto& c : cases) {
        auto moved = g.align_to(g, c.side);
        ASSERT_TRUE(moved.has_value());
        const Bounds m = moved->bounds();
        EXPECT_DOUBLE_EQ(m.xmin, b.xmin + c.dx);
        EXPECT_DOUBLE_EQ(m.ymin, b.ymin + c.dy);
    }
}

TEST(Align, CentresOnBoundingBoxesNotCentroids) {
    const Geometry base = rect(-50, 0, 150, 20);  // box centre x = 50
    const Geometry ell = angle_at(0, 0);          // box 0..80 x 0..120, centroid not at 40
    auto top = ell.align_to(base, AlignSide::Top);
    ASSERT_TRUE(top.has_value());
    const Bounds t = top->bounds();
    EXPECT_DOUBLE_EQ((t.xmin + t.xmax) / 2, 50.0);
    EXPECT_DOUBLE_EQ(t.ymin, 20.0);
    EXPECT_GT(std::fabs(top->area_moments().cx - 50.0), 1.0);
    auto left = ell.align_to(base, AlignSide::Left);
    ASSERT_TRUE(left.has_value());
    const Bounds l = left->bounds();
    EXPECT_DOUBLE_EQ(l.xmax, -50.0);
    EXPECT_DOUBLE_EQ((l.ymin + l.ymax) / 2, 10.0);
    auto bottom = ell.align_to(base, AlignSide::Bottom);
    ASSERT_TRUE(bottom.has_value());
    EXPECT_DOUBLE_EQ(bottom->bounds().ymax, 0.0);
}
