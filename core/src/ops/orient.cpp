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

// A ring's box, and the way it turns at its lowest point (the leftmost of the lowest): a corner
// of its hull, where a ring that passes each point once turns the way it runs. 0 where the ring
// has no such corner to read.
struct Bounds {
    IBox box;
    int way = 0;
};

Bounds bounds_of(const IRing& ring) {
    Bounds b;
    const std::size_t n = ring.size();
    std::size_t low = 0;
    for (std::size_t k = 0; k < n; ++k) {
        b.box.widen(ring[k]);
        if (ring[k].y < ring[low].y || (ring[k].y == ring[low].y && ring[k].x < ring[low].x)) low = k;
    }
    if (n >= 3) b.way = sign(orient(ring[low > 0 ? low - 1 : n - 1], ring[low], ring[low + 1 < n ? low + 1 : 0]));
    return b;
}

// Per query (ring r, its edge from point k), whether the midpoint of that edge lies in an even
// number of the other rings' regions, or nothing where it lies on one of them: all of them in one
// pass over the rings' edges, each edge tested against the midpoints level with it that lie in the
// ring's box (`bounds`, per ring). Empty when `stop` stops it.
std::vector<std::optional<bool>> even_around(const std::vector<IRing>& rings, const std::vector<Bounds>& bounds,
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
        if (size == 0) continue;
        // A point outside a ring's box lies outside the ring and off it (a ray from there crosses it
        // an even number of times): only the midpoints in the box are read, and a ring whose box
        // holds none of them is passed over whole (looked for among the midpoints level with it
        // where they are no more than its edges).
        const IBox& box = bounds[r].box;
        auto in_box = [&](std::uint32_t i) { return 2 * box.xmin <= mid[i].x && mid[i].x <= 2 * box.xmax; };
        const auto low = std::lower_bound(heights.begin(), heights.end(), 2 * box.ymin);
        const auto high = std::upper_bound(low, heights.end(), 2 * box.ymax);
        if (static_cast<std::size_t>(high - low) <= size) {
            bool any = false;
            for (auto it = low; it != high && !any; ++it) {
                const std::uint32_t i = order[static_cast<std::size_t>(it - heights.begin())];
                any = queries[i].first != r && in_box(i);
            }
            if (!any) continue;
        }
        for (std::size_t e = 0; e < size; ++e) {
            if ((++polls & 0xFFFF) == 0 && stop.requested()) return {};
            const IPoint p{2 * ring[e].x, 2 * ring[e].y};
            const IPoint q{2 * ring[e + 1 < size ? e + 1 : 0].x, 2 * ring[e + 1 < size ? e + 1 : 0].y};
            // The midpoints level with the edge, its ends included (as `locate` reads them).
            const auto first = std::lower_bound(low, high, std::min(p.y, q.y));
            const auto last = std::upper_bound(first, high, std::max(p.y, q.y));
            for (auto it = first; it != last; ++it) {
                const std::uint32_t i = order[static_cast<std::size_t>(it - heights.begin())];
                if (queries[i].first == r) continue;
                const IPoint m = mid[i];
                if (!in_box(i)) continue;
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

// Per ring of `alone`, whether the box of another ring of three points or more holds its box (ties
// included): a ring that no such box holds lies in no other ring.
std::vector<bool> held_by_a_box(const std::vector<IRing>& rings, const std::vector<Bounds>& bounds,
                                const std::vector<std::uint32_t>& alone) {
    std::vector<std::uint32_t> ring_of;
    std::vector<IBox> boxes;
    std::vector<double> sizes;
    for (std::uint32_t r = 0; r < rings.size(); ++r) {
        if (rings[r].size() < 3) continue;
        const IBox& b = bounds[r].box;
        ring_of.push_back(r);
        boxes.push_back(b);
        // A box that holds another is at least as wide and as high, and so (rounded) as large.
        sizes.push_back(static_cast<double>(b.xmax - b.xmin) * static_cast<double>(b.ymax - b.ymin));
    }
    const BoxIndex index(boxes, sizes);
    std::vector<bool> held(alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
        const std::uint32_t r = alone[i];
        const IBox& b = bounds[r].box;
        const double size = static_cast<double>(b.xmax - b.xmin) * static_cast<double>(b.ymax - b.ymin);
        held[i] = index.smallest(b, size, [&](std::uint32_t c) { return ring_of[c] != r; }) >= 0;
    }
    return held;
}

// The rings that run the wrong way, among those that pass a shared point and, with `alone_too`,
// those that pass none.
void orient(std::vector<IRing>& rings, const std::vector<IPoint>& shared, bool alone_too, Stop stop) {
    if (shared.empty() && !alone_too) return;
    // The commonest result, one ring that passes each point once, bounds the region alone: it runs
    // counter-clockwise.
    if (alone_too && shared.empty() && rings.size() == 1 && rings[0].size() >= 3) {
        const int way = bounds_of(rings[0]).way;
        if ((way != 0 ? way : area_sign(rings[0])) < 0) std::reverse(rings[0].begin(), rings[0].end());
        return;
    }
    // Every pass of a ring through a shared point, (ring, place), per point; per ring, its shared
    // points; and the groups of rings joined by them.
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> passes(shared.size());
    std::vector<std::vector<std::uint32_t>> points_of(rings.size());
    auto index_of = [&](IPoint p) {
        return static_cast<std::uint32_t>(std::lower_bound(shared.begin(), shared.end(), p) - shared.begin());
    };
    for (std::uint32_t r = 0; r < rings.size() && !shared.empty(); ++r) {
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
    // The rings' boxes and ways, measured once where they are needed.
    std::vector<Bounds> bounds;
    auto measure = [&] {
        if (bounds.size() == rings.size()) return;
        bounds.resize(rings.size());
        for (std::size_t r = 0; r < rings.size(); ++r) bounds[r] = bounds_of(rings[r]);
    };
    for (std::uint32_t r = 0; r < rings.size(); ++r)
        known[r] = (points_of[r].empty() && !alone_too) || rings[r].size() < 3;
    if (alone_too) {
        // A ring that passes no shared point is a group of its own. Where it lies in no other ring
        // the region lies inside it, and it runs counter-clockwise; the rest are read below.
        std::vector<std::uint32_t> alone;
        for (std::uint32_t r = 0; r < rings.size(); ++r)
            if (!known[r] && points_of[r].empty()) alone.push_back(r);
        if (!alone.empty()) {
            measure();
            const std::vector<bool> held = held_by_a_box(rings, bounds, alone);
            for (std::size_t i = 0; i < alone.size(); ++i) {
                if (held[i]) continue;
                const std::uint32_t r = alone[i];
                known[r] = true;
                turn[r] = (bounds[r].way != 0 ? bounds[r].way : area_sign(rings[r])) < 0;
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
        measure();
        const std::vector<std::optional<bool>> even = even_around(rings, bounds, asked, stop);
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
