// Solid, rolled, cold-formed and hollow shapes against closed forms: area, centroid and
// second moments from rectangles, triangles, regular polygons and circular sectors added up
// by hand, allowing for the chords that stand in for each arc; ring sizes and orientation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "tavrix/library.hpp"
#include "test_library_util.hpp"

namespace tavrix {
namespace {

using namespace tavrix::closed_form;
namespace prim = library::primitives;
namespace steel = library::steel;

// Points (a cos t_i, b sin t_i), t_i = 2 pi i / n, make an affine image of the regular n-gon
// of circumradius 1, whose polar moment is (n/12) sin(2pi/n) (2 + cos(2pi/n)).
Integrals ngon(double a, double b, int n) {
    const double s = std::sin(2.0 * kPi / n), c = std::cos(2.0 * kPi / n);
    const double unit_i = n / 24.0 * s * (2.0 + c);
    return Integrals{n / 2.0 * s * a * b, 0.0, 0.0, unit_i * a * b * b * b, unit_i * a * a * a * b, 0.0};
}

// A rectangle with its four corners rounded with radius r (corner material removed).
Integrals rounded_rect(double x0, double y0, double x1, double y1, double r) {
    Integrals m = rect(x0, y0, x1, y1);
    if (r == 0.0) return m;
    return m - spandrel({x0 + r, y0 + r}, r, 2) - spandrel({x1 - r, y0 + r}, r, 3) -
           spandrel({x1 - r, y1 - r}, r, 0) - spandrel({x0 + r, y1 - r}, r, 1);
}

// The same rectangle with its four corners cut square across at r from each corner.
Integrals chamfered_rect(double x0, double y0, double x1, double y1, double r) {
    return rect(x0, y0, x1, y1) - chamfer({x0 + r, y0 + r}, r, 2) - chamfer({x1 - r, y0 + r}, r, 3) -
           chamfer({x1 - r, y1 - r}, r, 0) - chamfer({x0 + r, y1 - r}, r, 1);
}

struct ClosedForm {
    const char* name;
    std::function<Result<Geometry>()> make;
    std::function<Integrals()> exact;
    double chords;  // area that the chords may add or remove
    double reach;   // largest distance of the material from the centroid (bounds)
    std::size_t outer_points;
    std::size_t hole_points;  // 0: no hole
};

std::ostream& operator<<(std::ostream& os, const ClosedForm& c) { return os << c.name; }

class ShapeClosedForm : public ::testing::TestWithParam<ClosedForm> {};

TEST_P(ShapeClosedForm, AreaCentroidAndSecondMomentsMatch) {
    const ClosedForm& c = GetParam();
    const Geometry g = must(c.make());
    expect_integrals(g, c.exact(), c.chords, c.reach);
}

TEST_P(ShapeClosedForm, RingSizesAndOrientation) {
    const ClosedForm& c = GetParam();
    const Geometry g = must(c.make());
    const auto out = outers(g);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].size(), c.outer_points);
    EXPECT_GT(planar::signed_area(out[0]), 0.0);  // counter-clockwise
    const auto in = holes(g);
    if (c.hole_points == 0) {
        EXPECT_TRUE(in.empty());
    } else {
        ASSERT_EQ(in.size(), 1u);
        EXPECT_EQ(in[0].size(), c.hole_points);
        EXPECT_LT(planar::signed_area(in[0]), 0.0);  // clockwise
    }
}

// Dimensions used by several cases.
constexpr double kQ = kPi / 2.0;

