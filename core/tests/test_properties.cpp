// Exact geometric and plastic properties against hand formulas for standard shapes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "shapes_for_tests.hpp"
#include "tavrix/ops.hpp"
#include "tavrix/properties.hpp"

using namespace tavrix;
using namespace tavrix::testing;

namespace {

constexpr double kPi = std::numbers::pi;

// Relative comparison (absolute near zero).
void expect_close(double actual, double expected, double rel, const char* what) {
    EXPECT_NEAR(actual, expected, rel * std::fmax(1.0, std::fabs(expected))) << what;
}

struct Expected {
    double area, cx, cy, ixx, iyy, ixy;
    double xmin, xmax, ymin, ymax;
    double perimeter;
};

// Everything GeometricResults derives from the tensor and the extreme fibres, written out
// from the definitions: principal moments as the eigenvalues of [[ixx, -ixy], [-ixy, iyy]],
// section moduli as I / distance to the extreme fibre, radii as sqrt(I / A).
void expect_geometric(const GeometricResults& r, const Expected& e, double rel = 1e-9) {
    expect_close(r.area, e.area, rel, "area");
    expect_close(r.cx, e.cx, rel, "cx");
    expect_close(r.cy, e.cy, rel, "cy");
    const double scale = std::fmax(e.ixx, e.iyy);
    EXPECT_NEAR(r.ixx_c, e.ixx, rel * scale) << "ixx_c";
    EXPECT_NEAR(r.iyy_c, e.iyy, rel * scale) << "iyy_c";
    EXPECT_NEAR(r.ixy_c, e.ixy, rel * scale) << "ixy_c";
    const double tr = e.ixx + e.iyy, det = e.ixx * e.iyy - e.ixy * e.ixy;
    const double disc = std::sqrt(tr * tr / 4 - det);
    EXPECT_NEAR(r.i11, tr / 2 + disc, rel * scale) << "i11";
    EXPECT_NEAR(r.i22, tr / 2 - disc, rel * scale) << "i22";
    expect_close(r.zxx_plus, e.ixx / (e.ymax - e.cy), rel, "zxx_plus");
    expect_close(r.zxx_minus, e.ixx / (e.cy - e.ymin), rel, "zxx_minus");
    expect_close(r.zyy_plus, e.iyy / (e.xmax - e.cx), rel, "zyy_plus");
    expect_close(r.zyy_minus, e.iyy / (e.cx - e.xmin), rel, "zyy_minus");
    expect_close(r.rx, std::sqrt(e.ixx / e.area), rel, "rx");
    expect_close(r.ry, std::sqrt(e.iyy / e.area), rel, "ry");
    expect_close(r.perimeter, e.perimeter, rel, "perimeter");
}

// Rotating the section by -phi_deg must bring its major principal axis onto x: the product
// moment vanishes and ixx_c becomes i11.
void expect_principal_angle_is_consistent(const Geometry& g, const GeometricResults& r) {
    auto turned = g.transformed(affine::rotation_deg(-r.phi_deg, {r.cx, r.cy}));
    ASSERT_TRUE(turned.has_value());
    const AreaMoments m = turned->area_moments();
    const double scale = r.i11;
    EXPECT_NEAR(m.ixy_c, 0.0, 1e-9 * scale);
    EXPECT_NEAR(m.ixx_c, r.i11, 1e-9 * scale);
    EXPECT_NEAR(m.iyy_c, r.i22, 1e-9 * scale);
}

// An I section of depth h, flange width b and thickness tf, web thickness tw, centred at 0.
struct ISection {
    double h = 300, b = 150, tf = 12, tw = 8;
    double hw() const { return h - 2 * tf; }
    double area() const { return 2 * b * tf + tw * hw(); }
    double ixx() const { return (b * h * h * h - (b - tw) * std::pow(hw(), 3)) / 12; }
    double iyy() const { return 2 * tf * b * b * b / 12 + hw() * tw * tw * tw / 12; }
    double zpl_xx() const { return b * tf * (h - tf) + tw * hw() * hw() / 4; }
    double zpl_yy() const { return 2 * tf * b * b / 4 + hw() * tw * tw / 4; }
    double perimeter() const { return 2 * h + 4 * b - 2 * tw; }
    Ring ring() const {
        const double x = b / 2, y = h / 2, w = tw / 2, f = y - tf;
        return {{-x, -y}, {x, -y}, {x, -f}, {w, -f}, {w, f},  {x, f},
                {x, y},   {-x, y}, {-x, f}, {-w, f}, {-w, -f}, {-x, -f}};
    }
};

}  // namespace

