#include "ops/snap.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "ops/box_sweep.hpp"
#include "ops/contacts.hpp"
#include "ops/union_find.hpp"

namespace tavrix::ops {
namespace {

// Bound on the rounds of snapping: each round moves features by at most the tolerance, and in
// practice the second round finds nothing left to do.
constexpr int kMaxRounds = 8;

std::int64_t floor_div(std::int64_t v, std::int64_t d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }

// The distinct points of the rings, in order of first appearance, and each ring as indices.
struct Indexed {
    std::vector<IPoint> points;
    std::vector<std::vector<std::uint32_t>> rings;
};

Indexed index_points(const std::vector<IRing>& rings) {
    // Every point with its place, sorted: equal points side by side. (A sort allocates once,
    // where a hash table would allocate a node per point.)
    std::vector<std::pair<IPoint, std::uint32_t>> at;
    for (const IRing& r : rings)
        for (const IPoint& p : r) at.emplace_back(p, static_cast<std::uint32_t>(at.size()));
    std::sort(at.begin(), at.end());
    // Each distinct point at its first place, then numbered in the order of those places.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> first;  // (first place, index into `at`)
    for (std::uint32_t i = 0; i < at.size(); ++i)
        if (i == 0 || at[i].first != at[i - 1].first) first.emplace_back(at[i].second, i);
    std::sort(first.begin(), first.end());
    Indexed out;
    out.points.reserve(first.size());
    std::vector<std::uint32_t> id_of(at.size());
    for (std::uint32_t id = 0; id < first.size(); ++id) {
        std::uint32_t i = first[id].second;
        out.points.push_back(at[i].first);
        for (const IPoint p = at[i].first; i < at.size() && at[i].first == p; ++i) id_of[at[i].second] = id;
    }
    out.rings.reserve(rings.size());
    std::uint32_t place = 0;
    for (const IRing& r : rings) {
        std::vector<std::uint32_t> ids(r.size());
        for (std::uint32_t& id : ids) id = id_of[place++];
        out.rings.push_back(std::move(ids));
    }
    return out;
}

// Points within the tolerance of each other, joined. Cells half the tolerance wide: two points
// in one cell are within it, and a point within it of another is at most two cells away.
bool cluster_points(const std::vector<IPoint>& points, std::int64_t tol, UnionFind& sets) {
    const std::int64_t size = std::max<std::int64_t>(tol / 2, 1);
    // The points sorted by cell (column, then row): a cell is a run.
    struct Entry {
        std::int64_t cx, cy;
        std::uint32_t point;
        bool operator<(const Entry& o) const { return cx != o.cx ? cx < o.cx : (cy != o.cy ? cy < o.cy : point < o.point); }
    };
    std::vector<Entry> entries;
    entries.reserve(points.size());
    for (std::uint32_t i = 0; i < points.size(); ++i)
        entries.push_back(Entry{floor_div(points[i].x, size), floor_div(points[i].y, size), i});
    std::sort(entries.begin(), entries.end());
    auto before = [](const Entry& e, std::int64_t cx, std::int64_t cy) { return e.cx != cx ? e.cx < cx : e.cy < cy; };
    // The cells a point may be within the tolerance of lie up to two columns and rows away. Each
    // pair of cells is looked at once, from the earlier: the rest of its own column (rows +1 and
    // +2) and the next two columns (rows -2 to +2). As the runs go up in (column, row) order, so do
    // the first cells to look at in each of those columns: one cursor per column walks forward.
    std::size_t cursor[3] = {0, 0, 0};
    bool merged = false;
    for (std::size_t start = 0; start < entries.size();) {
        const std::int64_t cx = entries[start].cx, cy = entries[start].cy;
        std::size_t end = start;
        while (end < entries.size() && entries[end].cx == cx && entries[end].cy == cy) ++end;
        for (std::size_t k = start + 1; k < end; ++k) merged |= sets.unite(entries[start].point, entries[k].point);
        for (std::int64_t dx = 0; dx <= 2; ++dx) {
            const std::int64_t row_lo = dx == 0 ? cy + 1 : cy - 2;
            std::size_t& c = cursor[dx];
            if (dx == 0) c = std::max(c, end);
            while (c < entries.size() && before(entries[c], cx + dx, row_lo)) ++c;
            for (std::size_t q = c; q < entries.size() && entries[q].cx == cx + dx && entries[q].cy <= cy + 2; ++q) {
                for (std::size_t k = start; k < end; ++k) {
                    const std::uint32_t a = entries[k].point, b = entries[q].point;
                    if (sets.find(a) != sets.find(b) && within(points[a], points[b], tol)) merged |= sets.unite(a, b);
                }
            }
        }
        start = end;
    }
    return merged;
}

// Drops consecutive repeats, the closing repeat included.
void drop_repeats(std::vector<std::uint32_t>& ring) {
    std::vector<std::uint32_t> out;
    out.reserve(ring.size());
    for (const std::uint32_t i : ring)
        if (out.empty() || out.back() != i) out.push_back(i);
    while (out.size() > 1 && out.back() == out.front()) out.pop_back();
    ring = std::move(out);
}

struct Split {
    std::uint32_t segment;
    std::uint32_t point;
    i128 along;  // (p - a) . (b - a), increasing from a to b
};

// One round: clusters, then points inserted into the edges they lie near. Returns whether
// anything changed.
bool snap_round(std::vector<IRing>& rings, std::int64_t tol, Stop stop) {
    Indexed ix = index_points(rings);
    if (stop.requested()) return false;
    UnionFind sets(ix.points.size());
    bool changed = cluster_points(ix.points, tol, sets);
    if (stop.requested()) return false;
    for (auto& r : ix.rings) {
        for (std::uint32_t& i : r) i = sets.find(i);
        drop_repeats(r);
    }

    // Distinct segments, each kept with its lower point index first; every edge of every ring
    // (numbered ring after ring) knows its segment.
    auto seg_key = [](std::uint32_t a, std::uint32_t b) {
        return (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
    };
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed;  // (segment key, edge)
    for (const auto& r : ix.rings) {
        if (r.size() < 2) continue;  // no edge
        for (std::size_t k = 0; k < r.size(); ++k)
            keyed.emplace_back(seg_key(r[k], r[(k + 1) % r.size()]), static_cast<std::uint32_t>(keyed.size()));
    }
    std::sort(keyed.begin(), keyed.end());
    if (stop.requested()) return false;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ends;
    std::vector<std::uint32_t> segment_of(keyed.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        if (i == 0 || keyed[i].first != keyed[i - 1].first)
            ends.emplace_back(static_cast<std::uint32_t>(keyed[i].first >> 32), static_cast<std::uint32_t>(keyed[i].first));
        segment_of[keyed[i].second] = static_cast<std::uint32_t>(ends.size() - 1);
    }
    // Points (those still in use) near an edge, strictly between its ends.
    std::vector<bool> used(ix.points.size(), false);
    for (const auto& r : ix.rings)
        for (const std::uint32_t i : r) used[i] = true;
    std::vector<std::uint32_t> near_points;
    std::vector<IBox> point_boxes, segment_boxes;
    for (std::uint32_t p = 0; p < ix.points.size(); ++p) {
        if (!used[p]) continue;
        const IPoint v = ix.points[p];
        near_points.push_back(p);
        point_boxes.push_back(IBox{v.x - tol, v.y - tol, v.x + tol, v.y + tol});
    }
    for (const auto& [a, b] : ends) {
        IBox box;
        box.widen(ix.points[a]);
        box.widen(ix.points[b]);
        segment_boxes.push_back(box);
    }
    std::vector<Split> splits;
    std::uint32_t visits = 0;
    const bool finished = overlapping_pairs(point_boxes, segment_boxes, [&](std::uint32_t k, std::uint32_t s) {
        if ((++visits & 0xFFF) == 0 && stop.requested()) return false;
        const std::uint32_t p = near_points[k];
        const auto [ia, ib] = ends[s];
        if (ia == p || ib == p) return true;
        const IPoint v = ix.points[p], a = ix.points[ia], b = ix.points[ib];
        if (!near_interior(v, a, b, tol)) return true;
        splits.push_back(Split{s, p, (v.x - a.x) * static_cast<i128>(b.x - a.x) + (v.y - a.y) * static_cast<i128>(b.y - a.y)});
        return true;
    }, stop);
    if (!finished) return false;
    if (!splits.empty()) changed = true;

    // Rewrite every ring from the indices, splitting edges where points were found.
    std::sort(splits.begin(), splits.end(), [](const Split& l, const Split& r) {
        return l.segment != r.segment ? l.segment < r.segment : l.along < r.along;
    });
    std::vector<std::uint32_t> first_split(ends.size() + 1, 0);
    for (const Split& s : splits) ++first_split[s.segment + 1];
    std::partial_sum(first_split.begin(), first_split.end(), first_split.begin());
    std::uint32_t edge = 0;
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const auto& ids = ix.rings[r];
        IRing out;
        out.reserve(ids.size());
        for (std::size_t k = 0; k < ids.size(); ++k) {
            const std::uint32_t a = ids[k];
            out.push_back(ix.points[a]);
            if (ids.size() < 2) continue;
            const std::uint32_t b = ids[(k + 1) % ids.size()];
            ++edge;
            const std::uint32_t s = segment_of[edge - 1];
            const std::uint32_t lo = first_split[s], hi = first_split[s + 1];
            if (a < b) {
                for (std::uint32_t j = lo; j < hi; ++j) out.push_back(ix.points[splits[j].point]);
            } else {
                for (std::uint32_t j = hi; j > lo; --j) out.push_back(ix.points[splits[j - 1].point]);
            }
        }
        // Ring sizes changed only if something was merged or split.
        rings[r] = std::move(out);
    }
    return changed;
}

}  // namespace

bool snap_rings(std::vector<IRing>& rings, std::int64_t tolerance, Stop stop) {
    bool changed = false;
    for (int round = 0; round < kMaxRounds && !stop.requested(); ++round) {
        if (!snap_round(rings, tolerance, stop)) break;
        changed = true;
    }
    return changed;
}

}  // namespace tavrix::ops
