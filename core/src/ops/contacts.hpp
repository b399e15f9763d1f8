// What lies within the vertex tolerance of what, found in one look along the rings: the tests that
// snapping (ops/snap.hpp) and the grouping by contact (ops/cluster.hpp) make, and a sweep over the
// rings' edges that hands them the pairs of edges close enough to need them. Where the sweep finds
// nothing, the snapping, the rebuild and the grouping have nothing to do and are skipped; where it
// finds something, or gives up, they run in full.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ops/grid.hpp"
#include "tavrix/interrupt.hpp"

namespace tavrix::ops {

// Whether p lies in the box of a and b widened by `margin`: a test that the exact ones below
// pass first, since most pairs fail it.
inline bool in_box(IPoint p, IPoint a, IPoint b, std::int64_t margin) {
    return std::min(a.x, b.x) - margin <= p.x && p.x <= std::max(a.x, b.x) + margin &&
           std::min(a.y, b.y) - margin <= p.y && p.y <= std::max(a.y, b.y) + margin;
}

// Whether p and q lie within `tol` of each other (exactly).
inline bool within(IPoint p, IPoint q, std::int64_t tol) {
    if (!in_box(p, q, q, tol)) return false;
    const i128 dx = p.x - q.x, dy = p.y - q.y;
    return dx * dx + dy * dy <= static_cast<i128>(tol) * tol;
}

// Whether p lies within `tol` of the segment a-b strictly between its ends, as snapping inserts a
// point into an edge: its foot strictly inside, its distance to the line at most `tol` (rounded; a
// tolerance test).
inline bool near_interior(IPoint p, IPoint a, IPoint b, std::int64_t tol) {
    // Within the tolerance of the segment, give or take the rounding, is within twice it of its box.
    if (!in_box(p, a, b, 2 * tol)) return false;
    const i128 dx = b.x - a.x, dy = b.y - a.y;
    const i128 along = (p.x - a.x) * dx + (p.y - a.y) * dy;
    const i128 len2 = dx * dx + dy * dy;
    if (along <= 0 || along >= len2) return false;
    const long double cross = static_cast<long double>(orient(a, b, p));
    const long double len = std::sqrt(static_cast<long double>(len2));
    return std::fabs(cross) <= static_cast<long double>(tol) * len;
}

// Whether p lies within `tol` of the closed segment a-b (rounded; a tolerance test).
inline bool near_segment(IPoint p, IPoint a, IPoint b, std::int64_t tol) {
    if (!in_box(p, a, b, 2 * tol)) return false;
    const i128 dx = b.x - a.x, dy = b.y - a.y;
    const i128 along = (p.x - a.x) * dx + (p.y - a.y) * dy;
    const i128 len2 = dx * dx + dy * dy;
    const long double t2 = static_cast<long double>(tol) * static_cast<long double>(tol);
    auto dist2 = [](IPoint u, IPoint v) {
        const long double ex = static_cast<long double>(u.x - v.x), ey = static_cast<long double>(u.y - v.y);
        return ex * ex + ey * ey;
    };
    if (along <= 0 || len2 == 0) return dist2(p, a) <= t2;
    if (along >= len2) return dist2(p, b) <= t2;
    const long double cross = static_cast<long double>(orient(a, b, p));
    return cross * cross <= t2 * static_cast<long double>(len2);
}

// What one look over a set of rings found. Only a look that is `complete` says anything: it ran
// to the end over rings that all have three points or more and no point twice in a row.
struct Contacts {
    bool complete = false;
    // A point within the tolerance of another point, or of an edge strictly between its ends:
    // snapping would move something.
    bool snaps = false;
    // Two edges that are not neighbours in one ring share an end: rings touch at a point, or a
    // ring passes a point twice.
    bool shared_points = false;
    // Two edges with the same ends.
    bool repeated_segments = false;
    // The points that two edges not neighbours in one ring share, sorted, each once: in a
    // complete look that found nothing to snap, every point that the rings pass more than once.
    std::vector<IPoint> shared;
    // The rings keep apart as the grouping by contact tells (ops/cluster.hpp): no two rings
    // touch, cross or come within the tolerance, and no ring does so with itself (its
    // neighbouring edges folding back within the tolerance included).
    bool apart = false;
    // The rings meet only at points they share (a point of two rings, or one that a ring passes
    // twice): the grouping by contact then groups them by those points alone, as below.
    bool grouped = false;
    std::vector<std::uint32_t> group;  // per ring, the first ring of its group
    std::vector<bool> twice;           // per ring, whether it passes a point twice

    // Snapping leaves the rings exactly as they are.
    bool settled() const { return complete && !snaps; }
    // Snapped as they are, and each ring a loop of its own that passes each point once.
    bool clean() const { return settled() && !shared_points && !repeated_segments; }
};

// Looks at every pair of edges whose boxes, widened by `tolerance`, meet: the cost grows with the
// number of edges and of such pairs. The edges are taken in order of their boxes' left ends, which
// runs of a ring along x give nearly sorted. Polls `stop`; a look that `stop` stopped or that met
// too many pairs for its budget (edges heaped on one another) is not complete.
//
// With `for_grouping`, it decides `apart` and `grouped` too (the snapping's questions then stay
// open, `snaps` set, where the rings meet otherwise than at shared points), and is complete only
// where the grouping by contact would have met no more pairs than its own budget allows (so that
// the grouping, run in full, would have found exactly what this look found).
Contacts find_contacts(const std::vector<IRing>& rings, std::int64_t tolerance, bool for_grouping, Stop stop = {});

// Whether p is one of the sorted points (with a quick answer for the many points left of or right
// of all of them).
inline bool is_shared(const std::vector<IPoint>& shared, IPoint p) {
    if (shared.empty() || p.x < shared.front().x || p.x > shared.back().x) return false;
    return std::binary_search(shared.begin(), shared.end(), p);
}

// What `find_contacts(rings, tolerance, true)` finds over rings known to come within the tolerance
// of each other and of themselves only where they share a point, with no edge run twice and no
// more pairs of edges near each other than that look's budget allows, given the points they pass
// more than once (`shared`, sorted): the same answer, read from the points alone, without the
// sweep. Incomplete when `stop` stops it.
Contacts known_contacts(const std::vector<IRing>& rings, std::vector<IPoint> shared, Stop stop = {});

}  // namespace tavrix::ops