std::vector<ClosedForm> closed_forms() {
    std::vector<ClosedForm> v;
    // Circles and ellipses: exactly the inscribed polygon.
    for (auto [dx, dy, n] : {std::tuple{100.0, 100.0, 4}, {100.0, 100.0, 64}, {37.0, 37.0, 7}, {200.0, 100.0, 32},
                             {30.0, 90.0, 5}}) {
        v.push_back({dx == dy ? "circle" : "ellipse",
                     [=] {
                         return dx == dy ? prim::circular_section(dx, n) : prim::elliptical_section(dx, dy, n);
                     },
                     [=] { return ngon(dx / 2, dy / 2, n); }, 0.0, std::fmax(dx, dy) / 2,
                     static_cast<std::size_t>(n), 0});
    }
    // The regular n-gon of a given area A has the circumradius sqrt(2 A / (n sin(2 pi / n))).
    for (auto [area, n] : {std::pair{100.0, 4}, {1000.0, 64}, {5.0e5, 7}}) {
        const double r = std::sqrt(2.0 * area / (n * std::sin(2.0 * kPi / n)));
        v.push_back({"circle by area", [=] { return prim::circular_section_by_area(area, n); },
                     [=] { return ngon(r, r, n); }, 0.0, r, static_cast<std::size_t>(n), 0});
    }
    // Rectangle and right triangle with a corner at the origin.
    v.push_back({"rectangle", [] { return prim::rectangular_section(300, 200); }, [] { return rect(0, 0, 200, 300); },
                 0.0, 181, 4, 0});
    v.push_back({"triangle", [] { return prim::triangular_section(3, 4); },
                 [] { return triangle({0, 0}, {3, 0}, {0, 4}); }, 0.0, 3, 3, 0});
    // Cross: two arms; the fillets of the four re-entrant corners.
    v.push_back({"cruciform sharp", [] { return prim::cruciform_section(200, 100, 10, 0, 4); },
                 [] { return rect(-5, -100, 5, 100) + rect(-50, -5, -5, 5) + rect(5, -5, 50, 5); }, 0.0, 100, 12,
                 0});
    v.push_back({"cruciform r=5",
                 [] { return prim::cruciform_section(200, 100, 10, 5, 16); },
                 [] {
                     return rect(-5, -100, 5, 100) + rect(-50, -5, -5, 5) + rect(5, -5, 50, 5) +
                            spandrel({10, -10}, 5, 1) + spandrel({10, 10}, 5, 2) + spandrel({-10, 10}, 5, 3) +
                            spandrel({-10, -10}, 5, 0);
                 },
                 4 * chord_area(5, 16), 100, 8 + 4 * 16, 0});
    // Rolled shapes.
    v.push_back({"i sharp", [] { return steel::i_section(200, 100, 10, 6, 0, 4); },
                 [] { return rect(0, 0, 100, 10) + rect(0, 190, 100, 200) + rect(47, 10, 53, 190); }, 0.0, 112, 12,
                 0});
    v.push_back({"i r=10",
                 [] { return steel::i_section(200, 100, 10, 6, 10, 8); },
                 [] {
                     return rect(0, 0, 100, 10) + rect(0, 190, 100, 200) + rect(47, 10, 53, 190) +
                            spandrel({63, 20}, 10, 2) + spandrel({63, 180}, 10, 1) + spandrel({37, 180}, 10, 0) +
                            spandrel({37, 20}, 10, 3);
                 },
                 4 * chord_area(10, 8), 112, 40, 0});
    v.push_back({"channel sharp", [] { return steel::channel_section(200, 75, 10, 6, 0, 4); },
                 [] { return rect(0, 0, 75, 10) + rect(0, 190, 75, 200) + rect(0, 10, 6, 190); }, 0.0, 110, 8, 0});
    v.push_back({"channel r=8",
                 [] { return steel::channel_section(200, 75, 10, 6, 8, 12); },
                 [] {
                     return rect(0, 0, 75, 10) + rect(0, 190, 75, 200) + rect(0, 10, 6, 190) +
                            spandrel({14, 18}, 8, 2) + spandrel({14, 182}, 8, 1);
                 },
                 2 * chord_area(8, 12), 110, 6 + 2 * 12, 0});
    v.push_back({"tee sharp", [] { return steel::tee_section(100, 100, 10, 8, 0, 4); },
                 [] { return rect(0, 90, 100, 100) + rect(46, 0, 54, 90); }, 0.0, 90, 8, 0});
    v.push_back({"tee r=6",
                 [] { return steel::tee_section(100, 100, 10, 8, 6, 10); },
                 [] { return rect(0, 90, 100, 100) + rect(46, 0, 54, 90) + spandrel({60, 84}, 6, 1) + spandrel({40, 84}, 6, 0); },
                 2 * chord_area(6, 10), 90, 6 + 2 * 10, 0});
    v.push_back({"angle sharp", [] { return steel::angle_section(100, 80, 10, 0, 0, 4); },
                 [] { return rect(0, 0, 80, 10) + rect(0, 10, 10, 100); }, 0.0, 100, 6, 0});
    // Root fillet added, the two toe roundings taken away.
    v.push_back({"angle r_r=8 r_t=4",
                 [] { return steel::angle_section(100, 80, 10, 8, 4, 12); },
                 [] {
                     return rect(0, 0, 80, 10) + rect(0, 10, 10, 100) + spandrel({18, 18}, 8, 2) -
                            spandrel({76, 6}, 4, 0) - spandrel({6, 96}, 4, 0);
                 },
                 chord_area(8, 12) + 2 * chord_area(4, 12), 100, 3 + 3 * 12, 0});
    v.push_back({"angle flush toe",
                 [] { return steel::angle_section(100, 80, 10, 5, 10, 12); },
                 [] {
                     return rect(0, 0, 80, 10) + rect(0, 10, 10, 100) + spandrel({15, 15}, 5, 2) -
                            spandrel({70, 0}, 10, 0) - spandrel({0, 90}, 10, 0);
                 },
                 chord_area(5, 12) + 2 * chord_area(10, 12), 100, 1 + 3 * 12, 0});
    // Bulb flat without radii: the web and the triangle of the 30-degree flank.
    v.push_back({"bulb sharp", [] { return steel::bulb_section(200, 30, 10, 0, 4); },
                 [] {
                     const double tan30 = std::tan(kPi / 6);
                     return rect(-5, 0, 5, 200) + triangle({5, 200 - 30 * tan30}, {35, 200}, {5, 200});
                 },
                 0.0, 200, 5, 0});
    // Cold-formed: straight parts and bends of concentric radii, outer r_out and inner r_out - t.
    v.push_back({"cee sharp", [] { return steel::cee_section(200, 75, 20, 2, 0, 4); },
                 [] {
                     return rect(0, 0, 2, 200) + rect(2, 0, 75, 2) + rect(2, 198, 75, 200) + rect(73, 2, 75, 20) +
                            rect(73, 180, 75, 198);
                 },
                 0.0, 110, 12, 0});
    v.push_back({"cee long lips",
                 [] { return steel::cee_section(200, 75, 20, 2, 5, 9); },
                 [] {
                     return rect(0, 5, 2, 195) + rect(5, 0, 70, 2) + rect(5, 198, 70, 200) + rect(73, 5, 75, 20) +
                            rect(73, 180, 75, 195) + sector({5, 5}, 3, 5, kPi, 3 * kQ) +
                            sector({70, 5}, 3, 5, 3 * kQ, 4 * kQ) + sector({70, 195}, 3, 5, 0, kQ) +
                            sector({5, 195}, 3, 5, kQ, kPi);
                 },
                 4 * (chord_area(5, 9) + chord_area(3, 9)), 110, 8 * 9 + 4, 0});
    v.push_back({"cee short lips",
                 [] { return steel::cee_section(200, 75, 4, 2, 5, 9); },
                 [] {
                     return rect(0, 5, 2, 195) + rect(5, 0, 71, 2) + rect(5, 198, 71, 200) +
                            sector({5, 5}, 3, 5, kPi, 3 * kQ) + sector({71, 4}, 2, 4, 3 * kQ, 4 * kQ) +
                            sector({71, 196}, 2, 4, 0, kQ) + sector({5, 195}, 3, 5, kQ, kPi);
                 },
                 2 * (chord_area(5, 9) + chord_area(3, 9) + chord_area(4, 9) + chord_area(2, 9)), 110, 8 * 9, 0});
    v.push_back({"cee no lips",
                 [] { return steel::cee_section(200, 75, 2, 2, 5, 9); },
                 [] {
                     return rect(0, 5, 2, 195) + rect(5, 0, 75, 2) + rect(5, 198, 75, 200) +
                            sector({5, 5}, 3, 5, kPi, 3 * kQ) + sector({5, 195}, 3, 5, kQ, kPi);
                 },
                 2 * (chord_area(5, 9) + chord_area(3, 9)), 110, 4 * 9 + 4, 0});
    v.push_back({"zed sharp", [] { return steel::zed_section(200, 60, 75, 20, 2, 0, 4); },
                 [] {
                     return rect(0, 0, 2, 200) + rect(2, 0, 75, 2) + rect(73, 2, 75, 20) + rect(-58, 198, 0, 200) +
                            rect(-58, 180, -56, 198);
                 },
                 0.0, 110, 12, 0});
    v.push_back({"zed long lips",
                 [] { return steel::zed_section(200, 60, 75, 20, 2, 5, 9); },
                 [] {
                     return rect(0, 5, 2, 195) + rect(5, 0, 70, 2) + rect(73, 5, 75, 20) + rect(-53, 198, -3, 200) +
                            rect(-58, 180, -56, 195) + sector({5, 5}, 3, 5, kPi, 3 * kQ) +
                            sector({70, 5}, 3, 5, 3 * kQ, 4 * kQ) + sector({-3, 195}, 3, 5, 0, kQ) +
                            sector({-53, 195}, 3, 5, kQ, kPi);
                 },
                 4 * (chord_area(5, 9) + chord_area(3, 9)), 110, 8 * 9 + 4, 0});
    // Hollow shapes.
    v.push_back({"chs", [] { return steel::circular_hollow_section(100, 10, 64); },
                 [] { return ngon(50, 50, 64) - ngon(40, 40, 64); }, 0.0, 50, 64, 64});
    v.push_back({"ehs", [] { return steel::elliptical_hollow_section(200, 100, 10, 48); },
                 [] { return ngon(100, 50, 48) - ngon(90, 40, 48); }, 0.0, 100, 48, 48});
    v.push_back({"rhs sharp", [] { return steel::rectangular_hollow_section(200, 100, 10, 0, 4); },
                 [] { return rect(0, 0, 100, 200) - rect(10, 10, 90, 190); }, 0.0, 112, 4, 4});
    v.push_back({"rhs r_out=15",
                 [] { return steel::rectangular_hollow_section(200, 100, 10, 15, 8); },
                 [] { return rounded_rect(0, 0, 100, 200, 15) - rounded_rect(10, 10, 90, 190, 5); },
                 4 * (chord_area(15, 8) + chord_area(5, 8)), 112, 32, 32});
    v.push_back({"rhs sharp inside",
                 [] { return steel::rectangular_hollow_section(200, 100, 10, 8, 8); },
                 [] { return rounded_rect(0, 0, 100, 200, 8) - rect(10, 10, 90, 190); }, 4 * chord_area(8, 8), 112,
                 32, 4});
    v.push_back({"box girder square", [] { return steel::box_girder_section(100, 50, 50, 10, 10, 5); },
                 [] { return rect(0, 0, 50, 100) - rect(5, 10, 45, 90); }, 1e-9, 56, 4, 4});
    // Webs inclined 2:1, normal thickness 100, so 100 / sin(atan 2) = 50 sqrt 5 wide horizontally.
    v.push_back({"box girder trapezoid", [] { return steel::box_girder_section(1000, 2000, 1000, 200, 150, 100); },
                 [] {
                     const double f = 50 * std::sqrt(5.0);
                     const Point b0{425 + f, 150}, b1{1575 - f, 150}, t1{1900 - f, 800}, t0{100 + f, 800};
                     return triangle({500, 0}, {1500, 0}, {2000, 1000}) + triangle({500, 0}, {2000, 1000}, {0, 1000}) -
                            triangle(b0, b1, t1) - triangle(b0, t1, t0);
                 },
                 1e-6, 1200, 4, 4});
    return v;
}

