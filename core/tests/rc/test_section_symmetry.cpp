// A concrete section drawn as a half or a quarter and completed: the outline with its holes,
// the regions, the bars and tendons in their order without doubles on an axis, the copied
// zones, materials and type, and the errors; gross properties against the whole section's
// hand values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "rc_fixtures.hpp"
#include "tavrix/rc/section.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;

namespace {

ConcreteSection complete(const ConcreteSection& s, const char* word) {
    auto done = s.complete_symmetry(Symmetry::parse(word).value());
    EXPECT_TRUE(done.has_value()) << (done ? "" : done.error().message());
    return done.value_or(ConcreteSection{});
}

struct Extent {
    double xmin, xmax, ymin, ymax;
};

Extent extent(const std::vector<Point>& ring) {
    Extent e{INFINITY, -INFINITY, INFINITY, -INFINITY};
    for (const Point& p : ring) {
        e.xmin = std::min(e.xmin, p.x), e.xmax = std::max(e.xmax, p.x);
        e.ymin = std::min(e.ymin, p.y), e.ymax = std::max(e.ymax, p.y);
    }
    return e;
}

void expect_extent(const std::vector<Point>& ring, Extent want) {
    const Extent e = extent(ring);
    EXPECT_NEAR(e.xmin, want.xmin, 1e-9);
    EXPECT_NEAR(e.xmax, want.xmax, 1e-9);
    EXPECT_NEAR(e.ymin, want.ymin, 1e-9);
    EXPECT_NEAR(e.ymax, want.ymax, 1e-9);
}

// The gross properties of a b x h rectangle (less a centred bh x hh void) centred at (cx, cy).
void expect_gross(const ConcreteSection& s, double b, double h, double cx, double cy, double bh = 0, double hh = 0) {
    const SectionProperties p = s.properties(false);
    const double scale = b * h * h * h;
    EXPECT_NEAR(p.area, b * h - bh * hh, 1e-9 * b * h);
    EXPECT_NEAR(p.cx, cx, 1e-9 * b);
    EXPECT_NEAR(p.cy, cy, 1e-9 * h);
    EXPECT_NEAR(p.i_xx, (b * h * h * h - bh * hh * hh * hh) / 12, 1e-9 * scale);
    EXPECT_NEAR(p.i_yy, (h * b * b * b - hh * bh * bh * bh) / 12, 1e-9 * scale);
    EXPECT_NEAR(p.i_xy, 0.0, 1e-9 * scale);
}

std::vector<Point> positions(const std::vector<Bar>& bars) {
    std::vector<Point> out;
    for (const Bar& b : bars) out.push_back({b.x, b.y});
    return out;
}

void expect_positions(const std::vector<Bar>& bars, const std::vector<Point>& want) {
    ASSERT_EQ(bars.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bars[i].x, want[i].x);
        EXPECT_EQ(bars[i].y, want[i].y);
    }
}

}  // namespace

// ---- outline

TEST(SectionSymmetry, HalfRectangleCompletesAboutEitherAxis) {
    const ConcreteSection half = rect_section(150, 500, concrete(30));
    const ConcreteSection z = complete(half, "z");
    expect_extent(z.outer, {-150, 150, 0, 500});
    expect_gross(z, 300, 500, 0, 250);
    EXPECT_TRUE(z.holes.empty());

    const ConcreteSection y = complete(half, "y");
    expect_extent(y.outer, {0, 150, -500, 500});
    expect_gross(y, 150, 1000, 75, 0);
}

TEST(SectionSymmetry, QuarterCompletesToTheWholeRectangleAboutItsCentre) {
    for (const char* word : {"yz", "zy", " YZ\t"}) {
        SCOPED_TRACE(word);
        expect_gross(complete(rect_section(200, 300, concrete(30)), word), 400, 600, 0, 0);
    }
}

