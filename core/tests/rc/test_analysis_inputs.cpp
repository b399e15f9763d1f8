// What no analysis of a concrete section can carry: an effort that is not a finite number,
// refused by every engine entry that takes a target, and a section that ConcreteSection::check
// refuses (an outline, hole, region, bar or tendon no analysis can use), refused by every
// analysis that reads it, with the sections next to the refused ones still valid far from the
// origin and turned. The refusals come before any work, so that nothing answers at another
// axial force, with an infinite bar or with a bar outside the concrete.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "rc_fixtures.hpp"
#include "tavrix/format.hpp"
#include "tavrix/rc/curvature.hpp"
#include "tavrix/rc/ec2/justify.hpp"
#include "tavrix/rc/ec2/shear.hpp"
#include "tavrix/rc/ec2/sizing.hpp"
#include "tavrix/rc/efforts.hpp"
#include "tavrix/rc/equilibrium.hpp"
#include "tavrix/rc/interaction.hpp"
#include "tavrix/rc/justification.hpp"
#include "tavrix/rc/nm_interaction.hpp"
#include "tavrix/rc/stress.hpp"
#include "tavrix/rc/ultimate.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// 300 x 600, C30, four 490 mm2 bars at y = 60 (bars 0 to 3) in one dimensionable zone.
ConcreteSection beam() {
    ConcreteSection s = rect_section(300, 600, concrete(30));
    for (int i = 0; i < 4; ++i) add_bar(s, 45.0 + 70.0 * i, 60.0, 490.0, b500());
    s.add_zone("bottom", {0, 1, 2, 3}, true);
    return s;
}

// The beam with one bonded tendon in a 60 mm duct (tendon 0).
ConcreteSection beam_with_tendon() {
    ConcreteSection s = beam();
    add_tendon(s, 150, 150, 600, y1860(), 60.0);
    return s;
}

using Spoil = std::function<void(ConcreteSection&)>;

struct Refusal {
    Spoil spoil;
    std::string message;
};

// The section where it is drawn, far from the origin, and turned there.
std::vector<ConcreteSection> placements(const ConcreteSection& s) {
    return {s, s.translated(1e7, -3e6), turned(s, 0.3), turned(s.translated(-2e6, 5e6), -2.1)};
}

ec2::ShearInput shear_of(double v_ed) {
    ec2::ShearInput in;
    in.v_ed = v_ed;
    return in;
}

void expect_refused(const Result<void>& r, const std::string& detail) {
    ASSERT_FALSE(r.has_value()) << detail;
    EXPECT_EQ(r.error().kind, ErrorKind::UnsupportedOperation);
    EXPECT_EQ(r.error().detail, detail);
}

template <class T>
void expect_refused(const Result<T>& r, const std::string& detail) {
    ASSERT_FALSE(r.has_value()) << detail;
    EXPECT_EQ(r.error().message(), "unsupported operation: " + detail);
}

}  // namespace

namespace {

// A circle of `n` vertices (n even) of radius 500 about the origin, vertex 0 at (500, 0).
std::vector<Point> circle(int n) {
    std::vector<Point> out;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        out.push_back({500.0 * std::cos(a), 500.0 * std::sin(a)});
    }
    return out;
}

// A comb of `teeth` teeth 10 wide and 1000 tall standing on a base 100 deep, 10 apart: tooth k
// spans x in [20 k, 20 k + 10].
std::vector<Point> comb(int teeth) {
    std::vector<Point> out{{0, -100}, {20.0 * teeth, -100}};
    for (int k = teeth - 1; k >= 0; --k) {
        const double x = 20.0 * k;
        if (k < teeth - 1) out.push_back({x + 20.0, 0});
        out.push_back({x + 10.0, 0});
        out.push_back({x + 10.0, 1000});
        out.push_back({x, 1000});
        out.push_back({x, 0});
    }
    out.pop_back();  // the first tooth's foot is the base's corner
    out.push_back({0, 0});
    return out;
}

}  // namespace