TEST(Geometric, RectangleOfThePartsExample) {
    const double b = 100, h = 50;
    const Geometry g = rect(0, 0, b, h);
    const GeometricResults r = properties::geometric(g);
    expect_geometric(r, {b * h, b / 2, h / 2, b * h * h * h / 12, h * b * b * b / 12, 0, 0, b, 0, h, 2 * (b + h)});
    // Wider than tall: the major axis is vertical, +90 degrees (never -90).
    EXPECT_EQ(r.phi_deg, 90.0);
    EXPECT_DOUBLE_EQ(r.zxx_plus, b * h * h / 6);
    EXPECT_DOUBLE_EQ(r.zyy_minus, h * b * b / 6);
    EXPECT_DOUBLE_EQ(r.rx, h / std::sqrt(12.0));
    EXPECT_DOUBLE_EQ(r.ry, b / std::sqrt(12.0));
    const PlasticResults p = properties::plastic(g, r).value();
    EXPECT_NEAR(p.y_pna, h / 2, 1e-9);
    EXPECT_NEAR(p.x_pna, b / 2, 1e-9);
    EXPECT_NEAR(p.sxx, b * h * h / 4, 1e-6);
    EXPECT_NEAR(p.syy, h * b * b / 4, 1e-6);
    EXPECT_NEAR(p.sf_xx, 1.5, 1e-12);
    EXPECT_NEAR(p.sf_yy, 1.5, 1e-12);
}

TEST(Geometric, PrincipalAngleOfSquaresAndTallRectangles) {
    EXPECT_EQ(properties::geometric(rect(0, 0, 40, 40)).phi_deg, 0.0);
    EXPECT_EQ(properties::geometric(rect(-20, -20, 20, 20)).phi_deg, 0.0);
    // Taller than wide: the major axis is horizontal.
    EXPECT_NEAR(properties::geometric(rect(0, 0, 50, 100)).phi_deg, 0.0, 1e-12);
}

TEST(Geometric, CircleAsRegularPolygon) {
    // n-gon of circumradius R, a vertex at 90 degrees so that ymax = R; the exact polygon
    // formulas: A = n R^2 sin(a) / 2, I = A R^2 (2 + cos a) / 12 with a = 2 pi / n.
    const int n = 256;
    const double R = 200, a = 2 * kPi / n, x0 = 500, y0 = -300;
    const Geometry g = make({ngon_ring(n, R, x0, y0, kPi / 2)});
    const double area = n * R * R * std::sin(a) / 2;
    const double i = area * R * R * (2 + std::cos(a)) / 12;
    // Vertex k at angle pi/2 + k a: the widest points are at k = n/4 (x = -R) and 3n/4.
    const GeometricResults r = properties::geometric(g);
    expect_geometric(r, {area, x0, y0, i, i, 0, x0 - R, x0 + R, y0 - R, y0 + R, 2 * n * R * std::sin(a / 2)});

    // Plastic modulus: twice the first moment of the half above the horizontal diameter.
    // The vertices sit at the angles k a (k = 0 .. n-1, since n is a multiple of 4); that
    // half is the fan of triangles (centre, v_k, v_k+1), k < n/2, each of area
    // R^2 sin(a) / 2 with its centroid a third of the way up its two outer vertices.
    double first_moment = 0;
    for (int k = 0; k < n / 2; ++k) {
        first_moment += R * R * std::sin(a) / 2 * R * (std::sin(k * a) + std::sin((k + 1) * a)) / 3;
    }
    const PlasticResults p = properties::plastic(g, r).value();
    EXPECT_NEAR(p.y_pna, y0, 1e-9);
    EXPECT_NEAR(p.x_pna, x0, 1e-9);
    EXPECT_NEAR(p.sxx, 2 * first_moment, 1e-9 * p.sxx);
    EXPECT_NEAR(p.syy, 2 * first_moment, 1e-9 * p.syy);
    // Close to the circle's 16 / (3 pi).
    EXPECT_NEAR(p.sf_xx, 16 / (3 * kPi), 2e-3);
    EXPECT_NEAR(p.sf_yy, 16 / (3 * kPi), 2e-3);
}

