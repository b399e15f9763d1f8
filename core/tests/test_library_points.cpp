// Point generators: rounded corners, arcs, segments and the point-count limit.
#include <gtest/gtest.h>

#include <cmath>

#include "tavrix/library.hpp"
#include "test_library_util.hpp"

namespace tavrix {
namespace {

using closed_form::kPi;
namespace lib = library;

// Tests the library's point generators (draw_radius for a rounded corner, points_arc,
// points_droite and points_cercle), each returning a Result that holds a vector of points, and the
// shared count limit kMaxPoints, which shapes built from these points also enforce. expect_points
// checks sizes first, so the indexed comparison stays in range, then compares each coordinate
// within a tolerance. The cases cover counts of zero and one, the direction of travel, inclusive
// ends, and counts past the limit, which are refused with UnsupportedOperation and a message
// naming the count and the limit.
void expect_points(const std::vector<Point>& got, const std::vector<Point>& want, double tol = 1e-12) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, tol) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, tol) << "point " << i;
    }
}

// With a radius of 0 or -0.0 (equal to zero), the result is always the single given point (3, -4),
// even when n is 0 or 5.
TEST(DrawRadius, ZeroRadiusIsTheCornerItselfWhateverTheCount) {
    for (std::uint64_t n : {0u, 1u, 5u}) {
        for (double r : {0.0, -0.0}) {
            auto pts = lib::draw_radius(n, true, 3.0, -4.0, r, 1.0, kPi / 2.0);
            ASSERT_TRUE(pts);
            ASSERT_EQ(pts->size(), 1u);
            EXPECT_EQ(pts->front(), (Point{3.0, -4.0}));
        }
    }
    // A NaN radius is not zero: n points, all NaN.
    auto nan = lib::draw_radius(3, true, 0.0, 0.0, std::nan(""), 0.0, 1.0);
    ASSERT_TRUE(nan);
    EXPECT_EQ(nan->size(), 3u);
}

TEST(DrawRadius, EndsIncludedAndDirectionFollowsTheFlag) {
    const double s2 = std::sqrt(2.0);
    // Worked case: start pi, sweep pi/2, radius 2. With the flag false the angle falls, pi, 3pi/4,
    // pi/2, giving (-2, 0), (-√2, √2), (0, 2). With the flag true it rises to 3pi/2 and ends at
    // (0, -2).
    auto cw = lib::draw_radius(3, false, 0.0, 0.0, 2.0, kPi, kPi / 2.0);
    ASSERT_TRUE(cw);
    expect_points(*cw, {{-2.0, 0.0}, {-s2, s2}, {0.0, 2.0}});
    auto ccw = lib::draw_radius(3, true, 0.0, 0.0, 2.0, kPi, kPi / 2.0);
    ASSERT_TRUE(ccw);
    expect_points(*ccw, {{-2.0, 0.0}, {-s2, -s2}, {0.0, -2.0}});
    // Every point of a longer corner is on the circle, evenly spaced in angle.
    auto many = lib::draw_radius(9, true, 1.0, 2.0, 3.0, 0.25, 1.0);
    ASSERT_TRUE(many);
    for (std::size_t i = 0; i < many->size(); ++i) {
        // The step is sweep/(n - 1) = 1/8, so the 9 angles run from 0.25 to 1.25 and include both
        // ends.
        const double theta = 0.25 + static_cast<double>(i) / 8.0;
        EXPECT_NEAR((*many)[i].x, 1.0 + 3.0 * std::cos(theta), 1e-12);
        EXPECT_NEAR((*many)[i].y, 2.0 + 3.0 * std::sin(theta), 1e-12);
    }
}

TEST(DrawRadius, NoPointsOrOnePointForTinyCounts) {
    auto none = lib::draw_radius(0, true, 0.0, 0.0, 2.0, 0.3, 1.0);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    // A single point is the start of the sweep: angle pi/2 at radius 2 about (1, 1) gives (1, 3).
    auto one = lib::draw_radius(1, false, 1.0, 1.0, 2.0, kPi / 2.0, 1.0);
    ASSERT_TRUE(one);
    expect_points(*one, {{1.0, 3.0}});
}

TEST(PointsArc, RunsFromTheta0ToTheta1Inclusive) {
    auto half = lib::points_arc(3, 0.0, 0.0, 1.0, 0.0, kPi);
    ASSERT_TRUE(half);
    expect_points(*half, {{1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}});
    auto one = lib::points_arc(1, 0.0, 0.0, 1.0, 0.0, kPi);
    ASSERT_TRUE(one);
    expect_points(*one, {{1.0, 0.0}});
    auto none = lib::points_arc(0, 0.0, 0.0, 1.0, 0.0, kPi);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    // theta1 below theta0 runs clockwise; a negative radius mirrors through the centre.
    auto back = lib::points_arc(2, 5.0, 5.0, -2.0, kPi / 2.0, 0.0);
    ASSERT_TRUE(back);
    expect_points(*back, {{5.0, 3.0}, {3.0, 5.0}});
}