TEST(SectionSymmetry, AHoleOnTheAxisJoinsItsImageAndOneBesideItIsDoubled) {
    // Half box 0..200 x 0..400 with a void 0..100 x 100..300 open on the axis: the whole
    // section is a 400 x 400 box with one 200 x 200 void.
    ConcreteSection half = rect_section(200, 400, concrete(30));
    half.holes.push_back(rect_points(0, 100, 100, 300));
    const ConcreteSection box = complete(half, "z");
    ASSERT_EQ(box.holes.size(), 1u);
    expect_extent(box.holes[0], {-100, 100, 100, 300});
    expect_gross(box, 400, 400, 0, 200, 200, 200);

    // A void 120..160 x 100..300 inside the half gains a separate image.
    ConcreteSection two = rect_section(200, 400, concrete(30));
    two.holes.push_back(rect_points(120, 100, 160, 300));
    const ConcreteSection done = complete(two, "z");
    ASSERT_EQ(done.holes.size(), 2u);
    EXPECT_NEAR(done.properties(false).area, 400.0 * 400 - 2 * 40.0 * 200, 1e-6);
}

TEST(SectionSymmetry, ADrawingThatDoesNotReachTheAxisIsRefused) {
    const ConcreteSection s = section(rect_points(0, 100, 150, 500), concrete(30));
    const auto done = s.complete_symmetry(Symmetry::Y);
    ASSERT_FALSE(done.has_value());
    EXPECT_EQ(done.error().kind, ErrorKind::UnsupportedOperation);
    EXPECT_EQ(done.error().detail,
              "symmetric completion produced 2 exterior rings; a ConcreteSection holds a single outer contour");
}

TEST(SectionSymmetry, DegenerateOutlinesAndRegionsFailAsGeometriesDo) {
    const ConcreteSection line = section({{0, 0}, {100, 0}}, concrete(30));
    const auto a = line.complete_symmetry(Symmetry::Z);
    ASSERT_FALSE(a.has_value());
    EXPECT_EQ(a.error().kind, ErrorKind::DegeneratePolygon);
    EXPECT_EQ(a.error().detail, "contour has 2 vertices (minimum 3)");

    ConcreteSection flat_region = rect_section(150, 500, concrete(30));
    flat_region.regions.push_back({concrete(50), {{10, 10}, {60, 10}, {110, 10}}});
    const auto b = flat_region.complete_symmetry(Symmetry::Z);
    ASSERT_FALSE(b.has_value());
    EXPECT_EQ(b.error().kind, ErrorKind::NonPositiveArea);
    EXPECT_EQ(b.error().detail, "net area <= 0");
}

// ---- regions

TEST(SectionSymmetry, ARegionBesideTheAxisBecomesTwoAndOneAcrossItStaysOne) {
    ConcreteSection half = rect_section(150, 500, concrete(30));
    half.regions.push_back({concrete(50), rect_points(20, 100, 60, 200)});
    half.regions.push_back({concrete(60), rect_points(-20, 300, 60, 400)});
    const ConcreteSection done = complete(half, "z");
    ASSERT_EQ(done.regions.size(), 3u);
    // The first region's two rings, then the second's one; each keeps its own concrete.
    std::vector<Extent> first{extent(done.regions[0].polygon), extent(done.regions[1].polygon)};
    std::ranges::sort(first, {}, &Extent::xmin);
    EXPECT_NEAR(first[0].xmin, -60, 1e-9);
    EXPECT_NEAR(first[0].xmax, -20, 1e-9);
    EXPECT_NEAR(first[1].xmin, 20, 1e-9);
    EXPECT_NEAR(first[1].xmax, 60, 1e-9);
    EXPECT_EQ(done.regions[0].material.f_ck, 50.0);
    EXPECT_EQ(done.regions[1].material.f_ck, 50.0);
    expect_extent(done.regions[2].polygon, {-60, 60, 300, 400});
    EXPECT_EQ(done.regions[2].material.f_ck, 60.0);
}

// ---- bars and tendons

TEST(SectionSymmetry, BarsOnTheAxisAreNotDoubledAndImagesFollowTheStartingBars) {
    ConcreteSection half = rect_section(150, 500, concrete(30));
    add_bar(half, 0, 40, 314.0, b500(), true);
    add_bar(half, 1e-10, 40, 201.0, b500());
    add_bar(half, 50, 40, 113.0, b500(true), true);
    const ConcreteSection done = complete(half, "z");
    expect_positions(done.bars, {{0, 40}, {1e-10, 40}, {50, 40}, {-50, 40}});
    // The image carries the bar's own area, steel and confinement.
    EXPECT_EQ(done.bars[3].area, 113.0);
    EXPECT_TRUE(done.bars[3].confined);
    EXPECT_TRUE(done.bars[3].steel.hardening);
}