// A test name from a row's name, each character but letters and digits made '_', and its index.
template <class Row>
std::string row_name(const ::testing::TestParamInfo<Row>& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Library, ShapeClosedForm, ::testing::ValuesIn(closed_forms()), row_name<ClosedForm>);

// A fillet count below 2 draws each arc with a radius as its chord, from tangent point to tangent
// point, exactly as a count of 2 does: the shape with every corner cut square across. Its
// expected integrals are the straight parts plus (re-entrant corner) or less (convex corner) the
// triangle of the corner and its two tangent points, and for a bend the band between its two
// chords; its area is also the truly rounded shape's, less or plus the circular segments
// r^2 / 2 (s - sin s) that the chords cut off or fill in.
struct ChordDrawn {
    const char* name;
    std::function<Result<Geometry>(std::uint64_t n_r)> make;
    std::function<Integrals()> chords;   // each arc drawn as its chord
    std::function<Integrals()> rounded;  // each arc a true arc
    double segments;                     // chord-drawn area less the rounded one
    double reach;
    std::size_t outer_points;
    std::size_t hole_points;  // 0: no hole
};

std::ostream& operator<<(std::ostream& os, const ChordDrawn& c) { return os << c.name; }

class FilletCountBelowTwo : public ::testing::TestWithParam<ChordDrawn> {};

