#include "ops/cluster.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "ops/box_index.hpp"
#include "ops/box_sweep.hpp"
#include "ops/contacts.hpp"
#include "ops/union_find.hpp"

namespace tavrix::ops {
namespace {

struct Ends {
    IPoint a, b;
    bool operator==(const Ends&) const = default;
};
struct EndsHash {
    std::size_t operator()(const Ends& e) const noexcept { return IPointHash()(e.a) * 0x9e3779b97f4a7c15ULL ^ IPointHash()(e.b); }
};

// An edge of a ring: its ends in ring order and the ring.
struct Edge {
    IPoint a, b;
    std::uint32_t ring;
};

// Whether p lies in the region of one of `rings` (each by its even-odd rule); p on none of them.
bool in_any(IPoint p, const std::vector<IRing>& rings, const std::vector<std::uint32_t>& which) {
    for (const std::uint32_t r : which)
        if (locate(p, rings[r]) == Where::Inside) return true;
    return false;
}

}  // namespace

std::vector<RingCluster> cluster_rings(const std::vector<IRing>& rings, std::int64_t tolerance, Stop stop) {
    const std::size_t n = rings.size();
    UnionFind sets(n);
    std::vector<bool> self(n, false);
    std::vector<bool> shares(n, false);  // has a point in common with a ring, itself included
    std::vector<IPoint> repeated;        // the points passed more than once, sorted

    // Rings that share a point are one cluster; a ring that passes a point twice meets itself.
    // Every point with its ring, sorted: equal points side by side (a sort allocates once, where
    // a hash table would allocate a node per point).
    {
        std::vector<std::pair<IPoint, std::uint32_t>> uses;
        std::size_t total = 0;
        for (const IRing& r : rings) total += r.size() >= 3 ? r.size() : 0;
        uses.reserve(total);
        for (std::uint32_t r = 0; r < n; ++r) {
            if (rings[r].size() < 3) continue;
            if (stop.requested()) return {};
            for (const IPoint& p : rings[r]) {
                if ((uses.size() & 0xFFFF) == 0xFFFF && stop.requested()) return {};
                uses.emplace_back(p, r);
            }
        }
        if (!detail::sort_total(uses, std::less<>(), stop)) return {};
        for (std::size_t i = 1; i < uses.size(); ++i) {
            if (uses[i].first != uses[i - 1].first) continue;
            const std::uint32_t a = uses[i - 1].second, b = uses[i].second;
            shares[a] = shares[b] = true;
            if (repeated.empty() || repeated.back() != uses[i].first) repeated.push_back(uses[i].first);
            if (a == b) self[a] = true;
            else sets.unite(a, b);
        }
    }

    const auto passed_again = [&](IPoint p) { return std::binary_search(repeated.begin(), repeated.end(), p); };

    std::vector<RingCluster> clusters;
    while (!stop.requested()) {
        // The clusters as they stand, their boxes, and each one's smallest container.
        clusters.clear();
        std::vector<std::int64_t> cluster_of(n, -1);
        for (std::uint32_t r = 0; r < n; ++r) {
            if (rings[r].size() < 3) continue;
            const std::uint32_t root = sets.find(r);
            if (cluster_of[root] < 0) {
                cluster_of[root] = static_cast<std::int64_t>(clusters.size());
                clusters.emplace_back();
            }
            cluster_of[r] = cluster_of[root];
            clusters[static_cast<std::size_t>(cluster_of[root])].rings.push_back(r);
        }
        const std::size_t m = clusters.size();
        std::vector<IBox> boxes(m);
        std::vector<double> sizes(m);
        for (std::size_t c = 0; c < m; ++c) {
            if (stop.requested()) return {};
            for (const std::uint32_t r : clusters[c].rings) boxes[c].widen(rings[r]);
            sizes[c] = static_cast<double>(boxes[c].xmax - boxes[c].xmin) * static_cast<double>(boxes[c].ymax - boxes[c].ymin);
        }
        const BoxIndex index(boxes, sizes);
        std::vector<std::vector<std::uint32_t>> children(m + 1);  // the last list holds the roots
        for (std::uint32_t c = 0; c < m; ++c) {
            if (stop.requested()) return {};
            const IPoint probe = rings[clusters[c].rings.front()].front();
            clusters[c].parent = index.smallest(boxes[c], sizes[c], [&](std::uint32_t q) {
                return q != c && in_any(probe, rings, clusters[q].rings);
            });
            children[clusters[c].parent < 0 ? m : static_cast<std::size_t>(clusters[c].parent)].push_back(c);
        }

        // Contacts within each family: a cluster's rings with those of its children, and the
        // children among themselves (a cluster's own rings are looked at in its parent's family).
        bool merged = false;
        std::vector<Edge> edges;
        std::unordered_set<Ends, EndsHash> seen;
        std::vector<IBox> edge_boxes;
        for (std::size_t f = 0; f <= m; ++f) {
            if (children[f].empty()) continue;
            edges.clear();
            edge_boxes.clear();
            seen.clear();
            // Gathering the edges of millions of points polls as it goes; room for all of them is
            // made first, so that no growth copies millions at once.
            std::size_t family_points = 0;
            for (const std::uint32_t c : children[f])
                for (const std::uint32_t r : clusters[c].rings) family_points += rings[r].size();
            if (f < m)
                for (const std::uint32_t r : clusters[f].rings) family_points += rings[r].size();
            edges.reserve(family_points);
            edge_boxes.reserve(family_points);
            std::size_t gathered = 0;
            auto add_cluster = [&](std::uint32_t c) {
                for (const std::uint32_t r : clusters[c].rings) {
                    const IRing& ring = rings[r];
                    for (std::uint32_t k = 0; k < ring.size(); ++k) {
                        if ((++gathered & 0xFFFF) == 0 && stop.requested()) return;
                        const IPoint a = ring[k], b = ring[(k + 1) % ring.size()];
                        // An edge drawn again (a ring traced over itself, or an edge two rings
                        // share) adds nothing to find; only rings that share points can repeat one,
                        // and only at a point passed more than once (the two drawings of an edge
                        // pass at least one of its ends at different places).
                        if (shares[r] && (passed_again(a) || passed_again(b)) &&
                            !seen.insert(Ends{std::min(a, b), std::max(a, b)}).second)
                            continue;
                        edges.push_back(Edge{a, b, r});
                        IBox box{std::min(a.x, b.x) - tolerance, std::min(a.y, b.y) - tolerance,
                                 std::max(a.x, b.x) + tolerance, std::max(a.y, b.y) + tolerance};
                        edge_boxes.push_back(box);
                    }
                }
            };
            const std::size_t own = f < m ? (add_cluster(static_cast<std::uint32_t>(f)), edges.size()) : 0;
            for (const std::uint32_t c : children[f]) add_cluster(c);
            if (stop.stopped()) return {};
            // Boxes of edges that overlap without meeting cost a test each; edges heaped on one
            // another (a ring that zigzags over a line) could make that quadratic. Past a budget
            // the whole family is one cluster: the Boolean operation then sorts it out.
            std::uint64_t budget = 64 * static_cast<std::uint64_t>(edges.size()) + (1u << 20);
            std::uint32_t visits = 0;
            const bool finished = overlapping_pairs(edge_boxes, [&](std::uint32_t i, std::uint32_t j) {
                if (budget-- == 0 || ((++visits & 0xFFF) == 0 && stop.requested())) return false;
                if (i < own && j < own) return true;  // the parent's own rings: seen in its family
                const Edge& s = edges[i];
                const Edge& t = edges[j];
                const bool same_ring = s.ring == t.ring;
                if (!same_ring && cluster_of[s.ring] == cluster_of[t.ring]) return true;
                if (same_ring && (self[s.ring] || clusters[static_cast<std::size_t>(cluster_of[s.ring])].rings.size() > 1))
                    return true;
                bool meet = false;
                if (s.a == t.a || s.a == t.b || s.b == t.a || s.b == t.b) {
                    // Neighbouring edges of one ring (or edges through a point the ring passes
                    // twice, already known): they meet when the far end of either comes back
                    // within the tolerance of the other, a spike or a fold.
                    if (!same_ring) return true;
                    const IPoint shared = s.a == t.a || s.a == t.b ? s.a : s.b;
                    const IPoint s_far = s.a == shared ? s.b : s.a, t_far = t.a == shared ? t.b : t.a;
                    meet = near_segment(s_far, t.a, t.b, tolerance) || near_segment(t_far, s.a, s.b, tolerance);
                } else {
                    meet = cross_properly(s.a, s.b, t.a, t.b) || near_segment(s.a, t.a, t.b, tolerance) ||
                           near_segment(s.b, t.a, t.b, tolerance) || near_segment(t.a, s.a, s.b, tolerance) ||
                           near_segment(t.b, s.a, s.b, tolerance);
                }
                if (!meet) return true;
                if (same_ring) self[s.ring] = true;
                else merged |= sets.unite(s.ring, t.ring);
                return true;
            }, stop);
            if (stop.stopped()) return {};
            if (!finished) {
                for (std::size_t k = 1; k < edges.size(); ++k) {
                    if (edges[k].ring == edges[0].ring) self[edges[k].ring] = true;
                    else merged |= sets.unite(edges[0].ring, edges[k].ring);
                }
                self[edges[0].ring] = true;
            }
        }
        if (!merged) break;
    }
    for (RingCluster& c : clusters) c.simple = c.rings.size() == 1 && !self[c.rings.front()];
    return clusters;
}

}  // namespace tavrix::ops
