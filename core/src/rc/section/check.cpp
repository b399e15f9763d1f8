// The refusal of a concrete section that no analysis can use: what the record stores as given
// (an outline, holes, regions, bars and tendons anywhere) is checked here, once, at the entry of
// every computation that reads it.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ops/box_sweep.hpp"
#include "tavrix/format.hpp"
#include "tavrix/material/checks.hpp"
#include "tavrix/planar.hpp"
#include "tavrix/rc/section.hpp"
#include "tavrix/user_number.hpp"

namespace tavrix::rc {
namespace {

// A ring thinner than a billionth of its extent encloses no area: the rounding of collinear
// points drawn far from the origin leaves more than that.
constexpr double kAreaFloor = 1e-9;

std::string ring_name(std::size_t ring, std::size_t holes) {
    if (ring == 0) return "outer contour";
    if (ring <= holes) return "hole " + std::to_string(ring - 1);
    return "region " + std::to_string(ring - 1 - holes);
}

// A name is written only for a refusal: the check runs at the entry of every analysis.
bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

Result<void> check_vertices(std::span<const Point> ring, std::size_t index, std::size_t holes) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Point& p = ring[i];
        if (finite(p)) continue;
        return check_finite_point(ErrorKind::DegeneratePolygon,
                                  ring_name(index, holes) + " vertex " + std::to_string(i), p.x, p.y);
    }
    return {};
}

// How many distinct points the ring has, counted up to 3.
std::size_t distinct_points(std::span<const Point> ring) {
    std::optional<Point> first, second;
    for (const Point& p : ring) {
        if (!first) first = p;
        else if (p == *first) continue;
        else if (!second) second = p;
        else if (!(p == *second)) return 3;
    }
    return second ? 2 : first ? 1 : 0;
}

bool encloses_area(double area, double extent) { return std::fabs(area) > kAreaFloor * extent * extent; }

// Up to this many edges the crossings are found by a plain sweep, each edge against the edges
// open at its start; beyond, through the geometry's sweep of boxes.
constexpr std::size_t kPlainSweepEdges = 512;

// An integer that orders as the finite double `v` does (the bits of a negative double run the
// other way), so that boxes of doubles meet exactly when their keys do.
std::int64_t ordered_key(double v) {
    const auto bits = std::bit_cast<std::int64_t>(v + 0.0);  // -0 as +0
    return bits >= 0 ? bits : std::numeric_limits<std::int64_t>::min() - bits;
}

// One edge of a ring, with its box, for the sweep of crossings.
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

// Whether the two edges cross each other at a point inside both, each one's ends clearly on
// opposite sides of the other's line. Edges that meet at an end or touch (a vertex on an edge,
// a shared stretch) do not cross: rings that touch themselves or the outline there keep their
// area and their integrals.
bool cross(const Edge& e, const Edge& f, double tol) {
    if (side(e, f.a, tol) * side(e, f.b, tol) >= 0) return false;
    return side(f, e.a, tol) * side(f, e.b, tol) < 0;
}

// The first crossing found of each ring with itself and with the outer contour (ring 0).
struct Crossings {
    std::vector<std::optional<std::pair<std::uint32_t, std::uint32_t>>> self;  // edge indices
    std::vector<bool> with_outer;
};

