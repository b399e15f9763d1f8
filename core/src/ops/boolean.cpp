// Boolean operations and offsetting through Clipper on the integer grid of ops/grid.hpp. The
// operands are snapped first, so that what meets within the vertex tolerance meets exactly, and
// Clipper's rings are rebuilt afterwards (ops/repair.hpp), so that pieces that share an edge are
// one piece and no edge, ring or slit narrower than the tolerance is handed on.
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

#include "ops/clip.hpp"
#include "ops/contacts.hpp"
#include "ops/grid.hpp"
#include "ops/nest.hpp"
#include "ops/overlaps.hpp"
#include "ops/pass_times.hpp"
#include "ops/repair.hpp"
#include "ops/snap.hpp"
#include "tavrix/format.hpp"
#include "tavrix/ops.hpp"

namespace tavrix::ops {
namespace {

namespace cl = ClipperLib;

void append_rings(std::vector<IRing>& out, std::span<const Polygon> polygons, const Grid& grid) {
    for (const Polygon& poly : polygons) {
        out.push_back(to_grid(poly.exterior, grid));
        for (const Ring& h : poly.holes) out.push_back(to_grid(h, grid));
    }
}

// The conversions poll `stop` every 64 Ki points; when it stops them, what they return is to be
// dropped (the caller reads `stop.stopped()`).
cl::Paths to_paths(std::span<const IRing> rings, Stop stop = {}) {
    cl::Paths out;
    out.reserve(rings.size());
    std::size_t count = 0;
    for (const IRing& r : rings) {
        cl::Path path;
        path.reserve(r.size());
        for (const IPoint& p : r) {
            if ((++count & 0xFFFF) == 0 && stop.requested()) return out;
            path.emplace_back(p.x, p.y);
        }
        out.push_back(std::move(path));
    }
    return out;
}

std::vector<IRing> from_paths(const cl::Paths& paths, Stop stop = {}) {
    std::vector<IRing> out;
    out.reserve(paths.size());
    std::size_t count = 0;
    for (const cl::Path& path : paths) {
        IRing r;
        r.reserve(path.size());
        for (const cl::IntPoint& p : path) {
            if ((++count & 0xFFFF) == 0 && stop.requested()) return out;
            r.push_back(IPoint{p.X, p.Y});
        }
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<Polygon> to_polygons(const std::vector<IPolygon>& polygons, const Grid& grid, Stop stop = {}) {
    std::vector<Polygon> out;
    out.reserve(polygons.size());
    for (const IPolygon& p : polygons) {
        if (stop.requested()) return out;
        out.push_back(to_mm(p, grid));
    }
    return out;
}

template <class Body>
auto guarded(Body&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::DegeneratePolygon, "out of memory in a polygon operation");
    } catch (const std::exception& e) {
        return fail(ErrorKind::DegeneratePolygon, std::string("polygon operation failed: ") + e.what());
    } catch (...) {
        return fail(ErrorKind::DegeneratePolygon, "polygon operation failed");
    }
}

cl::PolyFillType fill_type(Fill f) {
    switch (f) {
        case Fill::EvenOdd: return cl::pftEvenOdd;
        case Fill::Positive: return cl::pftPositive;
    }
    return cl::pftEvenOdd;
}

}  // namespace

namespace {

// `clip_rings`, told whether edges of one operand may overlap along a line (only then does it
// look for such edges to cancel).
Result<std::vector<IRing>> clip_prepared(std::vector<IRing> subject, std::vector<IRing> clip, BoolOp op, Fill fill,
                                         std::int64_t tolerance, Stop stop, bool may_overlap) {
    if (stop.requested()) return interrupted();
    return guarded([&]() -> Result<std::vector<IRing>> {
        cl::Paths subject_paths = to_paths(subject, stop), clip_paths = to_paths(clip, stop);
        TAVRIX_LAP("conversions");
        if (stop.stopped()) return interrupted();
        if (fill == Fill::EvenOdd && may_overlap) {
            // Each operand's even-odd region stays as it is; only edges that overlap go.
            cancel_overlapping_edges(subject_paths);
            if (stop.requested()) return interrupted();
            cancel_overlapping_edges(clip_paths);
            if (stop.requested()) return interrupted();
        }
        TAVRIX_LAP("overlaps");
        cl::Clipper clipper;
        // Clipper drops degenerate rings (fewer than three distinct, non-collinear points);
        // with nothing left its Execute reports failure, but the honest result is empty.
        const bool has_subject = clipper.AddPaths(subject_paths, cl::ptSubject, true);
        const bool has_clip = clipper.AddPaths(clip_paths, cl::ptClip, true);
        if (!has_subject && !has_clip) return std::vector<IRing>{};
        cl::ClipType type = cl::ctUnion;
        switch (op) {
            case BoolOp::Union: type = cl::ctUnion; break;
            case BoolOp::Difference: type = cl::ctDifference; break;
            case BoolOp::Intersection: type = cl::ctIntersection; break;
            case BoolOp::Xor: type = cl::ctXor; break;
        }
        // Flat rings: exteriors counter-clockwise and holes clockwise, the region on their left.
        // The holes are given to their exteriors afterwards (ops/nest.hpp), which is exact and
        // does not cost Clipper's own search for them.
        cl::Paths result;
        if (!clipper.Execute(type, result, fill_type(fill), fill_type(fill)))
            return fail(ErrorKind::DegeneratePolygon, "polygon operation failed");
        TAVRIX_LAP("sweep");
        if (stop.requested()) return interrupted();
        auto back = from_paths(result, stop);
        TAVRIX_LAP("conversions");
        if (stop.stopped()) return interrupted();
        auto rings = repair_boundary(std::move(back), tolerance, stop);
        TAVRIX_LAP("repair");
        if (stop.stopped()) return interrupted();
        return rings;
    });
}

}  // namespace

Result<std::vector<IRing>> clip_rings(std::vector<IRing> subject, std::vector<IRing> clip, BoolOp op, Fill fill,
                                      std::int64_t tolerance, Stop stop) {
    return clip_prepared(std::move(subject), std::move(clip), op, fill, tolerance, stop, true);
}

Result<std::vector<IRing>> simple_ring(const IRing& ring, std::int64_t tolerance) {
    auto out = guarded([&]() -> Result<std::vector<IRing>> {
        cl::Clipper clipper;
        clipper.AddPaths(to_paths(std::span<const IRing>(&ring, 1)), cl::ptSubject, true);
        cl::Paths result;
        if (!clipper.Execute(cl::ctUnion, result, cl::pftEvenOdd, cl::pftEvenOdd))
            return fail(ErrorKind::DegeneratePolygon, "polygon operation failed");
        return from_paths(result);
    });
    if (out && out->size() == 1 && out->front().size() >= 3 && area_sign(out->front()) > 0) {
        if (narrower_than(out->front(), tolerance)) return std::vector<IRing>{};
        return out;
    }
    return clip_rings({ring}, {}, BoolOp::Union, Fill::EvenOdd, tolerance);
}

Result<std::vector<Polygon>> boolean(std::span<const Polygon> subject, std::span<const Polygon> clip,
                                     BoolOp op, Stop stop) {
    if (auto ok = check_coordinates(subject); !ok) return std::unexpected(ok.error());
    if (auto ok = check_coordinates(clip); !ok) return std::unexpected(ok.error());
    return guarded([&]() -> Result<std::vector<Polygon>> {
        const Grid grid = fit_grid(std::fmax(max_abs_coordinate(subject), max_abs_coordinate(clip)));
        // Both operands snapped together: a vertex of one within the tolerance of the other's
        // edge lies on it, and the operation sees the contact its drawing meant.
        std::vector<IRing> rings;
        append_rings(rings, subject, grid);
        const std::size_t n_subject = rings.size();
        append_rings(rings, clip, grid);
        TAVRIX_LAP("grid");
        // Where nothing lies within the tolerance of anything else, snapping has nothing to move.
        const Contacts contacts = find_contacts(rings, grid.tolerance, false, stop);
        if (stop.stopped()) return interrupted();
        TAVRIX_LAP("contacts");
        if (!contacts.settled()) snap_rings(rings, grid.tolerance, stop);
        TAVRIX_LAP("snap");
        if (stop.stopped()) return interrupted();
        // Edges of snapped rings overlap along a line only where they have the same ends: any
        // other overlap puts an end of one edge strictly inside the other, which snapping splits.
        const bool may_overlap = !contacts.settled() || contacts.repeated_segments;
        std::vector<IRing> clip_rings_(std::make_move_iterator(rings.begin() + static_cast<std::ptrdiff_t>(n_subject)),
                                       std::make_move_iterator(rings.end()));
        rings.resize(n_subject);
        auto result = clip_prepared(std::move(rings), std::move(clip_rings_), op, Fill::EvenOdd, grid.tolerance, stop,
                                    may_overlap);
        if (!result) return std::unexpected(std::move(result.error()));
        auto polygons = nest(std::move(*result), stop);
        TAVRIX_LAP("nest");
        if (stop.stopped()) return interrupted();
        auto out = to_polygons(polygons, grid, stop);
        TAVRIX_LAP("conversions");
        if (stop.stopped()) return interrupted();
        return out;
    });
}

Result<std::vector<Polygon>> offset(std::span<const Polygon> polygons, double amount,
                                    std::uint64_t n_segments, Stop stop) {
    if (auto ok = check_coordinates(polygons); !ok) return std::unexpected(ok.error());
    if (!std::isfinite(amount) || std::fabs(amount) > kMaxCoordinate)
        return fail(ErrorKind::DegeneratePolygon,
                    "offset amount " + fmt_num(amount) + " is not a finite number within range");
    return guarded([&]() -> Result<std::vector<Polygon>> {
        const Grid grid = fit_grid(max_abs_coordinate(polygons) + 2.0 * std::fabs(amount));
        const double delta = amount * grid.scale;
        cl::ClipperOffset offsetter;
        // Round joins of N steps per full turn: Clipper takes the step count from the arc
        // tolerance y through N = pi / acos(1 - y / |delta|).
        const double turns = static_cast<double>(std::clamp<std::uint64_t>(std::max<std::uint64_t>(n_segments, 1), 8, 200));
        offsetter.ArcTolerance = std::fabs(delta) * (1.0 - std::cos(M_PI / turns));
        for (const Polygon& poly : polygons) {
            std::vector<IRing> shape;
            append_rings(shape, std::span<const Polygon>(&poly, 1), grid);
            offsetter.AddPaths(to_paths(shape), cl::jtRound, cl::etClosedPolygon);
        }
        cl::Paths result;
        if (stop.requested()) return interrupted();
        offsetter.Execute(result, delta);
        auto polygons = nest(repair_boundary(from_paths(result), grid.tolerance, stop), stop);
        if (stop.stopped()) return interrupted();
        return to_polygons(polygons, grid);
    });
}

Polygon box(double xmin, double ymin, double xmax, double ymax) {
    Polygon p;
    p.exterior = {{xmin, ymin}, {xmax, ymin}, {xmax, ymax}, {xmin, ymax}, {xmin, ymin}};
    return p;
}

Result<Geometry> combine(const Geometry& a, const Geometry& b, BoolOp op, Stop stop) {
    auto result = boolean(a.polygons(), b.polygons(), op, stop);
    if (!result) return std::unexpected(std::move(result.error()));
    auto accepted = Geometry::from_region(std::move(*result), stop);
    TAVRIX_LAP("accept.checks");
    return accepted;
}

}  // namespace tavrix::ops
