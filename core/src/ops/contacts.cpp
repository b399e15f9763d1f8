#include "ops/contacts.hpp"

#include <algorithm>
#include <queue>
#include <utility>

#include "ops/sort.hpp"
#include "ops/union_find.hpp"

namespace tavrix::ops {
namespace {

using Key = std::pair<std::int64_t, std::uint32_t>;  // (left end of the widened box, edge)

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

    // Every edge's ring and where each ring's edges begin.
    std::vector<std::uint32_t> ring_of, first_of(rings.size());
    ring_of.reserve(total);
    for (std::uint32_t r = 0; r < rings.size(); ++r) {
        const IRing& ring = rings[r];
        const std::size_t n = ring.size();
        first_of[r] = static_cast<std::uint32_t>(ring_of.size());
        for (std::size_t k = 0; k < n; ++k) {
            if (ring[k] == ring[k + 1 < n ? k + 1 : 0]) return found;
            ring_of.push_back(r);
        }
    }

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
        if ((a == c && b == d) || (a == d && b == c)) found.repeated_segments = true;
        if (share && !adjacent) {
            found.shared_points = true;
            if (a == c || a == d) found.shared.push_back(a);
            if (b == c || b == d) found.shared.push_back(b);
        }
        if (!found.snaps)
            found.snaps = (a != c && within(a, c, tol)) || (a != d && within(a, d, tol)) ||
                          (b != c && within(b, c, tol)) || (b != d && within(b, d, tol)) ||
                          (a != c && a != d && near_interior(a, c, d, tol)) ||
                          (b != c && b != d && near_interior(b, c, d, tol)) ||
                          (c != a && c != b && near_interior(c, a, b, tol)) ||
                          (d != a && d != b && near_interior(d, a, b, tol));
        if (!for_grouping) return !found.snaps;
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
    struct Active {
        std::int64_t xmax, ymin, ymax;
        std::uint32_t edge;
    };
    std::vector<Active> active;
    enum class State : std::uint8_t { Going, Met, GaveUp } state = State::Going;
    std::size_t swept = 0;
    // One edge of the sweep, in order of the left ends of the boxes.
    auto sweep = [&](std::uint32_t e, IPoint a, IPoint b) {
        if ((++swept & 0xFFF) == 0 && stop.requested()) return (state = State::GaveUp, false);
        const std::int64_t xmin = std::min(a.x, b.x) - tol;
        const Active box{std::max(a.x, b.x) + tol, std::min(a.y, b.y) - tol, std::max(a.y, b.y) + tol, e};
        std::size_t kept = 0;
        for (const Active& other : active) {
            if (other.xmax < xmin) continue;
            active[kept++] = other;
            if (state != State::Going) continue;
            if (budget-- == 0) {
                state = State::GaveUp;
                continue;
            }
            if (other.ymax < box.ymin || box.ymax < other.ymin) continue;
            const std::uint32_t f = other.edge;
            if (for_grouping && (++degree[e] > 128 || ++degree[f] > 128)) state = State::GaveUp;
            else if (!visit(f, e)) state = State::Met;
        }
        active.resize(kept);
        active.push_back(box);
        return state == State::Going;
    };

    // The order of the sweep: by the left end of the box, then by edge. Along a ring the left ends
    // run up or down in long stretches (a ring of a million points along a circle has a handful),
    // so the stretches are merged as they are read, with no list of all edges to sort. Where the
    // stretches are short, the edges are sorted instead.
    auto key = [&](std::uint32_t e) {
        const auto [a, b] = ends(e);
        return Key{std::min(a.x, b.x) - tol, e};
    };
    struct Run {
        std::uint32_t at, end;  // the next edge, and one past the last (below the next going down)
        bool down;
    };
    std::vector<Run> runs;
    {
        // The stretches, read ring by ring from the points themselves.
        std::uint32_t start = 0, e = 0;
        bool down = false;
        std::int64_t previous = 0;
        for (const IRing& ring : rings) {
            const std::size_t n = ring.size();
            for (std::size_t k = 0; k < n; ++k, ++e) {
                const std::int64_t left = std::min(ring[k].x, ring[k + 1 < n ? k + 1 : 0].x) - tol;
                if (e > start) {
                    // Keys of later edges are larger where the left ends are equal.
                    const bool falls = left < previous;
                    if (e == start + 1) {
                        down = falls;
                    } else if (falls != down) {
                        runs.push_back(down ? Run{e - 1, start - 1, true} : Run{start, e, false});
                        start = e;
                    }
                }
                previous = left;
            }
        }
        const auto last = static_cast<std::uint32_t>(total);
        if (last > start) runs.push_back(down && last > start + 1 ? Run{last - 1, start - 1, true} : Run{start, last, false});
    }
    if (runs.size() > total / 64 + 16) {
        std::vector<Key> order;
        order.reserve(total);
        for (std::uint32_t e = 0; e < total; ++e) order.push_back(key(e));
        if (!sort_polled(order, std::less<>(), stop)) return Contacts{};
        for (const Key& k : order) {
            const auto [a, b] = ends(k.second);
            if (!sweep(k.second, a, b)) break;
        }
    } else {
        using Head = std::pair<Key, std::uint32_t>;  // a run's next key, the run
        std::priority_queue<Head, std::vector<Head>, std::greater<>> heads;
        for (std::uint32_t r = 0; r < runs.size(); ++r) heads.emplace(key(runs[r].at), r);
        while (!heads.empty()) {
            const std::uint32_t r = heads.top().second;
            heads.pop();
            Run& run = runs[r];
            const auto [a, b] = ends(run.at);
            if (!sweep(run.at, a, b)) break;
            run.at = run.down ? run.at - 1 : run.at + 1;
            if (run.at != run.end) heads.emplace(key(run.at), r);
        }
    }
    if (state == State::GaveUp) return Contacts{};
    const bool met = state == State::Met;
    std::sort(found.shared.begin(), found.shared.end());
    found.shared.erase(std::unique(found.shared.begin(), found.shared.end()), found.shared.end());
    found.complete = true;
    // A look for the grouping that stopped at a contact has not asked the snapping's questions of
    // every pair: it answers them as if something were to snap.
    if (for_grouping && met) found.snaps = true;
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
