#include "tavrix/rc/ec2/placement.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "tavrix/format.hpp"
#include "tavrix/material/checks.hpp"
#include "tavrix/planar.hpp"
#include "tavrix/user_count.hpp"

namespace tavrix::rc::ec2 {
namespace {

constexpr double kTiny = 1e-12;
// Below this every integer is exact in a double, so a count can be stepped by one.
constexpr double kExactIntegers = 9007199254740992.0;

std::unexpected<TavrixError> refuse(std::string detail) {
    return fail(ErrorKind::UnsupportedOperation, std::move(detail));
}

bool is_finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

std::uint64_t bars_per_bundle(const ZoneSpec& zone) { return std::max<std::uint64_t>(zone.bundle, 1); }

// The area of one position: n_b bars of diameter phi.
double bundle_area(std::uint64_t n_b, double phi) { return static_cast<double>(n_b) * disc_area(phi); }

// A number of bar positions, computed in floating point, as an integer: refused when it is not
// a finite count the placement can emit.
Result<std::uint64_t> position_count(double n) {
    constexpr std::string_view name = "bar positions";
    if (n <= static_cast<double>(kMaxUserCount)) return static_cast<std::uint64_t>(std::fmax(n, 0.0));
    if (n < kExactIntegers) {
        const Result<void> refused = check_user_count(name, static_cast<std::uint64_t>(n));
        return std::unexpected(refused.error());
    }
    return refuse(std::string(name) + " " + fmt_num(n) + " exceeds the supported maximum " +
                  std::to_string(kMaxUserCount));
}

// The smallest number of layers P in [2, max_layers] with C P >= n, if there is one.
std::optional<std::uint64_t> layers_needed(double capacity, double n, std::uint64_t max_layers) {
    if (max_layers < 2 || !(capacity > 0.0)) return std::nullopt;
    double p = std::fmax(std::ceil(n / capacity), 2.0);
    if (p < kExactIntegers) {
        // n / C is rounded: step to the first P that the product itself accepts.
        while (p > 2.0 && capacity * (p - 1.0) >= n) p -= 1.0;
        while (!(capacity * p >= n)) p += 1.0;
    }
    if (!(p <= static_cast<double>(max_layers))) return std::nullopt;
    // Beyond exact integers the count of positions is far past what is emitted: any layer count
    // leads to the refusal of the position count.
    return p < kExactIntegers ? static_cast<std::uint64_t>(p) : max_layers;
}

struct PlacementFace {
    Point p0;
    Point p1;
    Point normal;  // unit, into the concrete
};

// Whether the direction `v` (an outward normal of the outer contour, or the inward normal of a
// hole edge) selects the face for the disposition.
bool selects(Disposition disposition, Point v, double cs) {
    switch (disposition) {
        case Disposition::Top: return v.y > cs;
        case Disposition::Bottom: return v.y < -cs;
        case Disposition::Side: return std::fabs(v.x) > cs;
        case Disposition::Peripheral: break;
    }
    return false;
}

// The right-hand unit normal of the edge a -> b.
Point right_normal(Point a, Point b) {
    const Point d = b - a;
    return Point{d.y, -d.x} / std::fmax(planar::length(d), kTiny);
}

// The faces of the disposition: the edges of the outer contour in order (closing edge included),
// classified by their true outward normal, the right-hand normal turned by the contour's
// orientation so that a clockwise outline selects the same faces as a counter-clockwise one;
// with Parois also the edges of the holes of at least three vertices. Every stored normal
// points into the concrete by the ring's own orientation, which holds also on a face that looks
// towards the centroid (the underside of a flange overhang).
std::vector<PlacementFace> select_faces(const ConcreteSection& section, const ZoneSpec& zone) {
    const double cs = std::cos(zone.rules.devap_deg * std::numbers::pi / 180.0);
    std::vector<PlacementFace> faces;
    const std::vector<Point>& outer = section.outer;
    const double outward = planar::signed_area(outer) < 0.0 ? -1.0 : 1.0;
    for (std::size_t i = 0; i < outer.size(); ++i) {
        const Point a = outer[i], b = outer[(i + 1) % outer.size()];
        const Point out = outward * right_normal(a, b);
        if (selects(zone.disposition, out, cs)) faces.push_back({a, b, -1.0 * out});
    }
    if (zone.mode != WallMode::Parois) return faces;
    for (const std::vector<Point>& hole : section.holes) {
        if (hole.size() < 3) continue;
        const double into_concrete = planar::signed_area(hole) > 0.0 ? 1.0 : -1.0;
        for (std::size_t i = 0; i < hole.size(); ++i) {
            const Point a = hole[i], b = hole[(i + 1) % hole.size()];
            const Point n = into_concrete * right_normal(a, b);
            if (selects(zone.disposition, n, cs)) faces.push_back({a, b, n});
        }
    }
    return faces;
}

Result<PlacementResult> place_peripheral(const ConcreteSection& section, const ZoneSpec& zone, double target,
                                         std::uint64_t n_b, Stop stop) {
    const std::vector<Point>& outer = section.outer;
    const Point c = centroid(outer);
    Result<std::vector<double>> catalogue = admissible_catalogue(zone);
    if (!catalogue) return std::unexpected(std::move(catalogue.error()));
    const std::size_t m = outer.size();
    // Each vertex moves towards c by V: v + (c - v) V / max(|c - v|, 1e-12); the direction and
    // the distance to c are the same for every diameter.
    std::vector<Point> to_c(m);
    std::vector<double> to_c_length(m);
    for (std::size_t i = 0; i < m; ++i) {
        to_c[i] = c - outer[i];
        to_c_length[i] = std::fmax(planar::length(to_c[i]), kTiny);
    }
    std::vector<Point> moved(m);
    std::vector<double> edge_length(m);
    std::vector<double> cumulative(m + 1, 0.0);  // arc length at the start of each edge, and the total
    for (std::size_t idx = 0; idx < catalogue->size(); ++idx) {
        if (stop.requested()) return interrupted();
        const double phi = (*catalogue)[idx];
        const double phi_eq = phi * std::sqrt(static_cast<double>(n_b));
        const double v = phi / 2.0 + zone.rules.cover + zone.rules.link_dia;
        for (std::size_t i = 0; i < m; ++i) moved[i] = outer[i] + (v * to_c[i]) / to_c_length[i];
        for (std::size_t i = 0; i < m; ++i) {
            edge_length[i] = planar::length(moved[(i + 1) % m] - moved[i]);
            cumulative[i + 1] = cumulative[i] + edge_length[i];
        }
        const double perimeter = cumulative[m];
        // A perimeter that overflows (a cover too large for a double) is no ring to set bars on either.
        if (!(perimeter > 0.0) || !std::isfinite(perimeter)) continue;
        const double p_min = zone.rules.min_pitch(phi_eq);
        const double a_phi = bundle_area(n_b, phi);
        const double n_fit = std::floor(perimeter / p_min);
        const double n_req = std::ceil(target / a_phi);
        if (n_req > std::fmax(n_fit, 4.0)) continue;
        const double n_wanted = std::fmax(n_req, 4.0);
        const Result<std::uint64_t> n = position_count(n_wanted);
        if (!n) return std::unexpected(n.error());
        const double s = perimeter / static_cast<double>(*n);

        BarLayout layout{{}, phi, *n, n_b, s, 0};
        layout.positions.reserve(*n);
        std::size_t edge = 0;
        for (std::uint64_t k = 0; k < *n; ++k) {
            const double arc = static_cast<double>(k) * s;
            while (edge + 1 < m && !(arc <= cumulative[edge + 1] + 1e-9)) ++edge;
            const Point a = moved[edge], b = moved[(edge + 1) % m];
            const double t = std::clamp((arc - cumulative[edge]) / std::fmax(edge_length[edge], kTiny), 0.0, 1.0);
            layout.positions.push_back(a + t * (b - a));
        }
        PlacementResult result;
        result.area_placed = static_cast<double>(*n) * a_phi;
        result.diameter = phi;
        if (n_wanted > n_fit && idx + 1 == catalogue->size()) result.governing = Governing::DiameterMax;
        else if (s <= 1.0001 * p_min) result.governing = Governing::SpacingMin;
        else result.governing = Governing::SpacingMax;
        result.layers.push_back(std::move(layout));
        return result;
    }
    return refuse("section non-dimensionnable: peripheral reinforcement does not fit within the spacing limit");
}

Result<PlacementResult> place_on_faces(const ConcreteSection& section, const ZoneSpec& zone, double target,
                                       double area_required, const AreaLimits& limits, std::uint64_t n_b, Stop stop) {
    const std::vector<PlacementFace> faces = select_faces(section, zone);
    if (faces.empty()) return refuse("no face matches the requested disposition (check the disposition / wall mode)");
    Result<std::vector<double>> catalogue = admissible_catalogue(zone);
    if (!catalogue) return std::unexpected(std::move(catalogue.error()));
    const double min_count = zone.member.kind == MemberKind::Kind::Column ? 4.0 : 2.0;

    std::vector<PlacementSegment> segments(faces.size());
    std::vector<double> capacities(faces.size());
    for (std::size_t idx = 0; idx < catalogue->size(); ++idx) {
        if (stop.requested()) return interrupted();
        const double phi = (*catalogue)[idx];
        const double phi_eq = phi * std::sqrt(static_cast<double>(n_b));
        const double v = phi / 2.0 + zone.rules.cover + zone.rules.link_dia;
        const double p_min = zone.rules.min_pitch(phi_eq);
        const double a_phi = bundle_area(n_b, phi);
        // Capacities stay floating point: only a count that is emitted becomes an integer.
        double capacity = 0.0;
        bool finite_lines = true;
        for (std::size_t k = 0; k < faces.size(); ++k) {
            const PlacementFace& f = faces[k];
            const double l = std::fmax(planar::length(f.p1 - f.p0), kTiny);
            const Point t = (f.p1 - f.p0) / l;
            const double usable = std::fmax(l - 2.0 * v, 0.0);
            segments[k] = {f.p0 + v * f.normal + v * t, f.p1 + v * f.normal - v * t, f.normal, usable};
            finite_lines = finite_lines && is_finite(segments[k].start) && is_finite(segments[k].end);
            capacities[k] = std::floor(usable / p_min) + 1.0;
            capacity += capacities[k];
        }
        // A cover or link too large for a double puts the bar lines nowhere: this diameter places nothing.
        if (!finite_lines) continue;
        const double n_req = std::ceil(target / a_phi);
        const double n_wanted = std::fmax(n_req, min_count);

        std::uint64_t layer_count = 1;
        if (!(n_wanted <= capacity)) {
            const std::optional<std::uint64_t> needed = layers_needed(capacity, n_wanted, zone.lits.max_layers);
            if (!needed) continue;
            layer_count = *needed;
        }
        const Result<std::uint64_t> n = position_count(n_wanted);
        if (!n) return std::unexpected(n.error());
        Result<std::vector<BarLayout>> layers = emit_layers(segments, capacities, *n, phi, zone.lits.layer_pitch,
                                                            layer_count, n_b, zone.rules, layer_count == 1);
        if (!layers) return std::unexpected(std::move(layers.error()));
        // A layer step too large for a double puts the further layers nowhere: this diameter does
        // not fit in layers that can be placed.
        const auto finite_layout = [](const BarLayout& l) { return std::ranges::all_of(l.positions, is_finite); };
        if (!std::ranges::all_of(*layers, finite_layout)) continue;

        PlacementResult result;
        std::uint64_t emitted = 0;
        for (const BarLayout& l : *layers) emitted += l.n_bars;
        result.layers = std::move(*layers);
        result.area_placed = static_cast<double>(emitted) * a_phi;
        result.area_required = area_required;
        result.diameter = phi;
        if (layer_count > 1) result.governing = Governing::SpacingMin;
        else if (limits.as_min > area_required) result.governing = Governing::AreaMin;
        else if (static_cast<double>(emitted) == min_count && n_req <= min_count) result.governing = Governing::Corners;
        else if (idx + 1 == catalogue->size()) result.governing = Governing::DiameterMax;
        else result.governing = Governing::SpacingMax;
        return result;
    }
    return refuse("section non-dimensionnable: cannot fit the reinforcement within the spacing / cover / layer limits");
}

}  // namespace

Point centroid(std::span<const Point> ring) {
    const double area = planar::signed_area(ring);
    if (std::fabs(2.0 * area) < kTiny) {
        Point mean{0.0, 0.0};
        for (const Point& p : ring) mean = mean + p;
        return mean / static_cast<double>(ring.size());
    }
    return planar::first_moments(ring) / area;
}

Result<std::vector<double>> admissible_catalogue(const ZoneSpec& zone) {
    if (zone.catalogue.empty()) return refuse("empty diameter catalogue");
    // NaN has no place in the ascending order, and no bar has a zero or negative diameter.
    for (const double phi : zone.catalogue) {
        if (!(phi > 0.0)) return refuse(fill("catalogue diameter {} is not a finite positive value", fmt_num(phi)));
    }
    std::vector<double> sorted = zone.catalogue;
    std::sort(sorted.begin(), sorted.end());
    const std::uint64_t n_b = bars_per_bundle(zone);
    if (n_b > 1) {
        const double root = std::sqrt(static_cast<double>(n_b));
        std::erase_if(sorted, [&](double phi) { return !(root * phi <= 55.000000001); });
        if (sorted.empty()) {
            return refuse(fill("GROUPE ng={}: no catalogue diameter satisfies the EN 1992 §8.9.1 equivalent-diameter "
                               "limit phi_n = phi*sqrt(ng) <= 55 mm (use a smaller diameter or fewer bars)",
                               std::to_string(zone.bundle)));
        }
        return sorted;
    }
    // Single bars have no diameter limit, but an infinite bar cannot be placed.
    if (std::isinf(sorted.back()))
        return refuse(fill("catalogue diameter {} is not a finite positive value", fmt_num(sorted.back())));
    return sorted;
}

Result<std::vector<BarLayout>> emit_layers(std::span<const PlacementSegment> segments,
                                           std::span<const double> capacities, std::uint64_t n, double phi,
                                           double layer_pitch, std::uint64_t layers, std::uint64_t bundle,
                                           const PlacementRules& rules, bool spread) {
    const std::uint64_t n_b = std::max<std::uint64_t>(bundle, 1);
    const double phi_eq = phi * std::sqrt(static_cast<double>(n_b));
    const double p_min = rules.min_pitch(phi_eq);
    const double layer_step = std::fmax(layer_pitch, rules.clear_distance(phi_eq) + phi_eq);
    layers = std::max<std::uint64_t>(layers, 1);
    const std::uint64_t per_layer = n / layers + (n % layers != 0 ? 1 : 0);
    double capacity_sum = 0.0;
    for (const double c : capacities) capacity_sum += c;

    std::vector<BarLayout> out;
    std::vector<std::uint64_t> share(segments.size());
    std::uint64_t remaining = n;
    for (std::uint64_t j = 0; remaining > 0 && j < layers; ++j) {
        const std::uint64_t m = std::min(remaining, per_layer);
        std::uint64_t unassigned = m;
        // Shares proportional to the capacities, rounded half away from zero, within each
        // capacity and what the layer still has to give.
        for (std::size_t k = 0; k < segments.size(); ++k) {
            double s = std::round(static_cast<double>(m) * capacities[k] / std::fmax(capacity_sum, 1.0));
            if (!(s <= capacities[k])) s = capacities[k];
            if (!(s <= static_cast<double>(unassigned))) s = static_cast<double>(unassigned);
            if (!(s >= 0.0)) s = 0.0;
            share[k] = static_cast<std::uint64_t>(s);
            unassigned -= share[k];
        }
        // What rounding left over fills the segments in order, each up to its capacity.
        for (std::size_t k = 0; k < segments.size() && unassigned > 0; ++k) {
            const double spare = capacities[k] - static_cast<double>(share[k]);
            const std::uint64_t take = spare >= static_cast<double>(unassigned) ? unassigned
                                       : spare > 0.0                          ? static_cast<std::uint64_t>(spare)
                                                                              : 0;
            share[k] += take;
            unassigned -= take;
        }
        remaining -= m;
        for (std::size_t k = 0; k < segments.size(); ++k) {
            const std::uint64_t count = share[k];
            if (count == 0) continue;
            const PlacementSegment& seg = segments[k];
            // Layer 0 lies on the segment itself, whatever the layer step (0 times an infinite
            // step is no shift).
            const Point shift = j == 0 ? Point{0.0, 0.0} : (static_cast<double>(j) * layer_step) * seg.normal;
            const Point a = seg.start + shift, b = seg.end + shift;
            double spacing = p_min;
            if (spread && count >= 2) {
                if (!(rules.e_max >= p_min)) {
                    return refuse(fill("e_max {} is below the minimum pitch {} for diameter {}", fmt_num(rules.e_max),
                                       fmt_num(p_min), fmt_num(phi)));
                }
                spacing = std::fmin(rules.e_max, std::fmax(p_min, seg.usable / static_cast<double>(count - 1)));
            }
            const Point mid = 0.5 * (a + b);
            const Point along = b - a;
            const double along_length = std::fmax(planar::length(along), kTiny);
            BarLayout layout{{}, phi, count, n_b, spacing, j};
            layout.positions.reserve(count);
            for (std::uint64_t i = 0; i < count; ++i) {
                const double offset = (static_cast<double>(i) - static_cast<double>(count - 1) / 2.0) * spacing;
                layout.positions.push_back(mid + (offset * along) / along_length);
            }
            out.push_back(std::move(layout));
        }
    }
    return out;
}

Result<PlacementResult> place_zone(const ConcreteSection& section, const ZoneSpec& zone, double area_required,
                                   Stop stop) {
    if (zone.bundle > 4) {
        return refuse(fill("GROUPE ng={} exceeds the EN 1992 §8.9.1 bundle limit (nb <= 4)", std::to_string(zone.bundle)));
    }
    if (auto ok = material::first_refusal(
            {material::require_finite_non_negative("required area area_required", area_required), zone.rules.check(),
             zone.lits.check()});
        !ok)
        return std::unexpected(std::move(ok.error()));
    const Result<AreaLimits> area_limits = detailing_area_limits(section, zone.member, zone.material);
    if (!area_limits) return std::unexpected(area_limits.error());
    const AreaLimits& limits = *area_limits;
    const double target = max_keep_first(area_required, limits.as_min);
    if (target > limits.as_max) {
        return refuse(fill("section non-dimensionnable: required steel {} exceeds As,max {} (enlarge the concrete)",
                           fmt_fixed(target, 0), fmt_fixed(limits.as_max, 0)));
    }
    const std::uint64_t n_b = bars_per_bundle(zone);
    if (zone.disposition == Disposition::Peripheral) {
        Result<PlacementResult> result = place_peripheral(section, zone, target, n_b, stop);
        if (result) result->area_required = area_required;
        return result;
    }
    return place_on_faces(section, zone, target, area_required, limits, n_b, stop);
}

Result<PlacementResult> place_into(ConcreteSection& section, const ZoneSpec& zone, double area_required, Stop stop) {
    Result<PlacementResult> result = place_zone(section, zone, area_required, stop);
    if (!result) return result;
    std::size_t added = 0;
    for (const BarLayout& layout : result->layers) added += layout.positions.size();
    // The only step that may fail comes first; growth stays geometric over repeated placements.
    std::vector<Bar>& bars = section.bars;
    if (bars.capacity() - bars.size() < added) bars.reserve(std::max(bars.size() + added, 2 * bars.capacity()));
    for (const BarLayout& layout : result->layers) {
        const double area = bundle_area(layout.bundle, layout.diameter);
        for (const Point& p : layout.positions) bars.emplace_back(zone.material, p.x, p.y, area, false);
    }
    return result;
}

}  // namespace tavrix::rc::ec2
