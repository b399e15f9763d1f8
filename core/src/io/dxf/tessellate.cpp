// Entities to point lists: arcs, circles, bulged polyline segments and splines at
// `arc_segments` segments per full turn, and the $INSUNITS unit table.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "io/dxf/reader.hpp"
#include "tavrix/format.hpp"

namespace tavrix::io::dxf {
namespace {

// Below kBulgeTol a polyline segment counts as straight, below kChordTol its two ends count as one
// point, and a knot interval narrower than kKnotTol blends with weight 0 instead of dividing by
// almost nothing.
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kBulgeTol = 1e-12;
constexpr double kChordTol = 1e-12;
constexpr double kKnotTol = 1e-12;

// Millimetres per drawing unit, by $INSUNITS code.
constexpr double kUnitFactors[25] = {
    1.0,                   // 0 Unitless
    25.4,                  // 1 inches
    304.8,                 // 2 feet
    1609344.0,             // 3 miles
    1.0,                   // 4 millimetres
    10.0,                  // 5 centimetres
    1000.0,                // 6 metres
    1000000.0,             // 7 kilometres
    2.54e-5,               // 8 microinches
    0.0254,                // 9 mils
    914.4,                 // 10 yards
    1e-7,                  // 11 angstroms
    1e-6,                  // 12 nanometres
    0.001,                 // 13 microns
    100.0,                 // 14 decimetres
    10000.0,               // 15 decametres
    100000.0,              // 16 hectometres
    1e12,                  // 17 gigametres
    149597870700000.0,     // 18 astronomical units
    9.4607304725808e18,    // 19 light years
    3.085677581491367e19,  // 20 parsecs
    304.8006096012192,     // 21 US survey feet
    25.4000508001016,      // 22 US survey inches
    914.4018288036576,     // 23 US survey yards
    1609347.218694437,     // 24 US survey miles
};

// The message quotes the full per-load limit of a default Budget, not what is left, along with the
// arc_segments value that ran past it.
std::unexpected<TavrixError> too_many_points(std::uint64_t n) {
    return detail::load_error(fill("the drawing needs more points than one load may hold ({}) at arc_segments = {}",
                                   std::to_string(Budget{}.points), std::to_string(n)));
}

// Takes `count` points from the budget, or fails when they are not there.
Result<void> spend(Budget& budget, double count, std::uint64_t n) {
    // Written as a negated comparison so that a NaN count fails too; with 10 points left, a count
    // of 10 passes and leaves 0, and a count of 11 fails.
    if (!(count <= static_cast<double>(budget.points))) return too_many_points(n);
    budget.points -= static_cast<std::size_t>(count);
    return {};
}

// max(ceil(product), 1), a negative or undefined product counting as 0; fails when the count
// cannot be met within the budget (the caller spends the points).
Result<std::size_t> segment_count(double product, const Budget& budget, std::uint64_t n) {
    // A zero, negative or NaN product gives one segment; with n = 64 and a quarter turn, the
    // product 16 gives 16 segments.
    if (!(product > 0.0)) return 1;
    const double k = std::ceil(product);
    // k must stay strictly below the points left because arc_points spends k + 1 of them; an
    // infinite product fails here too.
    if (!(k < static_cast<double>(budget.points))) return too_many_points(n);
    return std::max<std::size_t>(static_cast<std::size_t>(k), 1);
}

// Vertices with their bulge arcs; the shared walk of LWPOLYLINE and POLYLINE.
Result<std::vector<Point>> vertex_points(const std::vector<Vertex>& vertices, bool closed, std::uint64_t n,
                                         Budget& budget, Stop stop) {
    std::vector<Point> out;
    const std::size_t c = vertices.size();
    for (std::size_t i = 0; i < c; ++i) {
        if (i % detail::kPollEvery == 0 && stop.requested()) return interrupted();
        if (auto ok = spend(budget, 1, n); !ok) return std::unexpected(ok.error());
        out.push_back(Point{vertices[i].x, vertices[i].y});
        // An open polyline ends at its last vertex; a closed one goes on to a segment from the
        // last vertex back to vertex 0 through the modulo below.
        if (i + 1 == c && !closed) break;
        const Vertex& a = vertices[i];
        const Vertex& b = vertices[(i + 1) % c];
        // A straight segment adds nothing, since its far vertex is pushed on the next turn; a
        // bulged one adds only the arc's interior points, as bulge_arc leaves out both ends, so no
        // point is doubled.
        if (std::fabs(a.bulge) > kBulgeTol) {
            auto arc = bulge_arc(n, a.x, a.y, b.x, b.y, a.bulge, budget, stop);
            if (!arc) return std::unexpected(arc.error());
            out.insert(out.end(), arc->begin(), arc->end());
        }
    }
    return out;
}

}  // namespace

// Codes outside 0..24 count as unitless; code 1 gives 25.4, so one inch becomes 25.4 mm.
double unit_factor(int insunits) {
    if (insunits < 0 || insunits > 24) return 1.0;
    return kUnitFactors[insunits];
}

// Runs counterclockwise from start_deg to end_deg, and an end below the start wraps through 360
// degrees: start 350 and end 10 sweep 20 degrees, which at n = 36 is a product of 2, so 2 segments
// and 3 points. Equal angles sweep 0 and give one segment of two coinciding points.
Result<std::vector<Point>> arc_points(std::uint64_t n, double cx, double cy, double r, double start_deg,
                                      double end_deg, Budget& budget, Stop stop) {
    const double s = start_deg * std::numbers::pi / 180.0;
    const double e = end_deg * std::numbers::pi / 180.0;
    const double sweep = e < s ? e + kTwoPi - s : e - s;
    auto k = segment_count(static_cast<double>(n) * sweep / kTwoPi, budget, n);
    if (!k) return std::unexpected(k.error());
    // Both ends of the arc are points here, so k segments cost k + 1 points.
    if (auto ok = spend(budget, static_cast<double>(*k) + 1.0, n); !ok) return std::unexpected(ok.error());
    std::vector<Point> out;
    out.reserve(*k + 1);
    for (std::size_t i = 0; i <= *k; ++i) {
        if (i % detail::kPollEvery == 0 && stop.requested()) return interrupted();
        // At i = k the angle is exactly s + sweep, so the last point lies on the end angle.
        const double a = s + sweep * static_cast<double>(i) / static_cast<double>(*k);
        out.push_back(Point{cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return out;
}

// Always at least 3 points, starting at angle 0; the first point is not repeated at the end, and
// to_pieces files the result as a closed loop.
Result<std::vector<Point>> circle_points(std::uint64_t n, double cx, double cy, double r, Budget& budget,
                                         Stop stop) {
    const std::uint64_t m = std::max<std::uint64_t>(n, 3);
    if (auto ok = spend(budget, static_cast<double>(m), n); !ok) return std::unexpected(ok.error());
    std::vector<Point> out;
    out.reserve(m);
    for (std::uint64_t i = 0; i < m; ++i) {
        if (i % detail::kPollEvery == 0 && stop.requested()) return interrupted();
        const double a = kTwoPi * static_cast<double>(i) / static_cast<double>(m);
        out.push_back(Point{cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return out;
}

Result<std::vector<Point>> bulge_arc(std::uint64_t n, double x0, double y0, double x1, double y1, double bulge,
                                     Budget& budget, Stop stop) {
    const double c = std::hypot(x1 - x0, y1 - y0);
    // Coinciding vertices have no arc to draw.
    if (c < kChordTol) return std::vector<Point>{};
    // The bulge is the tangent of a quarter of the included angle, so theta is that angle, signed:
    // a positive one runs counterclockwise from the first vertex to the second.
    const double theta = 4.0 * std::atan(bulge);
    // rho is the signed radius, and the centre lies off the chord midpoint along its left normal
    // (ux, uy) by rho times cos(theta/2). Example: bulge 1 from (0,0) to (2,0) gives theta = pi,
    // rho = 1, offset 0, centre (1,0) and a0 = pi; at n = 64 that is a product of 32, so 32
    // segments and 31 points, among them (1,-1).
    const double rho = c / (2.0 * std::sin(theta / 2.0));
    const double radius = std::fabs(rho);
    const double ux = -(y1 - y0) / c;
    const double uy = (x1 - x0) / c;
    const double offset = rho * std::cos(theta / 2.0);
    const double cx = (x0 + x1) / 2.0 + ux * offset;
    const double cy = (y0 + y1) / 2.0 + uy * offset;
    const double a0 = std::atan2(y0 - cy, x0 - cx);
    auto k = segment_count(static_cast<double>(n) * std::fabs(theta) / kTwoPi, budget, n);
    if (!k) return std::unexpected(k.error());
    // Only the k - 1 interior points are spent and made; k is at least 1, so the count never
    // wraps.
    if (auto ok = spend(budget, static_cast<double>(*k - 1), n); !ok) return std::unexpected(ok.error());
    std::vector<Point> out;
    out.reserve(*k - 1);
    for (std::size_t i = 1; i < *k; ++i) {
        if (i % detail::kPollEvery == 0 && stop.requested()) return interrupted();
        const double a = a0 + static_cast<double>(i) * theta / static_cast<double>(*k);
        out.push_back(Point{cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    return out;
}

Result<std::vector<Point>> lwpolyline_points(const LwPolyline& lwpolyline, std::uint64_t n, Budget& budget,
                                             Stop stop) {
    // Bit 1 of the flags marks a closed polyline.
    return vertex_points(lwpolyline.vertices, (lwpolyline.flags & 1) != 0, n, budget, stop);
}

Result<std::vector<Point>> polyline_points(const Polyline& polyline, std::uint64_t n, Budget& budget, Stop stop) {
    return vertex_points(polyline.vertices, (polyline.flags & 1) != 0, n, budget, stop);
}

Result<std::vector<Point>> spline_points(const Spline& spline, std::uint64_t n, Budget& budget, Stop stop) {
    const std::vector<Point>& cps = spline.control_points;
    const std::vector<double>& u = spline.knots;
    const std::size_t ncp = cps.size();
    const std::size_t p = static_cast<std::size_t>(std::max<std::int32_t>(spline.degree, 1));
    // Evaluation needs a degree p below the number of control points and exactly ncp + p + 1
    // knots. Otherwise the fit points, or failing those the control points, are returned as they
    // stand as a polyline, and with fewer than two of each there are no points at all.
    if (!(p < ncp && u.size() == ncp + p + 1)) {
        const std::vector<Point>* given = spline.fit_points.size() >= 2 ? &spline.fit_points
                                          : cps.size() >= 2            ? &cps
                                                                       : nullptr;
        if (!given) return std::vector<Point>{};
        if (auto ok = spend(budget, static_cast<double>(given->size()), n); !ok) return std::unexpected(ok.error());
        return *given;
    }
    // At least n intervals and at least 4 per control point: n = 64 with 10 control points gives
    // 64 intervals and 65 points.
    const double intervals = std::max(static_cast<double>(n), 4.0 * static_cast<double>(ncp));
    // Each point costs p(p+1)/2 blending updates in the triangle below, 6 at degree 3, so 65
    // points cost 390 steps. These come from a budget of their own, beside the points.
    const double steps = (intervals + 1.0) * static_cast<double>(p) * static_cast<double>(p + 1) / 2.0;
    if (!(steps <= budget.spline_steps)) {
        return detail::load_error(fill("a SPLINE of degree {} with {} control points at arc_segments = {} needs more "
                                       "evaluation than one load may spend",
                                       std::to_string(p), std::to_string(ncp), std::to_string(n)));
    }
    if (auto ok = spend(budget, intervals + 1.0, n); !ok) return std::unexpected(ok.error());
    budget.spline_steps -= steps;
    const auto count = static_cast<std::size_t>(intervals);

    // The span of t is the largest k in [p, ncp - 1] with U[j] <= t for every j in p+1..k:
    // the running maximum of those knots is sorted, so a binary search finds it (NaN knots
    // stop the run like a knot above every t).
    std::vector<double> running(ncp - p - 1);
    // Once a NaN knot sets top to infinity, fmax keeps it there, so every later span stays out of
    // reach.
    double top = -INFINITY;
    for (std::size_t j = p + 1; j < ncp; ++j) {
        top = std::isnan(u[j]) ? INFINITY : std::fmax(top, u[j]);
        running[j - p - 1] = top;
    }
    const double t0 = u[p];
    const double t1 = u[ncp];
    std::vector<Point> out;
    out.reserve(count + 1);
    std::vector<Point> d(p + 1);
    // Polled by blending steps rather than points: a point of a high degree costs many.
    const double steps_per_point = static_cast<double>(p) * static_cast<double>(p + 1) / 2.0 + 1.0;
    // Starting at the threshold makes the first point poll.
    double since_poll = static_cast<double>(detail::kPollEvery);
    for (std::size_t i = 0; i <= count; ++i) {
        since_poll += steps_per_point;
        if (since_poll >= static_cast<double>(detail::kPollEvery)) {
            since_poll = 0.0;
            if (stop.requested()) return interrupted();
        }
        double t = static_cast<double>(i) * (t1 - t0) / static_cast<double>(count) + t0;
        // Clamps a t that rounding carried past the last knot.
        if (t > t1) t = t1;
        const auto below = std::partition_point(running.begin(), running.end(), [t](double m) { return m <= t; });
        // k is p plus the number of running maxima at or below t. Example: degree 3, 5 control
        // points, knots 0,0,0,0,0.5,1,1,1,1: running holds only 0.5, so t = 0.3 gives k = 3, while
        // t = 0.7 or t = 1 gives k = 4, keeping the end point in the last span.
        const std::size_t k = p + static_cast<std::size_t>(below - running.begin());
        // These are the p + 1 control points that act on span k.
        for (std::size_t j = 0; j <= p; ++j) d[j] = cps[j + k - p];
        for (std::size_t r = 1; r <= p; ++r) {
            // j counts down so that d[j - 1] still holds the previous level when d[j] is blended;
            // after p levels, d[p] is the curve point.
            for (std::size_t j = p; j >= r; --j) {
                const double lo = u[j + k - p];
                const double denom = u[j + 1 + k - r] - lo;
                // A zero-width knot interval gives alpha 0, keeping the lower point.
                const double alpha = std::fabs(denom) < kKnotTol ? 0.0 : (t - lo) / denom;
                d[j] = Point{alpha * d[j].x + (1.0 - alpha) * d[j - 1].x, alpha * d[j].y + (1.0 - alpha) * d[j - 1].y};
            }
        }
        out.push_back(d[p]);
    }
    return out;
}

// Budget is taken by value: every entity of one call spends from the same copy, and the caller's
// Budget is untouched.
Result<LayeredLoops> to_pieces(const Drawing& drawing, double scale, std::uint64_t arc_segments, Budget budget,
                               Stop stop) {
    const std::uint64_t n = arc_segments;
    LayeredLoops loops;
    for (const Entity& entity : drawing.entities) {
        if (stop.requested()) return interrupted();
        bool closed = false;
        Result<std::vector<Point>> points = std::visit(
            [&](const auto& shape) -> Result<std::vector<Point>> {
                using S = std::decay_t<decltype(shape)>;
                if constexpr (std::is_same_v<S, Line>) {
                    if (auto ok = spend(budget, 2, n); !ok) return std::unexpected(ok.error());
                    return std::vector<Point>{shape.start, shape.end};
                } else if constexpr (std::is_same_v<S, Arc>) {
                    return arc_points(n, shape.centre.x, shape.centre.y, shape.radius, shape.start_deg, shape.end_deg,
                                      budget, stop);
                } else if constexpr (std::is_same_v<S, Circle>) {
                    // Circles are closed, LWPOLYLINE and POLYLINE are closed by flag bit 1, and
                    // lines, arcs and splines stay open.
                    closed = true;
                    return circle_points(n, shape.centre.x, shape.centre.y, shape.radius, budget, stop);
                } else if constexpr (std::is_same_v<S, LwPolyline>) {
                    closed = (shape.flags & 1) != 0;
                    return lwpolyline_points(shape, n, budget, stop);
                } else if constexpr (std::is_same_v<S, Polyline>) {
                    closed = (shape.flags & 1) != 0;
                    return polyline_points(shape, n, budget, stop);
                } else {
                    // Every other alternative of the shape goes to spline_points.
                    return spline_points(shape, n, budget, stop);
                }
            },
            entity.shape);
        if (!points) return std::unexpected(points.error());
        // An entity with no points, such as a polyline without vertices or a spline with too few
        // points, adds no piece.
        if (points->empty()) continue;
        LayerPiece piece{entity.layer, std::move(*points)};
        // Points are scaled after tessellation, and a scale of exactly 1 skips the loop.
        if (scale != 1.0) {
            for (std::size_t i = 0; i < piece.points.size(); ++i) {
                if (i % detail::kPollEvery == 0 && stop.requested()) return interrupted();
                piece.points[i] = Point{piece.points[i].x * scale, piece.points[i].y * scale};
            }
        }
        (closed ? loops.closed : loops.open).push_back(std::move(piece));
    }
    return loops;
}

}  // namespace tavrix::io::dxf
