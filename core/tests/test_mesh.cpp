// The single-material mesher: rings to constraints, seeds, refinement limits, budget, errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "mesh/cdt.hpp"
#include "mesh/generate.hpp"
#include "tavrix/mesh.hpp"
#include "test_mesh_shapes.hpp"

using namespace tavrix;
using namespace tavrix::testing_mesh;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

MeshOptions options(double max_area, double min_angle_deg = 30.0, std::uint64_t vertex_cap = 200000) {
    return MeshOptions{max_area, min_angle_deg, vertex_cap};
}

Result<Mesh> mesh_polygons(const std::vector<Polygon>& polygons, const MeshOptions& o,
                           const std::vector<Point>& seeds = {}) {
    return mesh::generate_from_polygons(polygons, o, seeds);
}

std::size_t count_nodes_at(const Mesh& mesh, Point p) {
    return static_cast<std::size_t>(std::count(mesh.nodes.begin(), mesh.nodes.end(), p));
}

double mesh_area(const Mesh& mesh) {
    double total = 0;
    for (const Tri6& e : mesh.elements) total += triangle_area(mesh.nodes[e.c0], mesh.nodes[e.c1], mesh.nodes[e.c2]);
    return total;
}

void expect_error(const Result<Mesh>& r, ErrorKind kind, const std::string& detail) {
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, kind);
    EXPECT_EQ(r.error().detail, detail);
}

}  // namespace

TEST(MeshGenerate, UnitSquareHasUnitAreaCentredCentroidAndPerimeterFour) {
    auto mesh = Mesh::generate_with_seeds(geometry_of({Polygon{closed(rectangle(0, 0, 1, 1)), {}}}), options(1), {});
    ASSERT_TRUE(mesh.has_value()) << mesh.error().message();
    expect_well_formed(*mesh);
    const AreaMoments m = Mesh::area_moments(*mesh);
    EXPECT_NEAR(m.area, 1.0, 1e-14);
    EXPECT_NEAR(m.cx, 0.5, 1e-14);
    EXPECT_NEAR(m.cy, 0.5, 1e-14);
    EXPECT_NEAR(Mesh::boundary_perimeter(*mesh), 4.0, 1e-14);
    EXPECT_TRUE(std::all_of(mesh->regions.begin(), mesh->regions.end(), [](auto r) { return r == 0; }));
}

// Every element within the area and angle limits, quality fields equal to what the elements
// show, and the mesh covering exactly the section's closed-form area and moments.
struct QualityCase {
    const char* name;
    std::vector<Polygon> polygons;
    double area;
    double ixx;
    double iyy;
    double max_area;
    double min_angle_deg;
};

void PrintTo(const QualityCase& c, std::ostream* os) {
    *os << c.name << " max_area=" << c.max_area << " min_angle=" << c.min_angle_deg;
}

class MeshQuality : public ::testing::TestWithParam<QualityCase> {};

TEST_P(MeshQuality, ElementsMeetTheLimitsAndCoverTheSection) {
    const QualityCase& c = GetParam();
    auto mesh = mesh_polygons(c.polygons, options(c.max_area, c.min_angle_deg));
    ASSERT_TRUE(mesh.has_value()) << mesh.error().message();
    expect_well_formed(*mesh);
    double smallest = 180, largest = 0;
    for (const Tri6& e : mesh->elements) {
        const Point &a = mesh->nodes[e.c0], &b = mesh->nodes[e.c1], &d = mesh->nodes[e.c2];
        largest = std::max(largest, triangle_area(a, b, d));
        smallest = std::min(smallest, smallest_angle_deg(a, b, d));
    }
    EXPECT_LE(largest, c.max_area * (1 + 1e-12));
    EXPECT_GE(smallest, c.min_angle_deg - 1e-9);
    EXPECT_NEAR(mesh->max_area, largest, 1e-12 * largest);
    EXPECT_NEAR(mesh->min_angle_deg, smallest, 1e-9);
    EXPECT_NEAR(mesh_area(*mesh), c.area, 1e-12 * c.area);
    const AreaMoments m = Mesh::area_moments(*mesh);
    EXPECT_NEAR(m.area, c.area, 1e-12 * c.area);
    EXPECT_NEAR(m.ixx_c, c.ixx, 1e-10 * c.ixx);
    EXPECT_NEAR(m.iyy_c, c.iyy, 1e-10 * c.iyy);
}

QualityCase i_section_case(double max_area, double min_angle) {
    const ISection s;
    return {"i_section", {Polygon{s.ring(), {}}}, s.area(), s.ixx(), s.iyy(), max_area, min_angle};
}

QualityCase hollow_square_case(double max_area, double min_angle) {
    // 10 x 6 outside, 6 x 2 hole, both centred on the origin.
    return {"hollow_rectangle",
            {Polygon{rectangle(-5, -3, 5, 3), {reversed(rectangle(-3, -1, 3, 1))}}},
            60.0 - 12.0,
            (10.0 * 216 - 6.0 * 8) / 12,
            (6.0 * 1000 - 2.0 * 216) / 12,
            max_area,
            min_angle};
}

