// The symmetry declaration and the completion of half and quarter drawings.
#include <gtest/gtest.h>

#include <cmath>

#include "shapes_for_tests.hpp"
#include "tavrix/properties.hpp"
#include "tavrix/symmetry.hpp"

using namespace tavrix;
using namespace tavrix::testing;

namespace {

// Parses the declaration word and completes the polygons of g with that declaration's mirror
// steps; a failed parse or completion is reported together with the word that caused it.
Geometry complete(const Geometry& g, const char* word) {
    auto sym = Symmetry::parse(word);
    EXPECT_TRUE(sym.has_value()) << word;
    auto done = symmetry::complete_geometry(g.polygons(), sym->mirror_steps());
    EXPECT_TRUE(done.has_value()) << word;
    return std::move(*done);
}

// Area, section moduli and perimeter are compared to within 1e-9 of b's value. The centroid uses
// an absolute 1e-9 because a symmetric centroid is 0. All three inertias use 1e-9 of the larger of
// b's ixx_c and iyy_c, so ixy_c, which is 0 for these symmetric shapes, still gets a nonzero
// tolerance. Polygon and hole counts must match exactly.
void expect_same_properties(const Geometry& a, const Geometry& b) {
    const GeometricResults ra = properties::geometric(a), rb = properties::geometric(b);
    const double scale = std::fmax(rb.ixx_c, rb.iyy_c);
    EXPECT_NEAR(ra.area, rb.area, 1e-9 * rb.area);
    EXPECT_NEAR(ra.cx, rb.cx, 1e-9);
    EXPECT_NEAR(ra.cy, rb.cy, 1e-9);
    EXPECT_NEAR(ra.ixx_c, rb.ixx_c, 1e-9 * scale);
    EXPECT_NEAR(ra.iyy_c, rb.iyy_c, 1e-9 * scale);
    EXPECT_NEAR(ra.ixy_c, rb.ixy_c, 1e-9 * scale);
    EXPECT_NEAR(ra.zxx_plus, rb.zxx_plus, 1e-9 * rb.zxx_plus);
    EXPECT_NEAR(ra.zyy_minus, rb.zyy_minus, 1e-9 * rb.zyy_minus);
    EXPECT_NEAR(ra.perimeter, rb.perimeter, 1e-9 * rb.perimeter);
    EXPECT_EQ(a.polygons().size(), b.polygons().size());
    EXPECT_EQ(hole_count(a), hole_count(b));
}

}  // namespace

// Surrounding whitespace is trimmed, including non-ASCII spaces such as the no-break and
// ideographic spaces. Letters match in either case, and the two-letter form matches in either
// order.
TEST(Symmetry, ParseAcceptsTheWordsTrimmedAndCaseFolded) {
    const struct {
        const char* word;
        Symmetry::Value value;
    } cases[] = {{"y", Symmetry::Y},     {"Y", Symmetry::Y},       {"  y\t", Symmetry::Y},
                 {"z", Symmetry::Z},     {"Z\n", Symmetry::Z},     {"yz", Symmetry::YZ},
                 {"ZY", Symmetry::YZ},   {"zY", Symmetry::YZ},     {"\u00a0yz\u3000", Symmetry::YZ},
                 {"\u2003Z\u2029", Symmetry::Z}};
    for (const auto& c : cases) {
        auto s = Symmetry::parse(c.word);
        ASSERT_TRUE(s.has_value()) << c.word;
        EXPECT_EQ(*s, c.value) << c.word;
    }
    // The enumerator values are pinned to 0, 1 and 2.
    EXPECT_EQ(static_cast<int>(Symmetry::Y), 0);
    EXPECT_EQ(static_cast<int>(Symmetry::Z), 1);
    EXPECT_EQ(static_cast<int>(Symmetry::YZ), 2);
}

// A refused word comes back as UnsupportedOperation, and its detail quotes the trimmed,
// lower-cased word. " X " shows as "x", an embedded quote is escaped with a backslash, a non-ASCII
// letter stays as written, and a word of only whitespace shows as empty.
TEST(Symmetry, ParseRefusesOtherWordsWithTheTrimmedLowerCasedWord) {
    const struct {
        const char* word;
        const char* shown;
    } cases[] = {
        {"x", "\"x\""},        {" X ", "\"x\""},   {"y z", "\"y z\""},  {"", "\"\""},
        {"YZY", "\"yzy\""},    {"Ÿ", "\"Ÿ\""},     {"a\"b", "\"a\\\"b\""},
        {"\u00a0", "\"\""},
    };
    for (const auto& c : cases) {
        auto s = Symmetry::parse(c.word);
        ASSERT_FALSE(s.has_value()) << c.word;
        EXPECT_EQ(s.error().kind, ErrorKind::UnsupportedOperation);
        EXPECT_EQ(s.error().detail, std::string("unknown SYMETRIE ") + c.shown + " (expected Y, Z, or YZ)");
    }
}

