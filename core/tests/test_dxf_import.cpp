// Loading drawings from files: units, the Unitless warning, and one Geometry from a drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "test_dxf_writer.hpp"
#include "tavrix/format.hpp"
#include "tavrix/io/dxf.hpp"

using namespace tavrix;
using namespace tavrix::io::dxf;
using dxftest::DxbWriter;
using dxftest::DxfWriter;
using dxftest::TempFile;

namespace {

constexpr double kPi = std::numbers::pi;
// Tests compare the whole captured standard error with this text, so any change to the wording of
// the Unitless warning must be made here too.
constexpr const char* kWarning =
    "tavrix: DXF $INSUNITS is Unitless; assuming millimetres (set DxfOptions.unit_scale to override)\n";

// The inscribed n-gon of a circle of radius r.
double ngon(double r, int n) { return 0.5 * n * r * r * std::sin(2 * kPi / n); }

// Pairs the load result with everything written to standard error during the load, so a test can
// check that the warning appears exactly when expected and not otherwise.
struct Loaded {
    Result<LayeredLoops> loops;
    std::string err;
};

// The capture starts before load_layered and is read right after it, so only that call's output is
// caught; the temporary file still exists for the whole load.
Loaded load(const std::string& bytes, const DxfOptions& options = {}) {
    const TempFile file(bytes);
    testing::internal::CaptureStderr();
    auto loops = load_layered(file.path(), options);
    return {std::move(loops), testing::internal::GetCapturedStderr()};
}

// Captures standard error and discards it, so the import's warnings stay out of the test log and
// only the Geometry result is returned.
Result<Geometry> import(const std::string& bytes, const DxfOptions& options = {}) {
    const TempFile file(bytes);
    testing::internal::CaptureStderr();
    auto g = import_dxf(file.path(), options);
    testing::internal::GetCapturedStderr();
    return g;
}

// A 100 x 60 rectangle of four LINEs with a circular hole of radius 10 drawn as two ARCs.
DxfWriter plate(std::optional<int> insunits) {
    DxfWriter w;
    // The right and top edges are written end first, so the stitching has to accept lines in
    // either direction; the two half arcs meet at (60, 30) and (40, 30) to close the hole.
    w.header(insunits)
        .line("Outline", 0, 0, 100, 0)
        .line("Outline", 100, 60, 100, 0)
        .line("Outline", 0, 60, 100, 60)
        .line("Outline", 0, 0, 0, 60)
        .arc("Hole", 50, 30, 10, 0, 180)
        .arc("Hole", 50, 30, 10, 180, 360)
        .end();
    return w;
}

}  // namespace

TEST(DxfImport, UnitsScaleTheDrawingToMillimetres) {
    // Each row gives the header value, an optional explicit scale, the expected millimetre factor
    // and whether the warning is expected; an absent header, 0 and 99 all fall back to factor 1
    // and warn.
    const struct {
        std::optional<int> insunits;
        std::optional<double> unit_scale;
        double factor;
        bool warns;
    } table[] = {
        {std::nullopt, std::nullopt, 1, true},
        {0, std::nullopt, 1, true},
        {99, std::nullopt, 1, true},
        {4, std::nullopt, 1, false},
        {6, std::nullopt, 1000, false},
        {21, std::nullopt, 1200.0 / 3937.0 * 1000.0, false},
        {1, std::nullopt, 25.4, false},
        {std::nullopt, 10.0, 10, false},
        {6, 2.0, 2, false},  // an explicit scale wins over the header
    };
    for (const auto& row : table) {
        DxfOptions options;
        options.unit_scale = row.unit_scale;
        // A single line from (1.5, -2) to (3, 4) on layer "0"; it stays open, so its points come
        // back unchanged apart from scaling.
        const Loaded got = load(DxfWriter().header(row.insunits).line("0", 1.5, -2, 3, 4).end().text(), options);
        ASSERT_TRUE(got.loops);
        ASSERT_EQ(got.loops->open.size(), 1u);
        const auto& pts = got.loops->open[0].points;
        // Comparing ratios makes the tolerance relative; for the factor 1000 the expected x is
        // 1500.
        EXPECT_NEAR(pts[0].x / (1.5 * row.factor), 1.0, 1e-15);
        EXPECT_NEAR(pts[1].y / (4 * row.factor), 1.0, 1e-15);
        // An absent header is printed as -1 in a failure message.
        EXPECT_EQ(got.err, row.warns ? kWarning : "") << (row.insunits ? *row.insunits : -1);
    }
}