QualityCase hollow_circle_case(double max_area, double min_angle) {
    const HollowCircle h;
    // Second moment of a regular n-gon about a diameter: n R^4 sin(2 pi/n) (2 + cos(2 pi/n)) / 24.
    const double t = 2 * std::numbers::pi / h.n;
    const double i = h.n * std::sin(t) * (2 + std::cos(t)) / 24 * (std::pow(h.ro, 4) - std::pow(h.ri, 4));
    return {"hollow_circle", {h.polygon()}, h.area(), i, i, max_area, min_angle};
}

INSTANTIATE_TEST_SUITE_P(Shapes, MeshQuality,
                         ::testing::Values(i_section_case(40, 30), i_section_case(4, 30), i_section_case(40, 20),
                                           i_section_case(40, 33), hollow_square_case(0.05, 30),
                                           hollow_square_case(1, 0), hollow_circle_case(5, 30)),
                         [](const auto& info) {
                             return std::string(info.param.name) + "_" + std::to_string(info.index);
                         });

TEST(MeshGenerate, ClosedAndOpenRingsGiveTheSameMesh) {
    const Ring open = ISection{}.ring();
    auto from_open = mesh_polygons({Polygon{open, {}}}, options(50));
    auto from_closed = mesh_polygons({Polygon{closed(open), {}}}, options(50));
    ASSERT_TRUE(from_open && from_closed);
    EXPECT_EQ(from_open->nodes, from_closed->nodes);
    EXPECT_EQ(from_open->elements, from_closed->elements);
    EXPECT_EQ(from_open->n_corner, from_closed->n_corner);
}

TEST(MeshGenerate, ALastPointOffTheFirstByAnyAmountIsKeptAndClosedByAShortEdge) {
    Ring ring = closed(rectangle(0, 0, 4, 4));
    ring.back() = Point{0, 1e-6};
    auto mesh = mesh_polygons({Polygon{ring, {}}}, options(1));
    ASSERT_TRUE(mesh.has_value()) << mesh.error().message();
    EXPECT_EQ(count_nodes_at(*mesh, Point{0, 1e-6}), 1u);
    EXPECT_EQ(count_nodes_at(*mesh, Point{0, 0}), 1u);
    // The short closing edge is a boundary edge, so its midpoint is a node.
    EXPECT_EQ(count_nodes_at(*mesh, Point{0, 0.5e-6}), 1u);
    EXPECT_NEAR(mesh_area(*mesh), 16.0, 1e-12);
}

TEST(MeshGenerate, RingsOfFewerThanThreePointsAreSkipped) {
    const Ring square = rectangle(0, 0, 4, 4);
    auto plain = mesh_polygons({Polygon{square, {}}}, options(1));
    // A two-point ring, a closed two-point ring and a single point, all inside the square.
    auto with_stubs = mesh_polygons(
        {Polygon{square, {Ring{{1, 1}, {3, 3}}, Ring{{1, 3}, {3, 1}, {1, 3}}}}, Polygon{Ring{{2, 2}}, {}}}, options(1));
    ASSERT_TRUE(plain && with_stubs);
    EXPECT_EQ(plain->nodes, with_stubs->nodes);
    EXPECT_EQ(plain->elements, with_stubs->elements);

    auto nothing = mesh_polygons({Polygon{Ring{{0, 0}, {1, 0}, {0, 0}}, {Ring{{5, 5}}}}, Polygon{Ring{}, {}}}, options(1));
    expect_error(nothing, ErrorKind::EmptyMesh, "no interior triangles after refinement");
}

