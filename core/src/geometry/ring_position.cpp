#include "tavrix/ring_position.hpp"

#include <algorithm>
#include <cmath>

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

bool RingIndex::near_boundary(Point p, double tol) const {
    if (slabs_ == 0) return planar::near_boundary(p, ring_, tol);
    // An edge within `tol` of p reaches within `tol` of its height; twice that spares the
    // rounding of the distance.
    const double lo = p.y - 2.0 * tol, hi = p.y + 2.0 * tol;
    if (!(hi >= ymin_ && lo <= ymax_)) return false;
    const std::size_t n = ring_.size();
    for (std::size_t k = slab(lo), last = slab(hi); k <= last; ++k) {
        for (std::uint32_t e = first_[k]; e < first_[k + 1]; ++e) {
            const std::size_t i = edges_[e];
            if (distance_to_segment(p, ring_[i], ring_[(i + 1) % n]) <= tol) return true;
        }
    }
    return false;
}

bool RingIndex::within(Point p, double tol) const { return odd_crossings(p) || near_boundary(p, tol); }

bool RingIndex::strictly_inside(Point p, double tol) const { return odd_crossings(p) && !near_boundary(p, tol); }

// ---- crossings of rings

namespace {

// Up to this many edges the crossings are found by a plain sweep, each edge against the edges
// open at its start; beyond, through the sweep of boxes over y-intervals.
constexpr std::size_t kPlainSweepEdges = 512;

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
            boxes[k] = {ops::ordered_key(e.xmin), ops::ordered_key(e.ymin), ops::ordered_key(e.xmax), ops::ordered_key(e.ymax)};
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

// Whether an edge of `a` crosses an edge of `b`.
bool cross_each_other(std::span<const Point> a, std::span<const Point> b, double tol) {
    const std::span<const Point> both[] = {a, b};
    const std::vector<Edge> edges = edges_of(both, tol);
    bool found = false;
    sweep_edges(edges, [&](const Edge& e, const Edge& f) {
        if (!found && e.ring != f.ring && cross(e, f, tol)) found = true;
    });
    return found;
}

// Where the stretches of the boundary of `a` lie with respect to `b`.
struct Sides {
    bool inside = false, on = false, outside = false;
};

// Each edge of `a` cut at the vertices of `b` within `tol` of it (found by a sweep of the edges'
// boxes against the vertices), each stretch read at its middle against `b` through its index.
Sides sides_of(std::span<const Point> a, std::span<const Point> b, const RingIndex& in_b, double tol) {
    const std::size_t na = a.size();
    std::vector<ops::IBox> edge_boxes(na), vertex_boxes(b.size());
    for (std::size_t i = 0; i < na; ++i) {
        const Point p = a[i], q = a[(i + 1) % na];
        edge_boxes[i] = {ops::ordered_key((p.x < q.x ? p.x : q.x) - tol), ops::ordered_key((p.y < q.y ? p.y : q.y) - tol),
                         ops::ordered_key((p.x < q.x ? q.x : p.x) + tol), ops::ordered_key((p.y < q.y ? q.y : p.y) + tol)};
    }
    for (std::size_t k = 0; k < b.size(); ++k) {
        const Point v = b[k];
        vertex_boxes[k] = {ops::ordered_key(v.x), ops::ordered_key(v.y), ops::ordered_key(v.x), ops::ordered_key(v.y)};
    }
    std::vector<std::pair<std::uint32_t, double>> cuts;  // (edge, parameter along it)
    ops::overlapping_pairs(std::span<const ops::IBox>(edge_boxes), std::span<const ops::IBox>(vertex_boxes),
                           [&](std::uint32_t i, std::uint32_t k) {
                               const Point p = a[i], q = a[(i + 1) % na], v = b[k];
                               if (distance(v, p) <= tol || distance(v, q) <= tol) return;
                               if (!(distance_to_segment(v, p, q) <= tol)) return;
                               const Point d = q - p;
                               cuts.emplace_back(i, dot(v - p, d) / dot(d, d));  // in (0, 1): v is off both ends
                           });
    std::sort(cuts.begin(), cuts.end());
    Sides s;
    const auto read = [&](Point p, Point q, double t0, double t1) {
        const Point m = p + (0.5 * (t0 + t1)) * (q - p);
        if (in_b.near_boundary(m, tol)) s.on = true;
        else if (in_b.odd_crossings(m)) s.inside = true;
        else s.outside = true;
    };
    std::size_t c = 0;
    for (std::size_t i = 0; i < na && !(s.inside && s.outside); ++i) {
        const Point p = a[i], q = a[(i + 1) % na];
        double t0 = 0.0;
        for (; c < cuts.size() && cuts[c].first == i; ++c) {
            if (cuts[c].second > t0) read(p, q, t0, cuts[c].second);
            t0 = cuts[c].second;
        }
        read(p, q, t0, 1.0);
    }
    return s;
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

RingRelation relate(std::span<const Point> a, std::span<const Point> b, double tol) {
    a = open_view(a);
    b = open_view(b);
    if (cross_each_other(a, b, tol)) return RingRelation::Overlapping;
    const RingIndex in_a(a), in_b(b);
    const Sides of_a = sides_of(a, b, in_b, tol), of_b = sides_of(b, a, in_a, tol);
    if ((of_a.inside && of_a.outside) || (of_b.inside && of_b.outside) || (of_a.inside && of_b.inside))
        return RingRelation::Overlapping;
    // A closed boundary that lies on another's is that boundary.
    if ((!of_a.inside && !of_a.outside) || (!of_b.inside && !of_b.outside)) return RingRelation::Same;
    if (of_a.inside) return RingRelation::FirstInside;
    if (of_b.inside) return RingRelation::SecondInside;
    return RingRelation::Apart;
}

bool ring_within(std::span<const Point> a, std::span<const Point> b, double tol) {
    a = open_view(a);
    b = open_view(b);
    if (a.empty() || b.size() < 3) return false;
    // Every vertex by the even-odd test, the boundary read only where that test cannot tell: for
    // the first vertex inside, and for a vertex outside.
    bool clear_inside = false;
    for (const Point& p : a) {
        if (odd_crossings(p, b)) {
            clear_inside = clear_inside || !near_boundary(p, b, tol);
            continue;
        }
        if (!near_boundary(p, b, tol)) return false;
    }
    if (clear_inside) return true;
    // Every vertex on the boundary of `b`: the stretches between them tell.
    if (a.size() < 3) return true;
    const RingRelation r = relate(a, b, tol);
    return r == RingRelation::FirstInside || r == RingRelation::Same;
}

std::optional<std::pair<std::size_t, std::size_t>> first_overlap(std::span<const std::span<const Point>> rings,
                                                                 double tol, double min_area, Nesting nesting) {
    std::vector<ops::IBox> boxes;
    std::vector<std::size_t> ring_of;
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const std::span<const Point> ring = open_view(rings[r]);
        if (ring.size() < 3 || !(std::fabs(signed_area(ring)) > min_area)) continue;
        const Bounds box = finite_bounds(ring);
        boxes.push_back({ops::ordered_key(box.xmin - tol), ops::ordered_key(box.ymin - tol), ops::ordered_key(box.xmax + tol),
                         ops::ordered_key(box.ymax + tol)});
        ring_of.push_back(r);
    }
    if (boxes.size() < 2) return std::nullopt;
    std::optional<std::pair<std::size_t, std::size_t>> first;  // (later, earlier)
    ops::overlapping_pairs(std::span<const ops::IBox>(boxes), [&](std::uint32_t i, std::uint32_t j) {
        const std::pair<std::size_t, std::size_t> pair{std::max(ring_of[i], ring_of[j]), std::min(ring_of[i], ring_of[j])};
        if (first && !(pair < *first)) return;
        const RingRelation r = relate(rings[pair.first], rings[pair.second], tol);
        if (r == RingRelation::Overlapping || r == RingRelation::Same || (nesting == Nesting::Overlaps && r != RingRelation::Apart))
            first = pair;
    });
    if (!first) return std::nullopt;
    return std::pair{first->second, first->first};
}

}  // namespace tavrix::planar
