#include "ops/contacts.hpp"

#include <algorithm>
#include <utility>

#include "ops/sort.hpp"
#include "ops/union_find.hpp"

namespace tavrix::ops {
namespace {

using Key = std::pair<std::int64_t, std::uint32_t>;  // (left end of the widened box, edge)

// Sorts the keys, taken in ring order, by merging their natural runs: a ring's edges run along x
// in long stretches one way or the other, so a ring of a million points has a handful of runs
// where a general sort would work through all of them. Polls `stop` every 64 Ki elements moved.
// Falls back on the polled merge sort when the runs are short. False when `stop` stopped it.
bool sort_keys(std::vector<Key>& v, Stop stop) {
    const std::size_t n = v.size();
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        if (j < n && v[j] < v[i]) {
            while (j < n && v[j] < v[j - 1]) ++j;
            std::reverse(v.begin() + static_cast<std::ptrdiff_t>(i), v.begin() + static_cast<std::ptrdiff_t>(j));
        } else {
            while (j < n && !(v[j] < v[j - 1])) ++j;
        }
        starts.push_back(i);
        i = j;
        if (starts.size() > n / 64 + 16) return sort_polled(v, std::less<>(), stop);
    }
    starts.push_back(n);
    std::vector<Key> merged(n);
    std::size_t moved = 0;
    while (starts.size() > 2) {
        std::vector<std::size_t> next;
        for (std::size_t r = 0; r + 1 < starts.size(); r += 2) {
            const std::size_t lo = starts[r], mid = starts[r + 1];
            const std::size_t hi = r + 2 < starts.size() ? starts[r + 2] : mid;
            next.push_back(lo);
            std::size_t i = lo, j = mid, out = lo;
            while (i < mid || j < hi) {
                if ((++moved & 0xFFFF) == 0 && stop.requested()) return false;
                merged[out++] = j < hi && (i == mid || v[j] < v[i]) ? v[j++] : v[i++];
            }
        }
        next.push_back(n);
        v.swap(merged);
        starts = std::move(next);
    }
    return true;
}

}  // namespace

