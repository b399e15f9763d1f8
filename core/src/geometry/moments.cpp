// Exact, mesh-free integrals over a geometry: area moments and clipped parts.
#include <cmath>

#include "tavrix/geometry.hpp"
#include "tavrix/ops.hpp"
#include "tavrix/planar.hpp"

namespace tavrix {
namespace {

// A clipped part of this area or less counts as empty.
constexpr double kMinClippedArea = 1e-12;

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

RegionPart part_of(const ops::AreaSums& sums, double net) {
    if (!(net > kMinClippedArea)) return {};
    RegionPart part{net, 0.0, 0.0};
    if (sums.area != 0.0 && std::isfinite(sums.area)) {
        part.cx = sums.sx / sums.area;
        part.cy = sums.sy / sums.area;
    }
    return part;
}

// Area and centroid of the polygons of a geometry as they stand.
RegionPart whole_part(std::span<const Polygon> polygons) {
    ops::AreaSums sums;
    auto add = [&](const Ring& r) {
        sums.area += planar::signed_area(r);
        const Point fm = planar::first_moments(r);
        sums.sx += fm.x;
        sums.sy += fm.y;
    };
    for (const Polygon& p : polygons) {
        add(p.exterior);
        for (const Ring& h : p.holes) add(h);
    }
    return part_of(sums, net_area(polygons));
}

// The part of `polygons` (whose bounding box is `b`) inside the box. A box that meets the
// bounding box in a line at most holds nothing, and one that covers it holds everything:
// neither needs a Boolean operation. Otherwise the box is first cut down to the bounding box
// widened by 1 mm, which changes nothing inside it and keeps infinite limits usable.
RegionPart clip_within(std::span<const Polygon> polygons, const Bounds& b, double xmin, double ymin, double xmax,
                       double ymax) {
    if (std::isnan(xmin) || std::isnan(ymin) || std::isnan(xmax) || std::isnan(ymax)) return {};
    // The rectangle through the four corners is the same region whichever way round the
    // limits are given.
    double x_lo = std::fmin(xmin, xmax), x_hi = std::fmax(xmin, xmax);
    double y_lo = std::fmin(ymin, ymax), y_hi = std::fmax(ymin, ymax);
    if (x_hi <= b.xmin || x_lo >= b.xmax || y_hi <= b.ymin || y_lo >= b.ymax) return {};
    if (x_lo <= b.xmin && x_hi >= b.xmax && y_lo <= b.ymin && y_hi >= b.ymax) return whole_part(polygons);
    x_lo = std::fmax(x_lo, b.xmin - 1.0);
    x_hi = std::fmin(x_hi, b.xmax + 1.0);
    y_lo = std::fmax(y_lo, b.ymin - 1.0);
    y_hi = std::fmin(y_hi, b.ymax + 1.0);
    auto sums = ops::box_sums(polygons, x_lo, y_lo, x_hi, y_hi);
    if (!sums) return {};
    // The library delivers outer rings positive and holes negative: the signed total is
    // the net area.
    return part_of(*sums, sums->area);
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
    return clip_within(polygons_, bounds(), xmin, ymin, xmax, ymax);
}

RegionPart Geometry::region_above_y(double y) const {
    const Bounds b = bounds();
    return clip_within(polygons_, b, b.xmin - 1.0, y, b.xmax + 1.0, b.ymax + 1.0);
}

RegionPart Geometry::region_below_y(double y) const {
    const Bounds b = bounds();
    return clip_within(polygons_, b, b.xmin - 1.0, b.ymin - 1.0, b.xmax + 1.0, y);
}

RegionPart Geometry::region_left_of_x(double x) const {
    const Bounds b = bounds();
    return clip_within(polygons_, b, b.xmin - 1.0, b.ymin - 1.0, x, b.ymax + 1.0);
}

RegionPart Geometry::region_right_of_x(double x) const {
    const Bounds b = bounds();
    return clip_within(polygons_, b, x, b.ymin - 1.0, b.xmax + 1.0, b.ymax + 1.0);
}

}  // namespace tavrix
