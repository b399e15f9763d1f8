#include "tavrix/geometry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "tavrix/format.hpp"
#include "tavrix/ops.hpp"
#include "tavrix/planar.hpp"

namespace tavrix {
namespace {

Polygon closed_polygon(const Ring& ring) {
    Polygon p;
    p.exterior = ring;
    if (!p.exterior.empty() && p.exterior.front() != p.exterior.back()) p.exterior.push_back(p.exterior.front());
    return p;
}

Result<void> check_value(double v) {
    if (std::isnan(v)) return fail(ErrorKind::DegeneratePolygon, "coordinate NaN is not a number");
    if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate) {
        return fail(ErrorKind::DegeneratePolygon,
                    "coordinate " + fmt_num(v) + " is outside the supported range of +/-" +
                        fmt_num(kMaxCoordinate) + " mm");
    }
    return {};
}

Result<void> check_ring(std::span<const Point> ring) {
    for (const Point& p : ring) {
        if (auto ok = check_value(p.x); !ok) return ok;
        if (auto ok = check_value(p.y); !ok) return ok;
    }
    return {};
}

// Calls visit(a, b) for every pair of boxes that overlap (closed: touching counts), each pair
// once with the smaller index first, found by a sweep along the axis in which the boxes spread
// most: sorted by their start, each box is compared only with those whose extent along the axis
// it still meets. For loops scattered over a drawing this is near-linear; a Boolean operation on
// everything at once would cost the clipper a scan of all loops crossing each of its scan lines.
// The pairs are handed over, not kept: nested loops make every pair overlap, and a list of them
// grew with the square of the loops (gigabytes for some ten thousand nested squares).
template <class Visit>
void for_each_overlapping_box(std::span<const Bounds> boxes, double tol, Visit&& visit) {
    const std::size_t n = boxes.size();
    Bounds all = Bounds::none();
    double size_x = 0.0, size_y = 0.0;
    for (const Bounds& b : boxes) {
        all.widen(std::array{Point{b.xmin, b.ymin}, Point{b.xmax, b.ymax}});
        size_x += b.xmax - b.xmin;
        size_y += b.ymax - b.ymin;
    }
    // The axis along which the boxes cover the extent the fewest times.
    const bool along_x = (all.xmax - all.xmin) * size_y >= (all.ymax - all.ymin) * size_x;
    auto lo = [&](const Bounds& b) { return along_x ? b.xmin : b.ymin; };
    auto hi = [&](const Bounds& b) { return along_x ? b.xmax : b.ymax; };
    auto cross_overlap = [&](const Bounds& a, const Bounds& b) {
        return along_x ? a.ymin <= b.ymax + tol && b.ymin <= a.ymax + tol : a.xmin <= b.xmax + tol && b.xmin <= a.xmax + tol;
    };
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    // NaN-free: coordinates were checked before any box was made.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lo(boxes[a]) < lo(boxes[b]); });
    std::vector<std::size_t> active;
    for (const std::size_t i : order) {
        const double start = lo(boxes[i]);
        std::erase_if(active, [&](std::size_t j) { return hi(boxes[j]) + tol < start; });
        for (const std::size_t j : active) {
            if (cross_overlap(boxes[i], boxes[j])) visit(std::min(i, j), std::max(i, j));
        }
        active.push_back(i);
    }
}

// Groups of items joined by overlapping boxes, each group in item order, the groups in the
// order of their first items.
std::vector<std::vector<std::size_t>> overlap_groups(std::span<const Bounds> boxes) {
    const std::size_t n = boxes.size();
    std::vector<std::size_t> parent(n);
    for (std::size_t i = 0; i < n; ++i) parent[i] = i;
    auto root = [&](std::size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    for_each_overlapping_box(boxes, 0.0, [&](std::size_t a, std::size_t b) {
        const std::size_t ra = root(a), rb = root(b);
        if (ra != rb) parent[std::max(ra, rb)] = std::min(ra, rb);
    });
    std::vector<std::vector<std::size_t>> groups;
    std::vector<std::size_t> group_of(n, n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t r = root(i);
        if (group_of[r] == n) {
            group_of[r] = groups.size();
            groups.emplace_back();
        }
        groups[group_of[r]].push_back(i);
    }
    return groups;
}

Bounds box_of(const Polygon& p) {
    Bounds b = Bounds::none();
    b.widen(p.exterior);
    return b;
}

// The union of regions in pairs, level by level: the same region as uniting them one after
// another, but each vertex is read about log n times instead of once per later region.
Result<std::vector<Polygon>> unite_tree(std::vector<std::vector<Polygon>> parts) {
    while (parts.size() > 1) {
        std::vector<std::vector<Polygon>> next;
        next.reserve((parts.size() + 1) / 2);
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
            auto joined = ops::boolean(parts[i], parts[i + 1], ops::BoolOp::Union);
            if (!joined) return joined;
            next.push_back(std::move(*joined));
        }
        if (parts.size() % 2 == 1) next.push_back(std::move(parts.back()));
        parts = std::move(next);
    }
    return parts.empty() ? std::vector<Polygon>{} : std::move(parts.front());
}

// The union of the even-odd regions of several rings. Each ring is first made a region of
// its own; regions whose boxes overlap, directly or through others, are united together, and
// the others are left as they are, since they cannot meet.
Result<std::vector<Polygon>> unite(std::span<const Ring* const> rings) {
    std::vector<std::vector<Polygon>> parts;
    std::vector<Bounds> boxes;
    parts.reserve(rings.size());
    boxes.reserve(rings.size());
    for (const Ring* ring : rings) {
        const Polygon poly = closed_polygon(*ring);
        auto region = ops::boolean({}, std::span<const Polygon>(&poly, 1), ops::BoolOp::Union);
        if (!region) return region;
        if (region->empty()) continue;
        Bounds box = Bounds::none();
        for (const Polygon& p : *region) box.widen(p.exterior);
        parts.push_back(std::move(*region));
        boxes.push_back(box);
    }
    std::vector<Polygon> out;
    for (const std::vector<std::size_t>& group : overlap_groups(boxes)) {
        std::vector<std::vector<Polygon>> members;
        members.reserve(group.size());
        for (const std::size_t i : group) members.push_back(std::move(parts[i]));
        auto united = unite_tree(std::move(members));
        if (!united) return united;
        for (Polygon& p : *united) out.push_back(std::move(p));
    }
    return out;
}

// result = result OP (union of `rings`): the same region as applying OP ring by ring, since
// subtracting rings one at a time subtracts their union. The operation runs only on groups of
// polygons whose boxes overlap; elsewhere the answer is known without it (a polygon of the
// result that meets no ring is kept by a union or a difference, a ring's polygon that meets
// no polygon of the result is added by a union).
Result<std::vector<Polygon>> combine(std::vector<Polygon> result, std::span<const Ring* const> rings,
                                     ops::BoolOp op) {
    if (rings.empty()) return result;
    auto combined = unite(rings);
    if (!combined) return combined;
    if (result.empty() && op == ops::BoolOp::Union) return combined;
    const std::size_t n_result = result.size();
    std::vector<Bounds> boxes;
    boxes.reserve(n_result + combined->size());
    for (const Polygon& p : result) boxes.push_back(box_of(p));
    for (const Polygon& p : *combined) boxes.push_back(box_of(p));
    std::vector<Polygon> out;
    for (const std::vector<std::size_t>& group : overlap_groups(boxes)) {
        std::vector<Polygon> subject, clip;
        for (const std::size_t i : group) {
            if (i < n_result) subject.push_back(std::move(result[i]));
            else clip.push_back(std::move((*combined)[i - n_result]));
        }
        if (clip.empty() || (subject.empty() && op == ops::BoolOp::Union)) {
            for (Polygon& p : subject) out.push_back(std::move(p));
            for (Polygon& p : clip) out.push_back(std::move(p));
            continue;
        }
        if (subject.empty()) continue;  // a difference from nothing
        auto part = ops::boolean(subject, clip, op);
        if (!part) return part;
        for (Polygon& p : *part) out.push_back(std::move(p));
    }
    return out;
}

std::vector<const Ring*> pointers(std::span<const Ring> rings) {
    std::vector<const Ring*> out;
    out.reserve(rings.size());
    for (const Ring& r : rings) out.push_back(&r);
    return out;
}

// Whether the box of one ring lies within the other's widened by the tolerance; a ring that
// reaches beyond it cannot be contained in the other.
bool box_within(const Bounds& w, const Bounds& other) {
    return w.xmin >= other.xmin - kVertexTol && w.xmax <= other.xmax + kVertexTol &&
           w.ymin >= other.ymin - kVertexTol && w.ymax <= other.ymax + kVertexTol;
}

// True when every vertex of `w` is inside `ring` or within tolerance of its boundary,
// and at least one is strictly inside.
bool contained_in(const Ring& w, const Ring& ring) {
    bool strictly_inside = false;
    const std::size_t n = ring.size();
    for (const Point& v : w) {
        if (planar::locate(v, ring) == planar::Position::Inside) {
            strictly_inside = true;
            continue;
        }
        double nearest = INFINITY;
        for (std::size_t i = 0; i < n; ++i) {
            nearest = std::fmin(nearest, planar::distance_to_segment(v, ring[i], ring[(i + 1) % n]));
        }
        if (!(nearest <= kVertexTol)) return false;
    }
    return strictly_inside;
}

}  // namespace

