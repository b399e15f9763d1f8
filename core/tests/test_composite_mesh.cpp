// The composite mesher: conformity at material interfaces, region tags, per-region sizing
// by re-seeding passes, snapping of interface vertices, holes, errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "mesh/cdt.hpp"
#include "mesh/composite.hpp"
#include "mesh/generate.hpp"
#include "tavrix/composite.hpp"
#include "tavrix/composite_section.hpp"
#include "tavrix/mesh.hpp"
#include "test_composite_shapes.hpp"
#include "test_mesh_shapes.hpp"

using namespace tavrix;
using namespace tavrix::testing_composite;
using tavrix::testing_mesh::expect_well_formed;
using tavrix::testing_mesh::smallest_angle_deg;
using tavrix::testing_mesh::triangle_area;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const MeshOptions kOptions = composite::kAnalysisMeshOptions;  // what the composite analysis passes

std::vector<Geometry> geometries(const std::vector<MaterialRegion>& regions) {
    std::vector<Geometry> out;
    for (const MaterialRegion& r : regions) out.push_back(r.geometry);
    return out;
}

Result<Mesh> mesh_regions(const std::vector<Geometry>& regions, const std::vector<double>& max_areas,
                          const MeshOptions& options = kOptions) {
    return Mesh::generate_composite(regions, max_areas, options);
}

void expect_error(const Result<Mesh>& r, ErrorKind kind, const std::string& detail) {
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, kind);
    EXPECT_EQ(r.error().detail, detail);
}

// Distance from `p` to the nearest boundary edge of `g`.
double distance_to_boundary(const Geometry& g, Point p) {
    double nearest = INFINITY;
    auto scan = [&](const Ring& ring) {
        for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
            nearest = std::fmin(nearest, planar::distance_to_segment(p, ring[i], ring[i + 1]));
        }
    };
    for (const Polygon& poly : g.polygons()) {
        scan(poly.exterior);
        for (const Ring& h : poly.holes) scan(h);
    }
    return nearest;
}

// A mesh that conforms to its regions: well formed, no element sharper than the angle limit;
// every element inside the region it is tagged with (centroid strictly inside, corners inside
// or on that region's boundary within `corner_tol`) and within that region's largest area;
// each region's elements covering its exact area (to `area_rel`); no two nodes at one
// position. Returns, per node, the regions of the elements that use it.
std::vector<std::set<std::uint64_t>> expect_conforming(const Mesh& mesh, const std::vector<Geometry>& regions,
                                                       const std::vector<double>& max_areas, double corner_tol = 1e-9,
                                                       double area_rel = 1e-11) {
    expect_well_formed(mesh);
    std::vector<std::set<std::uint64_t>> users(mesh.nodes.size());
    std::vector<double> covered(regions.size(), 0.0);
    for (std::size_t e = 0; e < mesh.elements.size(); ++e) {
        const std::uint64_t r = mesh.regions[e];
        EXPECT_LT(r, regions.size());
        if (r >= regions.size()) continue;
        const Tri6& t = mesh.elements[e];
        const Point &p0 = mesh.nodes[t.c0], &p1 = mesh.nodes[t.c1], &p2 = mesh.nodes[t.c2];
        const double a = triangle_area(p0, p1, p2);
        covered[r] += a;
        EXPECT_GE(smallest_angle_deg(p0, p1, p2), kOptions.min_angle_deg - 1e-9) << "element " << e;
        if (!std::isnan(max_areas[r])) {
            EXPECT_LE(a, max_areas[r] * (1 + 1e-12)) << "element " << e;
        }
        const Point c{(p0.x + p1.x + p2.x) / 3, (p0.y + p1.y + p2.y) / 3};
        EXPECT_TRUE(strictly_inside(regions[r], c)) << "element " << e << " centroid " << c.x << ", " << c.y;
        for (const Point& p : {p0, p1, p2}) {
            EXPECT_TRUE(strictly_inside(regions[r], p) || distance_to_boundary(regions[r], p) <= corner_tol)
                << "element " << e << " corner " << p.x << ", " << p.y;
        }
        for (const std::uint64_t n : {t.c0, t.c1, t.c2, t.m01, t.m12, t.m20}) users[n].insert(r);
    }
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const double exact = regions[r].net_area();
        EXPECT_NEAR(covered[r], exact, area_rel * exact) << "region " << r;
    }
    std::set<std::pair<double, double>> positions;
    for (const Point& p : mesh.nodes) positions.emplace(p.x, p.y);
    EXPECT_EQ(positions.size(), mesh.nodes.size()) << "two nodes at one position";
    return users;
}