TEST(DxfImport, TheWarningIsWrittenOncePerLoadAndNotOnFailure) {
    DxfWriter many;
    many.header(std::nullopt);
    // Five circles still give a single warning, so the warning is written once per load and not
    // once per entity.
    for (int i = 0; i < 5; ++i) many.circle("0", 0, 0, 1 + i);
    EXPECT_EQ(load(many.end().text()).err, kWarning);
    EXPECT_EQ(load(DxbWriter().circle(0, 0, 1).bytes()).err, kWarning);  // DXB has no header
    const Loaded bad = load("not a drawing\n");
    EXPECT_FALSE(bad.loops);
    EXPECT_EQ(bad.err, "");
    DxfOptions extreme;
    // Asking for 2^40 segments per arc makes the load fail, and no warning is printed on that
    // failure.
    extreme.arc_segments = std::uint64_t{1} << 40;
    const Loaded too_dense = load(DxfWriter().header(std::nullopt).circle("0", 0, 0, 1).end().text(), extreme);
    EXPECT_FALSE(too_dense.loops);
    EXPECT_EQ(too_dense.err, "");
}

TEST(DxfImport, TextBinaryAndDxbGiveTheSameGeometry) {
    const DxfWriter w = plate(std::nullopt);
    DxbWriter dxb;
    dxb.line(0, 0, 100, 0).line(100, 60, 100, 0).line(0, 60, 100, 60).line(0, 0, 0, 60);
    dxb.arc(50, 30, 10, 0, 180).arc(50, 30, 10, 180, 360);
    // A 6000 mm² plate less the 64-gon inscribed in the hole, about 313.65 mm², so about 5686.35
    // mm²; each arc must therefore be cut into 32 chords.
    const double expected = 100 * 60 - ngon(10, 64);
    // All four encodings of the same drawing must give the same single polygon with one hole.
    for (const std::string& bytes : {w.text(), w.binary(), w.binary(false), dxb.bytes()}) {
        const auto g = import(bytes);
        ASSERT_TRUE(g) << g.error().message();
        ASSERT_EQ(g->polygons().size(), 1u);
        EXPECT_EQ(g->polygons()[0].holes.size(), 1u);
        EXPECT_NEAR(g->net_area(), expected, 1e-9);
    }
    // The same drawing in metres: a million times the area.
    const auto metres = import(plate(6).text());
    ASSERT_TRUE(metres);
    // Metres give a factor of 1000 on each axis, so the area grows a millionfold; the check is
    // relative because of that size.
    EXPECT_NEAR(metres->net_area() / (expected * 1e6), 1.0, 1e-12);
}

TEST(DxfImport, CircleAndTwoBulgedHalvesGiveTheSameDisc) {
    const double r = 12.5;
    const auto circle = import(DxfWriter().header(4).circle("0", 3, 4, r).end().text());
    const auto halves =
        import(DxfWriter().header(4).lwpolyline("0", true, {{3 + r, 4, 1}, {3 - r, 4, 1}}).end().text());
    const auto two_vertices = import(DxfWriter().header(4).polyline("0", true, {{3 + r, 4, 1}, {3 - r, 4, 1}}).end().text());
    for (const auto* g : {&circle, &halves, &two_vertices}) {
        ASSERT_TRUE(*g) << g->error().message();
        // Matching the circle to 1e-9 means each bulged half is cut into exactly 32 of the
        // circle's 64 chords.
        EXPECT_NEAR(g->value().net_area(), ngon(r, 64), 1e-9);
        // Within the chord error of the disc: pi r^2 (1 - sin(2 pi / n) / (2 pi / n)).
        EXPECT_NEAR(g->value().net_area(), kPi * r * r,
                    kPi * r * r * (1 - std::sin(2 * kPi / 64) / (2 * kPi / 64)) + 1e-9);
    }
}

