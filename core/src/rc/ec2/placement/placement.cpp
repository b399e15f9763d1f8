#include "tavrix/rc/ec2/placement.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "clearance.hpp"
#include "placement_detail.hpp"
#include "tavrix/format.hpp"
#include "tavrix/material/checks.hpp"
#include "tavrix/planar.hpp"
#include "tavrix/user_count.hpp"

namespace tavrix::rc::ec2 {

namespace placement_detail {

std::unexpected<TavrixError> refuse(std::string detail) {
    return fail(ErrorKind::UnsupportedOperation, std::move(detail));
}

double bundle_area(std::uint64_t n_b, double phi) { return static_cast<double>(n_b) * disc_area(phi); }

Result<std::uint64_t> position_count(double n) {
    // Below this every integer is exact in a double.
    constexpr double kExactIntegers = 9007199254740992.0;
    constexpr std::string_view name = "bar positions";
    if (n <= static_cast<double>(kMaxUserCount)) return static_cast<std::uint64_t>(std::fmax(n, 0.0));
    if (n < kExactIntegers) {
        const Result<void> refused = check_user_count(name, static_cast<std::uint64_t>(n));
        return std::unexpected(refused.error());
    }
    return refuse(std::string(name) + " " + fmt_num(n) + " exceeds the supported maximum " +
                  std::to_string(kMaxUserCount));
}

std::vector<std::uint64_t> share_out(std::uint64_t m, std::span<const double> capacities) {
    double capacity_sum = 0.0;
    for (const double c : capacities) capacity_sum += c;
    std::vector<std::uint64_t> share(capacities.size());
    std::uint64_t unassigned = m;
    for (std::size_t k = 0; k < capacities.size(); ++k) {
        double s = std::round(static_cast<double>(m) * capacities[k] / std::fmax(capacity_sum, 1.0));
        if (!(s <= capacities[k])) s = capacities[k];
        if (!(s <= static_cast<double>(unassigned))) s = static_cast<double>(unassigned);
        if (!(s >= 0.0)) s = 0.0;
        share[k] = static_cast<std::uint64_t>(s);
        unassigned -= share[k];
    }
    for (std::size_t k = 0; k < capacities.size() && unassigned > 0; ++k) {
        const double spare = capacities[k] - static_cast<double>(share[k]);
        const std::uint64_t take = spare >= static_cast<double>(unassigned) ? unassigned
                                   : spare > 0.0                          ? static_cast<std::uint64_t>(spare)
                                                                          : 0;
        share[k] += take;
        unassigned -= take;
    }
    return share;
}

std::unexpected<TavrixError> refuse_over_as_max(double target, double as_max) {
    return refuse(fill("section non-dimensionnable: required steel {} cannot be placed within As,max {}: every "
                       "layout of whole bars that fits exceeds it",
                       fmt_fixed(target, 0), fmt_fixed(as_max, 0)));
}

}  // namespace placement_detail

namespace {

using namespace placement_detail;

std::uint64_t bars_per_bundle(const ZoneSpec& zone) { return std::max<std::uint64_t>(zone.bundle, 1); }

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

// The bar lines of one diameter on the selected faces, layer by layer: layer 0 on each face's
// segment (V in from the face and from its two ends), each further layer j shifted inward by j
// times the layer step, every line cut down to the pieces inside the concrete that keep V from
// every face, outline and voids. Layers are computed as they are asked for; a layer polls `stop`
// once per face, since the faces of a finely drawn outline are many and each is cut against its
// neighbours.
class FaceLines {
public:
    FaceLines(std::span<const PlacementFace> faces, const Clearance& clearance, double v, double p_min, double step,
              Stop stop)
        : clearance_(clearance), cover_(v), p_min_(p_min), step_(step), stop_(stop) {
        base_.reserve(faces.size());
        tangent_.reserve(faces.size());
        for (const PlacementFace& f : faces) {
            const double l = std::fmax(planar::length(f.p1 - f.p0), kTiny);
            const Point t = (f.p1 - f.p0) / l;
            const double usable = std::fmax(l - 2.0 * v, 0.0);
            base_.push_back({f.p0 + v * f.normal + v * t, f.p1 + v * f.normal - v * t, f.normal, usable});
            tangent_.push_back(t);
            finite_ = finite_ && is_finite(base_.back().start) && is_finite(base_.back().end);
        }
    }

    // Whether the layer-0 lines lie at finite coordinates (a cover or link too large for a double
    // puts them nowhere).
    bool finite() const { return finite_; }

    std::size_t computed() const { return layers_.size(); }

