// Gross, net and homogenised properties of a concrete section against hand formulas, and the
// building operations of the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "rc_fixtures.hpp"
#include "tavrix/format.hpp"
#include "tavrix/rc/section.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;

namespace {

constexpr double kPi = std::numbers::pi;

void expect_props(const SectionProperties& p, double area, double cx, double cy, double ixx, double iyy, double ixy,
                  double rel = 1e-12) {
    const auto near = [&](double got, double want, const char* what) {
        EXPECT_NEAR(got, want, rel * std::max(1.0, std::fabs(want))) << what;
    };
    near(p.area, area, "area");
    near(p.cx, cx, "cx");
    near(p.cy, cy, "cy");
    near(p.i_xx, ixx, "i_xx");
    near(p.i_yy, iyy, "i_yy");
    // The product moment is a difference of terms of the size of the other two moments.
    EXPECT_NEAR(p.i_xy, ixy, rel * std::max({1.0, std::fabs(ixx), std::fabs(iyy)})) << "i_xy";
}

std::vector<Point> reversed(std::vector<Point> r) {
    std::reverse(r.begin(), r.end());
    return r;
}

std::vector<Point> closed(std::vector<Point> r) {
    r.push_back(r.front());
    return r;
}

}  // namespace

TEST(SectionProperties, RectangleIsTheSameInEitherOrientationOpenOrClosed) {
    const auto ccw = rect_points(0, 0, 300, 500);
    const double b = 300, h = 500;
    for (const auto& ring : {ccw, reversed(ccw), closed(ccw), closed(reversed(ccw))}) {
        const ConcreteSection s = section(ring, concrete(30));
        expect_props(s.properties(false), b * h, 150, 250, b * h * h * h / 12, h * b * b * b / 12, 0.0);
        expect_props(s.properties(true), b * h, 150, 250, b * h * h * h / 12, h * b * b * b / 12, 0.0);
    }
}

TEST(SectionProperties, ReversedRingsGiveBitIdenticalProperties) {
    // An L outline with a hole and a tendon, every ring listed in one sense and then the other.
    const std::vector<Point> l_shape{{0, 0}, {400, 0}, {400, 120}, {130, 120}, {130, 700}, {0, 700}};
    const std::vector<Point> hole{{30, 200}, {90, 200}, {90, 420}, {30, 420}};
    ConcreteSection a = section(l_shape, concrete(30));
    a.holes.push_back(hole);
    add_tendon(a, 60, 60, 150, y1860(), 50);
    ConcreteSection b = a;
    b.outer = reversed(l_shape);
    b.holes[0] = reversed(hole);
    for (bool net : {false, true}) {
        const SectionProperties pa = a.properties(net), pb = b.properties(net);
        EXPECT_EQ(std::memcmp(&pa, &pb, sizeof pa), 0);
    }
    const SectionProperties ha = *a.homog_properties(7.0), hb = *b.homog_properties(7.0);
    EXPECT_EQ(std::memcmp(&ha, &hb, sizeof ha), 0);
}

TEST(SectionProperties, LShapeWithARectangularHoleByTheParallelAxisTheorem) {
    // L = flange 400 x 120 at the bottom plus web 130 x 580 on top of its left end; the hole
    // 60 x 220 sits in the web. Each rectangle about its own centroid, moved by Steiner.
    struct Rect {
        double x0, y0, x1, y1, sign;
    };
    const Rect parts[] = {{0, 0, 400, 120, 1}, {0, 120, 130, 700, 1}, {30, 200, 90, 420, -1}};
    double a = 0, sx = 0, sy = 0;
    for (const Rect& r : parts) {
        const double ar = r.sign * (r.x1 - r.x0) * (r.y1 - r.y0);
        a += ar;
        sx += ar * (r.x0 + r.x1) / 2;
        sy += ar * (r.y0 + r.y1) / 2;
    }
    const double cx = sx / a, cy = sy / a;
    double ixx = 0, iyy = 0, ixy = 0;
    for (const Rect& r : parts) {
        const double w = r.x1 - r.x0, h = r.y1 - r.y0, ar = r.sign * w * h;
        const double dx = (r.x0 + r.x1) / 2 - cx, dy = (r.y0 + r.y1) / 2 - cy;
        ixx += r.sign * w * h * h * h / 12 + ar * dy * dy;
        iyy += r.sign * h * w * w * w / 12 + ar * dx * dx;
        ixy += ar * dx * dy;
    }
    ConcreteSection s = section({{0, 0}, {400, 0}, {400, 120}, {130, 120}, {130, 700}, {0, 700}}, concrete(30));
    s.holes.push_back(rect_points(30, 200, 90, 420));
    expect_props(s.properties(false), a, cx, cy, ixx, iyy, ixy, 1e-11);
    // A hole listed clockwise is subtracted all the same.
    s.holes[0] = reversed(s.holes[0]);
    expect_props(s.properties(false), a, cx, cy, ixx, iyy, ixy, 1e-11);
}