Crossings find_crossings(std::span<const std::span<const Point>> rings, double tol) {
    std::vector<Edge> edges;
    std::size_t count = 0;
    for (const auto& ring : rings) count += ring.size();
    edges.reserve(count);
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const std::span<const Point> ring = planar::open_view(rings[r]);
        if (ring.size() < 3) continue;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Point a = ring[i], b = ring[(i + 1) % ring.size()];
            const double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
            if (!(length > 0.0)) continue;
            // Finite vertices (checked first): plain comparisons.
            edges.push_back({a, b, (a.x < b.x ? a.x : b.x) - tol, (a.x < b.x ? b.x : a.x) + tol,
                             (a.y < b.y ? a.y : b.y) - tol, (a.y < b.y ? b.y : a.y) + tol, length,
                             static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(i)});
        }
    }
    Crossings out{std::vector<std::optional<std::pair<std::uint32_t, std::uint32_t>>>(rings.size()),
                  std::vector<bool>(rings.size(), false)};
    // A pair of edges whose boxes meet: a crossing of a ring with itself or with the outline.
    const auto consider = [&](const Edge& e, const Edge& f) {
        const bool same = f.ring == e.ring, outer = (f.ring == 0) != (e.ring == 0);
        if (!same && !outer) return;  // holes and regions among themselves are not compared
        // Consecutive edges of a ring meet at their shared end: they do not cross.
        if (same && (f.index + 1 == e.index || e.index + 1 == f.index)) return;
        if (!cross(e, f, tol)) return;
        if (same) {
            auto& first = out.self[e.ring];
            const std::pair<std::uint32_t, std::uint32_t> pair{std::min(e.index, f.index), std::max(e.index, f.index)};
            if (!first || pair < *first) first = pair;
        } else {
            out.with_outer[std::max(e.ring, f.ring)] = true;
        }
    };
    if (edges.size() > kPlainSweepEdges) {
        // Many edges: the pairs of meeting boxes from the geometry's sweep over y-intervals, whose
        // cost grows with the pairs that meet rather than with every pair open at once (the teeth
        // of a comb). The boxes keep their order as integer keys.
        std::vector<ops::IBox> boxes(edges.size());
        for (std::size_t k = 0; k < edges.size(); ++k) {
            const Edge& e = edges[k];
            boxes[k] = {ordered_key(e.xmin), ordered_key(e.ymin), ordered_key(e.xmax), ordered_key(e.ymax)};
        }
        ops::overlapping_pairs(std::span<const ops::IBox>(boxes),
                               [&](std::uint32_t i, std::uint32_t j) { consider(edges[i], edges[j]); });
        return out;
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
    return out;
}

bool near_boundary(Point p, std::span<const Point> ring, double tol) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i)
        if (planar::distance_to_segment(p, ring[i], ring[(i + 1) % n]) <= tol) return true;
    return false;
}

// Inside the ring or within `tol` of its boundary: a point on the outline is inside.
bool within(Point p, std::span<const Point> ring, double tol) {
    return planar::odd_crossings(p, ring) || near_boundary(p, ring, tol);
}

// The even-odd test of many points against one ring, each point reading only the edges that
// span its height: the ring's height cut into as many slabs as it has edges, each slab listing
// the edges that reach into it. A point tested against every edge would cost the bars of a
// circular column times its edges at the entry of every analysis.
class RingIndex {
public:
    explicit RingIndex(std::span<const Point> ring) : ring_(planar::open_view(ring)) {
        const std::size_t n = ring_.size();
        if (n < 3) return;
        // Every vertex is finite (checked first): plain comparisons, no NaN to pass over.
        for (const Point& p : ring_) {
            box_.ymin = p.y < box_.ymin ? p.y : box_.ymin;
            box_.ymax = p.y > box_.ymax ? p.y : box_.ymax;
        }
        const double h = box_.ymax - box_.ymin;
        slabs_ = n;
        scale_ = h > 0.0 ? static_cast<double>(n) / h : 0.0;
        // Edges that span many slabs (the tall teeth of a comb) would list each of them: past a
        // few entries per edge the index is not built and every edge is read.
        std::size_t entries = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double ya = ring_[i].y, yb = ring_[(i + 1) % n].y;
            entries += slab(ya < yb ? yb : ya) - slab(ya < yb ? ya : yb) + 1;
        }
        if (entries > kEntriesPerEdge * n) {
            slabs_ = 0;
            return;
        }
        first_.assign(slabs_ + 1, 0);
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                for (std::size_t k = 0; k < slabs_; ++k) first_[k + 1] += first_[k];
                edges_.resize(first_[slabs_]);
                fill_ = std::vector<std::uint32_t>(first_.begin(), first_.end() - 1);
            }
            for (std::size_t i = 0; i < n; ++i) {
                const Point& a = ring_[i];
                const Point& b = ring_[(i + 1) % n];
                const std::size_t lo = slab(a.y < b.y ? a.y : b.y), hi = slab(a.y < b.y ? b.y : a.y);
                for (std::size_t k = lo; k <= hi; ++k) {
                    if (pass == 0) ++first_[k + 1];
                    else edges_[fill_[k]++] = static_cast<std::uint32_t>(i);
                }
            }
        }
    }

    // planar::odd_crossings over the edges that span p's height, which is the same parity.
    bool odd_crossings(Point p) const {
        if (slabs_ == 0) return planar::odd_crossings(p, ring_);
        if (!(p.y >= box_.ymin && p.y <= box_.ymax)) return false;
        const std::size_t k = slab(p.y);
        bool inside = false;
        const std::size_t n = ring_.size();
        for (std::uint32_t e = first_[k]; e < first_[k + 1]; ++e) {
            const std::size_t i = edges_[e];
            if (planar::ray_crosses(p, ring_[i], ring_[(i + 1) % n])) inside = !inside;
        }
        return inside;
    }

    // Inside the ring or within `tol` of its boundary: a point on the outline is inside.
    bool within(Point p, double tol) const { return odd_crossings(p) || near_boundary(p, ring_, tol); }

    // Strictly inside the ring, farther than `tol` from its boundary.
    bool strictly_inside(Point p, double tol) const { return odd_crossings(p) && !near_boundary(p, ring_, tol); }

