// Where points and rings lie with respect to rings, for checks that read many of them at once: a
// point-in-ring index for many points, the crossings of rings with themselves and with an outline
// that holds them, and how two rings lie with respect to each other (apart, one within the other,
// overlapping). Every test takes a tolerance: a point within it of a boundary is on that
// boundary, and edges within it of each other touch; they do not cross. Vertices must be finite
// (a caller checks them first).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "tavrix/geometry.hpp"

namespace tavrix::planar {

// Whether `p` lies within `tol` of an edge of the ring (the closing edge included).
bool near_boundary(Point p, std::span<const Point> ring, double tol);

// Inside the ring (the even-odd test) or within `tol` of its boundary: a point on the boundary
// is within. Reads every edge: for a few points.
bool within(Point p, std::span<const Point> ring, double tol);

// The point-in-ring tests of many points against one ring, each point reading only the edges
// that span its height: the ring's height cut into as many slabs as it has edges, each slab
// listing the edges that reach into it. A point tested against every edge would cost the points
// times the edges (the bars of a circular column, at the entry of every analysis). Where the
// edges span many slabs each (the tall teeth of a comb) the index is not built and every edge is
// read. `within` and `strictly_inside` answer as the tests on the ring itself.
class RingIndex {
public:
    // `ring` (open or closed) must outlive the index.
    explicit RingIndex(std::span<const Point> ring);

    // planar::odd_crossings over the edges that span p's height: the same parity for a point
    // off the boundary (on it, either parity, as there).
    bool odd_crossings(Point p) const;

    // Whether `p` lies within `tol` of an edge, as planar::near_boundary; only the edges near
    // p's height are read.
    bool near_boundary(Point p, double tol) const;

    // Inside the ring or within `tol` of its boundary: a point on the boundary is within.
    bool within(Point p, double tol) const;

    // Inside the ring and farther than `tol` from its boundary.
    bool strictly_inside(Point p, double tol) const;

    // Whether the queries go through the slabs (false: every edge read).
    bool indexed() const { return slabs_ > 0; }

private:
    std::size_t slab(double y) const;

    std::span<const Point> ring_;  // open
    double ymin_ = 0.0;
    double ymax_ = 0.0;
    std::size_t slabs_ = 0;  // 0: no index, every edge read
    double scale_ = 0.0;
    std::vector<std::uint32_t> first_, edges_;
};

// Two edges cross when each one's ends lie farther than `tol` from the other's line, on opposite
// sides of it: edges that meet at an end or touch (a vertex on an edge, a shared stretch) do not
// cross, so that rings touching themselves or each other keep their area and their integrals.
// An edge is numbered by its first vertex in the ring without its closing point.
using EdgePair = std::pair<std::uint32_t, std::uint32_t>;

// The crossings of each ring with itself and with ring 0, the outline that holds the others.
struct RingCrossings {
    // Per ring, its first crossing with itself: the lowest pair (first < second) of crossing
    // edges, consecutive edges never counted; nothing when it has none.
    std::vector<std::optional<EdgePair>> self;
    // Per ring, whether an edge of it crosses an edge of ring 0 (false for ring 0 itself).
    std::vector<bool> with_first;
};

// Found by a sweep over the edges' boxes widened by `tol`, whose cost grows with the pairs of
// edges whose boxes meet. Rings of fewer than three points and edges of zero length have no
// crossings.
RingCrossings find_crossings(std::span<const std::span<const Point>> rings, double tol);

// How two rings lie with respect to each other, for rings of at least three points that enclose
// an area and do not cross themselves; boundaries within `tol` of each other touch.
enum class RingRelation {
    Apart,         // the interiors do not meet (the boundaries may touch)
    FirstInside,   // the first ring lies within the second (the boundaries may touch)
    SecondInside,  // the second lies within the first
    Same,          // the boundaries lie on each other: one region drawn twice
    Overlapping,   // the interiors meet and neither ring holds the other
};

// The boundaries cross (as in find_crossings), or else each ring's boundary, cut at the other's
// vertices that lie on it, is read stretch by stretch: when no edges cross, every point of a
// stretch lies alike, inside the other ring, on its boundary or outside. A ring with stretches
// both inside and outside the other overlaps it (a boundary that passes into the other through
// a vertex on its edge crosses no edge).
RingRelation relate(std::span<const Point> a, std::span<const Point> b, double tol);

// Whether ring `a` lies within ring `b`, boundaries within `tol` touching: no vertex of `a`
// clearly outside `b` and one clearly inside it, or, when every vertex of `a` lies on the
// boundary of `b`, `relate` says FirstInside or Same. Exact for rings that are apart, nested or
// the same; for overlapping rings the answer of their vertices. Reads each vertex against every
// edge of `b` (no index is built): for a few rings, at every integration of a section.
bool ring_within(std::span<const Point> a, std::span<const Point> b, double tol);

// Whether a ring within another counts as an overlap (holes, each removed once) or not (nested
// regions of concrete).
enum class Nesting { Overlaps, Allowed };

// The first pair of rings whose interiors meet, as (earlier, later), in the order of the later
// ring then of the earlier: `relate` gives Overlapping or Same, or, with Nesting::Overlaps, one
// ring within the other. Rings of fewer than three points or that enclose no more than
// `min_area` add nothing and are passed over. Only rings whose boxes (widened by `tol`) meet are
// related, found by a sweep over the boxes.
std::optional<std::pair<std::size_t, std::size_t>> first_overlap(std::span<const std::span<const Point>> rings,
                                                                 double tol, double min_area, Nesting nesting);

}  // namespace tavrix::planar
