// Plane measures of points and rings, kept in one place so that every module measures alike:
// lengths, signed area, area moments about a local origin, centroid, position of a point,
// extent, principal angle, and the snapping of rings onto a shared vertex pool.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "tavrix/geometry.hpp"

namespace tavrix::planar {

// |v|, and the distance from a to b (std::hypot).
double length(Point v);
double distance(Point a, Point b);

double dot(Point a, Point b);

// Signed shoelace area; positive for a counter-clockwise ring. A closing point repeated
// at the end contributes nothing, so open and closed rings give the same value.
double signed_area(std::span<const Point> ring);

// First moments (integrals of x and y) with the sign of `signed_area`.
Point first_moments(std::span<const Point> ring);

// Area integrals of a plane figure with x and y measured from `origin`:
// a = int dA, s_x = int x, s_y = int y, i_xx = int y^2, i_yy = int x^2, i_xy = int x y.
// Taken about an origin near the figure (see local_origin), they keep the figure's own digits
// however far from the coordinate origin it is drawn: about the coordinate origin the second
// moments would be sums of order A d^2 less a parallel-axis term of the same order, and a
// section drawn at d = 1e7 mm would lose every digit to rounding.
struct Moments {
    Point origin;
    double a = 0.0;
    double s_x = 0.0;
    double s_y = 0.0;
    double i_xx = 0.0;
    double i_yy = 0.0;
    double i_xy = 0.0;

    // Adds `weight` times the integrals of the figure bounded by the directed edge p -> q
    // and the origin (Green's theorem): summed over the edges of a ring, the signed integrals
    // of the ring, positive when it runs counter-clockwise. Inline, so that a caller's loop
    // keeps the sums in registers.
    void add_edge(Point p, Point q, double weight = 1.0) { add_edge_terms<true>(p, q, weight); }

    // The same for the area and first moments only, the second moments left as they are: for
    // callers that need no second moments and should not pay for them.
    void add_edge_area(Point p, Point q, double weight = 1.0) { add_edge_terms<false>(p, q, weight); }

    // Adds `weight` times the signed integrals of the ring. A closing point repeated at the
    // end, and a ring of fewer than three points, add nothing.
    void add_ring(std::span<const Point> ring, double weight = 1.0);

    // Adds the point area `area` at `p` (no second moment of its own).
    void add_point(double area, Point p);

    // Adds `weight` times the sums of `other`, taken about the same origin.
    void add(const Moments& other, double weight = 1.0);

    // Adds `weight` times a part given by its area, centroid and centroidal moments (the
    // parallel-axis theorem).
    void add_part(const AreaMoments& part, double weight = 1.0);

    // Area, centroid (in the coordinates of the points) and second moments about the
    // centroid, signed as summed: the caller decides what an orientation or a sign means.
    // A zero area gives a NaN centroid and NaN moments.
    AreaMoments about_centroid() const;

private:
    template <bool kSecond>
    void add_edge_terms(Point p, Point q, double weight) {
        const double x0 = p.x - origin.x, y0 = p.y - origin.y;
        const double x1 = q.x - origin.x, y1 = q.y - origin.y;
        const double c = weight * (x0 * y1 - x1 * y0);
        a += c / 2.0;
        s_x += (x0 + x1) * c / 6.0;
        s_y += (y0 + y1) * c / 6.0;
        if constexpr (kSecond) {
            i_yy += (x0 * x0 + x0 * x1 + x1 * x1) * c / 12.0;
            i_xx += (y0 * y0 + y0 * y1 + y1 * y1) * c / 12.0;
            i_xy += (x0 * y1 + 2.0 * x0 * y0 + 2.0 * x1 * y1 + x1 * y0) * c / 24.0;
        }
    }
};

// The box of finite points, by plain comparisons (no NaN to pass over, unlike Bounds::widen);
// Bounds::none() for no points.
Bounds finite_bounds(std::span<const Point> points);

// The larger side of the box (std::fmax: a side that is not a number is passed over; a box
// with nothing in it gives -inf).
double extent(const Bounds& box);

// Whether centroidal second moments (i_xx the integral of y^2, i_yy of x^2, i_xy of x y) leave
// the principal axes undefined: every pair of axes is principal (a square, a regular polygon, a
// circle drawn as a polygon) when (i_xx - i_yy)^2 + 4 i_xy^2 is rounding against (i_xx + i_yy)^2,
// below (1e-9 (i_xx + i_yy))^2. There atan2 would read the rounding of the sums, which moves
// with where the section is drawn. False for NaN moments.
bool principal_axes_undefined(double i_xx, double i_yy, double i_xy) noexcept;

// The direction of the major principal axis of centroidal second moments: 0.5 atan2(-2 i_xy,
// i_xx - i_yy) in (-pi/2, pi/2], a zero product moment read without its sign (a rectangle wider
// than tall gives pi/2, not -pi/2); exactly +0 where the axes are undefined
// (principal_axes_undefined) or i_xx equals i_yy with i_xy 0.
double principal_direction(double i_xx, double i_yy, double i_xy) noexcept;

// The principal-axis rotation of centroidal second moments: principal_direction folded into
// (-pi/4, pi/4] by a quarter turn, a zero angle always +0.
double principal_angle(double i_xx, double i_yy, double i_xy) noexcept;

// Reverse `ring` in place when its orientation differs from the wanted one.
void orient(Ring& ring, bool counter_clockwise);

// Exterior counter-clockwise and holes clockwise.
void orient(Polygon& polygon);

enum class Position { Outside, OnBoundary, Inside };

// Whether `p` lies on the segment a-b: exactly on its line and within its box.
inline bool on_segment(Point p, Point a, Point b) {
    const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    return cross == 0.0 && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y);
}

