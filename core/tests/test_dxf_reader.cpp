// The DXF reader: the three forms, the header, entities and their layers, malformed files.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "test_dxf_writer.hpp"
#include "tavrix/io/dxf.hpp"

using namespace tavrix;
using namespace tavrix::io::dxf;
using dxftest::DxbWriter;
using dxftest::DxfWriter;

namespace {

// Parses the bytes and records a failed expectation with the reader's message if parsing fails,
// then returns an empty Drawing so the test goes on. The assertions on entity counts that follow
// then fail as well, instead of the test crashing on an empty result.
Drawing parsed(const std::string& bytes) {
    auto d = parse(bytes);
    EXPECT_TRUE(d.has_value()) << (d ? "" : d.error().message());
    return d ? std::move(*d) : Drawing{};
}

// The reverse of parsed: parsing must fail, and with ErrorKind::ImportFailed. On success it still
// returns an empty string, so a caller's search for an expected fragment in it fails too.
std::string error_of(const std::string& bytes) {
    auto d = parse(bytes);
    EXPECT_FALSE(d.has_value());
    if (d) return "";
    EXPECT_EQ(d.error().kind, ErrorKind::ImportFailed);
    return d.error().detail;
}

// A drawing of every supported entity on layers of different case, in integer coordinates
// so that the DXB integer mode carries it exactly.
DxfWriter every_entity(std::optional<int> insunits) {
    // Six entities in a fixed order; the layer names "Deck" and "DECK" differ only in case, and
    // the tests expect the reader to keep them as two distinct names.
    DxfWriter w;
    w.header(insunits)
        .line("Walls", 0, 0, 100, 0)
        .circle("holes", 50, 50, 10)
        .arc("Walls", 0, 0, 100, 0, 90)
        .lwpolyline("Deck", true, {{0, 0, 0}, {200, 0, 1}, {200, 100, 0}})
        .polyline("DECK", false, {{0, 0}, {10, 0, -1}, {20, 0}})
        .spline("Walls", 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0}, {10, 20}, {30, 20}, {40, 0}})
        .end();
    return w;
}