TEST(SectionCheck, RingsOfManyEdgesAreCheckedAsRingsOfFew) {
    // Vertex 0 pulled out to (-1000, 0): edge 0, from it to vertex 1, leaves the circle across
    // edge n / 2 - 1 (between angles pi - 2 pi / n and pi), the first crossing in edge order.
    // 64 edges take the plain sweep, 2000 the sweep of boxes.
    for (const int n : {64, 2000}) {
        SCOPED_TRACE(n);
        ConcreteSection s = section(circle(n), concrete(30));
        for (int k = 0; k < 100; ++k) {
            const double a = 2.0 * std::numbers::pi * k / 100;
            add_bar(s, 450.0 * std::cos(a), 450.0 * std::sin(a), 100.0, b500());
        }
        add_bar(s, s.outer[7].x, s.outer[7].y, 100.0, b500());  // on a vertex
        EXPECT_TRUE(s.check().has_value());
        s.outer[0] = {-1000.0, 0.0};
        const Result<void> r = s.check();
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message(),
                  "degenerate polygon: outer contour crosses itself (edges 0 and " + std::to_string(n / 2 - 1) + ")");
    }
    // Combs of 4 and of 400 teeth: the tall teeth of the second span every height slab of the
    // outline, which then locates the bars edge by edge. A bar in a tooth or on its side is
    // inside; a bar in the gap between two teeth is outside.
    for (const int teeth : {4, 400}) {
        SCOPED_TRACE(teeth);
        ConcreteSection s = section(comb(teeth), concrete(30));
        add_bar(s, 5, 500, 100, b500());
        add_bar(s, 20.0 * (teeth - 1) + 10.0, 700, 100, b500());
        add_bar(s, 30, -50, 100, b500());
        EXPECT_TRUE(s.check().has_value()) << s.check().error().message();
        add_bar(s, 15, 500, 100, b500());
        const Result<void> r = s.check();
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message(), "unsupported operation: bar 3 at (15, 500) lies outside the concrete");
    }
}

// ---- the refusal of an effort

TEST(EffortCheck, NamesTheFirstComponentThatIsNotAFiniteNumberInTheOrderNMxMy) {
    EXPECT_TRUE(check_effort(Effort{}).has_value());
    EXPECT_TRUE(check_effort({.n = -1e300, .m_x = 1e300, .m_y = 0.0}).has_value());
    expect_refused(check_effort({.n = kNaN, .m_x = kNaN, .m_y = kNaN}), "target n is not a finite number");
    expect_refused(check_effort({.n = kInf, .m_x = 0.0, .m_y = 0.0}), "target n is not a finite number");
    expect_refused(check_effort({.n = 1.0, .m_x = -kInf, .m_y = kNaN}), "target m_x is not a finite number");
    expect_refused(check_effort({.n = 1.0, .m_x = 2.0, .m_y = kInf}), "target m_y is not a finite number");
    expect_refused(check_effort({.n = 1.0, .m_x = kNaN, .m_y = 2.0}, "action 'g1'"),
                   "action 'g1' m_x is not a finite number");
    expect_refused(check_axial(-kInf), "target n is not a finite number");
    expect_refused(check_axial(kNaN), "target n is not a finite number");
}

// ---- the section's own check

