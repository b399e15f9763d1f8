// The refusal of a concrete section that no analysis can use (ConcreteSection::check): each kind
// of fault named by the ring or item it lies in, and the sections next to them that stay valid
// (a bar of zero area, a bar on the outline or at a corner, a hole touching the outline, an
// external tendon), also drawn far from the origin and turned.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "rc_fixtures.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// 300 x 600, C30, four bars at y = 60 (bars 0 to 3) and one bonded tendon in a 60 mm duct.
ConcreteSection beam() {
    ConcreteSection s = rect_section(300, 600, concrete(30));
    for (int i = 0; i < 4; ++i) add_bar(s, 45.0 + 70.0 * i, 60.0, 490.0, b500());
    add_tendon(s, 150, 150, 600, y1860(), 60.0);
    return s;
}

using Spoil = std::function<void(ConcreteSection&)>;

struct Refusal {
    Spoil spoil;
    std::string message;
};

// Every point of the section turned by `angle` about the origin.
ConcreteSection turned(const ConcreteSection& s, double angle) {
    const double c = std::cos(angle), n = std::sin(angle);
    ConcreteSection r = s;
    const auto turn = [&](double& x, double& y) {
        const double xr = x * c - y * n;
        y = x * n + y * c;
        x = xr;
    };
    for (Point& p : r.outer) turn(p.x, p.y);
    for (auto& hole : r.holes)
        for (Point& p : hole) turn(p.x, p.y);
    for (ConcreteRegion& region : r.regions)
        for (Point& p : region.polygon) turn(p.x, p.y);
    for (Bar& b : r.bars) turn(b.x, b.y);
    for (Tendon& t : r.tendons) turn(t.x, t.y);
    return r;
}

// The section where it is drawn, far from the origin, and turned there.
std::vector<ConcreteSection> placements(const ConcreteSection& s) {
    return {s, s.translated(1e7, -3e6), turned(s, 0.3), turned(s.translated(-2e6, 5e6), -2.1)};
}

}  // namespace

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
        // Regions.
        {[](ConcreteSection& c) { c.add_region(rect_points(0, 700, 300, 800), concrete(50)); },
         "degenerate polygon: region 0 lies outside the outer contour"},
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
        // The first fault in order is named: the outline before a bar, a bar before a tendon.
        {[](ConcreteSection& c) { c.tendons[0].area = kNaN, c.bars[2].x = 400, c.outer[1].x = kNaN; },
         "degenerate polygon: outer contour vertex 1 must be a finite point, got (NaN, 0)"},
        {[](ConcreteSection& c) { c.tendons[0].area = kNaN, c.bars[3].area = -1; },
         "unsupported operation: bar 3 area must be a finite non-negative value, got -1"},
    };
    ASSERT_TRUE(beam().check().has_value());
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.message);
        ConcreteSection s = beam();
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
        // A keyhole: the outline touches itself at a vertex on an edge.
        [](ConcreteSection& c) { c.outer = {{0, 0}, {300, 0}, {300, 600}, {150, 600}, {150, 300}, {150, 600}, {0, 600}}; },
        // A hole or region of fewer than three distinct points encloses nothing and adds nothing.
        [](ConcreteSection& c) { c.add_hole({{100, 300}, {200, 300}}); },
        // An external tendon outside the concrete; a negative duct (no duct); direction
        // components whose squares exceed 1 (the tendon carries nothing).
        [](ConcreteSection& c) { add_tendon(c, 150, -200, 600, y1860(), 0.0, Bond::Unbonded); },
        [](ConcreteSection& c) { c.tendons[0].duct_dia = -5.0; },
        [](ConcreteSection& c) { c.tendons[0].alpha_y = 0.8, c.tendons[0].alpha_z = 0.9; },
        // Without bars or tendons.
        [](ConcreteSection& c) { c.bars.clear(), c.tendons.clear(); },
    };
    int i = 0;
    for (const Spoil& spoil : valid) {
        SCOPED_TRACE(i++);
        ConcreteSection s = beam();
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
    };
    int i = 0;
    for (const Spoil& spoil : faults) {
        SCOPED_TRACE(i++);
        ConcreteSection s = beam();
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
