// Outline offsetting through Clipper on the integer grid of ops/grid.hpp: Clipper's one closed
// offset, or, for large regions, the offset through the band of the boundary (ops/offset.hpp).
// Either way Clipper's rings are rebuilt afterwards (ops/repair.hpp) and nested (ops/nest.hpp).
#include "ops/offset.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "ops/clipper_paths.hpp"
#include "ops/grid.hpp"
#include "ops/nest.hpp"
#include "ops/repair.hpp"
#include "parallel/pool_share.hpp"
#include "tavrix/format.hpp"

namespace tavrix::ops {
namespace {

// Bands united at once, neighbours along the rings: a wider fan-in means fewer passes over the
// whole band, a narrower one smaller sweeps between two polls.
constexpr std::size_t kFanIn = 4;
// Parts of the band left for the last sweep (the region with the band), which unites them as it
// goes: the top unions of the tree, each a sweep as long as the last one, are not drawn.
constexpr std::size_t kFinalParts = 16;

// The number of corners at which the offset by `delta` closes: convex ones (the region turning
// left) when it shrinks, reflex ones when it grows.
std::size_t closing_corners(std::span<const IRing> rings, double delta) {
    std::size_t count = 0;
    for (const IRing& r : rings) {
        const std::size_t m = r.size();
        if (m < 3) continue;
        for (std::size_t j = 0; j < m; ++j) {
            const int turn = sign(orient(r[(j + m - 1) % m], r[j], r[(j + 1) % m]));
            if (delta < 0 ? turn > 0 : turn < 0) ++count;
        }
    }
    return count;
}

// A piece of a ring's boundary: an open stretch with the corner at its end (the stretch's last
// edge and the next stretch's first), or a whole ring when it is short.
struct Stretch {
    cl::Path path;
    cl::Path corner;
    bool whole_ring = false;
};

// The rings cut into stretches of `kStretchEdges` edges, in ring order, each sharing its end
// vertex with the next; the last one of a ring ends on the ring's first point. A ring of at most
// twice that many points stays whole.
std::vector<Stretch> stretches(std::span<const IRing> rings) {
    std::vector<Stretch> out;
    for (const IRing& r : rings) {
        const std::size_t m = r.size();
        if (m == 0) continue;
        auto at = [&](std::size_t i) { return cl::IntPoint(r[i % m].x, r[i % m].y); };
        if (m <= 2 * kStretchEdges) {
            Stretch s;
            s.whole_ring = true;
            for (std::size_t i = 0; i < m; ++i) s.path.push_back(at(i));
            out.push_back(std::move(s));
            continue;
        }
        for (std::size_t begin = 0; begin < m; begin += kStretchEdges) {
            const std::size_t end = std::min(begin + kStretchEdges, m);  // vertex index, m for the first point
            Stretch s;
            s.path.reserve(end - begin + 1);
            for (std::size_t i = begin; i <= end; ++i) s.path.push_back(at(i));
            s.corner = {at(end + m - 1), at(end), at(end + 1)};
            out.push_back(std::move(s));
        }
    }
    return out;
}

// body(i) for every i in [0, count) on the engine's pool, polling before each; false when `stop`
// stopped it. Once a poll said stop no other runs the caller's check again.
template <class Body>
bool for_each_polled(std::size_t count, const Body& body, Stop stop) {
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            if (stop.stopped() || stop.requested()) return;
            body(i);
        }
    });
    return !stop.stopped();
}

// The band of one stretch: the points within `radius` of it, with round joins and flat ends, and
// of the corner at its end (the two edges that meet there, flat ends): the corner's round join
// fills the wedge between the flat ends of this stretch and the next, as the closed offset's
// join does, and from the same points, so that the bands meet without notches (a notch on a
// nearly level stretch of boundary would start an output ring of its own in Clipper's union,
// whose merges then walk the whole ring). A whole ring: round joins on both sides.
cl::Paths band_of(const Stretch& s, double radius, double arc_tolerance) {
    cl::ClipperOffset offsetter;
    offsetter.ArcTolerance = arc_tolerance;
    if (s.whole_ring) {
        offsetter.AddPath(s.path, cl::jtRound, cl::etClosedLine);
    } else {
        offsetter.AddPath(s.path, cl::jtRound, cl::etOpenButt);
        offsetter.AddPath(s.corner, cl::jtRound, cl::etOpenButt);
    }
    cl::Paths out;
    offsetter.Execute(out, radius);
    return out;
}

// The union of oriented regions (positive winding).
cl::Paths unite(std::span<cl::Paths> parts) {
    cl::Clipper clipper;
    for (const cl::Paths& p : parts) clipper.AddPaths(p, cl::ptSubject, true);
    cl::Paths out;
    // Nothing to unite is an empty union, though Execute reports failure for it.
    clipper.Execute(cl::ctUnion, out, cl::pftNonZero, cl::pftNonZero);
    return out;
}

