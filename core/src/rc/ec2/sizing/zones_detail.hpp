// What the steps of the multi-zone sizing share: the problem as drawn about the gross centroid
// (zones, weights, control points, scales), the equilibrium of one target, the strain band and
// its excess, the feasible start; and the three steps themselves: the search over zone shares
// (one or two zones), the sequential linear programme (three zones or more), and the reading of
// the layout by the justification, which moves it to one that carries every target.
//
// Internal to the sizing. Units: N, N.mm, mm, mm2.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/interrupt.hpp"
#include "tavrix/rc/ec2/sizing.hpp"
#include "tavrix/rc/monomial.hpp"

namespace tavrix::rc::ec2::zones_detail {

// A strain this far beyond a limit of the band still counts as within it for the linear
// programme's iterates: its last Newton steps reach a binding limit from either side by about
// the square of their step, and this is a few millionths of any ultimate strain.
inline constexpr double kStrainSlack = 1e-8;

// Adds the seconds from its construction to its end to a counter, when there is one.
class Stopwatch {
public:
    explicit Stopwatch(double* into) : into_(into) {
        if (into_) start_ = std::chrono::steady_clock::now();
    }
    Stopwatch(const Stopwatch&) = delete;
    Stopwatch& operator=(const Stopwatch&) = delete;
    ~Stopwatch() {
        if (into_) *into_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    double* into_;
    std::chrono::steady_clock::time_point start_;
};

inline double* timer(ZoneSizingStats* stats, double ZoneSizingStats::*field) {
    return stats ? &(stats->*field) : nullptr;
}

// Control points: each zone's own points, or its bars' positions; every vertex of the outer
// contour, in the order of their coordinates; the gross centroid. `outline` lists, once each,
// the points that stand for the vertices: the concrete's extreme fibres are among them.
struct ControlPoints {
    std::vector<Point> points;
    std::vector<std::size_t> outline;
};
ControlPoints control_points(const ConcreteSection& section, std::span<const ReinfZone* const> zones,
                             const SectionProperties& gross);

// The limit of a section compressed through, as ultimate bending holds it: across the
// concrete's extreme strains e_min and e_max (at vertices of the outline),
// c e_min + (1 - c) e_max >= limit with c = eps_c / eps_cu and limit = -eps_c, the pivot strains
// of the section's concrete law.
struct PivotC {
    double c;
    double limit;
    static PivotC of(const ConcreteSection& section);
};

// The area unit of the programme and the first zone area (see zones.cpp).
struct AreaScales {
    double a_ref;
    double s0;
};

// The sizing's problem: the section drawn about its gross centroid, the targets measured from
// there in the section's axes, and what every step derives from them once.
struct Problem {
    const ConcreteSection& section;
    std::span<const SizingTarget> targets;
    const SizingOptions& options;
    std::optional<std::span<const ResolvedTendon>> tendons;
    std::vector<const ReinfZone*> zones;
    std::vector<std::vector<double>> weights;  // each zone's bar shares
    SectionProperties gross;
    ControlPoints control;
    PivotC pivot;
    double length;  // max(width, height, 1) of the outline's box
    AreaScales scales;
    std::array<double, 3> ridge;  // added to the tangent's diagonal before a sensitivity solve
    ZoneSizingStats* stats;
    Stop stop;

    static Problem of(const ConcreteSection& section, std::span<const SizingTarget> targets,
                      const SizingOptions& options, std::optional<std::span<const ResolvedTendon>> tendons,
                      ZoneSizingStats* stats, Stop stop);
    // The gross elastic plane of each target, a first warm start on the side of its answer.
    std::vector<StrainPlane> elastic_planes() const;
};

// The scales of the Newton residual: N_s = max(|area| f_cd, 1) and M_s = max(length N_s, 1).
struct NewtonScales {
    double n_s;
    double m_s;
    double length;
    static NewtonScales of(const ConcreteSection& section, double area, double length);
};

// One target at equilibrium: its plane and the section's response there (resultants and
// tangent).
struct Settled {
    StrainPlane plane;
    SectionResponse response;
};

// The plane carrying `target` on `section` by damped Newton steps from `start` (equilibrate_all
// for one target): nothing when the scaled residual does not come down to the accepted level.
std::optional<Settled> equilibrate(const ConcreteSection& section, const Effort& target, const StrainPlane& start,
                                   const NewtonScales& scales, std::optional<std::span<const ResolvedTendon>> tendons,
                                   monomial::Workspace& ws, ZoneSizingStats* stats);

// The most that a strain of a control point passes the band, or the concrete's extreme strains
// the pivot-C limit, at the planes of the targets: 0 when every one is inside, +inf for a strain
// that is not a number.
double strain_excess(std::span<const StrainPlane> planes, const ControlPoints& control, const SizingOptions& options,
                     const PivotC& pivot);

// The feasible start: the zone areas doubled until every target is in equilibrium with every
// control point within the band (equilibrate_all, strain_excess), at most 31 tries. The planes
// of the last equilibrium are left in `warm`, the areas in `areas`.
Result<void> feasible_start(const Problem& problem, std::vector<double>& areas, std::vector<StrainPlane>& warm);

// The least total of one or two zones (search over their shares, zones_shares.cpp) and of
// three or more (the sequential linear programme, zones_programme.cpp), from admissible areas
// and their planes; both count their steps into `steps`.
Result<std::vector<double>> search_shares(const Problem& problem, std::vector<double> areas,
                                          std::vector<StrainPlane> warm, std::uint64_t& steps);
Result<std::vector<double>> search_programme(const Problem& problem, std::vector<double> areas,
                                             std::vector<StrainPlane> warm, std::uint64_t& steps);

// The areas, each floored at `floor`, that the justification reads as carrying every target:
// the areas themselves when it does, else the least multiple k > 1 of them that does
// (zones_reading.cpp). `drawn` is the caller's section, `targets` in its own axes, `unit` the
// area unit of the problem (AreaScales::a_ref).
Result<std::vector<double>> carried_areas(const ConcreteSection& drawn, std::span<const Effort> targets,
                                          std::span<const ReinfZone* const> zones,
                                          std::span<const std::vector<double>> weights, std::vector<double> areas,
                                          double floor, double unit,
                                          std::optional<std::span<const ResolvedTendon>> tendons,
                                          ZoneSizingStats* stats, Stop stop);

}  // namespace tavrix::rc::ec2::zones_detail