TEST_P(FilletCountBelowTwo, DrawsEachArcAsItsChord) {
    const ChordDrawn& c = GetParam();
    const Geometry two = must(c.make(2));
    for (std::uint64_t n_r : {0u, 1u, 2u}) {
        SCOPED_TRACE("n_r = " + std::to_string(n_r));
        const Geometry g = must(c.make(n_r));
        expect_integrals(g, c.chords(), 0.0, c.reach);
        EXPECT_NEAR(g.net_area(), c.rounded().a + c.segments, 1e-12 * g.net_area());
        const auto out = outers(g), in = holes(g);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].size(), c.outer_points);
        EXPECT_TRUE(same_cycle(out[0], outers(two)[0], 0.0));
        ASSERT_EQ(in.size(), c.hole_points == 0 ? 0u : 1u);
        if (c.hole_points != 0) {
            EXPECT_EQ(in[0].size(), c.hole_points);
            EXPECT_TRUE(same_cycle(in[0], holes(two)[0], 0.0));
        }
    }
}

// The circular segment between a chord and its arc of radius r and sweep s.
double segment(double r, double s = kPi / 2.0) { return chord_area(r, 2, s); }

std::vector<ChordDrawn> chord_drawn() {
    std::vector<ChordDrawn> v;
    const auto i_body = [] { return rect(0, 0, 100, 10) + rect(0, 190, 100, 200) + rect(47, 10, 53, 190); };
    v.push_back({"i", [](std::uint64_t n) { return steel::i_section(200, 100, 10, 6, 10, n); },
                 [=] {
                     return i_body() + chamfer({63, 20}, 10, 2) + chamfer({63, 180}, 10, 1) +
                            chamfer({37, 180}, 10, 0) + chamfer({37, 20}, 10, 3);
                 },
                 [=] {
                     return i_body() + spandrel({63, 20}, 10, 2) + spandrel({63, 180}, 10, 1) +
                            spandrel({37, 180}, 10, 0) + spandrel({37, 20}, 10, 3);
                 },
                 4 * segment(10), 112, 8 + 4 * 2, 0});
    const auto channel_body = [] { return rect(0, 0, 75, 10) + rect(0, 190, 75, 200) + rect(0, 10, 6, 190); };
    v.push_back({"channel", [](std::uint64_t n) { return steel::channel_section(200, 75, 10, 6, 8, n); },
                 [=] { return channel_body() + chamfer({14, 18}, 8, 2) + chamfer({14, 182}, 8, 1); },
                 [=] { return channel_body() + spandrel({14, 18}, 8, 2) + spandrel({14, 182}, 8, 1); },
                 2 * segment(8), 110, 6 + 2 * 2, 0});
    const auto tee_body = [] { return rect(0, 90, 100, 100) + rect(46, 0, 54, 90); };
    v.push_back({"tee", [](std::uint64_t n) { return steel::tee_section(100, 100, 10, 8, 6, n); },
                 [=] { return tee_body() + chamfer({60, 84}, 6, 1) + chamfer({40, 84}, 6, 0); },
                 [=] { return tee_body() + spandrel({60, 84}, 6, 1) + spandrel({40, 84}, 6, 0); },
                 2 * segment(6), 90, 6 + 2 * 2, 0});
    // The root fillet re-entrant, the two toes convex.
    const auto angle_body = [] { return rect(0, 0, 80, 10) + rect(0, 10, 10, 100); };
    v.push_back({"angle", [](std::uint64_t n) { return steel::angle_section(100, 80, 10, 8, 4, n); },
                 [=] {
                     return angle_body() + chamfer({18, 18}, 8, 2) - chamfer({76, 6}, 4, 0) - chamfer({6, 96}, 4, 0);
                 },
                 [=] {
                     return angle_body() + spandrel({18, 18}, 8, 2) - spandrel({76, 6}, 4, 0) - spandrel({6, 96}, 4, 0);
                 },
                 segment(8) - 2 * segment(4), 100, 3 + 3 * 2, 0});
    v.push_back({"angle flush toe", [](std::uint64_t n) { return steel::angle_section(100, 80, 10, 5, 10, n); },
                 [=] {
                     return angle_body() + chamfer({15, 15}, 5, 2) - chamfer({70, 0}, 10, 0) - chamfer({0, 90}, 10, 0);
                 },
                 [=] {
                     return angle_body() + spandrel({15, 15}, 5, 2) - spandrel({70, 0}, 10, 0) -
                            spandrel({0, 90}, 10, 0);
                 },
                 segment(5) - 2 * segment(10), 100, 1 + 3 * 2, 0});
    const auto cross = [] { return rect(-5, -100, 5, 100) + rect(-50, -5, -5, 5) + rect(5, -5, 50, 5); };
    v.push_back({"cruciform", [](std::uint64_t n) { return prim::cruciform_section(200, 100, 10, 5, n); },
                 [=] {
                     return cross() + chamfer({10, -10}, 5, 1) + chamfer({10, 10}, 5, 2) + chamfer({-10, 10}, 5, 3) +
                            chamfer({-10, -10}, 5, 0);
                 },
                 [=] {
                     return cross() + spandrel({10, -10}, 5, 1) + spandrel({10, 10}, 5, 2) +
                            spandrel({-10, 10}, 5, 3) + spandrel({-10, -10}, 5, 0);
                 },
                 4 * segment(5), 100, 8 + 4 * 2, 0});
    // Bends: the outer chord cuts off a segment of radius r_out, the inner one fills in one of
    // radius r_out - t.
    using Band = Integrals (*)(Point, double, double, double, double);
    const auto cee_long = [](Band band) {
        return rect(0, 5, 2, 195) + rect(5, 0, 70, 2) + rect(5, 198, 70, 200) + rect(73, 5, 75, 20) +
               rect(73, 180, 75, 195) + band({5, 5}, 3, 5, kPi, 3 * kQ) + band({70, 5}, 3, 5, 3 * kQ, 4 * kQ) +
               band({70, 195}, 3, 5, 0, kQ) + band({5, 195}, 3, 5, kQ, kPi);
    };
    v.push_back({"cee long lips", [](std::uint64_t n) { return steel::cee_section(200, 75, 20, 2, 5, n); },
                 [=] { return cee_long(chord_sector); }, [=] { return cee_long(sector); },
                 4 * (segment(3) - segment(5)), 110, 8 * 2 + 4, 0});
    const auto cee_short = [](Band band) {
        return rect(0, 5, 2, 195) + rect(5, 0, 71, 2) + rect(5, 198, 71, 200) + band({5, 5}, 3, 5, kPi, 3 * kQ) +
               band({71, 4}, 2, 4, 3 * kQ, 4 * kQ) + band({71, 196}, 2, 4, 0, kQ) + band({5, 195}, 3, 5, kQ, kPi);
    };
    v.push_back({"cee short lips", [](std::uint64_t n) { return steel::cee_section(200, 75, 4, 2, 5, n); },
                 [=] { return cee_short(chord_sector); }, [=] { return cee_short(sector); },
                 2 * (segment(3) - segment(5) + segment(2) - segment(4)), 110, 8 * 2, 0});
    const auto zed_long = [](Band band) {
        return rect(0, 5, 2, 195) + rect(5, 0, 70, 2) + rect(73, 5, 75, 20) + rect(-53, 198, -3, 200) +
               rect(-58, 180, -56, 195) + band({5, 5}, 3, 5, kPi, 3 * kQ) + band({70, 5}, 3, 5, 3 * kQ, 4 * kQ) +
               band({-3, 195}, 3, 5, 0, kQ) + band({-53, 195}, 3, 5, kQ, kPi);
    };
    v.push_back({"zed long lips", [](std::uint64_t n) { return steel::zed_section(200, 60, 75, 20, 2, 5, n); },
                 [=] { return zed_long(chord_sector); }, [=] { return zed_long(sector); },
                 4 * (segment(3) - segment(5)), 110, 8 * 2 + 4, 0});
    // Both rings cut at the four corners: the outer one loses, the hole gives back.
    v.push_back({"rhs", [](std::uint64_t n) { return steel::rectangular_hollow_section(200, 100, 10, 15, n); },
                 [] { return chamfered_rect(0, 0, 100, 200, 15) - chamfered_rect(10, 10, 90, 190, 5); },
                 [] { return rounded_rect(0, 0, 100, 200, 15) - rounded_rect(10, 10, 90, 190, 5); },
                 4 * (segment(5) - segment(15)), 112, 4 * 2, 4 * 2});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Library, FilletCountBelowTwo, ::testing::ValuesIn(chord_drawn()), row_name<ChordDrawn>);