Point local_origin(const Bounds& box) {
    auto axis = [](double lo, double hi) {
        if (!(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi)) return 0.0;
        const double extent = hi - lo, centre = lo / 2.0 + hi / 2.0;
        int exponent = 0;
        std::frexp(4.0 * extent, &exponent);  // 4 extent < 2^exponent
        const double step = std::ldexp(1.0, exponent);
        return std::trunc(centre / step) * step;
    };
    return Point{axis(box.xmin, box.xmax), axis(box.ymin, box.ymax)};
}

Result<void> check_coordinates(std::span<const Ring> rings) {
    for (const Ring& r : rings)
        if (auto ok = check_ring(r); !ok) return ok;
    return {};
}

Result<void> check_coordinates(std::span<const Polygon> polygons) {
    for (const Polygon& p : polygons) {
        if (auto ok = check_ring(p.exterior); !ok) return ok;
        if (auto ok = check_coordinates(p.holes); !ok) return ok;
    }
    return {};
}

double net_area(std::span<const Polygon> polygons) {
    double total = 0.0;
    for (const Polygon& p : polygons) {
        total += std::fabs(planar::signed_area(p.exterior));
        for (const Ring& h : p.holes) total -= std::fabs(planar::signed_area(h));
    }
    return total;
}

std::optional<Point> centroid(std::span<const Polygon> polygons) {
    double area = 0.0;
    Point moments{0.0, 0.0};
    for (const Polygon& p : polygons) {
        area += planar::signed_area(p.exterior);
        const Point m = planar::first_moments(p.exterior);
        moments.x += m.x;
        moments.y += m.y;
        for (const Ring& h : p.holes) {
            area += planar::signed_area(h);
            const Point mh = planar::first_moments(h);
            moments.x += mh.x;
            moments.y += mh.y;
        }
    }
    if (area == 0.0 || !std::isfinite(area)) return std::nullopt;
    return Point{moments.x / area, moments.y / area};
}

