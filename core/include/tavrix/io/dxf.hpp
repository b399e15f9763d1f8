// DXF drawings (text DXF, binary DXF, DXB) read into point lists in millimetres, and the
// assembly of those lists into one Geometry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/interrupt.hpp"
#include "tavrix/material/elastic.hpp"

namespace tavrix {

// The options of one DXF load, filled by the import functions from their keyword arguments.
struct DxfOptions {
    // Millimetres per drawing unit, used unchanged; absent: from the drawing's $INSUNITS. The
    // imports refuse one that is not finite and positive (check_options).
    std::optional<double> unit_scale;
    // Layer name -> material, for the layered import; the loader itself never reads it.
    std::map<std::string, material::Material> layer_materials;
    // Tessellation density: segments per full turn of an arc, circle, bulge or spline.
    std::uint64_t arc_segments = 64;
    // End-point tolerance (mm) the importers hand to io::dxf::chain_open.
    double merge_tol = 1e-6;
};

// One tessellated entity with the name of its layer, as stored in the file.
struct LayerPiece {
    std::string layer;
    std::vector<Point> points;  // mm
};

// The result of a load, both lists in the drawing's entity order.
struct LayeredLoops {
    std::vector<LayerPiece> closed;  // closed by themselves, no repeated closing point
    std::vector<LayerPiece> open;    // from first to last point
};

namespace io::dxf {

// ---- The drawing as the reader gives it (drawing units, x and y only) ----

struct Line {
    Point start;
    Point end;
};

struct Arc {
    Point centre;
    double radius = 0.0;
    double start_deg = 0.0;
    double end_deg = 0.0;
};

struct Circle {
    Point centre;
    double radius = 0.0;
};

struct Vertex {
    double x = 0.0;
    double y = 0.0;
    double bulge = 0.0;  // tan(included angle / 4) of the segment that starts here
};

struct LwPolyline {
    std::int32_t flags = 0;  // bit 1: closed
    std::vector<Vertex> vertices;
};

struct Polyline {
    std::int32_t flags = 0;  // bit 1: closed
    std::vector<Vertex> vertices;
};

struct Spline {
    std::int32_t degree = 0;
    std::vector<double> knots;
    std::vector<Point> control_points;
    std::vector<Point> fit_points;
};

using Shape = std::variant<Line, Arc, Circle, LwPolyline, Polyline, Spline>;

struct Entity {
    std::string layer;  // UTF-8
    Shape shape;
};

// The supported entities of the ENTITIES section in file order (block definitions and
// every other entity type are left out) and the header's $INSUNITS code.
struct Drawing {
    int insunits = 0;  // 0 to 24; 0 when absent or out of range
    std::vector<Entity> entities;
};

// Which form a file is in, by its leading bytes.
enum class Form { Text, Binary, Dxb };
Form detect_form(std::string_view bytes);

// Reads a whole file held in memory, in any of the three forms. Errors are ImportFailed with
// the detail "DXF load failed: <what the reader found>". The loading steps below fail with
// Interrupted when their `stop` stops them (polled every thousand pairs, per entity, per
// thousand points made and per stitched piece).
Result<Drawing> parse(std::string_view bytes, Stop stop = {});

// Millimetres per drawing unit of an $INSUNITS code (1 for 0, Unitless, and out of range).
double unit_factor(int insunits);

// ---- Tessellation ----

// What one load may still spend, so that an extreme arc_segments or a crafted drawing fails
// with an error instead of exhausting memory or running for hours. A tessellator that would
// go past either limit fails with ImportFailed and takes nothing from the budget.
struct Budget {
    std::size_t points = std::size_t{1} << 26;  // points over all pieces (1 GiB of points)
    double spline_steps = 1u << 30;             // de Boor blending steps over all splines
};

// Each works in drawing units; n is arc_segments.
Result<std::vector<Point>> arc_points(std::uint64_t n, double cx, double cy, double r, double start_deg,
                                      double end_deg, Budget& budget, Stop stop = {});
Result<std::vector<Point>> circle_points(std::uint64_t n, double cx, double cy, double r, Budget& budget,
                                         Stop stop = {});
// Interior points only: neither end point.
Result<std::vector<Point>> bulge_arc(std::uint64_t n, double x0, double y0, double x1, double y1, double bulge,
                                     Budget& budget, Stop stop = {});
Result<std::vector<Point>> lwpolyline_points(const LwPolyline& lwpolyline, std::uint64_t n, Budget& budget,
                                             Stop stop = {});
Result<std::vector<Point>> polyline_points(const Polyline& polyline, std::uint64_t n, Budget& budget,
                                           Stop stop = {});
// Empty when the spline has too little data.
Result<std::vector<Point>> spline_points(const Spline& spline, std::uint64_t n, Budget& budget, Stop stop = {});

// Every entity of the drawing tessellated, multiplied by `scale` (unless it is exactly 1)
// and sorted into closed and open pieces; entities that yield nothing are left out.
Result<LayeredLoops> to_pieces(const Drawing& drawing, double scale, std::uint64_t arc_segments,
                               Budget budget = {}, Stop stop = {});

// The file read whole by path (opened for reading only). Interrupted when `stop` stops it, also
// while the open or a read waits (a pipe with no writer): a signal that breaks off the wait runs
// the check at once.
Result<std::string> read_file(const std::string& path, Stop stop = {});

// Reads the drawing at `path` into pieces in millimetres. Writes the Unitless warning to
// standard error when the scale comes from an $INSUNITS of 0.
Result<LayeredLoops> load_layered(const std::string& path, const DxfOptions& options, Stop stop = {});

// Stitches open pieces whose end points lie within `tol` (mm) into closed loops, each
// without a repeated closing point, in the order they close. Pieces that never close are
// dropped. The search for the next piece looks only at the ends near the chain's end, so the
// stitching takes time near-linear in the number of pieces. A connected part of pieces where
// three or more ends meet is not stitched but read as the regions its lines enclose, one loop per
// block (a closed loop meeting the rest at single points is a block of its own; see
// io/dxf/junctions.hpp); those loops come after the stitched ones. Never fails; when `stop` stops it
// (polled once per piece taken), the loops so far come back and the caller reads
// `stop.stopped()`.
std::vector<std::vector<Point>> chain_open(std::vector<std::vector<Point>> pieces, double tol, Stop stop = {});

// The outlines that a geometry is built from: the pieces closed by themselves, in order, then
// the open pieces with a coordinate that check_coordinates refuses (not finite, or out of range),
// as they are, then the loops chain_open stitches from the other open pieces within `tol`. A
// piece with such a coordinate is always kept, so that Geometry::from_polygons refuses the
// drawing by that value whatever kind of entity holds it. Other loops of fewer than 3 points are
// dropped, and so are the copies of a loop drawn several times over (the same points, wherever
// it starts and whichever way it runs) where no other outline comes near it: they would give the
// construction nothing but time, Geometry::from_polygons building the same geometry from the
// first alone. Cut short as chain_open when `stop` stops it.
std::vector<std::vector<Point>> outline_loops(std::vector<std::vector<Point>> closed,
                                              std::vector<std::vector<Point>> open, double tol, Stop stop = {});

// What both imports refuse before any work: a merge tolerance that is negative or not a finite
// number (an infinite one would stitch every piece to any other), ImportFailed
// "merge_tol must be a finite non-negative value, got <value>"; a unit scale that is not a finite
// positive number (zero collapses the drawing, a negative one turns it round), ImportFailed
// "unit_scale must be a finite positive value, got <value>".
Result<void> check_options(const DxfOptions& options);

// The whole drawing as one Geometry: every closed piece and every stitched loop of every
// layer, holes found by nesting. The options are checked first (check_options). Interrupted
// when `stop` stops the reading, the tessellation, the stitching or the construction (Clipper's
// sweep inside it, once begun, runs to its end).
Result<Geometry> import_dxf(const std::string& path, const DxfOptions& options, Stop stop = {});

}  // namespace io::dxf
}  // namespace tavrix
