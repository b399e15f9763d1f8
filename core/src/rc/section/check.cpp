// The refusal of a concrete section that no analysis can use: what the record stores as given
// (an outline, holes, regions, bars and tendons anywhere) is checked here, once, at the entry of
// every computation that reads it.
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tavrix/format.hpp"
#include "tavrix/material/checks.hpp"
#include "tavrix/planar.hpp"
#include "tavrix/rc/section.hpp"
#include "tavrix/ring_position.hpp"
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

bool encloses_area(double area, double extent) { return std::fabs(area) > kAreaFloor * extent * extent; }

// A hole or a region must lie within the outer contour: no vertex outside it, no edge across it.
Result<void> check_inside_outer(std::span<const Point> ring, std::size_t index, std::size_t holes,
                                const planar::RingIndex& outer, bool crosses, double tol) {
    const auto outside = std::count_if(ring.begin(), ring.end(), [&](const Point& p) { return !outer.within(p, tol); });
    if (!ring.empty() && static_cast<std::size_t>(outside) == ring.size())
        return fail(ErrorKind::DegeneratePolygon, ring_name(index, holes) + " lies outside the outer contour");
    if (outside > 0 || crosses)
        return fail(ErrorKind::DegeneratePolygon, ring_name(index, holes) + " crosses the outer contour");
    return {};
}

Result<void> check_self_crossing(const planar::RingCrossings& c, std::size_t ring, std::size_t holes) {
    if (!c.self[ring]) return {};
    return fail(ErrorKind::DegeneratePolygon, fill("{} crosses itself (edges {} and {})", ring_name(ring, holes),
                                                   std::to_string(c.self[ring]->first),
                                                   std::to_string(c.self[ring]->second)));
}

// Rings of one kind that overlap each other: "<kind> j overlaps <kind> i" for the first pair in
// the order of j then i. A ring that encloses no area adds nothing and overlaps nothing.
Result<void> check_overlaps(std::span<const std::span<const Point>> rings, const char* kind, planar::Nesting nesting,
                            double tol, double extent) {
    if (rings.size() < 2) return {};
    const auto pair = planar::first_overlap(rings, tol, kAreaFloor * extent * extent, nesting);
    if (!pair) return {};
    return fail(ErrorKind::DegeneratePolygon, fill("{} {} overlaps {} {}", kind, std::to_string(pair->second), kind,
                                                   std::to_string(pair->first)));
}

// A hole that partly overlaps a region would remove the wrong concrete from the part outside
// the region: "region r overlaps hole h" for the first such pair. A hole within a region (its
// concrete removed) and a region drawn on a hole's outline stay valid, as does a region within a
// hole, which the integration treats by its own rule.
Result<void> check_holes_against_regions(std::span<const std::span<const Point>> holes,
                                         std::span<const std::span<const Point>> regions, double tol, double extent) {
    if (holes.empty() || regions.empty()) return {};
    const auto meets = [tol](const Bounds& a, const Bounds& b) {
        return a.xmin <= b.xmax + tol && b.xmin <= a.xmax + tol && a.ymin <= b.ymax + tol && b.ymin <= a.ymax + tol;
    };
    const auto usable = [&](std::span<const Point> ring) {
        return ring.size() >= 3 && encloses_area(planar::signed_area(ring), extent);
    };
    std::vector<Bounds> hole_boxes;
    hole_boxes.reserve(holes.size());
    for (const auto& h : holes) hole_boxes.push_back(planar::finite_bounds(h));
    for (std::size_t r = 0; r < regions.size(); ++r) {
        if (!usable(regions[r])) continue;
        const Bounds box = planar::finite_bounds(regions[r]);
        for (std::size_t h = 0; h < holes.size(); ++h) {
            if (!usable(holes[h]) || !meets(box, hole_boxes[h])) continue;
            if (planar::relate(regions[r], holes[h], tol) == planar::RingRelation::Overlapping)
                return fail(ErrorKind::DegeneratePolygon,
                            fill("region {} overlaps hole {}", std::to_string(r), std::to_string(h)));
        }
    }
    return {};
}

