#include "tavrix/geometry.hpp"

#include <cmath>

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

// The union of the even-odd regions of several rings. Union is associative, so uniting in
// pairs, level by level, gives the region of uniting them one after another; the number of
// operations is the same, but each vertex is read about log n times instead of once per
// later ring, as a growing result would be.
Result<std::vector<Polygon>> unite(std::span<const Ring* const> rings) {
    std::vector<std::vector<Polygon>> parts;
    parts.reserve(rings.size());
    for (const Ring* ring : rings) {
        const Polygon poly = closed_polygon(*ring);
        auto region = ops::boolean({}, std::span<const Polygon>(&poly, 1), ops::BoolOp::Union);
        if (!region) return region;
        parts.push_back(std::move(*region));
    }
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

// result = result OP (union of `rings`): the same region as applying OP ring by ring, since
// subtracting rings one at a time subtracts their union.
Result<std::vector<Polygon>> combine(std::vector<Polygon> result, std::span<const Ring* const> rings,
                                     ops::BoolOp op) {
    if (rings.empty()) return result;
    auto combined = unite(rings);
    if (!combined) return combined;
    return ops::boolean(result, *combined, op);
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
    std::size_t deepest = 0;
    for (std::size_t w = 0; w < n; ++w) {
        for (std::size_t i = 0; i < n; ++i) {
            if (i != w && box_within(boxes[w], boxes[i]) && contained_in(cleaned[w], cleaned[i])) ++depth[w];
        }
        deepest = std::max(deepest, depth[w]);
    }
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
