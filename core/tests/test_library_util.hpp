// Independent closed forms for the shape-library tests: area integrals of rectangles,
// triangles and annular sectors summed (or subtracted) into a composite, their counterparts for
// arcs drawn as one chord, the area lost or gained when an arc is drawn as chords, and small
// helpers over the engine's results.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "tavrix/geometry.hpp"
#include "tavrix/planar.hpp"

namespace tavrix::closed_form {

inline constexpr double kPi = std::numbers::pi;

// Integrals over a region about the origin: area, first moments and second moments.
struct Integrals {
    double a = 0.0;
    double sx = 0.0;   // integral of x
    double sy = 0.0;   // integral of y
    double ixx = 0.0;  // integral of y^2
    double iyy = 0.0;  // integral of x^2
    double ixy = 0.0;  // integral of xy

    Integrals& operator+=(const Integrals& o) {
        a += o.a, sx += o.sx, sy += o.sy, ixx += o.ixx, iyy += o.iyy, ixy += o.ixy;
        return *this;
    }
    Integrals& operator-=(const Integrals& o) {
        a -= o.a, sx -= o.sx, sy -= o.sy, ixx -= o.ixx, iyy -= o.iyy, ixy -= o.ixy;
        return *this;
    }
    friend Integrals operator+(Integrals l, const Integrals& r) { return l += r; }
    friend Integrals operator-(Integrals l, const Integrals& r) { return l -= r; }

