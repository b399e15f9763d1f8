/*
 * Plane geometry on points and rings, in several groups. Signed ring areas and first moments are
 * taken about a ring's first vertex. A Moments accumulator sums area, first and second moments
 * about its own origin and reduces them to centroidal values. Principal-axis angles follow from
 * those moments. Rings are oriented, points located in them, and vertices snapped and injected
 * through a shared point pool. The area beyond a line and the thinnest directions of a point set
 * are also found here. Rings may come closed (last point repeating the first) or open; open_view
 * drops the repeat so most loops see an open ring.
 */
#include "tavrix/planar.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace tavrix::planar {

double length(Point v) { return std::hypot(v.x, v.y); }

double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }

// Counts distinct points, but only up to three, and stops at the third. For example, {A, A, B, A,
// C} gives first A and second B, then C differs from both and 3 is returned. A result of 3
// therefore means three or more.
std::size_t distinct_points(std::span<const Point> points) {
    std::optional<Point> first, second;
    for (const Point& p : points) {
        if (!first) first = p;
        else if (p == *first) continue;
        else if (!second) second = p;
        else if (!(p == *second)) return 3;
    }
    return second ? 2 : first ? 1 : 0;
}

// For example, [A, B, C, A] gives [A, B, C]. A one-point ring is returned as it is.
std::span<const Point> open_view(std::span<const Point> ring) {
    if (ring.size() > 1 && ring.front() == ring.back()) return ring.first(ring.size() - 1);
    return ring;
}

// Fan triangulation from the first vertex; the value is positive for counter-clockwise rings. For
// the unit square (0,0),(1,0),(1,1),(0,1), the two fan triangles each add 1 to `twice`, giving
// area 1.
double signed_area(std::span<const Point> ring) {
    const auto pts = open_view(ring);
    const std::size_t n = pts.size();
    if (n < 3) return 0.0;
    // About the first vertex: products of coordinates far from the origin would cancel to
    // rounding noise. The edges from and to that vertex then contribute nothing.
    const Point o = pts[0];
    double twice = 0.0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double ax = pts[i].x - o.x, ay = pts[i].y - o.y;
        const double bx = pts[i + 1].x - o.x, by = pts[i + 1].y - o.y;
        twice += ax * by - bx * ay;
    }
    return twice / 2.0;
}

// Each fan triangle (o, a, b) has area c/2 and a centroid at (a + b)/3 from o, which gives the (a
// + b)c/6 terms. For the unit square, both components sum to 0.5 and o is the origin, so the
// centroid is (0.5, 0.5) / 1.
Point first_moments(std::span<const Point> ring) {
    const auto pts = open_view(ring);
    const std::size_t n = pts.size();
    Point s{0.0, 0.0};
    if (n < 3) return s;
    // About the first vertex, then moved to the origin: S = S_o + A o.
    const Point o = pts[0];
    double twice = 0.0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double ax = pts[i].x - o.x, ay = pts[i].y - o.y;
        const double bx = pts[i + 1].x - o.x, by = pts[i + 1].y - o.y;
        const double c = ax * by - bx * ay;
        twice += c;
        s.x += (ax + bx) * c / 6.0;
        s.y += (ay + by) * c / 6.0;
    }
    s.x += twice / 2.0 * o.x;
    s.y += twice / 2.0 * o.y;
    return s;
}

// Walks every edge, including the closing edge from the last vertex back to the first. Rings with
// fewer than three vertices once opened add nothing.
void Moments::add_ring(std::span<const Point> ring, double weight) {
    const auto pts = open_view(ring);
    const std::size_t n = pts.size();
    if (n < 3) return;
    for (std::size_t i = 0; i < n; ++i) add_edge(pts[i], pts[(i + 1) % n], weight);
}

// i_yy collects x² and i_xx collects y², each measured from the origin. For example, area 2 at
// offset (3, 1) adds s_x 6, s_y 2, i_yy 18, i_xx 2 and i_xy 6.
void Moments::add_point(double area, Point p) {
    const double x = p.x - origin.x, y = p.y - origin.y;
    a += area;
    s_x += area * x;
    s_y += area * y;
    i_yy += area * x * x;
    i_xx += area * y * y;
    i_xy += area * x * y;
}

// Terms are added with no shift, so `other` is taken as summed about this same origin. A weight of
// -1 subtracts it.
void Moments::add(const Moments& other, double weight) {
    a += weight * other.a;
    s_x += weight * other.s_x;
    s_y += weight * other.s_y;
    i_xx += weight * other.i_xx;
    i_yy += weight * other.i_yy;
    i_xy += weight * other.i_xy;
}

