// The shape library: point generators, solid primitives, rolled, cold-formed and hollow steel
// shapes, and the built-up outlines of French bridge practice. Every shape is one outer ring
// (and at most one hole) handed to Geometry::from_contours.
//
// Every shape and point generator first refuses a length, angle or coordinate that is not a
// finite number, before any other check: DegeneratePolygon "<shape>: <name> must be a finite
// number, got <value>" (a point "<shape>: <name> must be a finite point, got (<x>, <y>)"), the
// shape being the function's name, or the tag of its other messages for the French outlines
// ("TE_ENCORBELLEMENT", "asymmetric I", "CAISSON"). Every shape then refuses, before any point is
// built, a length it needs that is not positive ("<shape>: <name> must be a finite positive
// value, got <value>": a depth, a width, a thickness, an area), a radius below 0, or a haunch
// width below 0 where its height draws the haunch ("... must be a finite non-negative value
// ...", a radius of 0 being the sharp corner), and the dimensions that leave no shape together
// ("<shape>: <what>"): flanges that meet or cross, a web wider than its flanges, a wall at or
// beyond half the width it hollows, a radius without room; the French outlines then make their
// own checks. A value the shape gives a meaning to keeps it: a lip or a haunch height of 0 draws
// none (below 0 it is refused, as a radius is); a haunch or a gusset of caisson_section of 0 or
// below draws none, and its soffit width of 0 or below starts the webs from the root; any crown
// or cross-fall.
//
// A fillet count n_r is the number of points of each rounded corner, both its tangent points
// included. A corner of radius 0 is the one sharp corner point whatever n_r is; one with a radius
// has at least its two tangent points, so that n_r = 0 and n_r = 1 draw each arc as its chord,
// exactly as n_r = 2 does: the shape keeps every straight face, each corner cut square across
// (a re-entrant corner gains, a convex one loses, the triangle of the two tangent points and
// the corner; r^2 / 2 for a quarter circle).
#pragma once

#include <cstdint>
#include <vector>

#include "tavrix/geometry.hpp"

namespace tavrix::library {

// Largest number of points in one generated list or ring. A count from a user sizes an
// allocation, so anything larger is refused (kind UnsupportedOperation) before allocating.
inline constexpr std::uint64_t kMaxPoints = std::uint64_t{1} << 24;

// Refuses a point count above kMaxPoints.
Result<void> check_point_count(std::uint64_t n);

// The points of a rounded corner: n points from angle t0 sweeping s (radians), turning
// counter-clockwise when `ccw`, both ends included. A radius equal to zero gives the centre
// alone (the sharp corner), whatever n is.
Result<std::vector<Point>> draw_radius(std::uint64_t n, bool ccw, double cx, double cy, double r, double t0,
                                       double s);

// n points on the arc of centre (cx, cy) and radius r from theta0 to theta1, both included.
Result<std::vector<Point>> points_arc(std::uint64_t n, double cx, double cy, double r, double theta0,
                                      double theta1);

// n evenly spaced points from p0 to p1, both included; n = 1 gives the midpoint.
Result<std::vector<Point>> points_droite(std::uint64_t n, Point p0, Point p1);

// n points on the circle of diameter d centred on (cx, cy), at the angles 2 i pi / n of the
// round shapes, the first on the +x side; no closing repeat.
Result<std::vector<Point>> points_cercle(std::uint64_t n, double cx, double cy, double d);

namespace primitives {

// Regular n-gon inscribed in the circle of diameter d, centred on the origin, first vertex on +x.
Result<Geometry> circular_section(double d, std::uint64_t n);
// The regular n-gon of the given area (up to rounding), as circular_section of the diameter of
// the circle through its vertices.
Result<Geometry> circular_section_by_area(double area, std::uint64_t n);
// n points on the ellipse of axis lengths d_x (along x) and d_y (along y), centred on the origin.
Result<Geometry> elliptical_section(double d_x, double d_y, std::uint64_t n);
// Cross of overall depth d and width b, arm thickness t, re-entrant corners filleted with r.
Result<Geometry> cruciform_section(double d, double b, double t, double r, std::uint64_t n_r);
// Rectangle of depth d (along y) and width b (along x), a corner at the origin.
Result<Geometry> rectangular_section(double d, double b);
// Right triangle of base b along x and height h along y, the right angle at the origin.
Result<Geometry> triangular_section(double b, double h);

}  // namespace primitives

namespace steel {

// Rolled shapes with root fillets of radius r (n_r points per fillet, at least 2 where r > 0).
Result<Geometry> i_section(double d, double b, double t_f, double t_w, double r, std::uint64_t n_r);
Result<Geometry> channel_section(double d, double b, double t_f, double t_w, double r, std::uint64_t n_r);
Result<Geometry> tee_section(double d, double b, double t_f, double t_w, double r, std::uint64_t n_r);
// Angle with heel at the origin, root radius r_r and toe radius r_t (at most t).
Result<Geometry> angle_section(double d, double b, double t, double r_r, double r_t, std::uint64_t n_r);
// Bulb flat: web centred on x = 0, bulb of projection b on the +x side.
Result<Geometry> bulb_section(double d, double b, double t, double r, std::uint64_t n_r);

// Cold-formed lipped channel and lipped zed, outer bend radius r_out, inner r_out - t. A lip l no
// longer than both t and r_out (0 included) draws none; the cee's lips must stay apart (2 l < d):
// lips that meet would close it into a box.
Result<Geometry> cee_section(double d, double b, double l, double t, double r_out, std::uint64_t n_r);
Result<Geometry> zed_section(double d, double b_l, double b_r, double l, double t, double r_out,
                             std::uint64_t n_r);

// Hollow shapes: one outer ring and one hole.
Result<Geometry> circular_hollow_section(double d, double t, std::uint64_t n);
Result<Geometry> elliptical_hollow_section(double d_x, double d_y, double t, std::uint64_t n);
Result<Geometry> rectangular_hollow_section(double d, double b, double t, double r_out, std::uint64_t n_r);
// Trapezoidal single-cell box; t_w is the web thickness measured normal to the web.
Result<Geometry> box_girder_section(double d, double b_t, double b_b, double t_ft, double t_fb, double t_w);

// French-named built-up outlines, symmetric about x = 0 and standing on y = 0. A haunch
// (joue) of height hj > 0 given a width of exactly 0 is drawn at 45 degrees.
Result<Geometry> tee_encorbellement(double ht, double lt, double he, double ho, double le, double hj, double lj);
Result<Geometry> i_section_asymmetric(double ht, double la, double lt_sup, double lt_inf, double ht_sup,
                                      double ht_inf, double hj_sup, double lj_sup, double hj_inf, double lj_inf);
Result<Geometry> caisson_section(double ht, double lt, double he, double ho, double le, double e_ext, double e_int,
                                 double e_ame, double l_int, double crete, double devers, double l_gi, double h_gi,
                                 double l_ge, double h_ge, double hj, double lj);

}  // namespace steel
}  // namespace tavrix::library
