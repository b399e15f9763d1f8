// Boolean operations and offsetting through Clipper on an integer grid fitted to the
// operands: the grid step is a power of two, so coordinates convert both ways without
// decimal drift, and the largest coordinate lands near 2^60 (Clipper's range is 2^62).
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

#include "ops/overlaps.hpp"
#include "tavrix/format.hpp"
#include "tavrix/ops.hpp"
#include "tavrix/planar.hpp"

namespace tavrix::ops {
namespace {

namespace cl = ClipperLib;

constexpr double kGridTarget = 1152921504606846976.0;  // 2^60

struct Grid {
    double scale = 1.0;

    cl::IntPoint to_int(Point p) const {
        return cl::IntPoint(static_cast<cl::cInt>(std::llround(p.x * scale)),
                            static_cast<cl::cInt>(std::llround(p.y * scale)));
    }
    Point to_mm(const cl::IntPoint& p) const {
        return Point{static_cast<double>(p.X) / scale, static_cast<double>(p.Y) / scale};
    }
};

void widen(double& max_abs, std::span<const Polygon> polygons) {
    for (const Polygon& poly : polygons) {
        for (const Point& p : poly.exterior) max_abs = std::fmax(max_abs, std::fmax(std::fabs(p.x), std::fabs(p.y)));
        for (const Ring& h : poly.holes)
            for (const Point& p : h) max_abs = std::fmax(max_abs, std::fmax(std::fabs(p.x), std::fabs(p.y)));
    }
}

Grid fit_grid(double max_abs) {
    Grid g;
    if (max_abs > 0.0) {
        int exponent = 0;
        std::frexp(kGridTarget / max_abs, &exponent);  // target/max in [2^(e-1), 2^e)
        g.scale = std::ldexp(1.0, exponent - 1);
    }
    return g;
}

cl::Path to_path(const Ring& ring, const Grid& grid) {
    const auto pts = planar::open_view(ring);
    cl::Path path;
    path.reserve(pts.size());
    for (const Point& p : pts) path.push_back(grid.to_int(p));
    return path;
}

void add_paths(cl::Paths& out, std::span<const Polygon> polygons, const Grid& grid) {
    for (const Polygon& poly : polygons) {
        out.push_back(to_path(poly.exterior, grid));
        for (const Ring& h : poly.holes) out.push_back(to_path(h, grid));
    }
}

Ring to_ring(const cl::Path& path, const Grid& grid) {
    Ring ring;
    ring.reserve(path.size() + 1);
    for (const cl::IntPoint& p : path) ring.push_back(grid.to_mm(p));
    if (!ring.empty()) ring.push_back(ring.front());
    return ring;
}

// An outer node of the tree becomes a polygon with its hole children; islands inside
// those holes follow as polygons of their own.
void collect(const cl::PolyNode& outer, const Grid& grid, std::vector<Polygon>& out) {
    Polygon poly;
    poly.exterior = to_ring(outer.Contour, grid);
    for (const cl::PolyNode* hole : outer.Childs) poly.holes.push_back(to_ring(hole->Contour, grid));
    planar::orient(poly);
    out.push_back(std::move(poly));
    for (const cl::PolyNode* hole : outer.Childs)
        for (const cl::PolyNode* island : hole->Childs) collect(*island, grid, out);
}

std::vector<Polygon> from_tree(const cl::PolyTree& tree, const Grid& grid) {
    std::vector<Polygon> out;
    for (const cl::PolyNode* node : tree.Childs) collect(*node, grid, out);
    return out;
}

template <class Body>
Result<std::vector<Polygon>> guarded(Body&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::DegeneratePolygon, "out of memory in a polygon operation");
    } catch (const std::exception& e) {
        return fail(ErrorKind::DegeneratePolygon, std::string("polygon operation failed: ") + e.what());
    } catch (...) {
        return fail(ErrorKind::DegeneratePolygon, "polygon operation failed");
    }
}

}  // namespace

