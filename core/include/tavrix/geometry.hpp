// The plane shape of a cross-section: disjoint polygons with holes, in millimetres.
#pragma once

#include <array>
#include <cstdint>
#include <cmath>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/interrupt.hpp"

namespace tavrix {

struct Point {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const Point&, const Point&) = default;
    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend Point operator*(double k, Point p) { return {k * p.x, k * p.y}; }
    friend Point operator/(Point p, double k) { return {p.x / k, p.y / k}; }
};

// A stored ring is closed: its last point equals its first.
using Ring = std::vector<Point>;

struct Polygon {
    Ring exterior;            // counter-clockwise
    std::vector<Ring> holes;  // clockwise
};

// An overlap of at most this net area, mm², is no overlap to the composite region resolution.
// (A geometry itself has no area floor of its own: its constructions drop every ring narrower
// than its vertex tolerance and keep everything wider, however small; see Geometry below.)
inline constexpr double kMinNetArea = 1e-9;
// Vertex coincidence and ring-containment tolerance, mm.
inline constexpr double kVertexTol = 1e-9;
// Largest coordinate magnitude a geometry accepts, mm.
inline constexpr double kMaxCoordinate = 1e15;

// Exact area integrals of a geometry about its centroid.
struct AreaMoments {
    double area = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    double ixx_c = 0.0;
    double iyy_c = 0.0;
    double ixy_c = 0.0;
};

// Area and centroid of the part of a geometry inside a box or beside a line.
struct RegionPart {
    double area = 0.0;
    double cx = 0.0;
    double cy = 0.0;
};

struct Bounds {
    double xmin = 0.0;
    double ymin = 0.0;
    double xmax = 0.0;
    double ymax = 0.0;

    // Bounds that the first widening replaces.
    static constexpr Bounds none() { return {INFINITY, INFINITY, -INFINITY, -INFINITY}; }

    // Takes in every point (std::fmin/fmax: a NaN coordinate is passed over).
    void widen(std::span<const Point> points) {
        for (const Point& p : points) {
            xmin = std::fmin(xmin, p.x);
            ymin = std::fmin(ymin, p.y);
            xmax = std::fmax(xmax, p.x);
            ymax = std::fmax(ymax, p.y);
        }
    }
};

// The origin about which sums over a region in the box are taken, so that they keep the
// region's own precision however far from the caller's origin it is drawn: a multiple of a
// power of two 2^k of at least four times the box's extent, the centre rounded toward zero to
// it. Every coordinate x in the box then moves exactly (x - origin is a double and adding the
// origin back gives x), and a box near the caller's origin (within a few times its size) gets
// the origin (0, 0) itself. An empty or non-finite box gets (0, 0).
Point local_origin(const Bounds& box);

// A plane affine map, 3 x 3 row-major with the rows (a, b, c), (d, e, f), (0, 0, 1):
// (x, y) goes to (a x + b y + c, d x + e y + f). Only the first two rows are read.
using Affine = std::array<double, 9>;

namespace affine {

// Translation by (dx, dy).
constexpr Affine translation(double dx, double dy) { return {1.0, 0.0, dx, 0.0, 1.0, dy, 0.0, 0.0, 1.0}; }

// Reflection across the horizontal line y = k.
constexpr Affine across_horizontal_line(double k) { return {1.0, 0.0, 0.0, 0.0, -1.0, 2.0 * k, 0.0, 0.0, 1.0}; }

// Reflection across the vertical line x = k.
constexpr Affine across_vertical_line(double k) { return {-1.0, 0.0, 2.0 * k, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}; }

// Counter-clockwise rotation by `degrees` about `centre`.
Affine rotation_deg(double degrees, Point centre);

}  // namespace affine

// The side of the fixed geometry against which `Geometry::align_to` places the moved one.
enum class AlignSide : std::uint8_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };

// The line `Geometry::mirror` reflects across: X the horizontal line y = about, Y the vertical
// line x = about.
enum class MirrorAxis : std::uint8_t { X = 0, Y = 1 };

class Geometry;

namespace ops {
struct SettledRegion;  // defined by the engine's own sources (ops/construct.hpp), for them alone
}

// The two sides of a split, left and right of the directed line; an empty side is nothing.
using SplitResult = std::pair<std::optional<Geometry>, std::optional<Geometry>>;

