#include "thinwall/torsion/cells.hpp"

namespace tavrix::thinwall {

SpanningTree spanning_tree(const WallGraph& graph) {
    const auto& walls = graph.walls();
    const std::size_t nn = graph.nodes().size();
    const std::size_t nw = walls.size();
    // In one block: the walls touching node i are touching[first[i] .. first[i + 1]), in wall
    // order; `fill` holds the positions while they are listed.
    std::vector<std::size_t> work(2 * nn + 1 + 2 * nw, 0);
    std::size_t* const first = work.data();
    std::size_t* const fill = first + nn + 1;
    std::size_t* const touching = fill + nn;
    for (const Wall& wall : walls) {
        ++first[wall.a + 1];
        ++first[wall.b + 1];
    }
    for (std::size_t i = 0; i < nn; ++i) first[i + 1] += first[i];
    for (std::size_t i = 0; i < nn; ++i) fill[i] = first[i];
    for (std::size_t w = 0; w < nw; ++w) {
        touching[fill[walls[w].a]++] = w;
        touching[fill[walls[w].b]++] = w;
    }
    SpanningTree tree;
    tree.order.reserve(nn);
    tree.wall.assign(nn, nw);  // nw: not reached yet
    tree.parent.assign(nn, 0);
    tree.order.push_back(0);
    for (std::size_t head = 0; head < tree.order.size(); ++head) {
        const std::size_t v = tree.order[head];
        for (std::size_t k = first[v]; k < first[v + 1]; ++k) {
            const std::size_t w = touching[k];
            const std::size_t next = walls[w].a == v ? walls[w].b : walls[w].a;
            if (next == 0 || tree.wall[next] != nw) continue;
            tree.wall[next] = w;
            tree.parent[next] = v;
            tree.order.push_back(next);
        }
    }
    return tree;
}

Cells cells(const WallGraph& graph, const SpanningTree& tree) {
    const auto& walls = graph.walls();
    const std::size_t nn = graph.nodes().size();
    Cells out;
    if (walls.size() + 1 == nn) return out;  // a tree: no wall is left out of it
    std::vector<char> in_tree(walls.size(), 0);
    std::vector<std::size_t> depth(nn, 0);
    for (std::size_t i = 1; i < tree.order.size(); ++i) {
        const std::size_t v = tree.order[i];
        in_tree[tree.wall[v]] = 1;
        depth[v] = depth[tree.parent[v]] + 1;
    }
    // +1 when the tree wall of node v runs from v to its parent.
    const auto upward = [&](std::size_t v) { return walls[tree.wall[v]].a == v ? 1.0 : -1.0; };
    out.first.push_back(0);
    std::vector<std::size_t> back;  // the start node's path up to the meeting node, walls then reversed
    for (std::size_t w = 0; w < walls.size(); ++w) {
        if (in_tree[w]) continue;
        out.wall.push_back(w);
        out.sign.push_back(1.0);
        // From the end node up to where the two paths meet, then down to the start node.
        std::size_t up = walls[w].b, down = walls[w].a;
        back.clear();
        while (up != down) {
            if (depth[up] >= depth[down]) {
                out.wall.push_back(tree.wall[up]);
                out.sign.push_back(upward(up));
                up = tree.parent[up];
            } else {
                back.push_back(down);
                down = tree.parent[down];
            }
        }
        for (std::size_t k = back.size(); k-- > 0;) {
            out.wall.push_back(tree.wall[back[k]]);
            out.sign.push_back(-upward(back[k]));
        }
        out.first.push_back(out.wall.size());
    }
    return out;
}

std::vector<double> Cells::around(const std::vector<double>& per_wall) const {
    std::vector<double> sums(count(), 0.0);
    for (std::size_t c = 0; c < count(); ++c)
        for (std::size_t k = first[c]; k < first[c + 1]; ++k) sums[c] += sign[k] * per_wall[wall[k]];
    return sums;
}

void Cells::add_to_walls(const std::vector<double>& circulation, std::vector<double>& per_wall) const {
    for (std::size_t c = 0; c < count(); ++c)
        for (std::size_t k = first[c]; k < first[c + 1]; ++k) per_wall[wall[k]] += sign[k] * circulation[c];
}

std::vector<double> Cells::matrix(const std::vector<double>& s) const {
    const std::size_t n = count();
    // The entries of the cells through each wall, wall after wall: through[at[w] .. at[w + 1]),
    // with the cell of every entry.
    std::vector<std::size_t> at(s.size() + 1, 0), cell(wall.size());
    for (std::size_t c = 0; c < n; ++c)
        for (std::size_t k = first[c]; k < first[c + 1]; ++k) {
            ++at[wall[k] + 1];
            cell[k] = c;
        }
    for (std::size_t w = 0; w < s.size(); ++w) at[w + 1] += at[w];
    std::vector<std::size_t> fill(at.begin(), at.end() - 1), through(wall.size());
    for (std::size_t k = 0; k < wall.size(); ++k) through[fill[wall[k]]++] = k;
    std::vector<double> m(n * n, 0.0);
    for (std::size_t w = 0; w < s.size(); ++w)
        for (std::size_t i = at[w]; i < at[w + 1]; ++i)
            for (std::size_t j = at[w]; j < at[w + 1]; ++j)
                m[cell[through[i]] * n + cell[through[j]]] += sign[through[i]] * sign[through[j]] * s[w];
    return m;
}

std::vector<double> tree_flows(const WallGraph& graph, const SpanningTree& tree, const std::vector<double>& load) {
    const auto& walls = graph.walls();
    std::vector<double> q(walls.size(), 0.0);
    // What node v still has to send out through its own tree wall, once its children's are known.
    std::vector<double> excess(graph.nodes().size(), 0.0);
    for (std::size_t v = 1; v < excess.size(); ++v) excess[v] = load[v - 1];
    for (std::size_t i = tree.order.size(); i-- > 1;) {
        const std::size_t v = tree.order[i];
        const std::size_t w = tree.wall[v];
        const std::size_t p = tree.parent[v];
        // Continuity at v: +q when the wall starts at v, -q when it ends there.
        q[w] = walls[w].a == v ? excess[v] : -excess[v];
        // The same wall seen from the parent, with the opposite sign.
        excess[p] -= walls[w].a == p ? q[w] : -q[w];
    }
    return q;
}

}  // namespace tavrix::thinwall