TEST(SectionCheck, NamesWhatIsWrongAndWhere) {
    const Refusal cases[] = {
        // The outer contour.
        {[](ConcreteSection& c) { c.outer[2].y = kNaN; },
         "degenerate polygon: outer contour vertex 2 must be a finite point, got (300, NaN)"},
        {[](ConcreteSection& c) { c.outer[0].x = -kInf; },
         "degenerate polygon: outer contour vertex 0 must be a finite point, got (-inf, 0)"},
        {[](ConcreteSection& c) { c.outer = {}; }, "degenerate polygon: outer contour has 0 distinct vertices (minimum 3)"},
        {[](ConcreteSection& c) { c.outer = {{0, 0}, {300, 0}, {0, 0}, {300, 0}}; },
         "degenerate polygon: outer contour has 2 distinct vertices (minimum 3)"},
        {[](ConcreteSection& c) { c.outer = {{0, 0}, {150, 300}, {300, 600}}; },
         "non-positive material area: outer contour encloses no area"},
        // A spike below the bottom edge: the contour crosses itself, yet keeps an area.
        {[](ConcreteSection& c) { c.outer.push_back({150, -100}); },
         "degenerate polygon: outer contour crosses itself (edges 0 and 3)"},
        // Holes.
        {[](ConcreteSection& c) { c.add_hole({{100, 300}, {kNaN, 300}, {200, 400}}); },
         "degenerate polygon: hole 0 vertex 1 must be a finite point, got (NaN, 300)"},
        {[](ConcreteSection& c) { c.add_hole(rect_points(400, 100, 450, 200)); },
         "degenerate polygon: hole 0 lies outside the outer contour"},
        {[](ConcreteSection& c) { c.add_hole(rect_points(250, 300, 350, 400)); },
         "degenerate polygon: hole 0 crosses the outer contour"},
        {[](ConcreteSection& c) {
             c.add_hole(rect_points(100, 250, 200, 350));
             c.add_hole({{120, 420}, {180, 480}, {180, 420}, {120, 480}});
         },
         "degenerate polygon: hole 1 crosses itself (edges 0 and 2)"},
        {[](ConcreteSection& c) { c.add_hole(c.outer); },
         "non-positive material area: outer contour less its holes encloses no area"},
        // Holes over each other would be removed twice: across, one in the other, the same one
        // twice, and the first pair in the order of the later hole.
        {[](ConcreteSection& c) {
             c.add_hole(rect_points(100, 250, 200, 350));
             c.add_hole(rect_points(150, 300, 250, 400));
         },
         "degenerate polygon: hole 1 overlaps hole 0"},
        {[](ConcreteSection& c) {
             c.add_hole(rect_points(50, 200, 250, 450));
             c.add_hole(rect_points(100, 250, 200, 350));
         },
         "degenerate polygon: hole 1 overlaps hole 0"},
        {[](ConcreteSection& c) {
             c.add_hole(rect_points(100, 250, 200, 350));
             c.add_hole({{200, 350}, {200, 250}, {100, 250}, {100, 350}});
         },
         "degenerate polygon: hole 1 overlaps hole 0"},
        {[](ConcreteSection& c) {
             c.add_hole(rect_points(20, 400, 80, 450));
             c.add_hole(rect_points(100, 250, 200, 350));
             c.add_hole(rect_points(150, 300, 250, 380));
             c.add_hole(rect_points(40, 420, 60, 440));
         },
         "degenerate polygon: hole 2 overlaps hole 1"},
        // Regions.
        {[](ConcreteSection& c) { c.add_region(rect_points(0, 700, 300, 800), concrete(50)); },
         "degenerate polygon: region 0 lies outside the outer contour"},
        // Regions over each other without one holding the other: across, or drawn twice.
        {[](ConcreteSection& c) {
             c.add_region(rect_points(0, 300, 300, 600), concrete(50));
             c.add_region(rect_points(100, 200, 200, 400), concrete(40));
         },
         "degenerate polygon: region 1 overlaps region 0"},
        {[](ConcreteSection& c) {
             c.add_region(rect_points(0, 300, 300, 600), concrete(50));
             c.add_region(rect_points(0, 300, 300, 600), concrete(40));
         },
         "degenerate polygon: region 1 overlaps region 0"},
        {[](ConcreteSection& c) { c.add_region({{0, 400}, {300, 400}, {300, kInf}}, concrete(50)); },
         "degenerate polygon: region 0 vertex 2 must be a finite point, got (300, inf)"},
        // Bars, by their index.
        {[](ConcreteSection& c) { c.bars[1].area = -5.0; },
         "unsupported operation: bar 1 area must be a finite non-negative value, got -5"},
        {[](ConcreteSection& c) { c.bars[0].area = kNaN; },
         "unsupported operation: bar 0 area must be a finite non-negative value, got NaN"},
        {[](ConcreteSection& c) { c.bars[3].y = -kInf; },
         "unsupported operation: bar 3 position must be a finite point, got (255, -inf)"},
        {[](ConcreteSection& c) { c.bars[2].x = 300.5; },
         "unsupported operation: bar 2 at (300.5, 60) lies outside the concrete"},
        {[](ConcreteSection& c) {
             c.add_hole(rect_points(100, 250, 200, 350));
             add_bar(c, 150, 300, 100, b500());
         },
         "unsupported operation: bar 4 at (150, 300) lies inside hole 0"},
        // Tendons, by their index: every number finite.
        {[](ConcreteSection& c) { c.tendons[0].area = kInf; },
         "unsupported operation: tendon 0 area must be a finite number, got inf"},
        {[](ConcreteSection& c) { c.tendons[0].x = kNaN; },
         "unsupported operation: tendon 0 position must be a finite point, got (NaN, 150)"},
        {[](ConcreteSection& c) { c.tendons[0].duct_dia = -kInf; },
         "unsupported operation: tendon 0 duct diameter duct_dia must be a finite number, got -inf"},
        {[](ConcreteSection& c) { c.tendons[0].alpha_y = kNaN; },
         "unsupported operation: tendon 0 direction alpha_y must be a finite number, got NaN"},
        {[](ConcreteSection& c) { c.tendons[0].alpha_z = kInf; },
         "unsupported operation: tendon 0 direction alpha_z must be a finite number, got inf"},
        // A negative area, a direction whose force factor is imaginary, a bonded tendon outside
        // the concrete or in a hole, a duct that does not lie in the concrete.
        {[](ConcreteSection& c) { c.tendons[0].area = -600.0; },
         "unsupported operation: tendon 0 area must be a finite non-negative value, got -600"},
        {[](ConcreteSection& c) { c.tendons[0].alpha_y = 0.8, c.tendons[0].alpha_z = 0.9; },
         "unsupported operation: tendon 0 direction (alpha_y, alpha_z) must lie within the unit disc, got (0.8, 0.9)"},
        {[](ConcreteSection& c) { add_tendon(c, 150, -200, 600, y1860(), 0.0); },
         "unsupported operation: tendon 1 at (150, -200) lies outside the concrete (only an unbonded tendon may)"},
        {[](ConcreteSection& c) {
             c.add_hole(rect_points(100, 250, 200, 350));
             add_tendon(c, 150, 300, 600, y1860(), 0.0);
         },
         "unsupported operation: tendon 1 at (150, 300) lies inside hole 0 (only an unbonded tendon may)"},
        {[](ConcreteSection& c) { c.tendons[0].duct_dia = 1000.0; },
         "unsupported operation: tendon 0 duct of diameter 1000 at (150, 150) does not lie inside the concrete"},
        {[](ConcreteSection& c) { c.tendons[0].y = 29.0; },
         "unsupported operation: tendon 0 duct of diameter 60 at (150, 29) does not lie inside the concrete"},
        {[](ConcreteSection& c) { c.add_hole(rect_points(100, 150, 200, 250)); },
         "unsupported operation: tendon 0 duct of diameter 60 at (150, 150) does not lie inside the concrete"},
        // A duct lies wholly in the concrete or wholly out of it: an external tendon's duct that
        // reaches into the soffit, a duct about a tendon in a hole that reaches out of the hole.
        {[](ConcreteSection& c) { add_tendon(c, 150, -20, 600, y1860(), 60.0, Bond::Unbonded); },
         "unsupported operation: tendon 1 duct of diameter 60 at (150, -20) does not lie outside the concrete"},
        {[](ConcreteSection& c) {
             c.add_hole(rect_points(100, 250, 200, 350));
             add_tendon(c, 150, 300, 600, y1860(), 101.0, Bond::Unbonded);
         },
         "unsupported operation: tendon 1 duct of diameter 101 at (150, 300) does not lie outside the concrete"},
        // Ducts that overlap, both named: the later tendon, then the earlier one it overlaps,
        // whatever lies between them; the first such pair in the order of the later tendon.
        {[](ConcreteSection& c) { add_tendon(c, 170, 150, 600, y1860(), 60.0); },
         "unsupported operation: tendon 1 duct of diameter 60 at (170, 150) overlaps the duct of tendon 0"},
        {[](ConcreteSection& c) {
             add_tendon(c, 150, 450, 600, y1860(), 60.0);
             add_tendon(c, 150, 300, 600, y1860());  // no duct: a point, never an overlap
             add_tendon(c, 100, 450, 600, y1860(), 60.0);
             add_tendon(c, 150, 160, 600, y1860(), 40.0);
         },
         "unsupported operation: tendon 3 duct of diameter 60 at (100, 450) overlaps the duct of tendon 1"},
        {[](ConcreteSection& c) { add_tendon(c, 150, 150, 600, y1860(), 20.0); },
         "unsupported operation: tendon 1 duct of diameter 20 at (150, 150) overlaps the duct of tendon 0"},
        // Finite numbers whose products overflow: areas above 1e22 mm2, a duct above 1e11 mm.
        {[](ConcreteSection& c) { c.bars[2].area = 1e200; },
         "unsupported operation: bar 2 area must be at most 10000000000000000000000, got " + fmt_num(1e200)},
        {[](ConcreteSection& c) { c.tendons[0].area = 1e308; },
         "unsupported operation: tendon 0 area must be at most 10000000000000000000000, got " + fmt_num(1e308)},
        {[](ConcreteSection& c) { c.tendons[0].duct_dia = 2e11; },
         "unsupported operation: tendon 0 duct diameter duct_dia must be at most 100000000000, got 200000000000"},
        // The first fault in order is named: the outline before a bar, a bar before a tendon.
        {[](ConcreteSection& c) { c.tendons[0].area = kNaN, c.bars[2].x = 400, c.outer[1].x = kNaN; },
         "degenerate polygon: outer contour vertex 1 must be a finite point, got (NaN, 0)"},
        {[](ConcreteSection& c) { c.tendons[0].area = kNaN, c.bars[3].area = -1; },
         "unsupported operation: bar 3 area must be a finite non-negative value, got -1"},
    };
    ASSERT_TRUE(beam_with_tendon().check().has_value());
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.message);
        ConcreteSection s = beam_with_tendon();
        c.spoil(s);
        const Result<void> r = s.check();
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message(), c.message);
    }
}

