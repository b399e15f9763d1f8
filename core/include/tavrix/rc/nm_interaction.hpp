// The axial-force / moment interaction diagrams of a concrete section for one neutral-axis
// orientation, and the queries on them (capacity at an axial force, margin, utilisation,
// membership):
// - the plastic diagram: the planes with the most compressed fibre at eps_cu for neutral-axis
//   depths from 0.02 h to h (turned about a steel that would pass its usable strain), the
//   planes of domain C about pivot C, plus the pure-tension and pure-compression points; steel
//   strains unbounded, tendons acting when resolved tendons are given;
// - the bounded-strain diagram: the neutral-axis level swept across and beyond the section,
//   at each level the largest curvature that keeps the concrete within eps_cu and every bar
//   within +- its eps_ud, the planes of domain C, and the two uniform states; prestress
//   excluded.
//
// Every point is an ultimate state of its family. The diagram is read in the plane of its
// orientation: a moment m of the diagram is the moment vector m u about the gross centroid, u =
// (m_x, m_y) = (-cos theta, sin theta) the sense in which the family of theta bends a section whose
// steel is symmetric about that plane (theta = 0: m_x < 0, the compression at the top), the same
// for every section. Each point is the ultimate state of the family whose moment vector lies on
// that line: at theta itself where the steel is symmetric about the plane, else at the turn of the
// neutral axis that brings it there (a section whose steel is not symmetric bends out of the plane
// of its neutral axis). The diagram holds both edges of the section's capacity along u: the far
// edge (`n`, `m`), reached by the family of theta, and the opposite edge, reached by the family of
// theta + pi; where at a force the section carries no moment of theta's sense, the far edge is
// negative there. Axial forces in N (tension positive); moments in N.mm. The pivot strains are the
// concrete law's, never capped for a box girder. theta (radians) orients the neutral axis: the
// compressed side lies in the direction (-sin theta, cos theta). The sweeps run on the
// process-wide pool, each point from the shared read-only section, and gather the points in index
// order: a diagram does not depend on the number of workers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/interrupt.hpp"
#include "tavrix/rc/monomial.hpp"

namespace tavrix::rc {

struct MomentInteraction {
    std::vector<double> n;  // the far edge: ascending, N
    std::vector<double> m;  // one per axial force, the moment along u there, N.mm
    // The opposite edge, read along the same u (so negative where the section bends that way):
    // ascending forces and their moments. Empty for a diagram built without it.
    std::vector<double> n_opposite;
    std::vector<double> m_opposite;
    // u = (m_x, m_y), the moment vector of a positive moment of the diagram.
    std::pair<double, double> direction{-1.0, 0.0};

    // The far edge's moment at axial force `a`, interpolated linearly on the first segment that
    // reaches it: 0 with fewer than 2 points or outside [n_first, n_last]; NaN for a NaN force.
    // Negative where the section carries no moment of the diagram's sense.
    double capacity(double a) const noexcept;