TEST(SectionSymmetry, AQuarterListsStartingBarsThenXImagesThenYImagesOfBoth) {
    ConcreteSection quarter = rect_section(150, 250, concrete(30));
    add_bar(quarter, 50, 40, 100.0, b500());
    add_bar(quarter, 0, 60, 200.0, b500());
    const ConcreteSection done = complete(quarter, "yz");
    expect_positions(done.bars, {{50, 40}, {0, 60}, {-50, 40}, {50, -40}, {0, -60}, {-50, -40}});
    EXPECT_EQ(done.bars[4].area, 200.0);
    EXPECT_EQ(done.bars[5].area, 100.0);
}

TEST(SectionSymmetry, AnImageWithinTheToleranceOfAnotherStartingBarIsNotAdded) {
    ConcreteSection half = rect_section(150, 500, concrete(30));
    half.outer = rect_points(-150, 0, 150, 500);  // already whole: only the bars matter here
    add_bar(half, 50, 40, 100.0, b500());
    add_bar(half, -50, 40 + 5e-10, 100.0, b500());  // where the first one's image falls
    add_bar(half, 80, 100, 100.0, b500());
    add_bar(half, -80 - 2e-9, 100, 100.0, b500());  // beyond the tolerance of the third's image
    add_bar(half, 20, 200, 100.0, b500());
    add_bar(half, -20 + 5e-10, 200 + 3e-9, 100.0, b500());  // close in x, not in y
    const ConcreteSection done = complete(half, "z");
    expect_positions(done.bars, {{50, 40}, {-50, 40 + 5e-10}, {80, 100}, {-80 - 2e-9, 100}, {20, 200},
                                 {-20 + 5e-10, 200 + 3e-9}, {-80, 100}, {80 + 2e-9, 100}, {-20, 200},
                                 {20 - 5e-10, 200 + 3e-9}});
}