TEST(SectionCheck, KeepsTheSectionsNextToTheRefusedOnes) {
    const Spoil valid[] = {
        // A bar of zero area is a sizing candidate; bars on an edge, at a corner, on a hole's edge.
        [](ConcreteSection& c) { c.bars[0].area = 0.0; },
        [](ConcreteSection& c) { add_bar(c, 150, 0, 200, b500()); },
        [](ConcreteSection& c) { add_bar(c, 300, 600, 200, b500()); },
        [](ConcreteSection& c) { add_bar(c, 0, 0, 200, b500()); },
        [](ConcreteSection& c) {
            c.add_hole(rect_points(100, 250, 200, 350));
            add_bar(c, 200, 300, 200, b500());
            add_bar(c, 100, 250, 200, b500());
        },
        // The outline closed, or clockwise; a triangle with a bar on its sloping edge.
        [](ConcreteSection& c) { c.outer.push_back(c.outer.front()); },
        [](ConcreteSection& c) { c.outer = {{0, 0}, {0, 600}, {300, 600}, {300, 0}}; },
        [](ConcreteSection& c) {
            c.outer = {{0, 0}, {300, 0}, {0, 600}};
            c.bars.resize(1);
            c.bars[0].x = 100.0, c.bars[0].y = 600.0 - 2.0 * 100.0;
            c.tendons[0].x = 50.0, c.tendons[0].y = 60.0;
        },
        // A notch: a hole sharing the outline's top edge, and a region sharing its bottom one.
        [](ConcreteSection& c) { c.add_hole(rect_points(100, 500, 200, 600)); },
        [](ConcreteSection& c) { c.add_region(rect_points(0, 0, 300, 100), concrete(50)); },
        // Holes that touch: along an edge, at a corner. Regions that nest, one against its
        // container's corner; a region inside a hole.
        [](ConcreteSection& c) {
            c.add_hole(rect_points(100, 250, 200, 350));
            c.add_hole(rect_points(100, 150, 200, 250));
            c.add_hole(rect_points(200, 350, 250, 400));
            c.tendons[0].y = 450.0;  // its duct clear of the holes
        },
        [](ConcreteSection& c) {
            c.add_region(rect_points(0, 300, 300, 600), concrete(50));
            c.add_region(rect_points(200, 500, 300, 600), concrete(30));
            c.add_region(rect_points(50, 350, 100, 400), concrete(40));
        },
        [](ConcreteSection& c) {
            c.add_hole(rect_points(50, 250, 250, 450));
            c.add_region(rect_points(100, 300, 200, 400), concrete(50));
        },
        // A keyhole: the outline touches itself at a vertex on an edge.
        [](ConcreteSection& c) { c.outer = {{0, 0}, {300, 0}, {300, 600}, {150, 600}, {150, 300}, {150, 600}, {0, 600}}; },
        // A hole or region of fewer than three distinct points encloses nothing and adds nothing.
        [](ConcreteSection& c) { c.add_hole({{100, 300}, {200, 300}}); },
        // An external tendon outside the concrete, without a duct or with one clear of it (touching
        // the soffit, or a duct of the largest bore far below); an unbonded tendon in a hole, its
        // duct within the hole and touching its sides; a negative duct (no duct); a direction on
        // the unit circle (the tendon carries nothing).
        [](ConcreteSection& c) { add_tendon(c, 150, -200, 600, y1860(), 0.0, Bond::Unbonded); },
        [](ConcreteSection& c) { add_tendon(c, 150, -30, 600, y1860(), 60.0, Bond::Unbonded); },
        [](ConcreteSection& c) { add_tendon(c, 150, -1e11, 600, y1860(), 1e11, Bond::Unbonded); },
        [](ConcreteSection& c) {
            c.add_hole(rect_points(100, 250, 200, 350));
            add_tendon(c, 150, 300, 600, y1860(), 100.0, Bond::Unbonded);
        },
        [](ConcreteSection& c) { c.tendons[0].duct_dia = -5.0; },
        [](ConcreteSection& c) { c.tendons[0].alpha_y = 0.6, c.tendons[0].alpha_z = 0.8; },
        // Ducts that touch: centres one diameter apart side by side, and along a diagonal (the
        // distance 60 from a 3-4-5 triangle), beside a duct of another bore.
        [](ConcreteSection& c) {
            add_tendon(c, 210, 150, 600, y1860(), 60.0);
            add_tendon(c, 114, 102, 600, y1860(), 60.0);
            add_tendon(c, 150, 205, 600, y1860(), 50.0);
        },
        // Areas and a bore at their largest.
        [](ConcreteSection& c) { c.bars[0].area = 1e22, c.tendons[0].area = 1e22; },
        // Without bars or tendons.
        [](ConcreteSection& c) { c.bars.clear(), c.tendons.clear(); },
    };
    int i = 0;
    for (const Spoil& spoil : valid) {
        SCOPED_TRACE(i++);
        ConcreteSection s = beam_with_tendon();
        spoil(s);
        for (const ConcreteSection& placed : placements(s)) {
            const Result<void> r = placed.check();
            EXPECT_TRUE(r.has_value()) << r.error().message();
        }
    }
}

