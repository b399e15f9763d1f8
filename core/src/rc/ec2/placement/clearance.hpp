// Where bars may go in the concrete of a section, and whether placed bars keep their distances:
// the parts of a bar line that keep a cover from every face (the outer contour and the voids),
// whether a point keeps it, and the smallest centre distances between placed bars.
//
// Internal to the placement. Units: mm.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tavrix/geometry.hpp"
#include "tavrix/ring_position.hpp"
#include "tavrix/rc/section.hpp"

namespace tavrix::rc::ec2::placement_detail {

// A closed stretch [lo, hi] of a line's parameter.
struct Piece {
    double lo = 0.0;
    double hi = 0.0;
};

// The concrete of a section: its outer contour less its holes (those of at least three distinct
// points; the others enclose nothing). Holds views of the section's rings: the section must
// outlive it.
class Clearance {
public:
    explicit Clearance(const ConcreteSection& section);

    // What a distance of `cover` may lose to rounding: 1e-9 of the cover or of the section's
    // extent, whichever is larger, so that a bar set exactly at the cover from a face, wherever
    // the section is drawn, is not taken for one that is too close.
    double slack(double cover) const;

    // The pieces of the line m + s t (t a unit vector), s in [-h, h], whose points lie inside the
    // concrete and at least `cover` from every face, in increasing s; a face that keeps the cover
    // within the slack cuts nothing. A piece of no length is kept only when the line itself is a
    // point (h = 0). The whole span comes back as the single piece [-h, h] exactly when nothing
    // is cut from it.
    std::vector<Piece> admissible(Point m, Point t, double h, double cover) const;

    // Whether `p` lies inside the concrete at least `reach` from every face.
    bool keeps_cover(Point p, double reach) const;

    // The vertex of the outer contour or of a hole nearest `p`.
    Point nearest_vertex(Point p) const;

private:
    struct Edge {
        Point a;
        Point b;
        Bounds box;
    };
    bool inside(Point p) const;

    std::span<const Point> outer_;
    std::vector<std::span<const Point>> holes_;
    planar::RingIndex outer_index_;
    std::vector<planar::RingIndex> hole_index_;
    std::vector<Edge> edges_;  // every face, sorted by the lower end of its box
    double tallest_ = 0.0;     // the largest box height of a face
    double extent_ = 0.0;
};

// The closest approach among placed bars.
struct Spacing {
    bool clash = false;          // some pair comes closer than its limit
    double closest = INFINITY;   // the smallest centre distance found within `of_interest`
};

// Centre distances of `points`, point i in group `group[i]`: two points of one group must lie at
// least `same` apart, of different groups `other`, both less `slack`. `closest` is the smallest
// distance of a pair within max(same, other, of_interest), infinite when no pair is that close.
// Near-linear in the number of points: points are bucketed in cells of that size.
Spacing check_spacing(std::span<const Point> points, std::span<const std::uint64_t> group, double same, double other,
                      double of_interest, double slack);

}  // namespace tavrix::rc::ec2::placement_detail
