#include "io/dxf/junctions.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>

#include "ops/sort.hpp"
#include "ops/union_find.hpp"
#include "tavrix/planar.hpp"

namespace tavrix::io::dxf::detail {
namespace {

using Piece = std::vector<Point>;

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// Ends placed, or pairs of points compared, between two polls of the caller's Stop.
constexpr std::size_t kPollEvery = 1024;

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool meet(Point a, Point b, double tol) { return planar::distance(a, b) <= tol; }

// By x, then y: a total order of finite points.
bool before(Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

bool goes_nowhere(const Piece& piece, double tol) {
    return std::ranges::all_of(piece, [&](const Point& p) { return meet(p, piece.front(), tol); });
}

// The vertices of the ends: end 2 i is the first point of piece i, end 2 i + 1 its last.
struct Vertices {
    std::vector<std::uint32_t> of_end;  // kNone for an end that is not finite (it meets nothing)
    std::vector<Point> at;              // per vertex, the least point of its ends
};

// The ends that meet, directly or through others, as one vertex. The ends are sorted by cells at
// least twice the tolerance wide, so that ends that meet lie in the same cell or in neighbouring
// ones (as in chain_open's index); equal points are joined at once, and each distinct point is
// compared with the later distinct points of its cell and of the neighbouring cells that follow
// it, unless they already belong to one vertex.
bool cluster(const std::vector<Piece>& pieces, double tol, Stop stop, Vertices& out) {
    struct End {
        std::int64_t cx, cy;
        Point p;
        std::uint32_t id;
    };
    double largest = 0.0;
    for (const Piece& piece : pieces)
        for (const Point end : {piece.front(), piece.back()})
            if (finite(end)) largest = std::fmax(largest, std::fmax(std::fabs(end.x), std::fabs(end.y)));
    const double cell = std::fmax(std::fmax(2.0 * tol, std::ldexp(largest, -50)), DBL_MIN);
    std::vector<End> ends;
    ends.reserve(2 * pieces.size());
    for (std::uint32_t i = 0; i < 2 * pieces.size(); ++i) {
        const Point p = i % 2 == 0 ? pieces[i / 2].front() : pieces[i / 2].back();
        if (!finite(p)) continue;
        ends.push_back(End{static_cast<std::int64_t>(std::floor(p.x / cell)),
                           static_cast<std::int64_t>(std::floor(p.y / cell)), p, i});
    }
    const auto key = [](const End& e) { return std::tuple(e.cx, e.cy, e.p.x, e.p.y); };
    if (!ops::sort_polled(ends, [&](const End& a, const End& b) { return key(a) < key(b); }, stop)) return false;

    ops::UnionFind sets(2 * pieces.size());
    std::vector<std::size_t> distinct;  // the first of each run of equal points
    for (std::size_t k = 0; k < ends.size(); ++k) {
        if (k > 0 && ends[k].p.x == ends[k - 1].p.x && ends[k].p.y == ends[k - 1].p.y)
            sets.unite(ends[k].id, ends[k - 1].id);
        else
            distinct.push_back(k);
    }
    const auto cell_start = [&](std::int64_t cx, std::int64_t cy) {
        return std::ranges::lower_bound(distinct, std::pair(cx, cy), {},
                                        [&](std::size_t k) { return std::pair(ends[k].cx, ends[k].cy); }) -
               distinct.begin();
    };
    std::size_t compared = 0;
    for (std::size_t d = 0; d < distinct.size(); ++d) {
        const End& e = ends[distinct[d]];
        for (const auto& [dx, dy] : {std::pair(0, 0), std::pair(0, 1), std::pair(1, -1), std::pair(1, 0),
                                     std::pair(1, 1)}) {
            const std::int64_t cx = e.cx + dx, cy = e.cy + dy;
            for (auto f = dx == 0 && dy == 0 ? static_cast<std::ptrdiff_t>(d + 1) : cell_start(cx, cy);
                 f < static_cast<std::ptrdiff_t>(distinct.size()); ++f) {
                const End& g = ends[distinct[static_cast<std::size_t>(f)]];
                if (g.cx != cx || g.cy != cy) break;
                if (++compared % (kPollEvery * kPollEvery) == 0 && stop.requested()) return false;
                if (sets.find(e.id) != sets.find(g.id) && meet(e.p, g.p, tol)) sets.unite(e.id, g.id);
            }
        }
    }

    out.of_end.assign(2 * pieces.size(), kNone);
    std::vector<std::uint32_t> vertex_of_root(2 * pieces.size(), kNone);
    for (const End& e : ends) {  // in order of cells then points: the first end of a vertex is its least
        std::uint32_t& v = vertex_of_root[sets.find(e.id)];
        if (v == kNone) {
            v = static_cast<std::uint32_t>(out.at.size());
            out.at.push_back(e.p);
        } else if (before(e.p, out.at[v])) {
            out.at[v] = e.p;
        }
        out.of_end[e.id] = v;
    }
    return true;
}

struct Edge {
    std::uint32_t u, v;
    Piece points;  // from u to v, the ends on the vertices
};

// The direction of the first step from the vertex along a half-edge (2 e from u, 2 e + 1 from v).
Point first_step(const Edge& e, bool from_v) {
    const Point start = from_v ? e.points.back() : e.points.front();
    const auto step = [&](const Point& p) { return Point{p.x - start.x, p.y - start.y}; };
    if (from_v) {
        for (auto p = e.points.rbegin(); p != e.points.rend(); ++p)
            if (p->x != start.x || p->y != start.y) return step(*p);
    } else {
        for (const Point& p : e.points)
            if (p.x != start.x || p.y != start.y) return step(p);
    }
    return Point{0.0, 0.0};
}

// Whether the points of half-edge a, read from its vertex, come before those of b (by x, then y,
// point after point): the order of edges that leave a vertex at one angle.
bool reads_before(const Edge& a, bool a_from_v, const Edge& b, bool b_from_v) {
    const auto at = [](const Edge& e, bool from_v, std::size_t i) {
        return from_v ? e.points[e.points.size() - 1 - i] : e.points[i];
    };
    const std::size_t n = std::min(a.points.size(), b.points.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Point p = at(a, a_from_v, i), q = at(b, b_from_v, i);
        if (before(p, q)) return true;
        if (before(q, p)) return false;
    }
    return a.points.size() < b.points.size();
}

// The ring without its closing repeat, turned to start at its least point, and among equal
// starts at the one whose points then read least.
Piece from_least_point(Piece ring) {
    std::size_t best = 0;
    const auto rotated_before = [&](std::size_t a, std::size_t b) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Point p = ring[(a + i) % ring.size()], q = ring[(b + i) % ring.size()];
            if (before(p, q)) return true;
            if (before(q, p)) return false;
        }
        return false;
    };
    for (std::size_t i = 1; i < ring.size(); ++i)
        if (rotated_before(i, best)) best = i;
    std::ranges::rotate(ring, ring.begin() + static_cast<std::ptrdiff_t>(best));
    return ring;
}

// The blocks of a graph: its maximal parts that no single vertex disconnects (a cycle, a cycle
// with chords, a bridge on its own). Two blocks share at most one vertex.
struct Blocks {
    std::vector<std::uint32_t> of_edge;  // per edge, kNone for a dropped one
    std::uint32_t count = 0;
};

// The blocks of the edges not dropped, by a depth-first search kept on explicit stacks (a
// drawing of a million lines in one chain would overflow the call stack): an edge closes a block
// when the search returns over it to a vertex that nothing below reaches past. A piece whose
// ends are one vertex is a block of its own.
Blocks blocks_of(const std::vector<Edge>& edges, const std::vector<bool>& dropped,
                 const std::vector<std::vector<std::uint32_t>>& incident, std::size_t n_vertices) {
    Blocks out;
    out.of_edge.assign(edges.size(), kNone);
    std::vector<std::uint32_t> order(n_vertices, kNone), low(n_vertices, 0);
    struct Frame {
        std::uint32_t vertex, via, next;  // `via`: the edge the search came in by
    };
    std::vector<Frame> frames;
    std::vector<std::uint32_t> pending;  // edges met and not yet in a block
    std::uint32_t time = 0;
    for (std::uint32_t root = 0; root < n_vertices; ++root) {
        if (order[root] != kNone) continue;
        order[root] = low[root] = time++;
        frames.push_back(Frame{root, kNone, 0});
        while (!frames.empty()) {
            Frame& f = frames.back();
            const std::uint32_t v = f.vertex;
            if (f.next < incident[v].size()) {
                const std::uint32_t e = incident[v][f.next++];
                if (dropped[e] || e == f.via || out.of_edge[e] != kNone) continue;
                if (edges[e].u == edges[e].v) {
                    out.of_edge[e] = out.count++;
                    continue;
                }
                const std::uint32_t w = edges[e].u == v ? edges[e].v : edges[e].u;
                if (order[w] == kNone) {
                    pending.push_back(e);
                    order[w] = low[w] = time++;
                    frames.push_back(Frame{w, e, 0});
                } else if (order[w] < order[v]) {
                    pending.push_back(e);  // back to a vertex above
                    low[v] = std::min(low[v], order[w]);
                }
                continue;
            }
            const std::uint32_t via = f.via;
            frames.pop_back();
            if (frames.empty()) break;
            const std::uint32_t parent = frames.back().vertex;
            low[parent] = std::min(low[parent], low[v]);
            if (low[v] < order[parent]) continue;
            // Nothing below v reaches above its parent: the edges since `via` are one block.
            while (true) {
                const std::uint32_t e = pending.back();
                pending.pop_back();
                out.of_edge[e] = out.count;
                if (e == via) break;
            }
            ++out.count;
        }
    }
    return out;
}

// The outline of every block of `edges`, after the edges with an end no other edge meets were
// dropped: the boundary of the block's outer face.
std::vector<Piece> outlines(std::vector<Edge> edges, std::size_t n_vertices, Stop stop) {
    // Drop the dangling edges, one after the other.
    std::vector<std::uint32_t> degree(n_vertices, 0);
    std::vector<std::vector<std::uint32_t>> incident(n_vertices);
    for (std::uint32_t e = 0; e < edges.size(); ++e) {
        ++degree[edges[e].u], ++degree[edges[e].v];
        incident[edges[e].u].push_back(e);
        incident[edges[e].v].push_back(e);
    }
    std::vector<bool> dropped(edges.size(), false);
    std::vector<std::uint32_t> leaves;
    for (std::uint32_t w = 0; w < n_vertices; ++w)
        if (degree[w] == 1) leaves.push_back(w);
    while (!leaves.empty()) {
        const std::uint32_t w = leaves.back();
        leaves.pop_back();
        for (const std::uint32_t e : incident[w]) {
            if (dropped[e]) continue;
            dropped[e] = true;
            const std::uint32_t other = edges[e].u == w ? edges[e].v : edges[e].u;
            --degree[w];
            if (--degree[other] == 1) leaves.push_back(other);
        }
    }

    // The half-edges leaving each vertex, by the angle of their first step, equal angles by the
    // points they read.
    std::vector<std::vector<std::uint32_t>> leaving(n_vertices);
    std::vector<double> angle(2 * edges.size(), 0.0);
    for (std::uint32_t e = 0; e < edges.size(); ++e) {
        if (dropped[e]) continue;
        for (const std::uint32_t h : {2 * e, 2 * e + 1}) {
            const Point d = first_step(edges[e], h % 2 == 1);
            angle[h] = std::atan2(d.y, d.x);
            leaving[h % 2 == 0 ? edges[e].u : edges[e].v].push_back(h);
        }
    }
    // Each block (a part that no single vertex disconnects) is read on its own, so that a closed
    // loop meeting the rest at single points is a ring of its own, nested as any other ring.
    const Blocks blocks = blocks_of(edges, dropped, incident, n_vertices);
    // The place of each half-edge among those of its block at its vertex, and where that run
    // begins and how long it is: the half-edges of one block are together in the list.
    std::vector<std::uint32_t> place(2 * edges.size(), kNone), run_start(2 * edges.size(), 0),
        run_size(2 * edges.size(), 0);
    for (std::uint32_t w = 0; w < n_vertices; ++w) {
        std::vector<std::uint32_t>& list = leaving[w];
        std::ranges::sort(list, [&](std::uint32_t a, std::uint32_t b) {
            if (angle[a] != angle[b]) return angle[a] < angle[b];
            const Edge &ea = edges[a / 2], &eb = edges[b / 2];
            if (reads_before(ea, a % 2 == 1, eb, b % 2 == 1)) return true;
            if (reads_before(eb, b % 2 == 1, ea, a % 2 == 1)) return false;
            // Copies of one line, between the same vertices: one way round at one end and the
            // other way at the other, as copies drawn a hair apart would lie, so that the faces
            // between them enclose nothing and the others run as round a single line.
            const std::uint32_t far = a % 2 == 1 ? ea.u : ea.v;
            return w <= far ? a < b : a > b;
        });
        std::ranges::stable_sort(list, {}, [&](std::uint32_t h) { return blocks.of_edge[h / 2]; });
        for (std::uint32_t i = 0; i < list.size();) {
            std::uint32_t end = i;
            while (end < list.size() && blocks.of_edge[list[end] / 2] == blocks.of_edge[list[i] / 2]) ++end;
            for (std::uint32_t k = i; k < end; ++k) {
                place[list[k]] = k - i;
                run_start[list[k]] = i;
                run_size[list[k]] = end - i;
            }
            i = end;
        }
    }

    // Faces: from a half-edge arriving at a vertex, the next is the one of its block leaving it
    // just before the way back in counter-clockwise order, so that a bounded face runs
    // counter-clockwise and the outer face of a block clockwise. Each block keeps its walk of
    // least signed area.
    std::vector<Piece> outer(blocks.count);
    std::vector<double> outer_area(blocks.count, std::numeric_limits<double>::infinity());
    std::vector<bool> walked(2 * edges.size(), false);
    std::size_t steps = 0;
    for (std::uint32_t start = 0; start < 2 * edges.size(); ++start) {
        if (dropped[start / 2] || walked[start]) continue;
        Piece ring;
        std::uint32_t h = start;
        do {
            if (++steps % kPollEvery == 0 && stop.requested()) return {};
            walked[h] = true;
            const Edge& e = edges[h / 2];
            const bool from_v = h % 2 == 1;
            if (from_v)
                ring.insert(ring.end(), e.points.rbegin(), e.points.rend() - 1);
            else
                ring.insert(ring.end(), e.points.begin(), e.points.end() - 1);
            const std::uint32_t back = h ^ 1u;
            const std::vector<std::uint32_t>& at = leaving[from_v ? e.u : e.v];
            h = at[run_start[back] + (place[back] + run_size[back] - 1) % run_size[back]];
        } while (h != start);
        const std::uint32_t block = blocks.of_edge[start / 2];
        const double area = planar::signed_area(ring);
        if (area < outer_area[block]) {
            outer_area[block] = area;
            outer[block] = std::move(ring);
        }
    }
    std::vector<Piece> loops;
    for (Piece& ring : outer) {
        if (ring.size() < 3 || !(outer_area[&ring - outer.data()] < 0.0)) continue;
        std::ranges::reverse(ring);
        loops.push_back(from_least_point(std::move(ring)));
    }
    std::ranges::sort(loops, [](const Piece& a, const Piece& b) {
        return std::ranges::lexicographical_compare(a, b, before);
    });
    return loops;
}

}  // namespace