TEST(Geometric, HollowRectangleFromRingsAndByDifference) {
    const double B = 200, H = 300, t = 10;
    const double b = B - 2 * t, h = H - 2 * t;
    const Geometry from_rings = make({rect_ring(0, 0, B, H)}, {rect_ring(t, t, B - t, H - t)});
    auto by_difference = ops::combine(rect(0, 0, B, H), rect(t, t, B - t, H - t), ops::BoolOp::Difference);
    ASSERT_TRUE(by_difference.has_value());
    for (const Geometry* g : std::initializer_list<const Geometry*>{&from_rings, &*by_difference}) {
        const GeometricResults r = properties::geometric(*g);
        expect_geometric(r, {B * H - b * h, B / 2, H / 2, (B * H * H * H - b * h * h * h) / 12,
                             (H * B * B * B - h * b * b * b) / 12, 0, 0, B, 0, H, 2 * (B + H)});
        const PlasticResults p = properties::plastic(*g, r).value();
        EXPECT_NEAR(p.sxx, (B * H * H - b * h * h) / 4, 1e-9 * p.sxx);
        EXPECT_NEAR(p.syy, (H * B * B - h * b * b) / 4, 1e-9 * p.syy);
        EXPECT_NEAR(p.sf_xx, (B * H * H - b * h * h) / 4 / ((B * H * H * H - b * h * h * h) / 12 / (H / 2)), 1e-9);
    }
}

TEST(Geometric, ISectionFromOneRingAndFromBooleans) {
    const ISection s;
    const Geometry from_ring = make({s.ring()});
    // The same section as three united rectangles, and as a box less two side notches.
    auto united = ops::combine(rect(-s.b / 2, s.h / 2 - s.tf, s.b / 2, s.h / 2),
                               rect(-s.tw / 2, -s.h / 2 + s.tf, s.tw / 2, s.h / 2 - s.tf), ops::BoolOp::Union);
    ASSERT_TRUE(united.has_value());
    united = ops::combine(*united, rect(-s.b / 2, -s.h / 2, s.b / 2, -s.h / 2 + s.tf), ops::BoolOp::Union);
    ASSERT_TRUE(united.has_value());
    auto notched = ops::combine(rect(-s.b / 2, -s.h / 2, s.b / 2, s.h / 2),
                                make({rect_ring(-s.b, -s.h / 2 + s.tf, -s.tw / 2, s.h / 2 - s.tf),
                                      rect_ring(s.tw / 2, -s.h / 2 + s.tf, s.b, s.h / 2 - s.tf)}),
                                ops::BoolOp::Difference);
    ASSERT_TRUE(notched.has_value());
    for (const Geometry* g : std::initializer_list<const Geometry*>{&from_ring, &*united, &*notched}) {
        const GeometricResults r = properties::geometric(*g);
        expect_geometric(r, {s.area(), 0, 0, s.ixx(), s.iyy(), 0, -s.b / 2, s.b / 2, -s.h / 2, s.h / 2, s.perimeter()});
        EXPECT_NEAR(r.phi_deg, 0.0, 1e-9);
        const PlasticResults p = properties::plastic(*g, r).value();
        EXPECT_NEAR(p.y_pna, 0.0, 1e-9);
        EXPECT_NEAR(p.x_pna, 0.0, 1e-9);
        EXPECT_NEAR(p.sxx, s.zpl_xx(), 1e-9 * s.zpl_xx());
        EXPECT_NEAR(p.syy, s.zpl_yy(), 1e-9 * s.zpl_yy());
        EXPECT_NEAR(p.sf_xx, s.zpl_xx() / (s.ixx() / (s.h / 2)), 1e-9);
        EXPECT_NEAR(p.sf_yy, s.zpl_yy() / (s.iyy() / (s.b / 2)), 1e-9);
    }
}

