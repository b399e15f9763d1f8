// The loader (file, units, pieces) and the import of a whole drawing as one Geometry.
#include <cmath>
#include <cstdio>

#include "io/dxf/reader.hpp"
#include "io/read.hpp"
#include "tavrix/format.hpp"

namespace tavrix::io::dxf {
namespace {

constexpr const char* kUnitlessWarning =
    "tavrix: DXF $INSUNITS is Unitless; assuming millimetres (set DxfOptions.unit_scale to override)\n";

}  // namespace

Result<std::string> read_file(const std::string& path, Stop stop) {
    auto bytes = io::detail::read_whole_file(path, stop);
    if (stop.stopped()) return interrupted();
    if (!bytes) return detail::load_error(bytes.error());
    return std::move(*bytes);
}

Result<void> check_options(const DxfOptions& options) {
    if (!std::isfinite(options.merge_tol) || options.merge_tol < 0.0) {
        return fail(ErrorKind::ImportFailed,
                    "merge_tol must be a finite non-negative value, got " + fmt_num(options.merge_tol));
    }
    // A given scale multiplies every coordinate: millimetres per drawing unit are a positive
    // number, where zero would collapse the drawing onto the origin and a negative one turn it by
    // a half turn.
    if (options.unit_scale && !(std::isfinite(*options.unit_scale) && *options.unit_scale > 0.0))
        return fail(ErrorKind::ImportFailed,
                    "unit_scale must be a finite positive value, got " + fmt_num(*options.unit_scale));
    return {};
}

Result<LayeredLoops> load_layered(const std::string& path, const DxfOptions& options, Stop stop) {
    auto bytes = read_file(path, stop);
    if (!bytes) return std::unexpected(bytes.error());
    auto drawing = parse(*bytes, stop);
    if (!drawing) return std::unexpected(drawing.error());
    const double scale = options.unit_scale ? *options.unit_scale : unit_factor(drawing->insunits);
    auto pieces = to_pieces(*drawing, scale, options.arc_segments, {}, stop);
    // Written once the load has succeeded: a failed load writes nothing.
    if (pieces && !options.unit_scale && drawing->insunits == 0) std::fputs(kUnitlessWarning, stderr);
    return pieces;
}

Result<Geometry> import_dxf(const std::string& path, const DxfOptions& options, Stop stop) {
    if (auto ok = check_options(options); !ok) return std::unexpected(std::move(ok.error()));
    auto loaded = load_layered(path, options, stop);
    if (!loaded) return std::unexpected(loaded.error());
    std::vector<std::vector<Point>> closed, open;
    for (LayerPiece& piece : loaded->closed) closed.push_back(std::move(piece.points));
    for (LayerPiece& piece : loaded->open) open.push_back(std::move(piece.points));
    const auto loops = outline_loops(std::move(closed), std::move(open), options.merge_tol, stop);
    if (stop.stopped()) return interrupted();
    if (loops.empty()) {
        return fail(ErrorKind::ImportFailed,
                    "no closed loops found in DXF (need closed polylines, circles, or stitchable arcs/lines)");
    }
    return Geometry::from_polygons(loops, stop);
}

}  // namespace tavrix::io::dxf