TEST(SectionCheck, RefusesTheSameFaultsWhereverTheSectionIsDrawn) {
    // Faults of geometry, not of digits: a hole outside, a bar just outside, a spike across an
    // edge, a bar inside a hole stay refused far from the origin and turned.
    const Spoil faults[] = {
        [](ConcreteSection& c) { c.add_hole(rect_points(400, 100, 450, 200)); },
        [](ConcreteSection& c) { c.bars[2].x = 300.5; },
        [](ConcreteSection& c) { c.bars[2].y = -0.01; },
        [](ConcreteSection& c) { c.outer.push_back({150, -100}); },
        [](ConcreteSection& c) {
            c.add_hole(rect_points(100, 250, 200, 350));
            add_bar(c, 150, 300, 100, b500());
        },
        [](ConcreteSection& c) { c.outer = {{0, 0}, {150, 300}, {300, 600}}; },
        [](ConcreteSection& c) {
            c.add_hole(rect_points(100, 250, 200, 350));
            c.add_hole(rect_points(150, 300, 250, 400));
        },
        [](ConcreteSection& c) {
            c.add_hole(rect_points(50, 200, 250, 450));
            c.add_hole(rect_points(100, 250, 200, 350));
        },
        [](ConcreteSection& c) {
            c.add_region(rect_points(0, 300, 300, 600), concrete(50));
            c.add_region(rect_points(100, 200, 200, 400), concrete(40));
        },
        // Ducts a hair over each other or across the soffit from below.
        [](ConcreteSection& c) { add_tendon(c, 209.99, 150, 600, y1860(), 60.0); },
        [](ConcreteSection& c) { add_tendon(c, 150, -29.99, 600, y1860(), 60.0, Bond::Unbonded); },
    };
    int i = 0;
    for (const Spoil& spoil : faults) {
        SCOPED_TRACE(i++);
        ConcreteSection s = beam_with_tendon();
        spoil(s);
        const Result<void> here = s.check();
        ASSERT_FALSE(here.has_value());
        for (const ConcreteSection& placed : placements(s)) {
            const Result<void> r = placed.check();
            ASSERT_FALSE(r.has_value());
            EXPECT_EQ(r.error().kind, here.error().kind);
        }
    }
}