    // The queries read the load (a, m u). Where the section carries it (between the opposite
    // edge lo and the far edge hi at a), m / hi for m > 0, m / lo for m < 0, 0 for m = 0; where it
    // does not (a moment beyond an edge or short of the nearer edge when the force alone at the
    // centroid lies outside), the ratio beyond the edge it passes, and +inf for a moment of a sense
    // the section carries only from some size on, or not at all. Outside the axial range: 0 for
    // m = 0 and +inf otherwise. A diagram without its opposite edge is read by |m| against the
    // far edge alone, as one symmetric about its force axis.
    //
    // m - hi above 0 (lo - m below 0; -hi at 0) where the load lies within reach, +inf where not.
    double delta_m(double a, double m) const noexcept;
    double utilization(double a, double m) const noexcept;
    // lo - 1e-9 M_max <= m <= hi + 1e-9 M_max, M_max the largest moment of either edge and at
    // least 0; outside the axial range |m| <= 1e-9 M_max.
    bool point_in_diagram(double a, double m) const noexcept;

private:
    struct Bounds {
        double lo;
        double hi;
    };
    // The opposite and far edges at `a` (the far one alone beyond the opposite's range); nothing
    // outside the far edge's range.
    std::optional<Bounds> bounds(double a) const noexcept;
};

namespace interaction {

// One point of an N-M diagram before sorting.
struct NmPoint {
    double n;
    double m;
};

// The diagram of `points`: sorted by axial force with a stable sort (equal forces keep their
// order), then every point whose force b is close to the last kept force a,
// (|a| + |b| + 1) 1e-6 > |b - a|, dropped, so the first point of a cluster survives.
//
// Error: SingularWarpingSystem "interaction diagram point with an axial force that is not a
// number" when a point's force is NaN; such points cannot be ordered.
Result<MomentInteraction> sorted_diagram(std::vector<NmPoint> points);

// The plastic diagram of max(n_points, 8) neutral-axis depths x_k = h exp(-ln 50 (1 - k /
// (count - 1))), h the depth of the outer contour across the orientation, each plane turned
// about the neutral axis where it would strain a steel past its usable strain, until the first
// steel to reach its limit sits at it (as ultimate bending finds it); max(count / 6, 2)
// planes of domain C about pivot C, their curvatures kappa_BC t^2 for t evenly spaced in (0, 1)
// (denser towards the uniform strain, where the moment rises fastest), those whose force lies
// beyond the uniform strain's or the B/C boundary's left out (ultimate bending reaches none of
// them); then the pure-tension point (uniform strain eps_t: the least room to its usable strain
// of the steel ultimate bending keeps within it, ultimate::steel_limits, a tendon's pre-strain
// counted; else the largest eps_yd of the bars and at least 0; none without a bar and without
// such a limit) and the pure-compression point
// (uniform -eps_c), each with its own moment. Without `tendons` the tendons carry nothing.
//
// Both diagrams sweep that family at theta (the far edge) and at theta + pi (the opposite edge,
// or theta's turned where the section is its own half turn about its gross centroid). A point
// whose moment about the centroid lies within 1e-3 of its size of the diagram's line is kept as
// it is; any other is replaced by the state of the family at its force whose moment lies on the
// line, the neutral axis turned within a quarter turn of the family's orientation (the family
// continued over its depth, or level, at that force), or dropped where no turn reaches the line
// (the section's moments at that force miss it). The uniform states are kept where they lie on
// the line. Where points were so replaced or dropped, the gaps between them are halved while the
// edge at the force midway lies off their chord by more than 2e-3 of the edge's peak (six times
// at most, down to a quarter of the sweep's mean spacing). Each edge is then sorted and thinned.
//
// Errors: UnsupportedOperation "n_points <count> exceeds the supported maximum 1000000", then
// "orientation theta must be a finite number, got {}" (check_orientation), then the refusal of
// the section (ConcreteSection::check), all before anything is allocated; the NaN-force error
// of `sorted_diagram`; Interrupted when `stop` stops the sweep (polled once per point and per
// force added to a gap).
Result<MomentInteraction> moment_interaction_inner(const ConcreteSection& section, std::uint64_t n_points,
                                                   std::optional<std::span<const ResolvedTendon>> tendons,
                                                   double theta, Stop stop = {});

// The bounded-strain diagram of max(n_points, 8) levels from the least compressed contour
// vertex to a quarter of the depth beyond the most compressed one; a level whose curvature is
// unbounded (above the contour with no bar to limit it) gives no point. The planes of domain C
// as in the plastic diagram. Then the uniform -eps_c point and, with bars, the uniform point at
// the smallest eps_ud of the bars. Tendons play no part. Read in theta's plane as the plastic
// diagram is.
//
// Errors: as `moment_interaction_inner`; a level that is not a number counts as a point whose
// force is not a number.
Result<MomentInteraction> bounded_strain_interaction(const ConcreteSection& section, std::uint64_t n_points,
                                                     double theta, Stop stop = {});

}  // namespace interaction
}  // namespace tavrix::rc
