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

#include "concrete_area.hpp"
#include "ops/box_sweep.hpp"
#include "tavrix/format.hpp"
#include "tavrix/material/checks.hpp"
#include "tavrix/planar.hpp"
#include "tavrix/rc/section.hpp"
#include "tavrix/ring_position.hpp"
#include "tavrix/user_number.hpp"

namespace tavrix::rc {
namespace {

using section_detail::ConcreteArea;
using section_detail::encloses_area;
using section_detail::kAreaFloor;
using section_detail::require_at_most;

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

// Nothing when the point (finite) lies in the concrete or on its boundary; otherwise the refusal
// of the item `name` there: "<name> at (x, y) lies outside the concrete<why>" or "... lies
// inside hole {}<why>".
Result<void> holds(const ConcreteArea& concrete, const std::string& name, Point p, std::string_view why = {}) {
    const auto outside = concrete.outside(p);
    if (!outside) return {};
    const std::string where = name + " at " + at(p.x, p.y);
    if (*outside == concrete.hole_count())
        return fail(ErrorKind::UnsupportedOperation, where + " lies outside the concrete" + std::string(why));
    return fail(ErrorKind::UnsupportedOperation,
                where + " lies inside hole " + std::to_string(*outside) + std::string(why));
}

Result<void> check_bars(const ConcreteSection& s, const ConcreteArea& concrete) {
    const auto name = [](std::size_t i) { return "bar " + std::to_string(i); };
    for (std::size_t i = 0; i < s.bars.size(); ++i) {
        const Bar& b = s.bars[i];
        // A bar of zero area is a candidate position for sizing; a negative one no law can carry.
        if (!(std::isfinite(b.area) && b.area >= 0.0))
            return material::require_finite_non_negative(name(i) + " area", b.area);
        if (b.area > kMaxSteelArea) return require_at_most(name(i) + " area", b.area, kMaxSteelArea);
        const Point p{b.x, b.y};
        if (!finite(p)) return check_finite_point(ErrorKind::UnsupportedOperation, name(i) + " position", b.x, b.y);
        if (auto ok = holds(concrete, name(i), p); !ok) return ok;
    }
    return {};
}

// A direction on the unit circle within rounding (a unit vector written in decimals) lies in the
// plane of the section; beyond it the force factor sqrt(1 - alpha_y^2 - alpha_z^2) is imaginary.
constexpr double kUnitDiscRounding = 1e-12;

bool usable(const Tendon& t, const ConcreteArea& concrete) {
    return std::isfinite(t.area) && t.area >= 0.0 && t.area <= kMaxSteelArea && finite({t.x, t.y}) &&
           std::isfinite(t.duct_dia) && t.duct_dia <= kMaxDiameter && std::isfinite(t.alpha_y) &&
           std::isfinite(t.alpha_z) && std::hypot(t.alpha_y, t.alpha_z) <= 1.0 + kUnitDiscRounding &&
           (t.bond != Bond::Bonded || concrete.holds({t.x, t.y})) &&
           (t.duct_dia <= 0.0 || concrete.clear_of_boundary({t.x, t.y}, t.duct_dia / 2.0));
}

// Tendons may lie outside the concrete (external prestress), unless bonded to it; their numbers
// must be finite, their area not negative, their direction within the unit disc, and a duct
// must lie wholly in the concrete (the hole the net section deducts) or wholly out of it (the
// sheath of an external tendon, which takes no concrete away): one across the boundary would
// take away concrete that is partly not there.
Result<void> check_tendons(const ConcreteSection& s, const ConcreteArea& concrete) {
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
                 material::require_finite_non_negative(name + " area", t.area),
                 require_at_most(name + " area", t.area, kMaxSteelArea),
                 require_at_most(name + " duct diameter duct_dia", t.duct_dia, kMaxDiameter)});
            !ok)
            return ok;
        if (std::hypot(t.alpha_y, t.alpha_z) > 1.0 + kUnitDiscRounding)
            return fail(ErrorKind::UnsupportedOperation,
                        name + " direction (alpha_y, alpha_z) must lie within the unit disc, got " +
                            at(t.alpha_y, t.alpha_z));
        const bool in_concrete = concrete.holds({t.x, t.y});
        if (t.bond == Bond::Bonded && !in_concrete)
            return holds(concrete, name, {t.x, t.y}, " (only an unbonded tendon may)");
        const char* side = in_concrete ? "inside" : "outside";
        return fail(ErrorKind::UnsupportedOperation, fill("{} duct of diameter {} at {} does not lie {} the concrete",
                                                          name, fmt_num(t.duct_dia), at(t.x, t.y), side));
    }
    return {};
}