// ---- every entry that takes a target

TEST(AnalysisInputs, EveryEntryThatTakesATargetRefusesAComponentThatIsNotANumber) {
    const ConcreteSection s = beam();
    const PrestressState state = *PrestressState::zeros(0);
    // -100 kN and -100 kN.m about x, with one component replaced by NaN or an infinity.
    const auto with = [](double Effort::*component, double value) {
        Effort t{.n = -1e5, .m_x = -1e8};
        t.*component = value;
        return t;
    };
    const std::pair<const char*, double Effort::*> components[] = {
        {"n", &Effort::n}, {"m_y", &Effort::m_y}, {"m_x", &Effort::m_x}};
    for (const auto& [name, component] : components)
    for (const double value : {kNaN, kInf, -kInf}) {
        SCOPED_TRACE(std::string(name) + " = " + std::to_string(value));
        const Effort t = with(component, value);
        const std::string detail = std::string("target ") + name + " is not a finite number";
        expect_refused(equilibrium::solve_plane_inner(s, t, {}, std::nullopt), detail);
        expect_refused(stress::nonlinear_stress(s, t), detail);
        expect_refused(stress::elastic_cracked_stress(s, t), detail);
        expect_refused(stress::elastic_uncracked_stress(s, t), detail);
        expect_refused(stress::elastic_cracked_stress_prestressed(s, t, state, {}, 0.0), detail);
        expect_refused(ec2::size_reinforcement(s, t, 0.0), detail);
        expect_refused(ec2::size_reinforcement_prestressed(s, t, state, {}, 0.0), detail);
        const std::vector<ec2::SizingTarget> targets{{"ok", {.n = -1e5, .m_x = -1e8}}, {"ELU2", t}};
        expect_refused(ec2::size_zones_inner(s, targets, ec2::SizingOptions{}, std::nullopt),
                       std::string("target 'ELU2' ") + name + " is not a finite number");
        Sollicitation set;
        set.name = "deck";
        set.actions.push_back(action(Nature::Permanent, -1e5, -1e8, 0.0, Uls{}, Situation::Service, "g1"));
        set.actions.push_back(action(Nature::Variable, t.n, t.m_x, t.m_y, Uls{}));
        expect_refused(justify_inner(s, set, JustifyOptions{}, std::nullopt),
                       std::string("action 'Q' ") + name + " is not a finite number");
        expect_refused(set.combine(), std::string("action 'Q' ") + name + " is not a finite number");
    }
    const std::string axial = "target n is not a finite number";
    for (const double n : {kNaN, kInf, -kInf}) {
        expect_refused(ultimate::ultimate_bending_inner(s, std::nullopt, 0.0, n), axial);
        expect_refused(interaction::biaxial_inner(s, 24, std::nullopt, n), axial);
        expect_refused(equilibrium::solve_axial_inner(s, std::nullopt, 0.0, 1e-6, n), axial);
        expect_refused(curvature::moment_curvature(s, 10, 0.0, n), axial);
    }
    // An orientation that is not a finite number, by name, before the axial force.
    for (const auto& [theta, shown] : {std::pair{kNaN, "NaN"}, std::pair{kInf, "inf"}, std::pair{-kInf, "-inf"}}) {
        const std::string orientation = std::string("orientation theta must be a finite number, got ") + shown;
        expect_refused(check_orientation(theta), orientation);
        expect_refused(ultimate::ultimate_bending_inner(s, std::nullopt, theta, kNaN), orientation);
        expect_refused(ec2::pivot3(s, theta, 0.0, nullptr), orientation);
        expect_refused(curvature::moment_curvature(s, 10, theta, 0.0), orientation);
        expect_refused(interaction::moment_interaction_inner(s, 12, std::nullopt, theta), orientation);
        expect_refused(interaction::bounded_strain_interaction(s, 12, theta), orientation);
        expect_refused(ec2::size_reinforcement(s, {.n = 0.0, .m_x = -1e8, .m_y = 0.0}, theta), orientation);
    }
    EXPECT_TRUE(check_orientation(-1e300).has_value());
}