private:
    // The slab of height y; the conversion truncates, which for a height at or above the
    // ring's lowest is the floor.
    std::size_t slab(double y) const {
        const double k = (y - box_.ymin) * scale_;
        return k > 0.0 ? static_cast<std::size_t>(std::min(k, static_cast<double>(slabs_ - 1))) : 0;
    }

    static constexpr std::size_t kEntriesPerEdge = 16;

    std::span<const Point> ring_;
    Bounds box_ = Bounds::none();
    std::size_t slabs_ = 0;  // 0: no index, every edge read
    double scale_ = 0.0;
    std::vector<std::uint32_t> first_, fill_, edges_;
};

// A hole or a region must lie within the outer contour: no vertex outside it, no edge across it.
Result<void> check_inside_outer(std::span<const Point> ring, std::size_t index, std::size_t holes,
                                std::span<const Point> outer, bool crosses, double tol) {
    const auto outside = std::count_if(ring.begin(), ring.end(), [&](const Point& p) { return !within(p, outer, tol); });
    if (!ring.empty() && static_cast<std::size_t>(outside) == ring.size())
        return fail(ErrorKind::DegeneratePolygon, ring_name(index, holes) + " lies outside the outer contour");
    if (outside > 0 || crosses)
        return fail(ErrorKind::DegeneratePolygon, ring_name(index, holes) + " crosses the outer contour");
    return {};
}

Result<void> check_self_crossing(const Crossings& c, std::size_t ring, std::size_t holes) {
    if (!c.self[ring]) return {};
    return fail(ErrorKind::DegeneratePolygon, fill("{} crosses itself (edges {} and {})", ring_name(ring, holes),
                                                   std::to_string(c.self[ring]->first),
                                                   std::to_string(c.self[ring]->second)));
}

std::string at(double x, double y) { return fill("({}, {})", fmt_num(x), fmt_num(y)); }

Result<void> check_bars(const ConcreteSection& s, double tol) {
    if (s.bars.empty()) return {};
    const RingIndex outer(s.outer);
    std::vector<RingIndex> holes;
    holes.reserve(s.holes.size());
    for (const auto& hole : s.holes) holes.emplace_back(hole);
    const auto name = [](std::size_t i) { return "bar " + std::to_string(i); };
    for (std::size_t i = 0; i < s.bars.size(); ++i) {
        const Bar& b = s.bars[i];
        // A bar of zero area is a candidate position for sizing; a negative one no law can carry.
        if (!(std::isfinite(b.area) && b.area >= 0.0))
            return material::require_finite_non_negative(name(i) + " area", b.area);
        const Point p{b.x, b.y};
        if (!finite(p)) return check_finite_point(ErrorKind::UnsupportedOperation, name(i) + " position", b.x, b.y);
        if (!outer.within(p, tol))
            return fail(ErrorKind::UnsupportedOperation, name(i) + " at " + at(b.x, b.y) + " lies outside the concrete");
        for (std::size_t h = 0; h < holes.size(); ++h)
            if (holes[h].strictly_inside(p, tol))
                return fail(ErrorKind::UnsupportedOperation,
                            name(i) + " at " + at(b.x, b.y) + " lies inside hole " + std::to_string(h));
    }
    return {};
}

