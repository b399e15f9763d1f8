// Where points and discs lie with respect to the concrete of a section (its outer contour less
// its holes), read by the check of its bars, tendons and ducts and by the net and homogenised
// sums, which must agree on which tendons lie in the concrete: one tolerance (the snapping
// tolerance of the outline's box) and one rule for both.
#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/planar.hpp"
#include "tavrix/rc/section.hpp"
#include "tavrix/ring_position.hpp"

namespace tavrix::rc::section_detail {

// A ring thinner than a billionth of its extent encloses no area: the rounding of collinear
// points drawn far from the origin leaves more than that.
inline constexpr double kAreaFloor = 1e-9;

inline bool encloses_area(double area, double extent) { return std::fabs(area) > kAreaFloor * extent * extent; }

// A finite value above `limit` refused as "<quantity> must be at most <limit>, got <value>";
// a value that is not a finite number passes here, for the check that names it as such.
Result<void> require_at_most(std::string_view quantity, double value, double limit);

// The outline and the holes of a section whose vertices are finite, each indexed once for the
// many bars and tendons located against them.
class ConcreteArea {
public:
    // `outer` indexes s.outer; the section and the index must outlive this.
    ConcreteArea(const ConcreteSection& s, const planar::RingIndex& outer);

    double tolerance() const { return tol_; }
    std::size_t hole_count() const { return holes_.size(); }

    // Nothing when `p` (finite) lies in the concrete or on its boundary, within the tolerance;
    // otherwise the hole it lies strictly inside of, or hole_count() when it lies outside the
    // outer contour.
    std::optional<std::size_t> outside(Point p) const;
    bool holds(Point p) const { return !outside(p); }

    // Whether no boundary of the concrete comes nearer to `c` than `r` (within the tolerance):
    // the disc lies wholly in the concrete or wholly out of it, as its centre does. A hole that
    // encloses no area removes nothing and is passed over, as the integration passes over it.
    bool clear_of_boundary(Point c, double r) const;

private:
    const ConcreteSection& section_;
    const planar::RingIndex& outer_;
    std::vector<planar::RingIndex> holes_;
    double tol_;
    double extent_;
};

// Per tendon, whether it lies in the concrete (ConcreteArea::holds), for the net and
// homogenised sums. A section that check would refuse before locating anything (an outline of
// fewer than three distinct points, a vertex or a tendon position that is not finite) has
// every tendon counted in the concrete.
std::vector<bool> tendons_in_concrete(const ConcreteSection& s);

}  // namespace tavrix::rc::section_detail
