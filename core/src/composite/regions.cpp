// Resolution of overlapping material regions into disjoint, conforming regions.
#include <algorithm>
#include <cmath>
#include <utility>

#include "tavrix/composite.hpp"
#include "tavrix/ops.hpp"

namespace tavrix::composite {
namespace {

bool within(const Point& a, const Point& b, double tol) { return std::hypot(a.x - b.x, a.y - b.y) <= tol; }

// The polygons of region `i` less every later region that overlaps them by more than
// kMinNetArea; the later regions are taken as given, not as reduced by those after them.
Result<std::vector<Polygon>> uncovered_part(std::span<const MaterialRegion> regions, std::size_t i) {
    std::vector<Polygon> working = regions[i].geometry.polygons();
    for (std::size_t j = i + 1; j < regions.size() && !working.empty(); ++j) {
        const auto& later = regions[j].geometry.polygons();
        auto common = ops::boolean(working, later, ops::BoolOp::Intersection);
        if (!common) return std::unexpected(std::move(common.error()));
        // Touching regions and slivers at the area tolerance keep their shape.
        if (!(net_area(*common) > kMinNetArea)) continue;
        auto rest = ops::boolean(working, later, ops::BoolOp::Difference);
        if (!rest) return std::unexpected(std::move(rest.error()));
        working = std::move(*rest);
    }
    return working;
}

double snap_tolerance(std::span<const std::vector<Polygon>> shapes) {
    Bounds b = Bounds::none();
    for (const auto& shape : shapes) {
        for (const Polygon& p : shape) {
            b.widen(p.exterior);
            for (const Ring& h : p.holes) b.widen(h);
        }
    }
    const double span = std::fmax(b.xmax - b.xmin, b.ymax - b.ymin);
    return 1e-7 * std::fmax(1.0, span);
}

void close_ring(Ring& ring) {
    if (!ring.empty() && ring.back() != ring.front()) ring.push_back(ring.front());
}

}  // namespace

Ring snap_ring(Ring ring, std::vector<Point>& pool, double tol) {
    Ring out;
    out.reserve(ring.size());
    for (const Point& p : ring) {
        const auto found = std::find_if(pool.begin(), pool.end(), [&](const Point& q) { return within(q, p, tol); });
        Point taken = p;
        if (found == pool.end()) pool.push_back(p);
        else taken = *found;
        if (out.empty() || out.back() != taken) out.push_back(taken);
    }
    if (out.size() > 1 && out.front() == out.back()) out.pop_back();
    return out;
}

Ring inject_collinear(std::span<const Point> ring, std::span<const Point> pool, double tol) {
    const std::size_t n = ring.size();
    if (n <= 2 || pool.empty()) return Ring(ring.begin(), ring.end());
    Ring out;
    out.reserve(n);
    std::vector<std::pair<double, Point>> on_edge;
    for (std::size_t k = 0; k < n; ++k) {
        const Point& a = ring[k];
        const Point& b = ring[(k + 1) % n];
        out.push_back(a);
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len2 = dx * dx + dy * dy;
        if (len2 <= tol * tol) continue;
        const double len = std::sqrt(len2);
        on_edge.clear();
        for (const Point& v : pool) {
            if (v == a || v == b) continue;
            if (within(v, a, tol) || within(v, b, tol)) continue;
            const double t = (dx * (v.x - a.x) + dy * (v.y - a.y)) / len2;
            if (!(t > 0.0 && t < 1.0)) continue;
            if (!(std::fabs((v.x - a.x) * dy - (v.y - a.y) * dx) / len <= tol)) continue;
            on_edge.emplace_back(t, v);
        }
        // Equal parameters keep pool order.
        std::stable_sort(on_edge.begin(), on_edge.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
        for (const auto& [t, v] : on_edge) {
            if (out.back() != v) out.push_back(v);
        }
    }
    return out;
}

Bounds bounds(std::span<const MaterialRegion> regions) {
    Bounds b = Bounds::none();
    for (const MaterialRegion& r : regions) {
        const Bounds rb = r.geometry.bounds();
        b.xmin = std::fmin(b.xmin, rb.xmin);
        b.ymin = std::fmin(b.ymin, rb.ymin);
        b.xmax = std::fmax(b.xmax, rb.xmax);
        b.ymax = std::fmax(b.ymax, rb.ymax);
    }
    return b;
}

double perimeter(std::span<const MaterialRegion> regions) {
    if (regions.empty()) return 0.0;
    std::vector<Polygon> whole = regions.front().geometry.polygons();
    for (std::size_t j = 1; j < regions.size(); ++j) {
        auto next = ops::boolean(whole, regions[j].geometry.polygons(), ops::BoolOp::Union);
        if (!next) return NAN;
        whole = std::move(*next);
    }
    auto united = Geometry::from_region(std::move(whole));
    if (!united) return NAN;
    return united->perimeter();
}

}  // namespace tavrix::composite

namespace tavrix {

Result<CompositeGeometry> CompositeGeometry::create(std::vector<MaterialRegion> regions) {
    if (regions.empty()) return fail(ErrorKind::NonPositiveArea, "no material regions");
    return CompositeGeometry{std::move(regions)};
}

Result<std::vector<MaterialRegion>> CompositeGeometry::resolved_regions() const {
    // Overlaps go to the later region.
    std::vector<std::vector<Polygon>> shapes;
    std::vector<const material::Material*> materials;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        auto part = composite::uncovered_part(regions, i);
        if (!part) return std::unexpected(std::move(part.error()));
        if (!(net_area(*part) > kMinNetArea)) continue;
        shapes.push_back(std::move(*part));
        materials.push_back(&regions[i].material);
    }
    if (shapes.empty()) return fail(ErrorKind::NonPositiveArea, "all material regions were subtracted away");

