// The outlines of an import: copies of an outline drawn on its own are dropped, and the
// geometry built from what is left is the one the full list gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "tavrix/geometry.hpp"
#include "tavrix/io/dxf.hpp"
#include "tavrix/planar.hpp"

using namespace tavrix;
using namespace tavrix::io::dxf;
using Piece = std::vector<Point>;

namespace {

Piece ngon(double cx, double cy, double r, int n, int start = 0) {
    Piece p;
    for (int k = 0; k < n; ++k) {
        const double a = 2.0 * M_PI * ((k + start) % n) / n;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

Piece square(double x, double y, double side) { return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}; }

// The area of the regular n-gon inscribed in a circle of radius r.
double ngon_area(double r, int n) { return 0.5 * n * r * r * std::sin(2.0 * M_PI / n); }

// The same geometry, or the same failure.
void expect_same_construction(const std::vector<Piece>& a, const std::vector<Piece>& b, const char* what) {
    const auto ga = Geometry::from_polygons(a);
    const auto gb = Geometry::from_polygons(b);
    ASSERT_EQ(ga.has_value(), gb.has_value()) << what;
    if (!ga) {
        EXPECT_EQ(ga.error().message(), gb.error().message()) << what;
        return;
    }
    ASSERT_EQ(ga->polygons().size(), gb->polygons().size()) << what;
    for (std::size_t i = 0; i < ga->polygons().size(); ++i) {
        EXPECT_EQ(ga->polygons()[i].exterior, gb->polygons()[i].exterior) << what << ", polygon " << i;
        EXPECT_EQ(ga->polygons()[i].holes, gb->polygons()[i].holes) << what << ", polygon " << i;
    }
}

}  // namespace

TEST(DxfOutlines, IdenticalOutlinesOnTheirOwnLeaveOneCopy) {
    const Piece circle = ngon(50, 50, 10, 64);
    const std::vector<Piece> copies(3000, circle);
    const auto loops = outline_loops(copies, {}, 1e-6);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0], circle);
    const auto g = Geometry::from_polygons(loops);
    ASSERT_TRUE(g) << g.error().message();
    EXPECT_NEAR(g->net_area(), ngon_area(10, 64), 1e-10);
    // A smaller number of copies gives exactly what the construction makes of all of them.
    expect_same_construction(outline_loops(std::vector<Piece>(40, circle), {}, 1e-6), std::vector<Piece>(40, circle),
                             "40 copies");
}

TEST(DxfOutlines, CopiesStayWhereAnotherOutlineComesNear) {
    const Piece circle = ngon(50, 50, 10, 64);
    struct Case {
        const char* name;
        Piece other;
    };
    const Case cases[] = {
        {"a plate around the copies", square(0, 0, 100)},
        {"a circle inside the copies", ngon(50, 50, 5, 32)},
        {"a square touching them from outside", square(60, 40, 20)},
        {"a square across them", square(55, 45, 20)},
        {"a square whose box meets theirs at a corner", square(60, 60, 5)},
    };
    for (const Case& c : cases) {
        std::vector<Piece> rings = {c.other, circle, circle, circle};
        EXPECT_EQ(outline_loops(rings, {}, 1e-6).size(), 4u) << c.name;
        expect_same_construction(outline_loops(rings, {}, 1e-6), rings, c.name);
    }
    // Three copies inside a plate each count towards the nesting: depth 1 for each, so each is
    // a hole, and the hole is the circle.
    const auto plate = Geometry::from_polygons(outline_loops({square(0, 0, 100), circle, circle, circle}, {}, 1e-6));
    ASSERT_TRUE(plate) << plate.error().message();
    EXPECT_NEAR(plate->net_area(), 10000 - ngon_area(10, 64), 1e-9);
    // Away from the plate, its copies are dropped and the others stay.
    const Piece far_circle = ngon(500, 500, 10, 64);
    const auto apart = outline_loops({square(0, 0, 100), circle, far_circle, circle, far_circle}, {}, 1e-6);
    ASSERT_EQ(apart.size(), 4u);
    EXPECT_EQ(apart[2], far_circle);
}

