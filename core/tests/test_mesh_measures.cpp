// Measures of a finished mesh: area moments, boundary length and geometric properties.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tavrix/mesh.hpp"
#include "shapes_for_tests.hpp"
#include "tavrix/properties.hpp"
#include "test_mesh_shapes.hpp"

using namespace tavrix;
using namespace tavrix::testing_mesh;

namespace {

// A mesh of straight six-node triangles over the given corner triangles (midside nodes
// appended after the corners, not shared; the measures do not care).
Mesh hand_mesh(const std::vector<Point>& corners, const std::vector<std::array<std::uint64_t, 3>>& triangles) {
    Mesh m;
    m.nodes = corners;
    for (const auto& [a, b, c] : triangles) {
        auto mid = [&](std::uint64_t i, std::uint64_t j) {
            m.nodes.push_back({(corners[i].x + corners[j].x) * 0.5, (corners[i].y + corners[j].y) * 0.5});
            return m.nodes.size() - 1;
        };
        Tri6 e{a, b, c, 0, 0, 0};
        e.m01 = mid(a, b);
        e.m12 = mid(b, c);
        e.m20 = mid(c, a);
        m.elements.push_back(e);
        m.regions.push_back(0);
    }
    m.n_corner = corners.size();
    return m;
}

// Rectangle [0, w] x [0, h] as two triangles, counter-clockwise or clockwise.
Mesh rectangle_mesh(double w, double h, bool clockwise) {
    const std::vector<Point> c{{0, 0}, {w, 0}, {w, h}, {0, h}};
    if (clockwise) return hand_mesh(c, {{0, 2, 1}, {0, 3, 2}});
    return hand_mesh(c, {{0, 1, 2}, {0, 2, 3}});
}

}  // namespace

TEST(MeshMeasures, RectangleMomentsMatchClosedFormInEitherOrientation) {
    const double w = 4, h = 2;
    for (const bool clockwise : {false, true}) {
        const AreaMoments m = Mesh::area_moments(rectangle_mesh(w, h, clockwise));
        EXPECT_DOUBLE_EQ(m.area, w * h) << clockwise;
        EXPECT_DOUBLE_EQ(m.cx, w / 2);
        EXPECT_DOUBLE_EQ(m.cy, h / 2);
        EXPECT_DOUBLE_EQ(m.ixx_c, w * h * h * h / 12);
        EXPECT_DOUBLE_EQ(m.iyy_c, h * w * w * w / 12);
        EXPECT_NEAR(m.ixy_c, 0.0, 1e-14);
    }
}

TEST(MeshMeasures, ARectangleFarFromTheOriginKeepsItsClosedFormMoments) {
    // 100 x 50 drawn at site coordinates: the sums are taken near the mesh, so the centroidal
    // moments keep the closed form b h³ / 12 instead of a parallel-axis cancellation of 1e18.
    const double w = 100, h = 50;
    for (const double d : {1e6, 1e7, 1e8}) {
        Mesh mesh = rectangle_mesh(w, h, false);
        for (Point& p : mesh.nodes) p = Point{p.x + d, p.y - d};
        const AreaMoments m = Mesh::area_moments(mesh);
        EXPECT_NEAR(m.area, w * h, 1e-12 * w * h) << d;
        EXPECT_NEAR(m.cx, d + w / 2, 1e-15 * d) << d;
        EXPECT_NEAR(m.cy, -d + h / 2, 1e-15 * d) << d;
        EXPECT_NEAR(m.ixx_c, w * h * h * h / 12, 1e-12 * w * h * h * h / 12) << d;
        EXPECT_NEAR(m.iyy_c, h * w * w * w / 12, 1e-12 * h * w * w * w / 12) << d;
        EXPECT_NEAR(m.ixy_c, 0.0, 1e-12 * h * w * w * w / 12) << d;
    }
}

