#include "ops/orient.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "ops/box_index.hpp"
#include "ops/contacts.hpp"
#include "ops/union_find.hpp"

namespace tavrix::ops {
namespace {

// Directions round a point in counter-clockwise order from the positive x axis.
bool turns_before(IPoint a, IPoint b) {
    const bool upper_a = a.y > 0 || (a.y == 0 && a.x > 0), upper_b = b.y > 0 || (b.y == 0 && b.x > 0);
    if (upper_a != upper_b) return upper_a;
    return orient(IPoint{0, 0}, a, b) > 0;
}

bool same_direction(IPoint a, IPoint b) {
    return orient(IPoint{0, 0}, a, b) == 0 && static_cast<i128>(a.x) * b.x + static_cast<i128>(a.y) * b.y > 0;
}

// An edge at a point: its direction from there, and whether it leaves the point (or comes in).
struct Ray {
    IPoint d;
    bool out;
};

// Whether rays round a point alternate, out and in; nothing where two run the same way, which
// leaves the order between them open.
std::optional<bool> alternate(std::vector<Ray>& rays) {
    std::sort(rays.begin(), rays.end(), [](const Ray& a, const Ray& b) { return turns_before(a.d, b.d); });
    const std::size_t n = rays.size();
    for (std::size_t i = 0; i < n; ++i)
        if (same_direction(rays[i].d, rays[(i + 1) % n].d)) return std::nullopt;
    for (std::size_t i = 0; i < n; ++i)
        if (rays[i].out == rays[(i + 1) % n].out) return false;
    return true;
}

// Per query (ring r, its edge from point k), whether the midpoint of that edge lies in an even
// number of the other rings' regions, or nothing where it lies on one of them: all of them in one
// pass over the rings' edges, each edge tested against the midpoints level with it. Empty when
// `stop` stops it.
std::vector<std::optional<bool>> even_around(const std::vector<IRing>& rings,
                                             const std::vector<std::pair<std::uint32_t, std::uint32_t>>& queries,
                                             Stop stop) {
    const std::size_t n = queries.size();
    std::vector<IPoint> mid(n);  // doubled
    std::vector<std::uint32_t> order(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const IRing& ring = rings[queries[i].first];
        const std::uint32_t k = queries[i].second;
        const IPoint a = ring[k], b = ring[k + 1 < ring.size() ? k + 1 : 0];
        mid[i] = IPoint{a.x + b.x, a.y + b.y};
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](std::uint32_t i, std::uint32_t j) { return mid[i].y < mid[j].y; });
    std::vector<std::int64_t> heights(n);
    for (std::size_t i = 0; i < n; ++i) heights[i] = mid[order[i]].y;
    std::vector<bool> odd(n, false), on(n, false);
    // A ring that every query is of counts for none of them.
    std::vector<std::uint32_t> asked_of(rings.size(), 0);
    for (const auto& [r, k] : queries) ++asked_of[r];
    std::size_t polls = 0;
    for (std::uint32_t r = 0; r < rings.size(); ++r) {
        const IRing& ring = rings[r];
        const std::size_t size = asked_of[r] == n ? 0 : ring.size();
        for (std::size_t e = 0; e < size; ++e) {
            if ((++polls & 0xFFFF) == 0 && stop.requested()) return {};
            const IPoint p{2 * ring[e].x, 2 * ring[e].y};
            const IPoint q{2 * ring[e + 1 < size ? e + 1 : 0].x, 2 * ring[e + 1 < size ? e + 1 : 0].y};
            // The midpoints level with the edge, its ends included (as `locate` reads them).
            const auto first = std::lower_bound(heights.begin(), heights.end(), std::min(p.y, q.y));
            const auto last = std::upper_bound(first, heights.end(), std::max(p.y, q.y));
            for (auto it = first; it != last; ++it) {
                const std::uint32_t i = order[static_cast<std::size_t>(it - heights.begin())];
                if (queries[i].first == r) continue;
                const IPoint m = mid[i];
                if (on_segment(m, p, q)) {
                    on[i] = true;
                    continue;
                }
                if ((p.y > m.y) == (q.y > m.y)) continue;
                const i128 o = orient(p, q, m);
                if (q.y > p.y ? o > 0 : o < 0) odd[i] = !odd[i];
            }
        }
    }
    std::vector<std::optional<bool>> out(n);
    for (std::size_t i = 0; i < n; ++i)
        if (!on[i]) out[i] = !odd[i];
    return out;
}

// Per ring of `alone`, whether another ring's box holds its box (ties included): a ring that no
// other ring's box holds lies in no other ring.
std::vector<bool> held_by_a_box(const std::vector<IRing>& rings, const std::vector<std::uint32_t>& alone) {
    std::vector<IBox> boxes(rings.size());
    std::vector<double> sizes(rings.size());
    for (std::size_t r = 0; r < rings.size(); ++r) {
        boxes[r] = box_of(rings[r]);
        // A box that holds another is at least as wide and as high, and so (rounded) as large.
        sizes[r] = rings[r].empty() ? 0.0
                                    : static_cast<double>(boxes[r].xmax - boxes[r].xmin) *
                                          static_cast<double>(boxes[r].ymax - boxes[r].ymin);
    }
    const BoxIndex index(boxes, sizes);
    std::vector<bool> held(alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
        const std::uint32_t r = alone[i];
        held[i] = index.smallest(boxes[r], sizes[r], [&](std::uint32_t c) { return c != r; }) >= 0;
    }
    return held;
}

// The rings that run the wrong way, among those that pass a shared point and, with `alone_too`,
// those that pass none.
void orient(std::vector<IRing>& rings, const std::vector<IPoint>& shared, bool alone_too, Stop stop) {
    if (shared.empty() && !alone_too) return;
    // Every pass of a ring through a shared point, (ring, place), per point; per ring, its shared
    // points; and the groups of rings joined by them.
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> passes(shared.size());
    std::vector<std::vector<std::uint32_t>> points_of(rings.size());
    auto index_of = [&](IPoint p) {
        return static_cast<std::uint32_t>(std::lower_bound(shared.begin(), shared.end(), p) - shared.begin());
    };
    for (std::uint32_t r = 0; r < rings.size(); ++r) {
        if (stop.requested()) return;
        for (std::uint32_t k = 0; k < rings[r].size(); ++k) {
            if (!is_shared(shared, rings[r][k])) continue;
            const std::uint32_t s = index_of(rings[r][k]);
            passes[s].emplace_back(r, k);
            points_of[r].push_back(s);
        }
    }
    UnionFind groups(rings.size());
    for (const auto& here : passes)
        for (const auto& [r, k] : here) groups.unite(here.front().first, r);

    std::vector<bool> known(rings.size()), turn(rings.size(), false);
    for (std::uint32_t r = 0; r < rings.size(); ++r) known[r] = (points_of[r].empty() && !alone_too) || rings[r].size() < 3;
    if (alone_too) {
        // A ring that passes no shared point is a group of its own. Where it lies in no other ring
        // the region lies inside it, and it runs counter-clockwise; the rest are read below.
        std::vector<std::uint32_t> alone;
        for (std::uint32_t r = 0; r < rings.size(); ++r)
            if (!known[r] && points_of[r].empty()) alone.push_back(r);
        if (!alone.empty()) {
            const std::vector<bool> held = held_by_a_box(rings, alone);
            for (std::size_t i = 0; i < alone.size(); ++i) {
                if (held[i]) continue;
                known[alone[i]] = true;
                turn[alone[i]] = area_sign(rings[alone[i]]) < 0;
            }
        }
        if (stop.requested()) return;
    }

    // At shared point s, the rings still in doubt there (three at most) tried each way round: the
    // one choice that keeps the rays alternating decides them. Returns the rings it decided.
    std::vector<Ray> rays;
    std::vector<std::uint32_t> open;
    auto decide_at = [&](std::uint32_t s) {
        const auto& here = passes[s];
        open.clear();
        for (const auto& [r, k] : here)
            if (!known[r] && std::find(open.begin(), open.end(), r) == open.end()) open.push_back(r);
        if (open.empty() || open.size() > 3) return false;
        const IPoint v = shared[s];
        std::optional<unsigned> choice;
        for (unsigned mask = 0; mask < (1u << open.size()); ++mask) {
            rays.clear();
            for (const auto& [r, k] : here) {
                const IRing& ring = rings[r];
                const std::size_t n = ring.size();
                const IPoint next = ring[k + 1 < n ? k + 1 : 0], previous = ring[k > 0 ? k - 1 : n - 1];
                bool turned = turn[r];
                if (!known[r]) turned = (mask >> (std::find(open.begin(), open.end(), r) - open.begin())) & 1u;
                rays.push_back(Ray{IPoint{next.x - v.x, next.y - v.y}, !turned});
                rays.push_back(Ray{IPoint{previous.x - v.x, previous.y - v.y}, turned});
            }
            const std::optional<bool> fits = alternate(rays);
            if (!fits) return false;
            if (!*fits) continue;
            if (choice) return false;
            choice = mask;
        }
        if (!choice) return false;
        for (std::size_t i = 0; i < open.size(); ++i) {
            known[open[i]] = true;
            turn[open[i]] = (*choice >> i) & 1u;
        }
        return true;
    };
    // From the rings just decided, on to their neighbours.
    std::vector<std::uint32_t> queue;
    auto spread = [&] {
        std::size_t polls = 0;
        while (!queue.empty()) {
            if ((++polls & 0xFFF) == 0 && stop.requested()) return;
            const std::uint32_t r = queue.back();
            queue.pop_back();
            for (const std::uint32_t s : points_of[r]) {
                if (!decide_at(s)) continue;
                for (const std::uint32_t d : open) queue.push_back(d);
            }
        }
    };
    // Round after round, a ring in doubt from each group that has one is read from the others
    // (all of them in one pass): next to the midpoint of one of its edges, on its inner side, the
    // region lies where that point lies in an odd number of rings, itself counted, and then the
    // ring must run counter-clockwise. What that tells spreads through the group. A midpoint on
    // another ring tells nothing; the ring's next edge is read in the next round.
    std::vector<std::uint32_t> edge_of(rings.size(), 0);
    for (;;) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> asked;
        std::vector<bool> group_asked(rings.size(), false);
        for (std::uint32_t r = 0; r < rings.size(); ++r) {
            if (known[r] || group_asked[groups.find(r)]) continue;
            group_asked[groups.find(r)] = true;
            asked.emplace_back(r, edge_of[r]);
        }
        if (asked.empty()) break;
        const std::vector<std::optional<bool>> even = even_around(rings, asked, stop);
        if (stop.stopped()) return;
        for (std::size_t i = 0; i < asked.size(); ++i) {
            const std::uint32_t r = asked[i].first;
            if (!even[i] && ++edge_of[r] < rings[r].size()) continue;
            known[r] = true;
            // Solid inside the ring: it runs counter-clockwise.
            turn[r] = even[i] && *even[i] != (area_sign(rings[r]) > 0);
            queue.push_back(r);
        }
        spread();
        if (stop.stopped()) return;
    }
    for (std::uint32_t r = 0; r < rings.size(); ++r)
        if (turn[r]) std::reverse(rings[r].begin(), rings[r].end());
}

}  // namespace

void orient_touching(std::vector<IRing>& rings, const std::vector<IPoint>& shared, Stop stop) {
    orient(rings, shared, false, stop);
}

void orient_rings(std::vector<IRing>& rings, const std::vector<IPoint>& shared, Stop stop) {
    orient(rings, shared, true, stop);
}

}  // namespace tavrix::ops