TEST(SectionProperties, NetSectionDeductsTheStrandOrTheWholeDuctAtTheTendon) {
    const double b = 300, h = 500, a = b * h, i = b * h * h * h / 12;
    const double x = 150, y = 80;  // e = 80 - 250 below the gross centroid
    const double e = y - 250;
    // A point area g removed at eccentricity e: A' = A - g, c' = c - g e / (A - g),
    // I' = I - A g e^2 / (A - g) about the new centroid.
    const auto expect_net = [&](const ConcreteSection& s, double g) {
        const double an = a - g;
        expect_props(s.properties(true), an, 150, 250 - g * e / an, i - a * g * e * e / an, h * b * b * b / 12, 0.0, 1e-11);
        expect_props(s.properties(false), a, 150, 250, i, h * b * b * b / 12, 0.0);
    };
    ConcreteSection s = rect_section(b, h, concrete(40));
    add_tendon(s, x, y, 150.0, y1860());
    expect_net(s, 150.0);
    s.tendons[0].duct_dia = 80;
    expect_net(s, kPi * 80 * 80 / 4);
    s.tendons[0].duct_dia = -5;  // no duct: the strand again
    expect_net(s, 150.0);
}

TEST(SectionProperties, HomogenisedSectionAddsNTimesEverySteelAreaWithoutDeductingTheConcrete) {
    const material::ConcreteMaterial c = concrete(30);
    const material::SteelMaterial st = b500();
    const double n = st.e_s / c.e_cm;
    const double b = 300, h = 600;
    ConcreteSection s = rect_section(b, h, c);
    add_bar(s, 50, 50, 491, st);
    add_bar(s, 250, 50, 491, st);
    add_bar(s, 150, 550, 201, st);
    add_tendon(s, 150, 100, 150, y1860());  // no duct: (n - 1) A_p in all
    struct Pt {
        double g, x, y;
    };
    const Pt pts[] = {{b * h, 150, 300}, {n * 491, 50, 50}, {n * 491, 250, 50}, {n * 201, 150, 550},
                      {(n - 1) * 150, 150, 100}};
    double a = 0, sx = 0, sy = 0;
    for (const Pt& p : pts) a += p.g, sx += p.g * p.x, sy += p.g * p.y;
    const double cx = sx / a, cy = sy / a;
    double ixx = b * h * h * h / 12, iyy = h * b * b * b / 12, ixy = 0;
    for (const Pt& p : pts) {
        ixx += p.g * (p.y - cy) * (p.y - cy);
        iyy += p.g * (p.x - cx) * (p.x - cx);
        ixy += p.g * (p.x - cx) * (p.y - cy);
    }
    expect_props(*s.homog_properties(n), a, cx, cy, ixx, iyy, ixy, 1e-10);
    // With n = 1 and no tendon the area exceeds the gross area by the bar areas.
    s.tendons.clear();
    EXPECT_NEAR(s.homog_properties(1.0)->area, b * h + 491 + 491 + 201, 1e-9);
}

