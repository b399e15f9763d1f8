// The composite mesher: one conforming triangulation of several material regions, each
// element tagged with its region and refined to that region's largest area.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "mesh/build.hpp"
#include "mesh/cdt.hpp"
#include "mesh/composite.hpp"
#include "mesh/generate.hpp"
#include "tavrix/format.hpp"
#include "tavrix/mesh.hpp"
#include "tavrix/planar.hpp"

namespace tavrix::mesh {
namespace {

constexpr std::size_t kNoRegion = std::numeric_limits<std::size_t>::max();

// Point location in one ring with the result of planar::locate, made fast by bands along y:
// only edges whose y-range contains the point's y can hold it or cross the horizontal ray
// through it, and each band lists the edges that overlap it.
class RingLocator {
public:
    explicit RingLocator(std::span<const Point> ring) : points_(planar::open_view(ring)) {
        const std::size_t n = points_.size();
        if (n == 0) return;
        ymin_ = INFINITY;
        ymax_ = -INFINITY;
        for (const Point& p : points_) {
            ymin_ = std::fmin(ymin_, p.y);
            ymax_ = std::fmax(ymax_, p.y);
        }
        // About one band per edge, fewer when edges are tall, so that the lists stay within
        // a few entries per edge.
        double spans = 0.0;
        for (std::size_t i = 0; i < n; ++i) spans += std::fabs(points_[(i + 1) % n].y - points_[i].y);
        const double height = ymax_ - ymin_;
        std::size_t bands = 1;
        if (height > 0.0 && std::isfinite(height)) {
            const double fit = spans > 0.0 ? 8.0 * static_cast<double>(n) * height / spans : static_cast<double>(n);
            bands = static_cast<std::size_t>(std::clamp(std::fmin(fit, static_cast<double>(n)), 1.0, static_cast<double>(n)));
            band_height_ = height / static_cast<double>(bands);
        }
        bands_ = bands;
        // Two passes over the edges: count per band, then fill (compressed rows).
        start_.assign(bands + 1, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const auto [lo, hi] = edge_bands(i);
            for (std::size_t b = lo; b <= hi; ++b) ++start_[b + 1];
        }
        for (std::size_t b = 0; b < bands; ++b) start_[b + 1] += start_[b];
        edges_.resize(start_[bands]);
        std::vector<std::size_t> cursor(start_.begin(), start_.end() - 1);
        for (std::size_t i = 0; i < n; ++i) {
            const auto [lo, hi] = edge_bands(i);
            for (std::size_t b = lo; b <= hi; ++b) edges_[cursor[b]++] = static_cast<std::uint32_t>(i);
        }
    }

    planar::Position locate(Point p) const {
        if (points_.empty() || !(p.y >= ymin_ && p.y <= ymax_)) return planar::Position::Outside;
        const std::size_t n = points_.size();
        const std::size_t b = band(p.y);
        bool inside = false;
        for (std::size_t k = start_[b]; k < start_[b + 1]; ++k) {
            const std::size_t i = edges_[k];
            const Point& a = points_[i];
            const Point& c = points_[(i + 1) % n];
            // The tests of planar::locate, edge by edge.
            if (planar::on_segment(p, a, c)) return planar::Position::OnBoundary;
            if (planar::ray_crosses(p, a, c)) inside = !inside;
        }
        return inside ? planar::Position::Inside : planar::Position::Outside;
    }

private:
    // The band of y (monotonic in y, so an edge's bands run from its lowest to its highest).
    std::size_t band(double y) const {
        if (band_height_ == 0.0) return 0;
        const double f = std::floor((y - ymin_) / band_height_);
        if (!(f > 0.0)) return 0;
        return std::min(bands_ - 1, static_cast<std::size_t>(std::fmin(f, static_cast<double>(bands_))));
    }

    std::pair<std::size_t, std::size_t> edge_bands(std::size_t i) const {
        const double y0 = points_[i].y, y1 = points_[(i + 1) % points_.size()].y;
        return {band(std::fmin(y0, y1)), band(std::fmax(y0, y1))};
    }