// ---- every analysis that reads the section

TEST(AnalysisInputs, EveryAnalysisThatReadsTheSectionRefusesItBeforeAnyWork) {
    struct Case {
        std::function<void(ConcreteSection&)> spoil;
        std::string message;
    } cases[] = {
        {[](ConcreteSection& c) { c.outer[2].y = kNaN; },
         "degenerate polygon: outer contour vertex 2 must be a finite point, got (300, NaN)"},
        {[](ConcreteSection& c) { c.outer.push_back({150, -100}); },
         "degenerate polygon: outer contour crosses itself (edges 0 and 3)"},
        {[](ConcreteSection& c) { c.add_hole(rect_points(400, 100, 450, 200)); },
         "degenerate polygon: hole 0 lies outside the outer contour"},
        {[](ConcreteSection& c) { add_bar(c, 50, 50, kInf, b500()); },
         "unsupported operation: bar 4 area must be a finite non-negative value, got inf"},
        {[](ConcreteSection& c) { add_bar(c, 50, 650, 200, b500()); },
         "unsupported operation: bar 4 at (50, 650) lies outside the concrete"},
        {[](ConcreteSection& c) { add_tendon(c, 150, 100, kNaN, y1860()); },
         "unsupported operation: tendon 0 area must be a finite number, got NaN"},
        {[](ConcreteSection& c) { add_tendon(c, 150, 100, 600, y1860(), kNaN); },
         "unsupported operation: tendon 0 duct diameter duct_dia must be a finite number, got NaN"},
        {[](ConcreteSection& c) { add_bar(c, 50, 50, 2e22, b500()); },
         "unsupported operation: bar 4 area must be at most 10000000000000000000000, got 20000000000000000000000"},
        {[](ConcreteSection& c) {
             add_tendon(c, 150, 100, 600, y1860(), 60.0);
             add_tendon(c, 170, 100, 600, y1860(), 60.0);
         },
         "unsupported operation: tendon 1 duct of diameter 60 at (170, 100) overlaps the duct of tendon 0"},
    };
    const Effort target{.n = -1e5, .m_x = -1e8};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ConcreteSection s = beam();
        c.spoil(s);
        const PrestressState state = *PrestressState::zeros(s.tendons.size());
        const std::vector<ResolvedTendon> resolved = resolve(s, state);
        const std::span<const ResolvedTendon> tendons(resolved);
        const auto refused = [&](const auto& r) {
            ASSERT_FALSE(r.has_value());
            EXPECT_EQ(r.error().message(), c.message);
        };
        refused(ultimate::ultimate_bending_inner(s, std::nullopt, 0.0, -1e5));
        refused(ultimate::ultimate_bending_inner(s, tendons, 0.0, -1e5));
        refused(interaction::biaxial_inner(s, 24, std::nullopt, -1e5));
        refused(interaction::biaxial_inner(s, 24, tendons, -1e5));
        refused(interaction::moment_interaction_inner(s, 30, std::nullopt, 0.0));
        refused(interaction::bounded_strain_interaction(s, 30, 0.0));
        refused(curvature::moment_curvature_prestressed(s, 10, state, 0.0, -1e5));
        refused(equilibrium::solve_axial_inner(s, tendons, 0.0, 1e-6, -1e5));
        refused(equilibrium::solve_plane_inner(s, target, {}, std::nullopt));
        refused(stress::nonlinear_stress(s, target));
        refused(stress::elastic_uncracked_stress_prestressed(s, target, state, {}, 0.0));
        refused(ec2::sls_stress(s, ec2::Ec2Params{}, target, SlsCombination::Characteristic, true));
        refused(ec2::crack_width_section(s, target, 0.4, 0.3, ec2::Ec2Params{}));
        refused(ec2::fatigue(s, target, nullptr, ec2::FatigueDirection::Both, std::nullopt, {}, 0.0));
        refused(ec2::brittle_failure(s, state));
        refused(ec2::pivot3(s, 0.0, -1e5, nullptr));
        refused(ec2::shear_inner(s, ec2::Ec2Params{}, shear_of(1e5), 0.0));
        refused(ec2::principal_tensile(s, 1e5, 0.0, 0.0));
        refused(ec2::effective_prestress(s, state));
        refused(ec2::size_reinforcement(s, target, 0.0));
        refused(ec2::m_a_column(s, std::vector<std::size_t>{0}, {-0.001, 0.0, 1e-5}));
        refused(ec2::size_zones_inner(s, std::vector<ec2::SizingTarget>{{"t", target}}, ec2::SizingOptions{},
                                      std::nullopt));
        Sollicitation set;
        set.name = "deck";
        set.actions.push_back(action(Nature::Permanent, -1e5, -1e8, 0.0, Uls{}, Situation::Service, "g1"));
        refused(justify_inner(s, set, JustifyOptions{}, std::nullopt));
        refused(justify_inner(s, set, JustifyOptions{}, PrestressInput{state, {}}));
        refused(justify_total_prestress(s, set, state, {}, PrestressAction{}, JustifyOptions{}));
    }
}

