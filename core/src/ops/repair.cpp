#include "ops/repair.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "ops/contacts.hpp"
#include "ops/orient.hpp"
#include "ops/snap.hpp"
#include "ops/union_find.hpp"

namespace tavrix::ops {
namespace {

struct Edge {
    std::uint32_t from, to;
};

// The counter-clockwise angle from r to d, as an order: 0 (d along r) first, then the angles of
// (0, pi], then those of (pi, 2 pi); within a half, by the cross product.
bool angle_less(IPoint r, IPoint d1, IPoint d2) {
    auto rank = [&](IPoint d) {
        const i128 c = orient(IPoint{0, 0}, r, d);
        const i128 dot = static_cast<i128>(r.x) * d.x + static_cast<i128>(r.y) * d.y;
        if (c == 0 && dot > 0) return 0;
        return c > 0 || (c == 0 && dot < 0) ? 1 : 2;
    };
    const int k1 = rank(d1), k2 = rank(d2);
    if (k1 != k2) return k1 < k2;
    return orient(IPoint{0, 0}, d1, d2) > 0;
}

// Whether v can go: it lies straight between its neighbours.
bool runs_straight(IPoint u, IPoint v, IPoint w) {
    if (orient(u, v, w) != 0) return false;
    return static_cast<i128>(v.x - u.x) * (w.x - v.x) + static_cast<i128>(v.y - u.y) * (w.y - v.y) > 0;
}

// Drops the vertices where a ring runs straight on and that no other ring passes (`alone`).
template <class Alone>
void drop_straight_vertices(std::vector<IRing>& rings, Alone&& alone) {
    for (IRing& r : rings) {
        // Most rings run straight nowhere: a first read, which copies nothing, says so.
        const std::size_t size = r.size();
        bool straight = false;
        for (std::size_t k = 0; k < size && size > 3 && !straight; ++k)
            straight = runs_straight(r[k > 0 ? k - 1 : size - 1], r[k], r[k + 1 < size ? k + 1 : 0]) && alone(r[k]);
        bool again = straight;
        while (again && r.size() > 3) {
            again = false;
            IRing out;
            out.reserve(r.size());
            const std::size_t n = r.size();
            for (std::size_t k = 0; k < n; ++k) {
                const IPoint u = out.empty() ? r[(k + n - 1) % n] : out.back();
                if (runs_straight(u, r[k], r[(k + 1) % n]) && n - (k - out.size()) > 3 && alone(r[k])) {
                    again = true;
                    continue;
                }
                out.push_back(r[k]);
            }
            r = std::move(out);
        }
    }
}

// Cuts a closed walk, given vertex by vertex, into loops that pass each vertex once: when the
// walk comes back to a vertex it passed, the stretch since then is a loop of its own.
class LoopCutter {
public:
    explicit LoopCutter(const std::vector<IPoint>& points) : points_(points), place_(points.size(), kNowhere) {}

    void visit(std::uint32_t v, std::vector<IRing>& loops) {
        if (place_[v] == kNowhere) {
            place_[v] = static_cast<std::uint32_t>(walk_.size());
            walk_.push_back(v);
            return;
        }
        const std::size_t from = place_[v];
        IRing loop;
        loop.reserve(walk_.size() - from);
        for (std::size_t k = from; k < walk_.size(); ++k) {
            loop.push_back(points_[walk_[k]]);
            if (k > from) place_[walk_[k]] = kNowhere;
        }
        walk_.resize(from + 1);
        loops.push_back(std::move(loop));
    }