Result<std::vector<Polygon>> boolean(std::span<const Polygon> subject, std::span<const Polygon> clip,
                                     BoolOp op) {
    if (auto ok = check_coordinates(subject); !ok) return std::unexpected(ok.error());
    if (auto ok = check_coordinates(clip); !ok) return std::unexpected(ok.error());
    return guarded([&]() -> Result<std::vector<Polygon>> {
        double max_abs = 0.0;
        widen(max_abs, subject);
        widen(max_abs, clip);
        const Grid grid = fit_grid(max_abs);
        cl::Paths subject_paths, clip_paths;
        add_paths(subject_paths, subject, grid);
        add_paths(clip_paths, clip, grid);
        // Each operand's even-odd region stays as it is; only edges that overlap go.
        cancel_overlapping_edges(subject_paths);
        cancel_overlapping_edges(clip_paths);
        cl::Clipper clipper;
        // Clipper drops degenerate rings (fewer than three distinct, non-collinear points);
        // with nothing left its Execute reports failure, but the honest result is empty.
        const bool has_subject = clipper.AddPaths(subject_paths, cl::ptSubject, true);
        const bool has_clip = clipper.AddPaths(clip_paths, cl::ptClip, true);
        if (!has_subject && !has_clip) return std::vector<Polygon>{};
        cl::ClipType type = cl::ctUnion;
        switch (op) {
            case BoolOp::Union: type = cl::ctUnion; break;
            case BoolOp::Difference: type = cl::ctDifference; break;
            case BoolOp::Intersection: type = cl::ctIntersection; break;
            case BoolOp::Xor: type = cl::ctXor; break;
        }
        cl::PolyTree tree;
        if (!clipper.Execute(type, tree, cl::pftEvenOdd, cl::pftEvenOdd))
            return fail(ErrorKind::DegeneratePolygon, "polygon operation failed");
        return from_tree(tree, grid);
    });
}

Result<std::vector<Polygon>> offset(std::span<const Polygon> polygons, double amount,
                                    std::uint64_t n_segments) {
    if (auto ok = check_coordinates(polygons); !ok) return std::unexpected(ok.error());
    if (!std::isfinite(amount) || std::fabs(amount) > kMaxCoordinate)
        return fail(ErrorKind::DegeneratePolygon,
                    "offset amount " + fmt_num(amount) + " is not a finite number within range");
    return guarded([&]() -> Result<std::vector<Polygon>> {
        double max_abs = 0.0;
        widen(max_abs, polygons);
        const Grid grid = fit_grid(max_abs + 2.0 * std::fabs(amount));
        const double delta = amount * grid.scale;
        cl::ClipperOffset offsetter;
        // Round joins of N steps per full turn: Clipper takes the step count from the arc
        // tolerance y through N = pi / acos(1 - y / |delta|).
        const double turns = static_cast<double>(std::clamp<std::uint64_t>(std::max<std::uint64_t>(n_segments, 1), 8, 200));
        offsetter.ArcTolerance = std::fabs(delta) * (1.0 - std::cos(M_PI / turns));
        for (const Polygon& poly : polygons) {
            cl::Paths shape;
            shape.push_back(to_path(poly.exterior, grid));
            for (const Ring& h : poly.holes) shape.push_back(to_path(h, grid));
            offsetter.AddPaths(shape, cl::jtRound, cl::etClosedPolygon);
        }
        cl::PolyTree tree;
        offsetter.Execute(tree, delta);
        return from_tree(tree, grid);
    });
}

Polygon box(double xmin, double ymin, double xmax, double ymax) {
    Polygon p;
    p.exterior = {{xmin, ymin}, {xmax, ymin}, {xmax, ymax}, {xmin, ymax}, {xmin, ymin}};
    return p;
}

Result<Geometry> combine(const Geometry& a, const Geometry& b, BoolOp op) {
    auto result = boolean(a.polygons(), b.polygons(), op);
    if (!result) return std::unexpected(std::move(result.error()));
    return Geometry::from_region(std::move(*result));
}

}  // namespace tavrix::ops
