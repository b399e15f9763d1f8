// The constrained Delaunay triangulator with Delaunay refinement, behind a small interface so
// that the triangulation library stays inside one translation unit (cdt_cgal.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/interrupt.hpp"

namespace tavrix::mesh {

// Coordinates the triangulator accepts: zero, or a magnitude in [kSmallestCoordinate,
// kLargestCoordinate]. Within these bounds every product of four coordinates (the degree of
// the in-circle test) is a normal double, so the refinement's inexact constructions neither
// overflow nor lose precision to subnormals.
inline constexpr double kSmallestCoordinate = 1e-75;
inline constexpr double kLargestCoordinate = 1e75;

struct Refinement {
    // Largest triangle area; NaN or +inf sets no area limit.
    double max_area = 0.0;
    // Largest ratio of circumradius to shortest edge; +inf (or NaN) sets no angle limit.
    double max_radius_edge_ratio = 1.0;
    // Refinement stops, incomplete, once it has added this many vertices.
    std::uint64_t vertex_budget = 0;
    // Leave the outer faces (outside the rings by even-odd parity, holes included) out of
    // refinement and out of the result. Without it every finite face is refined and returned.
    bool exclude_outer = true;
    // Without exclusion, when set: refinement works only on the parts for which this answers
    // true, a part being the faces joined across edges that are not constraints (so a part
    // never straddles a ring), and only their faces are returned. It is asked once per part
    // with the centroid of the part's face whose centroid lies farthest from that face's
    // edges, the most robust point to classify; the part joined to the unbounded face is
    // never refined nor asked about. (The faces left out can be flat slivers along split
    // boundary edges, whose centroids no point-in-ring test places reliably.)
    std::function<bool(Point)> refine_part;
};

// A place where the domain is too thin for the refinement's vertex budget at its smallest
// angle: the estimate of `thin_part_vertices` came out above the budget.
struct ThinPart {
    std::uint64_t needed = 0;  // the estimated least number of added vertices
    Point at;                  // a point on a ring edge where the domain is thinnest
    double width = 0.0;        // the domain's width there, straight across from that edge
};

struct Triangulation {
    // Set when refinement was not attempted because a part of the domain is too thin to mesh
    // within the vertex budget (`completed` is then false and nothing else is filled in).
    std::optional<ThinPart> too_thin;
    // Every vertex of the triangulation, in the triangulator's numbering.
    std::vector<Point> vertices;
    // The faces to turn into elements, in the triangulator's face order, each as vertex
    // numbers in counter-clockwise order: with exclude_outer the inner faces only, with
    // refine_part the faces of the refined parts, else every finite face.
    std::vector<std::array<std::uint32_t, 3>> faces;
    // False when the vertex budget ran out before the refinement criteria were met.
    bool completed = true;
    // Vertices added by refinement.
    std::uint64_t added_vertices = 0;
};

// One constrained triangulation, built in steps: rings, then seeds, then one refinement.
// After an error the triangulator is spent and must be discarded. Every step polls the `Stop`
// given at construction (every few thousand points inserted, every few dozen refinement steps)
// and fails with Interrupted when it stops.
//
// It works relative to a local origin given at construction (near what is meshed):
// points are moved by -origin on the way in and come out as they were given; the vertices
// that refinement adds are moved by +origin on the way out. The refinement's
// constructions are rounded to the precision of the coordinates they work on; relative to a
// local origin that precision is the section's own, so the same section meshes the same
// wherever it is drawn.
class Triangulator {
public:
    explicit Triangulator(Point origin = Point{0.0, 0.0}, Stop stop = {});
    ~Triangulator();
    Triangulator(const Triangulator&) = delete;
    Triangulator& operator=(const Triangulator&) = delete;

    // Inserts each ring as a closed constraint loop: its points in order (a point equal to an
    // existing vertex yields that vertex), an edge between consecutive vertices, and a closing
    // edge. A last point equal to the first (both coordinates) only closes the ring; rings of
    // fewer than three points after that are skipped.
    //
    // Errors: DegeneratePolygon "constraint ring: {:?}" for a refused coordinate ("NAN",
    // "TooSmall", "TooLarge"); DegeneratePolygon for a constraint edge that crosses another
    // one away from their vertices; MeshNotConverged when memory runs out.
    Result<void> insert_rings(std::span<const std::span<const Point>> rings);

    // Inserts free vertices in order; a seed with a refused coordinate is skipped.
    Result<void> insert_seeds(std::span<const Point> seeds);

    // Inserts free vertices along a space-filling curve rather than in the given order, so that
    // each insertion starts its search next to the previous one: linear time for a cloud of
    // many scattered seeds, where the given order can cost a walk across the triangulation
    // per seed. The same vertices result; only where four or more points lie on one circle
    // can the triangulation differ from insertion in the given order. A seed with a refused
    // coordinate is skipped.
    Result<void> insert_seed_cloud(std::span<const Point> seeds);

    // Refines within the budget and hands the result over (the triangulator is spent after).
    // With an angle limit, a domain whose thin parts need more vertices than the budget (an
    // estimate from the ring edges: see `too_thin`) is not refined at all.
    // Errors: MeshNotConverged when memory runs out or the triangulator fails.
    Result<Triangulation> refine(const Refinement& refinement);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The centre of the box of the rings (the origin when they have none), the local origin for
// a Triangulator: a section and the same section shifted by a representable amount then have
// the same local coordinates and mesh alike.
Point local_origin(std::span<const std::span<const Point>> rings);

// 0.5 / sin(min_angle_deg in radians), or +inf when that sine is exactly 0.
double radius_edge_ratio_for_angle(double min_angle_deg);

// A count estimated in floating point, as an unsigned 64-bit integer: truncated, 0 for a NaN or
// anything below 1, and 2^64 − 1 for 2^64 or more (a conversion beyond the range would be
// undefined, in practice a wrapped or arbitrary number).
std::uint64_t saturating_count(double x);

// The budget of added vertices: max(vertex_cap, 4 · max(x, 0)) where x is the caller's
// measure of the work (area over largest area, plus seeds); 4 · x is truncated to an
// unsigned 64-bit integer, a NaN giving 0 and values of 2^64 or more giving 2^64 − 1.
std::uint64_t vertex_budget(std::uint64_t vertex_cap, double x);

// Bytes one analysis (triangulation, six-node mesh, stiffness matrix and its factor, results)
// may need at its peak when meshing may add up to `added_vertices`; measured on this engine
// and rounded up, growing slightly faster than linearly as the factor fills in.
std::uint64_t analysis_bytes(std::uint64_t added_vertices);

// Bytes this process can still allocate: the least of the memory the system has available,
// what the process's own address-space and data limits leave, and its control group's limit.
std::uint64_t available_bytes();

// Refuses, before any work, a budget whose analysis cannot fit in memory (or whose vertices a
// mesh cannot number). `what` names the request, for instance "max_area=0.001"; the detail
// reads "{what} allows up to {} added vertices; meshing and solving them needs about {} MB,
// more than the {} MB this process can use; coarsen max_area".
Result<void> check_budget_memory(std::uint64_t budget, const std::string& what);

// The detail of the refusal of a domain too thin for its budget (`what` names the request as
// for check_budget_memory): "the rings have a slit, spike or sliver too thin to mesh at that
// budget: near ({}, {}) its sides {} mm apart need at least about {} added vertices at
// min_angle={} deg, more than the {} allowed at {what}; widen or remove the thin part".
std::string too_thin_detail(const ThinPart& thin, std::uint64_t budget, double min_angle_deg, const std::string& what);

}  // namespace tavrix::mesh
