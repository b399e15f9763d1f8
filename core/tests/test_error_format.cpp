/*
 * Checks that each ErrorKind puts its own prefix before the detail, and how the number and text
 * formatters fmt_num, fmt_fixed, quoted_word and fill write their results. Each test compares
 * exact strings, so any change to a prefix or to a formatting rule shows up here as a failed
 * expectation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tavrix/error.hpp"
#include "tavrix/format.hpp"

using namespace tavrix;

TEST(Error, MessageIsPrefixThenDetail) {
    const struct {
        ErrorKind kind;
        const char* prefix;
    } table[] = {
        {ErrorKind::DegeneratePolygon, "degenerate polygon: "},
        {ErrorKind::NonPositiveArea, "non-positive material area: "},
        {ErrorKind::MeshNotConverged, "mesh refinement did not converge: "},
        {ErrorKind::EmptyMesh, "empty mesh: "},
        {ErrorKind::SingularWarpingSystem, "singular warping system: "},
        {ErrorKind::PointOutsideDomain, "point outside section domain: "},
        {ErrorKind::ImportFailed, "import error: "},
        {ErrorKind::UnsupportedOperation, "unsupported operation: "},
        {ErrorKind::InvalidWallGraph, "invalid wall graph: "},
    };
    // The table is in enum order, so counting from 0 checks that each kind's value matches its
    // row, and that no row is skipped or out of place.
    int number = 0;
    for (const auto& row : table) {
        EXPECT_EQ(static_cast<int>(row.kind), number++);
        EXPECT_EQ((TavrixError{row.kind, "x y"}).message(), std::string(row.prefix) + "x y");
        // An empty detail leaves the prefix alone, trailing blank included.
        EXPECT_EQ((TavrixError{row.kind, ""}).message(), row.prefix);
    }
}

TEST(Format, ShortestRoundTripWithoutExponent) {
    EXPECT_EQ(fmt_num(30.0), "30");
    EXPECT_EQ(fmt_num(0.5), "0.5");
    EXPECT_EQ(fmt_num(-2.25), "-2.25");
    EXPECT_EQ(fmt_num(0.1), "0.1");
    // Large magnitudes are written in full positional form instead of with an exponent, for
    // example 1e21 as a 1 followed by 21 zeros.
    EXPECT_EQ(fmt_num(1e21), "1000000000000000000000");
    // Small magnitudes are written with leading zeros, so 1e-7 becomes 0.0000001 with six zeros
    // after the point.
    EXPECT_EQ(fmt_num(1e-7), "0.0000001");
    EXPECT_EQ(fmt_num(std::nan("")), "NaN");
    EXPECT_EQ(fmt_num(INFINITY), "inf");
    EXPECT_EQ(fmt_num(-INFINITY), "-inf");
    // Every printed value reads back to the same double.
    for (double v : {1.0 / 3.0, 2.0 / 3.0 * 1e-300, std::numeric_limits<double>::max(),
                     std::numeric_limits<double>::denorm_min(), 123456.789e10}) {
        const std::string text = fmt_num(v);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
    }
}

TEST(Format, FixedDecimalsRoundCorrectlyAndNeverUseAnExponent) {
    EXPECT_EQ(fmt_fixed(1234.5678, 3), "1234.568");
    EXPECT_EQ(fmt_fixed(2.0, 3), "2.000");
    EXPECT_EQ(fmt_fixed(0.0005, 3), "0.001");  // the double just above 0.0005 rounds up
    EXPECT_EQ(fmt_fixed(2.5, 0), "2");  // an exact half to the even neighbour
    EXPECT_EQ(fmt_fixed(3.5, 0), "4");
    EXPECT_EQ(fmt_fixed(1e21, 0), "1000000000000000000000");
    EXPECT_EQ(fmt_fixed(-7.25, 1), "-7.2");
    EXPECT_EQ(fmt_fixed(std::nan(""), 3), "NaN");
    EXPECT_EQ(fmt_fixed(std::numeric_limits<double>::infinity(), 0), "inf");
    EXPECT_EQ(fmt_fixed(-std::numeric_limits<double>::infinity(), 3), "-inf");
    // The largest double has 309 digits before the point; adding the point and three decimals
    // gives 313 characters.
    EXPECT_EQ(fmt_fixed(std::numeric_limits<double>::max(), 3).size(), 309u + 4u);
}

TEST(Format, QuotedEscapes) {
    EXPECT_EQ(quoted_word("x"), "\"x\"");
    EXPECT_EQ(quoted_word(""), "\"\"");
    EXPECT_EQ(quoted_word("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(quoted_word("t\tn\n"), "\"t\\tn\\n\"");
    EXPECT_EQ(quoted_word(std::string("\x1b", 1)), "\"\\u{1b}\"");
    EXPECT_EQ(quoted_word("é"), "\"é\"");  // non-ASCII text is kept as it is
}

TEST(Format, FillReplacesPlaceholdersInOrder) {
    // Each {} takes the next argument in turn; a template with no placeholders and no arguments
    // comes back unchanged.
    EXPECT_EQ(fill("contour has {} vertices (minimum {})", "2", "3"), "contour has 2 vertices (minimum 3)");
    EXPECT_EQ(fill("no placeholder"), "no placeholder");
}