// Pieces match only in the same order, with identical layer names and point counts, and with each
// pair of points no farther apart than tol. A tol of 0 demands exactly equal coordinates.
bool same_pieces(const std::vector<LayerPiece>& a, const std::vector<LayerPiece>& b, double tol) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].layer != b[i].layer || a[i].points.size() != b[i].points.size()) return false;
        for (std::size_t k = 0; k < a[i].points.size(); ++k) {
            if (std::hypot(a[i].points[k].x - b[i].points[k].x, a[i].points[k].y - b[i].points[k].y) > tol) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// The form is judged from the bytes alone, without a file name.
TEST(DxfReader, FormsAreDetectedByTheirSentinels) {
    const DxfWriter w = every_entity(4);
    EXPECT_EQ(detect_form(w.text()), Form::Text);
    EXPECT_EQ(detect_form(w.binary()), Form::Binary);
    EXPECT_EQ(detect_form(DxbWriter().bytes()), Form::Dxb);
}

TEST(DxfReader, TextAndBothBinaryLayoutsGiveTheSameEntities) {
    const DxfWriter w = every_entity(6);
    const Drawing text = parsed(w.text());
    ASSERT_EQ(text.entities.size(), 6u);
    EXPECT_EQ(text.insunits, 6);
    // Each other encoding of the same drawing must give pieces exactly equal to those of the plain
    // text, with zero tolerance.
    for (const std::string& bytes : {w.text(true), w.binary(true), w.binary(false)}) {
        const Drawing other = parsed(bytes);
        EXPECT_EQ(other.insunits, 6);
        // Entities are compared through the pieces built from them, so the check covers every
        // entity kind at once.
        auto a = to_pieces(text, 1.0, 64), b = to_pieces(other, 1.0, 64);
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(same_pieces(a->closed, b->closed, 0.0));
        EXPECT_TRUE(same_pieces(a->open, b->open, 0.0));
    }
}

TEST(DxfReader, EntitiesKeepTheirFieldsAndLayers) {
    const Drawing d = parsed(every_entity(std::nullopt).text());
    ASSERT_EQ(d.entities.size(), 6u);
    // With no $INSUNITS in the header, insunits reads as 0.
    EXPECT_EQ(d.insunits, 0);
    const std::vector<std::string> layers = {"Walls", "holes", "Walls", "Deck", "DECK", "Walls"};
    for (std::size_t i = 0; i < layers.size(); ++i) EXPECT_EQ(d.entities[i].layer, layers[i]);

    const auto& line = std::get<Line>(d.entities[0].shape);
    EXPECT_EQ(line.start, (Point{0, 0}));
    EXPECT_EQ(line.end, (Point{100, 0}));
    const auto& circle = std::get<Circle>(d.entities[1].shape);
    EXPECT_EQ(circle.centre, (Point{50, 50}));
    EXPECT_EQ(circle.radius, 10);
    const auto& arc = std::get<Arc>(d.entities[2].shape);
    EXPECT_EQ(arc.radius, 100);
    EXPECT_EQ(arc.start_deg, 0);
    EXPECT_EQ(arc.end_deg, 90);
    const auto& lw = std::get<LwPolyline>(d.entities[3].shape);
    // Bit 1 of the flags carries the closed argument given to the writer: set for this LWPOLYLINE,
    // clear for the POLYLINE below.
    EXPECT_EQ(lw.flags & 1, 1);
    ASSERT_EQ(lw.vertices.size(), 3u);
    EXPECT_EQ(lw.vertices[1].x, 200);
    EXPECT_EQ(lw.vertices[1].bulge, 1);
    EXPECT_EQ(lw.vertices[2].bulge, 0);
    const auto& pl = std::get<Polyline>(d.entities[4].shape);
    EXPECT_EQ(pl.flags & 1, 0);
    ASSERT_EQ(pl.vertices.size(), 3u);
    EXPECT_EQ(pl.vertices[1].bulge, -1);
    const auto& sp = std::get<Spline>(d.entities[5].shape);
    EXPECT_EQ(sp.degree, 3);
    EXPECT_EQ(sp.knots.size(), 8u);
    ASSERT_EQ(sp.control_points.size(), 4u);
    EXPECT_EQ(sp.control_points[2], (Point{30, 20}));
}

TEST(DxfReader, DxbCarriesTheSameDrawingInIntegerAndFloatingPointMode) {
    // The same lines, circle, arc and bulged polyline written through the DXF writer.
    DxfWriter dxf;
    dxf.header(std::nullopt)
        .line("0", 0, 0, 100, 0)
        .line("0", 100, 0, 100, 50)
        .circle("Steel", 50, 20, 10)
        .arc("Steel", 0, 0, 40, 350, 10)
        .polyline("Steel", true, {{0, 0, 0}, {60, 0, 0.5}, {60, 30, 0}})
        .end();
    // The reference pieces come from the text DXF. Both DXB modes must reproduce them to within
    // 1e-12.
    auto expected = to_pieces(parsed(dxf.text()), 1.0, 64);
    ASSERT_TRUE(expected);

    for (bool floating : {false, true}) {
        DxbWriter dxb;
        // The floating-point switch is written before any item, so it applies to the whole file.
        if (floating) dxb.float_mode();
        // line_extension continues from the end of the previous line, so it matches the DXF line
        // from (100, 0) to (100, 50). Items before layer("Steel") stay on layer "0", as in the
        // DXF. The colour item and the point add no piece, since the result still equals the DXF
        // pieces.
        dxb.line(0, 0, 100, 0)
            .line_extension(100, 50)
            .layer("Steel")
            .colour(3)
            .circle(50, 20, 10)
            .point(1, 1)
            .arc(0, 0, 40, 350, 10)
            .polyline(true, {{0, 0, 0}, {60, 0, 0.5}, {60, 30, 0}});
        const Drawing d = parsed(dxb.bytes());
        EXPECT_EQ(d.insunits, 0);
        auto got = to_pieces(d, 1.0, 64);
        ASSERT_TRUE(got);
        EXPECT_TRUE(same_pieces(got->closed, expected->closed, 1e-12)) << floating;
        EXPECT_TRUE(same_pieces(got->open, expected->open, 1e-12)) << floating;
    }
}

TEST(DxfReader, DxbScaleFactorMultipliesIntegerNumbers) {
    // 10.5, 3 and 2.5 are 21, 6 and 5 times the scale factor 0.5, so integer mode carries them
    // back exactly.
    const Drawing d = parsed(DxbWriter().scale_factor(0.5).circle(10.5, 3, 2.5).bytes());
    ASSERT_EQ(d.entities.size(), 1u);
    const auto& c = std::get<Circle>(d.entities[0].shape);
    EXPECT_EQ(c.centre, (Point{10.5, 3}));
    EXPECT_EQ(c.radius, 2.5);
}

// Codes below 0 or above 24 fall back to 0; code 24 itself is kept.
TEST(DxfReader, InsunitsOutsideItsRangeReadsAsUnitless) {
    for (int code : {-1, 25, 1000}) {
        EXPECT_EQ(parsed(DxfWriter().header(code).end().text()).insunits, 0) << code;
    }
    EXPECT_EQ(parsed(DxfWriter().header(24).end().text()).insunits, 24);
}

TEST(DxfReader, UnitFactorsFollowTheUnitDefinitions) {
    // The survey foot is 1200/3937 of a metre, here in millimetres, so it differs slightly from
    // the international foot of 304.8 mm.
    const double inch = 25.4, foot = 12 * inch, survey_foot = 1200.0 / 3937.0 * 1000.0;
    const struct {
        int code;
        double mm;
    } table[] = {
        {0, 1},          {1, inch},        {2, foot},         {3, 5280 * foot},    {4, 1},
        {5, 10},         {6, 1000},        {7, 1e6},          {8, 1e-6 * inch},    {9, 1e-3 * inch},
        {10, 3 * foot},  {11, 1e-7},       {12, 1e-6},        {13, 1e-3},          {14, 100},
        {15, 1e4},       {16, 1e5},        {17, 1e12},        {18, 149597870700e3}, {19, 9460730472580800e3},
        {20, 3.0856775814913673e19},       {21, survey_foot}, {22, survey_foot / 12},
        {23, 3 * survey_foot},             {24, 5280 * survey_foot},
    };
    // The check is a ratio, so one relative tolerance serves factors from 1e-7 up to about 3e19.
    for (const auto& row : table) EXPECT_NEAR(unit_factor(row.code) / row.mm, 1.0, 1e-15) << row.code;
    // Code 21 must use the survey foot, not the international one.
    EXPECT_NE(unit_factor(21), 304.8);
}

// The circle inside a BLOCKS block is ignored. INSERT, TEXT and ELLIPSE in ENTITIES are not
// supported, so only the LINE yields an entity.
TEST(DxfReader, OnlyTheEntitiesSectionCounts) {
    DxfWriter w;
    w.add(0, "SECTION"), w.add(2, "BLOCKS");
    w.add(0, "BLOCK"), w.add(8, "0"), w.add(2, "B1");
    w.circle("0", 0, 0, 5);
    w.add(0, "ENDBLK");
    w.add(0, "ENDSEC");
    w.add(0, "SECTION"), w.add(2, "ENTITIES");
    w.entity("INSERT", "0"), w.add(2, "B1"), w.add(10, 0.0), w.add(20, 0.0);
    w.entity("TEXT", "0"), w.add(10, 1.0), w.add(20, 1.0), w.add(1, "hello");
    w.entity("ELLIPSE", "0"), w.add(10, 1.0), w.add(20, 1.0);
    w.line("0", 0, 0, 1, 1);
    w.end();
    const Drawing d = parsed(w.text());
    ASSERT_EQ(d.entities.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Line>(d.entities[0].shape));
}

TEST(DxfReader, PolylineEndsAtSeqendOrAtTheNextEntity) {
    DxfWriter w;
    w.header(4);
    // No SEQEND: the LINE ends the polyline. VERTEX records carry their own layer, unused.
    w.entity("POLYLINE", "P"), w.add_int(70, 1);
    w.entity("VERTEX", "other"), w.add(10, 1.0), w.add(20, 2.0);
    w.entity("VERTEX", "other"), w.add(10, 3.0), w.add(20, 4.0), w.add(42, 0.25);
    w.line("L", 0, 0, 1, 0);
    // A stray VERTEX outside a polyline is nothing.
    w.entity("VERTEX", "x"), w.add(10, 9.0), w.add(20, 9.0);
    // A spline-fit polyline: its frame control points (VERTEX flag 16) are not on it.
    w.entity("POLYLINE", "S"), w.add_int(70, 4);
    w.entity("VERTEX", "S"), w.add(10, 0.0), w.add(20, 0.0), w.add_int(70, 16);
    w.entity("VERTEX", "S"), w.add(10, 5.0), w.add(20, 5.0), w.add_int(70, 8);
    w.entity("VERTEX", "S"), w.add(10, 6.0), w.add(20, 5.0), w.add_int(70, 8);
    w.entity("SEQEND", "S");
    w.end();
    const Drawing d = parsed(w.text());
    // Three entities: polyline P, the LINE and the spline-fit polyline. The stray VERTEX adds
    // nothing.
    ASSERT_EQ(d.entities.size(), 3u);
    EXPECT_EQ(d.entities[0].layer, "P");
    const auto& p = std::get<Polyline>(d.entities[0].shape);
    // The flags are kept whole, not just the closed bit.
    EXPECT_EQ(p.flags, 1);
    ASSERT_EQ(p.vertices.size(), 2u);
    EXPECT_EQ(p.vertices[1].x, 3);
    EXPECT_EQ(p.vertices[1].bulge, 0.25);
    EXPECT_TRUE(std::holds_alternative<Line>(d.entities[1].shape));
    const auto& s = std::get<Polyline>(d.entities[2].shape);
    // The VERTEX with flag 16 is dropped, which leaves two vertices starting at x = 5.
    ASSERT_EQ(s.vertices.size(), 2u);
    EXPECT_EQ(s.vertices[0].x, 5);
}

// The drawing version decides the decoding. AC1015 bytes that are not valid UTF-8 are read as
// Windows-1252, while valid UTF-8 is kept. AC1021 is read as UTF-8, and invalid bytes become
// U+FFFD. \U+ escapes are decoded in either case.
TEST(DxfReader, LayerNamesAreDecodedToUtf8) {
    const struct {
        const char* acadver;
        std::string stored;
        std::string utf8;
    } table[] = {
        {"AC1015", "B\xE9ton", "B\xC3\xA9ton"},                    // Windows-1252 e acute
        {"AC1015", "\x80uro", "\xE2\x82\xACuro"},                  // Windows-1252 euro sign
        {"AC1015", "B\xC3\xA9ton", "B\xC3\xA9ton"},                // already UTF-8
        {"AC1015", "Acier\\U+00E9", "Acier\xC3\xA9"},              // escaped character
        {"AC1021", "B\xC3\xA9ton", "B\xC3\xA9ton"},                // UTF-8 drawing
        {"AC1021", "bad\xFF", "bad\xEF\xBF\xBD"},                  // invalid UTF-8 replaced
        {"AC1015", "Mixed Case", "Mixed Case"},
    };
    for (const auto& row : table) {
        // The second header argument sets the drawing version for each row.
        const Drawing d = parsed(DxfWriter().header(4, row.acadver).line(row.stored, 0, 0, 1, 0).end().text());
        ASSERT_EQ(d.entities.size(), 1u);
        EXPECT_EQ(d.entities[0].layer, row.utf8) << row.stored;
    }
}

// A 999 comment group before the header, a UTF-8 byte order mark and a missing ENDSEC and EOF must
// all be tolerated together.
TEST(DxfReader, ByteOrderMarkCommentsAndMissingEofAreAccepted) {
    DxfWriter w;
    w.add(999, "written by a test");
    w.header(5).line("0", 0, 0, 1, 0);  // no ENDSEC, no EOF
    const Drawing d = parsed("\xEF\xBB\xBF" + w.text());
    EXPECT_EQ(d.insunits, 5);
    EXPECT_EQ(d.entities.size(), 1u);
}

TEST(DxfReader, NumbersAreReadWithSignsAndExponents) {
    DxfWriter w;
    w.header(4);
    // Leading and trailing spaces, an explicit plus sign and either case of exponent letter are
    // accepted.
    w.entity("CIRCLE", "0"), w.add(10, "  +1.5E+02"), w.add(20, "-2.5e-1 "), w.add(40, "7");
    w.end();
    const Drawing d = parsed(w.text());
    const auto& c = std::get<Circle>(d.entities.at(0).shape);
    EXPECT_EQ(c.centre, (Point{150, -0.25}));
    EXPECT_EQ(c.radius, 7);

    // Beyond the range of a double: infinite above it, zero below it; "nan(...)" is no number.
    DxfWriter extreme;
    extreme.header(4);
    // -1.5e400 overflows to negative infinity, and 2e-400 underflows to zero, rather than being
    // refused.
    extreme.entity("CIRCLE", "0"), extreme.add(10, "-1.5e400"), extreme.add(20, "2e-400"), extreme.add(40, "1");
    extreme.end();
    const Drawing far_drawing = parsed(extreme.text());
    const auto& far = std::get<Circle>(far_drawing.entities.at(0).shape);
    EXPECT_EQ(far.centre.x, -INFINITY);
    EXPECT_EQ(far.centre.y, 0.0);
    DxfWriter payload;
    payload.header(4);
    payload.entity("CIRCLE", "0"), payload.add(10, "nan(1)");
    payload.end();
    // A NaN spelling is refused as not a number instead of being read as NaN.
    EXPECT_NE(error_of(payload.text()).find("which is not a number"), std::string::npos);
}

// Each row must fail with a detail that begins with "DXF load failed: " and contains the expected
// fragment. Where an exact line number matters, the full text is given.
TEST(DxfReader, MalformedFilesAreRefusedWithTheReaderText) {
    const std::string good = DxfWriter().header(4).line("0", 0, 0, 1, 0).end().text();
    const std::string good_binary = DxfWriter().header(4).line("0", 0, 0, 1, 0).end().binary();
    const std::string good_dxb = DxbWriter().line(0, 0, 1, 1).bytes();

    DxfWriter bad_number;
    bad_number.header(4).entity("LINE", "0"), bad_number.add(10, "1.2.3");
    DxfWriter overflow;
    // This value overflows any integer type, while 70000 below fits one but exceeds the flag
    // range.
    overflow.header(4).entity("LWPOLYLINE", "0"), overflow.add(70, "99999999999999999999999");
    DxfWriter wide_flags;
    wide_flags.header(4).entity("LWPOLYLINE", "0"), wide_flags.add(70, "70000");
    DxfWriter bad_units;
    bad_units.add(0, "SECTION"), bad_units.add(2, "HEADER"), bad_units.add(9, "$INSUNITS"), bad_units.add(70, "mm");

    const struct {
        std::string bytes;
        const char* expected;
    } table[] = {
        {"", "DXF load failed: the file holds no DXF data"},
        {"\n\n  \n", "DXF load failed: the file holds no DXF data"},
        {"hello\nworld\n", "DXF load failed: line 1: expected a group code, found \"hello\""},
        {"  0\nSECTION\n  2", "DXF load failed: line 3: group code 2 has no value line"},
        {bad_number.text(), "which is not a number"},
        {overflow.text(), "which is not an integer in range"},
        {wide_flags.text(), "outside -32768 to 65535"},
        {bad_units.text(), "group code 70 has the value \"mm\""},
        {good_binary.substr(0, good_binary.size() - 3), "the file ends inside a group"},
        {good_binary.substr(0, 22) + std::string("\x50\x00", 2), "unknown group code 80"},
        {good_binary.substr(0, 22), "the file holds no DXF data"},
        {good_dxb.substr(0, good_dxb.size() - 3), "the file ends inside a DXB item"},
        {good_dxb.substr(0, 19) + "\x63", "unknown DXB item type 99"},
    };
    for (const auto& row : table) {
        const std::string detail = error_of(row.bytes);
        EXPECT_TRUE(detail.starts_with("DXF load failed: ")) << detail;
        EXPECT_NE(detail.find(row.expected), std::string::npos) << detail;
    }
    // The undamaged files parse, so each failure above comes from the damage alone.
    EXPECT_TRUE(parse(good));
    EXPECT_TRUE(parse(good_binary));
    EXPECT_TRUE(parse(good_dxb));
}

TEST(DxfReader, FileContentInMessagesIsPrintableAndShort) {
    // A control byte, a 0xFF byte and 200 repeated characters: the quoted content must be cut
    // short and shown in printable ASCII only.
    const std::string detail = error_of(std::string("\x01\xFF") + std::string(200, 'x') + "\n1\n");
    EXPECT_LT(detail.size(), 120u);
    for (char c : detail) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << detail;
}

TEST(DxfReader, FileErrorsCarryTheSystemMessage) {
    // The message joins the kind's text, "import error: ", to the detail, which carries the
    // system's own wording.
    const auto missing = read_file("/nonexistent/tavrix/drawing.dxf");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "import error: DXF load failed: No such file or directory");
    const auto folder = read_file(std::filesystem::temp_directory_path().string());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().detail, "DXF load failed: Is a directory");
    // The path holds an embedded NUL (16 characters with it), and it is refused as an import
    // failure.
    const auto nul = read_file(std::string("drawing.dxf\0.txt", 16));
    ASSERT_FALSE(nul);
    EXPECT_EQ(nul.error().kind, ErrorKind::ImportFailed);
    // A file's bytes come back unchanged, without being parsed.
    const dxftest::TempFile file("  0\nEOF\n");
    const auto bytes = read_file(file.path());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, "  0\nEOF\n");
}
