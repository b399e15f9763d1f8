#include "clearance.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "tavrix/planar.hpp"

namespace tavrix::rc::ec2::placement_detail {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Up to this many points every pair is compared; beyond, only the pairs of neighbouring cells.
constexpr std::size_t kPairwisePoints = 64;

double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }

// Narrows [s0, s1] to the s with lo < c0 + cs s < hi; false when nothing is left.
bool narrow_to_slab(double c0, double cs, double lo, double hi, double& s0, double& s1) {
    if (cs == 0.0) return lo < c0 && c0 < hi;
    double a = (lo - c0) / cs, b = (hi - c0) / cs;
    if (a > b) std::swap(a, b);
    s0 = std::fmax(s0, a);
    s1 = std::fmin(s1, b);
    return s0 < s1;
}

// The open stretch of s where m + s t (t a unit vector) lies closer than r to the segment a-b:
// the line through the segment's stadium, the union of its band and its two end discs, which is
// one stretch since the stadium is convex.
std::optional<Piece> within_reach(Point m, Point t, Point a, Point b, double r) {
    double lo = kInf, hi = -kInf;
    const auto take = [&](double l, double h) {
        if (!(l < h)) return;
        lo = std::fmin(lo, l);
        hi = std::fmax(hi, h);
    };
    for (const Point c : {a, b}) {
        const Point w = c - m;
        const double off = cross(t, w);  // without the cancellation of |w|^2 - along^2
        const double room = r * r - off * off;
        if (room > 0.0) {
            const double along = planar::dot(w, t), root = std::sqrt(room);
            take(along - root, along + root);
        }
    }
    const double length = planar::distance(a, b);
    if (length > 0.0) {
        const Point e = (b - a) / length;
        const Point across{-e.y, e.x};
        const Point from_a = m - a;
        double s0 = -kInf, s1 = kInf;
        if (narrow_to_slab(planar::dot(from_a, across), planar::dot(t, across), -r, r, s0, s1) &&
            narrow_to_slab(planar::dot(from_a, e), planar::dot(t, e), 0.0, length, s0, s1))
            take(s0, s1);
    }
    if (!(lo < hi)) return std::nullopt;
    return Piece{lo, hi};
}

}  // namespace

Clearance::Clearance(const ConcreteSection& section)
    : outer_(planar::open_view(section.outer)), outer_index_(section.outer) {
    const auto add_ring = [&](std::span<const Point> ring) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Point a = ring[i], b = ring[(i + 1) % ring.size()];
            Bounds box = Bounds::none();
            const Point ends[] = {a, b};
            box.widen(ends);
            edges_.push_back({a, b, box});
            tallest_ = std::fmax(tallest_, box.ymax - box.ymin);
        }
    };
    add_ring(outer_);
    for (const std::vector<Point>& hole : section.holes) {
        if (planar::distinct_points(hole) < 3) continue;
        holes_.push_back(planar::open_view(hole));
        add_ring(holes_.back());
    }
    for (const std::span<const Point> hole : holes_) hole_index_.emplace_back(hole);
    std::sort(edges_.begin(), edges_.end(), [](const Edge& x, const Edge& y) { return x.box.ymin < y.box.ymin; });
    extent_ = planar::extent(planar::finite_bounds(outer_));
}

double Clearance::slack(double cover) const { return 1e-9 * std::fmax(cover, extent_); }

bool Clearance::inside(Point p) const {
    if (!outer_index_.odd_crossings(p)) return false;
    return std::ranges::none_of(hole_index_, [&](const planar::RingIndex& h) { return h.odd_crossings(p); });
}

