// The refusal of a concrete section that no analysis can use: what the record stores as given
// (an outline, holes, regions, bars and tendons anywhere) is checked here, once, at the entry of
// every computation that reads it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

Result<void> check_vertices(std::span<const Point> ring, const std::string& name) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Point& p = ring[i];
        auto ok = check_finite_point(ErrorKind::DegeneratePolygon, name + " vertex " + std::to_string(i), p.x, p.y);
        if (!ok) return ok;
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

double extent_of(std::span<const Point> ring) {
    Bounds box = Bounds::none();
    box.widen(ring);
    return planar::extent(box);
}

bool encloses_area(double area, double extent) { return std::fabs(area) > kAreaFloor * extent * extent; }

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
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const std::span<const Point> ring = planar::open_view(rings[r]);
        if (ring.size() < 3) continue;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Point a = ring[i], b = ring[(i + 1) % ring.size()];
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            if (!(length > 0.0)) continue;
            edges.push_back({a, b, std::fmin(a.x, b.x) - tol, std::fmax(a.x, b.x) + tol, std::fmin(a.y, b.y) - tol,
                             std::fmax(a.y, b.y) + tol, length, static_cast<std::uint32_t>(r),
                             static_cast<std::uint32_t>(i)});
        }
    }
    Crossings out{std::vector<std::optional<std::pair<std::uint32_t, std::uint32_t>>>(rings.size()),
                  std::vector<bool>(rings.size(), false)};
    // A sweep along x: each edge meets the edges whose x-range is still open at its start.
    std::sort(edges.begin(), edges.end(), [](const Edge& e, const Edge& f) {
        return e.xmin < f.xmin || (e.xmin == f.xmin && (e.ring < f.ring || (e.ring == f.ring && e.index < f.index)));
    });
    std::vector<const Edge*> open;
    for (const Edge& e : edges) {
        std::erase_if(open, [&](const Edge* f) { return f->xmax < e.xmin; });
        for (const Edge* f : open) {
            const bool same = f->ring == e.ring, outer = (f->ring == 0) != (e.ring == 0);
            if (!same && !outer) continue;  // holes and regions among themselves are not compared
            if (f->ymax < e.ymin || e.ymax < f->ymin || !cross(e, *f, tol)) continue;
            if (same) {
                auto& first = out.self[e.ring];
                const std::pair<std::uint32_t, std::uint32_t> pair{std::min(e.index, f->index),
                                                                   std::max(e.index, f->index)};
                if (!first || pair < *first) first = pair;
            } else {
                out.with_outer[std::max(e.ring, f->ring)] = true;
            }
        }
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

// Strictly inside the ring, farther than `tol` from its boundary.
bool strictly_inside(Point p, std::span<const Point> ring, double tol) {
    Bounds box = Bounds::none();
    box.widen(ring);
    if (p.x < box.xmin || p.x > box.xmax || p.y < box.ymin || p.y > box.ymax) return false;
    return planar::odd_crossings(p, ring) && !near_boundary(p, ring, tol);
}

// A hole or a region must lie within the outer contour: no vertex outside it, no edge across it.
Result<void> check_inside_outer(std::span<const Point> ring, const std::string& name, std::span<const Point> outer,
                                bool crosses, double tol) {
    const auto outside = std::count_if(ring.begin(), ring.end(), [&](const Point& p) { return !within(p, outer, tol); });
    if (!ring.empty() && static_cast<std::size_t>(outside) == ring.size())
        return fail(ErrorKind::DegeneratePolygon, name + " lies outside the outer contour");
    if (outside > 0 || crosses) return fail(ErrorKind::DegeneratePolygon, name + " crosses the outer contour");
    return {};
}

Result<void> check_self_crossing(const Crossings& c, std::size_t ring, const std::string& name) {
    if (!c.self[ring]) return {};
    return fail(ErrorKind::DegeneratePolygon, fill("{} crosses itself (edges {} and {})", name,
                                                   std::to_string(c.self[ring]->first),
                                                   std::to_string(c.self[ring]->second)));
}

std::string at(double x, double y) { return fill("({}, {})", fmt_num(x), fmt_num(y)); }

Result<void> check_bars(const ConcreteSection& s, double tol) {
    for (std::size_t i = 0; i < s.bars.size(); ++i) {
        const Bar& b = s.bars[i];
        const std::string name = "bar " + std::to_string(i);
        // A bar of zero area is a candidate position for sizing; a negative one no law can carry.
        if (auto ok = material::require_finite_non_negative(name + " area", b.area); !ok) return ok;
        if (auto ok = check_finite_point(ErrorKind::UnsupportedOperation, name + " position", b.x, b.y); !ok) return ok;
        const Point p{b.x, b.y};
        if (!within(p, s.outer, tol))
            return fail(ErrorKind::UnsupportedOperation, name + " at " + at(b.x, b.y) + " lies outside the concrete");
        for (std::size_t h = 0; h < s.holes.size(); ++h)
            if (strictly_inside(p, s.holes[h], tol))
                return fail(ErrorKind::UnsupportedOperation,
                            name + " at " + at(b.x, b.y) + " lies inside hole " + std::to_string(h));
    }
    return {};
}

// Tendons may lie outside the concrete (external prestress); their numbers must be finite.
Result<void> check_tendons(const ConcreteSection& s) {
    for (std::size_t i = 0; i < s.tendons.size(); ++i) {
        const Tendon& t = s.tendons[i];
        const std::string name = "tendon " + std::to_string(i);
        if (auto ok = material::require_finite(name + " area", t.area); !ok) return ok;
        if (auto ok = check_finite_point(ErrorKind::UnsupportedOperation, name + " position", t.x, t.y); !ok) return ok;
        if (auto ok = material::first_refusal({material::require_finite(name + " duct diameter duct_dia", t.duct_dia),
                                               material::require_finite(name + " direction alpha_y", t.alpha_y),
                                               material::require_finite(name + " direction alpha_z", t.alpha_z)});
            !ok)
            return ok;
    }
    return {};
}

}  // namespace

