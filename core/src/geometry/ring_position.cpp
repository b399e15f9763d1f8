#include "tavrix/ring_position.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "ops/box_sweep.hpp"
#include "tavrix/planar.hpp"

namespace tavrix::planar {

bool near_boundary(Point p, std::span<const Point> ring, double tol) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i)
        if (distance_to_segment(p, ring[i], ring[(i + 1) % n]) <= tol) return true;
    return false;
}

bool within(Point p, std::span<const Point> ring, double tol) {
    return planar::odd_crossings(p, ring) || near_boundary(p, ring, tol);
}

// ---- the point-in-ring index

namespace {
// Past this many slab entries per edge on average, the index is not built.
constexpr std::size_t kEntriesPerEdge = 16;
}  // namespace

RingIndex::RingIndex(std::span<const Point> ring) : ring_(open_view(ring)) {
    const std::size_t n = ring_.size();
    if (n < 3) return;
    const Bounds box = finite_bounds(ring_);
    ymin_ = box.ymin;
    ymax_ = box.ymax;
    const double h = ymax_ - ymin_;
    slabs_ = n;
    scale_ = h > 0.0 ? static_cast<double>(n) / h : 0.0;
    std::size_t entries = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double ya = ring_[i].y, yb = ring_[(i + 1) % n].y;
        entries += slab(ya < yb ? yb : ya) - slab(ya < yb ? ya : yb) + 1;
    }
    if (entries > kEntriesPerEdge * n) {
        slabs_ = 0;
        return;
    }
    // Two passes: the count of each slab, then its edges in edge order.
    first_.assign(slabs_ + 1, 0);
    std::vector<std::uint32_t> fill;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            for (std::size_t k = 0; k < slabs_; ++k) first_[k + 1] += first_[k];
            edges_.resize(first_[slabs_]);
            fill.assign(first_.begin(), first_.end() - 1);
        }
        for (std::size_t i = 0; i < n; ++i) {
            const Point& a = ring_[i];
            const Point& b = ring_[(i + 1) % n];
            const std::size_t lo = slab(a.y < b.y ? a.y : b.y), hi = slab(a.y < b.y ? b.y : a.y);
            for (std::size_t k = lo; k <= hi; ++k) {
                if (pass == 0) ++first_[k + 1];
                else edges_[fill[k]++] = static_cast<std::uint32_t>(i);
            }
        }
    }
}

// The slab of height y; the conversion truncates, which for a height at or above the ring's
// lowest is the floor.
std::size_t RingIndex::slab(double y) const {
    const double k = (y - ymin_) * scale_;
    return k > 0.0 ? static_cast<std::size_t>(std::min(k, static_cast<double>(slabs_ - 1))) : 0;
}

bool RingIndex::odd_crossings(Point p) const {
    if (slabs_ == 0) return planar::odd_crossings(p, ring_);
    if (!(p.y >= ymin_ && p.y <= ymax_)) return false;
    const std::size_t k = slab(p.y);
    bool inside = false;
    const std::size_t n = ring_.size();
    for (std::uint32_t e = first_[k]; e < first_[k + 1]; ++e) {
        const std::size_t i = edges_[e];
        if (ray_crosses(p, ring_[i], ring_[(i + 1) % n])) inside = !inside;
    }
    return inside;
}

bool RingIndex::within(Point p, double tol) const { return odd_crossings(p) || near_boundary(p, ring_, tol); }

bool RingIndex::strictly_inside(Point p, double tol) const {
    return odd_crossings(p) && !near_boundary(p, ring_, tol);
}

// ---- crossings of rings

