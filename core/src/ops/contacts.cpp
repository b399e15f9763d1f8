#include "ops/contacts.hpp"

#include <algorithm>
#include <queue>
#include <utility>

#include "ops/sort.hpp"
#include "ops/union_find.hpp"

namespace tavrix::ops {
namespace {

using Key = std::pair<std::int64_t, std::uint32_t>;  // (left end of an edge's box, edge)

}  // namespace

Contacts find_contacts(const std::vector<IRing>& rings, std::int64_t tolerance, bool for_grouping, Stop stop) {
    Contacts found;
    if (stop.requested()) return found;
    std::size_t total = 0;
    for (const IRing& r : rings) {
        if (r.size() < 3) return found;
        for (std::size_t k = 0; k < r.size(); ++k)
            if (r[k] == r[k + 1 < r.size() ? k + 1 : 0]) return found;
        total += r.size();
    }
    if (total >= UINT32_MAX) return found;
    const std::int64_t tol = tolerance;

    // An edge as the sweep holds it: its ends, its ring, its place there and its number.
    struct Edge {
        IPoint a, b;
        std::uint32_t ring, k, id;
    };
    // Edges e and f (of one ring) follow each other in it.
    auto neighbours = [&](const Edge& e, const Edge& f) {
        const auto n = static_cast<std::uint32_t>(rings[e.ring].size());
        return e.k + 1 == f.k || f.k + 1 == e.k || (e.k == 0 && f.k == n - 1) || (f.k == 0 && e.k == n - 1);
    };

    // Per edge, which of its ends (1: the first, 2: the second) another edge not its neighbour
    // shares: flags rather than a list of points, which edges heaped on one point would make long.
    std::vector<std::uint8_t> shared_end(total, 0);

    // The grouping's answer as it goes: rings joined where they share a point, and rings that
    // pass a point twice.
    UnionFind groups(for_grouping ? rings.size() : 0);
    std::vector<bool> twice(for_grouping ? rings.size() : 0, false);
    bool joined = false;

    // Returns whether to look on.
    auto visit = [&](const Edge& e, const Edge& f) {
        const IPoint a = e.a, b = e.b, c = f.a, d = f.b;
        const bool same_ring = e.ring == f.ring;
        const bool adjacent = same_ring && neighbours(e, f);
        const bool share = a == c || a == d || b == c || b == d;
        if ((a == c && b == d) || (a == d && b == c)) found.repeated_segments = true;
        if (share && !adjacent) {
            found.shared_points = true;
            shared_end[e.id] |= static_cast<std::uint8_t>((a == c || a == d ? 1 : 0) | (b == c || b == d ? 2 : 0));
            shared_end[f.id] |= static_cast<std::uint8_t>((c == a || c == b ? 1 : 0) | (d == a || d == b ? 2 : 0));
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
            if (same_ring) twice[e.ring] = true;
            else groups.unite(e.ring, f.ring);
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
        Edge edge;
    };
    std::vector<Active> active;
    enum class State : std::uint8_t { Going, Met, GaveUp } state = State::Going;
    std::size_t swept = 0;
    // One edge of the sweep, in order of the left ends of the boxes.
    auto sweep = [&](const Edge& e) {
        if ((++swept & 0xFFF) == 0 && stop.requested()) return (state = State::GaveUp, false);
        const std::int64_t xmin = std::min(e.a.x, e.b.x) - tol;
        const Active box{std::max(e.a.x, e.b.x) + tol, std::min(e.a.y, e.b.y) - tol, std::max(e.a.y, e.b.y) + tol, e};
        std::size_t kept = 0;
        for (std::size_t i = 0; i < active.size(); ++i) {
            const Active& other = active[i];
            if (other.xmax < xmin) continue;
            if (kept != i) active[kept] = other;
            ++kept;
            if (state != State::Going) continue;
            if (budget-- == 0) {
                state = State::GaveUp;
                continue;
            }
            if (other.ymax < box.ymin || box.ymax < other.ymin) continue;
            if (for_grouping && (++degree[e.id] > 128 || ++degree[other.edge.id] > 128)) state = State::GaveUp;
            else if (!visit(other.edge, e)) state = State::Met;
        }
        active.resize(kept);
        active.push_back(box);
        return state == State::Going;
    };

    // The order of the sweep: by the left end of the box, then by edge number. Along a ring the
    // left ends run up or down in long stretches (a ring of a million points along a circle has a
    // handful), so the stretches are merged as they are read, with no list of all edges to sort.
    // Where the stretches are short, the edges are sorted instead.
    struct Run {
        std::uint32_t ring, first;  // its ring, and the number of that ring's first edge
        std::uint32_t at, end;      // the next edge in the ring, and one past the last (below the
                                    // next, going down)
        bool down;
    };
    auto edge_at = [&](std::uint32_t ring, std::uint32_t first, std::uint32_t k) {
        const IRing& r = rings[ring];
        return Edge{r[k], r[k + 1 < r.size() ? k + 1 : 0], ring, k, first + k};
    };
    std::vector<Run> runs;
    std::uint32_t first = 0;
    for (std::uint32_t r = 0; r < rings.size() && runs.size() <= total / 64 + 16; ++r) {
        const IRing& ring = rings[r];
        const auto n = static_cast<std::uint32_t>(ring.size());
        std::uint32_t start = 0;
        bool down = false;
        std::int64_t previous = 0;
        for (std::uint32_t k = 0; k < n; ++k) {
            if (((first + k) & 0xFFFF) == 0 && stop.requested()) return Contacts{};
            const std::int64_t left = std::min(ring[k].x, ring[k + 1 < n ? k + 1 : 0].x);
            if (k > start) {
                // Keys of later edges are larger where the left ends are equal.
                const bool falls = left < previous;
                if (k == start + 1) {
                    down = falls;
                } else if (falls != down) {
                    runs.push_back(down ? Run{r, first, k - 1, start - 1, true} : Run{r, first, start, k, false});
                    start = k;
                }
            }
            previous = left;
        }
        runs.push_back(down && n > start + 1 ? Run{r, first, n - 1, start - 1, true} : Run{r, first, start, n, false});
        first += n;
    }
    if (runs.size() > total / 64 + 16) {
        std::vector<Key> order;
        std::vector<std::uint32_t> ring_of;
        order.reserve(total);
        ring_of.reserve(total);
        std::vector<std::uint32_t> first_of(rings.size());
        for (std::uint32_t r = 0, e = 0; r < rings.size(); ++r) {
            first_of[r] = e;
            const IRing& ring = rings[r];
            for (std::size_t k = 0; k < ring.size(); ++k, ++e) {
                order.emplace_back(std::min(ring[k].x, ring[k + 1 < ring.size() ? k + 1 : 0].x), e);
                ring_of.push_back(r);
            }
        }
        if (!sort_polled(order, std::less<>(), stop)) return Contacts{};
        for (const Key& key : order) {
            const std::uint32_t r = ring_of[key.second];
            if (!sweep(edge_at(r, first_of[r], key.second - first_of[r]))) break;
        }
    } else {
        // A run's next edge, keyed by its left end and number.
        struct Head {
            std::int64_t left;
            std::uint32_t id, run;
            bool operator>(const Head& o) const { return left != o.left ? left > o.left : id > o.id; }
        };
        auto head = [&](std::uint32_t r) {
            const Run& run = runs[r];
            const IRing& ring = rings[run.ring];
            const IPoint a = ring[run.at], b = ring[run.at + 1 < ring.size() ? run.at + 1 : 0];
            return Head{std::min(a.x, b.x), run.first + run.at, r};
        };
        std::priority_queue<Head, std::vector<Head>, std::greater<>> heads;
        for (std::uint32_t r = 0; r < runs.size(); ++r) heads.push(head(r));
        bool going = true;
        while (going && !heads.empty()) {
            const std::uint32_t r = heads.top().run;
            heads.pop();
            Run& run = runs[r];
            // The run goes on for as long as its next edge comes before every other run's: the
            // same order as through the queue, without a push and a pop per edge.
            for (;;) {
                if (!sweep(edge_at(run.ring, run.first, run.at))) {
                    going = false;
                    break;
                }
                run.at = run.down ? run.at - 1 : run.at + 1;
                if (run.at == run.end) break;
                const Head next = head(r);
                if (!heads.empty() && next > heads.top()) {
                    heads.push(next);
                    break;
                }
            }
        }
    }
    if (state == State::GaveUp) return Contacts{};
    const bool met = state == State::Met;
    if (found.shared_points) {
        for (std::uint32_t r = 0, e = 0; r < rings.size(); ++r) {
            const IRing& ring = rings[r];
            for (std::size_t k = 0; k < ring.size(); ++k, ++e) {
                if (shared_end[e] & 1) found.shared.push_back(ring[k]);
                if (shared_end[e] & 2) found.shared.push_back(ring[k + 1 < ring.size() ? k + 1 : 0]);
            }
        }
    }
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

Contacts known_contacts(const std::vector<IRing>& rings, std::vector<IPoint> shared, Stop stop) {
    Contacts found;
    if (stop.requested()) return found;
    // Rings joined where they pass one point, and rings that pass one point twice, as the look's
    // grouping finds them from the pairs of edges that share an end.
    UnionFind groups(rings.size());
    std::vector<bool> twice(rings.size(), false);
    if (!shared.empty()) {
        constexpr std::uint32_t kNone = UINT32_MAX;
        std::vector<std::uint32_t> first_ring(shared.size(), kNone), last_ring(shared.size(), kNone);
        std::size_t count = 0;
        for (std::uint32_t r = 0; r < rings.size(); ++r) {
            for (const IPoint& p : rings[r]) {
                if ((++count & 0xFFFF) == 0 && stop.requested()) return Contacts{};
                if (!is_shared(shared, p)) continue;
                const auto s = static_cast<std::size_t>(std::lower_bound(shared.begin(), shared.end(), p) - shared.begin());
                if (last_ring[s] == r) twice[r] = true;
                else if (first_ring[s] == kNone) first_ring[s] = r;
                else groups.unite(first_ring[s], r);
                last_ring[s] = r;
            }
        }
    }
    found.complete = true;
    found.shared_points = !shared.empty();
    found.shared = std::move(shared);
    found.apart = !found.shared_points;
    found.grouped = true;
    found.group.resize(rings.size());
    for (std::uint32_t r = 0; r < rings.size(); ++r) found.group[r] = groups.find(r);
    found.twice = std::move(twice);
    return found;
}

}  // namespace tavrix::ops