// A duct: its tendon's index, centre, diameter and radius.
struct Duct {
    std::size_t tendon;
    Point c;
    double dia;
    double r;
};

// Whether two ducts overlap: centres nearer than the sum of the radii less the tolerance, so that
// ducts drawn touching stay valid wherever the section is drawn and however it is turned.
bool overlap(const Duct& a, const Duct& b, double tol) {
    return std::hypot(a.c.x - b.c.x, a.c.y - b.c.y) < a.r + b.r - tol;
}

// Whether two of the first `count` ducts overlap: a sweep over their boxes, stopped at the first
// overlap it meets. Ducts that overlap have boxes that meet, however their sums round.
bool any_overlap(std::span<const Duct> ducts, std::size_t count, double tol) {
    std::vector<ops::IBox> boxes(count);
    for (std::size_t k = 0; k < count; ++k) {
        const Duct& d = ducts[k];
        boxes[k] = {ops::ordered_key(d.c.x - d.r), ops::ordered_key(d.c.y - d.r), ops::ordered_key(d.c.x + d.r),
                    ops::ordered_key(d.c.y + d.r)};
    }
    bool found = false;
    ops::overlapping_pairs(std::span<const ops::IBox>(boxes), [&](std::uint32_t i, std::uint32_t j) {
        found = overlap(ducts[i], ducts[j], tol);
        return !found;
    });
    return found;
}

// Each duct takes its own concrete away: two that overlap would take the concrete between them
// twice. The first pair in the order of the later tendon then the earlier one, whatever the
// order a sweep meets them in: the fewest first ducts that hold an overlap, found by halving,
// end with the later duct of the pair, and the earlier one is the first duct it overlaps.
Result<void> check_duct_overlaps(const ConcreteSection& s, double tol) {
    std::vector<Duct> ducts;
    for (std::size_t i = 0; i < s.tendons.size(); ++i) {
        const Tendon& t = s.tendons[i];
        if (t.duct_dia > 0.0) ducts.push_back(Duct{i, {t.x, t.y}, t.duct_dia, t.duct_dia / 2.0});
    }
    if (ducts.size() < 2 || !any_overlap(ducts, ducts.size(), tol)) return {};
    std::size_t lo = 1, hi = ducts.size();  // the first lo ducts hold no overlap, the first hi do
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        (any_overlap(ducts, mid, tol) ? hi : lo) = mid;
    }
    const Duct& later = ducts[hi - 1];
    std::size_t k = 0;
    while (!overlap(ducts[k], later, tol)) ++k;
    return fail(ErrorKind::UnsupportedOperation,
                fill("tendon {} duct of diameter {} at {} overlaps the duct of tendon {}", std::to_string(later.tendon),
                     fmt_num(later.dia), at(later.c.x, later.c.y), std::to_string(ducts[k].tendon)));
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
    const ConcreteArea concrete(*this, outer_index);
    if (auto ok = check_bars(*this, concrete); !ok) return ok;
    if (auto ok = check_tendons(*this, concrete); !ok) return ok;
    return check_duct_overlaps(*this, tol);
}

}  // namespace tavrix::rc