namespace {

// Up to this many edges the crossings are found by a plain sweep, each edge against the edges
// open at its start; beyond, through the sweep of boxes over y-intervals.
constexpr std::size_t kPlainSweepEdges = 512;

// An integer that orders as the finite double `v` does (the bits of a negative double run the
// other way), so that boxes of doubles meet exactly when their keys do.
std::int64_t ordered_key(double v) {
    const auto bits = std::bit_cast<std::int64_t>(v + 0.0);  // -0 as +0
    return bits >= 0 ? bits : std::numeric_limits<std::int64_t>::min() - bits;
}

// One edge of a ring, with its box widened by the tolerance.
struct Edge {
    Point a, b;
    double xmin, xmax, ymin, ymax;
    double length;
    std::uint32_t ring;
    std::uint32_t index;  // of its first vertex in the ring
};

// Which side of the line a-b the point p lies on: +1 or -1 farther than `tol` from it, 0 within.
int side(const Edge& e, Point p, double tol) {
    const double d = ((e.b.x - e.a.x) * (p.y - e.a.y) - (e.b.y - e.a.y) * (p.x - e.a.x)) / e.length;
    return d > tol ? 1 : d < -tol ? -1 : 0;
}

bool cross(const Edge& e, const Edge& f, double tol) {
    if (side(e, f.a, tol) * side(e, f.b, tol) >= 0) return false;
    return side(f, e.a, tol) * side(f, e.b, tol) < 0;
}

// The edges of every ring of at least three points, zero-length edges left out.
std::vector<Edge> edges_of(std::span<const std::span<const Point>> rings, double tol) {
    std::vector<Edge> edges;
    std::size_t count = 0;
    for (const auto& ring : rings) count += ring.size();
    edges.reserve(count);
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const std::span<const Point> ring = open_view(rings[r]);
        if (ring.size() < 3) continue;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Point a = ring[i], b = ring[(i + 1) % ring.size()];
            const double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
            if (!(length > 0.0)) continue;
            // Finite vertices: plain comparisons.
            edges.push_back({a, b, (a.x < b.x ? a.x : b.x) - tol, (a.x < b.x ? b.x : a.x) + tol,
                             (a.y < b.y ? a.y : b.y) - tol, (a.y < b.y ? b.y : a.y) + tol, length,
                             static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(i)});
        }
    }
    return edges;
}

// Calls consider(e, f) once for every pair of edges whose boxes meet.
template <class Consider>
void sweep_edges(const std::vector<Edge>& edges, Consider&& consider) {
    if (edges.size() > kPlainSweepEdges) {
        // Many edges: the pairs of meeting boxes from the sweep over y-intervals, whose cost
        // grows with the pairs that meet rather than with every pair open at once (the teeth of
        // a comb). The boxes keep their order as integer keys.
        std::vector<ops::IBox> boxes(edges.size());
        for (std::size_t k = 0; k < edges.size(); ++k) {
            const Edge& e = edges[k];
            boxes[k] = {ordered_key(e.xmin), ordered_key(e.ymin), ordered_key(e.xmax), ordered_key(e.ymax)};
        }
        ops::overlapping_pairs(std::span<const ops::IBox>(boxes),
                               [&](std::uint32_t i, std::uint32_t j) { consider(edges[i], edges[j]); });
        return;
    }
    // A sweep along x: each edge meets the edges whose x-range is still open at its start. The
    // edges sorted by their left end, ties in ring and edge order (the order they were listed).
    std::vector<std::pair<double, std::uint32_t>> order(edges.size());
    for (std::size_t k = 0; k < edges.size(); ++k) order[k] = {edges[k].xmin, static_cast<std::uint32_t>(k)};
    std::sort(order.begin(), order.end());
    std::vector<const Edge*> open;
    for (const auto& [xmin, k] : order) {
        const Edge& e = edges[k];
        std::erase_if(open, [&](const Edge* f) { return f->xmax < xmin; });
        for (const Edge* f : open)
            if (!(f->ymax < e.ymin || e.ymax < f->ymin)) consider(e, *f);
        open.push_back(&e);
    }
}

}  // namespace

RingCrossings find_crossings(std::span<const std::span<const Point>> rings, double tol) {
    const std::vector<Edge> edges = edges_of(rings, tol);
    RingCrossings out{std::vector<std::optional<EdgePair>>(rings.size()), std::vector<bool>(rings.size(), false)};
    sweep_edges(edges, [&](const Edge& e, const Edge& f) {
        const bool same = f.ring == e.ring, first = (f.ring == 0) != (e.ring == 0);
        if (!same && !first) return;  // the rings held by ring 0 are not compared among themselves
        // Consecutive edges of a ring meet at their shared end: they do not cross.
        if (same && (f.index + 1 == e.index || e.index + 1 == f.index)) return;
        if (!cross(e, f, tol)) return;
        if (same) {
            auto& found = out.self[e.ring];
            const EdgePair pair{std::min(e.index, f.index), std::max(e.index, f.index)};
            if (!found || pair < *found) found = pair;
        } else {
            out.with_first[std::max(e.ring, f.ring)] = true;
        }
    });
    return out;
}

}  // namespace tavrix::planar