TEST(DxfOutlines, LoopsStitchedFromLinesAreSearchedForCopiesToo) {
    // Two hundred squares on one spot, each drawn as four lines.
    std::vector<Piece> lines;
    for (int i = 0; i < 200; ++i) {
        lines.push_back({{0, 0}, {10, 0}});
        lines.push_back({{10, 0}, {10, 10}});
        lines.push_back({{10, 10}, {0, 10}});
        lines.push_back({{0, 10}, {0, 0}});
    }
    // Four hundred ends meet at every corner: the lines read as the square they enclose, once.
    const auto all = chain_open(lines, 1e-6);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], (Piece{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    const auto loops = outline_loops({}, lines, 1e-6);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0], all[0]);
    expect_same_construction(loops, {square(0, 0, 10)}, "squares of lines");
    // A loop that passes its lowest point twice, or has two points closer than the vertex
    // tolerance, is a copy only where it is drawn point for point the same.
    const Piece twice = {{0, 0}, {10, 10}, {10, 5}, {0, 0}, {10, -5}, {10, -10}};
    Piece turned = twice;
    std::rotate(turned.begin(), turned.begin() + 1, turned.end());
    EXPECT_EQ(outline_loops({twice, turned, twice}, {}, 1e-6).size(), 3u);
    EXPECT_EQ(outline_loops({twice, twice, twice}, {}, 1e-6).size(), 1u);
    const Piece close = {{0, 0}, {10, 0}, {10, 1e-10}, {10, 10}};
    Piece close_turned = close;
    std::rotate(close_turned.begin(), close_turned.begin() + 2, close_turned.end());
    EXPECT_EQ(outline_loops({close, close_turned, close}, {}, 1e-6).size(), 3u);
    expect_same_construction(outline_loops({close, close, close}, {}, 1e-6), {close, close, close}, "close points");
}

TEST(DxfOutlines, DroppingCopiesLeavesTheGeometryAsItWas) {
    // Circles and squares on a coarse lattice, so that they touch, cross, nest and stand apart,
    // each drawn one to four times, some copies starting elsewhere or running the other way.
    std::mt19937 rng(45);
    std::uniform_int_distribution<int> lattice(-3, 3), copies(1, 4), count(1, 5), sides_pick(0, 2), size(1, 3);
    const int sides[] = {4, 7, 64};
    int trials_with_drops = 0;
    for (int trial = 0; trial < 400; ++trial) {
        std::vector<Piece> shapes;
        for (int k = count(rng); k > 0; --k) {
            const double x = 10.0 * lattice(rng), y = 10.0 * lattice(rng);
            if (rng() % 2) shapes.push_back(ngon(x, y, 5.0 * size(rng), sides[sides_pick(rng)]));
            else shapes.push_back(square(x, y, 10.0 * size(rng)));
        }
        std::vector<Piece> rings;
        for (const Piece& s : shapes) {
            for (int c = copies(rng); c > 0; --c) {
                Piece ring = s;
                const auto shift = static_cast<std::ptrdiff_t>(rng() % ring.size());
                if (rng() % 4 == 0) std::rotate(ring.begin(), ring.begin() + shift, ring.end());
                if (rng() % 4 == 0) std::reverse(ring.begin(), ring.end());
                rings.push_back(std::move(ring));
            }
        }
        std::shuffle(rings.begin(), rings.end(), rng);
        const auto kept = outline_loops(rings, {}, 1e-6);
        if (kept.size() < rings.size()) ++trials_with_drops;
        expect_same_construction(kept, rings, ("trial " + std::to_string(trial)).c_str());
    }
    EXPECT_GT(trials_with_drops, 50);
}

TEST(DxfOutlines, OutlinesWithCoordinatesThatAreNotFiniteAreLeftAsTheyAre) {
    Piece bad = square(0, 0, 10);
    bad[2].x = std::nan("");
    const std::vector<Piece> rings = {bad, bad, square(50, 50, 5), square(50, 50, 5)};
    EXPECT_EQ(outline_loops(rings, {}, 1e-6).size(), 4u);
}

TEST(DxfOutlines, AnOpenPieceWithACoordinateTheConstructionRefusesIsHandedOnAsItIs) {
    // A square of lines with one line through a point that is not finite, and stray lines: the
    // pieces the construction refuses come after the closed ones, whether or not they would have
    // closed a loop, so that it refuses them as it refuses a closed piece; a finite stray line is
    // dropped as before.
    const std::vector<Piece> closed = {square(20, 20, 5)};
    for (const double bad : {std::nan(""), double(INFINITY), -1e300}) {
        const std::vector<Piece> open = {{{0, 0}, {10, 0}},  {{10, 0}, {10, 10}}, {{10, 10}, {bad, 10}},
                                         {{bad, 10}, {0, 0}}, {{50, 50}, {60, 50}}, {{70, 0}, {70, bad}}};
        const auto loops = outline_loops(closed, open, 1e-6);
        ASSERT_EQ(loops.size(), 4u) << bad;
        EXPECT_EQ(loops[0], closed[0]);
        EXPECT_EQ(loops[1].size(), 2u);
        EXPECT_EQ(loops[1][0], (Point{10, 10}));
        EXPECT_EQ(loops[3][0], (Point{70, 0}));
        auto built = Geometry::from_polygons(loops);
        ASSERT_FALSE(built);
        EXPECT_EQ(built.error().kind, ErrorKind::DegeneratePolygon);
    }
}
