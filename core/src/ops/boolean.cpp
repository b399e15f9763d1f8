// Boolean operations through Clipper on the integer grid of ops/grid.hpp. The
// operands are snapped first, so that what meets within the vertex tolerance meets exactly, and
// Clipper's rings are rebuilt afterwards (ops/repair.hpp), so that pieces that share an edge are
// one piece and no edge, ring or slit narrower than the tolerance is handed on.
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <optional>

#include "ops/clip.hpp"
#include "ops/clipper_paths.hpp"
#include "ops/construct.hpp"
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

cl::PolyFillType fill_type(Fill f) {
    switch (f) {
        case Fill::EvenOdd: return cl::pftEvenOdd;
        case Fill::Positive: return cl::pftPositive;
    }
    return cl::pftEvenOdd;
}

// How much farther apart than the tolerance the rings of a result must keep, but where they share
// points, for its acceptance to be known without looking (grid units; the tolerance is at least
// 2^14 of them). Handed on in millimetres and fitted onto the result's own grid, a coordinate of
// at most 2^60 units moves by at most 128 of them in the rounding to a double, so a point by less
// than 182 and its distance to an edge by less than 364, and the result's tolerance is at most one
// unit wider, in these units, than the operation's.
constexpr std::int64_t kSettledMargin = 1024;

// `clip_rings`, told whether edges of one operand may overlap along a line (only then does it
// look for such edges to cancel), and telling in `settled` (where it is given) what the repair
// vouches for (ops/repair.hpp).
Result<std::vector<IRing>> clip_prepared(std::vector<IRing> subject, std::vector<IRing> clip, BoolOp op, Fill fill,
                                         std::int64_t tolerance, Stop stop, bool may_overlap,
                                         std::optional<std::vector<IPoint>>* settled = nullptr) {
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
        auto rings = settled ? repair_settled(std::move(back), tolerance, kSettledMargin, stop, *settled, true)
                             : repair_boundary(std::move(back), tolerance, stop, true);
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

Result<std::vector<IRing>> simple_ring(const IRing& ring, std::int64_t tolerance, Stop stop) {
    if (stop.requested()) return interrupted();
    // Clipper's setup (AddPaths) and sweep cannot be cut; the conversions on either side poll.
    auto out = guarded([&]() -> Result<std::vector<IRing>> {
        cl::Clipper clipper;
        {
            const cl::Paths paths = to_paths(std::span<const IRing>(&ring, 1), stop);
            if (stop.stopped()) return interrupted();
            clipper.AddPaths(paths, cl::ptSubject, true);
        }
        cl::Paths result;
        if (!clipper.Execute(cl::ctUnion, result, cl::pftEvenOdd, cl::pftEvenOdd))
            return fail(ErrorKind::DegeneratePolygon, "polygon operation failed");
        return from_paths(result, stop);
    });
    if (stop.requested()) return interrupted();
    if (out && out->size() == 1 && out->front().size() >= 3) {
        const RingArea area = ring_area(out->front());
        if (area.sign > 0) {
            if (stop.requested()) return interrupted();
            if (narrower_than(out->front(), tolerance, area.value)) return std::vector<IRing>{};
            return out;
        }
    }
    return clip_rings({ring}, {}, BoolOp::Union, Fill::EvenOdd, tolerance, stop);
}

Result<std::vector<Polygon>> boolean(std::span<const Polygon> subject, std::span<const Polygon> clip,
                                     BoolOp op, Stop stop) {
    return boolean_settled(subject, clip, op, stop, nullptr);
}

Result<std::vector<Polygon>> boolean_settled(std::span<const Polygon> subject, std::span<const Polygon> clip,
                                             BoolOp op, Stop stop, std::optional<SettledRegion>* settled) {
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
        std::optional<std::vector<IPoint>> shared;
        auto result = clip_prepared(std::move(rings), std::move(clip_rings_), op, Fill::EvenOdd, grid.tolerance, stop,
                                    may_overlap, settled ? &shared : nullptr);
        if (!result) return std::unexpected(std::move(result.error()));
        const std::size_t ring_count = result->size();
        auto polygons = nest(std::move(*result), stop);
        TAVRIX_LAP("nest");
        if (stop.stopped()) return interrupted();
        auto out = to_polygons(polygons, grid, stop);
        TAVRIX_LAP("conversions");
        if (stop.stopped()) return interrupted();
        if (settled && shared) {
            std::size_t nested = polygons.size();
            for (const IPolygon& p : polygons) nested += p.holes.size();
            // The acceptance fits its grid to the result: what the repair vouched for carries over
            // where that grid is as fine as this one or finer (so that no coordinate passed 2^60
            // units here) and its tolerance, in these units, at most one unit wider (see
            // kSettledMargin). The shared points go where the rings' own points go: to millimetres
            // as the rings go, and onto that grid as the acceptance puts them.
            const Grid result_grid = fit_grid(max_abs_coordinate(out));
            const double finer = result_grid.scale / grid.scale;
            if (nested == ring_count && finer >= 1.0 &&
                static_cast<double>(result_grid.tolerance) <= (static_cast<double>(grid.tolerance) + 1.0) * finer) {
                const Ring in_mm = to_mm(*shared, grid);
                std::vector<IPoint> moved;
                moved.reserve(shared->size());
                for (std::size_t k = 0; k < shared->size(); ++k) moved.push_back(result_grid.to_grid(in_mm[k]));
                std::sort(moved.begin(), moved.end());
                *settled = SettledRegion{result_grid, std::move(moved)};
            }
        }
        return out;
    });
}

Polygon box(double xmin, double ymin, double xmax, double ymax) {
    Polygon p;
    p.exterior = {{xmin, ymin}, {xmax, ymin}, {xmax, ymax}, {xmin, ymax}, {xmin, ymin}};
    return p;
}

Result<Geometry> combine(const Geometry& a, const Geometry& b, BoolOp op, Stop stop) {
    std::optional<SettledRegion> settled;
    auto result = boolean_settled(a.polygons(), b.polygons(), op, stop, &settled);
    if (!result) return std::unexpected(std::move(result.error()));
    // Rings shown to keep apart, but where they share points, on the grid the acceptance fits need
    // no second look along them.
    auto accepted = settled ? Geometry::from_region(std::move(*result), *settled, stop)
                            : Geometry::from_region(std::move(*result), stop);
    TAVRIX_LAP("accept.checks");
    return accepted;
}

}  // namespace tavrix::ops