TEST(SectionProperties, RegionsChangeNoPropertyAndAContourWithoutAreaGivesNaN) {
    ConcreteSection s = rect_section(300, 500, concrete(30));
    add_bar(s, 50, 50, 314, b500());
    const SectionProperties g0 = s.properties(false), n0 = s.properties(true), h0 = *s.homog_properties(6.0);
    s.regions.push_back(ConcreteRegion{concrete(60), rect_points(50, 50, 250, 200)});
    const SectionProperties g1 = s.properties(false), n1 = s.properties(true), h1 = *s.homog_properties(6.0);
    EXPECT_EQ(std::memcmp(&g0, &g1, sizeof g0), 0);
    EXPECT_EQ(std::memcmp(&n0, &n1, sizeof n0), 0);
    EXPECT_EQ(std::memcmp(&h0, &h1, sizeof h0), 0);

    const ConcreteSection empty = section({}, concrete(30));
    const SectionProperties e = empty.properties(false);
    EXPECT_EQ(e.area, 0.0);
    EXPECT_TRUE(std::isnan(e.cx) && std::isnan(e.cy) && std::isnan(e.i_xx) && std::isnan(e.i_yy) && std::isnan(e.i_xy));
}

TEST(SectionProperties, ASectionDrawnFarFromTheOriginKeepsTheDigitsOfItsClosedForm) {
    // 300 x 500 less a 100 x 200 hole, with a tendon whose duct is deducted, drawn at (d, -d / 2):
    // about the coordinate origin the second moments would be sums of order A d^2 less a
    // parallel-axis term of the same order.
    const double b = 300, h = 500, hb = 100, hh = 200, g = 0.25 * kPi * 80 * 80;
    for (const double d : {0.0, 1e5, 1e7, 1e8}) {
        const double dx = d, dy = -0.5 * d;
        ConcreteSection s = section(rect_points(dx, dy, dx + b, dy + h), concrete(30));
        s.holes.push_back(rect_points(dx + 50, dy + 250, dx + 50 + hb, dy + 250 + hh));
        add_tendon(s, dx + 200, dy + 100, 150, y1860(), 80);
        const double a = b * h - hb * hh;
        const double cx = (b * h * 150 - hb * hh * 100) / a, cy = (b * h * 250 - hb * hh * 350) / a;
        const double ixx = b * h * h * h / 12 + b * h * (250 - cy) * (250 - cy) - hb * hh * hh * hh / 12 -
                           hb * hh * (350 - cy) * (350 - cy);
        const double iyy = h * b * b * b / 12 + b * h * (150 - cx) * (150 - cx) - hh * hb * hb * hb / 12 -
                           hb * hh * (100 - cx) * (100 - cx);
        const double ixy = b * h * (150 - cx) * (250 - cy) - hb * hh * (100 - cx) * (350 - cy);
        // The centroid to the precision of a coordinate at d; the rest to 1e-12 of its size.
        const auto expect_far = [&](const SectionProperties& got, double area, double x, double y, double i_xx,
                                    double i_yy, double i_xy) {
            EXPECT_NEAR(got.cx, dx + x, 1e-15 * d + 1e-12 * x) << d;
            EXPECT_NEAR(got.cy, dy + y, 1e-15 * d + 1e-12 * y) << d;
            expect_props({got.area, x, y, got.i_xx, got.i_yy, got.i_xy}, area, x, y, i_xx, i_yy, i_xy, 1e-12);
        };
        expect_far(s.properties(false), a, cx, cy, ixx, iyy, ixy);
        // Net: the duct as a point area at (200, 100).
        const double an = a - g, cxn = (a * cx - g * 200) / an, cyn = (a * cy - g * 100) / an;
        expect_far(s.properties(true), an, cxn, cyn, ixx + a * (cy - cyn) * (cy - cyn) - g * (100 - cyn) * (100 - cyn),
                   iyy + a * (cx - cxn) * (cx - cxn) - g * (200 - cxn) * (200 - cxn),
                   ixy + a * (cx - cxn) * (cy - cyn) - g * (200 - cxn) * (100 - cyn));
    }
}