TEST(Primitives, CircleVerticesAndConvergenceFromBelow) {
    const Geometry square = must(prim::circular_section(100, 4));
    EXPECT_TRUE(same_cycle(outers(square)[0], {{50, 0}, {0, 50}, {-50, 0}, {0, -50}}));
    double previous = 0.0;
    for (int n : {8, 32, 128, 512}) {
        const double a = must(prim::circular_section(100, n)).net_area();
        EXPECT_GT(a, previous);
        EXPECT_LT(a, kPi * 2500);
        previous = a;
    }
    EXPECT_NEAR(previous, kPi * 2500, kPi * 2500 * 1e-4);
}

TEST(Primitives, EllipseStartsOnThePositiveXAxisAndSpansItsAxes) {
    const Geometry e = must(prim::elliptical_section(200, 100, 32));
    EXPECT_EQ(count_near(outers(e)[0], {100, 0}), 1u);
    const Bounds b = e.bounds();
    EXPECT_NEAR(b.xmin, -100, 1e-9);
    EXPECT_NEAR(b.xmax, 100, 1e-9);
    EXPECT_NEAR(b.ymin, -50, 1e-9);
    EXPECT_NEAR(b.ymax, 50, 1e-9);
}

TEST(Primitives, CircleByAreaOfFourIsTheSquareWithCornersOnTheAxes) {
    const Geometry square = must(prim::circular_section_by_area(100, 4));
    const double h = std::sqrt(50.0);  // half the diagonal of the square of side 10
    EXPECT_TRUE(same_cycle(outers(square)[0], {{h, 0}, {0, h}, {-h, 0}, {0, -h}}, 1e-12));
    // Counts below three fail as the circle does, naming the count.
    for (std::uint64_t n : {0u, 2u}) {
        const auto degenerate = prim::circular_section_by_area(100, n);
        ASSERT_FALSE(degenerate);
        EXPECT_EQ(degenerate.error().kind, ErrorKind::DegeneratePolygon);
        EXPECT_EQ(degenerate.error().detail, "contour has " + std::to_string(n) + " vertices (minimum 3)");
    }
}