// The constructions treat two points closer than the vertex tolerance (kVertexTol, or 2^-46 of
// the largest coordinate where that is more) as one point, and a point that close to an edge as
// lying on it, so that parts drawn to meet do meet: no ring they hand on has an edge shorter
// than the tolerance, and nothing narrower than it (a slit, a ring whose twice area over length
// is at most the tolerance) is left; a result with no area left is refused ("net area <= 0").
// Each fails with Interrupted when `stop` stops it (Clipper's sweep, once begun, runs to its end).
//
// Every geometry has one form, which neither the construction that made it nor a move changes:
// the polygons are the connected pieces of the region (pieces that touch only at points are
// separate polygons, an island that touches its hole at points included), no ring passes a point
// twice, and rings that touch at a point (holes touching each other or the outline, an outline
// pinched at a point) are separate rings sharing that vertex.
class Geometry {
public:
    // Outer rings united, then holes subtracted (even-odd fill of each ring); an outer that lies
    // in a hole (inside it or on it, touching it at points) is an island there, added after the
    // holes, and a hole in an island is taken out of it, and so on, whatever the order of the
    // lists: `from_contours(g.contours())` is g. Which ring lies in which is read as by
    // `from_polygons`.
    static Result<Geometry> from_contours(std::span<const Ring> outers, std::span<const Ring> holes, Stop stop = {});
    // One flat list of rings; nesting depth decides solid (even) and hole (odd). A ring lies in
    // another when its points lie inside or on it, one of them inside; or, all of them on it, when
    // each of its edges runs inside it (rings that touch at points nest as rings apart do).
    static Result<Geometry> from_polygons(std::span<const Ring> contours, Stop stop = {});
    // The raw result of a Boolean operation or transform: area test, then orientation; where a
    // transform's rounding left something within the tolerance of something else, the boundary
    // is rebuilt as the constructions build it.
    static Result<Geometry> from_region(std::vector<Polygon> polygons, Stop stop = {});
    // Internal to the Boolean operations: `from_region` of a result whose rings the operation has
    // shown to keep apart but where they share points, which spares the acceptance its look along
    // them.
    static Result<Geometry> from_region(std::vector<Polygon> polygons, const ops::SettledRegion& settled, Stop stop = {});

    const std::vector<Polygon>& polygons() const noexcept { return polygons_; }

    // One geometry per polygon, in polygon order; no area test.
    std::vector<Geometry> components() const;

    struct Contours {
        std::vector<Ring> outers;
        std::vector<Ring> holes;
    };
    // Every exterior ring, then every hole ring, each returned open.
    Contours contours() const;

    // Length of the exterior rings; holes do not count.
    double perimeter() const;

    // Net area by the planar shoelace sums (exterior areas less hole areas).
    double net_area() const;

    // Area centroid by the planar functions, or nothing when the area is zero.
    std::optional<Point> centroid() const;

    // Smallest and largest x and y over the exterior rings.
    Bounds bounds() const;

    AreaMoments area_moments() const;

    RegionPart clip(double xmin, double ymin, double xmax, double ymax) const;
    RegionPart region_above_y(double y) const;
    RegionPart region_below_y(double y) const;
    RegionPart region_left_of_x(double x) const;
    RegionPart region_right_of_x(double x) const;

    // Every vertex mapped by `m`, then accepted as `from_region` accepts (area test, and the
    // orientation a reflection reversed is restored).
    Result<Geometry> transformed(const Affine& m, Stop stop = {}) const;

    // Outline offset by `amount` (positive grows) with round joins of `n_segments` steps per
    // full turn, bounded to 8..200.
    Result<Geometry> offset_perimeter(double amount, std::uint64_t n_segments, Stop stop = {}) const;

    // The parts left and right of the directed line through p1 and p2. Never fails: a side
    // with no area is nothing. Coincident points give (the whole geometry, nothing).
    // Refuses a point that is not finite; Interrupted when `stop` stops it.
    Result<SplitResult> split(Point p1, Point p2, Stop stop = {}) const;

    // This geometry translated to abut `other` on `side`, centred on the other axis by
    // bounding-box centres.
    Result<Geometry> align_to(const Geometry& other, AlignSide side, Stop stop = {}) const;

    // The moves below refuse, before any work, a number or point that is not finite (no
    // vertex could be placed by it): DegeneratePolygon "<move>: <argument> must be a finite
    // number, got <value>", or "... must be a finite point, got (<x>, <y>)", the move and its
    // arguments named as in Python ("rotate: angle", "align_center: to").

    // This geometry translated by (dx, dy).
    Result<Geometry> shift(double dx, double dy, Stop stop = {}) const;

    // This geometry reflected across the line y = about (axis X) or x = about (axis Y).
    Result<Geometry> mirror(MirrorAxis axis, double about, Stop stop = {}) const;

    // This geometry rotated by `degrees` counter-clockwise about `origin`, by default about the
    // area centroid (the coordinate origin when there is none).
    Result<Geometry> rotate(double degrees, std::optional<Point> origin, Stop stop = {}) const;

    // This geometry translated so that its area centroid (the coordinate origin when there is
    // none) lands on `to`, by default the coordinate origin.
    Result<Geometry> align_center(std::optional<Point> to, Stop stop = {}) const;

private:
    explicit Geometry(std::vector<Polygon> polygons) : polygons_(std::move(polygons)) {}
    static Result<Geometry> accept(std::vector<Polygon> polygons, const ops::SettledRegion* settled, Stop stop);
    std::vector<Polygon> polygons_;
};

// Net area of a list of polygons: the absolute exterior areas less the absolute hole areas.
double net_area(std::span<const Polygon> polygons);

// Area centroid of oriented polygons by the planar functions, or nothing when the area is zero.
std::optional<Point> centroid(std::span<const Polygon> polygons);

// Refuses NaN, infinite and out-of-range coordinates (DegeneratePolygon naming the value).
Result<void> check_coordinates(std::span<const Polygon> polygons);
Result<void> check_coordinates(std::span<const Ring> rings);

}  // namespace tavrix
