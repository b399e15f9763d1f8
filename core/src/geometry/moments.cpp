// Exact, mesh-free integrals over a geometry: area moments and clipped parts.
#include <cmath>

#include "tavrix/geometry.hpp"
#include "tavrix/ops.hpp"
#include "tavrix/planar.hpp"

namespace tavrix {
namespace {

struct Sums {
    double a = 0.0, sx = 0.0, sy = 0.0, ixx0 = 0.0, iyy0 = 0.0, ixy0 = 0.0;

    void add_ring(const Ring& ring) {
        const auto pts = planar::open_view(ring);
        const std::size_t n = pts.size();
        if (n < 3) return;
        for (std::size_t i = 0; i < n; ++i) {
            const double x0 = pts[i].x, y0 = pts[i].y;
            const double x1 = pts[(i + 1) % n].x, y1 = pts[(i + 1) % n].y;
            const double c = x0 * y1 - x1 * y0;
            a += c / 2.0;
            sx += (x0 + x1) * c / 6.0;
            sy += (y0 + y1) * c / 6.0;
            iyy0 += (x0 * x0 + x0 * x1 + x1 * x1) * c / 12.0;
            ixx0 += (y0 * y0 + y0 * y1 + y1 * y1) * c / 12.0;
            ixy0 += (x0 * y1 + 2.0 * x0 * y0 + 2.0 * x1 * y1 + x1 * y0) * c / 24.0;
        }
    }
};

// Area and centroid of the polygons produced by a clip.
RegionPart region_of(const std::vector<Polygon>& polygons) {
    const double net = net_area(polygons);
    if (!(net > 1e-12)) return {};
    double signed_total = 0.0;
    Point m{0.0, 0.0};
    auto add = [&](const Ring& r) {
        signed_total += planar::signed_area(r);
        const Point fm = planar::first_moments(r);
        m.x += fm.x;
        m.y += fm.y;
    };
    for (const Polygon& p : polygons) {
        add(p.exterior);
        for (const Ring& h : p.holes) add(h);
    }
    RegionPart part{net, 0.0, 0.0};
    if (signed_total != 0.0 && std::isfinite(signed_total)) {
        part.cx = m.x / signed_total;
        part.cy = m.y / signed_total;
    }
    return part;
}

}  // namespace

AreaMoments Geometry::area_moments() const {
    Sums s;
    for (const Polygon& p : polygons_) {
        s.add_ring(p.exterior);
        for (const Ring& h : p.holes) s.add_ring(h);
    }
    AreaMoments m;
    m.cx = s.sx / s.a;
    m.cy = s.sy / s.a;
    m.ixx_c = std::fabs(s.ixx0 - s.a * m.cy * m.cy);
    m.iyy_c = std::fabs(s.iyy0 - s.a * m.cx * m.cx);
    m.ixy_c = s.ixy0 - s.a * m.cx * m.cy;
    m.area = std::fabs(s.a);
    return m;
}

RegionPart Geometry::clip(double xmin, double ymin, double xmax, double ymax) const {
    const Polygon rect = ops::box(xmin, ymin, xmax, ymax);
    auto result = ops::boolean(polygons_, std::span<const Polygon>(&rect, 1), ops::BoolOp::Intersection);
    if (!result) return {};
    return region_of(*result);
}

RegionPart Geometry::region_above_y(double y) const {
    const Bounds b = bounds();
    return clip(b.xmin - 1.0, y, b.xmax + 1.0, b.ymax + 1.0);
}

RegionPart Geometry::region_below_y(double y) const {
    const Bounds b = bounds();
    return clip(b.xmin - 1.0, b.ymin - 1.0, b.xmax + 1.0, y);
}

RegionPart Geometry::region_left_of_x(double x) const {
    const Bounds b = bounds();
    return clip(b.xmin - 1.0, b.ymin - 1.0, x, b.ymax + 1.0);
}

RegionPart Geometry::region_right_of_x(double x) const {
    const Bounds b = bounds();
    return clip(x, b.ymin - 1.0, b.xmax + 1.0, b.ymax + 1.0);
}

}  // namespace tavrix