TEST(MeshMeasures, ASliverAtASlantKeepsItsCentroidAndMomentsToTheLastDigits) {
    // A 160 x 0.00122 strip along (4, 3) as two triangles, near and far from the origin. Its
    // moments in x and y agree in their first ten digits and its smaller principal moment lies
    // below their rounding; the warping solve needs its centroid to the last digits of the
    // coordinates.
    for (const Point origin : {Point{0, 0}, Point{0, -1000}, Point{1000, 1000}, Point{-3e5, 7e4}}) {
        tavrix::testing::SlantedStrip strip;
        strip.origin = origin;
        const Ring r = strip.ring();
        const Mesh mesh = hand_mesh(r, {{0, 1, 2}, {0, 2, 3}});
        const AreaMoments m = Mesh::area_moments(mesh);
        SCOPED_TRACE(::testing::Message() << "at (" << origin.x << ", " << origin.y << ")");
        const Point c = strip.centroid();
        const double ulp = 2.3e-16 * (std::fabs(c.x) + std::fabs(c.y));
        EXPECT_NEAR(m.area, strip.area(), 1e-14 * strip.area());
        EXPECT_NEAR(m.cx, c.x, 2 * ulp);
        EXPECT_NEAR(m.cy, c.y, 2 * ulp);
        const double scale = strip.i_long();
        EXPECT_NEAR(m.ixx_c, strip.ixx(), 1e-14 * scale);
        EXPECT_NEAR(m.iyy_c, strip.iyy(), 1e-14 * scale);
        EXPECT_NEAR(m.ixy_c, strip.ixy(), 1e-14 * scale);
        const GeometricResults g = Mesh::geometric(mesh);
        EXPECT_NEAR(g.i11, strip.i_long(), 1e-14 * scale);
        EXPECT_NEAR(g.i22, strip.i_short(), 1e-4 * strip.i_short());
    }
}

TEST(MeshMeasures, ClockwiseElementsGiveTheSameGeometricProperties) {
    // A rotated parallelogram with a product moment, as two triangles in both orientations.
    const std::vector<Point> c{{0, 0}, {5, 1}, {7, 4}, {2, 3}};
    const GeometricResults ccw = Mesh::geometric(hand_mesh(c, {{0, 1, 2}, {0, 2, 3}}));
    const GeometricResults cw = Mesh::geometric(hand_mesh(c, {{0, 2, 1}, {0, 3, 2}}));
    // Parallelogram spanned by u = (5, 1) and v = (2, 3): area |u x v| = 13, centroid (3.5, 2).
    EXPECT_DOUBLE_EQ(ccw.area, 13);
    EXPECT_DOUBLE_EQ(ccw.cx, 3.5);
    EXPECT_DOUBLE_EQ(ccw.cy, 2);
    // Centroidal moments of a parallelogram: A/12 (u_i u_j + v_i v_j).
    EXPECT_NEAR(ccw.ixx_c, 13.0 / 12 * (1 + 9), 1e-12);
    EXPECT_NEAR(ccw.iyy_c, 13.0 / 12 * (25 + 4), 1e-12);
    EXPECT_NEAR(ccw.ixy_c, 13.0 / 12 * (5 + 6), 1e-12);
    EXPECT_DOUBLE_EQ(cw.area, ccw.area);
    EXPECT_DOUBLE_EQ(cw.cx, ccw.cx);
    EXPECT_DOUBLE_EQ(cw.cy, ccw.cy);
    EXPECT_NEAR(cw.ixx_c, ccw.ixx_c, 1e-12);
    EXPECT_NEAR(cw.iyy_c, ccw.iyy_c, 1e-12);
    EXPECT_NEAR(cw.ixy_c, ccw.ixy_c, 1e-12);
    EXPECT_NEAR(cw.phi_deg, ccw.phi_deg, 1e-12);
    EXPECT_DOUBLE_EQ(cw.perimeter, ccw.perimeter);
    EXPECT_NEAR(ccw.perimeter, 2 * (std::hypot(5, 1) + std::hypot(2, 3)), 1e-12);
}

TEST(MeshMeasures, GeometricOfAnISectionMeshMatchesClosedForm) {
    const ISection s;
    auto mesh = Mesh::generate_with_seeds(geometry_of({Polygon{closed(s.ring()), {}}}), {20, 30, 200000}, {});
    ASSERT_TRUE(mesh.has_value()) << mesh.error().message();
    const GeometricResults g = Mesh::geometric(*mesh);
    const double ixx = s.ixx(), iyy = s.iyy(), a = s.area();
    EXPECT_NEAR(g.area, a, 1e-12 * a);
    EXPECT_NEAR(g.cx, 0, 1e-9);
    EXPECT_NEAR(g.cy, 0, 1e-9);
    EXPECT_NEAR(g.ixx_c, ixx, 1e-10 * ixx);
    EXPECT_NEAR(g.iyy_c, iyy, 1e-10 * iyy);
    EXPECT_NEAR(g.ixy_c, 0, 1e-10 * ixx);
    EXPECT_NEAR(g.i11, ixx, 1e-10 * ixx);
    EXPECT_NEAR(g.i22, iyy, 1e-10 * ixx);
    EXPECT_NEAR(g.phi_deg, 0, 1e-9);
    EXPECT_NEAR(g.zxx_plus, ixx / (s.h / 2), 1e-9 * ixx);
    EXPECT_NEAR(g.zxx_minus, ixx / (s.h / 2), 1e-9 * ixx);
    EXPECT_NEAR(g.zyy_plus, iyy / (s.b / 2), 1e-9 * iyy);
    EXPECT_NEAR(g.zyy_minus, iyy / (s.b / 2), 1e-9 * iyy);
    EXPECT_NEAR(g.rx, std::sqrt(ixx / a), 1e-9);
    EXPECT_NEAR(g.ry, std::sqrt(iyy / a), 1e-9);
    EXPECT_NEAR(g.perimeter, s.perimeter(), 1e-9);
}