// A 400 x 200 concrete slab with a 200 x 20 steel plate on the middle of its top edge.
std::vector<Geometry> plate_on_slab() {
    return geometries(resolve({region(rect(-200, -200, 200, 0), "concrete", 14000), region(rect(-100, 0, 100, 20), "steel")}));
}

// A hollow tube of two 2 mm layers, 64-gons of radii 100, 98 and 96.
std::vector<Geometry> lined_tube() {
    return geometries(resolve({region(shape({{ngon(100, 64), ngon(98, 64)}}), "steel"),
                               region(shape({{ngon(98, 64), ngon(96, 64)}}), "liner", 30000)}));
}

}  // namespace

struct SizingCase {
    const char* name;
    std::vector<double> max_areas;
};

class PlateOnSlab : public ::testing::TestWithParam<SizingCase> {};

TEST_P(PlateOnSlab, ConformsAtTheInterfaceAndMeetsEachRegionsSize) {
    const std::vector<Geometry> regions = plate_on_slab();
    EXPECT_EQ(regions[0].net_area(), 400.0 * 200.0);
    EXPECT_EQ(regions[1].net_area(), 200.0 * 20.0);
    auto mesh = mesh_regions(regions, GetParam().max_areas);
    ASSERT_TRUE(mesh.has_value()) << mesh.error().message();
    const auto users = expect_conforming(*mesh, regions, GetParam().max_areas);
    // Every node on the interface (y = 0, |x| <= 100), corner or midside, belongs to
    // elements of both regions, the interface's ends included.
    std::size_t on_interface = 0;
    for (std::size_t n = 0; n < mesh->nodes.size(); ++n) {
        const Point& p = mesh->nodes[n];
        if (p.y != 0.0 || std::fabs(p.x) > 100.0) continue;
        ++on_interface;
        EXPECT_EQ(users[n], (std::set<std::uint64_t>{0, 1})) << p.x;
    }
    EXPECT_GE(on_interface, 5u);
    EXPECT_EQ(std::count(mesh->nodes.begin(), mesh->nodes.end(), Point{-100, 0}), 1);
    EXPECT_EQ(std::count(mesh->nodes.begin(), mesh->nodes.end(), Point{100, 0}), 1);
    // The angle limit holds and the recorded quality is the elements'.
    double smallest = 180, largest = 0;
    for (const Tri6& e : mesh->elements) {
        const Point &a = mesh->nodes[e.c0], &b = mesh->nodes[e.c1], &c = mesh->nodes[e.c2];
        smallest = std::min(smallest, smallest_angle_deg(a, b, c));
        largest = std::max(largest, triangle_area(a, b, c));
    }
    EXPECT_GE(smallest, 30 - 1e-9);
    EXPECT_NEAR(mesh->min_angle_deg, smallest, 1e-9);
    EXPECT_NEAR(mesh->max_area, largest, 1e-12 * largest);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlateOnSlab,
                         ::testing::Values(SizingCase{"equal", {100, 100}}, SizingCase{"finer_plate", {200, 2}},
                                           SizingCase{"finer_slab", {20, 400}}, SizingCase{"nan_slab", {kNaN, 50}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompositeMesh, AThinWalledHollowTubeMeshesAtAFineSize) {
    // 2463 mm² of section around a 28953 mm² hole: refining the hole too would need several
    // times the budget of added vertices.
    const std::vector<Geometry> regions = lined_tube();
    const std::vector<double> sizes{0.05, 0.05};
    auto mesh = mesh_regions(regions, sizes);
    ASSERT_TRUE(mesh.has_value()) << mesh.error().message();
    const auto users = expect_conforming(*mesh, regions, sizes, 1e-12);
    EXPECT_NEAR(regions[0].net_area(), ngon_area(100, 64) - ngon_area(98, 64), 1e-9);
    EXPECT_NEAR(regions[1].net_area(), ngon_area(98, 64) - ngon_area(96, 64), 1e-9);
    // The interface ring's vertices are shared by both layers.
    for (const Point& v : ngon(98, 64)) {
        const auto at = std::find_if(mesh->nodes.begin(), mesh->nodes.end(),
                                     [&](const Point& p) { return std::hypot(p.x - v.x, p.y - v.y) < 1e-9; });
        ASSERT_NE(at, mesh->nodes.end());
        EXPECT_EQ(users[static_cast<std::size_t>(at - mesh->nodes.begin())], (std::set<std::uint64_t>{0, 1}));
    }
}

TEST(CompositeMesh, AConcaveCompositeConforms) {
    // An L of two regions whose notch is outside the section.
    const std::vector<Geometry> regions = geometries(resolve({region(rect(0, 0, 10, 4), "a"), region(rect(0, 4, 4, 10), "b")}));
    const std::vector<double> sizes{0.05, 0.2};
    auto mesh = mesh_regions(regions, sizes);
    ASSERT_TRUE(mesh.has_value()) << mesh.error().message();
    expect_conforming(*mesh, regions, sizes);
}

TEST(CompositeMesh, OneRegionGivesTheSingleMaterialMesh) {
    const Geometry holed = shape({{box(0, 0, 10, 6), box(3, 2, 7, 4)}});
    auto single = Mesh::generate_with_seeds(holed, MeshOptions{0.5, 30, 200000}, {});
    auto composite = mesh_regions({holed}, {0.5});
    ASSERT_TRUE(single && composite);
    EXPECT_EQ(composite->nodes, single->nodes);
    EXPECT_EQ(composite->elements, single->elements);
    EXPECT_EQ(composite->n_corner, single->n_corner);
    EXPECT_EQ(composite->regions, std::vector<std::uint64_t>(single->elements.size(), 0));
}

TEST(CompositeMesh, OnlyElementsTooLargeForTheirOwnRegionAreReseeded) {
    const std::vector<Geometry> regions{rect(0, 0, 20, 10), rect(20, 0, 30, 10)};
    const std::vector<double> sizes{10, 1};
    auto mesh = mesh_regions(regions, sizes);
    ASSERT_TRUE(mesh.has_value()) << mesh.error().message();
    expect_conforming(*mesh, regions, sizes);
    double largest_first = 0;
    for (std::size_t e = 0; e < mesh->elements.size(); ++e) {
        const Tri6& t = mesh->elements[e];
        if (mesh->regions[e] == 0) largest_first = std::max(largest_first, triangle_area(mesh->nodes[t.c0], mesh->nodes[t.c1], mesh->nodes[t.c2]));
    }
    EXPECT_GT(largest_first, 1.0);
    // The finer region needs passes beyond the first.
    expect_error(mesh::generate_composite(regions, sizes, kOptions, 1), ErrorKind::MeshNotConverged,
                 "composite per-region sizing did not converge");
    // One region at the coarsest size needs one pass.
    EXPECT_TRUE(mesh::generate_composite(regions, std::vector<double>{10, 10}, kOptions, 1).has_value());
}

TEST(CompositeMesh, ANanLargestAreaNeitherLowersTheCoarsestNorReseeds) {
    const std::vector<Geometry> regions = plate_on_slab();
    auto with_nan = mesh_regions(regions, {kNaN, 50});
    auto with_equal = mesh_regions(regions, {50, 50});
    ASSERT_TRUE(with_nan && with_equal);
    EXPECT_EQ(with_nan->nodes, with_equal->nodes);
    EXPECT_EQ(with_nan->elements, with_equal->elements);
}

TEST(CompositeMesh, InterfaceVerticesWithinToleranceBecomeOneNode) {
    // Unresolved: the second region's left corners are 5e-8 and 3e-8 off the first region's
    // right corners, within the mesher's tolerance of 1e-5 for a section 100 mm across.
    const std::vector<Geometry> regions{rect(0, 0, 50, 100), shape({{{{50 + 5e-8, 0}, {100, 0}, {100, 100}, {50 - 3e-8, 100}}}})};
    const std::vector<double> sizes{20, 20};
    auto mesh = mesh_regions(regions, sizes);
    ASSERT_TRUE(mesh.has_value()) << mesh.error().message();
    // The mesh follows the snapped rings: 1e-6 mm² off the second region's own area.
    const auto users = expect_conforming(*mesh, regions, sizes, 1e-7, 1e-9);
    std::vector<Point> sorted = mesh->nodes;
    std::sort(sorted.begin(), sorted.end(), [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        EXPECT_GT(std::hypot(sorted[i + 1].x - sorted[i].x, sorted[i + 1].y - sorted[i].y), 1e-6);
    }
    for (std::size_t n = 0; n < mesh->nodes.size(); ++n) {
        if (mesh->nodes[n].x == 50.0) {
            EXPECT_EQ(users[n].size(), 2u) << mesh->nodes[n].y;
        }
    }
    EXPECT_EQ(std::count(mesh->nodes.begin(), mesh->nodes.end(), Point{50, 0}), 1);
    EXPECT_EQ(std::count(mesh->nodes.begin(), mesh->nodes.end(), Point{50, 100}), 1);
}

TEST(CompositeMesh, RingsCollapsedBySnappingAreDropped) {
    // The first region also holds a triangle 1e-7 across, below the tolerance of 2e-6.
    const std::vector<Geometry> regions{shape({{box(0, 0, 10, 10)}, {{{20, 20}, {20 + 1e-7, 20}, {20, 20 + 1e-7}}}}),
                                        rect(10, 0, 15, 10)};
    auto mesh = mesh_regions(regions, {2, 2});
    ASSERT_TRUE(mesh.has_value()) << mesh.error().message();
    double first = 0;
    for (std::size_t e = 0; e < mesh->elements.size(); ++e) {
        const Tri6& t = mesh->elements[e];
        if (mesh->regions[e] == 0) first += triangle_area(mesh->nodes[t.c0], mesh->nodes[t.c1], mesh->nodes[t.c2]);
    }
    EXPECT_NEAR(first, 100.0, 1e-12);
    for (const Point& p : mesh->nodes) EXPECT_LT(p.x, 15.0 + 1e-12);
}

TEST(CompositeMesh, SameInputGivesTheSameMeshOnAnyThread) {
    const std::vector<Geometry> regions = plate_on_slab();
    const std::vector<double> sizes{40, 4};
    auto serial = mesh_regions(regions, sizes);
    ASSERT_TRUE(serial.has_value());
    constexpr int kThreads = 4;
    std::vector<Result<Mesh>> results(kThreads, fail(ErrorKind::EmptyMesh, "not run"));
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) threads.emplace_back([&, t] { results[t] = mesh_regions(regions, sizes); });
    }
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_TRUE(results[t].has_value()) << t;
        EXPECT_EQ(results[t]->nodes, serial->nodes) << t;
        EXPECT_EQ(results[t]->elements, serial->elements) << t;
        EXPECT_EQ(results[t]->regions, serial->regions) << t;
    }
}