// Tendons may lie outside the concrete (external prestress); their numbers must be finite.
Result<void> check_tendons(const ConcreteSection& s) {
    for (std::size_t i = 0; i < s.tendons.size(); ++i) {
        const Tendon& t = s.tendons[i];
        if (std::isfinite(t.area) && finite({t.x, t.y}) && std::isfinite(t.duct_dia) && std::isfinite(t.alpha_y) &&
            std::isfinite(t.alpha_z))
            continue;
        const std::string name = "tendon " + std::to_string(i);
        return material::first_refusal(
            {material::require_finite(name + " area", t.area),
             check_finite_point(ErrorKind::UnsupportedOperation, name + " position", t.x, t.y),
             material::require_finite(name + " duct diameter duct_dia", t.duct_dia),
             material::require_finite(name + " direction alpha_y", t.alpha_y),
             material::require_finite(name + " direction alpha_z", t.alpha_z)});
    }
    return {};
}

}  // namespace

Result<void> ConcreteSection::check() const {
    const std::string outer_name = "outer contour";
    if (auto ok = check_vertices(outer, 0, holes.size()); !ok) return ok;
    if (const std::size_t distinct = distinct_points(outer); distinct < 3)
        return fail(ErrorKind::DegeneratePolygon,
                    fill("{} has {} distinct vertices (minimum 3)", outer_name, std::to_string(distinct)));
    // Every vertex is finite from here on: the box by plain comparisons.
    Bounds box = Bounds::none();
    for (const Point& p : outer) {
        box.xmin = p.x < box.xmin ? p.x : box.xmin;
        box.xmax = p.x > box.xmax ? p.x : box.xmax;
        box.ymin = p.y < box.ymin ? p.y : box.ymin;
        box.ymax = p.y > box.ymax ? p.y : box.ymax;
    }
    const double extent = planar::extent(box);
    const double outer_area = std::fabs(planar::signed_area(outer));
    if (!encloses_area(outer_area, extent))
        return fail(ErrorKind::NonPositiveArea, outer_name + " encloses no area");

    // Every ring in one list: the outer contour, the holes, the regions.
    std::vector<std::span<const Point>> rings{std::span<const Point>(outer)};
    for (const auto& hole : holes) rings.emplace_back(hole);
    for (const ConcreteRegion& region : regions) rings.emplace_back(region.polygon);
    for (std::size_t r = 1; r < rings.size(); ++r)
        if (auto ok = check_vertices(rings[r], r, holes.size()); !ok) return ok;

    const double tol = planar::snap_tolerance(box);
    const Crossings crossings = find_crossings(rings, tol);
    if (auto ok = check_self_crossing(crossings, 0, holes.size()); !ok) return ok;
    double net_area = outer_area;
    for (std::size_t r = 1; r < rings.size(); ++r) {
        if (auto ok = check_self_crossing(crossings, r, holes.size()); !ok) return ok;
        if (auto ok = check_inside_outer(rings[r], r, holes.size(), outer, crossings.with_outer[r], tol); !ok)
            return ok;
        if (r <= holes.size()) net_area -= std::fabs(planar::signed_area(rings[r]));
    }
    if (!encloses_area(net_area, extent))
        return fail(ErrorKind::NonPositiveArea, outer_name + " less its holes encloses no area");
    if (auto ok = check_bars(*this, tol); !ok) return ok;
    return check_tendons(*this);
}

}  // namespace tavrix::rc