TEST(MeshGenerate, CollinearRingsGiveNoElements) {
    auto line = mesh_polygons({Polygon{Ring{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {}}}, options(1));
    expect_error(line, ErrorKind::EmptyMesh, "no interior triangles after refinement");
}

TEST(MeshGenerate, SeedsBecomeCornersOnlyInsideTheSection) {
    const std::vector<Polygon> holed{Polygon{rectangle(0, 0, 10, 10), {reversed(rectangle(3, 3, 7, 7))}}};
    const Point inside{1.25, 1.75}, in_hole{5.5, 4.5}, outside{20.5, 20.5}, below{5.5, -3.5};
    auto mesh = mesh_polygons(holed, options(4), {inside, in_hole, outside, below});
    ASSERT_TRUE(mesh.has_value()) << mesh.error().message();
    expect_well_formed(*mesh);
    EXPECT_EQ(count_nodes_at(*mesh, inside), 1u);
    EXPECT_EQ(count_nodes_at(*mesh, in_hole), 0u);
    EXPECT_EQ(count_nodes_at(*mesh, outside), 0u);
    EXPECT_EQ(count_nodes_at(*mesh, below), 0u);
    EXPECT_NEAR(mesh_area(*mesh), 84.0, 1e-12);
}

TEST(MeshGenerate, SeedsWithRefusedCoordinatesAreSkipped) {
    const std::vector<Polygon> square{Polygon{rectangle(0, 0, 10, 10), {}}};
    auto plain = mesh_polygons(square, options(4));
    auto with_bad_seeds = mesh_polygons(square, options(4), {{kNaN, 1}, {1, 1e80}, {1e-80, 2}});
    ASSERT_TRUE(plain && with_bad_seeds);
    EXPECT_EQ(plain->nodes, with_bad_seeds->nodes);
    EXPECT_EQ(plain->elements, with_bad_seeds->elements);
}

// Parts that meet at a point only carry nothing across it: the elements of each fan round such a
// point get a corner node of their own there, while parts that share an edge share the point.
struct PinchCase {
    const char* name;
    std::vector<Polygon> polygons;
    Point at;
    std::size_t nodes_there;
    double area;
};

void PrintTo(const PinchCase& c, std::ostream* os) { *os << c.name; }

class PinchPoints : public ::testing::TestWithParam<PinchCase> {};

TEST_P(PinchPoints, GetACornerNodePerFanOfElements) {
    const PinchCase& c = GetParam();
    auto mesh = Mesh::generate_with_seeds(geometry_of(c.polygons), options(0.05), {});
    ASSERT_TRUE(mesh.has_value()) << mesh.error().message();
    expect_well_formed(*mesh);
    EXPECT_EQ(count_nodes_at(*mesh, c.at), c.nodes_there);
    EXPECT_NEAR(mesh_area(*mesh), c.area, 1e-12);
}

Polygon open_polygon(std::vector<Point> exterior, std::vector<std::vector<Point>> holes = {}) {
    Polygon p{closed(std::move(exterior)), {}};
    for (auto& h : holes) p.holes.push_back(closed(std::move(h)));
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    MeshGenerate, PinchPoints,
    ::testing::Values(
        PinchCase{"two_squares_meeting_at_a_corner",
                  {open_polygon(rectangle(0, 0, 1, 1)), open_polygon(rectangle(1, 1, 2, 2))},
                  {1, 1}, 2, 2.0},
        PinchCase{"a_hole_touching_the_outline_at_a_point",
                  {open_polygon(rectangle(0, 0, 4, 4), {{{2, 0}, {1, 1}, {3, 1}}})}, {2, 0}, 2, 16.0 - 1.0},
        PinchCase{"two_holes_touching_at_a_corner",
                  {open_polygon(rectangle(0, 0, 3, 3), {rectangle(0.5, 0.5, 1.5, 1.5), rectangle(1.5, 1.5, 2.5, 2.5)})},
                  {1.5, 1.5}, 2, 9.0 - 2.0},
        PinchCase{"three_wedges_meeting_at_a_point",
                  {open_polygon({{0, 0}, {3, 1}, {1, 3}}), open_polygon({{0, 0}, {-1, 3}, {-3, -1}}),
                   open_polygon({{0, 0}, {1, -3}, {3, -1}})},
                  {0, 0}, 3, 4.0 + 5.0 + 4.0},
        PinchCase{"three_squares_round_a_corner_sharing_edges",
                  {open_polygon(rectangle(0, 0, 1, 1)), open_polygon(rectangle(1, 0, 2, 1)),
                   open_polygon(rectangle(0, 1, 1, 2))},
                  {1, 1}, 1, 3.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshGenerate, SameInputGivesTheSameMesh) {
    const std::vector<Polygon> p{HollowCircle{}.polygon()};
    auto a = mesh_polygons(p, options(3), {{90, 0}, {0, 85}});
    auto b = mesh_polygons(p, options(3), {{90, 0}, {0, 85}});
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->nodes, b->nodes);
    EXPECT_EQ(a->elements, b->elements);
}

TEST(MeshGenerate, CallsOnSeveralThreadsAtOnceGiveTheSerialMeshes) {
    const std::vector<Polygon> shapes[] = {{Polygon{ISection{}.ring(), {}}}, {HollowCircle{}.polygon()}};
    std::vector<Mesh> serial;
    for (const auto& p : shapes) {
        auto m = mesh_polygons(p, options(2));
        ASSERT_TRUE(m.has_value());
        serial.push_back(std::move(*m));
    }
    constexpr int kThreads = 8;
    std::vector<Result<Mesh>> results(kThreads, fail(ErrorKind::EmptyMesh, "not run"));
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] { results[t] = mesh_polygons(shapes[t % 2], options(2)); });
        }
    }
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_TRUE(results[t].has_value()) << t;
        EXPECT_EQ(results[t]->nodes, serial[t % 2].nodes) << t;
        EXPECT_EQ(results[t]->elements, serial[t % 2].elements) << t;
    }
}

