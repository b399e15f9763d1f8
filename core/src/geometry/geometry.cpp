#include "tavrix/geometry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "tavrix/format.hpp"
#include "ops/construct.hpp"
#include "tavrix/planar.hpp"

namespace tavrix {
namespace {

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
    // Nearly every ring passes: one branch-free sweep says so (a NaN fails the comparison), and
    // only a ring that does not is read again for the first value to name.
    bool fine = true;
    for (const Point& p : ring) fine &= (std::fabs(p.x) <= kMaxCoordinate) & (std::fabs(p.y) <= kMaxCoordinate);
    if (fine) return {};
    for (const Point& p : ring) {
        if (auto ok = check_value(p.x); !ok) return ok;
        if (auto ok = check_value(p.y); !ok) return ok;
    }
    return {};
}

// Whether the constructions' result is a shape. The constructions remove every ring narrower
// than the vertex tolerance (ops/repair.hpp), so the floor of a geometry's area is tied to its
// tolerance: what is left wider than it, however small, is kept, and a result with nothing left
// (or a NaN area) is none.
bool has_area(std::span<const Polygon> polygons) { return tavrix::net_area(polygons) > 0.0; }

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

Result<Geometry> Geometry::from_contours(std::span<const Ring> outers, std::span<const Ring> holes, Stop stop) {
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
    auto result = ops::region_from_contours(outers, holes, stop);
    if (!result) return std::unexpected(std::move(result.error()));
    if (!has_area(*result)) return fail(ErrorKind::NonPositiveArea, "net area <= 0");
    return Geometry(std::move(*result));
}

Result<Geometry> Geometry::from_polygons(std::span<const Ring> contours, Stop stop) {
    if (contours.empty()) return fail(ErrorKind::NonPositiveArea, "no contours");
    if (auto ok = check_coordinates(contours); !ok) return std::unexpected(ok.error());
    std::vector<Ring> cleaned;
    cleaned.reserve(contours.size());
    std::size_t read = 0;
    for (const Ring& ring : contours) {
        Ring kept;
        for (const Point& p : ring) {
            if ((++read & 0xFFFF) == 0 && stop.requested()) return interrupted();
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
    auto result = ops::region_from_nesting(cleaned, stop);
    if (!result) return std::unexpected(std::move(result.error()));
    if (!has_area(*result)) return fail(ErrorKind::NonPositiveArea, "net area <= 0");
    return Geometry(std::move(*result));
}

Result<Geometry> Geometry::from_region(std::vector<Polygon> polygons, Stop stop) {
    return accept(std::move(polygons), nullptr, stop);
}

Result<Geometry> Geometry::from_region(std::vector<Polygon> polygons, const ops::SettledRegion& settled, Stop stop) {
    return accept(std::move(polygons), &settled, stop);
}

Result<Geometry> Geometry::accept(std::vector<Polygon> polygons, const ops::SettledRegion* settled, Stop stop) {
    // The area test comes first: a NaN coordinate (a transform by a NaN angle or shift)
    // makes the area NaN and is refused as no area, like any other vanished result.
    if (!has_area(polygons)) return fail(ErrorKind::NonPositiveArea, "net area <= 0");
    if (stop.requested()) return interrupted();
    if (auto ok = check_coordinates(polygons); !ok) return std::unexpected(ok.error());
    if (stop.requested()) return interrupted();
    // A transform rounds: what touched may now overlap or part by a few units of the last place.
    // Snapped onto itself, the region keeps the topology it had.
    bool as_given = false;
    auto normal = settled ? ops::normalise_region(std::move(polygons), *settled, stop, &as_given)
                          : ops::normalise_region(std::move(polygons), stop, &as_given);
    if (!normal) return std::unexpected(std::move(normal.error()));
    // Polygons handed back as they were have the area already found.
    if (!as_given && !has_area(*normal)) return fail(ErrorKind::NonPositiveArea, "net area <= 0");
    return Geometry(std::move(*normal));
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
