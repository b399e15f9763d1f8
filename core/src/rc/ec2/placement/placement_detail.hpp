// What the two ways of placing bars share: the refusals, counts and areas of positions, the
// sharing of positions among lines, and the outcome of a diameter that does not place.
//
// Internal to the placement. Units: mm, mm2.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/interrupt.hpp"
#include "tavrix/rc/ec2/placement.hpp"

namespace tavrix::rc::ec2::placement_detail {

inline constexpr double kTiny = 1e-12;

std::unexpected<TavrixError> refuse(std::string detail);

inline bool is_finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The area of one position: n_b bars of diameter phi.
double bundle_area(std::uint64_t n_b, double phi);

// What one diameter of the escalation means for a zone: the equivalent diameter of a bundle of
// n_b bars, the distance V = phi/2 + cover + link_dia of a bar centre from the faces, the minimum
// pitch and the area of one position.
struct DiameterTrial {
    double phi;
    double phi_eq;
    double v;
    double p_min;
    double a_phi;

    DiameterTrial(const ZoneSpec& zone, std::uint64_t n_b, double phi)
        : phi(phi), phi_eq(phi * std::sqrt(static_cast<double>(n_b))),
          v(phi / 2.0 + zone.rules.cover + zone.rules.link_dia), p_min(zone.rules.min_pitch(phi_eq)),
          a_phi(bundle_area(n_b, phi)) {}
};

// A number of bar positions, computed in floating point, as an integer: refused when it is not
// a finite count the placement can emit.
Result<std::uint64_t> position_count(double n);

// m positions shared among lines of the given capacities: to each the integer nearest to
// m cap_k / max(sum of caps, 1), halves away from zero, within its capacity and what is still
// unassigned (lines in order); what rounding left over then fills the lines in order, each up to
// its capacity.
std::vector<std::uint64_t> share_out(std::uint64_t m, std::span<const double> capacities);

// Why the diameters tried did not place, for the refusal that ends the escalation.
struct Shortfall {
    bool over_as_max = false;  // a layout that fits was above As,max
    bool crowded = false;      // the lines had room, but bars of different lines came too close
};

// "section non-dimensionnable: required steel {} cannot be placed within As,max {} ...", the
// areas written without decimals.
std::unexpected<TavrixError> refuse_over_as_max(double target, double as_max);

// The peripheral ring: one layer of at least four positions on the outline offset inwards by
// V = phi/2 + cover + link_dia, clear of the voids, evenly spaced along it and at least the
// minimum pitch apart in straight line, within As,max.
Result<PlacementResult> place_peripheral(const ConcreteSection& section, const ZoneSpec& zone, double target,
                                         double as_max, Stop stop);

}  // namespace tavrix::rc::ec2::placement_detail