    std::span<const Point> points_;
    double ymin_ = 0.0;
    double ymax_ = 0.0;
    double band_height_ = 0.0;
    std::size_t bands_ = 1;
    std::vector<std::size_t> start_{0, 0};
    std::vector<std::uint32_t> edges_;
};

// The region that holds a point: the first region with a polygon whose exterior holds the
// point strictly inside and whose holes all leave it strictly outside. Reads the regions'
// own rings, not their snapped copies.
class RegionLocator {
public:
    explicit RegionLocator(std::span<const Geometry> regions) {
        for (std::size_t r = 0; r < regions.size(); ++r) {
            for (const Polygon& p : regions[r].polygons()) {
                PolygonLocator pl{r, RingLocator(p.exterior), {}};
                for (const Ring& h : p.holes) pl.holes.emplace_back(h);
                polygons_.push_back(std::move(pl));
            }
        }
    }

    std::size_t region_of(Point p) const {
        for (const PolygonLocator& pl : polygons_) {
            if (pl.exterior.locate(p) != planar::Position::Inside) continue;
            const bool in_hole = std::any_of(pl.holes.begin(), pl.holes.end(), [&](const RingLocator& h) {
                return h.locate(p) != planar::Position::Outside;
            });
            if (!in_hole) return pl.region;
        }
        return kNoRegion;
    }

private:
    struct PolygonLocator {
        std::size_t region;
        RingLocator exterior;
        std::vector<RingLocator> holes;
    };
    std::vector<PolygonLocator> polygons_;
};

Point centroid(const Point& a, const Point& b, const Point& c) {
    return Point{(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0};
}

// Refuses, before any work, requests whose sizing can never be met or whose mesh no memory
// holds: a region's largest area of zero or below (its elements would be re-seeded without
// end), a region asking for more vertices than memory can hold, and no positive largest area
// at all (nothing bounds the refinement). NaN entries set no limit.
Result<void> check_sizes(std::span<const Geometry> regions, std::span<const double> max_areas, double coarsest) {
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const double a = max_areas[r];
        if (std::isnan(a)) continue;
        if (!(a > 0.0)) {
            return fail(ErrorKind::MeshNotConverged,
                        fill("max_area={} of region {} is not a positive area; ask for a largest element area above 0",
                             fmt_num(a), std::to_string(r)));
        }
        const std::uint64_t wanted = vertex_budget(0, polygons_area(regions[r].polygons()) / a);
        if (auto ok = check_budget_memory(wanted, fill("max_area={} of region {}", fmt_num(a), std::to_string(r)));
            !ok) {
            return ok;
        }
    }
    if (!(coarsest > 0.0)) {
        return fail(ErrorKind::MeshNotConverged,
                    "no region has a positive max_area; ask for a largest element area above 0");
    }
    return {};
}

}  // namespace

Result<Mesh> generate_composite(std::span<const Geometry> regions, std::span<const double> region_max_areas,
                                const MeshOptions& options, int max_passes, Stop stop) {
    if (regions.empty()) return fail(ErrorKind::NonPositiveArea, "no regions to mesh");
    if (region_max_areas.size() != regions.size()) return fail(ErrorKind::NonPositiveArea, "one max-area per region");

    double coarsest = 0.0;
    for (const double a : region_max_areas) coarsest = std::fmax(coarsest, a);  // fmax passes over NaN
    double total_area = 0.0;
    for (const Geometry& g : regions) total_area += polygons_area(g.polygons());

    // The snapping tolerance, from the bounding box of every exterior point.
    Bounds box = Bounds::none();
    for (std::size_t r = 0; r < regions.size(); ++r) {
        bool has_point = false;
        for (const Polygon& p : regions[r].polygons()) {
            has_point = has_point || !p.exterior.empty();
            box.widen(p.exterior);
        }
        if (!has_point) {
            return fail(ErrorKind::NonPositiveArea, fill("region {} has no outline point to mesh", std::to_string(r)));
        }
    }
    const double tol = planar::snap_tolerance(box);

    if (auto ok = check_sizes(regions, region_max_areas, coarsest); !ok) return std::unexpected(std::move(ok.error()));

    // Coincident interface vertices of different regions become one triangulator vertex.
    std::vector<Point> pool;
    std::vector<Ring> snapped;
    for (const Geometry& g : regions) {
        for (const Polygon& p : g.polygons()) {
            Ring exterior = planar::snap_ring(p.exterior, pool, tol);
            if (exterior.size() >= 3) snapped.push_back(std::move(exterior));
            for (const Ring& h : p.holes) {
                Ring hole = planar::snap_ring(h, pool, tol);
                if (hole.size() >= 3) snapped.push_back(std::move(hole));
            }
        }
    }
    const std::vector<std::span<const Point>> rings(snapped.begin(), snapped.end());

    const RegionLocator locator(regions);
    const double radius_edge_ratio = radius_edge_ratio_for_angle(options.min_angle_deg);
    const Point origin = local_origin(rings);
    std::vector<Point> seeds;
    for (int pass = 1;; ++pass) {
        Triangulator triangulator(origin, stop);
        if (auto ok = triangulator.insert_rings(rings); !ok) return std::unexpected(std::move(ok.error()));
        if (auto ok = triangulator.insert_seed_cloud(seeds); !ok) return std::unexpected(std::move(ok.error()));

        const double work = static_cast<double>(seeds.size()) + std::fmax(total_area / coarsest, 0.0);
        const std::uint64_t budget = vertex_budget(options.vertex_cap, work);
        if (auto ok = check_budget_memory(budget, "composite mesh at coarsest max_area=" + fmt_num(coarsest)); !ok) {
            return std::unexpected(std::move(ok.error()));
        }

        Refinement refinement;
        refinement.max_area = coarsest;
        refinement.max_radius_edge_ratio = radius_edge_ratio;
        refinement.vertex_budget = budget;
        // Holes and the outside of the section are left unrefined: the budget counts the
        // section's area only, and refining faces that become no element wastes the work.
        // Parts are told apart by region membership, not by even-odd parity, which a
        // shared interface edge would flip.
        refinement.exclude_outer = false;
        refinement.refine_part = [&locator](Point c) { return locator.region_of(c) != kNoRegion; };
        auto tri = triangulator.refine(refinement);
        if (!tri) return std::unexpected(std::move(tri.error()));
        if (tri->too_thin) {
            return fail(ErrorKind::MeshNotConverged,
                        too_thin_detail(*tri->too_thin, budget, options.min_angle_deg,
                                        "coarsest max_area=" + fmt_num(coarsest)));
        }
        if (!tri->completed) {
            return fail(ErrorKind::MeshNotConverged,
                        fill("composite mesh exceeded {} added vertices at coarsest max_area={}, min_angle={} deg",
                             std::to_string(budget), fmt_num(coarsest), fmt_num(options.min_angle_deg)));
        }

        ElementBuilder builder(tri->vertices, tri->faces.size());
        std::vector<std::uint64_t> element_regions;
        element_regions.reserve(tri->faces.size());
        std::vector<Point> new_seeds;
        const auto& faces = tri->faces;
        for (std::size_t i = 0; i < faces.size(); ++i) {
            constexpr std::size_t ahead = ElementBuilder::kPrefetchAhead;
            if (i + ahead < faces.size()) builder.prefetch(faces[i + ahead]);
            const auto& face = faces[i];
            const Point c = centroid(tri->vertices[face[0]], tri->vertices[face[1]], tri->vertices[face[2]]);
            const std::size_t region = locator.region_of(c);
            if (region == kNoRegion) continue;
            const double area = builder.add(face);
            element_regions.push_back(region);
            if (area > region_max_areas[region]) new_seeds.push_back(c);  // never for a NaN limit
        }
        if (builder.element_count() == 0) return fail(ErrorKind::EmptyMesh, "no interior triangles after refinement");
        if (new_seeds.empty()) return std::move(builder).finish(std::move(element_regions));

        seeds.insert(seeds.end(), new_seeds.begin(), new_seeds.end());
        if (pass >= max_passes) return fail(ErrorKind::MeshNotConverged, "composite per-region sizing did not converge");
    }
}

}  // namespace tavrix::mesh

namespace tavrix {

Result<Mesh> Mesh::generate_composite(std::span<const Geometry> regions, std::span<const double> region_max_areas,
                                      const MeshOptions& options, Stop stop) {
    return mesh::generate_composite(regions, region_max_areas, options, mesh::kCompositePasses, stop);
}

}  // namespace tavrix
