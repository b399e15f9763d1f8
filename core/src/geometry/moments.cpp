// Exact, mesh-free integrals over a geometry: area moments and clipped parts.
#include <cmath>

#include "tavrix/geometry.hpp"
#include "tavrix/ops.hpp"
#include "tavrix/planar.hpp"

namespace tavrix {
namespace {

// A clipped part of this area or less counts as empty.
constexpr double kMinClippedArea = 1e-12;

// Area and centroid of oriented polygons; a part of kMinClippedArea or less is empty.
RegionPart part_of(std::span<const Polygon> polygons) {
    const double net = net_area(polygons);
    if (!(net > kMinClippedArea)) return {};
    const Point c = centroid(polygons).value_or(Point{0.0, 0.0});
    return RegionPart{net, c.x, c.y};
}

enum class Overlap { Nothing, Everything, Part };

// How the box (limits in any order) meets the bounding box `b`. A box that meets it in a
// line at most holds nothing, and one that covers it holds everything: neither needs any
// clipping.
Overlap overlap(const Bounds& b, double x_lo, double y_lo, double x_hi, double y_hi) {
    if (x_hi <= b.xmin || x_lo >= b.xmax || y_hi <= b.ymin || y_lo >= b.ymax) return Overlap::Nothing;
    if (x_lo <= b.xmin && x_hi >= b.xmax && y_lo <= b.ymin && y_hi >= b.ymax) return Overlap::Everything;
    return Overlap::Part;
}

// The part of `polygons` (whose bounding box is `b`) inside the box. Otherwise the box is
// first cut down to the bounding box widened by 1 mm, which changes nothing inside it and
// keeps infinite limits usable.
RegionPart clip_within(std::span<const Polygon> polygons, const Bounds& b, double xmin, double ymin, double xmax,
                       double ymax) {
    if (std::isnan(xmin) || std::isnan(ymin) || std::isnan(xmax) || std::isnan(ymax)) return {};
    // The rectangle through the four corners is the same region whichever way round the
    // limits are given.
    double x_lo = std::fmin(xmin, xmax), x_hi = std::fmax(xmin, xmax);
    double y_lo = std::fmin(ymin, ymax), y_hi = std::fmax(ymin, ymax);
    switch (overlap(b, x_lo, y_lo, x_hi, y_hi)) {
        case Overlap::Nothing: return {};
        case Overlap::Everything: return part_of(polygons);
        case Overlap::Part: break;
    }
    x_lo = std::fmax(x_lo, b.xmin - 1.0);
    x_hi = std::fmin(x_hi, b.xmax + 1.0);
    y_lo = std::fmax(y_lo, b.ymin - 1.0);
    y_hi = std::fmin(y_hi, b.ymax + 1.0);
    const Polygon box = ops::box(x_lo, y_lo, x_hi, y_hi);
    auto cut = ops::boolean(polygons, std::span<const Polygon>(&box, 1), ops::BoolOp::Intersection);
    if (!cut) return {};
    return part_of(*cut);
}

// A right-handed frame whose v axis points away from the kept half-plane: the part kept is
// v <= 0, and the line is v = 0. The axes are the coordinate axes with signs, so u and v
// are exact differences of coordinates and a point on the line has v exactly 0.
struct HalfPlane {
    Point origin;
    Point eu, ev;  // unit axes, each (+-1, 0) or (0, +-1), eu x ev = +1