std::vector<Piece> Clearance::admissible(Point m, Point t, double h, double cover) const {
    const double reach = cover - slack(cover);
    const Point p0 = m - h * t, p1 = m + h * t;
    const double xlo = std::fmin(p0.x, p1.x) - cover, xhi = std::fmax(p0.x, p1.x) + cover;
    const double ylo = std::fmin(p0.y, p1.y) - cover, yhi = std::fmax(p0.y, p1.y) + cover;
    // The faces whose boxes come within reach of the line's: their lower ends lie within the
    // tallest face's height below the line's box.
    auto first = std::lower_bound(edges_.begin(), edges_.end(), ylo - tallest_,
                                  [](const Edge& e, double y) { return e.box.ymin < y; });
    std::vector<Piece> cut;
    for (auto it = first; it != edges_.end() && it->box.ymin <= yhi; ++it) {
        const Bounds& box = it->box;
        if (box.ymax < ylo || box.xmax < xlo || box.xmin > xhi) continue;
        // A face that comes closer than the cover less its slack cuts the line where it comes
        // closer than the cover itself, so that the bars beside the cut keep the whole cover; one
        // that only reaches the cover within rounding (the face itself, a face square to it at
        // the segment's end) cuts nothing.
        if (!within_reach(m, t, it->a, it->b, reach)) continue;
        const std::optional<Piece> near = within_reach(m, t, it->a, it->b, cover);
        if (near && near->hi > -h && near->lo < h) cut.push_back(*near);
    }
    std::sort(cut.begin(), cut.end(), [](Piece x, Piece y) { return x.lo < y.lo; });
    std::vector<Piece> pieces;
    double from = -h;
    const auto keep = [&](double lo, double hi) {
        if (hi > lo || (h == 0.0 && hi == lo)) pieces.push_back({lo, hi});
    };
    for (const Piece& c : cut) {
        // The cuts are open: their ends still keep the reach.
        if (c.lo >= from) keep(from, c.lo);
        from = std::fmax(from, c.hi);
        if (from > h) break;
    }
    if (from <= h) keep(from, h);
    // A piece keeps the reach from every face, so it crosses none: one point tells whether all of
    // it lies in the concrete.
    std::erase_if(pieces, [&](Piece piece) { return !inside(m + (0.5 * (piece.lo + piece.hi)) * t); });
    return pieces;
}

bool Clearance::keeps_cover(Point p, double reach) const {
    if (!outer_index_.strictly_inside(p, reach)) return false;
    return std::ranges::none_of(hole_index_, [&](const planar::RingIndex& h) { return h.within(p, reach); });
}

Point Clearance::nearest_vertex(Point p) const {
    Point best = p;
    double shortest = kInf;
    for (const Edge& e : edges_) {
        const double d = planar::distance(p, e.a);
        if (d < shortest) {
            shortest = d;
            best = e.a;
        }
    }
    return best;
}

Spacing check_spacing(std::span<const Point> points, std::span<const std::uint64_t> group, double same, double other,
                      double of_interest, double slack) {
    Spacing out;
    const double cell = std::fmax(std::fmax(same, other), of_interest);
    const auto compare = [&](std::size_t i, std::size_t j) {
        const double d = planar::distance(points[i], points[j]);
        if (d <= cell) out.closest = std::fmin(out.closest, d);
        const double limit = group[i] == group[j] ? same : other;
        if (d < limit - slack) out.clash = true;
    };
    const std::size_t n = points.size();
    if (n <= kPairwisePoints) {
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j) compare(i, j);
        return out;
    }
    // Cells of the largest distance of interest: a pair that close lies in neighbouring cells.
    const Bounds box = planar::finite_bounds(points);
    using Key = std::pair<std::int64_t, std::int64_t>;
    const auto key = [&](Point p) {
        return Key{static_cast<std::int64_t>(std::floor((p.x - box.xmin) / cell)),
                   static_cast<std::int64_t>(std::floor((p.y - box.ymin) / cell))};
    };
    std::vector<std::pair<Key, std::size_t>> cells(n);
    for (std::size_t i = 0; i < n; ++i) cells[i] = {key(points[i]), i};
    std::sort(cells.begin(), cells.end());
    for (std::size_t i = 0; i < n; ++i) {
        const Key k = key(points[i]);
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const Key look{k.first + dx, k.second + dy};
                auto it = std::lower_bound(cells.begin(), cells.end(), std::pair<Key, std::size_t>{look, 0});
                for (; it != cells.end() && it->first == look; ++it)
                    if (it->second > i) compare(i, it->second);
            }
        }
    }
    return out;
}

}  // namespace tavrix::rc::ec2::placement_detail
