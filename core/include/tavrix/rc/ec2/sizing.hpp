// Reinforcement sizing at the ultimate limit state: the named design forces a section is sized
// for; the one common multiplier of all bar areas that reaches a single target moment; the
// sensitivity of the resultants to a zone's area; the linear programme that the multi-zone
// sizing solves at every step; and the multi-zone sizing itself, which finds the least total
// zone area that develops every target with the strains of every control point inside a band.
//
// Units: N, N.mm, mm, mm2, MPa. Targets are efforts (m_y the integral of sigma x, m_x of sigma
// y, about the section's coordinate origin), measured by the sizings from the gross centroid. No
// function here changes the section it is given:
// every trial works on a copy. Everything is single-threaded but the justification's readings of
// trial layouts, whose diagrams run on the process-wide pool; nothing is kept between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/interrupt.hpp"
#include "tavrix/effort.hpp"
#include "tavrix/frame.hpp"
#include "tavrix/rc/monomial.hpp"
#include "tavrix/rc/prestress.hpp"
#include "tavrix/rc/section.hpp"

namespace tavrix::rc::ec2 {

// One named design force, already combined (N, N.mm), written in `frame`: the section's own
// coordinates unless it comes from an action set, whose frame it keeps (the gross frame "brut"
// by default), so that the sizing reads it as the justification reads the set.
struct SizingTarget {
    std::string name;
    Effort target{};
    EffortFrame frame{};
};

// ---- single target

struct SizingResult {
    std::vector<double> areas;  // sized area of every bar, in bar order, mm2
    double total = 0.0;         // sum of `areas`, mm2
    std::uint32_t last_step = 0;  // index of the last bisection step (0 ... 199)
};

// The one multiplier k of the base areas (a bar's declared area when above 0, else 1 mm2) at
// which the layout carries the target as the justification reads it with its defaults
// (justify_uls_target: the diagram of 24 orientations at the target's n, the ratio measured from
// the gross centroid, the strain limits at the target's equilibrium), so that a layout returned
// is justified at its target wherever the section and its target are drawn. A trial k copies the
// section with every bar at max(b k, 0) and is taken as carrying the target when it is justified
// with a ratio of at most 1.
//
// The search: k bracketed by 1, 2, 4, ... 2^40 (the first k that carries), then bisected from 0
// up to 200 steps, stopping at a carried middle whose ratio lies within 1e-6 below 1, or with the
// bracket's top, which carries, once it is narrower than max(hi, 1) 1e-12 (or after 200 steps).
// theta (radians, as ultimate bending takes it) orients the family the target must bend the
// section with: its moments point along (-cos theta, sin theta). Tendons carry nothing.
//
// Errors (UnsupportedOperation): "size_reinforcement needs at least one candidate bar
// position" without bars; then, before any trial, the refusals of a target component that is
// not a finite number (check_effort), of an orientation that is not (check_orientation:
// "orientation theta must be a finite number, got {}") and of the section
// (ConcreteSection::check); "section non-dimensionnable: orientation theta bends the section the
// other way than the target moment" when the target's moment about the gross centroid points
// against the family's axis by more than 1e-9 of the section's scale, |n| times the larger side
// of the outline's box plus the moment's length (a moment of rounding size, as a force at the
// centroid written about a distant origin leaves, points neither way); "section
// non-dimensionnable: target moment exceeds the concrete-limited capacity" when no multiplier up
// to 2^40 carries the target.
Result<SizingResult> size_reinforcement(const ConcreteSection& section, const Effort& target, double theta);

// The same with the prestress state resolved against every trial copy (at the state's own xi_1:
// the combination of the target with a P action of rho 1) and its tendons in the diagram and the
// equilibrium, the state refused first (PrestressState::check). The reconciliation does not
// enter the result.
Result<SizingResult> size_reinforcement_prestressed(const ConcreteSection& section, const Effort& target,
                                                    const PrestressState& prestress,
                                                    const Reconciliation& reconciliation, double theta);

// The change of the resultants (n, m_x, m_y) per mm2 of a zone's area at a fixed plane,
// the area spread over the listed bars by weights A_i / sum A (a bar listed twice counts twice;
// equal weights 1 / count when the sum is not above 0): sum w_i sigma_i {1, x_i, y_i}, sigma_i
// the bar's steel law at the plane's strain, 0 for an unconfined bar in compression. An empty
// list gives (0, 0, 0).
//
// Errors (UnsupportedOperation): "strain plane eps0 (chi_x, chi_y) must be a finite number, got
// {}"; the refusal of the section (ConcreteSection::check); "m_a_column: bar index <i> out of
// range for <count> bars" for the first listed index that is not a bar of the section.
Result<Effort> m_a_column(const ConcreteSection& section, std::span<const std::size_t> bars,
                          const StrainPlane& plane);
// The same without the refusals of the plane and the section (InputsChecked); the indices are
// refused all the same.
Result<Effort> m_a_column(InputsChecked, const ConcreteSection& section, std::span<const std::size_t> bars,
                          const StrainPlane& plane);

// Nothing when every index names a bar of the section, else the error of m_a_column.
Result<void> check_bar_indices(const ConcreteSection& section, std::span<const std::size_t> bars);

// ---- linear programme

// One coefficient of a sparse constraint row.
struct LpTerm {
    std::size_t column;
    double value;
};

// Minimise cost . x subject to A x = rhs and x >= 0, with A given by sparse rows: each row's
// terms in increasing column order, every column below cost.size(), no column twice.
struct LinearProgramme {
    std::vector<double> cost;
    std::vector<std::vector<LpTerm>> rows;
    std::vector<double> rhs;
};

// Work counts of one solve (read by the benchmarks).
struct SimplexStats {
    std::uint64_t phase1_pivots = 0;
    std::uint64_t cleanup_pivots = 0;  // artificials driven out between the phases
    std::uint64_t phase2_pivots = 0;
};

// The two-phase tableau simplex with Bland's rule: rows with a negative right-hand side
// (strictly; -0.0 is not) are negated, one artificial per row starts basic, phase 1 minimises
// their sum (artificial columns may enter), and the lowest column whose reduced cost is below
// -1e-9 enters; the leaving row has the smallest ratio among entries above 1e-12, ties within
// 1e-12 going to the row whose basic variable has the lower index. Phase 1 ends infeasible
// when the artificial levels still sum above 1e-6. An artificial still basic then is set to
// level 0 and pivoted out on the lowest structural column of its row whose entry exceeds 1e-12
// in magnitude (or on the largest one when that entry is below 1e-6 of the largest): pricing a
// kept artificial at a huge cost would leave phase 2 optimising rounding noise. A row without
// such an entry is redundant and keeps its artificial at zero. In phase 2 the artificial
// columns cost 0 and never enter. No iteration cap.
//
// Only the entries a pivot touches are updated (rows with a non-zero in the pivot column,
// columns with a non-zero in the pivot row), so a pivot costs what it touches. Returns the
// structural values (non-basic ones 0), or nothing when the programme is infeasible or
// unbounded; no rows give n zeros whatever the costs.
std::optional<std::vector<double>> simplex(const LinearProgramme& programme, SimplexStats* stats = nullptr);

// The same with dense rows: c has n values, each row at least n coefficients (read up to n),
// b one value per row.
std::optional<std::vector<double>> simplex(std::span<const double> c, std::span<const std::vector<double>> rows,
                                           std::span<const double> b);

// ---- multi-zone sizing

// The strain band of every control point and the iteration controls, stored as given: the
// sizing refuses what it cannot use (check).
struct SizingOptions {
    std::optional<double> crack_control_min_area;  // floor of every reported zone area, mm2
    double eps_min = -0.0035;                      // compression negative
    double eps_max = 0.045;
    // Three zones or more: the largest number of linear programmes, and the relative area change
    // (and fall of the least total over 8 programmes) at which their iteration ends. With 0
    // iterations the feasible start is the search's answer, whatever the number of zones; the
    // sizing refuses more than 1000.
    std::uint64_t max_iter = 60;
    double tol = 1e-4;

