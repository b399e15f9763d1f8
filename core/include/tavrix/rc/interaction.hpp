// The biaxial interaction diagram of a concrete section at a fixed axial force: the polygon of
// ultimate moments (m_x, m_y) over a full turn of the neutral axis, and the queries the
// justification asks of it (the boundary along a moment's ray, the range of one component with
// the other held, utilisations and margins, membership); and the two option words that select
// those queries (the held component and the deformation mode).
//
// Moments in N.mm about the section's coordinate origin, user order: m_x = int sigma y,
// m_y = int sigma x. Every utilisation and margin is measured from the diagram's centre, the
// moments (n c_y, n c_x) of its axial force acting at the gross centroid (the point of no
// eccentricity), not from the origin of the moment plane: moving a section and its actions
// together changes no ratio.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/interrupt.hpp"
#include "tavrix/rc/monomial.hpp"

namespace tavrix::rc {

// The component held fixed by a utilisation query: none (the moment scales along its own
// ray), m_x or m_y.
enum class Fixer : std::uint8_t { N = 0, Mx = 1, My = 2 };

struct BiaxialDiagram {
    // The points in orientation order (theta increasing from -pi), a closed polygon; the
    // orientations whose ultimate bending failed are absent.
    std::vector<double> m_x;
    std::vector<double> m_y;
    double n = 0.0;
    // The centre: the moments (n c_y, n c_x) of n acting at the gross centroid (c_x, c_y).
    double centre_m_x = 0.0;
    double centre_m_y = 0.0;

    // The distance from the centre to the nearest boundary crossing along the direction
    // (d_x, d_y); nothing with fewer than 3 points, a zero direction or no crossing.
    std::optional<double> ray_boundary(double d_x, double d_y) const;

    // With m_x (held_is_m_x) or m_y held at `held`: whether `other` lies within the range of the
    // free component (1e-9 tolerance), and the bound of that range on the side of other's sign
    // as seen from the centre, as a magnitude from the centre's free component (hi - c when
    // other >= c, c - lo otherwise or for NaN); nothing with fewer than 3 points or no crossing.
    struct AxisBound {
        bool inside;
        double bound;
    };
    std::optional<AxisBound> axis_boundary(bool held_is_m_x, double held, double other) const;

    // M = |(m_x, m_y) - centre| below. M / |M_edge| along the ray from the centre through the
    // moment: 0 at the centre, +inf without a boundary.
    double utilization(double m_x, double m_y) const;
    // M - |M_edge| along that ray; at the centre minus the reach along +m_x (-0.0 without
    // one), no boundary +inf.
    double delta_m(double m_x, double m_y) const;
    // The same with one component held: |free - its centre| / bound clamped to at most 1 inside
    // and at least 1 outside; the margin |free - its centre| - bound. Fixer N is the ray query.
    //
    // All four: a point outside the diagram (point_in_diagram, or the held line's range) that
    // its measure would put within the boundary (below 1 - 1e-9 of it; the centre itself lying
    // outside, as for a tension at the gross centroid that asymmetric bars carry only with a
    // moment) cannot be measured from the centre: +inf, never a ratio that passes. A point
    // inside the diagram has a utilisation of at most 1, by the ray as by a held component.
    double utilization_fixed(double m_x, double m_y, Fixer fixer) const;
    double delta_m_fixed(double m_x, double m_y, Fixer fixer) const;
    // The even-odd rule; false with fewer than 3 points.
    bool point_in_diagram(double m_x, double m_y) const;
};

// "n"; "mx", "m_x"; "my", "m_y" after ASCII lower-casing, nothing trimmed.
std::optional<Fixer> parse_fixer(std::string_view word);
// "unknown fixed component '<word>' (expected 'n', 'mx', or 'my')", the word lower-cased.
std::string unknown_fixer_message(std::string_view word);

// Unbounded strains (true) or bounded (false): "bornees", "bounded"; "non_bornees",
// "nonbornees", "unbounded" after ASCII lower-casing, nothing trimmed.
std::optional<bool> parse_deformation(std::string_view word);
// "unknown deformation mode '<word>' (expected 'bornees' or 'non_bornees')", lower-cased.
std::string unknown_deformation_message(std::string_view word);

namespace interaction {

// The orientations of a diagram of `n_points`: max(n_points, 8), the k-th at
// theta_k = 2 pi k / count - pi.
std::size_t orientation_count(std::uint64_t n_points) noexcept;
double orientation(std::size_t k, std::size_t count) noexcept;

// The ultimate moments (m_x, m_y) at orientation k, or nothing where ultimate bending fails;
// for a section and an n that the caller has checked (it refuses nothing itself).
// They are the moments about the section's local origin moved to the coordinate origin by
// the diagram's n: the small axial residual that the ultimate plane leaves is not multiplied by
// the distance of a section drawn far from the coordinate origin.
using DiagramPoint = std::optional<std::pair<double, double>>;
DiagramPoint diagram_point(const ConcreteSection& section, std::optional<std::span<const ResolvedTendon>> tendons,
                           double n, std::size_t k, std::size_t count, monomial::Workspace& ws);
// The same at the orientation theta itself.
DiagramPoint diagram_point_at(const ConcreteSection& section, std::optional<std::span<const ResolvedTendon>> tendons,
                              double n, double theta, monomial::Workspace& ws);

// The distance from the diagram's centre, the moments (n c_y, n c_x) of n at the gross centroid
// `centroid`, along the unit direction (u_x, u_y) to the edge of the diagram of `count`
// orientations (diagram_point's) that the ray crosses, found from the orientations around the ray
// alone, as ray_boundary finds it on the whole diagram where the ray leaves a diagram that holds
// its centre through one edge. The walk starts on the edge between the orientations about the
// ray's own (orientation theta bends the section with moments along (-cos theta, sin theta)) and
// moves one orientation back or on while the ray passes before the edge's first point or beyond
// its last, computing each point it needs once. Nothing where a point fails, the ray meets no edge
// ahead, or the walk turns back: the whole diagram must be read then. For a section, tendons and
// an n the caller has checked.
std::optional<double> ray_edge(const ConcreteSection& section, std::optional<std::span<const ResolvedTendon>> tendons,
                               double n, Point centroid, std::size_t count, double u_x, double u_y,
                               monomial::Workspace& ws);

// The diagram at axial force n of the points of every orientation in order, the failed ones
// left out, centred on the moments of n acting at the gross centroid `centroid`.
BiaxialDiagram assemble(double n, Point centroid, std::span<const DiagramPoint> points);

// Ultimate bending at max(n_points, 8) orientations theta_k = 2 pi k / count - pi, computed on
// the process-wide pool, each an independent solve on the shared read-only section; failed
// orientations are left out and the points gathered in orientation order, so the diagram does
// not depend on the number of workers. Centred on n at the section's gross centroid.
//
// Errors (UnsupportedOperation), before anything is allocated: "n_points <count> exceeds the
// supported maximum 1000000" for an absurd count; "target n is not a finite number"; the
// refusal of the section (ConcreteSection::check). Interrupted when `stop` stops it (polled
// once per orientation). Nothing else fails.
Result<BiaxialDiagram> biaxial_inner(const ConcreteSection& section, std::uint64_t n_points,
                                     std::optional<std::span<const ResolvedTendon>> tendons, double n,
                                     Stop stop = {});

}  // namespace interaction
}  // namespace tavrix::rc