    // The lines of layer j, computing those up to it first; nothing when `stop` stopped them.
    const LayerLines* layer(std::size_t j) {
        while (layers_.size() <= j)
            if (!add_layer()) return nullptr;
        return &layers_[j];
    }

    // The total capacity of layer j and the smallest over layers 0 ... j (both computed).
    double capacity(std::size_t j) const { return totals_[j]; }
    double lowest_capacity(std::size_t j) const { return lowest_[j]; }

    std::span<const LayerLines> first(std::size_t count) const { return std::span(layers_).first(count); }

private:
    bool add_layer() {
        const std::size_t j = layers_.size();
        LayerLines lines;
        double total = 0.0;
        for (std::size_t k = 0; k < base_.size(); ++k) {
            if (stop_.requested()) return false;
            const PlacementSegment& b = base_[k];
            // Layer 0 lies on the segment itself, whatever the step (0 times an infinite step is no shift).
            const Point shift = j == 0 ? Point{0.0, 0.0} : (static_cast<double>(j) * step_) * b.normal;
            const PlacementSegment whole{b.start + shift, b.end + shift, b.normal, b.usable};
            const Point mid = 0.5 * (whole.start + whole.end);
            if (!is_finite(mid)) continue;
            const Point t = tangent_[k];
            const double h = 0.5 * b.usable;
            const std::vector<Piece> pieces = clearance_.admissible(mid, t, h, cover_);
            for (const Piece& piece : pieces) {
                const bool uncut = pieces.size() == 1 && piece.lo == -h && piece.hi == h;
                lines.segments.push_back(uncut ? whole
                                               : PlacementSegment{mid + piece.lo * t, mid + piece.hi * t, b.normal,
                                                                  piece.hi - piece.lo});
                lines.capacities.push_back(std::floor(lines.segments.back().usable / p_min_) + 1.0);
                total += lines.capacities.back();
            }
        }
        layers_.push_back(std::move(lines));
        lowest_.push_back(j == 0 ? total : std::fmin(lowest_.back(), total));
        totals_.push_back(total);
        return true;
    }