    // One vertex pool for every ring: vertices that coincide within tol become one point.
    const double tol = composite::snap_tolerance(shapes);
    std::vector<Point> pool;
    for (auto& shape : shapes) {
        for (Polygon& p : shape) {
            p.exterior = composite::snap_ring(std::move(p.exterior), pool, tol);
            for (Ring& h : p.holes) h = composite::snap_ring(std::move(h), pool, tol);
        }
    }

    // Pool vertices on other rings' edges go into those edges, so that both sides of an
    // interface carry the same vertices; rings that collapsed are dropped.
    std::vector<MaterialRegion> resolved;
    for (std::size_t r = 0; r < shapes.size(); ++r) {
        std::vector<Polygon> kept;
        for (const Polygon& p : shapes[r]) {
            Polygon q;
            q.exterior = composite::inject_collinear(p.exterior, pool, tol);
            if (q.exterior.size() <= 2) continue;
            composite::close_ring(q.exterior);
            for (const Ring& h : p.holes) {
                Ring hole = composite::inject_collinear(h, pool, tol);
                if (hole.size() <= 2) continue;
                composite::close_ring(hole);
                q.holes.push_back(std::move(hole));
            }
            kept.push_back(std::move(q));
        }
        if (kept.empty()) continue;
        // The area test ("net area <= 0") and the orientation of every ring.
        auto geometry = Geometry::from_region(std::move(kept));
        if (!geometry) return std::unexpected(std::move(geometry.error()));
        resolved.push_back(MaterialRegion{std::move(*geometry), *materials[r]});
    }
    if (resolved.empty()) return fail(ErrorKind::NonPositiveArea, "all material regions were subtracted away");
    return resolved;
}

Bounds CompositeGeometry::bounds() const { return composite::bounds(regions); }

double CompositeGeometry::perimeter() const { return composite::perimeter(regions); }

namespace {

template <class Weight>
double weighted_area(std::span<const MaterialRegion> regions, Weight weight) {
    double sum = 0.0;
    for (const MaterialRegion& r : regions) sum += weight(r.material) * r.geometry.net_area();
    return sum;
}

}  // namespace

double CompositeGeometry::area() const {
    return weighted_area(regions, [](const material::Material&) { return 1.0; });
}

double CompositeGeometry::ea() const {
    return weighted_area(regions, [](const material::Material& m) { return m.elastic_modulus; });
}

double CompositeGeometry::mass() const {
    return weighted_area(regions, [](const material::Material& m) { return m.density; });
}

}  // namespace tavrix