std::string at(double x, double y) { return fill("({}, {})", fmt_num(x), fmt_num(y)); }

// The outline and the holes, indexed once for every bar and tendon that must lie in the concrete.
struct Concrete {
    const ConcreteSection& section;
    const planar::RingIndex& outer;
    std::vector<planar::RingIndex> holes;
    double tol;
    double extent;

    Concrete(const ConcreteSection& s, const planar::RingIndex& outer_index, double tolerance, double box_extent)
        : section(s), outer(outer_index), tol(tolerance), extent(box_extent) {
        holes.reserve(s.holes.size());
        for (const auto& hole : s.holes) holes.emplace_back(hole);
    }

    // Nothing when the point (finite) lies in the concrete or on its boundary; otherwise the
    // refusal of the item `name` there: "<name> at (x, y) lies outside the concrete<why>" or
    // "... lies inside hole {}<why>".
    Result<void> holds(const std::string& name, Point p, std::string_view why = {}) const {
        if (!outer.within(p, tol))
            return fail(ErrorKind::UnsupportedOperation,
                        name + " at " + at(p.x, p.y) + " lies outside the concrete" + std::string(why));
        for (std::size_t h = 0; h < holes.size(); ++h)
            if (holes[h].strictly_inside(p, tol))
                return fail(ErrorKind::UnsupportedOperation, name + " at " + at(p.x, p.y) + " lies inside hole " +
                                                                 std::to_string(h) + std::string(why));
        return {};
    }

    // Whether the disc of radius r about `c` lies in the concrete: its centre in the concrete and
    // no boundary nearer to it than r (within the tolerance). A hole that encloses no area removes
    // nothing and is passed over, as the integration passes over it.
    bool holds_disc(Point c, double r) const {
        if (!holds("", c)) return false;
        const auto clear = [&](std::span<const Point> ring) { return distance_to_ring(c, ring) >= r - tol; };
        if (!clear(section.outer)) return false;
        for (const auto& hole : section.holes) {
            if (hole.size() < 3 || !encloses_area(planar::signed_area(hole), extent)) continue;
            if (!clear(hole)) return false;
        }
        return true;
    }

    static double distance_to_ring(Point p, std::span<const Point> ring) {
        double d = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < ring.size(); ++i)
            d = std::fmin(d, planar::distance_to_segment(p, ring[i], ring[(i + 1) % ring.size()]));
        return d;
    }
};

Result<void> check_bars(const ConcreteSection& s, const Concrete& concrete) {
    const auto name = [](std::size_t i) { return "bar " + std::to_string(i); };
    for (std::size_t i = 0; i < s.bars.size(); ++i) {
        const Bar& b = s.bars[i];
        // A bar of zero area is a candidate position for sizing; a negative one no law can carry.
        if (!(std::isfinite(b.area) && b.area >= 0.0))
            return material::require_finite_non_negative(name(i) + " area", b.area);
        const Point p{b.x, b.y};
        if (!finite(p)) return check_finite_point(ErrorKind::UnsupportedOperation, name(i) + " position", b.x, b.y);
        if (auto ok = concrete.holds(name(i), p); !ok) return ok;
    }
    return {};
}

// A direction on the unit circle within rounding (a unit vector written in decimals) lies in the
// plane of the section; beyond it the force factor sqrt(1 - alpha_y^2 - alpha_z^2) is imaginary.
constexpr double kUnitDiscRounding = 1e-12;

bool usable(const Tendon& t, const Concrete& concrete) {
    return std::isfinite(t.area) && t.area >= 0.0 && finite({t.x, t.y}) && std::isfinite(t.duct_dia) &&
           std::isfinite(t.alpha_y) && std::isfinite(t.alpha_z) &&
           std::hypot(t.alpha_y, t.alpha_z) <= 1.0 + kUnitDiscRounding &&
           (t.bond != Bond::Bonded || concrete.holds("", {t.x, t.y})) &&
           (t.duct_dia <= 0.0 || concrete.holds_disc({t.x, t.y}, t.duct_dia / 2.0));
}

