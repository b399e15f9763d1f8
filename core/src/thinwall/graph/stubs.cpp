/*
 * Collapses walls shorter than the graph's vertex tolerance by merging their end nodes, and later
 * recovers the flow in the walls it removed. without_stubs groups nodes with a lowest-root
 * union-find and renumbers one node per group. It drops every wall whose ends fall in one group,
 * keeps maps from old nodes and walls to new ones, and records a spanning walk over the dropped
 * walls. absorbed_flows replays that walk from the leaves inwards, so each dropped wall carries
 * what its far node needs to balance the flows of the kept walls.
 */
#include <cmath>
#include <numeric>

#include "tavrix/planar.hpp"
#include "tavrix/thinwall/graph.hpp"

namespace tavrix::thinwall {
namespace {

// Union-find over the nodes, the root of a set always its lowest node.
struct Groups {
    std::vector<std::size_t> parent;

    explicit Groups(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), std::size_t{0}); }

    std::size_t root(std::size_t i) {
        std::size_t r = i;
        while (parent[r] != r) r = parent[r];
        while (parent[i] != r) {
            const std::size_t next = parent[i];
            parent[i] = r;
            i = next;
        }
        return r;
    }

    // The smaller root always wins, so each group's root is its lowest node, which the numbering
    // in without_stubs relies on.
    void join(std::size_t a, std::size_t b) {
        const std::size_t ra = root(a), rb = root(b);
        if (ra < rb) parent[rb] = ra;
        else if (rb < ra) parent[ra] = rb;
    }
};

}  // namespace

// Returns nullopt when nothing is to change: an infinite tolerance, no wall below it, or every
// wall absorbed.
std::optional<StubFree> without_stubs(const WallGraph& graph) {
    const auto& nodes = graph.nodes();
    const auto& walls = graph.walls();
    const std::size_t nn = nodes.size(), nw = walls.size();
    const double tolerance = graph.vertex_tolerance();
    if (!std::isfinite(tolerance)) return std::nullopt;  // an infinite coordinate: nothing is short beside it
    Groups groups(nn);
    bool any = false;
    for (std::size_t w = 0; w < nw; ++w)
        if (graph.wall_length(w) < tolerance) {
            groups.join(walls[w].a, walls[w].b);
            any = true;
        }
    if (!any) return std::nullopt;
    // Every wall whose ends are now one node goes, the stubs and any wall that they close.
    std::vector<char> absorbed(nw, 0);
    std::size_t kept = 0;
    for (std::size_t w = 0; w < nw; ++w) {
        // A longer wall whose two ends were merged through stubs is absorbed as well as the stubs
        // themselves.
        absorbed[w] = groups.root(walls[w].a) == groups.root(walls[w].b);
        kept += absorbed[w] ? 0 : 1;
    }
    if (kept == 0) return std::nullopt;

    std::vector<std::size_t> node_of(nn, 0), representative;
    std::vector<Point> free_nodes;
    // Groups are numbered in order of their lowest node, and each takes the coordinates of that
    // node.
    for (std::size_t i = 0; i < nn; ++i) {
        const std::size_t r = groups.root(i);
        if (r == i) {
            node_of[i] = free_nodes.size();
            representative.push_back(i);
            free_nodes.push_back(nodes[i]);
        } else {
            node_of[i] = node_of[r];  // r < i: already numbered
        }
    }
    std::vector<Wall> free_walls;
    std::vector<std::optional<material::Material>> free_materials;
    std::vector<std::size_t> wall_of(nw, StubFree::kAbsorbed);
    for (std::size_t w = 0; w < nw; ++w) {
        if (absorbed[w]) continue;
        wall_of[w] = free_walls.size();
        free_walls.push_back({node_of[walls[w].a], node_of[walls[w].b], walls[w].t_a, walls[w].t_b});
        // Materials are copied only when the graph has them, keeping free_materials parallel to
        // free_walls.
        if (!graph.wall_materials().empty()) free_materials.push_back(graph.wall_materials()[w]);
    }

    // A breadth-first walk of each group over its absorbed walls from its representative; the
    // links, read backwards, run from the leaves towards it.
    std::vector<std::size_t> first(nn + 1, 0), touching;
    // Compressed adjacency of absorbed walls: counts per node shifted by one, a running sum, then
    // placement. For one absorbed wall between nodes 1 and 2 with three nodes, first ends as 0, 0,
    // 1, 2.
    for (std::size_t w = 0; w < nw; ++w)
        if (absorbed[w]) {
            ++first[walls[w].a + 1];
            ++first[walls[w].b + 1];
        }
    for (std::size_t i = 0; i < nn; ++i) first[i + 1] += first[i];
    touching.resize(first[nn]);
    std::vector<std::size_t> fill(first.begin(), first.end() - 1);
    for (std::size_t w = 0; w < nw; ++w)
        if (absorbed[w]) {
            touching[fill[walls[w].a]++] = w;
            touching[fill[walls[w].b]++] = w;
        }
    std::vector<char> reached(nn, 0);
    std::vector<StubFree::Link> order;
    for (std::size_t r : representative) {
        reached[r] = 1;
        std::vector<std::size_t> queue{r};
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const std::size_t v = queue[head];
            for (std::size_t k = first[v]; k < first[v + 1]; ++k) {
                const std::size_t w = touching[k];
                const std::size_t next = walls[w].a == v ? walls[w].b : walls[w].a;
                // The absorbed walls of a group can form cycles; skipping reached nodes gives
                // every non-representative node exactly one link, forming a spanning tree.
                if (reached[next]) continue;
                reached[next] = 1;
                order.push_back({next, w, v});
                queue.push_back(next);
            }
        }
    }

    std::vector<double> lengths(free_walls.size());
    for (std::size_t w = 0; w < free_walls.size(); ++w)
        lengths[w] = planar::distance(free_nodes[free_walls[w].a], free_nodes[free_walls[w].b]);
    WallGraph free(std::move(free_nodes), std::move(free_walls), std::move(lengths));
    free.wall_materials_ = std::move(free_materials);
    return StubFree{std::move(free), std::move(node_of), std::move(representative), std::move(wall_of),
                    std::vector<StubFree::Link>(order.rbegin(), order.rend())};
}

std::vector<double> StubFree::absorbed_flows(const WallGraph& section, const std::vector<double>& at_start,
                                             const std::vector<double>& at_end) const {
    const auto& walls = section.walls();
    // What leaves each node of the section along its remaining walls less what arrives there.
    std::vector<double> excess(section.nodes().size(), 0.0);
    for (std::size_t w = 0; w < walls.size(); ++w) {
        // Walls mapped to kAbsorbed carry no given flow; only kept walls contribute to the excess.
        if (wall[w] == kAbsorbed) continue;
        excess[walls[w].a] += at_start[w];
        excess[walls[w].b] -= at_end[w];
    }
    std::vector<double> q(walls.size(), 0.0);
    for (const Link& link : links) {
        // The link's flow balances its far node, counted +q where the wall starts there.
        q[link.wall] = walls[link.wall].a == link.node ? -excess[link.node] : excess[link.node];
        // The far node's excess passes to its parent, so each link balances its whole subtree; the
        // representatives keep what remains.
        excess[link.parent] += excess[link.node];
    }
    return q;
}

}  // namespace tavrix::thinwall