TEST(CompositeMesh, ErrorsNameTheirCause) {
    const std::vector<Geometry> square{rect(0, 0, 10, 10)};
    const std::vector<Geometry> two{rect(0, 0, 10, 10), rect(10, 0, 20, 10)};
    expect_error(mesh_regions({}, {}), ErrorKind::NonPositiveArea, "no regions to mesh");
    expect_error(mesh_regions({}, {1, 2}), ErrorKind::NonPositiveArea, "no regions to mesh");
    expect_error(mesh_regions(two, {1}), ErrorKind::NonPositiveArea, "one max-area per region");
    expect_error(mesh_regions(two, {1, 2, 3}), ErrorKind::NonPositiveArea, "one max-area per region");

    // No triangulation meets 60 degrees everywhere: q = 4 * 100 / 50 = 8 added vertices.
    expect_error(mesh_regions(square, {50}, MeshOptions{1, 60, 5}), ErrorKind::MeshNotConverged,
                 "composite mesh exceeded 8 added vertices at coarsest max_area=50, min_angle=60 deg");
    expect_error(mesh_regions(two, {50, 40}, MeshOptions{1, 60, 300}), ErrorKind::MeshNotConverged,
                 "composite mesh exceeded 300 added vertices at coarsest max_area=50, min_angle=60 deg");

    expect_error(mesh_regions(square, {kNaN}), ErrorKind::MeshNotConverged,
                 "no region has a positive max_area; ask for a largest element area above 0");
    expect_error(mesh_regions(two, {0, 5}), ErrorKind::MeshNotConverged,
                 "max_area=0 of region 0 is not a positive area; ask for a largest element area above 0");
    expect_error(mesh_regions(two, {5, -1.5}), ErrorKind::MeshNotConverged,
                 "max_area=-1.5 of region 1 is not a positive area; ask for a largest element area above 0");
    {
        auto r = mesh_regions(two, {1e-12, 5});
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().kind, ErrorKind::MeshNotConverged);
        EXPECT_TRUE(r.error().detail.starts_with("max_area=0.000000000001 of region 0 allows up to 400000000000000 "
                                                 "added vertices; meshing and solving them needs about "))
            << r.error().detail;
    }

    // A film 5e-5 thick collapses under the tolerance of 1e-4: nothing to mesh.
    expect_error(mesh_regions({rect(0, 0, 1000, 5e-5)}, {1000}), ErrorKind::EmptyMesh,
                 "no interior triangles after refinement");

    const std::vector<Geometry> tiny{shape({{{{1e-80, 0}, {10, 0}, {10, 10}, {0, 10}}}})};
    expect_error(mesh_regions(tiny, {1}), ErrorKind::DegeneratePolygon, "constraint ring: \"TooSmall\"");

    // Regions that cross instead of sharing vertices.
    auto crossing = mesh_regions({rect(0, 0, 2, 2), rect(1, 1, 3, 3)}, {0.5, 0.5});
    ASSERT_FALSE(crossing.has_value());
    EXPECT_EQ(crossing.error().kind, ErrorKind::DegeneratePolygon);
    EXPECT_TRUE(crossing.error().detail.starts_with("constraint ring: ")) << crossing.error().detail;
}

