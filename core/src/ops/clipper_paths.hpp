// What the operations through Clipper share: rings to and from Clipper's paths, polygons to grid
// rings and back, and the guard that turns what Clipper throws into a refusal.
#pragma once

#include <polyclipping/clipper.hpp>

#include <exception>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "ops/grid.hpp"
#include "tavrix/error.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/interrupt.hpp"

namespace tavrix::ops {

namespace cl = ClipperLib;

// Each polygon's exterior then its holes, on the grid.
inline void append_rings(std::vector<IRing>& out, std::span<const Polygon> polygons, const Grid& grid) {
    for (const Polygon& poly : polygons) {
        out.push_back(to_grid(poly.exterior, grid));
        for (const Ring& h : poly.holes) out.push_back(to_grid(h, grid));
    }
}

// The conversions poll `stop` every 64 Ki points; when it stops them, what they return is to be
// dropped (the caller reads `stop.stopped()`).
inline cl::Paths to_paths(std::span<const IRing> rings, Stop stop = {}) {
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

inline std::vector<IRing> from_paths(const cl::Paths& paths, Stop stop = {}) {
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

// `body()`, with what it throws (Clipper's range errors, a failed allocation) as a refusal.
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

}  // namespace tavrix::ops