    double u(Point p) const { return (p.x - origin.x) * eu.x + (p.y - origin.y) * eu.y; }
    double v(Point p) const { return (p.x - origin.x) * ev.x + (p.y - origin.y) * ev.y; }
};

// The part of the polygons on the kept side of a line that crosses their bounding box.
// Clipping one ring by a half-plane and integrating by Green's theorem needs only the
// pieces of its edges on the kept side: the closing runs along the line itself have v = 0
// at both ends and contribute exactly nothing to the area and first moments taken in the
// frame of the line. So the sums are exact for parts touching the line, a part that only
// touches it gives exactly 0, and nothing is allocated. The polygons are disjoint and
// oriented (exteriors counter-clockwise, holes clockwise), so the signed total is the net
// area of the part, as the even-odd intersection would give.
RegionPart half_plane_part(std::span<const Polygon> polygons, const HalfPlane& h) {
    planar::Moments sums;  // in the frame of the line: x is u and y is v
    auto edge = [&](double u0, double v0, double u1, double v1) { sums.add_edge_area({u0, v0}, {u1, v1}); };
    auto ring = [&](const Ring& r) {
        const auto pts = planar::open_view(r);
        const std::size_t n = pts.size();
        if (n < 3) return;
        double u0 = h.u(pts[n - 1]), v0 = h.v(pts[n - 1]);
        for (std::size_t i = 0; i < n; ++i) {
            const double u1 = h.u(pts[i]), v1 = h.v(pts[i]);
            const bool in0 = v0 <= 0.0, in1 = v1 <= 0.0;
            if (in0 && in1) {
                edge(u0, v0, u1, v1);
            } else if (in0 != in1) {
                // Where the edge crosses v = 0.
                const double uc = u0 + (u1 - u0) * (v0 / (v0 - v1));
                if (in0) edge(u0, v0, uc, 0.0);
                else edge(uc, 0.0, u1, v1);
            }
            u0 = u1;
            v0 = v1;
        }
    };
    for (const Polygon& p : polygons) {
        ring(p.exterior);
        for (const Ring& hole : p.holes) ring(hole);
    }
    const double a = sums.a;
    if (!(a > kMinClippedArea)) return {};
    const double cu = sums.s_x / a, cv = sums.s_y / a;
    return RegionPart{a, h.origin.x + cu * h.eu.x + cv * h.ev.x, h.origin.y + cu * h.eu.y + cv * h.ev.y};
}

// A region query: the box of the query decides whether the line misses the geometry;
// otherwise the half-plane of the line is integrated directly.
RegionPart region(std::span<const Polygon> polygons, const Bounds& b, double line, const HalfPlane& h, double x_lo,
                  double y_lo, double x_hi, double y_hi) {
    if (std::isnan(line)) return {};
    switch (overlap(b, x_lo, y_lo, x_hi, y_hi)) {
        case Overlap::Nothing: return {};
        case Overlap::Everything: return part_of(polygons);
        case Overlap::Part: break;
    }
    return half_plane_part(polygons, h);
}

}  // namespace

AreaMoments Geometry::area_moments() const {
    // About a local origin near the geometry, so that a section drawn far away keeps its digits.
    planar::Moments sums{local_origin(bounds())};
    for (const Polygon& p : polygons_) {
        sums.add_ring(p.exterior);
        for (const Ring& h : p.holes) sums.add_ring(h);
    }
    AreaMoments m = sums.about_centroid();
    // Orientation-free sizes; the product moment keeps the sign of the orientation invariant.
    m.area = std::fabs(m.area);
    m.ixx_c = std::fabs(m.ixx_c);
    m.iyy_c = std::fabs(m.iyy_c);
    return m;
}

RegionPart Geometry::clip(double xmin, double ymin, double xmax, double ymax) const {
    return clip_within(polygons_, bounds(), xmin, ymin, xmax, ymax);
}

// Each query gives the part inside the box that reaches 1 mm beyond the geometry on every side
// but the line's; the frames keep y >= line, y <= line, x <= line and x >= line respectively.
RegionPart Geometry::region_above_y(double y) const {
    const Bounds b = bounds();
    const HalfPlane h{{(b.xmin + b.xmax) / 2.0, y}, {-1.0, 0.0}, {0.0, -1.0}};
    return region(polygons_, b, y, h, b.xmin - 1.0, y, b.xmax + 1.0, b.ymax + 1.0);
}

RegionPart Geometry::region_below_y(double y) const {
    const Bounds b = bounds();
    const HalfPlane h{{(b.xmin + b.xmax) / 2.0, y}, {1.0, 0.0}, {0.0, 1.0}};
    return region(polygons_, b, y, h, b.xmin - 1.0, b.ymin - 1.0, b.xmax + 1.0, y);
}

RegionPart Geometry::region_left_of_x(double x) const {
    const Bounds b = bounds();
    const HalfPlane h{{x, (b.ymin + b.ymax) / 2.0}, {0.0, -1.0}, {1.0, 0.0}};
    return region(polygons_, b, x, h, b.xmin - 1.0, b.ymin - 1.0, x, b.ymax + 1.0);
}

RegionPart Geometry::region_right_of_x(double x) const {
    const Bounds b = bounds();
    const HalfPlane h{{x, (b.ymin + b.ymax) / 2.0}, {0.0, 1.0}, {-1.0, 0.0}};
    return region(polygons_, b, x, h, x, b.ymin - 1.0, b.xmax + 1.0, b.ymax + 1.0);
}

}  // namespace tavrix
