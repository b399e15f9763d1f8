// The biaxial diagram: its queries on hand-made polygons, the diagram of the anchor beam against
// the hand pivot-B moment, and its independence of the number of workers.
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "rc_fixtures.hpp"
#include "tavrix/rc/interaction.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The square of half-width a, corners on the axes' diagonals, counter-clockwise.
BiaxialDiagram square(double a) {
    BiaxialDiagram d;
    d.m_x = {a, -a, -a, a};
    d.m_y = {a, a, -a, -a};
    return d;
}

}  // namespace

TEST(BiaxialQueries, RayBoundaryOfASquareAlongAnEdgeDirectionAndThroughAVertex) {
    const BiaxialDiagram d = square(10);
    // Along (1, 0.5): the ray leaves through the edge x = 10 at (10, 5).
    EXPECT_NEAR(*d.ray_boundary(1, 0.5), std::hypot(10, 5), 1e-12);
    EXPECT_NEAR(*d.ray_boundary(-4, 2), std::hypot(10, 5), 1e-12);
    // Through the corner (10, 10): sqrt(2) a, found on both edges that meet there.
    EXPECT_NEAR(*d.ray_boundary(3, 3), 10 * std::sqrt(2.0), 1e-12);
    EXPECT_FALSE(d.ray_boundary(0, 0));
    // On an edge's midpoint the utilisation is 1, twice as far 2; inside 0.5.
    EXPECT_NEAR(d.utilization(10, 0), 1.0, 1e-12);
    EXPECT_NEAR(d.utilization(0, -20), 2.0, 1e-12);
    EXPECT_NEAR(d.utilization(5, 2.5), 0.5, 1e-12);
    EXPECT_EQ(d.utilization(0, 0), 0.0);
    EXPECT_NEAR(d.delta_m(0, 15), 5.0, 1e-12);
    // A zero moment's margin is minus the reach along +m_x.
    EXPECT_EQ(d.delta_m(0, 0), -10.0);
}

TEST(BiaxialQueries, HeldComponentRangesAndTheirClamps) {
    const BiaxialDiagram d = square(10);
    // Held m_x = 4: the free m_y ranges over [-10, 10].
    auto b = d.axis_boundary(true, 4, 3);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->inside);
    EXPECT_EQ(b->bound, 10.0);
    b = d.axis_boundary(true, 4, -12);
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->inside);
    EXPECT_EQ(b->bound, 10.0);  // -lo on the negative side
    EXPECT_FALSE(d.axis_boundary(true, 11, 0));  // no crossing beyond the polygon
    EXPECT_NEAR(d.utilization_fixed(4, 5, Fixer::Mx), 0.5, 1e-15);
    EXPECT_NEAR(d.utilization_fixed(4, 12, Fixer::Mx), 1.2, 1e-15);
    // Within 1e-9 of the range's end the ratio is clamped to at most 1, beyond it to at least 1.
    EXPECT_EQ(d.utilization_fixed(4, 10 + 5e-10, Fixer::Mx), 1.0);
    EXPECT_EQ(d.utilization_fixed(15, 1, Fixer::Mx), kInf);
    EXPECT_NEAR(d.utilization_fixed(-3, 6, Fixer::My), 0.3, 1e-15);  // m_y held at 6, free m_x = -3
    EXPECT_NEAR(d.delta_m_fixed(4, -7, Fixer::Mx), -3.0, 1e-15);
    EXPECT_EQ(d.delta_m_fixed(40, 1, Fixer::Mx), kInf);
    EXPECT_EQ(d.utilization_fixed(4, 5, Fixer::N), d.utilization(4, 5));
}

TEST(BiaxialQueries, EveryMeasureIsTakenFromTheCentre) {
    // The square of half-width 10 about (30, -20), its centre there: the queries of the square
    // about the origin, each point moved by the centre.
    BiaxialDiagram d = square(10);
    for (double& x : d.m_x) x += 30;
    for (double& y : d.m_y) y -= 20;
    d.centre_m_x = 30;
    d.centre_m_y = -20;
    EXPECT_NEAR(*d.ray_boundary(1, 0.5), std::hypot(10, 5), 1e-12);
    EXPECT_NEAR(d.utilization(40, -20), 1.0, 1e-12);
    EXPECT_NEAR(d.utilization(30, -40), 2.0, 1e-12);
    EXPECT_NEAR(d.utilization(35, -17.5), 0.5, 1e-12);
    EXPECT_EQ(d.utilization(30, -20), 0.0);
    EXPECT_NEAR(d.delta_m(30, -5), 5.0, 1e-12);
    EXPECT_NEAR(d.delta_m(30, -20), -10.0, 1e-12);
    // Held m_x = 34: the free m_y from -30 to -10, measured from -20.
    const auto b = d.axis_boundary(true, 34, -23);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->inside);
    EXPECT_NEAR(b->bound, 10.0, 1e-12);
    EXPECT_NEAR(d.utilization_fixed(34, -23, Fixer::Mx), 0.3, 1e-12);
    EXPECT_NEAR(d.delta_m_fixed(34, -23, Fixer::Mx), -7.0, 1e-12);
    EXPECT_NEAR(d.utilization_fixed(34, -5, Fixer::Mx), 1.5, 1e-12);
    EXPECT_NEAR(d.utilization_fixed(25, -20, Fixer::My), 0.5, 1e-12);
    EXPECT_NEAR(d.delta_m_fixed(14, -20, Fixer::My), 6.0, 1e-12);
}