TEST(Primitives, RectangleAndTriangleStandOnTheOrigin) {
    const Bounds b = must(prim::rectangular_section(300, 200)).bounds();
    EXPECT_EQ(b.xmin, 0);
    EXPECT_EQ(b.xmax, 200);  // the width b along x
    EXPECT_EQ(b.ymin, 0);
    EXPECT_EQ(b.ymax, 300);  // the depth d along y
    EXPECT_TRUE(same_cycle(outers(must(prim::triangular_section(3, 4)))[0], {{0, 0}, {3, 0}, {0, 4}}));
    // A side of no length is refused by name.
    const auto flat = prim::rectangular_section(0, 200);
    ASSERT_FALSE(flat);
    EXPECT_EQ(flat.error().message(), "degenerate polygon: rectangular_section: d must be a finite positive value, got 0");
    const auto mirrored = prim::triangular_section(-3, 4);
    ASSERT_FALSE(mirrored);
    EXPECT_EQ(mirrored.error().message(), "degenerate polygon: triangular_section: b must be a finite positive value, got -3");
}

TEST(Primitives, CruciformBoundsAndRoundedPointCount) {
    const Geometry sharp = must(prim::cruciform_section(200, 100, 10, 0, 4));
    const Bounds b = sharp.bounds();
    EXPECT_EQ(b.xmin, -50);
    EXPECT_EQ(b.xmax, 50);
    EXPECT_EQ(b.ymin, -100);
    EXPECT_EQ(b.ymax, 100);
    // With four points per fillet the excess over 2900 is a little more than 4 (1 - pi/4) 25.
    const double excess = must(prim::cruciform_section(200, 100, 10, 5, 4)).net_area() - 2900;
    EXPECT_GT(excess, 4 * (1 - kPi / 4) * 25);
    EXPECT_NEAR(excess, 4 * (1 - kPi / 4) * 25, 4 * chord_area(5, 4) + 1e-9);
}

TEST(RolledShapes, SharpRingsAreTheDrawnCorners) {
    EXPECT_TRUE(same_cycle(outers(must(steel::angle_section(100, 80, 10, 0, 0, 4)))[0],
                           {{0, 0}, {80, 0}, {80, 10}, {10, 10}, {10, 100}, {0, 100}}));
    EXPECT_TRUE(same_cycle(outers(must(steel::i_section(200, 100, 10, 6, 0, 4)))[0],
                           {{0, 0}, {100, 0}, {100, 10}, {53, 10}, {53, 190}, {100, 190}, {100, 200}, {0, 200},
                            {0, 190}, {47, 190}, {47, 10}, {0, 10}}));
    // The channel opens towards +x with the web on the left.
    EXPECT_TRUE(same_cycle(outers(must(steel::channel_section(200, 75, 10, 6, 0, 4)))[0],
                           {{0, 0}, {75, 0}, {75, 10}, {6, 10}, {6, 190}, {75, 190}, {75, 200}, {0, 200}}));
    const double tan30 = std::tan(kPi / 6);
    EXPECT_TRUE(same_cycle(outers(must(steel::bulb_section(200, 30, 10, 0, 4)))[0],
                           {{-5, 0}, {5, 0}, {5, 200 - 30 * tan30}, {35, 200}, {-5, 200}}));
}

TEST(RolledShapes, AngleFlushToe) {
    // A toe radius equal to the thickness: the toe arcs start at (80, 0) and end at (0, 100),
    // and the outer corner points are not repeated.
    const Ring ring = outers(must(steel::angle_section(100, 80, 10, 5, 10, 4)))[0];
    EXPECT_EQ(ring.size(), 1u + 3 * 4);
    EXPECT_EQ(count_near(ring, {80, 0}), 1u);
    EXPECT_EQ(count_near(ring, {0, 100}), 1u);
    EXPECT_EQ(count_near(ring, {70, 10}), 1u);
}

