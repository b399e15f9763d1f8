// Effort frames: the principal angle and its folds, and the transformation of an effort
// triple into the analysis frame.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "rc_fixtures.hpp"
#include "tavrix/planar.hpp"
#include "tavrix/rc/efforts.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using tavrix::planar::principal_angle;
namespace fx = tavrix::rc::testing;

namespace {

constexpr double kPi = std::numbers::pi;
double deg(double d) { return d * kPi / 180.0; }

// Centroidal second moments (i_xx = integral of y^2, i_yy of x^2, i_xy of x y) of rectangles
// given by their corners, added by the parallel-axis rule.
struct Moments {
    double area = 0, sx = 0, sy = 0, ixx = 0, iyy = 0, ixy = 0;  // about the origin
    void add_rect(double x0, double y0, double x1, double y1) {
        const double b = x1 - x0, h = y1 - y0, a = b * h, cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        area += a;
        sx += a * cx;
        sy += a * cy;
        ixx += b * h * h * h / 12 + a * cy * cy;
        iyy += h * b * b * b / 12 + a * cx * cx;
        ixy += a * cx * cy;
    }
    double cx() const { return sx / area; }
    double cy() const { return sy / area; }
    double ixx_c() const { return ixx - area * cy() * cy(); }
    double iyy_c() const { return iyy - area * cx() * cx(); }
    double ixy_c() const { return ixy - area * cx() * cy(); }
};

}  // namespace

TEST(PrincipalAngle, AnUnequalAngleAgainstTan2AlphaByHand) {
    // L 200 x 100 x 20: the long leg along y, the short one along x.
    Moments l;
    l.add_rect(0, 0, 20, 200);
    l.add_rect(20, 0, 100, 20);
    // Hand values: A = 5600; c = (1600 * 60 + 4000 * 10) / 5600, and so on.
    EXPECT_DOUBLE_EQ(l.area, 5600.0);
    EXPECT_DOUBLE_EQ(l.cx(), (4000.0 * 10 + 1600.0 * 60) / 5600.0);
    EXPECT_DOUBLE_EQ(l.cy(), (4000.0 * 100 + 1600.0 * 10) / 5600.0);
    const double alpha = principal_angle(l.ixx_c(), l.iyy_c(), l.ixy_c());
    EXPECT_NEAR(std::tan(2 * alpha), -2 * l.ixy_c() / (l.ixx_c() - l.iyy_c()), 1e-12);
    EXPECT_GT(alpha, -kPi / 4);
    EXPECT_LE(alpha, kPi / 4);
    // The axes at alpha carry no product moment: I_uv = (i_xx - i_yy)/2 sin 2a + i_xy cos 2a.
    EXPECT_NEAR((l.ixx_c() - l.iyy_c()) / 2 * std::sin(2 * alpha) + l.ixy_c() * std::cos(2 * alpha), 0.0,
                1e-9 * l.ixx_c());
    // An L with its corner at the origin and legs along +x and +y has i_xy < 0 about its
    // centroid, i_xx > i_yy: 2 alpha = atan(-2 i_xy / (i_xx - i_yy)) lies in (0, 90 deg).
    EXPECT_LT(l.ixy_c(), 0.0);
    EXPECT_GT(alpha, 0.0);
    EXPECT_DOUBLE_EQ(alpha, 0.5 * std::atan(-2 * l.ixy_c() / (l.ixx_c() - l.iyy_c())));
}

TEST(PrincipalAngle, FoldsIntoMinusAQuarterTurnExcludedToAQuarterTurnIncluded) {
    // 2 alpha = 120 deg: i_xx - i_yy = cos 120, -2 i_xy = sin 120; 60 deg folds to -30 deg.
    EXPECT_NEAR(principal_angle(1.0 + std::cos(deg(120)), 1.0, -std::sin(deg(120)) / 2), deg(-30), 1e-15);
    // 2 alpha = -120 deg: -60 deg folds to 30 deg.
    EXPECT_NEAR(principal_angle(1.0 + std::cos(deg(-120)), 1.0, -std::sin(deg(-120)) / 2), deg(30), 1e-15);
    // Exactly 45 deg stays; exactly -45 deg becomes 45 deg.
    EXPECT_EQ(principal_angle(2.0, 2.0, -1.0), kPi / 4);
    EXPECT_EQ(principal_angle(2.0, 2.0, 1.0), kPi / 4);
    // Principal axes already: 0; i_xx < i_yy without product: atan2(0, -) = pi, halved 90, folded 0.
    EXPECT_EQ(principal_angle(3.0, 1.0, 0.0), 0.0);
    EXPECT_EQ(principal_angle(1.0, 3.0, 0.0), 0.0);
    EXPECT_NEAR(principal_angle(3.0, 1.0, -1.0), 0.5 * std::atan(1.0), 1e-15);
}