TEST(DxfImport, CircleInsideAClosedPolylineIsAHoleWhateverTheLayers) {
    // The circle comes first and is on a different layer, yet it still becomes the hole of the
    // square: 1600 less about 78.4 mm².
    const auto g = import(DxfWriter()
                              .header(4)
                              .circle("Void", 20, 20, 5)
                              .lwpolyline("Concrete", true, {{0, 0}, {40, 0}, {40, 40}, {0, 40}})
                              .end()
                              .text());
    ASSERT_TRUE(g);
    ASSERT_EQ(g->polygons().size(), 1u);
    EXPECT_EQ(g->polygons()[0].holes.size(), 1u);
    EXPECT_NEAR(g->net_area(), 1600 - ngon(5, 64), 1e-9);
}

TEST(DxfImport, SplineAndArcsCloseAnOutline) {
    // A clamped cubic (a Bezier curve) over the top, closed by a LINE along the base. With
    // control points (0,0), (10,20), (30,20), (40,0): x(t) = 30 t + 30 t^2 - 20 t^3 and
    // y(t) = 60 t (1 - t), so the area is the integral over [0, 1] of y x' dt
    // = 60 (15 + 10 - 30 + 12) = 420.
    const auto g = import(DxfWriter()
                              .header(4)
                              .spline("0", 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0}, {10, 20}, {30, 20}, {40, 0}})
                              .line("0", 0, 0, 40, 0)
                              .end()
                              .text(),
                          DxfOptions{std::nullopt, {}, 1024, 1e-6});
    ASSERT_TRUE(g) << g.error().message();
    EXPECT_NEAR(g->net_area(), 420, 420 * 1e-5);
}

TEST(DxfImport, FailuresReachTheCallerAsImportErrors) {
    const auto missing = import_dxf("/nonexistent/tavrix.dxf", {});
    ASSERT_FALSE(missing);
    // The message ends with the operating system's reason why the file could not be opened.
    EXPECT_EQ(missing.error().message(), "import error: DXF load failed: No such file or directory");

    const char* none = "no closed loops found in DXF (need closed polylines, circles, or stitchable arcs/lines)";
    // Each of these drawings fails with the same ImportFailed detail, whether it has no entities,
    // has only unsupported ones or has pieces that cannot close.
    const std::string drawings[] = {
        DxfWriter().header(4).line("0", 0, 0, 1, 0).line("0", 1, 0, 1, 1).end().text(),  // does not close
        DxfWriter().header(4).end().text(),                                              // nothing at all
        DxfWriter().header(4).entity("TEXT", "0").end().text(),                          // nothing supported
        DxfWriter().header(4).lwpolyline("0", true, {{0, 0}, {5, 5}}).end().text(),      // a 2-point loop
        DxfWriter().header(4).line("0", 1, 1, 1, 1).end().text(),                        // a point-like line
    };
    for (const std::string& bytes : drawings) {
        const auto g = import(bytes);
        ASSERT_FALSE(g);
        EXPECT_EQ(g.error().kind, ErrorKind::ImportFailed);
        EXPECT_EQ(g.error().detail, none);
    }
    // A scale that is not positive would collapse the drawing or turn it round: refused by name.
    for (const double scale : {0.0, -1.0}) {
        const auto collapsed =
            import(DxfWriter().header(4).circle("0", 5, 5, 1).end().text(), DxfOptions{scale, {}, 64, 1e-6});
        ASSERT_FALSE(collapsed);
        EXPECT_EQ(collapsed.error().message(),
                  "import error: unit_scale must be a finite positive value, got " + fmt_num(scale));
    }
}

TEST(DxfImport, OpenPiecesStitchWithinMergeTolerance) {
    DxfWriter w;
    // Only the join between (10, 0) and (10, 0.001) is open, a gap of 0.001, and each line is on
    // its own layer.
    w.header(4).line("a", 0, 0, 10, 0).line("b", 10, 0.001, 10, 10).line("c", 10, 10, 0, 0).end();
    EXPECT_FALSE(import(w.text()));                                            // 1e-6: gap stays open
    const auto g = import(w.text(), DxfOptions{std::nullopt, {}, 64, 0.002});  // across layers
    ASSERT_TRUE(g);
    // The closed triangle (0, 0) (10, 0) (10, 10) has area 50; which end point the join keeps
    // moves the area by far less than 0.01.
    EXPECT_NEAR(g->net_area(), 50, 0.01);
}