    const Clearance& clearance_;
    double cover_;
    double p_min_;
    double step_;
    Stop stop_;
    bool finite_ = true;
    std::vector<PlacementSegment> base_;
    std::vector<Point> tangent_;
    std::vector<LayerLines> layers_;
    std::vector<double> totals_;
    std::vector<double> lowest_;
};

// The fewest layers P, from 2 up to `max_layers`, such that filling the layers in turn with
// ceil(n / P) positions each leaves no layer more than it has room for; nothing when no P does.
// A needed layer without room is needed by every larger P as well, which ends the search.
Result<std::optional<std::uint64_t>> layers_for(FaceLines& lines, double n, std::uint64_t max_layers, Stop stop) {
    if (!std::isfinite(n)) return std::nullopt;
    // More layers than positions the placement can emit would hold nothing.
    const std::uint64_t last = std::min<std::uint64_t>(max_layers, kMaxUserCount + 1);
    for (std::uint64_t p = 2; p <= last; ++p) {
        const double per_layer = std::ceil(n / static_cast<double>(p));
        const double used = std::ceil(n / per_layer);
        while (static_cast<double>(lines.computed()) < used) {
            if (stop.requested()) return interrupted();
            const std::size_t j = lines.computed();
            if (!lines.layer(j)) return interrupted();
            if (!(lines.capacity(j) > 0.0)) return std::nullopt;
        }
        const double full = std::floor(n / per_layer);
        const double rest = n - full * per_layer;
        const auto full_layers = static_cast<std::size_t>(full);
        if (lines.lowest_capacity(full_layers - 1) >= per_layer && (rest == 0.0 || lines.capacity(full_layers) >= rest))
            return p;
    }
    return std::nullopt;
}

Result<PlacementResult> place_on_faces(const ConcreteSection& section, const ZoneSpec& zone, double target,
                                       double area_required, const AreaLimits& limits, std::uint64_t n_b, Stop stop) {
    const std::vector<PlacementFace> faces = select_faces(section, zone);
    if (faces.empty()) return refuse("no face matches the requested disposition (check the disposition / wall mode)");
    Result<std::vector<double>> catalogue = admissible_catalogue(zone);
    if (!catalogue) return std::unexpected(std::move(catalogue.error()));
    const double min_count = zone.member.kind == MemberKind::Kind::Column ? 4.0 : 2.0;
    const Clearance clearance(section);

    Shortfall shortfall;
    for (std::size_t idx = 0; idx < catalogue->size(); ++idx) {
        if (stop.requested()) return interrupted();
        const auto [phi, phi_eq, v, p_min, a_phi] = DiameterTrial(zone, n_b, (*catalogue)[idx]);
        const double layer_clear = zone.rules.clear_distance(phi_eq) + phi_eq;
        FaceLines lines(faces, clearance, v, p_min, std::fmax(zone.lits.layer_pitch, layer_clear), stop);
        if (!lines.finite()) continue;
        if (!lines.layer(0)) return interrupted();
        // Capacities stay floating point: only a count that is emitted becomes an integer.
        const double n_req = std::ceil(target / a_phi);
        const double n_wanted = std::fmax(n_req, min_count);

        std::uint64_t layer_count = 1;
        if (!(n_wanted <= lines.capacity(0))) {
            const Result<std::optional<std::uint64_t>> needed = layers_for(lines, n_wanted, zone.lits.max_layers, stop);
            if (!needed) return std::unexpected(needed.error());
            if (!*needed) continue;
            layer_count = **needed;
        }
        const Result<std::uint64_t> n = position_count(n_wanted);
        if (!n) return std::unexpected(n.error());
        Result<std::vector<BarLayout>> layers = emit_layers(lines.first(layer_count), *n, phi, n_b, zone.rules,
                                                            layer_count == 1);
        if (!layers) return std::unexpected(std::move(layers.error()));
        // A layer step too large for a double puts the further layers nowhere: this diameter does
        // not fit in layers that can be placed.
        const auto finite_layout = [](const BarLayout& l) { return std::ranges::all_of(l.positions, is_finite); };
        if (!std::ranges::all_of(*layers, finite_layout)) continue;
        // Each line keeps its own bars apart; bars of different lines keep the minimum pitch in
        // one layer and the clear distance of 8.2(2) between layers.
        std::vector<Point> all;
        std::vector<std::uint64_t> layer_of;
        for (const BarLayout& l : *layers) {
            all.insert(all.end(), l.positions.begin(), l.positions.end());
            layer_of.insert(layer_of.end(), l.positions.size(), l.layer_index);
        }
        if (check_spacing(all, layer_of, p_min, layer_clear, 0.0, clearance.slack(p_min)).clash) {
            shortfall.crowded = true;
            continue;
        }

        PlacementResult result;
        result.area_placed = static_cast<double>(all.size()) * a_phi;
        if (result.area_placed > limits.as_max) {
            shortfall.over_as_max = true;
            continue;
        }
        result.layers = std::move(*layers);
        result.area_required = area_required;
        result.diameter = phi;
        if (layer_count > 1) result.governing = Governing::SpacingMin;
        else if (limits.as_min > area_required) result.governing = Governing::AreaMin;
        else if (static_cast<double>(all.size()) == min_count && n_req <= min_count)
            result.governing = Governing::Corners;
        else if (idx + 1 == catalogue->size()) result.governing = Governing::DiameterMax;
        else result.governing = Governing::SpacingMax;
        return result;
    }
    if (shortfall.over_as_max) return refuse_over_as_max(target, limits.as_max);
    if (shortfall.crowded) {
        return refuse("section non-dimensionnable: the layers asked for do not fit: bars of different faces or "
                      "layers come closer than the spacing of EN 1992 §8.2(2)");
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

Result<std::vector<BarLayout>> emit_layers(std::span<const LayerLines> layers, std::uint64_t n, double phi,
                                           std::uint64_t bundle, const PlacementRules& rules, bool spread) {
    const std::uint64_t n_b = std::max<std::uint64_t>(bundle, 1);
    const double phi_eq = phi * std::sqrt(static_cast<double>(n_b));
    const double p_min = rules.min_pitch(phi_eq);
    const std::uint64_t count_of_layers = std::max<std::uint64_t>(layers.size(), 1);
    const std::uint64_t per_layer = n / count_of_layers + (n % count_of_layers != 0 ? 1 : 0);

    std::vector<BarLayout> out;
    std::uint64_t remaining = n;
    for (std::uint64_t j = 0; remaining > 0 && j < layers.size(); ++j) {
        const std::uint64_t m = std::min(remaining, per_layer);
        const LayerLines& lines = layers[j];
        const std::vector<std::uint64_t> share = share_out(m, lines.capacities);
        remaining -= m;
        for (std::size_t k = 0; k < lines.segments.size(); ++k) {
            const std::uint64_t count = share[k];
            if (count == 0) continue;
            const PlacementSegment& seg = lines.segments[k];
            const Point a = seg.start, b = seg.end;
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
        Result<PlacementResult> result = place_peripheral(section, zone, target, limits.as_max, stop);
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