Result<Geometry> Geometry::from_contours(std::span<const Ring> outers, std::span<const Ring> holes) {
    if (outers.empty()) return fail(ErrorKind::NonPositiveArea, "no outer contours");
    for (const auto* list : {&outers, &holes}) {
        for (const Ring& r : *list) {
            if (r.size() < 3)
                return fail(ErrorKind::DegeneratePolygon,
                            fill("contour has {} vertices (minimum 3)", std::to_string(r.size())));
        }
    }
    if (auto ok = check_coordinates(outers); !ok) return std::unexpected(ok.error());
    if (auto ok = check_coordinates(holes); !ok) return std::unexpected(ok.error());
    auto united = combine({}, pointers(outers), ops::BoolOp::Union);
    if (!united) return std::unexpected(united.error());
    auto result = combine(std::move(*united), pointers(holes), ops::BoolOp::Difference);
    if (!result) return std::unexpected(result.error());
    if (!(tavrix::net_area(*result) > kMinNetArea)) return fail(ErrorKind::NonPositiveArea, "net area <= 0");
    return Geometry(std::move(*result));
}

Result<Geometry> Geometry::from_polygons(std::span<const Ring> contours) {
    if (contours.empty()) return fail(ErrorKind::NonPositiveArea, "no contours");
    if (auto ok = check_coordinates(contours); !ok) return std::unexpected(ok.error());
    std::vector<Ring> cleaned;
    cleaned.reserve(contours.size());
    for (const Ring& ring : contours) {
        Ring kept;
        for (const Point& p : ring) {
            if (kept.empty() || std::hypot(p.x - kept.back().x, p.y - kept.back().y) > kVertexTol) kept.push_back(p);
        }
        if (kept.size() > 1 &&
            std::hypot(kept.back().x - kept.front().x, kept.back().y - kept.front().y) <= kVertexTol) {
            kept.pop_back();
        }
        cleaned.push_back(std::move(kept));
    }
    for (const Ring& r : cleaned) {
        if (r.size() < 3)
            return fail(ErrorKind::DegeneratePolygon,
                        fill("contour has {} distinct vertices (minimum 3)", std::to_string(r.size())));
    }
    const std::size_t n = cleaned.size();
    std::vector<std::size_t> depth(n, 0);
    std::vector<Bounds> boxes(n, Bounds::none());
    for (std::size_t w = 0; w < n; ++w) boxes[w].widen(cleaned[w]);
    // Only a ring whose box overlaps another's can lie inside it.
    for_each_overlapping_box(boxes, kVertexTol, [&](std::size_t a, std::size_t b) {
        if (box_within(boxes[a], boxes[b]) && contained_in(cleaned[a], cleaned[b])) ++depth[a];
        if (box_within(boxes[b], boxes[a]) && contained_in(cleaned[b], cleaned[a])) ++depth[b];
    });
    std::size_t deepest = 0;
    for (std::size_t w = 0; w < n; ++w) deepest = std::max(deepest, depth[w]);
    std::vector<Polygon> result;
    for (std::size_t level = 0; level <= deepest; ++level) {
        std::vector<const Ring*> at_level;
        for (std::size_t w = 0; w < n; ++w)
            if (depth[w] == level) at_level.push_back(&cleaned[w]);
        const auto op = level % 2 == 0 ? ops::BoolOp::Union : ops::BoolOp::Difference;
        auto next = combine(std::move(result), at_level, op);
        if (!next) return std::unexpected(next.error());
        result = std::move(*next);
    }
    if (!(tavrix::net_area(result) > kMinNetArea)) return fail(ErrorKind::NonPositiveArea, "net area <= 0");
    return Geometry(std::move(result));
}

