#include "ops/contacts.hpp"

#include <algorithm>
#include <memory>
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

    // Where each ring's points lie and where its edges' numbers start.
    std::vector<const IPoint*> points_of(rings.size());
    std::vector<std::uint32_t> first_of(rings.size() + 1, 0), size_of(rings.size());
    for (std::uint32_t r = 0; r < rings.size(); ++r) {
        points_of[r] = rings[r].data();
        size_of[r] = static_cast<std::uint32_t>(rings[r].size());
        first_of[r + 1] = first_of[r] + size_of[r];
    }

    // An edge: its ends, its ring, its place there and its number.
    struct Edge {
        IPoint a, b;
        std::uint32_t ring, k, id;
    };
    auto edge_at = [&](std::uint32_t ring, std::uint32_t k) {
        const IPoint* p = points_of[ring];
        return Edge{p[k], p[k + 1 < size_of[ring] ? k + 1 : 0], ring, k, first_of[ring] + k};
    };
    // Edges e and f (of one ring) follow each other in it.
    auto neighbours = [&](const Edge& e, const Edge& f) {
        const std::uint32_t n = size_of[e.ring];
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

    // Neighbouring edges u-v and v-w of a ring, which every sweep would test (their boxes always
    // meet), are tested here, ring by ring, as `visit` tests them, whichever of the two it is
    // handed first. Returns whether to look on.
    auto neighbours_visit = [&](IPoint u, IPoint v, IPoint w) {
        // Each test below needs u within twice the tolerance of the box of v-w, or w of that of
        // u-v: along a smooth outline, neither is.
        // (Read without branches: which way these go along an outline is hard to foretell.)
        auto near_box = [&](IPoint p, IPoint a, IPoint b) {
            const std::int64_t m = 2 * tol;
            return static_cast<int>(std::min(a.x, b.x) - m <= p.x) & static_cast<int>(p.x <= std::max(a.x, b.x) + m) &
                   static_cast<int>(std::min(a.y, b.y) - m <= p.y) & static_cast<int>(p.y <= std::max(a.y, b.y) + m);
        };
        if ((near_box(u, v, w) | near_box(w, u, v)) == 0) return true;
        bool snap = false, meet = false;
        if (u == w) {
            // A spike: the two edges are one edge run both ways.
            found.repeated_segments = true;
            snap = within(u, v, tol);
            meet = true;
        } else {
            snap = within(u, v, tol) || within(u, w, tol) || within(v, w, tol) || near_interior(u, v, w, tol) ||
                   near_interior(w, u, v, tol);
            meet = for_grouping && (near_segment(u, v, w, tol) || near_segment(w, u, v, tol));
        }
        if (snap) found.snaps = true;
        return for_grouping ? !meet : !found.snaps;
    };
    // The sweep: an edge meets those of the edges before it whose boxes reach its left end.
    // Edges heaped on one another would make that quadratic: past a budget of tests it gives up.
    // For the grouping, every edge's box may meet at most 128 others, which keeps the pairs that
    // the grouping looks at in any of its sweeps within its own budget of 64 per edge. Neither the
    // order in which the edges before are held nor which of two edges with one left end comes
    // first changes what a look that runs to its end finds: the pairs it tests are those whose
    // widened boxes meet, and what it counts, those whose widened spans along x meet.
    std::uint64_t budget = 64 * static_cast<std::uint64_t>(total) + (1u << 20);
    std::vector<std::uint8_t> degree(for_grouping ? total : 0, 0);
    // An edge held: its box widened by the tolerance, its ring and its place there.
    struct Active {
        std::int64_t xmax, ymin, ymax;
        std::uint32_t ring, k;
    };
    std::vector<Active> active;
    enum class State : std::uint8_t { Going, Met, GaveUp } state = State::Going;
    std::size_t swept = 0;
    // One edge of the sweep, in order of the left ends of the boxes.
    auto sweep = [&](const Edge& e) {
        if ((++swept & 0xFFF) == 0 && stop.requested()) return (state = State::GaveUp, false);
        const std::int64_t xmin = std::min(e.a.x, e.b.x) - tol;
        const Active box{std::max(e.a.x, e.b.x) + tol, std::min(e.a.y, e.b.y) - tol, std::max(e.a.y, e.b.y) + tol,
                         e.ring, e.k};
        // The boxes left behind go, the last held taking the place of each.
        std::size_t held = active.size();
        for (std::size_t i = 0; i < held;) {
            if (active[i].xmax < xmin) {
                active[i] = active[--held];
                continue;
            }
            ++i;
        }
        active.resize(held);
        if (budget < held) return (state = State::GaveUp, false);
        budget -= held;
        for (const Active& other : active) {
            if (other.ymax < box.ymin || box.ymax < other.ymin) continue;
            const Edge f = edge_at(other.ring, other.k);
            if (for_grouping && (++degree[e.id] > 128 || ++degree[f.id] > 128)) return (state = State::GaveUp, false);
            // Neighbours in a ring were looked at before the sweep.
            if (f.ring == e.ring && neighbours(e, f)) continue;
            if (!visit(f, e)) return (state = State::Met, false);
        }
        active.push_back(box);
        return true;
    };

    // The order of the sweep: by the left end of the box, then by edge number. Along a ring the
    // left ends run up or down in long stretches (a ring of a million points along a circle has a
    // handful), so the stretches are merged as they are read, with no list of all edges to sort.
    // Where the stretches are short, the edges are sorted instead.
    struct Run {
        std::uint32_t ring;
        std::uint32_t at, end;  // the next edge in the ring, and one past the last (below the next, going down)
        bool down;
    };
    std::vector<Run> runs;
    for (std::uint32_t r = 0; r < rings.size() && runs.size() <= total / 64 + 16; ++r) {
        const IRing& ring = rings[r];
        const auto n = static_cast<std::uint32_t>(ring.size());
        std::uint32_t start = 0;
        bool down = false;
        std::int64_t previous = 0;
        for (std::uint32_t k = 0; k < n; ++k) {
            if (((first_of[r] + k) & 0xFFFF) == 0 && stop.requested()) return Contacts{};
            const std::int64_t left = std::min(ring[k].x, ring[k + 1 < n ? k + 1 : 0].x);
            if (k > start) {
                // Keys of later edges are larger where the left ends are equal.
                const bool falls = left < previous;
                if (k == start + 1) {
                    down = falls;
                } else if (falls != down) {
                    runs.push_back(down ? Run{r, k - 1, start - 1, true} : Run{r, start, k, false});
                    start = k;
                }
            }
            previous = left;
        }
        runs.push_back(down && n > start + 1 ? Run{r, n - 1, start - 1, true} : Run{r, start, n, false});
    }
    // A few runs whose right ends run up along with their left ends (a smooth outline): each pair
    // of runs, and each run with itself, is walked along x, where the edges whose spans along x
    // meet a given edge's are a window that only moves on. The same pairs are tested and counted
    // as by the sweep, without merging the runs edge by edge.
    struct RunView {
        const IPoint* p;
        std::uint32_t n, ring, k0, count, id0;
        bool down;
        std::uint32_t k(std::uint32_t i) const { return down ? k0 - i : k0 + i; }
        IPoint a(std::uint32_t i) const { return p[k(i)]; }
        IPoint b(std::uint32_t i) const { return p[k(i) + 1 < n ? k(i) + 1 : 0]; }
    };
    constexpr std::size_t kPairedRuns = 16;
    std::vector<RunView> views;
    if (runs.size() <= kPairedRuns) {
        for (const Run& run : runs) {
            const std::uint32_t count = run.down ? run.at - run.end : run.end - run.at;
            views.push_back(RunView{points_of[run.ring], size_of[run.ring], run.ring, run.at, count, first_of[run.ring],
                                    run.down});
        }
    }
    // Every edge's box widened by the tolerance, by edge number, where the runs may be walked.
    struct Box {
        std::int64_t left, right, bottom, top;
    };
    std::unique_ptr<Box[]> boxes(views.empty() ? nullptr : new Box[total]);
    for (std::uint32_t r = 0; r < rings.size(); ++r) {
        const IPoint* p = points_of[r];
        const std::uint32_t n = size_of[r];
        if ((first_of[r] >> 16) != (first_of[r + 1] >> 16) && stop.requested()) return Contacts{};
        if (boxes) {
            Box* out = boxes.get() + first_of[r];
            for (std::uint32_t k = 0; k < n; ++k) {
                const IPoint a = p[k], b = p[k + 1 < n ? k + 1 : 0];
                out[k] = Box{std::min(a.x, b.x) - tol, std::max(a.x, b.x) + tol, std::min(a.y, b.y) - tol,
                             std::max(a.y, b.y) + tol};
            }
        }
        bool going = neighbours_visit(p[n - 1], p[0], p[1]);
        for (std::uint32_t k = 1; going && k + 1 < n; ++k) going = neighbours_visit(p[k - 1], p[k], p[k + 1]);
        if (going) going = neighbours_visit(p[n - 2], p[n - 1], p[0]);
        if (!going) {
            found.complete = true;
            if (for_grouping) found.snaps = true;
            return found;
        }
    }
    // A run's boxes in its own order.
    struct RunBoxes {
        const Box* first;
        std::ptrdiff_t step;
        const Box& operator[](std::uint32_t i) const { return first[step * static_cast<std::ptrdiff_t>(i)]; }
    };
    auto boxes_of = [&](const RunView& v) { return RunBoxes{boxes.get() + v.id0 + v.k0, v.down ? -1 : 1}; };
    // Where the right ends fall somewhere along a run, the windows would not only move on: the
    // sweep takes over.
    for (std::size_t v = 0; v < views.size(); ++v) {
        const RunBoxes b = boxes_of(views[v]);
        for (std::uint32_t i = 1; i < views[v].count; ++i) {
            if (b[i].right < b[i - 1].right) {
                views.clear();
                break;
            }
        }
    }
    if (!views.empty()) {
        auto edge = [&](const RunView& v, std::uint32_t i) {
            return Edge{v.a(i), v.b(i), v.ring, v.k(i), v.id0 + v.k(i)};
        };
        std::size_t steps = 0;
        // Edge j of run q and edge i of run r, whose spans along x meet: counted, and where their
        // spans along y meet too, tested (`consecutive`: one follows the other in a run, so they are
        // neighbours). Returns whether to look on.
        auto pair = [&](const RunView& q, std::uint32_t j, const Box& qb, const RunView& r, std::uint32_t i,
                        const Box& rb, bool consecutive) {
            if (budget == 0) return (state = State::GaveUp, false);
            --budget;
            if (rb.top < qb.bottom || qb.top < rb.bottom) return true;
            if (for_grouping && (++degree[q.id0 + q.k(j)] > 128 || ++degree[r.id0 + r.k(i)] > 128))
                return (state = State::GaveUp, false);
            if (consecutive) return true;
            const Edge e = edge(q, j), f = edge(r, i);
            if (f.ring == e.ring && neighbours(e, f)) return true;
            if (!visit(f, e)) return (state = State::Met, false);
            return true;
        };
        for (std::size_t qi = 0; qi < views.size() && state == State::Going; ++qi) {
            const RunView& q = views[qi];
            const RunBoxes qb = boxes_of(q);
            // The run with itself: for each edge, the edges before it whose spans reach its left end.
            std::uint32_t lo = 0;
            for (std::uint32_t j = 0; j < q.count && state == State::Going; ++j) {
                if ((++steps & 0xFFF) == 0 && stop.requested()) {
                    state = State::GaveUp;
                    break;
                }
                while (qb[lo].right < qb[j].left) ++lo;  // stops at j at the latest: its own span
                for (std::uint32_t i = lo; i < j; ++i)
                    if (!pair(q, j, qb[j], q, i, qb[i], i + 1 == j)) break;
            }
            // With each later run whose span along x meets it.
            for (std::size_t ri = qi + 1; ri < views.size() && state == State::Going; ++ri) {
                const RunView& r = views[ri];
                const RunBoxes rb = boxes_of(r);
                if (qb[q.count - 1].right < rb[0].left || rb[r.count - 1].right < qb[0].left) continue;
                // The edges of q from the first whose span reaches r's first left end.
                std::uint32_t j = 0, past = q.count;
                while (j < past) {
                    const std::uint32_t mid = j + (past - j) / 2;
                    if (qb[mid].right < rb[0].left) j = mid + 1;
                    else past = mid;
                }
                std::uint32_t from = 0;
                for (; j < q.count && state == State::Going; ++j) {
                    if ((++steps & 0xFFF) == 0 && stop.requested()) {
                        state = State::GaveUp;
                        break;
                    }
                    while (from < r.count && rb[from].right < qb[j].left) ++from;
                    if (from == r.count) break;
                    for (std::uint32_t i = from; i < r.count && rb[i].left <= qb[j].right; ++i)
                        if (!pair(q, j, qb[j], r, i, rb[i], false)) break;
                }
            }
        }
    } else if (runs.size() > total / 64 + 16) {
        std::vector<Key> order;
        std::vector<std::uint32_t> ring_of;
        order.reserve(total);
        ring_of.reserve(total);
        for (std::uint32_t r = 0, e = 0; r < rings.size(); ++r) {
            const IRing& ring = rings[r];
            for (std::size_t k = 0; k < ring.size(); ++k, ++e) {
                order.emplace_back(std::min(ring[k].x, ring[k + 1 < ring.size() ? k + 1 : 0].x), e);
                ring_of.push_back(r);
            }
        }
        if (!sort_polled(order, std::less<>(), stop)) return Contacts{};
        for (const Key& key : order) {
            const std::uint32_t r = ring_of[key.second];
            if (!sweep(edge_at(r, key.second - first_of[r]))) break;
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
            const IPoint* p = points_of[run.ring];
            const std::uint32_t next = run.at + 1 < size_of[run.ring] ? run.at + 1 : 0;
            return Head{std::min(p[run.at].x, p[next].x), first_of[run.ring] + run.at, r};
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
                if (!sweep(edge_at(run.ring, run.at))) {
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