TEST(MeshGenerate, CrossingConstraintsAreADegeneratePolygonError) {
    const struct {
        const char* name;
        std::vector<Polygon> polygons;
    } table[] = {
        {"overlapping squares", {Polygon{rectangle(0, 0, 2, 2), {}}, Polygon{rectangle(1, 1, 3, 3), {}}}},
        {"bow tie", {Polygon{Ring{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, {}}}},
        {"hole across the exterior", {Polygon{rectangle(0, 0, 2, 2), {reversed(rectangle(1, 0.5, 3, 1.5))}}}},
    };
    for (const auto& row : table) {
        auto r = mesh_polygons(row.polygons, options(0.1));
        ASSERT_FALSE(r.has_value()) << row.name;
        EXPECT_EQ(r.error().kind, ErrorKind::DegeneratePolygon) << row.name;
        EXPECT_TRUE(r.error().detail.starts_with("constraint ring: ")) << row.name;
    }
    // Through a geometry too: the squares overlap, stored as two polygons.
    auto g = Geometry::from_region({Polygon{closed(rectangle(0, 0, 2, 2)), {}}, Polygon{closed(rectangle(1, 1, 3, 3)), {}}});
    ASSERT_TRUE(g.has_value());
    auto r = Mesh::generate_with_seeds(*g, options(0.1), {});
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, ErrorKind::DegeneratePolygon);
}

TEST(MeshGenerate, RefusedRingCoordinatesNameTheReason) {
    const struct {
        Point bad;
        const char* reason;
    } table[] = {
        {{kNaN, 1}, "NAN"},           {{1, kNaN}, "NAN"},           {{1e80, 1}, "TooLarge"},
        {{-kInf, 1}, "TooLarge"},     {{1, -2e75}, "TooLarge"},     {{1e-80, 1}, "TooSmall"},
        {{1, -5e-76}, "TooSmall"},
    };
    for (const auto& row : table) {
        const Ring ring{{0, 0}, {4, 0}, row.bad, {0, 4}};
        expect_error(mesh_polygons({Polygon{ring, {}}}, options(1)), ErrorKind::DegeneratePolygon,
                     std::string("constraint ring: \"") + row.reason + "\"");
    }
    // Zero and the extreme accepted magnitudes are fine.
    const double tiny = 1e-75, huge = 1e75;
    for (const Ring& ring : {Ring{{tiny, tiny}, {3 * tiny, tiny}, {2 * tiny, 2.5 * tiny}},
                             Ring{{0, 0}, {huge, 0}, {0.5 * huge, 0.75 * huge}}}) {
        auto fine = mesh_polygons({Polygon{ring, {}}}, options(kNaN));
        ASSERT_TRUE(fine.has_value()) << fine.error().message();
        EXPECT_EQ(fine->elements.size(), 1u);
    }
}

TEST(MeshGenerate, ZeroMinimumAngleSetsNoAngleLimit) {
    // A 10 x 1 rectangle fits in two elements when only the area (100) limits them.
    const std::vector<Polygon> strip{Polygon{rectangle(0, 0, 10, 1), {}}};
    auto loose = mesh_polygons(strip, options(100, 0));
    ASSERT_TRUE(loose.has_value());
    EXPECT_EQ(loose->elements.size(), 2u);
    EXPECT_NEAR(loose->min_angle_deg, std::atan(0.1) * 180 / std::numbers::pi, 1e-9);
    auto strict = mesh_polygons(strip, options(100, 30));
    ASSERT_TRUE(strict.has_value());
    EXPECT_GT(strict->elements.size(), 2u);
    EXPECT_GE(strict->min_angle_deg, 30 - 1e-9);
}

TEST(MeshGenerate, NanMaxAreaSetsNoAreaLimit) {
    auto mesh = mesh_polygons({Polygon{rectangle(0, 0, 1000, 1000), {}}}, options(kNaN));
    ASSERT_TRUE(mesh.has_value()) << mesh.error().message();
    EXPECT_EQ(mesh->elements.size(), 2u);
    EXPECT_EQ(mesh->max_area, 500000.0);
    EXPECT_NEAR(mesh->min_angle_deg, 45.0, 1e-12);
}

TEST(MeshGenerate, UnreachableAreaLimitsAreRefusedUpFront) {
    const std::vector<Polygon> square{Polygon{rectangle(0, 0, 1, 1), {}}};
    expect_error(mesh_polygons(square, options(0)), ErrorKind::MeshNotConverged,
                 "max_area=0 is not a positive area; ask for a largest element area above 0");
    expect_error(mesh_polygons(square, options(-2.5)), ErrorKind::MeshNotConverged,
                 "max_area=-2.5 is not a positive area; ask for a largest element area above 0");
    // Budgets of 4e12 and (saturated) 2^64 - 1 added vertices: no machine holds that analysis.
    // The memory this process can use changes from call to call, so only the rest is fixed.
    auto expect_refused = [&](double max_area, const std::string& head) {
        auto r = mesh_polygons(square, options(max_area));
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().kind, ErrorKind::MeshNotConverged);
        EXPECT_TRUE(r.error().detail.starts_with(head)) << r.error().detail;
        EXPECT_TRUE(r.error().detail.ends_with(" MB this process can use; coarsen max_area")) << r.error().detail;
    };
    expect_refused(1e-12, "max_area=0.000000000001 allows up to 4000000000000 added vertices; meshing and solving "
                          "them needs about ");
    expect_refused(1e-300, "max_area=" + std::string("0.") + std::string(299, '0') +
                               "1 allows up to 18446744073709551615 added vertices; meshing and solving them needs");
}