// The band of the whole boundary, in at most `kFinalParts` parts: the stretches' bands united in
// a balanced tree, `kFanIn` neighbours at a time, so that every union meets its parts' overlaps
// only where they are neighbours along a ring. The stretches, and the unions of one level, run on
// the engine's pool (each gives the same paths on any thread), polling before each.
Result<std::vector<cl::Paths>> boundary_band(std::span<const IRing> rings, double radius, double arc_tolerance, Stop stop) {
    const std::vector<Stretch> pieces = stretches(rings);
    std::vector<cl::Paths> parts(pieces.size());
    if (!for_each_polled(pieces.size(), [&](std::size_t i) { parts[i] = band_of(pieces[i], radius, arc_tolerance); }, stop))
        return interrupted();
    while (parts.size() > kFinalParts) {
        std::vector<cl::Paths> next((parts.size() + kFanIn - 1) / kFanIn);
        const bool done = for_each_polled(next.size(), [&](std::size_t g) {
            const std::size_t begin = g * kFanIn, end = std::min(parts.size(), begin + kFanIn);
            next[g] = end - begin == 1 ? std::move(parts[begin])
                                       : unite(std::span<cl::Paths>(parts).subspan(begin, end - begin));
            for (std::size_t k = begin; k < end; ++k) cl::Paths().swap(parts[k]);
        }, stop);
        if (!done) return interrupted();
        parts = std::move(next);
    }
    return parts;
}

// The offset through the band: the region united with the band of its boundary when it grows,
// the band taken away from it when it shrinks; one sweep, which unites the band's last parts too.
Result<cl::Paths> band_offset(std::span<const IRing> rings, double delta, double arc_tolerance, Stop stop) {
    auto band = boundary_band(rings, std::fabs(delta), arc_tolerance, stop);
    if (!band) return std::unexpected(std::move(band.error()));
    if (stop.stopped() || stop.requested()) return interrupted();
    cl::Clipper clipper;
    clipper.AddPaths(to_paths(rings), cl::ptSubject, true);
    for (const cl::Paths& part : *band) clipper.AddPaths(part, cl::ptClip, true);
    cl::Paths result;
    clipper.Execute(delta > 0 ? cl::ctUnion : cl::ctDifference, result, cl::pftNonZero, cl::pftNonZero);
    return result;
}

// Clipper's closed offset of every polygon's rings at once.
cl::Paths closed_offset(std::span<const Polygon> polygons, const Grid& grid, double delta, double arc_tolerance) {
    cl::ClipperOffset offsetter;
    offsetter.ArcTolerance = arc_tolerance;
    for (const Polygon& poly : polygons) {
        std::vector<IRing> shape;
        append_rings(shape, std::span<const Polygon>(&poly, 1), grid);
        offsetter.AddPaths(to_paths(shape), cl::jtRound, cl::etClosedPolygon);
    }
    cl::Paths result;
    offsetter.Execute(result, delta);
    return result;
}

}  // namespace

Result<std::vector<Polygon>> offset_by(std::span<const Polygon> polygons, double amount, std::uint64_t n_segments,
                                       OffsetRoute route, Stop stop) {
    if (auto ok = check_coordinates(polygons); !ok) return std::unexpected(ok.error());
    if (!std::isfinite(amount) || std::fabs(amount) > kMaxCoordinate)
        return fail(ErrorKind::DegeneratePolygon,
                    "offset amount " + fmt_num(amount) + " is not a finite number within range");
    return guarded([&]() -> Result<std::vector<Polygon>> {
        const Grid grid = fit_grid(max_abs_coordinate(polygons) + 2.0 * std::fabs(amount));
        const double delta = amount * grid.scale;
        // Round joins of N steps per full turn: Clipper takes the step count from the arc
        // tolerance y through N = pi / acos(1 - y / |delta|).
        const double turns = static_cast<double>(std::clamp<std::uint64_t>(std::max<std::uint64_t>(n_segments, 1), 8, 200));
        const double arc_tolerance = std::fabs(delta) * (1.0 - std::cos(M_PI / turns));
        bool through_band = false;
        std::vector<IRing> rings;
        if (route != OffsetRoute::Closed && delta != 0.0) {
            append_rings(rings, polygons, grid);
            std::size_t points = 0;
            for (const IRing& r : rings) points += r.size();
            through_band = route == OffsetRoute::Band ||
                           (points >= kBandMinPoints && closing_corners(rings, delta) >= kBandMinClosingCorners);
        }
        cl::Paths result;
        if (through_band) {
            auto band = parallel::share_pool([&] { return band_offset(rings, delta, arc_tolerance, stop); });
            if (!band) return std::unexpected(std::move(band.error()));
            result = std::move(*band);
        } else {
            if (stop.requested()) return interrupted();
            result = closed_offset(polygons, grid, delta, arc_tolerance);
        }
        auto nested = nest(repair_boundary(from_paths(result), grid.tolerance, stop), stop);
        if (stop.stopped()) return interrupted();
        return to_polygons(nested, grid);
    });
}

Result<std::vector<Polygon>> offset(std::span<const Polygon> polygons, double amount, std::uint64_t n_segments,
                                    Stop stop) {
    return offset_by(polygons, amount, n_segments, OffsetRoute::Chosen, stop);
}

}  // namespace tavrix::ops