// The bulb's corners meet the straight lines at tangent points: the area is that of the
// polygon of those lines, plus the 60-degree root fillet, less the 60-degree and 90-degree
// roundings; the two 60-degree terms cancel.
TEST(RolledShapes, BulbWithRadiiIsTangentToItsStraightFaces) {
    const double d = 200, b = 30, t = 10, r = 4;
    const std::uint64_t n_r = 24;
    const double tan30 = std::tan(kPi / 6);
    // The flank touches the bulb rounding at -60 degrees and rises at 30 degrees.
    const Point touch{b + t / 2 - r + r / 2, d - r - r * std::sqrt(3.0) / 2};
    const double y_face = touch.y + (r / 2) * tan30;         // meets x = b + t/2
    const double y_root = touch.y - (b - r / 2) * tan30;     // meets x = t/2
    const double corner_polygon = t * d + b * (d - (y_face + y_root) / 2);
    const double exact = corner_polygon - r * r * (1 - kPi / 4);
    const Geometry g = must(steel::bulb_section(d, b, t, r, n_r));
    const double chords = 2 * chord_area(r, n_r, kPi / 3) + chord_area(r, n_r);
    EXPECT_NEAR(g.net_area(), exact, chords);
    EXPECT_EQ(outers(g)[0].size(), 2 + 3 * n_r);
    const Bounds bb = g.bounds();
    EXPECT_NEAR(bb.xmax, b + t / 2, 1e-12);
    EXPECT_NEAR(bb.ymax, d, 1e-12);
    EXPECT_NEAR(bb.xmin, -t / 2, 1e-12);
}

// With its arcs drawn as chords the bulb loses, from the polygon of its straight lines, the
// triangle each chord cuts off a corner. The triangle of a corner whose arc of radius r sweeps s
// has two sides r tan(s/2) at the angle pi - s: r^2 tan^2(s/2) sin(s) / 2, r^2 / 2 for the
// 90-degree top corner, and the 60-degree root fillet adds what the 60-degree rounding removes.
TEST(RolledShapes, BulbWithFewerThanTwoPointsPerArcCutsItsCornersByChords) {
    const double d = 200, b = 30, t = 10, r = 4;
    const double tan30 = std::tan(kPi / 6);
    const Point touch{b + t / 2 - r + r / 2, d - r - r * std::sqrt(3.0) / 2};
    const double y_face = touch.y + (r / 2) * tan30;
    const double y_root = touch.y - (b - r / 2) * tan30;
    const double corner_polygon = t * d + b * (d - (y_face + y_root) / 2);
    const auto cut = [&](double s) { return r * r * std::pow(std::tan(s / 2), 2) * std::sin(s) / 2; };
    const double chords = corner_polygon + cut(kPi / 3) - cut(kPi / 3) - cut(kPi / 2);
    EXPECT_NEAR(cut(kPi / 2), r * r / 2, 1e-12);
    // The same from the truly rounded bulb: the chords fill in the root fillet's segment and cut
    // off the roundings' ones.
    const double rounded = corner_polygon - r * r * (1 - kPi / 4);
    const double segments = segment(r, kPi / 3) - segment(r, kPi / 3) - segment(r);
    const Ring two = outers(must(steel::bulb_section(d, b, t, r, 2)))[0];
    for (std::uint64_t n_r : {0u, 1u, 2u}) {
        SCOPED_TRACE("n_r = " + std::to_string(n_r));
        const Geometry g = must(steel::bulb_section(d, b, t, r, n_r));
        EXPECT_NEAR(g.net_area(), chords, 1e-9);
        EXPECT_NEAR(g.net_area(), rounded + segments, 1e-9);
        EXPECT_EQ(outers(g)[0].size(), 2 + 3 * 2u);
        EXPECT_TRUE(same_cycle(outers(g)[0], two, 0.0));
    }
}

TEST(ColdFormed, SharpCeeRingAndZedExtent) {
    EXPECT_TRUE(same_cycle(outers(must(steel::cee_section(200, 75, 20, 2, 0, 4)))[0],
                           {{0, 0}, {75, 0}, {75, 20}, {73, 20}, {73, 2}, {2, 2}, {2, 198}, {73, 198}, {73, 180},
                            {75, 180}, {75, 200}, {0, 200}}));
    const Geometry zed = must(steel::zed_section(200, 60, 75, 20, 2, 0, 4));
    const Bounds b = zed.bounds();
    EXPECT_EQ(b.xmin, -58);
    EXPECT_EQ(b.xmax, 75);
    EXPECT_EQ(b.ymin, 0);
    EXPECT_EQ(b.ymax, 200);
}