    double cx() const { return sx / a; }
    double cy() const { return sy / a; }
    double ixx_c() const { return ixx - a * cy() * cy(); }
    double iyy_c() const { return iyy - a * cx() * cx(); }
    double ixy_c() const { return ixy - a * cx() * cy(); }
};

// The same integrals after moving the region by (dx, dy).
inline Integrals shifted(const Integrals& m, double dx, double dy) {
    return Integrals{m.a,
                     m.sx + dx * m.a,
                     m.sy + dy * m.a,
                     m.ixx + 2.0 * dy * m.sy + dy * dy * m.a,
                     m.iyy + 2.0 * dx * m.sx + dx * dx * m.a,
                     m.ixy + dx * m.sy + dy * m.sx + dx * dy * m.a};
}

inline Integrals rect(double x0, double y0, double x1, double y1) {
    const double w = x1 - x0, h = y1 - y0;
    return Integrals{w * h,
                     h * (x1 * x1 - x0 * x0) / 2.0,
                     w * (y1 * y1 - y0 * y0) / 2.0,
                     w * (y1 * y1 * y1 - y0 * y0 * y0) / 3.0,
                     h * (x1 * x1 * x1 - x0 * x0 * x0) / 3.0,
                     (x1 * x1 - x0 * x0) * (y1 * y1 - y0 * y0) / 4.0};
}

// Textbook vertex formulas of a triangle (any orientation: the area is taken positive).
inline Integrals triangle(Point p, Point q, Point r) {
    double a = ((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2.0;
    a = std::fabs(a);
    const auto sq = [](double u, double v, double w) { return u * u + v * v + w * w + u * v + v * w + w * u; };
    return Integrals{a,
                     a * (p.x + q.x + r.x) / 3.0,
                     a * (p.y + q.y + r.y) / 3.0,
                     a * sq(p.y, q.y, r.y) / 6.0,
                     a * sq(p.x, q.x, r.x) / 6.0,
                     a / 12.0 *
                         (2.0 * (p.x * p.y + q.x * q.y + r.x * r.y) + p.x * q.y + q.x * p.y + p.x * r.y + r.x * p.y +
                          q.x * r.y + r.x * q.y)};
}

// Annular sector of centre c between radii ri and ro, from angle t0 to t1 (t1 > t0).
inline Integrals sector(Point c, double ri, double ro, double t0, double t1) {
    const double k2 = (ro * ro - ri * ri) / 2.0;
    const double k3 = (ro * ro * ro - ri * ri * ri) / 3.0;
    const double k4 = (ro * ro * ro * ro - ri * ri * ri * ri) / 4.0;
    const auto cos2 = [](double t) { return t / 2.0 + std::sin(2.0 * t) / 4.0; };
    const auto sin2 = [](double t) { return t / 2.0 - std::sin(2.0 * t) / 4.0; };
    const auto sinsq = [](double t) { return std::sin(t) * std::sin(t) / 2.0; };
    const Integrals local{k2 * (t1 - t0),
                          k3 * (std::sin(t1) - std::sin(t0)),
                          k3 * (std::cos(t0) - std::cos(t1)),
                          k4 * (sin2(t1) - sin2(t0)),
                          k4 * (cos2(t1) - cos2(t0)),
                          k4 * (sinsq(t1) - sinsq(t0))};
    return shifted(local, c.x, c.y);
}

// The corner region between a quarter circle of centre c and radius r, in the quadrant that
// starts at angle q * pi/2, and the two tangents that meet at the corner: a fillet when added
// to a re-entrant corner, the material a rounding removes from a convex one.
inline Integrals spandrel(Point c, double r, int q) {
    const double sx = (q == 0 || q == 3) ? 1.0 : -1.0;
    const double sy = (q == 0 || q == 1) ? 1.0 : -1.0;
    const Integrals square = rect(std::fmin(c.x, c.x + sx * r), std::fmin(c.y, c.y + sy * r),
                                  std::fmax(c.x, c.x + sx * r), std::fmax(c.y, c.y + sy * r));
    return square - sector(c, 0.0, r, q * kPi / 2.0, (q + 1) * kPi / 2.0);
}

// The polygon counterparts of `sector` and `spandrel`, for arcs drawn as their chord alone:
// the band between the chords of radius ro and ri (a triangle fan from the centre less the
// inner one), and the triangle cut off a corner by the chord between its two tangent points.
inline Point on_circle(Point c, double r, double t) { return {c.x + r * std::cos(t), c.y + r * std::sin(t)}; }

inline Integrals chord_sector(Point c, double ri, double ro, double t0, double t1) {
    return triangle(c, on_circle(c, ro, t0), on_circle(c, ro, t1)) -
           triangle(c, on_circle(c, ri, t0), on_circle(c, ri, t1));
}

inline Integrals chamfer(Point c, double r, int q) {
    const double sx = (q == 0 || q == 3) ? 1.0 : -1.0;
    const double sy = (q == 0 || q == 1) ? 1.0 : -1.0;
    return triangle({c.x + sx * r, c.y + sy * r}, {c.x + sx * r, c.y}, {c.x, c.y + sy * r});
}

// Area between an arc of radius r and sweep s and its n-point chord polygon.
inline double chord_area(double r, double n, double s = kPi / 2.0) {
    const double alpha = s / (n - 1.0);
    return (n - 1.0) * r * r / 2.0 * (alpha - std::sin(alpha));
}

// The geometry of a result that must have succeeded (the test fails with its message if not).
inline Geometry must(Result<Geometry> g) {
    if (!g) throw std::runtime_error("unexpected engine error: " + g.error().message());
    return std::move(*g);
}

// Compares the exact moments of `g` with the closed form, allowing `tol_area` of area (the
// chord error) and, for the second moments, that area at the distance `reach` squared.
inline void expect_integrals(const Geometry& g, const Integrals& exact, double tol_area, double reach) {
    const AreaMoments m = g.area_moments();
    const double tol_c = tol_area * reach / exact.a + 1e-9 * reach;
    const double tol_i = 4.0 * tol_area * reach * reach + 1e-12 * std::fabs(exact.ixx_c() + exact.iyy_c());
    EXPECT_NEAR(m.area, exact.a, tol_area + 1e-12 * exact.a);
    EXPECT_NEAR(m.cx, exact.cx(), tol_c);
    EXPECT_NEAR(m.cy, exact.cy(), tol_c);
    EXPECT_NEAR(m.ixx_c, exact.ixx_c(), tol_i);
    EXPECT_NEAR(m.iyy_c, exact.iyy_c(), tol_i);
    EXPECT_NEAR(m.ixy_c, exact.ixy_c(), tol_i);
}

// The exterior rings of the stored geometry, open.
inline std::vector<Ring> outers(const Geometry& g) { return g.contours().outers; }
inline std::vector<Ring> holes(const Geometry& g) { return g.contours().holes; }

// Whether the open ring `got` runs through the points of `want` in the same cyclic order
// (any starting vertex), each within `tol`.
inline bool same_cycle(const Ring& got, const Ring& want, double tol = 1e-9) {
    if (got.size() != want.size()) return false;
    const std::size_t n = want.size();
    for (std::size_t shift = 0; shift < n; ++shift) {
        bool all = true;
        for (std::size_t i = 0; i < n && all; ++i) {
            const Point& a = got[(i + shift) % n];
            all = std::fabs(a.x - want[i].x) <= tol && std::fabs(a.y - want[i].y) <= tol;
        }
        if (all) return true;
    }
    return false;
}

inline std::size_t count_near(const Ring& ring, Point p, double tol = 1e-9) {
    return static_cast<std::size_t>(std::count_if(ring.begin(), ring.end(), [&](const Point& q) {
        return std::fabs(q.x - p.x) <= tol && std::fabs(q.y - p.y) <= tol;
    }));
}

}  // namespace tavrix::closed_form
