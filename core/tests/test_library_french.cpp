// The French-named built-up outlines: their vertices, areas and second moments from the
// rectangles and triangles they are made of, and the order of their parameter checks.
#include <gtest/gtest.h>

#include <string>

#include "tavrix/library.hpp"
#include "test_library_util.hpp"

namespace tavrix {
namespace {

using namespace tavrix::closed_form;
namespace steel = library::steel;

// The same region mirrored about x = 0, added to itself.
Integrals with_mirror(const Integrals& right) {
    Integrals left = right;
    left.sx = -left.sx;
    left.ixy = -left.ixy;
    return right + left;
}

TEST(TeeEncorbellement, OutlineWithoutAndWithHaunch) {
    const Geometry plain = must(steel::tee_encorbellement(1000, 2000, 150, 250, 700, 0, 0));
    EXPECT_TRUE(same_cycle(outers(plain)[0], {{-300, 0}, {300, 0}, {300, 750}, {1000, 850}, {1000, 1000},
                                              {-1000, 1000}, {-1000, 850}, {-300, 750}}));
    const Integrals web = rect(-300, 0, 300, 1000);
    const Integrals cantilever = rect(300, 850, 1000, 1000) + triangle({300, 750}, {1000, 850}, {300, 850});
    expect_integrals(plain, web + with_mirror(cantilever), 1e-6, 1100);
    EXPECT_NEAR(plain.net_area(), 880000, 1e-6);

    // A haunch 100 high given no width is 100 wide; it ends on the sloping soffit.
    const Geometry haunched = must(steel::tee_encorbellement(1000, 2000, 150, 250, 700, 100, 0));
    const double yj = 750 + 100.0 * 100 / 700;
    EXPECT_EQ(outers(haunched)[0].size(), 10u);
    EXPECT_EQ(count_near(outers(haunched)[0], {400, yj}), 1u);
    EXPECT_EQ(count_near(outers(haunched)[0], {-300, 650}), 1u);
    const Integrals haunch = triangle({300, 650}, {400, yj}, {300, 750});
    expect_integrals(haunched, web + with_mirror(cantilever + haunch), 1e-6, 1100);
    EXPECT_NEAR(haunched.net_area(), 890000, 1e-6);
}

TEST(TeeEncorbellement, WidthCheckUsesTheGivenHaunchWidthEvenWithoutHaunch) {
    auto g = steel::tee_encorbellement(1000, 2000, 150, 250, 700, 0, 800);
    ASSERT_FALSE(g);
    EXPECT_EQ(g.error().detail, "TE_ENCORBELLEMENT: joue exceeds the web height or the cantilever width");
    // Several faults at once: the web width is checked first.
    auto first = steel::tee_encorbellement(1000, 1400, 0, 1000, 700, 900, 900);
    ASSERT_FALSE(first);
    EXPECT_EQ(first.error().detail, "TE_ENCORBELLEMENT: cantilevers wider than the total width (web <= 0)");
}

// A haunch height below 0 is refused by name, as the other shapes refuse a negative length; 0,
// of either sign, is no haunch, whatever its width.
TEST(TeeEncorbellement, NegativeHaunchHeightRefusedAndZeroNone) {
    for (double hj : {-1.0, -1e-9}) {
        const auto g = steel::tee_encorbellement(1000, 2000, 150, 250, 700, hj, 0);
        ASSERT_FALSE(g);
        EXPECT_EQ(g.error().kind, ErrorKind::DegeneratePolygon);
        EXPECT_EQ(g.error().detail, "TE_ENCORBELLEMENT: hj must be a finite non-negative value, got " +
                                        std::string(hj == -1.0 ? "-1" : "-0.000000001"));
    }
    // Web 600 x 1000 and the two cantilevers: 700 x 150 and the 700 x 100 triangle under each.
    for (double hj : {0.0, -0.0}) {
        const Geometry plain = must(steel::tee_encorbellement(1000, 2000, 150, 250, 700, hj, 100));
        EXPECT_EQ(outers(plain)[0].size(), 8u);
        EXPECT_NEAR(plain.net_area(), 600 * 1000 + 2 * (700 * 150 + 700 * 100 / 2.0), 1e-6);
    }
}

TEST(ISectionAsymmetric, FlangesWebAndHaunches) {
    const Geometry plain = must(steel::i_section_asymmetric(1000, 200, 600, 800, 100, 150, 0, 0, 0, 0));
    EXPECT_EQ(outers(plain)[0].size(), 12u);
    const Integrals body = rect(-400, 0, 400, 150) + rect(-300, 900, 300, 1000) + rect(-100, 150, 100, 900);
    expect_integrals(plain, body, 1e-6, 1000);
    EXPECT_NEAR(plain.net_area(), 330000, 1e-6);

    // Top haunches 50 high at 45 degrees, bottom ones 80 high and 120 wide.
    const Geometry haunched = must(steel::i_section_asymmetric(1000, 200, 600, 800, 100, 150, 50, 0, 80, 120));
    EXPECT_EQ(outers(haunched)[0].size(), 16u);
    const Integrals haunches =
        triangle({100, 850}, {150, 900}, {100, 900}) + triangle({100, 150}, {220, 150}, {100, 230});
    expect_integrals(haunched, body + with_mirror(haunches), 1e-6, 1000);

    // A web as wide as a flange is accepted; the web then continues that flange's edge.
    const Geometry wide = must(steel::i_section_asymmetric(1000, 600, 600, 800, 100, 150, 0, 0, 0, 0));
    EXPECT_NEAR(wide.net_area(), 800 * 150 + 600 * 850, 1e-6);
}

// Base box: deck 10 m wide, cantilevers 3 m, vertical webs 400 thick, slabs 250 and 200.
struct Caisson {
    double ht = 2000, lt = 10000, he = 200, ho = 400, le = 3000, e_ext = 250, e_int = 200, e_ame = 400,
           l_int = 0, crete = 0, devers = 0, l_gi = 0, h_gi = 0, l_ge = 0, h_ge = 0, hj = 0, lj = 0;
    Result<Geometry> make() const {
        return steel::caisson_section(ht, lt, he, ho, le, e_ext, e_int, e_ame, l_int, crete, devers, l_gi, h_gi, l_ge,
                                      h_ge, hj, lj);
    }
};

TEST(Caisson, VerticalWebsFlatDeck) {
    const Geometry g = must(Caisson{}.make());
    EXPECT_TRUE(same_cycle(outers(g)[0], {{-2000, 0}, {2000, 0}, {2000, 1600}, {5000, 1800}, {5000, 2000},
                                          {-5000, 2000}, {-5000, 1800}, {-2000, 1600}}));
    ASSERT_EQ(holes(g).size(), 1u);
    EXPECT_EQ(holes(g)[0].size(), 4u);
    const Integrals cantilever = rect(2000, 1800, 5000, 2000) + triangle({2000, 1600}, {5000, 1800}, {2000, 1800});
    const Integrals exact = rect(-2000, 0, 2000, 2000) + with_mirror(cantilever) - rect(-1600, 200, 1600, 1750);
    expect_integrals(g, exact, 1e-6, 5100);
}

// Inclined webs, haunches, gussets, crown and cross-fall together.
TEST(Caisson, InclinedWebsKeepTheirNormalThickness) {
    Caisson c;
    c.l_int = 2400;  // soffit 2.4 m wide: webs lean outwards going up
    c.hj = 300;
    c.lj = 0;
    c.l_gi = 300, c.h_gi = 150, c.l_ge = 400, c.h_ge = 200;
    c.crete = 50;
    c.devers = 2.5;
    const Geometry g = must(c.make());
    const Ring outer = outers(g)[0];
    const Ring cell = holes(g)[0];
    EXPECT_EQ(outer.size(), 11u);
    EXPECT_EQ(cell.size(), 8u);
    // The top of the straight web face is the haunch's lower end (45 degrees, 300 by 300).
    const Point foot{1200, 0}, top{1700, 1300};
    EXPECT_EQ(count_near(outer, top, 1e-9), 1u);
    EXPECT_EQ(count_near(outer, {2000, 1600}, 1e-9), 1u);
    // Crown at the centre line; tips raised and lowered by half the width times the fall.
    EXPECT_EQ(count_near(outer, {0, 2050}, 1e-9), 1u);
    EXPECT_EQ(count_near(outer, {5000, 2125}, 1e-9), 1u);
    EXPECT_EQ(count_near(outer, {-5000, 1875}, 1e-9), 1u);
    // Every cell vertex on the web side (the gusset ends included) lies e_ame from the web line.
    const double len = std::hypot(top.x - foot.x, top.y - foot.y);
    int on_web = 0;
    for (const Point& p : cell) {
        if (p.x <= 0) continue;
        const double dist = std::fabs((top.x - foot.x) * (p.y - foot.y) - (top.y - foot.y) * (p.x - foot.x)) / len;
        if (std::fabs(dist - 400) < 1e-6) ++on_web;
    }
    EXPECT_EQ(on_web, 2);  // the two gusset ends; the floor and ceiling corners sit inside them
    // Floor and ceiling of the cell stay horizontal at e_int and ht - e_ext.
    double floor_y = INFINITY, ceiling_y = -INFINITY;
    for (const Point& p : cell) floor_y = std::fmin(floor_y, p.y), ceiling_y = std::fmax(ceiling_y, p.y);
    EXPECT_EQ(floor_y, 200);
    EXPECT_EQ(ceiling_y, 1750);
}

TEST(Caisson, OneGussetDimensionDrawsNothingButIsStillChecked) {
    Caisson c;
    c.l_gi = 500;  // h_gi = 0: no bottom gusset
    const Geometry g = must(c.make());
    EXPECT_EQ(holes(g)[0].size(), 4u);
    c.l_gi = 1600;  // as wide as the cell's half floor
    auto refused = c.make();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ErrorKind::DegeneratePolygon);
    EXPECT_EQ(refused.error().detail, "CAISSON: gusset exceeds the cell dimensions");
}

}  // namespace
}  // namespace tavrix