JunctionReading read_junctions(std::vector<Piece> pieces, double tol, Stop stop) {
    JunctionReading out;
    if (!(std::isfinite(tol) && tol >= 0.0) || pieces.size() < 2) {
        out.plain = std::move(pieces);
        return out;
    }
    Vertices vertices;
    if (!cluster(pieces, tol, stop, vertices)) return {};
    const std::size_t n = vertices.at.size();
    std::vector<bool> nowhere(pieces.size());
    std::vector<std::uint32_t> ends(n, 0);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        nowhere[i] = goes_nowhere(pieces[i], tol);
        if (nowhere[i]) continue;
        for (const std::uint32_t v : {vertices.of_end[2 * i], vertices.of_end[2 * i + 1]})
            if (v != kNone) ++ends[v];
    }
    if (std::ranges::none_of(ends, [](std::uint32_t k) { return k >= 3; })) {
        out.plain = std::move(pieces);
        return out;
    }

    // The connected parts: a part is read here when it has a junction and its points are all
    // finite; a point that is not finite would have no angle, and is left to the stitching.
    ops::UnionFind parts(n);
    const auto vertex_of = [&](std::size_t i) {
        const std::uint32_t a = vertices.of_end[2 * i], b = vertices.of_end[2 * i + 1];
        return a != kNone ? a : b;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::uint32_t a = vertices.of_end[2 * i], b = vertices.of_end[2 * i + 1];
        if (a != kNone && b != kNone) parts.unite(a, b);
    }
    std::vector<bool> junction(n, false), unreadable(n, false);
    for (std::uint32_t v = 0; v < n; ++v)
        if (ends[v] >= 3) junction[parts.find(v)] = true;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::uint32_t v = vertex_of(i);
        if (v != kNone && !std::ranges::all_of(pieces[i], finite)) unreadable[parts.find(v)] = true;
    }

    std::vector<Edge> edges;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::uint32_t v = vertex_of(i);
        const std::uint32_t part = v == kNone ? kNone : parts.find(v);
        if (part == kNone || !junction[part] || unreadable[part]) {
            out.plain.push_back(std::move(pieces[i]));
            continue;
        }
        if (nowhere[i]) continue;
        Edge e{vertices.of_end[2 * i], vertices.of_end[2 * i + 1], std::move(pieces[i])};
        e.points.front() = vertices.at[e.u];
        e.points.back() = vertices.at[e.v];
        edges.push_back(std::move(e));
    }
    out.loops = outlines(std::move(edges), n, stop);
    if (stop.stopped()) return {};
    return out;
}

}  // namespace tavrix::io::dxf::detail