TEST(MeshGenerate, AnalysisMemoryIsEstimatedFromTheBudget) {
    // At least the bytes of the triangulation alone (about 200 per vertex), more than linear.
    EXPECT_GT(mesh::analysis_bytes(1000000), 200u * 1000000);
    EXPECT_GT(mesh::analysis_bytes(4000000), 4 * mesh::analysis_bytes(1000000) - 4 * (64u << 20));
    EXPECT_EQ(mesh::analysis_bytes(std::numeric_limits<std::uint64_t>::max()), std::numeric_limits<std::uint64_t>::max());
    // What fits is accepted; what the process's memory cannot hold is refused with both numbers.
    EXPECT_TRUE(mesh::check_budget_memory(1000, "max_area=1").has_value());
    auto refused = mesh::check_budget_memory(std::uint64_t{1} << 40, "max_area=1");
    ASSERT_FALSE(refused.has_value());
    EXPECT_NE(refused.error().detail.find("more than the "), std::string::npos);
    EXPECT_GT(mesh::available_bytes(), 0u);
}

TEST(MeshGenerate, ExhaustedBudgetReportsTheBudgetUsed) {
    // No triangulation has all angles above 60 degrees but the equilateral one, so
    // refinement runs until the budget is gone. Area 100 over max_area 50 gives q = 8.
    const std::vector<Polygon> square{Polygon{rectangle(0, 0, 10, 10), {}}};
    const std::string tail = " added vertices at max_area=50, min_angle=60 deg; coarsen max_area "
                             "(acute input geometry can prevent convergence)";
    expect_error(mesh_polygons(square, options(50, 60, 5)), ErrorKind::MeshNotConverged, "exceeded 8" + tail);
    expect_error(mesh_polygons(square, options(50, 60, 300)), ErrorKind::MeshNotConverged, "exceeded 300" + tail);
    // With the default cap the budget is 200000 unless the section is larger than 50000
    // max_area: here 4 * 100 / 0.0019 = 210526.3.
    expect_error(mesh_polygons(square, options(0.0019, 60)), ErrorKind::MeshNotConverged,
                 "exceeded 210526 added vertices at max_area=0.0019, min_angle=60 deg; coarsen max_area "
                 "(acute input geometry can prevent convergence)");
}

// The number of added vertices a too-thin refusal says the thin part needs, or -1.
double needed_vertices(const std::string& detail) {
    const std::string key = "need at least about ";
    const std::size_t at = detail.find(key);
    return at == std::string::npos ? -1.0 : std::stod(detail.substr(at + key.size()));
}

TEST(MeshGenerate, AStripTooThinForTheBudgetIsRefusedBeforeRefinement) {
    // A side of a strip t wide, meshed with angles of at least 30 degrees, is cut into pieces no
    // longer than 2 t / tan 30: the 100 x 0.001 strip needs 100 tan 30 / 0.001 = 57735 vertices
    // on its two long sides. Delaunay refinement adds about 1.7 times that.
    const std::vector<Polygon> strip{Polygon{rectangle(0, 0, 100, 0.001), {}}};
    const double needed = 100 * std::tan(std::numbers::pi / 6) / 0.001;
    auto refused = mesh_polygons(strip, options(1, 30, 50000));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, ErrorKind::MeshNotConverged);
    const std::string& detail = refused.error().detail;
    EXPECT_TRUE(detail.starts_with("the rings have a slit, spike or sliver too thin to mesh at that budget: near ("))
        << detail;
    EXPECT_NE(detail.find(" mm apart need at least about "), std::string::npos) << detail;
    EXPECT_TRUE(detail.ends_with(" added vertices at min_angle=30 deg, more than the 50000 allowed at max_area=1; "
                                 "widen or remove the thin part"))
        << detail;
    EXPECT_NEAR(needed_vertices(detail), needed, 1.0) << detail;

    // A budget above the estimate is tried, and here ends where refinement runs out of it.
    expect_error(mesh_polygons(strip, options(1, 30, 60000)), ErrorKind::MeshNotConverged,
                 "exceeded 60000 added vertices at max_area=1, min_angle=30 deg; coarsen max_area (acute input geometry "
                 "can prevent convergence)");
    EXPECT_TRUE(mesh_polygons(strip, options(1)).has_value());
    // Without an angle limit a thin part needs no vertices at all.
    EXPECT_TRUE(mesh_polygons(strip, options(1, 0, 10)).has_value());
}