// Tendons may lie outside the concrete (external prestress), unless bonded to it; their numbers
// must be finite, their area not negative, their direction within the unit disc, and a duct, the
// hole the net section deducts, must lie in the concrete.
Result<void> check_tendons(const ConcreteSection& s, const Concrete& concrete) {
    for (std::size_t i = 0; i < s.tendons.size(); ++i) {
        const Tendon& t = s.tendons[i];
        if (usable(t, concrete)) continue;
        const std::string name = "tendon " + std::to_string(i);
        if (auto ok = material::first_refusal(
                {material::require_finite(name + " area", t.area),
                 check_finite_point(ErrorKind::UnsupportedOperation, name + " position", t.x, t.y),
                 material::require_finite(name + " duct diameter duct_dia", t.duct_dia),
                 material::require_finite(name + " direction alpha_y", t.alpha_y),
                 material::require_finite(name + " direction alpha_z", t.alpha_z),
                 material::require_finite_non_negative(name + " area", t.area)});
            !ok)
            return ok;
        if (std::hypot(t.alpha_y, t.alpha_z) > 1.0 + kUnitDiscRounding)
            return fail(ErrorKind::UnsupportedOperation,
                        name + " direction (alpha_y, alpha_z) must lie within the unit disc, got " +
                            at(t.alpha_y, t.alpha_z));
        if (t.bond == Bond::Bonded)
            if (auto ok = concrete.holds(name, {t.x, t.y}, " (only an unbonded tendon may)"); !ok) return ok;
        return fail(ErrorKind::UnsupportedOperation, fill("{} duct of diameter {} at {} does not lie inside the "
                                                          "concrete",
                                                          name, fmt_num(t.duct_dia), at(t.x, t.y)));
    }
    return {};
}

}  // namespace

Result<void> ConcreteSection::check() const {
    const std::string outer_name = "outer contour";
    if (auto ok = check_vertices(outer, 0, holes.size()); !ok) return ok;
    if (const std::size_t distinct = planar::distinct_points(outer); distinct < 3)
        return fail(ErrorKind::DegeneratePolygon,
                    fill("{} has {} distinct vertices (minimum 3)", outer_name, std::to_string(distinct)));
    // Every vertex is finite from here on.
    const Bounds box = planar::finite_bounds(outer);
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
    const planar::RingCrossings crossings = planar::find_crossings(rings, tol);
    if (auto ok = check_self_crossing(crossings, 0, holes.size()); !ok) return ok;
    // One index of the outline locates the vertices of holes and regions and the bars, each
    // against the few edges of its height slab.
    const planar::RingIndex outer_index(outer);
    double net_area = outer_area;
    for (std::size_t r = 1; r < rings.size(); ++r) {
        if (auto ok = check_self_crossing(crossings, r, holes.size()); !ok) return ok;
        if (auto ok = check_inside_outer(rings[r], r, holes.size(), outer_index, crossings.with_first[r], tol); !ok)
            return ok;
        if (r <= holes.size()) net_area -= std::fabs(planar::signed_area(rings[r]));
    }
    // Each hole is removed once from the concrete, and each region replaces the concrete of the
    // innermost region that holds it: holes may touch but not overlap, regions may also nest, and
    // a hole lies within a region or apart from it.
    const std::span<const std::span<const Point>> hole_rings(rings.begin() + 1, holes.size());
    const std::span<const std::span<const Point>> region_rings(rings.begin() + 1 + holes.size(), regions.size());
    if (auto ok = check_overlaps(hole_rings, "hole", planar::Nesting::Overlaps, tol, extent); !ok) return ok;
    if (auto ok = check_overlaps(region_rings, "region", planar::Nesting::Allowed, tol, extent); !ok) return ok;
    if (auto ok = check_holes_against_regions(hole_rings, region_rings, tol, extent); !ok) return ok;
    if (!encloses_area(net_area, extent))
        return fail(ErrorKind::NonPositiveArea, outer_name + " less its holes encloses no area");
    if (bars.empty() && tendons.empty()) return {};
    const Concrete concrete(*this, outer_index, tol, extent);
    if (auto ok = check_bars(*this, concrete); !ok) return ok;
    return check_tendons(*this, concrete);
}

}  // namespace tavrix::rc
