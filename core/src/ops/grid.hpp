// The integer grid on which polygon operations decide topology exactly, and the predicates they
// decide it with.
//
// The grid step is a power of two fitted to the operands, with the largest coordinate near 2^60
// (Clipper's range is 2^62): coordinates convert both ways without decimal drift, and finer than
// the doubles themselves near the largest coordinate. Differences of grid coordinates stay below
// 2^61 and their products below 2^122, so the orientation of three points is exact in 128-bit
// integers. Where two rings meet, the operations here make them share vertices (never a vertex
// on another's edge), so the rounding back to doubles cannot change what touches what.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "tavrix/geometry.hpp"

namespace tavrix::ops {

using i128 = __int128;

struct IPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
    friend bool operator==(const IPoint&, const IPoint&) = default;
    friend auto operator<=>(const IPoint&, const IPoint&) = default;
};

// An open ring on the grid: the closing edge runs from the last point back to the first.
using IRing = std::vector<IPoint>;

struct IPolygon {
    IRing exterior;
    std::vector<IRing> holes;
};

// std::llround (halves away from zero) without the library call: the fraction v - trunc(v) of a
// double is exact. Values it cannot hold in 62 bits (none that a checked coordinate gives) go to
// std::llround itself.
inline std::int64_t nearest(double v) {
    if (!(std::fabs(v) < 0x1p62)) return static_cast<std::int64_t>(std::llround(v));
    const double whole = std::trunc(v);
    const double fraction = v - whole;
    return static_cast<std::int64_t>(whole) + (fraction >= 0.5) - (fraction <= -0.5);
}

struct Grid {
    double scale = 1.0;  // grid units per millimetre, a power of two
    // Points closer than this (grid units) are one point, and a point this close to an edge lies
    // on it: the vertex tolerance in millimetres, but never below 2^-46 of the largest
    // coordinate (some 64 units in its last place), the rounding that a coordinate picks up from
    // a rotation or a shift.
    std::int64_t tolerance = 1;

    IPoint to_grid(Point p) const { return IPoint{nearest(p.x * scale), nearest(p.y * scale)}; }
    Point to_mm(IPoint p) const { return Point{static_cast<double>(p.x) / scale, static_cast<double>(p.y) / scale}; }
};

// The grid for coordinates of at most `max_abs` in magnitude (finite, within kMaxCoordinate).
Grid fit_grid(double max_abs);

// Largest coordinate magnitude over the rings of the polygons.
double max_abs_coordinate(std::span<const Polygon> polygons);
double max_abs_coordinate(std::span<const Ring> rings);

// The open ring of a stored ring on the grid, consecutive repeats dropped. Polls `stop` every 64 Ki
// points; when it stops, what it returns is to be dropped (the caller reads `stop.stopped()`).
IRing to_grid(std::span<const Point> ring, const Grid& grid, Stop stop = {});
// A closed ring in millimetres.
Ring to_mm(const IRing& ring, const Grid& grid);
Polygon to_mm(const IPolygon& polygon, const Grid& grid);
// The polygons in millimetres, polling `stop` before each; when it stops, what it returns is to be
// dropped (the caller reads `stop.stopped()`).
std::vector<Polygon> to_polygons(const std::vector<IPolygon>& polygons, const Grid& grid, Stop stop = {});

// Twice the cross product (b - a) x (c - a): positive when a, b, c turn counter-clockwise.
inline i128 orient(IPoint a, IPoint b, IPoint c) {
    return static_cast<i128>(b.x - a.x) * (c.y - a.y) - static_cast<i128>(b.y - a.y) * (c.x - a.x);
}

inline int sign(i128 v) { return (v > 0) - (v < 0); }

// Whether p lies on the closed segment a-b (exactly).
inline bool on_segment(IPoint p, IPoint a, IPoint b) {
    return orient(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
           std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

// Whether the segments a-b and c-d cross at a point inside both (not at an end of either).
inline bool cross_properly(IPoint a, IPoint b, IPoint c, IPoint d) {
    const int o1 = sign(orient(a, b, c)), o2 = sign(orient(a, b, d));
    const int o3 = sign(orient(c, d, a)), o4 = sign(orient(c, d, b));
    return o1 * o2 < 0 && o3 * o4 < 0;
}

// The sign of a ring's area, exactly: +1 counter-clockwise, -1 clockwise, 0 none.
int area_sign(std::span<const IPoint> ring);

// The ring's signed area in square grid units, rounded (for sizes, not for decisions of sign).
double area(std::span<const IPoint> ring);

// Both of the above from one sum over the ring.
struct RingArea {
    int sign = 0;
    double value = 0.0;
};
RingArea ring_area(std::span<const IPoint> ring);

// The ring's length in grid units.
double length(std::span<const IPoint> ring);

// Whether the ring is narrower than `tolerance`: twice its area over its length (its width, for
// a strip) at most the tolerance. Such a ring bounds nothing the tolerance can tell from a line,
// and no geometry keeps it.
bool narrower_than(std::span<const IPoint> ring, std::int64_t tolerance);
// The same, told the ring's `area(ring)`.
bool narrower_than(std::span<const IPoint> ring, std::int64_t tolerance, double area);

enum class Where : std::uint8_t { Outside, OnBoundary, Inside };

// Where p lies with respect to the even-odd region of the ring, exactly.
Where locate(IPoint p, std::span<const IPoint> ring);
// Where the midpoint of a-b lies with respect to the ring, exactly (everything doubled).
Where locate_midpoint(IPoint a, IPoint b, std::span<const IPoint> ring);

struct IBox {
    std::int64_t xmin = INT64_MAX, ymin = INT64_MAX, xmax = INT64_MIN, ymax = INT64_MIN;
    void widen(IPoint p) {
        xmin = std::min(xmin, p.x);
        ymin = std::min(ymin, p.y);
        xmax = std::max(xmax, p.x);
        ymax = std::max(ymax, p.y);
    }
    void widen(std::span<const IPoint> ring) {
        for (const IPoint& p : ring) widen(p);
    }
    bool contains(const IBox& o) const { return xmin <= o.xmin && o.xmax <= xmax && ymin <= o.ymin && o.ymax <= ymax; }
};

inline IBox box_of(std::span<const IPoint> ring) {
    IBox b;
    b.widen(ring);
    return b;
}

}  // namespace tavrix::ops