// Parallel-axis theorem: the part's centroidal moments are moved out to this accumulator's origin
// by the part's area times its offset squared, or times the offset product for i_xy.
void Moments::add_part(const AreaMoments& part, double weight) {
    const double dx = part.cx - origin.x, dy = part.cy - origin.y;
    a += weight * part.area;
    s_x += weight * part.area * dx;
    s_y += weight * part.area * dy;
    i_yy += weight * (part.iyy_c + part.area * dx * dx);
    i_xx += weight * (part.ixx_c + part.area * dy * dy);
    i_xy += weight * (part.ixy_c + part.area * dx * dy);
}

// Divides by `a`, so the area must be nonzero for finite results. The parallel-axis terms are then
// subtracted to bring the second moments back to the centroid.
AreaMoments Moments::about_centroid() const {
    const double cx = s_x / a, cy = s_y / a;  // from the origin of the sums
    AreaMoments m;
    m.area = a;
    m.cx = origin.x + cx;
    m.cy = origin.y + cy;
    m.ixx_c = i_xx - a * cy * cy;
    m.iyy_c = i_yy - a * cx * cx;
    m.ixy_c = i_xy - a * cx * cy;
    return m;
}

// A NaN coordinate loses every comparison and never replaces a limit. Empty input returns
// Bounds::none() unchanged.
Bounds finite_bounds(std::span<const Point> points) {
    Bounds box = Bounds::none();
    for (const Point& p : points) {
        box.xmin = p.x < box.xmin ? p.x : box.xmin;
        box.xmax = p.x > box.xmax ? p.x : box.xmax;
        box.ymin = p.y < box.ymin ? p.y : box.ymin;
        box.ymax = p.y > box.ymax ? p.y : box.ymax;
    }
    return box;
}

double extent(const Bounds& box) { return std::fmax(box.xmax - box.xmin, box.ymax - box.ymin); }

// The hypot term equals the difference between the two principal moments. Axes are undefined when
// that difference is under 1e-9 of their sum, as for a square or a circle.
bool principal_axes_undefined(double i_xx, double i_yy, double i_xy) noexcept {
    // hypot: the squares of large moments would overflow first.
    return std::hypot(i_xx - i_yy, 2.0 * i_xy) < 1e-9 * (i_xx + i_yy);
}

// Result lies in (-pi/2, pi/2]. For example, Ixx 2, Iyy 1, Ixy 0 gives 0, while Ixx 1, Iyy 2, Ixy
// 0 gives atan2(0, -1)/2 = pi/2.
double principal_direction(double i_xx, double i_yy, double i_xy) noexcept {
    if ((i_xx == i_yy && i_xy == 0.0) || principal_axes_undefined(i_xx, i_yy, i_xy)) return 0.0;
    // -2 i_xy is -0 when i_xy is +0, and atan2(-0, negative) is -pi: a zero product moment has
    // no sign.
    const double minus_two_ixy = i_xy == 0.0 ? 0.0 : -2.0 * i_xy;
    return 0.5 * std::atan2(minus_two_ixy, i_xx - i_yy);
}

// Folds the angle into (-pi/4, pi/4], so the principal axis nearest the x axis is returned,
// whether it is the major or the minor one. For example, pi/2 becomes 0.
double principal_angle(double i_xx, double i_yy, double i_xy) noexcept {
    constexpr double quarter = std::numbers::pi / 4.0;
    double angle = principal_direction(i_xx, i_yy, i_xy);
    if (angle > quarter) angle -= 2.0 * quarter;
    else if (angle <= -quarter) angle += 2.0 * quarter;
    // No negative zero: atan2(-0, positive) is -0 for a product moment of -0.
    return angle + 0.0;
}

// A ring of zero signed area is left as it is.
void orient(Ring& ring, bool counter_clockwise) {
    const double a = signed_area(ring);
    if ((counter_clockwise && a < 0.0) || (!counter_clockwise && a > 0.0)) {
        std::reverse(ring.begin(), ring.end());
    }
}

void orient(Polygon& polygon) {
    orient(polygon.exterior, true);
    for (Ring& h : polygon.holes) orient(h, false);
}

// The boundary test runs before the crossing count, so a point on any edge returns OnBoundary even
// where the parity would say otherwise.
Position locate(Point p, std::span<const Point> ring) {
    const auto pts = open_view(ring);
    const std::size_t n = pts.size();
    if (n == 0) return Position::Outside;
    bool inside = false;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = pts[i];
        const Point& b = pts[(i + 1) % n];
        if (on_segment(p, a, b)) return Position::OnBoundary;
        if (ray_crosses(p, a, b)) inside = !inside;
    }
    return inside ? Position::Inside : Position::Outside;
}