TEST(EffortTransformation, TheFrameOriginAddsNTimesItsOffsets) {
    const ResolvedFrame shifted{10.0, 20.0, 0.0};
    EXPECT_EQ(shifted.to_analysis({.n = 1000.0}), (Effort{.n = 1000.0, .m_x = 20000.0, .m_y = 10000.0}));
    EXPECT_EQ(shifted.to_analysis({.n = -5.0, .m_x = 7.0, .m_y = 3.0}),
              (Effort{.n = -5.0, .m_x = 7.0 - 100.0, .m_y = 3.0 - 50.0}));
}

TEST(EffortTransformation, TheFrameAngleRotatesThePairOfMoments) {
    for (double a : {0.3, -1.1, kPi / 2, 2.5}) {
        const Effort t = ResolvedFrame{0.0, 0.0, a}.to_analysis({.m_y = 1.0});
        EXPECT_EQ(t.n, 0.0);
        EXPECT_EQ(t.m_y, std::cos(a));
        EXPECT_EQ(t.m_x, std::sin(a));
    }
    // A force N at (x', y') = (2, 3) of a frame at (10, 20) turned by 90 deg lies at
    // (10 - 3, 20 + 2) = (7, 22): its moments about the origin, sum N x and sum N y, are 7 N and 22 N.
    const double n = 4.0;
    const Effort t = ResolvedFrame{10.0, 20.0, kPi / 2}.to_analysis({.n = n, .m_x = n * 3.0, .m_y = n * 2.0});
    EXPECT_EQ(t.n, n);
    EXPECT_NEAR(t.m_y, 7.0 * n, 1e-12);
    EXPECT_NEAR(t.m_x, 22.0 * n, 1e-12);
}

TEST(EffortTransformation, TheSectionFrameGivesTheEffortBack) {
    const ResolvedFrame section{0.0, 0.0, 0.0};
    for (const Effort& e : {Effort{.n = 1.5, .m_x = 1e300, .m_y = -2.25}, Effort{.n = -7.0, .m_x = -0.3, .m_y = 0.1},
                            Effort{.m_x = 5.0, .m_y = 1e-300}})
        EXPECT_EQ(section.to_analysis(e), e);
}

TEST(PrincipalAngle, AxesAlreadyPrincipalGiveAPositiveZero) {
    EXPECT_FALSE(std::signbit(principal_angle(3.0, 1.0, 0.0)));
    EXPECT_FALSE(std::signbit(principal_angle(3.0, 1.0, -0.0)));
    EXPECT_FALSE(std::signbit(principal_angle(1.0, 3.0, 0.0)));
}

TEST(FrameResolution, TheGrossFrameOfUnequalAnglesByHand) {
    const auto c = fx::concrete(30.0);
    // L 200 x 100 x 20 drawn as one contour, the long leg along y; then the same L lying down,
    // whose 2 alpha lies beyond 90 degrees and folds back by a quarter turn.
    struct Case {
        std::vector<Point> outer;
        Moments hand;
    };
    Case upright{{{0, 0}, {100, 0}, {100, 20}, {20, 20}, {20, 200}, {0, 200}}, {}};
    upright.hand.add_rect(0, 0, 20, 200);
    upright.hand.add_rect(20, 0, 100, 20);
    Case lying{{{0, 0}, {200, 0}, {200, 20}, {20, 20}, {20, 100}, {0, 100}}, {}};
    lying.hand.add_rect(0, 0, 200, 20);
    lying.hand.add_rect(0, 20, 20, 100);
    for (const Case& k : {upright, lying}) {
        const ResolvedFrame f = resolve(EffortFrame{EffortFrame::Kind::Gross}, fx::section(k.outer, c));
        const Moments& h = k.hand;
        EXPECT_NEAR(f.x0, h.cx(), 1e-12 * h.cx());
        EXPECT_NEAR(f.y0, h.cy(), 1e-12 * h.cy());
        // tan 2 alpha = -2 I_xy / (I_xx - I_yy), the root in (-45, 45] degrees.
        EXPECT_NEAR(f.angle, 0.5 * std::atan(-2 * h.ixy_c() / (h.ixx_c() - h.iyy_c())), 1e-12);
    }
    const ResolvedFrame lying_frame = resolve(EffortFrame{EffortFrame::Kind::Gross}, fx::section(lying.outer, c));
    EXPECT_LT(lying_frame.angle, 0.0);  // i_yy > i_xx: the unfolded half-angle lay beyond 45 degrees
    // A contour given clockwise resolves alike.
    std::vector<Point> clockwise(upright.outer.rbegin(), upright.outer.rend());
    EXPECT_EQ(resolve(EffortFrame{EffortFrame::Kind::Gross}, fx::section(clockwise, c)),
              resolve(EffortFrame{EffortFrame::Kind::Gross}, fx::section(upright.outer, c)));
}