TEST(PointsDroite, EvenlySpacedWithBothEnds) {
    // With one point the result is the midpoint (5, 0), not p0.
    auto mid = lib::points_droite(1, {0.0, 0.0}, {10.0, 0.0});
    ASSERT_TRUE(mid);
    expect_points(*mid, {{5.0, 0.0}});
    auto three = lib::points_droite(3, {0.0, 0.0}, {10.0, 0.0});
    ASSERT_TRUE(three);
    expect_points(*three, {{0.0, 0.0}, {5.0, 0.0}, {10.0, 0.0}});
    auto none = lib::points_droite(0, {0.0, 0.0}, {10.0, 0.0});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    // Five points give four steps: (2.8, 8.0) / 4 = (0.7, 2.0) each.
    auto slanted = lib::points_droite(5, {0.1, -0.3}, {2.9, 7.7});
    ASSERT_TRUE(slanted);
    EXPECT_EQ(slanted->front(), (Point{0.1, -0.3}));  // the first point is p0 exactly
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR((*slanted)[i].x, 0.1 + 0.7 * static_cast<double>(i), 1e-12);
        EXPECT_NEAR((*slanted)[i].y, -0.3 + 2.0 * static_cast<double>(i), 1e-12);
    }
}

TEST(PointsCercle, StartsOnThePositiveXSideAndGoesCounterClockwise) {
    // The last argument acts as a diameter: 8 places the points 4 from (10, 20), and 2 below gives
    // unit offsets.
    auto square = lib::points_cercle(4, 10.0, 20.0, 8.0);
    ASSERT_TRUE(square);
    expect_points(*square, {{14, 20}, {10, 24}, {6, 20}, {10, 16}});
    // Every point on the circle, the angles 2 i pi / n.
    auto many = lib::points_cercle(7, -3.0, 5.0, 2.0);
    ASSERT_TRUE(many);
    ASSERT_EQ(many->size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        const double theta = 2.0 * kPi * static_cast<double>(i) / 7.0;
        EXPECT_NEAR((*many)[i].x, -3.0 + std::cos(theta), 1e-12);
        EXPECT_NEAR((*many)[i].y, 5.0 + std::sin(theta), 1e-12);
    }
    auto none = lib::points_cercle(0, 1.0, 1.0, 2.0);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(PointCount, CountsAboveTheLimitAreRefusedBeforeAllocating) {
    // 2^62 is printed in full in the message, so the count is reported exactly and not clamped.
    const std::uint64_t huge = std::uint64_t{1} << 62;
    const std::string detail = "point count 4611686018427387904 exceeds the limit of 16777216";
    for (const auto& r : {lib::draw_radius(huge, true, 0.0, 0.0, 1.0, 0.0, 1.0),
                          lib::points_arc(huge, 0.0, 0.0, 1.0, 0.0, 1.0),
                          lib::points_droite(huge, {0.0, 0.0}, {1.0, 1.0}),
                          lib::points_cercle(huge, 0.0, 0.0, 1.0)}) {
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, ErrorKind::UnsupportedOperation);
        EXPECT_EQ(r.error().detail, detail);
    }
    // The limit is inclusive: exactly kMaxPoints points are produced, and one more is refused.
    auto at_limit = lib::points_droite(lib::kMaxPoints, {0.0, 0.0}, {1.0, 0.0});
    ASSERT_TRUE(at_limit);
    EXPECT_EQ(at_limit->size(), lib::kMaxPoints);
    EXPECT_FALSE(lib::points_droite(lib::kMaxPoints + 1, {0.0, 0.0}, {1.0, 0.0}));
}

TEST(PointCount, ShapesRefuseRingsPastTheLimit) {
    // Each corner fits, the whole ring of four corners does not.
    const std::uint64_t n_r = lib::kMaxPoints / 4 + 1;
    auto rhs = lib::steel::rectangular_hollow_section(200, 100, 10, 15, n_r);
    ASSERT_FALSE(rhs);
    EXPECT_EQ(rhs.error().kind, ErrorKind::UnsupportedOperation);
    EXPECT_EQ(rhs.error().detail, "point count 16777220 exceeds the limit of 16777216");
    // A circle of 2^40 points is refused with the same error kind.
    auto circle = lib::primitives::circular_section(10, std::uint64_t{1} << 40);
    ASSERT_FALSE(circle);
    EXPECT_EQ(circle.error().kind, ErrorKind::UnsupportedOperation);
}

}  // namespace
}  // namespace tavrix