TEST(SectionTranslation, ALocalOriginNearTheSectionAndACopyMovedWhole) {
    ConcreteSection s = section(rect_points(0, 0, 300, 500), concrete(30));
    EXPECT_EQ(s.local_origin(), (Point{0, 0}));  // drawn near the coordinate origin
    s.holes.push_back(rect_points(100, 100, 200, 200));
    s.regions.push_back(ConcreteRegion{concrete(50), rect_points(10, 300, 60, 400)});
    add_bar(s, 40, 40, 314, b500());
    add_tendon(s, 150, 60, 150, y1860(), 0);
    s.add_zone("z", {0}, true);
    s.zones[0].control_points.push_back({40, 460});
    const ConcreteSection m = s.translated(1e7, -2.5);
    EXPECT_EQ(m.outer[2], (Point{1e7 + 300, 497.5}));
    EXPECT_EQ(m.holes[0][0], (Point{1e7 + 100, 97.5}));
    EXPECT_EQ(m.regions[0].polygon[1], (Point{1e7 + 60, 297.5}));
    EXPECT_EQ(m.bars[0].x, 1e7 + 40);
    EXPECT_EQ(m.bars[0].y, 37.5);
    EXPECT_EQ(m.tendons[0].x, 1e7 + 150);
    EXPECT_EQ(m.zones[0].control_points[0], (Point{1e7 + 40, 457.5}));
    // Far away the local origin lies within a few section sizes of the section, and moving the
    // section by minus it moves every point of the contour exactly.
    const Point o = m.local_origin();
    EXPECT_LT(std::fabs(o.x - 1e7), 4 * 500.0);
    const ConcreteSection back = m.translated(-o.x, -o.y);
    for (std::size_t i = 0; i < m.outer.size(); ++i) {
        EXPECT_EQ(back.outer[i].x + o.x, m.outer[i].x);
        EXPECT_EQ(back.outer[i].y + o.y, m.outer[i].y);
    }
}