TEST(SectionSymmetry, AQuarterGridOfBarsCompletesToTheWholeGridOnce) {
    // 100 x 100 bars at 10 mm pitch from the origin, a row and a column on the axes: the whole
    // section holds 199 x 199 distinct bars, the starting ones first and in their order.
    ConcreteSection quarter = rect_section(1000, 1000, concrete(30));
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j) add_bar(quarter, 10.0 * i, 10.0 * j, 50.0, b500());
    const ConcreteSection done = complete(quarter, "yz");
    ASSERT_EQ(done.bars.size(), 199u * 199u);
    for (std::size_t k = 0; k < 10000; ++k) {
        ASSERT_EQ(done.bars[k].x, quarter.bars[k].x);
        ASSERT_EQ(done.bars[k].y, quarter.bars[k].y);
    }
    // The x-images of the bars off the column x = 0 follow, in order: the first is (-10, 0).
    EXPECT_EQ(done.bars[10000].x, -10.0);
    EXPECT_EQ(done.bars[10000].y, 0.0);
    std::vector<Point> all = positions(done.bars);
    std::ranges::sort(all, [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    EXPECT_EQ(std::ranges::adjacent_find(all, [](const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }),
              all.end());
    EXPECT_EQ(all.front().x, -990.0);
    EXPECT_EQ(all.back().y, 990.0);
}

TEST(SectionSymmetry, CrowdedBarsCompleteExactlyAsThePairwiseSearchDoes) {
    // Bars crowded around a few grid points, on both sides of both axes, each nudged by less
    // than, about, or more than the 1e-9 tolerance, so that images fall near starting bars and
    // near earlier images. The expected list comes from the rule itself: for each mirror step,
    // each bar listed before the step in order, its image appended unless some bar listed so
    // far lies within 1e-9 of it in x and in y, found by comparing with every one of them.
    const double base[] = {-20.0, -10.0, 0.0, 10.0, 20.0};
    const double nudge[] = {0.0, 4e-10, -4e-10, 6e-10, -6e-10, 9e-10, -9e-10, 1.2e-9, -1.2e-9, 3e-9};
    std::mt19937 rng(12345);
    ConcreteSection quarter = rect_section(1000, 1000, concrete(30));
    for (int k = 0; k < 400; ++k) {
        const double x = base[rng() % 5] + nudge[rng() % 10];
        const double y = base[rng() % 5] + nudge[rng() % 10];
        add_bar(quarter, x, y, 1.0 + k, b500());
    }

    std::vector<Point> want = positions(quarter.bars);
    for (const bool mirror_x : {true, false}) {  // "yz": mirror x, then mirror y
        const std::size_t before = want.size();
        for (std::size_t i = 0; i < before; ++i) {
            const Point image = mirror_x ? Point{-want[i].x, want[i].y} : Point{want[i].x, -want[i].y};
            const bool listed = std::ranges::any_of(want, [&](const Point& p) {
                return std::fabs(p.x - image.x) <= 1e-9 && std::fabs(p.y - image.y) <= 1e-9;
            });
            if (!listed) want.push_back(image);
        }
    }
    const ConcreteSection done = complete(quarter, "yz");
    // Some images are dropped and some kept, so both outcomes of the search are exercised.
    ASSERT_GT(want.size(), quarter.bars.size());
    ASSERT_LT(want.size(), 4 * quarter.bars.size());
    expect_positions(done.bars, want);
}

TEST(SectionSymmetry, TendonImagesTurnTheirDirectionComponents) {
    ConcreteSection half = rect_section(150, 500, concrete(30));
    half.tendons.push_back(Tendon{y1860(), 30, 100, 150.0, 0.1, 0.2, 60.0, Bond::Unbonded});
    half.tendons.push_back(Tendon{y1860(), 0, 200, 140.0, 0.3, 0.0, 0.0, Bond::Bonded});

    const ConcreteSection z = complete(half, "z");
    ASSERT_EQ(z.tendons.size(), 3u);
    const Tendon& image = z.tendons[2];
    EXPECT_EQ(image.x, -30.0);
    EXPECT_EQ(image.y, 100.0);
    EXPECT_EQ(image.alpha_y, -0.1);
    EXPECT_EQ(image.alpha_z, 0.2);
    EXPECT_EQ(image.area, 150.0);
    EXPECT_EQ(image.duct_dia, 60.0);
    EXPECT_EQ(image.bond, Bond::Unbonded);
    EXPECT_EQ(image.strand.f_pk, 1860.0);

    ConcreteSection upper = rect_section(150, 500, concrete(30));
    upper.tendons.push_back(Tendon{y1860(), 30, 100, 150.0, 0.1, 0.2, 0.0, Bond::Bonded});
    const ConcreteSection y = complete(upper, "y");
    ASSERT_EQ(y.tendons.size(), 2u);
    EXPECT_EQ(y.tendons[1].y, -100.0);
    EXPECT_EQ(y.tendons[1].alpha_y, 0.1);
    EXPECT_EQ(y.tendons[1].alpha_z, -0.2);
}

// ---- what is copied

TEST(SectionSymmetry, ZonesConcreteAndTypeAreCopiedAndTheDrawingIsUnchanged) {
    ConcreteSection half = rect_section(150, 500, concrete(35));
    add_bar(half, 50, 40, 100.0, b500());
    add_bar(half, 100, 460, 100.0, b500());
    half.add_zone("bottom", {0}, true);
    half.zones.push_back(ReinfZone{"top", {1, 7}, {{0, 500}}, false});
    half.section_type = SectionType{SectionType::Kind::Pile, 0.7, 25.0};
    const ConcreteSection before = half;

    const ConcreteSection done = complete(half, "z");
    ASSERT_EQ(done.zones.size(), 2u);
    EXPECT_EQ(done.zones[0].name, "bottom");
    EXPECT_EQ(done.zones[0].bars, (std::vector<std::size_t>{0}));
    EXPECT_EQ(done.zones[1].bars, (std::vector<std::size_t>{1, 7}));
    EXPECT_EQ(done.zones[1].control_points.size(), 1u);
    EXPECT_FALSE(done.zones[1].dimensionable);
    EXPECT_EQ(done.section_type.kind, SectionType::Kind::Pile);
    EXPECT_EQ(done.section_type.k3, 0.7);
    EXPECT_EQ(done.section_type.fck_star, 25.0);
    EXPECT_EQ(done.concrete.f_ck, 35.0);
    EXPECT_EQ(done.bars.size(), 4u);

    EXPECT_EQ(half.outer, before.outer);
    EXPECT_EQ(positions(half.bars), positions(before.bars));
    EXPECT_EQ(half.zones.size(), 2u);
}
