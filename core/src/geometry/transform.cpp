// Geometry operations that produce new geometries: affine maps, rotation and centring, outline
// offset, split along a line and alignment against another geometry.
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "tavrix/format.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/ops.hpp"
#include "tavrix/user_number.hpp"

namespace tavrix {
namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
// Below this the two points of a split line are one point.
constexpr double kDegenerateLength = 1e-12;

// The refusal of a move's number or point that is not finite.
Result<void> finite_numbers(std::string_view move, std::initializer_list<NamedNumber> numbers) {
    // Each number goes through check_finite with the move's name as the message prefix, and any
    // failure is reported as a DegeneratePolygon error.
    return check_finite(ErrorKind::DegeneratePolygon, numbers, fill("{}: ", move));
}

Result<void> finite_point(std::string_view move, std::string_view name, std::optional<Point> p) {
    // An absent point passes, because the calling move then falls back on its own default.
    if (!p) return {};
    return check_finite_point(ErrorKind::DegeneratePolygon, name, p->x, p->y, fill("{}: ", move));
}

// Reads m row by row: m[0..2] give the new x and m[3..5] give the new y, and the third row is
// never read. For example, a 90° rotation about (0,0) has m ≈ {0,-1,0, 1,0,0}, which sends (1,0)
// to (0,1).
Point apply(const Affine& m, Point p) { return Point{m[0] * p.x + m[1] * p.y + m[2], m[3] * p.x + m[4] * p.y + m[5]}; }

void apply(const Affine& m, Ring& ring) {
    for (Point& p : ring) p = apply(m, p);
}

}  // namespace

namespace affine {

Affine rotation_deg(double degrees, Point centre) {
    const double theta = degrees * kRadiansPerDegree;
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    const double x0 = centre.x, y0 = centre.y;
    // The translation terms keep the centre fixed: x0 maps to c·x0 − s·y0 + s·y0 + x0 − c·x0 = x0,
    // and y0 likewise. For 90° about (1,0), m[2] = 1 and m[5] = −1, so (2,0) maps to (1,1).
    return {c, -s, s * y0 + (x0 - c * x0), s, c, y0 - s * x0 - c * y0, 0.0, 0.0, 1.0};
}

}  // namespace affine

Result<Geometry> Geometry::transformed(const Affine& m, Stop stop) const {
    // Every vertex, the closing one included, goes through the same arithmetic, so closed
    // rings stay closed.
    std::vector<Polygon> mapped = polygons_;
    for (Polygon& p : mapped) {
        apply(m, p.exterior);
        for (Ring& h : p.holes) apply(m, h);
    }
    // The mapped polygons are rebuilt into a geometry through from_region, which can fail or be
    // interrupted by `stop`. Its result is passed on unchanged.
    return from_region(std::move(mapped), stop);
}

Result<Geometry> Geometry::offset_perimeter(double amount, std::uint64_t n_segments, Stop stop) const {
    // Stored polygons are already oriented (exteriors counter-clockwise, holes clockwise),
    // which is what the outline operation needs to tell growing from shrinking.
    auto result = ops::offset(polygons_, amount, n_segments, stop);
    // An error from the outline operation is handed back as is, interruption included.
    if (!result) return std::unexpected(std::move(result.error()));
    return from_region(std::move(*result), stop);
}