TEST(BiaxialQueries, FromACentreOutsideTheDiagramOnlyThePointsInsideMeasureWithin) {
    // The square of half-width 10 about (30, 0), the centre at the origin, outside it.
    BiaxialDiagram d = square(10);
    for (double& x : d.m_x) x += 30;
    // The centre and a point between it and the square are outside: no measure passes.
    EXPECT_EQ(d.utilization(0, 0), kInf);
    EXPECT_EQ(d.delta_m(0, 0), kInf);
    EXPECT_EQ(d.utilization(15, 0), kInf);
    EXPECT_EQ(d.delta_m(15, 0), kInf);
    // Past the square along the ray: the ray's own measure, above 1.
    EXPECT_NEAR(d.utilization(60, 0), 3.0, 1e-12);
    EXPECT_NEAR(d.delta_m(60, 0), 40.0, 1e-12);
    // Inside it the ray has crossed its near edge first: the point is carried, at most 1.
    EXPECT_EQ(d.utilization(30, 0), 1.0);
    // Held m_x = 30, the free m_y measured from 0 within [-10, 10]: inside at most 1.
    EXPECT_NEAR(d.utilization_fixed(30, 4, Fixer::Mx), 0.4, 1e-12);
    // Held m_y = 0, the free m_x from 0: [20, 40] lies all on its positive side; 10 is outside
    // and nearer than its bound, so not measured; 50 is beyond it.
    EXPECT_EQ(d.utilization_fixed(10, 0, Fixer::My), kInf);
    EXPECT_EQ(d.delta_m_fixed(10, 0, Fixer::My), kInf);
    EXPECT_NEAR(d.utilization_fixed(50, 0, Fixer::My), 1.25, 1e-12);
    EXPECT_EQ(d.utilization_fixed(25, 0, Fixer::My), 25.0 / 40.0);
}

TEST(BiaxialQueries, FewerThanThreePointsAnswerNothing) {
    BiaxialDiagram d;
    d.m_x = {1, -1};
    d.m_y = {0, 0};
    EXPECT_EQ(d.utilization(1, 1), kInf);
    EXPECT_FALSE(d.point_in_diagram(0, 0));
    EXPECT_EQ(d.utilization(0, 0), 0.0);
    const double dm = d.delta_m(0, 0);
    EXPECT_EQ(dm, 0.0);
    EXPECT_TRUE(std::signbit(dm));
    EXPECT_EQ(d.delta_m(3, 0), kInf);
    EXPECT_EQ(d.utilization_fixed(0, 1, Fixer::Mx), kInf);
}

TEST(BiaxialQueries, PointInDiagramFollowsTheEvenOddRule) {
    // A bow tie: two triangles meeting at the origin; the even-odd rule counts each lobe once.
    BiaxialDiagram d;
    d.m_x = {-10, 10, 10, -10};
    d.m_y = {-5, 5, -5, 5};
    EXPECT_TRUE(d.point_in_diagram(8, 0));
    EXPECT_TRUE(d.point_in_diagram(-8, 0));
    EXPECT_FALSE(d.point_in_diagram(0, 4));
    EXPECT_FALSE(d.point_in_diagram(20, 0));
    EXPECT_TRUE(square(10).point_in_diagram(9.9, -9.9));
}

TEST(BiaxialWords, FixerAndDeformationWordsFoldAsciiCaseAndAreNotTrimmed) {
    for (const char* w : {"n", "N"}) EXPECT_EQ(parse_fixer(w), Fixer::N);
    for (const char* w : {"mx", "M_X", "Mx"}) EXPECT_EQ(parse_fixer(w), Fixer::Mx);
    for (const char* w : {"my", "m_y", "MY"}) EXPECT_EQ(parse_fixer(w), Fixer::My);
    for (const char* w : {" n", "mx ", "m", "mxy"}) EXPECT_FALSE(parse_fixer(w)) << w;
    for (const char* w : {"bornees", "BORNEES", "Bounded"}) EXPECT_EQ(parse_deformation(w), false);
    for (const char* w : {"non_bornees", "NonBornees", "unbounded"}) EXPECT_EQ(parse_deformation(w), true);
    for (const char* w : {"borne", " bornees", "bornees "}) EXPECT_FALSE(parse_deformation(w)) << w;
    EXPECT_EQ(unknown_fixer_message(" MX"), "unknown fixed component ' mx' (expected 'n', 'mx', or 'my')");
    EXPECT_EQ(unknown_deformation_message("Borne"), "unknown deformation mode 'borne' (expected 'bornees' or 'non_bornees')");
}