// Z gives ReflectX, Y gives ReflectY, and YZ gives ReflectX followed by ReflectY, in that order.
TEST(Symmetry, MirrorStepsOfEachDeclaration) {
    using S = std::vector<MirrorStep>;
    auto steps = [](Symmetry s) { return S(s.mirror_steps().begin(), s.mirror_steps().end()); };
    EXPECT_EQ(steps(Symmetry::Y), S{MirrorStep::ReflectY});
    EXPECT_EQ(steps(Symmetry::Z), S{MirrorStep::ReflectX});
    EXPECT_EQ(steps(Symmetry::YZ), (S{MirrorStep::ReflectX, MirrorStep::ReflectY}));
}

TEST(Symmetry, HalvesAndQuartersCompleteToTheFullSection) {
    // I section 300 deep, flanges 150 x 12, web 8, drawn whole, as its right half (x >= 0),
    // as its upper half (y >= 0) and as its upper-right quarter.
    const Ring full_ring{{-75, -150}, {75, -150}, {75, -138}, {4, -138}, {4, 138},   {75, 138},
                         {75, 150},   {-75, 150}, {-75, 138}, {-4, 138}, {-4, -138}, {-75, -138}};
    const Geometry full = make({full_ring});
    const Geometry right = make({{{0, -150}, {75, -150}, {75, -138}, {4, -138}, {4, 138}, {75, 138}, {75, 150}, {0, 150}}});
    const Geometry upper = make({{{-4, 0}, {4, 0}, {4, 138}, {75, 138}, {75, 150}, {-75, 150}, {-75, 138}, {-4, 138}}});
    const Geometry quarter = make({{{0, 0}, {4, 0}, {4, 138}, {75, 138}, {75, 150}, {0, 150}}});
    {
        SCOPED_TRACE("z");
        expect_same_properties(complete(right, "z"), full);
    }
    {
        SCOPED_TRACE("y");
        expect_same_properties(complete(upper, "Y"), full);
    }
    for (const char* word : {"yz", "zy", " YZ "}) {
        SCOPED_TRACE(word);
        expect_same_properties(complete(quarter, word), full);
    }
    // A hollow box drawn as its quarter keeps its one hole.
    const Geometry box = make({rect_ring(-100, -60, 100, 60)}, {rect_ring(-80, -40, 80, 40)});
    // The quarter outline runs round the outer corner and back in along the hole's edge, so the
    // four images must enclose one hole, as the box drawn whole does.
    const Geometry box_quarter = make({{{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 40}, {80, 40}, {80, 0}}});
    SCOPED_TRACE("box");
    expect_same_properties(complete(box_quarter, "yz"), box);
}

TEST(Symmetry, QuarterRectangleAndSeparateImages) {
    const Geometry quarter = rect(0, 0, 50, 25);
    // The 50 x 25 quarter completes to a 100 x 50 rectangle centred on the origin: area 4 x 1250 =
    // 5000 and ixx_c = 100 x 50^3 / 12 ≈ 104166.67.
    const AreaMoments m = complete(quarter, "yz").area_moments();
    EXPECT_NEAR(m.area, 4 * 1250, 1e-9);
    EXPECT_NEAR(m.cx, 0, 1e-12);
    EXPECT_NEAR(m.cy, 0, 1e-12);
    EXPECT_NEAR(m.ixx_c, 100.0 * 50 * 50 * 50 / 12, 1e-6);
    // A part drawn away from the axis gains a separate image.
    const Geometry square = complete(rect(10, 10, 20, 20), "y");
    EXPECT_EQ(square.polygons().size(), 2u);
    const Bounds b = square.bounds();
    EXPECT_DOUBLE_EQ(b.ymin, -20);
    EXPECT_DOUBLE_EQ(b.ymax, 20);
    EXPECT_NEAR(square.net_area(), 200, 1e-9);
    // A half already across the axis merges with its image without doubling the overlap.
    const Geometry across = complete(rect(-5, 0, 50, 10), "z");
    EXPECT_EQ(across.polygons().size(), 1u);
    EXPECT_NEAR(across.net_area(), 100 * 10, 1e-9);
    // The merged outline must also keep the orientation that expect_oriented checks.
    expect_oriented(across);
}