// Uses the ring as given, with no open_view; each vertex is paired with the one before it. An
// empty ring never enters the loop, so the wrapped n - 1 is not read.
bool odd_crossings(Point p, std::span<const Point> ring) {
    bool inside = false;
    const std::size_t n = ring.size();
    for (std::size_t k = 0, j = n - 1; k < n; j = k++) {
        if (ray_crosses(p, ring[k], ring[j])) inside = !inside;
    }
    return inside;
}

// The projection is clamped onto the segment. For example, p (2, 1) on a (0,0), b (1,0) gives t =
// 2, clamped to 1, so the distance is sqrt 2. A zero-length segment measures to `a`.
double distance_to_segment(Point p, Point a, Point b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0.0) return std::hypot(p.x - a.x, p.y - a.y);
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// 1e-7 of the larger side, never below 1e-7. For example, an extent of 500 gives 5e-5.
double snap_tolerance(const Bounds& box) { return 1e-7 * std::fmax(1.0, extent(box)); }

// Each vertex takes the first pool point within tol, not the nearest one; otherwise it joins the
// pool. Snapping several rings through one pool therefore makes their near vertices identical.
// Repeats that snapping brings together are dropped, and so is a closing repeat, so the result is
// open.
Ring snap_ring(Ring ring, std::vector<Point>& pool, double tol) {
    Ring out;
    out.reserve(ring.size());
    for (const Point& p : ring) {
        const auto found = std::find_if(pool.begin(), pool.end(), [&](const Point& q) { return distance(q, p) <= tol; });
        Point taken = p;
        if (found == pool.end()) pool.push_back(p);
        else taken = *found;
        if (out.empty() || out.back() != taken) out.push_back(taken);
    }
    if (out.size() > 1 && out.front() == out.back()) out.pop_back();
    return out;
}