namespace {

// The anchor beam with four 25 mm bars at the bottom and four at the top, all unconfined: the
// compressed bars carry nothing, so the pivot-B moment is the one of the bottom (or top) four.
ConcreteSection symmetric_anchor() {
    ConcreteSection s = rect_section(300, 600, concrete(30));
    for (double y : {60.0, 540.0})
        for (int i = 0; i < 4; ++i) add_bar(s, 45 + 70.0 * i, y, std::numbers::pi * 25 * 25 / 4, b500());
    return s;
}

}  // namespace

TEST(BiaxialDiagram, AnchorBeamVerticesOnTheMxAxisAreTheHandMoment) {
    const ConcreteSection s = symmetric_anchor();
    const double as = 4 * std::numbers::pi * 25 * 25 / 4, f_yd = 500 / 1.15;
    const double x = as * f_yd / (17.0 / 21.0 * 300 * 20.0);
    const double m_hand = as * f_yd * (540 - 99.0 / 238.0 * x);
    const auto d = interaction::biaxial_inner(s, 24, std::nullopt, 0.0);
    ASSERT_TRUE(d.has_value());
    ASSERT_EQ(d->m_x.size(), 24u);
    // theta = -pi (index 0) compresses the bottom: +m_x; theta = 0 (index 12) the top: -m_x.
    EXPECT_NEAR(d->m_x[0], m_hand, 1e-9 * m_hand);
    EXPECT_NEAR(d->m_x[12], -m_hand, 1e-9 * m_hand);
    EXPECT_NEAR(d->utilization(m_hand / 2, 0), 0.5, 1e-6);
    EXPECT_NEAR(d->utilization(-m_hand / 2, 0), 0.5, 1e-6);
    EXPECT_NEAR(d->utilization(0, 1e8), d->utilization(0, -1e8), 1e-9);
    EXPECT_TRUE(d->point_in_diagram(0.9 * m_hand, 0));
    EXPECT_FALSE(d->point_in_diagram(1.1 * m_hand, 0));
}

TEST(BiaxialDiagram, CountFloorAndTheCapacityBeyondWhichEveryOrientationFails) {
    const ConcreteSection s = symmetric_anchor();
    const auto few = interaction::biaxial_inner(s, 3, std::nullopt, 0.0);
    ASSERT_TRUE(few.has_value());
    EXPECT_EQ(few->m_x.size(), 8u);
    const auto beyond = interaction::biaxial_inner(s, 16, std::nullopt, -1e9);
    ASSERT_TRUE(beyond.has_value());
    EXPECT_TRUE(beyond->m_x.empty());
    EXPECT_EQ(beyond->n, -1e9);
    EXPECT_EQ(beyond->utilization(1, 0), kInf);
    EXPECT_FALSE(beyond->point_in_diagram(0, 0));
    const auto absurd = interaction::biaxial_inner(s, 5'000'000, std::nullopt, 0.0);
    ASSERT_FALSE(absurd.has_value());
    EXPECT_EQ(absurd.error().message(), "unsupported operation: n_points 5000000 exceeds the supported maximum 1000000");
}

TEST(BiaxialDiagram, OneWorkerGivesTheSameDiagramBitForBit) {
    ConcreteSection s = section({{0, 0}, {400, 0}, {400, 150}, {150, 150}, {150, 600}, {0, 600}}, concrete(35));
    add_bar(s, 40, 40, 314, b500(true));
    add_bar(s, 360, 40, 314, b500(true));
    add_bar(s, 110, 560, 201, b500(true));
    const auto all = interaction::biaxial_inner(s, 36, std::nullopt, -3e5);
    ASSERT_TRUE(all.has_value());
    BiaxialDiagram one;
    {
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, 1);
        one = *interaction::biaxial_inner(s, 36, std::nullopt, -3e5);
    }
    ASSERT_EQ(one.m_x.size(), all->m_x.size());
    EXPECT_EQ(std::memcmp(one.m_x.data(), all->m_x.data(), one.m_x.size() * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(one.m_y.data(), all->m_y.data(), one.m_y.size() * sizeof(double)), 0);
}