TEST(MeshGenerate, AThinPartAtASlantFarAwayIsMeasuredAcrossItself) {
    // 160 x 0.00122 along (4, 3), drawn at (0, -1000): 160 tan 30 / 0.00122 = 75675 vertices.
    const double b = 160.0, t = 5.0 / 4096;
    const double ax = 128, ay = 96, nx = -3.0 / 4096, ny = 4.0 / 4096, y0 = -1000;
    const Ring ring{{0, y0}, {ax, y0 + ay}, {ax + nx, y0 + ay + ny}, {nx, y0 + ny}};
    auto refused = mesh_polygons({Polygon{ring, {}}}, options(1, 30, 50000));
    ASSERT_FALSE(refused.has_value());
    EXPECT_NEAR(needed_vertices(refused.error().detail), b * std::tan(std::numbers::pi / 6) / t, 1.0)
        << refused.error().detail;
}

TEST(MeshGenerate, AThinPlaceOverAShortStretchOrASharpCornerIsNoThinPart) {
    // A hole of radius 10 whose lowest vertex lies 1e-4 above the edge of a 1000 x 100 plate,
    // right where the estimate samples that edge: the bridge is that thin only over a few
    // millimetres, and meshes with a few thousand vertices. Counted as 1e-4 wide over an eighth
    // of the edge it would have needed 125 tan 30 / 2e-4 = 360844.
    Ring hole;
    for (int k = 0; k < 256; ++k) {
        const double a = -2 * std::numbers::pi * k / 256;  // clockwise
        hole.push_back({437.5 + 10 * std::cos(a), 10.0001 + 10 * std::sin(a)});
    }
    auto plate = mesh_polygons({Polygon{rectangle(0, 0, 1000, 100), {hole}}}, options(100));
    ASSERT_TRUE(plate.has_value()) << plate.error().message();
    // A needle 100 long and 0.001 high: its long sides meet at corners of 0.002 degrees, which
    // refinement leaves sharp; it meshes within the default budget.
    auto needle = mesh_polygons({Polygon{{{0, 0}, {100, 0}, {50, 0.001}}, {}}}, options(1));
    ASSERT_TRUE(needle.has_value()) << needle.error().message();
}

TEST(MeshGenerate, FailuresLeaveTheInputsUnchanged) {
    const std::vector<Polygon> polygons{Polygon{rectangle(0, 0, 2, 2), {}}, Polygon{rectangle(1, 1, 3, 3), {}}};
    const std::vector<Polygon> copy = polygons;
    const std::vector<Point> seeds{{0.5, 0.5}};
    const MeshOptions o = options(0.1);
    ASSERT_FALSE(mesh_polygons(polygons, o, seeds).has_value());
    ASSERT_EQ(polygons.size(), copy.size());
    for (std::size_t i = 0; i < copy.size(); ++i) EXPECT_EQ(polygons[i].exterior, copy[i].exterior);
    EXPECT_EQ(o.max_area, 0.1);
    EXPECT_EQ(seeds.size(), 1u);
}

// The triangulator interface itself, as the composite mesher uses it.
TEST(Triangulator, BudgetIsNeverOverrun) {
    const Ring square = rectangle(0, 0, 10, 10);
    const std::vector<std::span<const Point>> rings{square};
    mesh::Refinement r;
    r.max_area = 50;
    r.max_radius_edge_ratio = mesh::radius_edge_ratio_for_angle(60);
    r.vertex_budget = 7;
    auto t = triangulate(rings, {}, r);
    ASSERT_TRUE(t.has_value());
    EXPECT_FALSE(t->completed);
    EXPECT_EQ(t->added_vertices, 7u);
    EXPECT_EQ(t->vertices.size(), 4u + 7u);

    r.max_radius_edge_ratio = mesh::radius_edge_ratio_for_angle(30);
    r.vertex_budget = 1000;
    auto done = triangulate(rings, {}, r);
    ASSERT_TRUE(done.has_value());
    EXPECT_TRUE(done->completed);
    EXPECT_LT(done->added_vertices, 1000u);
    EXPECT_EQ(done->vertices.size(), 4u + done->added_vertices);
}