TEST(CompositeMesh, AThinRegionTooThinForTheBudgetIsRefusedBeforeRefinement) {
    // A 100 x 0.01 strip on a 100 x 10 plate. A side d wide needs its length times
    // tan 30 / (2 d): the strip's two long sides (the shared one seen from the strip)
    // 2 x 100 tan 30 / 0.02, the plate's two long sides 2 x 100 tan 30 / 20 and its two ends
    // 2 x 10 tan 30 / 200; the strip's ends next to nothing.
    const std::vector<Geometry> regions{rect(0, 0, 100, 10), rect(0, 10, 100, 10.01)};
    auto refused = mesh_regions(regions, {1000, 1000}, MeshOptions{1000, 30, 5000});
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, ErrorKind::MeshNotConverged);
    const std::string& detail = refused.error().detail;
    EXPECT_TRUE(detail.starts_with("the rings have a slit, spike or sliver too thin to mesh at that budget: ")) << detail;
    EXPECT_TRUE(detail.ends_with("more than the 5000 allowed at coarsest max_area=1000; widen or remove the thin part"))
        << detail;
    const std::size_t at = detail.find("need at least about ");
    ASSERT_NE(at, std::string::npos);
    const double tan30 = std::tan(std::numbers::pi / 6);
    EXPECT_NEAR(std::stod(detail.substr(at + 20)), 200 * tan30 / 0.02 + 200 * tan30 / 20 + 20 * tan30 / 200, 1.0)
        << detail;
    EXPECT_TRUE(mesh_regions(regions, {1000, 1000}, MeshOptions{1000, 30, 200000}).has_value());
}