TEST(Geometric, TeeSectionWithAxisInTheFlange) {
    // Flange b x tf on top of a web tw x hw standing on y = 0.
    const double b = 200, tf = 20, tw = 10, hw = 180;
    const double af = b * tf, aw = tw * hw, area = af + aw;
    const double cy = (af * (hw + tf / 2) + aw * hw / 2) / area;
    const double ixx = b * tf * tf * tf / 12 + af * std::pow(hw + tf / 2 - cy, 2) + tw * hw * hw * hw / 12 +
                       aw * std::pow(hw / 2 - cy, 2);
    const double iyy = tf * b * b * b / 12 + hw * tw * tw * tw / 12;
    const Geometry g = make({{{-tw / 2, 0}, {tw / 2, 0}, {tw / 2, hw}, {b / 2, hw}, {b / 2, hw + tf},
                              {-b / 2, hw + tf}, {-b / 2, hw}, {-tw / 2, hw}}});
    const GeometricResults r = properties::geometric(g);
    expect_geometric(r, {area, 0, cy, ixx, iyy, 0, -b / 2, b / 2, 0, hw + tf, 2 * (hw + tf) + 2 * b});
    // Half the area (2900) exceeds the web (1800): the equal-area axis cuts the flange at
    // hw + (A/2 - aw) / b; the plastic modulus sums |area x lever| of the four pieces.
    const double y_pna = hw + (area / 2 - aw) / b;
    const double below_f = y_pna - hw, above_f = hw + tf - y_pna;
    const double sxx = aw * (y_pna - hw / 2) + b * below_f * below_f / 2 + b * above_f * above_f / 2;
    const PlasticResults p = properties::plastic(g, r).value();
    EXPECT_NEAR(p.y_pna, y_pna, 1e-9);
    EXPECT_NE(p.y_pna, r.cy);
    EXPECT_NEAR(p.sxx, sxx, 1e-9 * sxx);
    EXPECT_NEAR(p.syy, tf * b * b / 4 + hw * tw * tw / 4, 1e-9 * p.syy);
    EXPECT_NEAR(p.sf_xx, sxx / std::fmin(ixx / (hw + tf - cy), ixx / cy), 1e-9);
}

TEST(Geometric, AngleSectionHasAProductMomentAndATiltedPrincipalAxis) {
    // Unequal angle: vertical leg t x H along x = 0..t, horizontal leg (B - t) x t on y = 0.
    const double B = 100, H = 150, t = 10;
    const double a1 = t * H, x1 = t / 2, y1 = H / 2;
    const double a2 = (B - t) * t, x2 = t + (B - t) / 2, y2 = t / 2;
    const double area = a1 + a2, cx = (a1 * x1 + a2 * x2) / area, cy = (a1 * y1 + a2 * y2) / area;
    const double ixx = H * H * H * t / 12 + a1 * std::pow(y1 - cy, 2) + t * t * t * (B - t) / 12 + a2 * std::pow(y2 - cy, 2);
    const double iyy = t * t * t * H / 12 + a1 * std::pow(x1 - cx, 2) + std::pow(B - t, 3) * t / 12 + a2 * std::pow(x2 - cx, 2);
    const double ixy = a1 * (x1 - cx) * (y1 - cy) + a2 * (x2 - cx) * (y2 - cy);
    ASSERT_LT(ixy, 0.0);
    const Geometry g = make({{{0, 0}, {B, 0}, {B, t}, {t, t}, {t, H}, {0, H}}});
    const GeometricResults r = properties::geometric(g);
    expect_geometric(r, {area, cx, cy, ixx, iyy, ixy, 0, B, 0, H, 2 * (B + H)});
    // A negative product moment tilts the major axis to a positive angle (atan2 of -2 ixy).
    EXPECT_GT(r.phi_deg, 0.0);
    expect_principal_angle_is_consistent(g, r);
    // Its mirror image has the opposite product moment and angle.
    auto mirrored = g.transformed(affine::across_vertical_line(0));
    ASSERT_TRUE(mirrored.has_value());
    const GeometricResults rm = properties::geometric(*mirrored);
    EXPECT_NEAR(rm.ixy_c, -ixy, 1e-9 * iyy);
    EXPECT_NEAR(rm.phi_deg, -r.phi_deg, 1e-9);
    expect_principal_angle_is_consistent(*mirrored, rm);

    const PlasticResults p = properties::plastic(g, r).value();
    // The horizontal leg holds less than half the area, so the horizontal axis cuts the
    // vertical leg where a2 + t y = A / 2; the vertical leg holds more than half, so the
    // vertical axis cuts it where H x = A / 2.
    ASSERT_LT(a2, area / 2);
    ASSERT_GT(a1, area / 2);
    EXPECT_NEAR(p.y_pna, (area / 2 - a2) / t, 1e-9);
    EXPECT_NEAR(p.x_pna, area / 2 / H, 1e-9);
    EXPECT_GT(std::fabs(p.y_pna - r.cy), 1.0);
    EXPECT_GT(std::fabs(p.x_pna - r.cx), 1.0);
}

TEST(Plastic, DisjointRectanglesPutTheVerticalAxisInTheGap) {
    const Geometry g = make({rect_ring(0, 0, 10, 40), rect_ring(30, 0, 40, 40)});
    const GeometricResults r = properties::geometric(g);
    const PlasticResults p = properties::plastic(g, r).value();
    EXPECT_GE(p.x_pna, 10.0);
    EXPECT_LE(p.x_pna, 30.0);
    // Each rectangle's centroid is 15 from the middle; a lever measured from any point of
    // the gap gives the same sum for equal areas: 400 * |5 - x| + 400 * |35 - x| = 400 * 30.
    EXPECT_NEAR(p.syy, 400.0 * 30.0, 1e-9);
    EXPECT_NEAR(p.sxx, 2 * 10 * 40 * 40 / 4.0, 1e-9);
}