Result<SplitResult> Geometry::split(Point p1, Point p2, Stop stop) const {
    if (auto ok = finite_point("split", "p1", p1); !ok) return std::unexpected(ok.error());
    if (auto ok = finite_point("split", "p2", p2); !ok) return std::unexpected(ok.error());
    const double length = std::hypot(p2.x - p1.x, p2.y - p1.y);
    // A line this short has no direction. The whole geometry comes back as the first side with no
    // second side, and both sides are empty if it cannot be rebuilt.
    if (length <= kDegenerateLength) {
        auto whole = from_region(polygons_, stop);
        if (!whole && whole.error().kind == ErrorKind::Interrupted) return std::unexpected(std::move(whole.error()));
        if (!whole) return SplitResult{std::nullopt, std::nullopt};
        return SplitResult{std::move(*whole), std::nullopt};
    }
    // u is the unit direction from p1 to p2, and n is u turned a quarter turn counterclockwise.
    // Side s = 1 lies toward n and s = −1 lies away from it.
    const Point u{(p2.x - p1.x) / length, (p2.y - p1.y) / length};
    const Point n{-u.y, u.x};
    const Point mid{(p1.x + p2.x) / 2.0, (p1.y + p2.y) / 2.0};
    const Bounds b = bounds();
    const double diagonal = std::hypot(b.xmax - b.xmin, b.ymax - b.ymin);
    // The half-plane rectangles must cover the whole geometry wherever it lies relative to
    // the two points: add the distance from the midpoint to the farthest bounding-box corner.
    double farthest = 0.0;
    for (const Point corner : {Point{b.xmin, b.ymin}, Point{b.xmax, b.ymin}, Point{b.xmax, b.ymax},
                               Point{b.xmin, b.ymax}}) {
        farthest = std::fmax(farthest, std::hypot(corner.x - mid.x, corner.y - mid.y));
    }
    // For p1=(0,0), p2=(1,0) and a unit-square geometry: the point term is 10·2 = 20, the diagonal
    // term is 10·√2 ≈ 14.14, and the farthest corner from (0.5,0) is ≈ 1.118. That gives reach ≈
    // 35.26.
    const double reach = 10.0 * (std::fabs(p1.x) + std::fabs(p1.y) + std::fabs(p2.x) + std::fabs(p2.y) + 1.0) +
                         10.0 * std::fmax(diagonal, 1.0) + farthest;

    // A side that comes out empty (or that no operation can make) is nothing; only a stop ends
    // the split.
    auto side = [&](double s) -> Result<std::optional<Geometry>> {
        Polygon half;
        const Point a{mid.x - reach * u.x, mid.y - reach * u.y};
        const Point c{mid.x + reach * u.x, mid.y + reach * u.y};
        // The rectangle spans 2·reach along the line and reach to one side of it, and repeats `a`
        // to close the ring. For u=(1,0) and s=1, it runs a, c, c+up, a+up.
        half.exterior = {a,
                         c,
                         {c.x + s * reach * n.x, c.y + s * reach * n.y},
                         {a.x + s * reach * n.x, a.y + s * reach * n.y},
                         a};
        auto cut = ops::boolean(polygons_, std::span<const Polygon>(&half, 1), ops::BoolOp::Intersection, stop);
        if (!cut && cut.error().kind == ErrorKind::Interrupted) return std::unexpected(std::move(cut.error()));
        // Any failure other than a stop makes this side empty instead of failing the split.
        if (!cut) return std::optional<Geometry>{};
        auto part = from_region(std::move(*cut), stop);
        if (!part && part.error().kind == ErrorKind::Interrupted) return std::unexpected(std::move(part.error()));
        if (!part) return std::optional<Geometry>{};
        return std::optional<Geometry>(std::move(*part));
    };
    // The n side is cut first. If it is stopped, the second side is never attempted.
    auto left = side(1.0);
    if (!left) return std::unexpected(std::move(left.error()));
    auto right = side(-1.0);
    if (!right) return std::unexpected(std::move(right.error()));
    return SplitResult{std::move(*left), std::move(*right)};
}

Result<Geometry> Geometry::shift(double dx, double dy, Stop stop) const {
    if (auto ok = finite_numbers("shift", {{"dx", dx}, {"dy", dy}}); !ok) return std::unexpected(ok.error());
    return transformed(affine::translation(dx, dy), stop);
}

Result<Geometry> Geometry::mirror(MirrorAxis axis, double about, Stop stop) const {
    if (auto ok = finite_numbers("mirror", {{"about", about}}); !ok) return std::unexpected(ok.error());
    const Affine m =
        axis == MirrorAxis::X ? affine::across_horizontal_line(about) : affine::across_vertical_line(about);
    return transformed(m, stop);
}

Result<Geometry> Geometry::rotate(double degrees, std::optional<Point> origin, Stop stop) const {
    if (auto ok = finite_numbers("rotate", {{"angle", degrees}}); !ok) return std::unexpected(ok.error());
    if (auto ok = finite_point("rotate", "origin", origin); !ok) return std::unexpected(ok.error());
    // Without an explicit origin, the rotation is about the centroid, or about (0,0) when there is
    // no centroid.
    const Point centre = origin ? *origin : centroid().value_or(Point{0.0, 0.0});
    return transformed(affine::rotation_deg(degrees, centre), stop);
}

Result<Geometry> Geometry::align_center(std::optional<Point> to, Stop stop) const {
    if (auto ok = finite_point("align_center", "to", to); !ok) return std::unexpected(ok.error());
    const Point target = to.value_or(Point{0.0, 0.0});
    const Point c = centroid().value_or(Point{0.0, 0.0});
    // This moves the centroid onto the target, which defaults to (0,0). With no centroid, the
    // shift is simply the target itself.
    return transformed(affine::translation(target.x - c.x, target.y - c.y), stop);
}

Result<Geometry> Geometry::align_to(const Geometry& other, AlignSide side, Stop stop) const {
    const Bounds s = bounds();
    const Bounds o = other.bounds();
    // The bounding-box centres, not the centroids, set the shift along the side that is not
    // aligned.
    const double scx = (s.xmin + s.xmax) / 2.0, scy = (s.ymin + s.ymax) / 2.0;
    const double ocx = (o.xmin + o.xmax) / 2.0, ocy = (o.ymin + o.ymax) / 2.0;
    double dx = 0.0, dy = 0.0;
    switch (side) {
        case AlignSide::Left:
            // Places this geometry's right edge on the other's left edge. For example, with self x
            // in [0,2] and other x in [5,9], dx = 3 and self ends at [3,5].
            dx = o.xmin - s.xmax;
            dy = ocy - scy;
            break;
        case AlignSide::Right:
            // Places this geometry's left edge on the other's right edge. With the same boxes, dx
            // = 9 and self moves to [9,11].
            dx = o.xmax - s.xmin;
            dy = ocy - scy;
            break;
        case AlignSide::Top:
            dy = o.ymax - s.ymin;
            dx = ocx - scx;
            break;
        case AlignSide::Bottom:
            dy = o.ymin - s.ymax;
            dx = ocx - scx;
            break;
    }
    return transformed(affine::translation(dx, dy), stop);
}

}  // namespace tavrix