Result<void> ConcreteSection::check() const {
    const std::string outer_name = ring_name(0, holes.size());
    if (auto ok = check_vertices(outer, outer_name); !ok) return ok;
    if (const std::size_t distinct = distinct_points(outer); distinct < 3)
        return fail(ErrorKind::DegeneratePolygon,
                    fill("{} has {} distinct vertices (minimum 3)", outer_name, std::to_string(distinct)));
    const double extent = extent_of(outer);
    const double outer_area = std::fabs(planar::signed_area(outer));
    if (!encloses_area(outer_area, extent)) return fail(ErrorKind::NonPositiveArea, outer_name + " encloses no area");

    // Every ring in one list: the outer contour, the holes, the regions.
    std::vector<std::span<const Point>> rings{std::span<const Point>(outer)};
    for (const auto& hole : holes) rings.emplace_back(hole);
    for (const ConcreteRegion& region : regions) rings.emplace_back(region.polygon);
    for (std::size_t r = 1; r < rings.size(); ++r)
        if (auto ok = check_vertices(rings[r], ring_name(r, holes.size())); !ok) return ok;

    Bounds box = Bounds::none();
    box.widen(outer);
    const double tol = planar::snap_tolerance(box);
    const Crossings crossings = find_crossings(rings, tol);
    if (auto ok = check_self_crossing(crossings, 0, outer_name); !ok) return ok;
    double net_area = outer_area;
    for (std::size_t r = 1; r < rings.size(); ++r) {
        const std::string name = ring_name(r, holes.size());
        if (auto ok = check_self_crossing(crossings, r, name); !ok) return ok;
        if (auto ok = check_inside_outer(rings[r], name, outer, crossings.with_outer[r], tol); !ok) return ok;
        if (r <= holes.size()) net_area -= std::fabs(planar::signed_area(rings[r]));
    }
    if (!encloses_area(net_area, extent))
        return fail(ErrorKind::NonPositiveArea, outer_name + " less its holes encloses no area");
    if (auto ok = check_bars(*this, tol); !ok) return ok;
    return check_tendons(*this);
}

}  // namespace tavrix::rc