// After each vertex, inserts the pool points lying strictly inside the following edge and within
// tol of its line, ordered along the edge. The last edge wraps from the last vertex back to the
// first.
Ring inject_collinear(std::span<const Point> ring, std::span<const Point> pool, double tol) {
    const std::size_t n = ring.size();
    if (n <= 2 || pool.empty()) return Ring(ring.begin(), ring.end());
    Ring out;
    out.reserve(n);
    std::vector<std::pair<double, Point>> on_edge;
    for (std::size_t k = 0; k < n; ++k) {
        const Point& a = ring[k];
        const Point& b = ring[(k + 1) % n];
        out.push_back(a);
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len2 = dx * dx + dy * dy;
        // Edges no longer than tol take no points, which also keeps `len` positive for the
        // division below.
        if (len2 <= tol * tol) continue;
        const double len = std::sqrt(len2);
        on_edge.clear();
        for (const Point& v : pool) {
            if (v == a || v == b) continue;
            if (distance(v, a) <= tol || distance(v, b) <= tol) continue;
            const double t = (dx * (v.x - a.x) + dy * (v.y - a.y)) / len2;
            if (!(t > 0.0 && t < 1.0)) continue;
            // Cross product over length is the distance from the line. Written as !(... <= tol),
            // it also rejects NaN.
            if (!(std::fabs((v.x - a.x) * dy - (v.y - a.y) * dx) / len <= tol)) continue;
            on_edge.emplace_back(t, v);
        }
        // Equal parameters keep pool order.
        std::stable_sort(on_edge.begin(), on_edge.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
        for (const auto& [t, v] : on_edge) {
            if (out.back() != v) out.push_back(v);
        }
    }
    return out;
}


// Net area on the side where normal·p >= level, clipped edge by edge without building any ring.
// For a unit normal, the origin of the sums is the local origin moved onto the line. The runs
// along the line that would close each clipped ring then pass through that origin, and they are
// never formed. A negative total is returned as 0.
double area_beyond(std::span<const Polygon> polygons, Point normal, double level) {
    Bounds box = Bounds::none();
    for (const Polygon& polygon : polygons) box.widen(polygon.exterior);
    const Point c = local_origin(box);
    const double shift = level - (normal.x * c.x + normal.y * c.y);
    Moments sums{{c.x + shift * normal.x, c.y + shift * normal.y}};
    const auto side = [&](Point p) { return normal.x * p.x + normal.y * p.y - level; };
    const auto ring = [&](const Ring& r) {
        const auto pts = open_view(r);
        if (pts.size() < 3) return;
        Point p = pts.back();
        double dp = side(p);
        for (const Point& q : pts) {
            const double dq = side(q);
            const bool in_p = dp >= 0.0, in_q = dq >= 0.0;
            if (in_p && in_q) {
                sums.add_edge_area(p, q);
            } else if (in_p != in_q) {
                // For example, dp 2 and dq -1 give t = 2/3 of the way from p to q.
                const double t = dp / (dp - dq);
                const Point cut{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
                if (in_p) sums.add_edge_area(p, cut);
                else sums.add_edge_area(cut, q);
            }
            p = q, dp = dq;
        }
    };
    for (const Polygon& polygon : polygons) {
        ring(polygon.exterior);
        for (const Ring& hole : polygon.holes) ring(hole);
    }
    return std::fmax(sums.a, 0.0);
}

// Builds the convex hull, finds the hull's width across each of its edges, and returns the outward
// unit normals of the edges whose width is within the relative tolerance `same` of the least.
// Fewer than three points, or a hull of fewer than three vertices, gives the single direction (0,
// 1). `same` is also used, in radians, to merge near-parallel normals.
std::vector<Point> thinnest_directions(std::span<const Point> input, double same) {
    const auto alike = [&](double a, double b) { return std::fabs(a - b) <= same * std::fmax(std::fabs(a), std::fabs(b)); };
    Bounds box = Bounds::none();
    box.widen(input);
    const Point o = local_origin(box);
    std::vector<Point> points;
    points.reserve(input.size());
    for (const Point& v : input) points.push_back({v.x - o.x, v.y - o.y});
    if (points.size() < 3) return {{0.0, 1.0}};
    // Andrew's monotone chain: counter-clockwise, without collinear points.
    std::sort(points.begin(), points.end(), [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const auto turn = [](Point a, Point b, Point c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    // Room for both chains. The last point written repeats the first and is cut by resize(m - 1).
    std::vector<Point> hull(2 * points.size());
    std::size_t m = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (m >= 2 && !(turn(hull[m - 2], hull[m - 1], points[i]) > 0.0)) --m;
        hull[m++] = points[i];
    }
    // Starting at `lower` = m + 1, the upper chain never pops points of the lower chain.
    for (std::size_t i = points.size() - 1, lower = m + 1; i-- > 0;) {
        while (m >= lower && !(turn(hull[m - 2], hull[m - 1], points[i]) > 0.0)) --m;
        hull[m++] = points[i];
    }
    hull.resize(m - 1);
    m = hull.size();
    if (m < 3) return {{0.0, 1.0}};

    // Rotating calipers: the vertex farthest from each edge moves forward with the edge.
    std::vector<double> width(m);
    // j only moves forward, so one pass around the hull finds each edge's farthest vertex. The
    // turn value is twice the triangle's area, so dividing it by the edge length gives the width.
    std::size_t j = 1;
    for (std::size_t i = 0; i < m; ++i) {
        const Point a = hull[i], b = hull[(i + 1) % m];
        const auto height = [&](std::size_t k) { return turn(a, b, hull[k]); };
        while (height((j + 1) % m) > height(j)) j = (j + 1) % m;
        width[i] = height(j) / distance(a, b);
    }
    const double least = *std::min_element(width.begin(), width.end());
    std::vector<std::pair<double, Point>> across;  // angle folded into [0, pi), outward normal
    for (std::size_t i = 0; i < m; ++i) {
        if (!alike(width[i], least)) continue;
        const Point a = hull[i], b = hull[(i + 1) % m];
        const double len = distance(a, b);
        // The edge direction turned clockwise, which is outward for a counter-clockwise hull.
        const Point n{(b.y - a.y) / len, (a.x - b.x) / len};
        double angle = std::atan2(n.y, n.x);
        // Opposite normals fold to the same angle: (0, -1) and (0, 1) both give pi/2. A
        // rectangle's two long sides therefore yield one direction.
        if (angle < 0.0) angle += std::numbers::pi;
        if (angle >= std::numbers::pi) angle -= std::numbers::pi;
        across.push_back({angle, n});
    }
    std::sort(across.begin(), across.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Point> out;
    double kept = 0.0;
    for (const auto& [angle, n] : across) {
        // `kept` is the last angle kept; angles within `same` of it are dropped as duplicates.
        if (!out.empty() && angle - kept <= same) continue;
        out.push_back(n);
        kept = angle;
    }
    // A direction just short of a half turn is parallel to one at 0.
    if (out.size() > 1 && across.front().first + std::numbers::pi - kept <= same) out.pop_back();
    return out;
}

}  // namespace tavrix::planar