TEST(AnalysisInputs, TheUnspoiledSectionIsAnswered) {
    // The fixtures are sound: what the tests above refuse comes from the one spoiled value.
    ConcreteSection s = beam();
    add_tendon(s, 150, 100, 600, y1860(), 60.0);
    EXPECT_TRUE(ultimate::ultimate_bending_inner(s, std::nullopt, 0.0, -1e5).has_value());
    EXPECT_TRUE(stress::nonlinear_stress(s, {.n = -1e5, .m_x = -1e8}).has_value());
    EXPECT_TRUE(ec2::shear_inner(s, ec2::Ec2Params{}, shear_of(1e5), 0.0).has_value());
    EXPECT_TRUE(ec2::size_reinforcement(s, {.n = -1e5, .m_x = -1e8}, 0.0).has_value());
}

TEST(SectionCheck, RefusesDuctsThatACompletionByASymmetryLaysOverEachOther) {
    // The right half of a 300 x 600 beam drawn against x = 0: a duct centred 20 from the axis
    // overlaps its mirror image (centres 40 apart, radii 30), one centred 30 from it touches its
    // image, and one on the axis is not doubled.
    ConcreteSection half = section(rect_points(0, 0, 150, 600), concrete(30));
    add_tendon(half, 30, 100, 600, y1860(), 60.0);
    add_tendon(half, 0, 300, 600, y1860(), 60.0);
    const auto whole = [&] { return half.complete_symmetry(Symmetry::parse("z").value()).value(); };
    const ConcreteSection touching = whole();
    ASSERT_EQ(touching.tendons.size(), 3u);
    EXPECT_TRUE(touching.check().has_value());
    half.tendons[0].x = 20;
    const ConcreteSection overlapping = whole();
    for (const ConcreteSection& placed : placements(overlapping)) {
        const Result<void> r = placed.check();
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().kind, ErrorKind::UnsupportedOperation);
        EXPECT_TRUE(r.error().detail.starts_with("tendon 2 duct of diameter 60 at (")) << r.error().detail;
        EXPECT_TRUE(r.error().detail.ends_with(") overlaps the duct of tendon 0")) << r.error().detail;
    }
    EXPECT_EQ(overlapping.check().error().detail,
              "tendon 2 duct of diameter 60 at (-20, 100) overlaps the duct of tendon 0");
}

TEST(SectionCheck, NamesTheFirstPairOfOverlappingDuctsAmongMany) {
    // A grid of 40 x 40 ducts of 10 mm on a 10 mm pitch, each touching its neighbours, valid;
    // then one duct of the grid pulled 0.5 mm towards the next: the pair is named whatever the
    // number of ducts before and after it.
    ConcreteSection s = section(rect_points(0, 0, 1000, 1000), concrete(30));
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j) add_tendon(s, 100.0 + 10.0 * i, 100.0 + 10.0 * j, 50, y1860(), 10.0);
    for (const ConcreteSection& placed : placements(s)) {
        const Result<void> r = placed.check();
        EXPECT_TRUE(r.has_value()) << r.error().message();
    }
    // Tendon 40 i + j sits at (100 + 10 i, 100 + 10 j); tendon 1000 (i 25, j 0) moved to x 349.5
    // overlaps tendon 960 (i 24, j 0) at x 340; the later tendon 1001 is left alone.
    s.tendons[1000].x = 349.5;
    for (const ConcreteSection& placed : placements(s)) {
        const Result<void> r = placed.check();
        ASSERT_FALSE(r.has_value());
        EXPECT_TRUE(r.error().detail.starts_with("tendon 1000 duct of diameter 10 at (")) << r.error().detail;
        EXPECT_TRUE(r.error().detail.ends_with(") overlaps the duct of tendon 960")) << r.error().detail;
    }
}