// Lips of half the depth meet and close the channel into a box; a hair shorter, they leave it
// open. A long lip is 2 thick and l - t clear of the flange, a short one is all bend.
TEST(ColdFormed, CeeLipsMeetingAtHalfTheDepthAreRefused) {
    const struct {
        double d, b, l, t, r_out;
    } meeting[] = {{200, 75, 100, 2, 0}, {200, 75, 100, 2, 5}, {20, 30, 10, 2, 10}};
    for (const auto& c : meeting) {
        const auto closed = steel::cee_section(c.d, c.b, c.l, c.t, c.r_out, 4);
        ASSERT_FALSE(closed);
        EXPECT_EQ(closed.error().message(),
                  "degenerate polygon: cee_section: lips l meet or cross (2 l must be less than the depth d)");
    }
    const double l = 99.999;
    EXPECT_NEAR(must(steel::cee_section(200, 75, l, 2, 0, 4)).net_area(), 200 * 2 + 2 * 73 * 2 + 2 * (l - 2) * 2,
                1e-9);
    // Short lips of radius 9.999 (inner 7.999) a hair apart, the web's bends of radius 10 (inner 8)
    // meeting at mid-depth, drawn as chords: each bend is the band between its two chords, two
    // right triangles from the centre, (r_out^2 - r_in^2) / 2; the flanges run from 10 to b - l.
    const double ls = 9.999;
    EXPECT_NEAR(must(steel::cee_section(20, 30, ls, 2, 10, 2)).net_area(),
                2 * (10 * 10 - 8 * 8) / 2.0 + 2 * (30 - ls - 10) * 2 + 2 * (ls * ls - (ls - 2) * (ls - 2)) / 2.0, 1e-9);
}

// A lip below 0 is refused by name, as a radius below 0 is; a lip of 0 (of either sign) is none.
TEST(ColdFormed, NegativeLipRefusedAndZeroLipNone) {
    const auto cee = steel::cee_section(200, 75, -1, 2, 0, 4);
    ASSERT_FALSE(cee);
    EXPECT_EQ(cee.error().message(), "degenerate polygon: cee_section: l must be a finite non-negative value, got -1");
    const auto zed = steel::zed_section(200, 60, 75, -1e-9, 2, 0, 4);
    ASSERT_FALSE(zed);
    EXPECT_EQ(zed.error().message(),
              "degenerate polygon: zed_section: l must be a finite non-negative value, got -0.000000001");
    for (double none : {0.0, -0.0}) {
        // The web 200 x 2 and the flanges 73 x 2 of the cee; the zed's reach x = 75 and x = -58.
        EXPECT_EQ(must(steel::cee_section(200, 75, none, 2, 0, 4)).net_area(), 200 * 2 + 2 * 73 * 2);
        EXPECT_EQ(must(steel::zed_section(200, 60, 75, none, 2, 0, 4)).net_area(), 200 * 2 + 73 * 2 + 58 * 2);
    }
}

TEST(Hollow, RingsOfTheSharpAndRoundShapes) {
    const Geometry rhs = must(steel::rectangular_hollow_section(200, 100, 10, 0, 4));
    EXPECT_TRUE(same_cycle(outers(rhs)[0], {{0, 0}, {100, 0}, {100, 200}, {0, 200}}));
    // Stored holes run clockwise.
    EXPECT_TRUE(same_cycle(holes(rhs)[0], {{10, 190}, {90, 190}, {90, 10}, {10, 10}}));
    const Geometry chs = must(steel::circular_hollow_section(100, 10, 64));
    const Ring chs_outer = outers(chs)[0], chs_hole = holes(chs)[0];
    for (const Point& p : chs_outer) EXPECT_NEAR(std::hypot(p.x, p.y), 50, 1e-12);
    for (const Point& p : chs_hole) EXPECT_NEAR(std::hypot(p.x, p.y), 40, 1e-12);
    const Geometry ehs = must(steel::elliptical_hollow_section(200, 100, 10, 64));
    const Ring ehs_outer = outers(ehs)[0], ehs_hole = holes(ehs)[0];
    for (Point p : {Point{100, 0}, Point{0, 50}, Point{-100, 0}}) EXPECT_EQ(count_near(ehs_outer, p, 1e-12), 1u);
    for (Point p : {Point{90, 0}, Point{0, 40}, Point{0, -40}}) EXPECT_EQ(count_near(ehs_hole, p, 1e-12), 1u);
    const Geometry box = must(steel::box_girder_section(1000, 2000, 1000, 200, 150, 100));
    EXPECT_TRUE(same_cycle(outers(box)[0], {{500, 0}, {1500, 0}, {2000, 1000}, {0, 1000}}));
}

// The hole of the box girder keeps the web thickness square to the inclined web.
TEST(Hollow, BoxGirderWebThicknessIsNormalToTheWeb) {
    for (auto [bt, bb] : {std::pair{2000.0, 1000.0}, {800.0, 1400.0}}) {
        const double d = 1000, tw = 100;
        const Geometry g = must(steel::box_girder_section(d, bt, bb, 200, 150, tw));
        const Ring hole = holes(g)[0];
        const Ring outer = outers(g)[0];
        ASSERT_EQ(hole.size(), 4u);
        // Each hole vertex lies at distance tw from the nearest outer web line.
        for (const Point& p : hole) {
            double nearest = INFINITY;
            for (std::size_t i = 0; i < 4; ++i) {
                const Point a = outer[i], b = outer[(i + 1) % 4];
                if (a.y == b.y) continue;  // flanges
                const double len = std::hypot(b.x - a.x, b.y - a.y);
                nearest = std::fmin(nearest, std::fabs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / len);
            }
            EXPECT_NEAR(nearest, tw, 1e-9);
        }
    }
}

}  // namespace
}  // namespace tavrix