// The triangulator's part classification, as the composite mesher uses it.
TEST(Triangulator, ClassifiedPartsAloneAreRefinedAndReturned) {
    // A square with a square hole; the classifier keeps the ring between them.
    const Ring outer = box(0, 0, 10, 10), inner = box(3, 3, 7, 7);
    const std::vector<std::span<const Point>> rings{outer, inner};
    mesh::Refinement r;
    r.max_area = 0.5;
    r.max_radius_edge_ratio = mesh::radius_edge_ratio_for_angle(30);
    r.vertex_budget = 100000;
    r.exclude_outer = false;
    std::size_t asked = 0;
    r.refine_part = [&](Point c) {
        ++asked;
        return !(c.x > 3 && c.x < 7 && c.y > 3 && c.y < 7);
    };
    auto t = testing_mesh::triangulate(rings, {}, r);
    ASSERT_TRUE(t.has_value());
    ASSERT_TRUE(t->completed);
    EXPECT_EQ(asked, 2u);  // the ring and the hole; never the outside
    const auto [total, largest] = testing_mesh::face_areas(*t);
    EXPECT_LE(largest, 0.5 * (1 + 1e-12));
    EXPECT_NEAR(total, 100.0 - 16.0, 1e-9);
}

TEST(Triangulator, ASeedCloudGivesTheVerticesOfSeedsInGivenOrder) {
    const Ring square = box(0, 0, 10, 10);
    const std::vector<std::span<const Point>> rings{square};
    std::vector<Point> seeds;
    for (int i = 0; i < 200; ++i) seeds.push_back({0.1 + (i * 37 % 199) * 0.049, 0.2 + (i * 53 % 197) * 0.048});
    seeds.push_back({kNaN, 1});  // refused, skipped
    mesh::Refinement r;
    r.max_area = kNaN;
    r.max_radius_edge_ratio = INFINITY;
    r.vertex_budget = 0;
    mesh::Triangulator in_order, cloud;
    ASSERT_TRUE(in_order.insert_rings(rings) && cloud.insert_rings(rings));
    ASSERT_TRUE(in_order.insert_seeds(seeds) && cloud.insert_seed_cloud(seeds));
    auto a = in_order.refine(r), b = cloud.refine(r);
    ASSERT_TRUE(a && b);
    auto sorted = [](std::vector<Point> v) {
        std::sort(v.begin(), v.end(), [](const Point& p, const Point& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
        return v;
    };
    EXPECT_EQ(sorted(a->vertices), sorted(b->vertices));
    EXPECT_EQ(a->vertices.size(), 4u + 200u);
    EXPECT_EQ(a->faces.size(), b->faces.size());
}