Result<Geometry> Geometry::from_region(std::vector<Polygon> polygons) {
    // The area test comes first: a NaN coordinate (a transform by a NaN angle or shift)
    // makes the area NaN and is refused as no area, like any other vanished result.
    if (!(tavrix::net_area(polygons) > kMinNetArea)) return fail(ErrorKind::NonPositiveArea, "net area <= 0");
    if (auto ok = check_coordinates(polygons); !ok) return std::unexpected(ok.error());
    for (Polygon& p : polygons) planar::orient(p);
    return Geometry(std::move(polygons));
}

std::vector<Geometry> Geometry::components() const {
    std::vector<Geometry> out;
    out.reserve(polygons_.size());
    for (const Polygon& p : polygons_) out.push_back(Geometry({p}));
    return out;
}

Geometry::Contours Geometry::contours() const {
    Contours c;
    for (const Polygon& p : polygons_) {
        const auto ext = planar::open_view(p.exterior);
        c.outers.emplace_back(ext.begin(), ext.end());
    }
    for (const Polygon& p : polygons_) {
        for (const Ring& h : p.holes) {
            const auto pts = planar::open_view(h);
            c.holes.emplace_back(pts.begin(), pts.end());
        }
    }
    return c;
}

double Geometry::perimeter() const {
    double total = 0.0;
    for (const Polygon& p : polygons_) {
        const auto pts = planar::open_view(p.exterior);
        const std::size_t n = pts.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Point& a = pts[i];
            const Point& b = pts[(i + 1) % n];
            total += std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
        }
    }
    return total;
}

double Geometry::net_area() const { return tavrix::net_area(polygons_); }

std::optional<Point> Geometry::centroid() const { return tavrix::centroid(polygons_); }

Bounds Geometry::bounds() const {
    Bounds b = Bounds::none();
    for (const Polygon& p : polygons_) b.widen(p.exterior);
    return b;
}

}  // namespace tavrix