TEST(MeshMeasures, BoundaryPerimeterCountsHoleEdgesAndNotInnerEdges) {
    const HollowCircle h;
    auto mesh = Mesh::generate_with_seeds(geometry_of({h.polygon()}), {3, 30, 200000}, {});
    ASSERT_TRUE(mesh.has_value()) << mesh.error().message();
    EXPECT_NEAR(Mesh::boundary_perimeter(*mesh), h.perimeter(), 1e-9);
    EXPECT_EQ(Mesh::boundary_perimeter(Mesh{}), 0.0);
}

TEST(MeshMeasures, PhiIsExactlyZeroForEqualMomentsWithoutProduct) {
    // A square as a fan of four triangles around its centre: the sums are exact.
    const Mesh m = hand_mesh({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, 0}}, {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
    const GeometricResults g = Mesh::geometric(m);
    ASSERT_EQ(g.ixx_c, g.iyy_c);
    ASSERT_EQ(g.ixy_c, 0.0);
    EXPECT_EQ(g.phi_deg, 0.0);
    EXPECT_FALSE(std::signbit(g.phi_deg));
    EXPECT_NEAR(g.ixx_c, 4.0 / 3, 1e-15);
}

TEST(MeshMeasures, PhiOfAWideRectangleAgreesWithTheExactProperties) {
    // Wider than tall, product moment exactly zero: the exact properties give 90 degrees.
    const Mesh m = hand_mesh({{-2, -1}, {2, -1}, {2, 1}, {-2, 1}, {0, 0}}, {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
    const GeometricResults g = Mesh::geometric(m);
    ASSERT_EQ(g.ixy_c, 0.0);
    auto geometry = Geometry::from_region({Polygon{closed(rectangle(-2, -1, 2, 1)), {}}});
    ASSERT_TRUE(geometry.has_value());
    EXPECT_EQ(g.phi_deg, properties::geometric(*geometry).phi_deg);
    EXPECT_EQ(g.phi_deg, 90.0);
}

TEST(MeshMeasures, BoundsTakeEveryNodeAndPassOverNaN) {
    // A unit right triangle whose midside node of the hypotenuse bulges out to (1, 1), plus a
    // node no element uses with a NaN coordinate.
    Mesh m = hand_mesh({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}});
    m.nodes[m.elements[0].m12] = Point{1, 1};
    m.nodes.push_back({std::numeric_limits<double>::quiet_NaN(), 5});
    const GeometricResults g = Mesh::geometric(m);
    // Corner triangle: area 1/2, centroid (1/3, 1/3), ixx_c = iyy_c = 1/36.
    EXPECT_DOUBLE_EQ(g.area, 0.5);
    EXPECT_NEAR(g.ixx_c, 1.0 / 36, 1e-15);
    // y_max is 5 from the unused node: NaN x is passed over, its finite y still counts.
    EXPECT_NEAR(g.zxx_plus, (1.0 / 36) / (5 - 1.0 / 3), 1e-15);
    EXPECT_NEAR(g.zxx_minus, (1.0 / 36) / (1.0 / 3), 1e-15);
    EXPECT_NEAR(g.zyy_plus, (1.0 / 36) / (1 - 1.0 / 3), 1e-15);
    EXPECT_NEAR(g.zyy_minus, (1.0 / 36) / (1.0 / 3), 1e-15);
}

TEST(MeshMeasures, RegionCountIsTheNumberOfDistinctTags) {
    Mesh m = hand_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2}, {0, 2, 3}});
    struct Case {
        std::vector<std::uint64_t> tags;
        std::uint64_t count;
    };
    for (const Case& c : {Case{{0, 1, 1}, 2}, Case{{0, 0}, 1}, Case{{7, 3, 7, 3, 9}, 3}, Case{{}, 0}}) {
        m.regions = c.tags;
        EXPECT_EQ(Mesh::n_regions(m), c.count);
    }
}