// Whether the edge a-b crosses the ray from `p` towards +x. Half-open in y (an end at the
// height of `p` counts only when the edge rises above it), so that a ray through a vertex
// crosses the two edges that meet there once in all.
inline bool ray_crosses(Point p, Point a, Point b) {
    return (a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
}

// Where `p` lies with respect to the closed ring (exact orientation tests).
Position locate(Point p, std::span<const Point> ring);

// The even-odd test alone: whether the ray from `p` towards +x crosses an odd number of the
// ring's edges (the closing edge included). There is no boundary case: a point on the
// boundary is inside or outside as the half-open crossings fall.
bool odd_crossings(Point p, std::span<const Point> ring);

// Distance from `p` to the segment a-b (to `a` when the segment has zero length).
double distance_to_segment(Point p, Point a, Point b);

// How many distinct points (exact equality) `points` holds, counted up to 3: enough to tell
// whether a ring can enclose an area.
std::size_t distinct_points(std::span<const Point> points);

// The ring without its closing point when that point equals the first exactly.
std::span<const Point> open_view(std::span<const Point> ring);

// The net area of the polygons' part on the side dot(normal, p) >= level of a line, `normal` a
// unit vector: each ring's edges clipped to that side, taken about the point of the line nearest
// the polygons' box (the runs along the line that would close the pieces add nothing about it),
// so that the area keeps its digits wherever the figure is drawn. The polygons are disjoint and
// oriented, so the signed sum is the net area; floored at 0.
double area_beyond(std::span<const Polygon> polygons, Point normal, double level);

// The unit normals across which the points are least wide: the outward normals of the edges of
// their convex hull (the narrowest pair of parallel lines enclosing a figure has one line along a
// hull edge, found by rotating calipers) whose width lies within `same` of the least, relative to
// it, one of each parallel pair, in the order of their angle in [0, pi) (angles within `same` one
// angle). (0, 1) for fewer than three points or a hull without area.
std::vector<Point> thinnest_directions(std::span<const Point> points, double same);

// The tolerance within which vertices of a drawing whose box is `box` are one vertex:
// 1e-7 of its extent, and never below 1e-7 mm.
double snap_tolerance(const Bounds& box);

// Each point of `ring` replaced by the first pool point within `tol` (hypot distance), or
// appended to the pool when there is none; points merged into the previous one are dropped,
// and so is a last point equal to the first. The result is open.
Ring snap_ring(Ring ring, std::vector<Point>& pool, double tol);

// A copy of the open `ring` with, on each edge (the closing one included), every pool
// point that lies strictly between the edge's ends (projection parameter in (0, 1), farther
// than `tol` from both ends) and within `tol` of the edge's line, in order along the edge,
// each with its own coordinates. Rings of two points or fewer, or an empty pool, come back
// unchanged.
Ring inject_collinear(std::span<const Point> ring, std::span<const Point> pool, double tol);

}  // namespace tavrix::planar
