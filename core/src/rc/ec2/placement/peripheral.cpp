// The peripheral ring: the outline offset inwards by the axis distance V, walked from the point
// nearest the outline's first vertex in the outline's own direction, with the bars evenly spaced
// along it and checked in straight line.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "clearance.hpp"
#include "placement_detail.hpp"
#include "tavrix/planar.hpp"

namespace tavrix::rc::ec2::placement_detail {
namespace {

// Steps per full turn of the round joins the inward offset draws about the re-entrant corners of
// the concrete. Their chords cut the arc: a bar that falls on one is pushed out onto the arc.
constexpr std::uint64_t kArcSteps = 64;

// Whether the open ring, in either orientation, never turns against its own sense: a simple ring
// (the section's check refuses any other) that does so is convex.
bool convex(std::span<const Point> ring) {
    const std::size_t m = ring.size();
    bool left = false, right = false;
    for (std::size_t i = 0; i < m; ++i) {
        const Point a = ring[i], b = ring[(i + 1) % m], c = ring[(i + 2) % m];
        const double turn = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        left = left || turn > 0.0;
        right = right || turn < 0.0;
    }
    return !(left && right);
}

// One ring of the offset, ready to walk: its points from the start, in the outline's direction,
// the length of each edge and the arc length at the start of each edge.
struct Walk {
    std::vector<Point> points;
    std::vector<double> edge;
    std::vector<double> cumulative;  // one more than the points: the last is the ring's length
    double from_anchor = 0.0;        // distance from the outline's first vertex to the start
};

// The walk of `ring` (open), reversed when the outline runs clockwise, starting at the vertex
// nearest `anchor`. Where several lie equally near within `tie` (an arc about the anchor), the
// first of their run in walking order, so that the start does not hang on rounding.
Walk make_walk(std::span<const Point> ring, Point anchor, bool reverse, double tie) {
    std::vector<Point> points(ring.begin(), ring.end());
    if (reverse) std::reverse(points.begin(), points.end());
    const std::size_t m = points.size();
    std::vector<double> d(m);
    for (std::size_t i = 0; i < m; ++i) d[i] = planar::distance(points[i], anchor);
    const double nearest = *std::min_element(d.begin(), d.end());
    std::size_t start = static_cast<std::size_t>(std::min_element(d.begin(), d.end()) - d.begin());
    for (std::size_t i = 0; i < m; ++i) {
        if (d[i] <= nearest + tie && !(d[(i + m - 1) % m] <= nearest + tie)) {
            start = i;
            break;
        }
    }
    std::rotate(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(start), points.end());
    Walk w{std::move(points), std::vector<double>(m), std::vector<double>(m + 1, 0.0), nearest};
    for (std::size_t i = 0; i < m; ++i) {
        w.edge[i] = planar::distance(w.points[i], w.points[(i + 1) % m]);
        w.cumulative[i + 1] = w.cumulative[i] + w.edge[i];
    }
    return w;
}

// n positions at arc lengths k P / n from the start, k = 0 ... n - 1.
std::vector<Point> walk_positions(const Walk& w, std::uint64_t n) {
    const std::size_t m = w.points.size();
    const double s = w.cumulative[m] / static_cast<double>(n);
    std::vector<Point> out;
    out.reserve(n);
    std::size_t edge = 0;
    for (std::uint64_t k = 0; k < n; ++k) {
        const double arc = static_cast<double>(k) * s;
        while (edge + 1 < m && !(arc <= w.cumulative[edge + 1] + 1e-9)) ++edge;
        const Point a = w.points[edge], b = w.points[(edge + 1) % m];
        const double t = std::clamp((arc - w.cumulative[edge]) / std::fmax(w.edge[edge], kTiny), 0.0, 1.0);
        out.push_back(a + t * (b - a));
    }
    return out;
}

}  // namespace

Result<PlacementResult> place_peripheral(const ConcreteSection& section, const ZoneSpec& zone, double target,
                                         double as_max, Stop stop) {
    Result<std::vector<double>> catalogue = admissible_catalogue(zone);
    if (!catalogue) return std::unexpected(std::move(catalogue.error()));
    const std::uint64_t n_b = std::max<std::uint64_t>(zone.bundle, 1);
    const Clearance clearance(section);
    std::vector<Ring> holes;
    for (const std::vector<Point>& hole : section.holes)
        if (planar::distinct_points(hole) >= 3) holes.push_back(hole);
    const std::span<const Point> outer = planar::open_view(section.outer);
    double outline_length = 0.0;
    for (std::size_t i = 0; i < outer.size(); ++i)
        outline_length += planar::distance(outer[i], outer[(i + 1) % outer.size()]);
    // A ring inside a convex outline without voids is no longer than the outline.
    const bool bounded_by_outline = holes.empty() && convex(outer);
    const bool reverse = planar::signed_area(outer) < 0.0;
    const Point anchor = outer.front();

    std::optional<Geometry> concrete;
    bool any_room = false;
    Shortfall shortfall;
    for (std::size_t idx = 0; idx < catalogue->size(); ++idx) {
        if (stop.requested()) return interrupted();
        const auto [phi, phi_eq, v, p_min, a_phi] = DiameterTrial(zone, n_b, (*catalogue)[idx]);
        const double n_wanted = std::fmax(std::ceil(target / a_phi), 4.0);
        // Each bar lies at least the minimum pitch from the next in straight line, so along the
        // ring too: the ring must be at least n p_min long.
        if (bounded_by_outline && !(n_wanted * p_min <= outline_length)) {
            any_room = true;
            continue;
        }
        if (!concrete) {
            Result<Geometry> built = Geometry::from_contours(std::span<const Ring>(&section.outer, 1), holes, stop);
            if (!built) return std::unexpected(std::move(built.error()));
            concrete = std::move(*built);
        }
        Result<Geometry> inner = concrete->offset_perimeter(-v, kArcSteps, stop);
        if (!inner) {
            if (inner.error().kind == ErrorKind::Interrupted) return std::unexpected(std::move(inner.error()));
            continue;  // no concrete lies V from every face (or none that a double can reach)
        }
        any_room = true;
        const double tie = clearance.slack(v);
        std::vector<Walk> walks;
        double length = 0.0;
        for (const Polygon& part : inner->polygons()) {
            walks.push_back(make_walk(planar::open_view(part.exterior), anchor, reverse, tie));
            length += walks.back().cumulative.back();
        }
        if (!(n_wanted * p_min <= length)) continue;
        const Result<std::uint64_t> n = position_count(n_wanted);
        if (!n) return std::unexpected(n.error());
        // Several rings (parts joined by a neck thinner than 2V) share the bars by their room,
        // the ring nearest the outline's first vertex first.
        std::stable_sort(walks.begin(), walks.end(),
                         [](const Walk& a, const Walk& b) { return a.from_anchor < b.from_anchor; });
        std::vector<double> capacities;
        for (const Walk& w : walks) capacities.push_back(std::fmax(std::floor(w.cumulative.back() / p_min), 1.0));
        const std::vector<std::uint64_t> shares = share_out(*n, capacities);
        if (std::accumulate(shares.begin(), shares.end(), std::uint64_t{0}) != *n) continue;

        const double reach = v - clearance.slack(v);
        PlacementResult result;
        std::vector<Point> all;
        bool covered = true;
        for (std::size_t r = 0; r < walks.size() && covered; ++r) {
            if (shares[r] == 0) continue;
            BarLayout layout{walk_positions(walks[r], shares[r]), phi, shares[r], n_b,
                             walks[r].cumulative.back() / static_cast<double>(shares[r]), 0};
            for (Point& p : layout.positions) {
                if (clearance.keeps_cover(p, reach)) continue;
                // On a chord of an arc about a re-entrant corner: out onto the arc, V from it.
                const Point c = clearance.nearest_vertex(p);
                const double d = planar::distance(p, c);
                if (d > 0.0) p = c + (v / d) * (p - c);
                if (!clearance.keeps_cover(p, reach)) covered = false;
            }
            all.insert(all.end(), layout.positions.begin(), layout.positions.end());
            result.layers.push_back(std::move(layout));
        }
        if (!covered) continue;
        const std::vector<std::uint64_t> one_group(all.size(), 0);
        const Spacing spacing = check_spacing(all, one_group, p_min, p_min, 1.0001 * p_min, clearance.slack(p_min));
        if (spacing.clash) continue;
        result.area_placed = static_cast<double>(*n) * a_phi;
        if (result.area_placed > as_max) {
            shortfall.over_as_max = true;
            continue;
        }
        result.diameter = phi;
        result.governing = spacing.closest <= 1.0001 * p_min ? Governing::SpacingMin : Governing::SpacingMax;
        return result;
    }
    if (shortfall.over_as_max) return refuse_over_as_max(target, as_max);
    if (!any_room)
        return refuse("section non-dimensionnable: no concrete lies the cover and half a bar from every face");
    return refuse("section non-dimensionnable: peripheral reinforcement does not fit within the spacing limit");
}

}  // namespace tavrix::rc::ec2::placement_detail
