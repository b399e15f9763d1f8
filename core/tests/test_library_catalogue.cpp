// Catalogue sections: the library's outlines with their published root and corner radii give
// the tabulated area and second moments within 0.5 %.
//
// Values (cm2, cm4) from the European steel section tables:
//   EN 10365 I and H sections (h, b, tw, tf, r):
//     IPE 200  200 x 100 x 5.6 x 8.5,  r 12:  A 28.48,  Iy 1943,  Iz 142.4
//     IPE 300  300 x 150 x 7.1 x 10.7, r 15:  A 53.81,  Iy 8356,  Iz 603.8
//     HEA 200  190 x 200 x 6.5 x 10,   r 18:  A 53.83,  Iy 3692,  Iz 1336
//     HEB 300  300 x 300 x 11 x 19,    r 27:  A 149.1,  Iy 25170, Iz 8563
//   EN 10056-1 equal angle L 100 x 100 x 10, r1 12, r2 6: A 19.2, Iy = Iz 177, e 2.82 cm
//   EN 10210-2 hot-finished hollow sections:
//     CHS 168.3 x 10:                            A 49.7,  I 1564
//     RHS 200 x 100 x 10 (ro = 1.5 t, ri = t):   A 54.9,  Iy 2664,  Iz 869
#include <gtest/gtest.h>

#include "tavrix/library.hpp"
#include "tavrix/ops.hpp"
#include "test_library_util.hpp"

namespace tavrix {
namespace {

using namespace tavrix::closed_form;
namespace steel = library::steel;

constexpr double kCm2 = 1e2;
constexpr double kCm4 = 1e4;

void expect_within(double got, double published, double tolerance, const char* what) {
    EXPECT_LE(std::fabs(got - published), tolerance * std::fabs(published))
        << what << ": got " << got << ", published " << published;
}

struct Published {
    const char* name;
    double h, b, tw, tf, r;
    double area_cm2, iy_cm4, iz_cm4;
};

class RolledCatalogue : public ::testing::TestWithParam<Published> {};

TEST_P(RolledCatalogue, IAndHSectionsMatchTheTables) {
    const Published& p = GetParam();
    const Geometry g = must(steel::i_section(p.h, p.b, p.tf, p.tw, p.r, 24));
    const AreaMoments m = g.area_moments();
    expect_within(m.area / kCm2, p.area_cm2, 0.005, "A");
    expect_within(m.ixx_c / kCm4, p.iy_cm4, 0.005, "Iy");  // strong axis: bending about x
    expect_within(m.iyy_c / kCm4, p.iz_cm4, 0.005, "Iz");
}

INSTANTIATE_TEST_SUITE_P(Library, RolledCatalogue,
                         ::testing::Values(Published{"IPE200", 200, 100, 5.6, 8.5, 12, 28.48, 1943, 142.4},
                                           Published{"IPE300", 300, 150, 7.1, 10.7, 15, 53.81, 8356, 603.8},
                                           Published{"HEA200", 190, 200, 6.5, 10, 18, 53.83, 3692, 1336},
                                           Published{"HEB300", 300, 300, 11, 19, 27, 149.1, 25170, 8563}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Catalogue, EqualAngle100x100x10) {
    const Geometry g = must(steel::angle_section(100, 100, 10, 12, 6, 24));
    const AreaMoments m = g.area_moments();
    expect_within(m.area / kCm2, 19.2, 0.005, "A");
    expect_within(m.ixx_c / kCm4, 177, 0.005, "Iy");
    expect_within(m.iyy_c / kCm4, 177, 0.005, "Iz");
    expect_within(m.cx / 10, 2.82, 0.005, "e");
}

TEST(Catalogue, CircularHollow168x10) {
    const Geometry g = must(steel::circular_hollow_section(168.3, 10, 256));
    const AreaMoments m = g.area_moments();
    expect_within(m.area / kCm2, 49.7, 0.005, "A");
    expect_within(m.ixx_c / kCm4, 1564, 0.005, "I");
    expect_within(m.iyy_c / kCm4, 1564, 0.005, "I");
}

// A solid rectangle b x d with corners of radius r, its bottom-left corner at (x0, y0): the
// outline of a library hollow section whose hole is filled.
Geometry rounded_block(double d, double b, double r, double x0, double y0) {
    const double t = r / 2;  // the filling rectangle's corners stay inside the rounded outline
    const Geometry tube = must(steel::rectangular_hollow_section(d, b, t, r, 24));
    const Ring fill_ring{{t, t}, {b - t, t}, {b - t, d - t}, {t, d - t}};
    const Geometry filled =
        must(ops::combine(tube, must(Geometry::from_contours(std::span(&fill_ring, 1), {})), ops::BoolOp::Union));
    std::vector<Ring> rings = outers(filled);
    for (Ring& ring : rings)
        for (Point& p : ring) p = Point{p.x + x0, p.y + y0};
    return must(Geometry::from_contours(rings, {}));
}

// The hot-finished tables use an inner corner radius of t, while the library's hollow
// section bends concentrically (inner r_out - t), so the tabulated section is cut from two
// rounded outlines of the library.
TEST(Catalogue, HotFinishedRectangularHollow200x100x10) {
    const Geometry outside = rounded_block(200, 100, 15, 0, 0);
    const Geometry inside = rounded_block(180, 80, 10, 10, 10);
    const Geometry g = must(ops::combine(outside, inside, ops::BoolOp::Difference));
    const AreaMoments m = g.area_moments();
    expect_within(m.area / kCm2, 54.9, 0.005, "A");
    expect_within(m.ixx_c / kCm4, 2664, 0.005, "Iy");
    expect_within(m.iyy_c / kCm4, 869, 0.005, "Iz");
}

}  // namespace
}  // namespace tavrix