TEST(Triangulator, WithoutExclusionEveryFaceOfTheHullIsRefinedAndReturned) {
    // An L shape with a hole: the notch and the hole are outside the section.
    const Ring l_shape{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
    const Ring hole = reversed(rectangle(1, 1, 3, 3));
    const std::vector<std::span<const Point>> rings{l_shape, hole};
    mesh::Refinement r;
    r.max_area = 0.5;
    r.max_radius_edge_ratio = mesh::radius_edge_ratio_for_angle(30);
    r.vertex_budget = 100000;
    for (const bool exclude : {true, false}) {
        r.exclude_outer = exclude;
        auto t = triangulate(rings, {}, r);
        ASSERT_TRUE(t.has_value());
        ASSERT_TRUE(t->completed);
        const auto [total, largest] = face_areas(*t);
        EXPECT_LE(largest, 0.5 * (1 + 1e-12));
        // The L less its hole, or the whole convex hull (the square less the notch's corner
        // triangle cut by the hull edge from (10, 4) to (4, 10)).
        EXPECT_NEAR(total, exclude ? 64.0 - 4.0 : 100.0 - 18.0, 1e-9) << exclude;
    }
}

TEST(Triangulator, RadiusEdgeRatioOfAnAngle) {
    EXPECT_EQ(mesh::radius_edge_ratio_for_angle(0), kInf);
    EXPECT_NEAR(mesh::radius_edge_ratio_for_angle(30), 1.0, 1e-15);
    EXPECT_NEAR(mesh::radius_edge_ratio_for_angle(20), 0.5 / std::sin(20 * std::numbers::pi / 180), 1e-15);
    EXPECT_TRUE(std::isnan(mesh::radius_edge_ratio_for_angle(kNaN)));
}

TEST(Triangulator, EstimatedCountsSaturateInsteadOfWrapping) {
    EXPECT_EQ(mesh::saturating_count(0.0), 0u);
    EXPECT_EQ(mesh::saturating_count(0.999), 0u);
    EXPECT_EQ(mesh::saturating_count(-1e300), 0u);
    EXPECT_EQ(mesh::saturating_count(kNaN), 0u);
    EXPECT_EQ(mesh::saturating_count(12345.9), 12345u);
    EXPECT_EQ(mesh::saturating_count(9007199254740992.0), 9007199254740992u);  // 2^53
    EXPECT_EQ(mesh::saturating_count(18446744073709549568.0), 18446744073709549568u);  // the last double below 2^64
    EXPECT_EQ(mesh::saturating_count(18446744073709551616.0), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(mesh::saturating_count(kInf), std::numeric_limits<std::uint64_t>::max());
}

// A web and a stiffener at about 72 degrees, united from two plates (the narrowest clearance is
// 11.9 mm). The estimate of the vertices thin parts need samples the web's long side at binary
// fractions; at 13/32 of it the ray straight across passes through the junction's upper corner
// and runs on along the stiffener's upper side, square to the web. Taking the crossing of that
// ray with the near-parallel side from rounded doubles gave a width of 0, an infinite estimate
// and the refusal of a ring with no thin part at every mesh size.
const Ring kTee{{100.5073492373846, 256.9617119430004},  {21.778651094240956, 11.075227168307507},
                {34.80796210811735, 6.903461913439841},  {77.91620307508323, 141.5396757234959},
                {147.07177691796562, 119.39722937073674}, {150.70870047349126, 130.7561158956546},
                {81.55312663060889, 152.89856224841375},  {113.536660251261, 252.78994668813277}};

TEST(MeshGenerate, ARayThroughAJunctionCornerMeasuresTheTrueWidth) {
    for (const double turn : {0.0, 90.0, 180.0, 33.0}) {
        for (const Point shift : {Point{0, 0}, Point{1e-3, 0}, Point{-4e5, 7e4}}) {
            auto g = Geometry::from_contours(std::vector<Ring>{kTee}, {});
            ASSERT_TRUE(g.has_value());
            auto moved = g->rotate(turn, Point{0, 0});
            ASSERT_TRUE(moved.has_value());
            moved = moved->transformed(affine::translation(shift.x, shift.y));
            ASSERT_TRUE(moved.has_value());
            for (const double size : {1.0, 10.0, 100.0}) {
                auto mesh = Mesh::generate_with_seeds(*moved, options(size), {});
                ASSERT_TRUE(mesh.has_value()) << turn << " " << shift.x << " " << size << ": " << mesh.error().message();
                EXPECT_NEAR(Mesh::area_moments(*mesh).area, moved->net_area(), 1e-9 * moved->net_area());
            }
        }
    }
}

TEST(Triangulator, VertexBudgetSaturates) {
    EXPECT_EQ(mesh::vertex_budget(200000, 10.0), 200000u);
    EXPECT_EQ(mesh::vertex_budget(200000, 60000.0), 240000u);
    EXPECT_EQ(mesh::vertex_budget(0, 2.6), 10u);  // 10.4 truncated
    EXPECT_EQ(mesh::vertex_budget(7, kNaN), 7u);
    EXPECT_EQ(mesh::vertex_budget(7, -5.0), 7u);
    EXPECT_EQ(mesh::vertex_budget(7, kInf), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(mesh::vertex_budget(7, 4.7e18), std::numeric_limits<std::uint64_t>::max());  // 1.88e19 >= 2^64
}

TEST(MeshGenerate, NearlyCollinearVerticesFarApartEndInAnErrorNotACorruptTriangulation) {
    // Found by fuzzing: points strung along the diagonal out to 8.6e6 mm with others 1e-5 mm
    // apart near the origin. A split point's cavity came back with faces twice and its edges
    // out of order; filling it linked a face to itself and the split lost its edge's ends.
    const std::vector<Ring> outers{{{-8588235.294127649, -8588235.294127649}, {-1.0008588235294118e-05, -1.0009453116655223e-05}, {-8.588245294117648, -8.588245294117648}, {-1.0017176470588235e-05, -1.001804135194934e-05}, {-8.577869159227895, -8.588245294117648}, {-1.0017176556470587e-05, -1.0018041437831693e-05}}};
    const std::vector<Ring> holes{{{-85.71756550469216, -25.423066382085906}, {-85.71756540469217, -25.423066382085906}, {-85.71756550469216, -25.423066282085905}}, {{-0.000868840705882353, -0.0010100180413519493}, {-0.10001, -0.10001}, {-0.03890677271686885, -0.10001}, {-0.000868840705882353, -0.0010100180413519493}, {-0.10001, -0.10001}, {-0.03890677271686885, -0.10001}, {-1453.4218456603346, -608.9875738971542}, {-0.04076669489585717, -0.10607469825284199}}, {{-2554.207685288014, -4049.5918311642636}, {-1.0000615655756467e-05, -1.0000614587624933e-05}, {-2554.207685288014, -4049.5918311642636}, {-1.0000615655756467e-05, -1.0000614587624933e-05}, {-0.02085229800869765, -0.023916309605554287}, {-1.0000614655756467e-05, -1.0000614587624933e-05}, {-2554.207685288014, -4049.5918311642636}, {-1.0000615655756467e-05, -1.0000614587624933e-05}, {-2554.207685288014, -4049.5918311642636}, {-1.0000615655756467e-05, -1.0000614587624933e-05}, {-0.02085229800869765, -0.023916309605554287}, {-1.0000614655756467e-05, -1.0000614587624933e-05}, {-0.014544218356603345, -0.01376295643549248}, {-2554.207685288014, -4049.5918311642636}, {-1.0000615655756467e-05, -1.0000614587624933e-05}, {-2554.207685288014, -4049.5918311642636}, {-1.0000615655756467e-05, -1.0000614587624933e-05}, {-0.02085229800869765, -0.023916309605554287}, {-1.0000614655756467e-05, -1.0000614587624933e-05}, {-2554.207685288014, -4049.5918311642636}, {-1.0000615655756467e-05, -1.0000614587624933e-05}, {-2554.207685288014, -4049.5918311642636}, {-1.0000615655756467e-05, -1.0000614587624933e-05}, {-0.02085229800869765, -0.023916309605554287}, {-1.0000614655756467e-05, -1.0000614587624933e-05}, {-0.014544218356603345, -0.01376295643549248}, {-0.10001, -0.10001}, {-0.10001, -0.10001}}, {{-34.17564134203098, -25.52682773098344}, {-34.17464134203098, -25.52682773098344}, {-34.17564134203098, -25.52582773098344}}, {{-0.029485852597848475, -0.034942478828107124}, {-9.999999900000001e-06, -1e-05}, {-0.10001, -0.10001}, {-8588235.294127649, -8588235.294127649}, {-0.9928077416647593, -0.21716114061188682}, {-8588235.294127649, -8588235.294127649}, {-0.10001, -0.10001}, {-0.10001, -0.10001}, {-0.08020989318684672, -0.0997689074540322}, {-0.10001, -0.010164879072251467}, {-0.08020989318674672, -0.0997689074540322}}};
    // Built today, the drawing leaves only slivers narrower than the vertex tolerance at its own
    // scale (2^-46 of 8.6e6 mm): they are no region.
    auto g = Geometry::from_contours(outers, holes);
    ASSERT_FALSE(g.has_value());
    EXPECT_EQ(g.error().detail, "net area <= 0");
    // The rings it once became, meshed as they stand: the triangulator must end in a mesh or an
    // error, never in a corrupt triangulation.
    const std::vector<Polygon> slivers{
        {{{-0.10001000146439765, -0.10001000232296064}, {-0.10001000144984573, -0.10001000229385681}, {-0.14406588838028256, -0.14406588922429364}, {-0.1440658883220749, -0.1440658891951898}, {-0.10001000146439765, -0.10001000233751256}, {-0.10001000146439765, -0.10001000232296064}}, {}},
        {{{-0.1531615585408872, -0.1531615594140021}, {-0.15316155856999103, -0.15316155942855403}, {-8588235.294127649, -8588235.294127649}, {-0.1531615585408872, -0.1531615594140021}}, {}},
        {{{-0.15316155856999103, -0.15316155942855403}, {-0.15316155858454295, -0.15316155942855403}, {-8.58824529411504, -8.58824529411504}, {-0.15316155856999103, -0.15316155942855403}}, {}}};
    const MeshOptions small{6.248769752181666e-05 / 64.0, 30.0, 256};
    auto mesh = mesh::generate_from_polygons(slivers, small, {});
    if (mesh) {
        EXPECT_GT(mesh->elements.size(), 0u);
    } else {
        EXPECT_EQ(mesh.error().kind, ErrorKind::MeshNotConverged) << mesh.error().message();
    }
}