TEST(FrameResolution, TheNetFrameMovesByTheDuctDeductions) {
    const auto c = fx::concrete(35.0);
    ConcreteSection s = fx::rect_section(400.0, 600.0, c);
    const ResolvedFrame gross = resolve(EffortFrame{EffortFrame::Kind::Gross}, s);
    EXPECT_NEAR(gross.x0, 200.0, 1e-9);
    EXPECT_NEAR(gross.y0, 300.0, 1e-9);
    EXPECT_EQ(gross.angle, 0.0);
    // A duct of bore 100 at (100, 150), deducted as a point area A_d at its centre.
    fx::add_tendon(s, 100.0, 150.0, 150.0, fx::y1860(), 100.0);
    const double a = 400.0 * 600.0, a_d = kPi * 100.0 * 100.0 / 4, a_n = a - a_d;
    const double cx = (a * 200.0 - a_d * 100.0) / a_n, cy = (a * 300.0 - a_d * 150.0) / a_n;
    const double ixx = 400.0 * 600.0 * 600.0 * 600.0 / 12 + a * (300 - cy) * (300 - cy) - a_d * (150 - cy) * (150 - cy);
    const double iyy = 600.0 * 400.0 * 400.0 * 400.0 / 12 + a * (200 - cx) * (200 - cx) - a_d * (100 - cx) * (100 - cx);
    const double ixy = a * (200 - cx) * (300 - cy) - a_d * (100 - cx) * (150 - cy);
    const ResolvedFrame net = resolve(EffortFrame{EffortFrame::Kind::Net}, s);
    EXPECT_NEAR(net.x0, cx, 1e-9);
    EXPECT_NEAR(net.y0, cy, 1e-9);
    EXPECT_NEAR(net.angle, 0.5 * std::atan(-2 * ixy / (ixx - iyy)), 1e-12);
    EXPECT_NE(net.angle, 0.0);
    // The gross frame ignores the duct.
    EXPECT_EQ(resolve(EffortFrame{EffortFrame::Kind::Gross}, s), gross);
    // Without a duct the strand area itself is deducted; on the axis of symmetry x = 200 the
    // net frame only slides along it.
    s.tendons[0].duct_dia = 0.0;
    s.tendons[0].x = 200.0;
    const ResolvedFrame strand = resolve(EffortFrame{EffortFrame::Kind::Net}, s);
    EXPECT_NEAR(strand.x0, 200.0, 1e-9);
    EXPECT_NEAR(strand.y0, (a * 300.0 - 150.0 * 150.0) / (a - 150.0), 1e-9);
    EXPECT_NEAR(strand.angle, 0.0, 1e-15);
}

TEST(FrameResolution, AnExplicitFrameIsItsOwnAndAnEmptySectionGivesNaN) {
    const ConcreteSection empty = fx::section({}, fx::concrete(30.0));
    EXPECT_EQ((resolve(EffortFrame{EffortFrame::Kind::Explicit, 5.0, -6.0, 0.25}, empty)), (ResolvedFrame{5.0, -6.0, 0.25}));
    const ResolvedFrame gross = resolve(EffortFrame{EffortFrame::Kind::Gross}, empty);
    EXPECT_TRUE(std::isnan(gross.x0) && std::isnan(gross.y0) && std::isnan(gross.angle));
}