Contacts find_contacts(const std::vector<IRing>& rings, std::int64_t tolerance, bool for_grouping, Stop stop) {
    Contacts found;
    std::size_t total = 0;
    for (const IRing& r : rings) {
        if (r.size() < 3) return found;
        total += r.size();
    }
    if (total >= UINT32_MAX) return found;
    const std::int64_t tol = tolerance;

    // Every edge's box widened by the tolerance, its ring, and where its ring's edges begin.
    std::vector<IBox> boxes;
    std::vector<std::uint32_t> ring_of, first_of(rings.size());
    boxes.reserve(total);
    ring_of.reserve(total);
    std::vector<Key> order;
    order.reserve(total);
    for (std::uint32_t r = 0; r < rings.size(); ++r) {
        if (stop.requested()) return found;
        const IRing& ring = rings[r];
        const std::size_t n = ring.size();
        first_of[r] = static_cast<std::uint32_t>(boxes.size());
        for (std::size_t k = 0; k < n; ++k) {
            const IPoint a = ring[k], b = ring[k + 1 < n ? k + 1 : 0];
            if (a == b) return found;
            const IBox box{std::min(a.x, b.x) - tol, std::min(a.y, b.y) - tol, std::max(a.x, b.x) + tol,
                           std::max(a.y, b.y) + tol};
            order.emplace_back(box.xmin, static_cast<std::uint32_t>(boxes.size()));
            boxes.push_back(box);
            ring_of.push_back(r);
        }
    }
    if (!sort_keys(order, stop)) return found;

    auto ends = [&](std::uint32_t e) {
        const IRing& ring = rings[ring_of[e]];
        const std::size_t k = e - first_of[ring_of[e]];
        return std::pair<IPoint, IPoint>{ring[k], ring[k + 1 < ring.size() ? k + 1 : 0]};
    };
    // Whether edges e and f (of one ring) follow each other in it.
    auto neighbours = [&](std::uint32_t e, std::uint32_t f) {
        const std::uint32_t first = first_of[ring_of[e]];
        const std::uint32_t last = first + static_cast<std::uint32_t>(rings[ring_of[e]].size()) - 1;
        return e + 1 == f || f + 1 == e || (e == first && f == last) || (f == first && e == last);
    };

    // The grouping's answer as it goes: rings joined where they share a point, and rings that
    // pass a point twice.
    UnionFind groups(for_grouping ? rings.size() : 0);
    std::vector<bool> twice(for_grouping ? rings.size() : 0, false);
    bool joined = false;

    // Returns whether to look on.
    auto visit = [&](std::uint32_t e, std::uint32_t f) {
        const auto [a, b] = ends(e);
        const auto [c, d] = ends(f);
        const bool same_ring = ring_of[e] == ring_of[f];
        const bool adjacent = same_ring && neighbours(e, f);
        const bool share = a == c || a == d || b == c || b == d;
        if (!for_grouping) {
            if ((a == c && b == d) || (a == d && b == c)) found.repeated_segments = true;
            if (share && !adjacent) {
                found.shared_points = true;
                if (a == c || a == d) found.shared.push_back(a);
                if (b == c || b == d) found.shared.push_back(b);
            }
            found.snaps = (a != c && within(a, c, tol)) || (a != d && within(a, d, tol)) ||
                          (b != c && within(b, c, tol)) || (b != d && within(b, d, tol)) ||
                          (a != c && a != d && near_interior(a, c, d, tol)) ||
                          (b != c && b != d && near_interior(b, c, d, tol)) ||
                          (c != a && c != b && near_interior(c, a, b, tol)) ||
                          (d != a && d != b && near_interior(d, a, b, tol));
            return !found.snaps;
        }
        if (share && !adjacent) {
            // A point that two rings share joins them, and a ring that passes a point twice meets
            // itself, as the grouping finds from the points alone.
            if (same_ring) twice[ring_of[e]] = true;
            else groups.unite(ring_of[e], ring_of[f]);
            joined = true;
            return true;
        }
        bool meet = false;
        if (share) {
            // Neighbours in one ring: they meet where the far end of either folds back within the
            // tolerance of the other.
            const IPoint shared = a == c || a == d ? a : b;
            const IPoint e_far = a == shared ? b : a, f_far = c == shared ? d : c;
            meet = near_segment(e_far, c, d, tol) || near_segment(f_far, a, b, tol);
        } else {
            const bool boxes_meet = std::max(std::min(a.x, b.x), std::min(c.x, d.x)) <=
                                        std::min(std::max(a.x, b.x), std::max(c.x, d.x)) &&
                                    std::max(std::min(a.y, b.y), std::min(c.y, d.y)) <=
                                        std::min(std::max(a.y, b.y), std::max(c.y, d.y));
            meet = (boxes_meet && cross_properly(a, b, c, d)) || near_segment(a, c, d, tol) ||
                   near_segment(b, c, d, tol) || near_segment(c, a, b, tol) || near_segment(d, a, b, tol);
        }
        return !meet;
    };

    // The sweep: an edge meets those of the edges before it whose boxes reach its left end.
    // Edges heaped on one another would make that quadratic: past a budget of tests it gives up.
    // For the grouping, every edge's box may meet at most 128 others, which keeps the pairs that
    // the grouping looks at in any of its sweeps within its own budget of 64 per edge.
    std::uint64_t budget = 64 * static_cast<std::uint64_t>(total) + (1u << 20);
    std::vector<std::uint8_t> degree(for_grouping ? total : 0, 0);
    std::vector<std::uint32_t> active;
    bool met = false;
    std::size_t swept = 0;
    for (const Key& key : order) {
        if ((++swept & 0xFFF) == 0 && stop.requested()) return Contacts{};
        const std::uint32_t e = key.second;
        const IBox& box = boxes[e];
        std::size_t kept = 0;
        for (const std::uint32_t f : active) {
            const IBox& other = boxes[f];
            if (other.xmax < box.xmin) continue;
            active[kept++] = f;
            if (met) continue;
            if (budget-- == 0) return Contacts{};
            if (other.ymax < box.ymin || box.ymax < other.ymin) continue;
            if (for_grouping && (++degree[e] > 128 || ++degree[f] > 128)) return Contacts{};
            met = !visit(f, e);
        }
        if (met) break;
        active.resize(kept);
        active.push_back(e);
    }
    std::sort(found.shared.begin(), found.shared.end());
    found.shared.erase(std::unique(found.shared.begin(), found.shared.end()), found.shared.end());
    found.complete = true;
    if (for_grouping && !met) {
        found.apart = !joined;
        found.grouped = true;
        found.group.resize(rings.size());
        for (std::uint32_t r = 0; r < rings.size(); ++r) found.group[r] = groups.find(r);
        found.twice = std::move(twice);
    }
    return found;
}

}  // namespace tavrix::ops
