#include "fea/ordering.hpp"

#include <cholmod.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

namespace tavrix::fea {
namespace {

// A CHOLMOD workspace for one call, released however the call ends.
struct Workspace {
    cholmod_common c;
    Workspace() {
        cholmod_start(&c);
        c.print = 0;
    }
    ~Workspace() { cholmod_finish(&c); }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;
};

}  // namespace

std::expected<std::vector<int>, std::string> corner_graph_order(std::span<const Tri6> elements, std::size_t n) {
    // The corner nodes, numbered in order of first appearance.
    constexpr int kNone = -1;
    std::vector<int> corner(n, kNone);
    int corners = 0;
    for (const Tri6& el : elements) {
        for (const std::uint64_t v : {el.c0, el.c1, el.c2}) {
            if (corner[v] == kNone) corner[v] = corners++;
        }
    }

    // AMD on the corner graph, given by its lower triangle, each edge once: CHOLMOD's minimum
    // degree can return a broken order when an entry is given twice (seen on a graph of two
    // corners), and an edge shared by two elements would be. An element that names one corner
    // twice, which an imported mesh may, has an edge from that corner to itself: it joins nothing
    // and is left out.
    std::vector<int> rank(corners);
    if (corners > 0) {
        Workspace w;
        std::vector<int> start(corners + 1, 0);
        for (const Tri6& el : elements) {
            const std::array<int, 3> q{corner[el.c0], corner[el.c1], corner[el.c2]};
            for (int i = 0; i < 3; ++i) {
                if (q[i] != q[(i + 1) % 3]) ++start[std::min(q[i], q[(i + 1) % 3]) + 1];
            }
        }
        std::partial_sum(start.begin(), start.end(), start.begin());
        cholmod_sparse* graph = cholmod_allocate_sparse(corners, corners, start[corners], 0, 1, -1,
                                                        CHOLMOD_PATTERN, &w.c);
        if (!graph) return std::unexpected("out of memory");
        std::copy(start.begin(), start.end(), static_cast<int*>(graph->p));
        int* const row = static_cast<int*>(graph->i);
        for (const Tri6& el : elements) {
            const std::array<int, 3> q{corner[el.c0], corner[el.c1], corner[el.c2]};
            for (int i = 0; i < 3; ++i) {
                const int a = q[i], b = q[(i + 1) % 3];
                if (a != b) row[start[std::min(a, b)]++] = std::max(a, b);
            }
        }
        // Each column's rows sorted and taken once, moved up in place.
        int* const col_start = static_cast<int*>(graph->p);
        int kept = 0;
        for (int j = 0; j < corners; ++j) {
            int* const first = row + col_start[j];
            int* const end = row + start[j];
            std::sort(first, end);
            int* const last = std::unique(first, end);
            col_start[j] = kept;
            kept = static_cast<int>(std::copy(first, last, row + kept) - row);
        }
        col_start[corners] = kept;
        graph->sorted = 1;
        std::vector<int> order(corners);
        const int ok = cholmod_amd(graph, nullptr, 0, order.data(), &w.c);
        cholmod_free_sparse(&graph, &w.c);
        if (!ok || w.c.status < CHOLMOD_OK) {
            return std::unexpected(w.c.status == CHOLMOD_OUT_OF_MEMORY ? "out of memory" : "ordering failed");
        }
        for (int k = 0; k < corners; ++k) rank[order[k]] = k;
    }

    // Each node's group: a corner its rank, a midside node the lower rank of its edge's corners
    // (the lowest over its edges, should it lie on several), a node in no element the last one.
    std::vector<int> group(n, corners);
    for (std::size_t v = 0; v < n; ++v) {
        if (corner[v] != kNone) group[v] = rank[corner[v]];
    }
    for (const Tri6& el : elements) {
        const std::array<std::uint64_t, 3> c{el.c0, el.c1, el.c2};
        const std::array<std::uint64_t, 3> m{el.m01, el.m12, el.m20};
        for (int i = 0; i < 3; ++i) {
            if (corner[m[i]] != kNone) continue;
            group[m[i]] = std::min(group[m[i]], std::min(rank[corner[c[i]]], rank[corner[c[(i + 1) % 3]]]));
        }
    }
    // Groups in rank order; within one, the midside nodes by number, then the corner.
    std::vector<int> at(static_cast<std::size_t>(corners) + 2, 0);
    for (std::size_t v = 0; v < n; ++v) ++at[group[v] + 1];
    std::partial_sum(at.begin(), at.end(), at.begin());
    std::vector<int> out(n);
    for (std::size_t v = 0; v < n; ++v) {
        if (corner[v] == kNone) out[at[group[v]]++] = static_cast<int>(v);
    }
    for (std::size_t v = 0; v < n; ++v) {
        if (corner[v] != kNone) out[at[group[v]]++] = static_cast<int>(v);
    }
    return out;
}

}  // namespace tavrix::fea
