// Resolution of overlapping material regions into disjoint, conforming regions.
#include <cmath>
#include <utility>

#include "tavrix/composite.hpp"
#include "tavrix/ops.hpp"
#include "tavrix/planar.hpp"

namespace tavrix::composite {
namespace {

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
    return planar::snap_tolerance(b);
}

void close_ring(Ring& ring) {
    if (!ring.empty() && ring.back() != ring.front()) ring.push_back(ring.front());
}

}  // namespace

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
            p.exterior = planar::snap_ring(std::move(p.exterior), pool, tol);
            for (Ring& h : p.holes) h = planar::snap_ring(std::move(h), pool, tol);
        }
    }

    // Pool vertices on other rings' edges go into those edges, so that both sides of an
    // interface carry the same vertices; rings that collapsed are dropped.
    std::vector<MaterialRegion> resolved;
    for (std::size_t r = 0; r < shapes.size(); ++r) {
        std::vector<Polygon> kept;
        for (const Polygon& p : shapes[r]) {
            Polygon q;
            q.exterior = planar::inject_collinear(p.exterior, pool, tol);
            if (q.exterior.size() <= 2) continue;
            composite::close_ring(q.exterior);
            for (const Ring& h : p.holes) {
                Ring hole = planar::inject_collinear(h, pool, tol);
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