    // The band from the section's materials: eps_min = -eps_cu2 of the base concrete, eps_max
    // the largest eps_ud over the bars' steels (0.045 when that is not finite, as without bars);
    // the other fields at their defaults.
    static SizingOptions eurocode(const ConcreteSection& section);

    // A copy with the crack-control floor set to `as_min`.
    SizingOptions with_crack_control_min(double as_min) const;

    // UnsupportedOperation, the first in this order: "strain limit eps_min (eps_max) must be a
    // finite number, got {}", "tolerance tol must be a finite non-negative value, got {}",
    // "crack-control area crack_control_min_area must be a finite number, got {}" (a floor that
    // is not positive is no floor).
    Result<void> check() const;
};

struct ZoneSizingResult {
    std::vector<std::pair<std::string, double>> per_zone;  // (name, area mm2), chosen zones in order
    double total = 0.0;                                      // sum of the reported areas
    // Linear programmes solved (three zones or more), shares evaluated (one or two zones).
    std::uint64_t iterations = 0;
};

// Work counts and the time split of one sizing run (read by the benchmarks; filled only when
// asked for).
struct ZoneSizingStats {
    std::uint64_t equilibrium_calls = 0;  // calls of equilibrate_all
    std::uint64_t probes = 0;             // equilibria of one target sought by the share search
    std::uint64_t newton_steps = 0;       // accepted damped Newton steps over all targets
    std::uint64_t programmes = 0;
    std::uint64_t readings = 0;  // targets read by the justification (justify_uls_target)
    std::uint64_t rows = 0;     // rows of each programme
    std::uint64_t columns = 0;  // structural columns of each programme
    SimplexStats pivots;        // summed over the programmes
    double seconds_equilibrium = 0.0;
    double seconds_sensitivity = 0.0;  // tangents, zone columns, the programme's rows, the governing strains
    double seconds_simplex = 0.0;
    double seconds_reading = 0.0;      // the justification's readings of the layout
    double seconds_total = 0.0;
    // When set, the first programme is kept in `programme` (for timing the simplex alone).
    bool keep_programme = false;
    std::optional<LinearProgramme> programme;
};

// The chosen zones of a run: the dimensionable zones that list at least one bar, in order.
std::vector<const ReinfZone*> chosen_zones(const ConcreteSection& section);

// Sets bar i of zone z of `bars` to weights[z][k] * areas[z] (k the position of i in the zone's
// list) for every zone in order; a bar listed in two zones ends with the later zone's value.
void apply_zone_areas(std::vector<Bar>& bars, std::span<const ReinfZone* const> zones,
                      std::span<const std::vector<double>> weights, std::span<const double> areas);

// Every target brought to equilibrium at the current bar areas of `section` by a damped
// Newton iteration on its strain plane, scaled by N_s = max(|area| f_cd, 1) and
// M_s = max(length N_s, 1), starting from `warm` (one plane per target, each replaced by its
// accepted plane as soon as that target is done): each step tries the Newton step, then half and
// a quarter of it, then up to 12 damped steps, and takes the first that lowers the scaled
// residual. A target is in equilibrium once its scaled residual is at most 1e-11 (at most 1e-7
// where no step lowers it further, the rounding of the forces of huge areas); nothing when one
// is not (its residual stalls: no step lowers it, it falls by less than a fifth over 12 steps,
// or 200 steps pass), or when `stop` stops it (polled once per target).
std::optional<std::vector<StrainPlane>> equilibrate_all(const ConcreteSection& section,
                                                        std::span<const SizingTarget> targets,
                                                        std::span<StrainPlane> warm, double area, double length,
                                                        std::optional<std::span<const ResolvedTendon>> tendons,
                                                        ZoneSizingStats* stats = nullptr, Stop stop = {});

// The least total area of the chosen zones whose layout the justification carries, every target
// in equilibrium with the strain of every control point inside [eps_min, eps_max].
//
// The search runs on a copy drawn about the gross centroid, the targets' moments taken about it,
// so that the scales, the first planes and the residuals do not depend on where they are drawn.
// The control points are each zone's own points (or its bars) and every vertex of the outer
// contour, in the order of their coordinates, so that every extreme fibre is held whatever the
// vertex the contour starts at and its direction; then the gross centroid. Where a target
// compresses the section through, the concrete is held as ultimate bending holds it (pivot C):
// across its most and least compressed vertices, eps_c / eps_cu e_min + (1 - eps_c / eps_cu) e_max
// >= -eps_c, the pivot strains of its law (ultimate::pivot_strains). "Within the band" includes
// that limit. First a feasible start: the zone areas S0 doubled until every target is in
// equilibrium with every control point inside the band (to 1e-8). With max_iter 0 its areas are
// the search's answer. Then:
//  - one or two zones: for a share s of the total in the first zone (all of it with one zone),
//    the least total T(s) at which every target is in equilibrium within the band, each limit
//    held 1e-9 of itself inside, found along the ray by Newton steps on the governing strain
//    within a bracket (to 1e-13 of the total, or an excess within 1e-10 of its limit); then the
//    share of least T over [0, 1], from the equal shares towards the end T falls to: an end
//    where T falls towards it is the answer, otherwise the bracket narrows where the governing
//    limit's rate with the share vanishes or where two limits' tangents cross, by Brent's
//    minimisation by values where a rate is unknown (the least total of a share is where an
//    equilibrium ceases to exist), to 1e-9 in the share. `iterations` counts the shares
//    evaluated; max_iter bounds nothing more than its 0.
//  - three zones or more: Newton / linear-programme steps inside a trust region (no zone more
//    than doubles or halves per step, narrower where the linearisation misleads) with a
//    backtracking line search, up to max_iter programmes, an area change below tol, or 8
//    programmes over which the least admissible total met has not fallen by tol of itself; areas
//    beyond the band by more than 1e-8 are restored towards the best admissible areas met.
// Finally the layout, each zone's area floored by crack_control_min_area when that is above 0,
// is read by the justification with its defaults (justify_uls_target: the section as drawn, each
// target in its own axes, the resolved tendons) 1e-9 above the areas found: where every target is
// justified with a ratio of at most 1 it is returned; else the least multiple of the areas that
// carries every target (bracketed, then narrowed by false position on the largest ratio) 1e-9
// above itself. Where a target's reading measures no ratio (a diagram that contains it but not
// its centre, as a tension near what the yielded bars carry, whose equilibrium the justification
// finds or not as the last digits of the areas fall), the multiple is the first of the grid
// 1 + j 1e-4 above the one found at which every target is carried and that target also on four
// layouts a few roundings larger. Where the search needs no steel and the justification reads
// none as carrying, multiples of 1e-9 A_ref in each zone are read instead. Bars outside the chosen
// zones keep their declared areas. The resolved tendons, when given, enter every integration.
// Each target is read in its own frame (SizingTarget), placed on the section.
//
// Errors (UnsupportedOperation), in this order: "size_reinforcement_zones needs at least one
// sollicitation"; "size_reinforcement_zones needs at least one dimensionable zone"; the
// m_a_column index error for a chosen zone's bar; "size_reinforcement_zones: <T> targets x <P>
// control points exceed the supported programme size" when the programme's dense tableau would
// exceed 2^27 entries; "max_iter <n> exceeds the supported maximum 1000"; "target '<name>'
// <component> is not a finite number" for the first target, in order, with such a component
// (check_effort); the refusals of the section (ConcreteSection::check) and of the options
// (SizingOptions::check); after 31 feasible-start areas, the last without an equilibrium of some
// target, "section non-dimensionnable: target action exceeds the concrete-limited capacity",
// the last with a point beyond the band, "section non-dimensionnable: no reinforcement keeps the
// strains within limits"; "size_reinforcement_zones: re-equilibration failed at the accepted
// areas" (three zones or more); "section non-dimensionnable: the justification carries no
// multiple of the sized areas" when no multiple up to 2^20 is carried. The dense solver's
// singular error when a regularised tangent is singular (three zones or more). Interrupted when
// `stop` stops it (polled once per target of every equilibrium and sensitivity pass, and before
// every eight targets the justification reads).
Result<ZoneSizingResult> size_zones_inner(const ConcreteSection& section, std::span<const SizingTarget> targets,
                                          const SizingOptions& options,
                                          std::optional<std::span<const ResolvedTendon>> tendons,
                                          ZoneSizingStats* stats = nullptr, Stop stop = {});

}  // namespace tavrix::rc::ec2