TEST(SectionBuilding, ArraysAppendOneOwnCopyPerPositionAndZonesSelectBandsInBarOrder) {
    ConcreteSection s = rect_section(300, 500, concrete(30));
    s.add_bar_array(std::vector<Point>{{40, 40}, {150, 40}, {260, 40}}, 201, b500(), true);
    s.add_bar_array(std::vector<Point>{{40, 460}, {260, 460}, {std::nan(""), std::nan("")}}, 113, b500(true), false);
    ASSERT_EQ(s.bars.size(), 6u);
    EXPECT_TRUE(s.bars[2].confined);
    EXPECT_FALSE(s.bars[3].confined);
    EXPECT_TRUE(s.bars[4].steel.hardening);
    EXPECT_EQ(s.bars[1].area, 201.0);

    s.add_tendon_array(std::vector<Point>{{100, 100}, {200, 100}}, 150, y1860(), Bond::Unbonded);
    ASSERT_EQ(s.tendons.size(), 2u);
    EXPECT_EQ(s.tendons[1].bond, Bond::Unbonded);
    EXPECT_EQ(s.tendons[1].alpha_y, 0.0);
    EXPECT_EQ(s.tendons[1].duct_dia, 0.0);

    s.add_zone_band("bottom", 1, 40, 40);    // both ends included; the NaN bar never
    s.add_zone_band("left", 0, 0, 100);      // x in [0, 100]
    s.add_zone_band("above", 1, 600, 700);   // nothing there: an empty zone all the same
    s.add_zone_band("inverted", 1, 460, 40); // lo > hi: empty
    s.add_zone("manual", {5, 0, 99}, false);
    ASSERT_EQ(s.zones.size(), 5u);
    EXPECT_EQ(s.zones[0].bars, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(s.zones[1].bars, (std::vector<std::size_t>{0, 3}));
    EXPECT_TRUE(s.zones[2].bars.empty());
    EXPECT_TRUE(s.zones[3].bars.empty());
    EXPECT_TRUE(s.zones[0].dimensionable && s.zones[2].dimensionable);
    EXPECT_EQ(s.zones[4].bars, (std::vector<std::size_t>{5, 0, 99}));
    EXPECT_FALSE(s.zones[4].dimensionable);
    for (const ReinfZone& z : s.zones) EXPECT_TRUE(z.control_points.empty());
}

TEST(SectionBuilding, SingleItemsAppendTheirOwnCopies) {
    ConcreteSection s = rect_section(300, 500, concrete(30));
    s.add_bar(40, 60, 314.0, b500(true), true);
    s.add_hole({{100, 100}, {200, 100}, {200, 200}});
    s.add_region({{0, 0}, {300, 0}, {300, 100}}, concrete(50));
    ASSERT_EQ(s.bars.size(), 1u);
    EXPECT_EQ(s.bars[0].x, 40.0);
    EXPECT_EQ(s.bars[0].y, 60.0);
    EXPECT_EQ(s.bars[0].area, 314.0);
    EXPECT_TRUE(s.bars[0].confined);
    EXPECT_TRUE(s.bars[0].steel.hardening);
    ASSERT_EQ(s.holes.size(), 1u);
    EXPECT_EQ(s.holes[0].size(), 3u);  // stored as given, not closed
    ASSERT_EQ(s.regions.size(), 1u);
    EXPECT_EQ(s.regions[0].material.f_ck, 50.0);
    EXPECT_EQ(s.regions[0].polygon[2], (Point{300, 100}));
    EXPECT_EQ(s.concrete.f_ck, 30.0);  // the base concrete stays
}

TEST(SectionBuilding, ADuctOfNoPositiveBoreIsNoDuctAndOnlyNewTendonsGetTheArraysDuct) {
    ConcreteSection s = rect_section(300, 500, concrete(30));
    s.add_tendon(100, 80, 150, y1860(), Bond::Unbonded, 0.1, -0.2, 60.0);
    s.add_tendon(150, 80, 150, y1860(), Bond::Bonded, 0.0, 0.0, -5.0);
    s.add_tendon(200, 80, 150, y1860(), Bond::Bonded, 0.0, 0.0, std::nan(""));
    ASSERT_EQ(s.tendons.size(), 3u);
    EXPECT_EQ(s.tendons[0].duct_dia, 60.0);
    EXPECT_EQ(s.tendons[0].bond, Bond::Unbonded);
    EXPECT_EQ(s.tendons[0].alpha_y, 0.1);
    EXPECT_EQ(s.tendons[0].alpha_z, -0.2);
    EXPECT_EQ(s.tendons[1].duct_dia, 0.0);
    EXPECT_EQ(s.tendons[2].duct_dia, 0.0);
    // The net section deducts the whole bore of the duct, the strand elsewhere.
    EXPECT_NEAR(s.properties(true).area, 150000.0 - kPi * 60.0 * 60.0 / 4.0 - 2 * 150.0, 1e-9);

    s.add_tendon_array(std::vector<Point>{{100, 420}, {200, 420}}, 100, y1860(), Bond::Bonded, 45.0);
    s.add_tendon_array(std::vector<Point>{{150, 420}}, 100, y1860(), Bond::Bonded, -1.0);
    ASSERT_EQ(s.tendons.size(), 6u);
    EXPECT_EQ(s.tendons[0].duct_dia, 60.0);  // earlier tendons keep theirs
    EXPECT_EQ(s.tendons[1].duct_dia, 0.0);
    EXPECT_EQ(s.tendons[3].duct_dia, 45.0);
    EXPECT_EQ(s.tendons[4].duct_dia, 45.0);
    EXPECT_EQ(s.tendons[5].duct_dia, 0.0);

    // Set afterwards, the diameter is stored as given; an index past the last changes nothing.
    s.set_duct_dia(1, -5.0);
    EXPECT_EQ(s.tendons[1].duct_dia, -5.0);
    EXPECT_EQ(s.tendons[1].deducted_area(), 150.0);
    s.set_duct_dia(6, 50.0);
    s.set_duct_dia(std::uint64_t{1} << 63, 50.0);
    for (const Tendon& t : s.tendons) EXPECT_NE(t.duct_dia, 50.0);
    s.set_all_duct_dia(70.0);
    for (const Tendon& t : s.tendons) EXPECT_EQ(t.duct_dia, 70.0);
}

TEST(SectionBuilding, AwayFromAPileOnlyTheKindChanges) {
    ConcreteSection s = rect_section(300, 500, concrete(30));
    EXPECT_EQ(s.section_type.kind, SectionType::Kind::Normal);
    s.set_pile(0.7, 25.0);
    EXPECT_EQ(s.section_type.kind, SectionType::Kind::Pile);
    EXPECT_EQ(s.section_type.k3, 0.7);
    EXPECT_EQ(s.section_type.fck_star, 25.0);
    s.set_caisson();
    EXPECT_EQ(s.section_type.kind, SectionType::Kind::BoxGirder);
    EXPECT_EQ(s.section_type.k3, 0.7);
    s.set_normal();
    EXPECT_EQ(s.section_type.kind, SectionType::Kind::Normal);
    EXPECT_EQ(s.section_type.fck_star, 25.0);
}

TEST(SectionBuilding, AreaSumsStartFromNegativeZeroAndACloneIsDeep) {
    ConcreteSection s = rect_section(300, 500, concrete(30));
    EXPECT_TRUE(std::signbit(s.steel_area()));
    EXPECT_TRUE(std::signbit(s.tendon_area()));
    add_bar(s, 10, 10, 100, b500());
    add_bar(s, 20, 10, 50, b500());
    EXPECT_EQ(s.steel_area(), 150.0);
    ConcreteSection c = s.clone();
    c.bars[0].area = 1;
    c.bars[0].steel = b500(true);
    c.outer[0].x = -1;
    EXPECT_EQ(s.bars[0].area, 100.0);
    EXPECT_FALSE(s.bars[0].steel.hardening);
    EXPECT_EQ(s.outer[0].x, 0.0);
}

namespace {

// The centroidal properties of a figure turned by `angle` about the origin: its centroid turned,
// and for x' = x c - y s, y' = x s + y c the integrals of y'^2 = s^2 x^2 + c^2 y^2 + 2 s c x y,
// x'^2 = c^2 x^2 + s^2 y^2 - 2 s c x y and x' y' = s c (x^2 - y^2) + (c^2 - s^2) x y.
SectionProperties turned_props(const SectionProperties& p, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {p.area,
            p.cx * c - p.cy * s,
            p.cx * s + p.cy * c,
            s * s * p.i_yy + c * c * p.i_xx + 2 * s * c * p.i_xy,
            c * c * p.i_yy + s * s * p.i_xx - 2 * s * c * p.i_xy,
            s * c * (p.i_yy - p.i_xx) + (c * c - s * s) * p.i_xy};
}

// Point areas g at (x, y) added to a figure of area a, centroid (cx, cy) and centroidal moments
// (ixx, iyy, ixy), by the parallel-axis theorem about the new centroid.
struct PointArea {
    double g, x, y;
};
SectionProperties with_points(const SectionProperties& base, std::initializer_list<PointArea> points) {
    double a = base.area, sx = base.area * base.cx, sy = base.area * base.cy;
    for (const PointArea& p : points) a += p.g, sx += p.g * p.x, sy += p.g * p.y;
    const double cx = sx / a, cy = sy / a;
    SectionProperties out{a, cx, cy, base.i_xx, base.i_yy, base.i_xy};
    const auto add = [&](double g, double x, double y) {
        out.i_xx += g * (y - cy) * (y - cy);
        out.i_yy += g * (x - cx) * (x - cx);
        out.i_xy += g * (x - cx) * (y - cy);
    };
    add(base.area, base.cx, base.cy);
    for (const PointArea& p : points) add(p.g, p.x, p.y);
    return out;
}

void expect_props(const SectionProperties& got, const SectionProperties& want, double rel) {
    expect_props(got, want.area, want.cx, want.cy, want.i_xx, want.i_yy, want.i_xy, rel);
}

}  // namespace

TEST(SectionProperties, ATendonOutsideTheConcreteTakesNoConcreteAwayAndAddsNothingHomogenised) {
    // 300 x 600 less a 100 x 100 void about (150, 300), one bar of 314 mm2 at (150, 50). Outside
    // the concrete: an external tendon 1 m below the soffit, an unbonded one in the void, an
    // external one beside the section in a duct clear of it. Net = gross = the rectangle less the
    // void; the homogenised section adds the bar alone.
    const double b = 300, h = 600, v = 100, n = 6.0;
    const SectionProperties gross{b * h - v * v, 150, 300, (b * h * h * h - v * v * v * v) / 12,
                                  (h * b * b * b - v * v * v * v) / 12, 0.0};
    const SectionProperties homogenised = with_points(gross, {{n * 314, 150, 50}});
    ConcreteSection s = rect_section(b, h, concrete(30));
    s.holes.push_back(rect_points(100, 250, 200, 350));
    add_bar(s, 150, 50, 314, b500());
    add_tendon(s, 150, -1000, 600, y1860(), 0.0, Bond::Unbonded);
    add_tendon(s, 150, 300, 600, y1860(), 0.0, Bond::Unbonded);
    add_tendon(s, 400, 300, 600, y1860(), 80.0, Bond::Unbonded);
    ASSERT_TRUE(s.check().has_value());
    // A bonded tendon in the concrete keeps its rule: its strand deducted from the net section,
    // (n - 1) times its area added to the homogenised one.
    ConcreteSection inside = s;
    add_tendon(inside, 150, 100, 150, y1860());
    const SectionProperties net_inside = with_points(gross, {{-150, 150, 100}});
    const SectionProperties homog_inside = with_points(gross, {{n * 314, 150, 50}, {(n - 1) * 150, 150, 100}});
    // Where it is drawn, far away and turned there.
    const struct {
        double dx, dy, angle;
    } places[] = {{0, 0, 0}, {1e7, -3e6, 0}, {0, 0, 0.3}, {-2e6, 5e6, -2.1}};
    for (const auto& [dx, dy, angle] : places) {
        SCOPED_TRACE(angle);
        const auto place = [&](SectionProperties p) {
            p.cx += dx, p.cy += dy;
            return turned_props(p, angle);
        };
        // The centroid of a section drawn 1e7 away carries the rounding of its coordinates.
        const double rel = dx == 0 && dy == 0 ? 1e-12 : 1e-9;
        const ConcreteSection outside_here = placed(s, dx, dy, angle);
        ASSERT_TRUE(outside_here.check().has_value());
        expect_props(outside_here.properties(true), place(gross), rel);
        expect_props(*outside_here.homog_properties(n), place(homogenised), rel);
        const ConcreteSection inside_here = placed(inside, dx, dy, angle);
        expect_props(inside_here.properties(true), place(net_inside), rel);
        expect_props(*inside_here.homog_properties(n), place(homog_inside), rel);
    }
}

TEST(SectionProperties, AModularRatioWhoseProductsOverflowIsRefusedByName) {
    ConcreteSection s = rect_section(300, 600, concrete(30));
    add_bar(s, 150, 50, 314, b500());
    const Result<SectionProperties> huge = s.homog_properties(1e306);  // 314 n is above the largest double
    ASSERT_FALSE(huge.has_value());
    EXPECT_EQ(huge.error().message(),
              "unsupported operation: modular ratio n must leave the homogenised properties finite, got " +
                  fmt_num(1e306));
    // A large ratio whose sums stay finite is answered: the bar's n A dwarfs the concrete.
    const Result<SectionProperties> large = s.homog_properties(1e200);
    ASSERT_TRUE(large.has_value());
    EXPECT_NEAR(large->area, 314e200, 1e-12 * 314e200);
    EXPECT_NEAR(large->cy, 50.0, 1e-9);
    // Without steel there is nothing for the ratio to multiply.
    const ConcreteSection plain = rect_section(300, 600, concrete(30));
    EXPECT_EQ(plain.homog_properties(1e306)->area, 180000.0);
}

namespace {

// What a refusal must leave as it was: the bars and tendons as stored, and the properties.
struct Stored {
    std::vector<std::array<double, 3>> bars;
    std::vector<std::array<double, 4>> tendons;
    SectionProperties net;

    explicit Stored(const ConcreteSection& s) : net(s.properties(true)) {
        for (const Bar& b : s.bars) bars.push_back({b.x, b.y, b.area});
        for (const Tendon& t : s.tendons) tendons.push_back({t.x, t.y, t.area, t.duct_dia});
    }
    bool operator==(const Stored& o) const {
        return bars == o.bars && tendons == o.tendons && std::memcmp(&net, &o.net, sizeof net) == 0;
    }
};

}  // namespace

TEST(SectionBuilding, FiniteSizesWhoseAreasOverflowAreRefusedByNameAndLeaveTheSectionAsItWas) {
    // Areas above 1e22 mm2 and bores above 1e11 mm, the largest double among them: their
    // products with a squared distance, a ratio or a stress would overflow.
    constexpr double kHuge = std::numeric_limits<double>::max();
    const std::string area_limit = "must be at most 10000000000000000000000, got ";
    const std::string dia_limit = "must be at most 100000000000, got ";
    const std::vector<Point> two{{100, 200}, {200, 200}};
    struct Case {
        std::function<Result<void>(ConcreteSection&)> build;
        std::string message;
    } cases[] = {
        {[](ConcreteSection& c) { return c.add_bar(50, 50, 1e200, b500(), false); },
         "bar area area " + area_limit + fmt_num(1e200)},
        {[&](ConcreteSection& c) { return c.add_bar_array(two, 2e22, b500(), false); },
         "bar area area " + area_limit + "20000000000000000000000"},
        {[](ConcreteSection& c) { return c.add_tendon(150, 400, 1e308, y1860(), Bond::Bonded, 0, 0, 0); },
         "tendon area area " + area_limit + fmt_num(1e308)},
        {[](ConcreteSection& c) { return c.add_tendon(150, 400, 600, y1860(), Bond::Bonded, 0, 0, 1e12); },
         "duct diameter duct_dia " + dia_limit + "1000000000000"},
        {[](ConcreteSection& c) { return c.add_tendon(150, 400, kHuge, y1860(), Bond::Bonded, 0, 0, kHuge); },
         "tendon area area " + area_limit + fmt_num(kHuge)},
        {[&](ConcreteSection& c) { return c.add_tendon_array(two, 600, y1860(), Bond::Bonded, 2e11); },
         "duct diameter duct_dia " + dia_limit + "200000000000"},
        {[](ConcreteSection& c) { return c.set_duct_dia(0, 1e200); },
         "duct diameter dia " + dia_limit + fmt_num(1e200)},
        {[](ConcreteSection& c) { return c.set_duct_dia(7, 1e200); },  // past the last tendon
         "duct diameter dia " + dia_limit + fmt_num(1e200)},
        {[](ConcreteSection& c) { return c.set_all_duct_dia(kHuge); },
         "duct diameter dia " + dia_limit + fmt_num(kHuge)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ConcreteSection s = rect_section(300, 600, concrete(30));
        add_bar(s, 50, 50, 314, b500());
        add_tendon(s, 150, 150, 600, y1860(), 60.0);
        const Stored before(s);
        const Result<void> r = c.build(s);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message(), "unsupported operation: " + c.message);
        EXPECT_TRUE(Stored(s) == before);
        EXPECT_TRUE(s.check().has_value());
    }
    const Result<double> dia = rebar_area(1e200);
    ASSERT_FALSE(dia.has_value());
    EXPECT_EQ(dia.error().message(), "unsupported operation: bar diameter dia " + dia_limit + fmt_num(1e200));
    EXPECT_EQ(rebar_area(kHuge).error().message(),
              "unsupported operation: bar diameter dia " + dia_limit + fmt_num(kHuge));
    EXPECT_EQ(rebar_area(-kHuge).error().message(),
              "unsupported operation: bar diameter dia must be a finite positive value, got " + fmt_num(-kHuge));
}

TEST(SectionBuilding, SizesAtTheirLimitsAreStoredAndValuesThatAreNotNumbersStayStoredAsGiven) {
    // The largest bore's bar, pi 1e22 / 4, is within the area limit; areas and bores at their
    // limits are stored as given.
    EXPECT_NEAR(*rebar_area(1e11), kPi * 1e22 / 4, 1e-15 * 1e22);
    ConcreteSection s = rect_section(300, 600, concrete(30));
    ASSERT_TRUE(s.add_bar(50, 50, 1e22, b500(), false).has_value());
    ASSERT_TRUE(s.add_tendon(150, -1e11, 1e22, y1860(), Bond::Unbonded, 0, 0, 1e11).has_value());
    ASSERT_TRUE(s.set_duct_dia(0, 1e11).has_value());
    EXPECT_EQ(s.bars[0].area, 1e22);
    EXPECT_EQ(s.tendons[0].area, 1e22);
    EXPECT_EQ(s.tendons[0].duct_dia, 1e11);
    EXPECT_TRUE(s.check().has_value());  // the external duct of 1e11 mm lies clear below the section
    // NaN and the infinities are no sizes: stored as given, and refused by the check by the
    // item's index as before.
    ASSERT_TRUE(s.add_bar(60, 60, std::numeric_limits<double>::infinity(), b500(), false).has_value());
    ASSERT_TRUE(s.set_all_duct_dia(std::nan("")).has_value());
    EXPECT_TRUE(std::isinf(s.bars[1].area));
    EXPECT_TRUE(std::isnan(s.tendons[0].duct_dia));
    EXPECT_EQ(s.check().error().message(),
              "unsupported operation: bar 1 area must be a finite non-negative value, got inf");
}