    // The rest of the walk, back at its first vertex.
    void finish(std::vector<IRing>& loops) {
        IRing loop;
        loop.reserve(walk_.size());
        for (const std::uint32_t v : walk_) {
            loop.push_back(points_[v]);
            place_[v] = kNowhere;
        }
        walk_.clear();
        loops.push_back(std::move(loop));
    }

private:
    static constexpr std::uint32_t kNowhere = UINT32_MAX;
    const std::vector<IPoint>& points_;
    std::vector<std::uint32_t> place_;  // per point, its place in the walk, or kNowhere
    std::vector<std::uint32_t> walk_;
};

// The trace of `repair_boundary` (below) for rings of three points or more that pass no point
// twice in a row, have no edge run both ways, and meet only at the `shared` points (sorted), which
// are all the points they pass more than once. Every other point has one edge in and one out, so
// the walks follow the rings' own arrays, and only at shared points are the edges out compared:
// the same walks, in the same order, cut into the same loops as the trace over all points.
//
// Where every ring passes each shared point once, and at each the edge out that the trace takes
// after a ring's edge in, first among all the edges out there, is the ring's own, each walk goes
// round one ring from its first point and comes back to it uncut: the rings are handed back as
// they are, without walking them.
std::vector<IRing> trace_known(std::vector<IRing>& rings, const std::vector<IPoint>& shared, Stop stop, bool& walked) {
    walked = false;
    constexpr std::uint32_t kNowhere = UINT32_MAX;
    // Edges numbered ring after ring; per edge, the shared point it leaves from (or -1), and per
    // shared point the edges out of it in order.
    std::vector<std::uint32_t> offset(rings.size() + 1, 0);
    for (std::size_t r = 0; r < rings.size(); ++r) offset[r + 1] = offset[r] + static_cast<std::uint32_t>(rings[r].size());
    const std::uint32_t total = offset.back();
    std::vector<std::int32_t> from_shared(total, -1);
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> out_at(shared.size());  // (edge, ring)
    for (std::uint32_t r = 0; r < rings.size(); ++r) {
        const IRing& ring = rings[r];
        if ((offset[r] >> 16) != (offset[r + 1] >> 16) && stop.requested()) return {};
        for (std::uint32_t k = 0; k < ring.size(); ++k) {
            if (!is_shared(shared, ring[k])) continue;
            const auto s = static_cast<std::int32_t>(std::lower_bound(shared.begin(), shared.end(), ring[k]) - shared.begin());
            from_shared[offset[r] + k] = s;
            out_at[static_cast<std::size_t>(s)].emplace_back(offset[r] + k, r);
        }
    }
    // The edge out of a shared point along an edge of `out_at`, as a direction from that point.
    auto direction = [&](std::uint32_t f, std::uint32_t fr) {
        const IRing& ring = rings[fr];
        const std::uint32_t fk = f - offset[fr];
        const IPoint v = ring[fk], to = ring[fk + 1 < ring.size() ? fk + 1 : 0];
        return IPoint{to.x - v.x, to.y - v.y};
    };
    // (The trace takes, of the edges out, the last in `angle_less` order from the way back: the
    // first clockwise. A point with many edges out is left to the walk, which compares fewer.)
    auto own_ways = [&] {
        for (const auto& out : out_at) {
            if (out.size() > 8) return false;
            for (std::size_t i = 0; i < out.size(); ++i) {
                const auto [f, fr] = out[i];
                const IRing& ring = rings[fr];
                const std::uint32_t fk = f - offset[fr];
                const IPoint v = ring[fk], from = ring[fk > 0 ? fk - 1 : ring.size() - 1];
                const IPoint back{from.x - v.x, from.y - v.y}, own = direction(f, fr);
                for (std::size_t j = 0; j < out.size(); ++j) {
                    if (j == i) continue;
                    // Passed twice by one ring, or another edge out taken before (or tied with) its own.
                    if (out[j].second == fr || !angle_less(back, direction(out[j].first, out[j].second), own)) return false;
                }
            }
        }
        return true;
    };
    if (own_ways()) return std::move(rings);
    walked = true;

    struct Step {
        IPoint p;
        std::int32_t shared;  // its shared point, or -1
    };
    std::vector<Step> walk;
    std::vector<std::uint32_t> place(shared.size(), kNowhere);  // per shared point, its place in the walk
    std::vector<IRing> traced;
    auto visit = [&](IPoint p, std::int32_t s) {
        if (s < 0 || place[static_cast<std::size_t>(s)] == kNowhere) {
            if (s >= 0) place[static_cast<std::size_t>(s)] = static_cast<std::uint32_t>(walk.size());
            walk.push_back(Step{p, s});
            return;
        }
        const std::size_t from = place[static_cast<std::size_t>(s)];
        IRing loop;
        loop.reserve(walk.size() - from);
        for (std::size_t k = from; k < walk.size(); ++k) {
            loop.push_back(walk[k].p);
            if (k > from && walk[k].shared >= 0) place[static_cast<std::size_t>(walk[k].shared)] = kNowhere;
        }
        walk.resize(from + 1);
        traced.push_back(std::move(loop));
    };
    auto finish = [&] {
        IRing loop;
        loop.reserve(walk.size());
        for (const Step& w : walk) {
            loop.push_back(w.p);
            if (w.shared >= 0) place[static_cast<std::size_t>(w.shared)] = kNowhere;
        }
        walk.clear();
        traced.push_back(std::move(loop));
    };

    std::vector<bool> used(total, false);
    for (std::uint32_t r0 = 0; r0 < rings.size(); ++r0) {
        for (std::uint32_t k0 = 0; k0 < rings[r0].size(); ++k0) {
            const std::uint32_t start = offset[r0] + k0;
            if ((start & 0xFFFF) == 0 && stop.requested()) return {};
            if (used[start]) continue;
            std::uint32_t r = r0, k = k0, e = start;
            used[e] = true;
            for (std::uint32_t steps = 1;; ++steps) {
                if ((steps & 0xFFFF) == 0 && stop.requested()) return {};
                const IRing& ring = rings[r];
                const std::uint32_t n = static_cast<std::uint32_t>(ring.size());
                const std::uint32_t next = k + 1 < n ? k + 1 : 0;
                visit(ring[k], from_shared[e]);
                const IPoint v = ring[next];
                const std::uint32_t at = offset[r] + next;  // the edge out of v along this ring
                std::uint32_t best = UINT32_MAX, best_ring = 0;
                if (from_shared[at] < 0) {
                    if (!used[at] || at == start) best = at, best_ring = r;
                } else {
                    const IPoint back{ring[k].x - v.x, ring[k].y - v.y};
                    IPoint best_dir{};
                    for (const auto& [f, fr] : out_at[static_cast<std::size_t>(from_shared[at])]) {
                        if (used[f] && f != start) continue;
                        const IRing& other = rings[fr];
                        const std::uint32_t fk = f - offset[fr];
                        const IPoint to = other[fk + 1 < other.size() ? fk + 1 : 0];
                        const IPoint d{to.x - v.x, to.y - v.y};
                        if (best == UINT32_MAX || angle_less(back, best_dir, d)) {
                            best = f;
                            best_ring = fr;
                            best_dir = d;
                        }
                    }
                }
                if (best == UINT32_MAX || best == start) break;
                used[best] = true;
                e = best;
                r = best_ring;
                k = best - offset[r];
            }
            finish();
        }
    }
    return traced;
}

// The points that the rings pass more than once, sorted.
std::vector<IPoint> passed_more_than_once(const std::vector<IRing>& rings) {
    std::vector<IPoint> all;
    for (const IRing& r : rings) all.insert(all.end(), r.begin(), r.end());
    std::sort(all.begin(), all.end());
    std::vector<IPoint> twice;
    for (std::size_t i = 1; i < all.size(); ++i)
        if (all[i] == all[i - 1] && (twice.empty() || twice.back() != all[i])) twice.push_back(all[i]);
    return twice;
}

// The rings narrower than the tolerance, or of fewer than three points, dropped.
std::vector<IRing> wide_rings(std::vector<IRing> rings, std::int64_t tolerance) {
    std::vector<IRing> kept;
    kept.reserve(rings.size());
    for (IRing& r : rings) {
        if (r.size() < 3) continue;
        if (narrower_than(r, tolerance)) continue;
        kept.push_back(std::move(r));
    }
    return kept;
}

}  // namespace

std::vector<IRing> repair_boundary(std::vector<IRing> rings, std::int64_t tolerance, Stop stop,
                                   bool from_clipper) {
    const Contacts contacts = find_contacts(rings, tolerance, false, stop);
    if (stop.stopped()) return {};
    return repair_boundary(std::move(rings), tolerance, stop, contacts, from_clipper);
}

std::vector<IRing> repair_settled(std::vector<IRing> rings, std::int64_t tolerance, std::int64_t margin, Stop stop,
                                  std::optional<std::vector<IPoint>>& settled, bool from_clipper) {
    settled.reset();
    // Every pair of edges that the look at the tolerance tests, the wider look tests too, and what
    // the narrower one would snap lies within the wider one's reach of an edge: a wider look that
    // found nothing to snap found every shared point and repeated edge the narrower would, and
    // nothing else. Otherwise the look at the tolerance itself decides.
    const Contacts wide = find_contacts(rings, tolerance + margin, true, stop);
    if (stop.stopped()) return {};
    if (!wide.complete || wide.snaps) return repair_boundary(std::move(rings), tolerance, stop, from_clipper);
    auto points = [](const std::vector<IRing>& rs) {
        std::size_t n = 0;
        for (const IRing& r : rs) n += r.size();
        return n;
    };
    const std::size_t given = points(rings);
    std::vector<IRing> kept;
    if (wide.clean() && wide.apart) {
        const std::size_t count = rings.size();
        if (from_clipper) {
            orient_rings(rings, {}, stop);
            if (stop.stopped()) return {};
        }
        drop_straight_vertices(rings, [](IPoint) { return true; });
        kept = wide_rings(std::move(rings), tolerance);
        // Only rings handed on whole keep the wider look's count of pairs (see repair.hpp).
        if (kept.size() == count && points(kept) == given) settled.emplace();
        return kept;
    }
    kept = repair_boundary(std::move(rings), tolerance, stop, wide, from_clipper);
    if (stop.stopped()) return kept;
    // Walked where they share points, the rings keep their edges, only linked otherwise there:
    // where no vertex and no ring went, the edges are those the wider look saw.
    if (wide.grouped && !wide.repeated_segments && points(kept) == given) settled = wide.shared;
    return kept;
}

std::vector<IRing> repair_boundary(std::vector<IRing> rings, std::int64_t tolerance, Stop stop,
                                   const Contacts& contacts, bool from_clipper) {
    // Rings that keep apart, each passing its points once, are traced as they are, each from its
    // own first point: only straight-through vertices and narrow rings are left to go.
    if (contacts.clean()) {
        if (from_clipper) {
            orient_rings(rings, {}, stop);
            if (stop.stopped()) return {};
        }
        drop_straight_vertices(rings, [](IPoint) { return true; });
        return wide_rings(std::move(rings), tolerance);
    }
    // Snapped as they are, the points the rings pass more than once are known from the look: every
    // other point is a vertex of its own, and no edge can be run both ways.
    if (contacts.settled() && !contacts.repeated_segments) {
        if (from_clipper) orient_rings(rings, contacts.shared, stop);
        if (stop.stopped()) return {};
        bool walked = false;
        auto traced = trace_known(rings, contacts.shared, stop, walked);
        if (stop.stopped()) return {};
        // A loop that Clipper ran the wrong way within a ring is one of the traced rings now (rings
        // handed back as they are have no such loop).
        if (from_clipper && walked) orient_touching(traced, contacts.shared, stop);
        if (stop.stopped()) return {};
        drop_straight_vertices(traced, [&](IPoint p) { return !is_shared(contacts.shared, p); });
        return wide_rings(std::move(traced), tolerance);
    }
    if (!contacts.settled()) snap_rings(rings, tolerance, stop);
    if (stop.stopped()) return {};
    // Snapped, the rings meet at their points only, as the reading of their ways needs.
    if (from_clipper) {
        orient_rings(rings, contacts.settled() ? contacts.shared : passed_more_than_once(rings), stop);
        if (stop.stopped()) return {};
    }

    std::unordered_map<IPoint, std::uint32_t, IPointHash> id;
    std::vector<IPoint> points;
    std::vector<Edge> edges;
    for (const IRing& r : rings) {
        if (r.size() < 2) continue;
        const std::size_t first = edges.size();
        for (const IPoint& p : r) {
            auto [it, fresh] = id.try_emplace(p, static_cast<std::uint32_t>(points.size()));
            if (fresh) points.push_back(p);
            edges.push_back(Edge{it->second, 0});
        }
        for (std::size_t k = first; k < edges.size(); ++k)
            edges[k].to = edges[k + 1 < edges.size() ? k + 1 : first].from;
    }

    // An edge run both ways bounds nothing: cancel such pairs.
    std::vector<bool> gone(edges.size(), false);
    {
        std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> by_pair;
        by_pair.reserve(edges.size());
        for (std::uint32_t e = 0; e < edges.size(); ++e) {
            const std::uint32_t a = std::min(edges[e].from, edges[e].to), b = std::max(edges[e].from, edges[e].to);
            by_pair[(static_cast<std::uint64_t>(a) << 32) | b].push_back(e);
        }
        for (const auto& [key, list] : by_pair) {
            if (list.size() < 2) continue;
            std::vector<std::uint32_t> up, down;
            for (const std::uint32_t e : list) (edges[e].from < edges[e].to ? up : down).push_back(e);
            for (std::size_t k = 0; k < std::min(up.size(), down.size()); ++k) gone[up[k]] = gone[down[k]] = true;
        }
    }

    // Trace: from each edge go on along the outgoing edge that is first clockwise from the way
    // back, which keeps the region on the left and parts rings where only a vertex is shared.
    // Where the region's corners at a vertex are separate, so are its rings there: a walk keeps
    // one corner of the region on its left, and two pieces that touch at a point are two walks.
    // A walk may still come back to a vertex (a hole that touches the outline or another hole
    // at a point, an outline pinched at a point): it is cut there into loops that each pass the
    // vertex once, so that no ring repeats a vertex and rings that touch at a point are separate
    // rings touching there, whichever construction or move made them.
    // The edges out of each point, in order, as one flat array: out[first_out[v] .. first_out[v + 1]).
    std::vector<std::uint32_t> first_out(points.size() + 1, 0), out;
    for (std::uint32_t e = 0; e < edges.size(); ++e)
        if (!gone[e]) ++first_out[edges[e].from + 1];
    for (std::size_t v = 0; v < points.size(); ++v) first_out[v + 1] += first_out[v];
    out.resize(first_out.back());
    {
        std::vector<std::uint32_t> fill(first_out.begin(), first_out.end() - 1);
        for (std::uint32_t e = 0; e < edges.size(); ++e)
            if (!gone[e]) out[fill[edges[e].from]++] = e;
    }
    std::vector<bool> used(edges.size(), false);
    std::vector<IRing> traced;
    LoopCutter cutter(points);
    for (std::uint32_t start = 0; start < edges.size(); ++start) {
        if ((start & 0xFFFF) == 0 && stop.requested()) return {};
        if (gone[start] || used[start]) continue;
        std::uint32_t e = start;
        used[e] = true;
        for (;;) {
            cutter.visit(edges[e].from, traced);
            const std::uint32_t v = edges[e].to;
            const IPoint back{points[edges[e].from].x - points[v].x, points[edges[e].from].y - points[v].y};
            std::uint32_t best = UINT32_MAX;
            IPoint best_dir{};
            for (std::uint32_t k = first_out[v]; k < first_out[v + 1]; ++k) {
                const std::uint32_t f = out[k];
                if (used[f] && f != start) continue;
                const IPoint d{points[edges[f].to].x - points[v].x, points[edges[f].to].y - points[v].y};
                if (best == UINT32_MAX || angle_less(back, best_dir, d)) {
                    best = f;
                    best_dir = d;
                }
            }
            if (best == UINT32_MAX || best == start) break;
            used[best] = true;
            e = best;
        }
        cutter.finish(traced);
    }

    std::unordered_map<IPoint, std::uint32_t, IPointHash> uses;
    for (const IRing& r : traced)
        for (const IPoint& p : r) ++uses[p];
    if (from_clipper) {
        std::vector<IPoint> shared;
        for (const auto& [p, n] : uses)
            if (n > 1) shared.push_back(p);
        std::sort(shared.begin(), shared.end());
        orient_touching(traced, shared, stop);
        if (stop.stopped()) return {};
    }
    drop_straight_vertices(traced, [&](IPoint p) { return uses[p] == 1; });
    return wide_rings(std::move(traced), tolerance);
}

}  // namespace tavrix::ops