TEST(Plastic, ShapeFactorPassesOverANaNModulus) {
    const Geometry g = rect(0, 0, 100, 50);
    GeometricResults r = properties::geometric(g);
    r.zxx_plus = std::nan("");
    r.zyy_minus = std::nan("");
    const PlasticResults p = properties::plastic(g, r).value();
    EXPECT_NEAR(p.sf_xx, 1.5, 1e-12);
    EXPECT_NEAR(p.sf_yy, 1.5, 1e-12);
}

TEST(MomentDeterminant, KeepsTheDigitsThatTheProductsRoundAway) {
    // (1 + 2^-30)² = 1 + 2^-29 + 2^-60: the last term is below the rounding of the product, so
    // ixx·iyy - ixy² formed plainly gives 2^-29. Both differences below are exact in binary.
    const double e = std::ldexp(1.0, -30);
    EXPECT_EQ(properties::moment_determinant(1 + e, 1 + e, 1.0), std::ldexp(1.0, -29) + std::ldexp(1.0, -60));
    // The same with the rounding in the product moment: (1 - 2^-30)² = 1 - 2^-29 + 2^-60.
    EXPECT_EQ(properties::moment_determinant(1.0, 1.0, 1 - e), std::ldexp(1.0, -29) - std::ldexp(1.0, -60));
    // Moments with ixy² above ixx·iyy belong to no region: their determinant is 0, not negative.
    EXPECT_EQ(properties::moment_determinant(1.0, 1.0, 1 + e), 0.0);
    EXPECT_EQ(properties::moment_determinant(0.0, 5.0, 0.0), 0.0);
    EXPECT_TRUE(std::isnan(properties::moment_determinant(std::nan(""), 1.0, 0.0)));
    EXPECT_TRUE(std::isnan(properties::moment_determinant(1.0, 1.0, std::nan(""))));
}

TEST(MomentDeterminant, TheSmallerPrincipalMomentIsTheDeterminantOverTheLarger) {
    // ixx = 3, iyy = 1, ixy = 1: i = 2 ± sqrt(2), whose product is 2.
    const double i11 = 2 + std::sqrt(2.0);
    EXPECT_NEAR(properties::minor_principal_moment(properties::moment_determinant(3, 1, 1), i11), 2 - std::sqrt(2.0),
                1e-15);
    EXPECT_EQ(properties::minor_principal_moment(0.0, 0.0), 0.0);
}

// A 160 x 0.00122 strip (aspect 131072) along (p, q) at several distances from the origin: its
// moments in x and y agree in their first ten digits, and its smaller principal moment
// b t³ / 12 lies below their rounding. Drawn far away, the sums of the exact moments are
// taken about a point hundreds of millimetres from it.
TEST(Geometric, ASliverAtASlantKeepsItsSmallerPrincipalMomentWhereverItLies) {
    const std::vector<std::array<int, 3>> directions{{1, 0, 1},    {4, 3, 5},   {3, 4, 5},    {12, 5, 13},
                                                      {-5, 12, 13}, {-15, -8, 17}, {8, -15, 17}};
    for (const auto& [p, q, h] : directions) {
        for (const Point origin : {Point{0, 0}, Point{0, -1000}, Point{1000, 1000}, Point{-3e5, 7e4}}) {
            SlantedStrip strip;
            strip.p = p;
            strip.q = q;
            strip.h = h;
            strip.origin = origin;
            const GeometricResults r = properties::geometric(make({strip.ring()}));
            SCOPED_TRACE(::testing::Message() << "direction (" << p << ", " << q << ") at (" << origin.x << ", "
                                            << origin.y << ")");
            EXPECT_NEAR(r.area, strip.area(), 1e-12 * strip.area());
            // i11 comes from the moments in x and y, whose sums about a point hundreds of
            // millimetres away keep eight or nine digits here; i22 must not inherit their error.
            EXPECT_NEAR(r.i11, strip.i_long(), 1e-8 * strip.i_long());
            EXPECT_GT(r.i22, 0.0);
            EXPECT_NEAR(r.i22, strip.i_short(), 1e-6 * strip.i_short());
        }
    }
}
