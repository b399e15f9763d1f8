// The reinforced or prestressed concrete cross-section: one outer contour of base concrete,
// voids, nested regions of other concretes, reinforcing bars, prestressing tendons, declared
// reinforcement zones and the section type; and its gross, net and homogenised properties.
//
// Units: mm, mm2, mm4; coordinates are the section's own drawing coordinates. The record is
// filled without validation: contours open or closed and in either orientation, holes
// anywhere, areas and zone indices as supplied; the computations refuse what none of them can
// use (check) before any work. Every measure and integral counts a ring
// counter-clockwise, whatever its own orientation, so orientation never changes a result. Bars and
// tendons are only ever appended: an index, once valid, keeps naming the same bar.
#pragma once

#include <cstddef>
#include <cstdint>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/material/concrete.hpp"
#include "tavrix/material/steel.hpp"
#include "tavrix/rc/tendon.hpp"
#include "tavrix/symmetry.hpp"

namespace tavrix::rc {

// Normal, pile (NF P94-262, whose service compression caps read k3 and fck_star) or box
// girder (whose ultimate most-compressed strain is capped at eps_c2). Switching the kind
// away from pile keeps the two pile numbers; only the kind is read.
struct SectionType {
    enum class Kind : std::uint8_t { Normal = 0, Pile = 1, BoxGirder = 2 };
    Kind kind = Kind::Normal;
    double k3 = 0.0;        // casting-condition factor of a pile
    double fck_star = 0.0;  // reduced pile strength, MPa
};

// Solid concrete of another grade whose law replaces the law of the concrete that contains
// it; not a void, and no part of any geometric property.
struct ConcreteRegion {
    material::ConcreteMaterial material;
    std::vector<Point> polygon;
};

struct Bar {
    material::SteelMaterial steel;
    double x = 0.0;
    double y = 0.0;
    double area = 0.0;  // mm2
    // An unconfined bar carries neither stress nor stiffness at a compressive strain; a
    // confined one follows its steel law in both signs.
    bool confined = false;
};

// A named group of bars whose areas scale together in sizing.
struct ReinfZone {
    std::string name;
    std::vector<std::size_t> bars;  // indices into the section's bars, not validated
    // Explicit strain-limit control points of sizing; empty asks the sizer to choose.
    std::vector<Point> control_points;
    bool dimensionable = true;
};

// Area, centroid and second moments about the centroid: i_xx = int (y - cy)^2,
// i_yy = int (x - cx)^2, i_xy = int (x - cx)(y - cy).
struct SectionProperties {
    double area = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    double i_xx = 0.0;
    double i_yy = 0.0;
    double i_xy = 0.0;
};

// The largest bar or duct diameter (mm) and the largest bar or strand area (mm2) a section
// takes, far beyond any member (a bar of 100 000 km) and round in a message: below them an area
// times a modular ratio and a squared distance (the sums of the properties of a section drawn
// within kMaxCoordinate), or times a stress and a lever arm (the forces and moments of the
// analyses), stays finite, where a finite diameter or area near the largest double gives an
// infinite area, force or moment. The diameter's disc stays within the area. A value that is not
// a finite number is not measured against them: it is stored as given and refused by
// ConcreteSection::check.
inline constexpr double kMaxDiameter = 1e11;
inline constexpr double kMaxSteelArea = 1e22;
static_assert(std::numbers::pi / 4.0 * kMaxDiameter * kMaxDiameter <= kMaxSteelArea);

// The area pi dia^2 / 4 of a bar of the diameter `dia` a caller gives: UnsupportedOperation
// "bar diameter dia must be a finite positive value, got {}" for one that is not (squared, a
// negative diameter would pass for its magnitude), then "bar diameter dia must be at most
// 100000000000, got {}" above kMaxDiameter.
Result<double> rebar_area(double dia);

// Passed by a caller that has made a computation's refusals (the section's check and those of
// the numbers it passes) once before running the computation many times over: the entries of
// the computations refuse, the loops inside them (the orientations of a diagram, the trials of
// sizing, the steps of a curve, the combinations of a justification) do not again.
struct InputsChecked {
    explicit InputsChecked() = default;
};
inline constexpr InputsChecked inputs_checked{};

struct ConcreteSection {
    material::ConcreteMaterial concrete;  // base concrete of the outer contour
    SectionType section_type;
    std::vector<Point> outer;
    std::vector<std::vector<Point>> holes;
    std::vector<ConcreteRegion> regions;
    std::vector<Bar> bars;
    std::vector<Tendon> tendons;
    std::vector<ReinfZone> zones;

    // Gross properties (outer contour less holes), or with `net` also less the duct (or the
    // strand area where there is no duct) of every tendon that lies in the concrete, deducted as a
    // point area at the tendon. A tendon outside the concrete (beyond the outer contour, or
    // strictly inside a hole: where check allows only an unbonded one, its duct clear of the
    // concrete) takes no concrete away. Regions and bars change nothing. No guard on the area: a
    // contour without area gives a NaN centroid and NaN moments.
    SectionProperties properties(bool net) const;

    // The net sums plus n * area for every bar and then every tendon in the concrete, the
    // concrete displaced by a bar not deducted: a tendon without a duct adds (n - 1) A_p in
    // total. A tendon outside the concrete is not bonded to it and adds nothing.
    // UnsupportedOperation "modular ratio n must be a finite positive value, got {}" for an n
    // that is not, "modular ratio n must leave the homogenised properties finite, got {}" for one
    // whose products with the steel areas overflow where the net properties are finite.
    Result<SectionProperties> homog_properties(double n) const;

    // Sums of the bar (tendon) areas in declaration order, mm2; -0.0 when there is none.
    double steel_area() const noexcept;
    double tendon_area() const noexcept;

    // Building in place: every item is appended as given, with its own copy of its material,
    // and check refuses what no analysis can use. A finite area above kMaxSteelArea or a finite
    // duct diameter above kMaxDiameter is refused at once instead, the section unchanged, by the
    // argument's name: UnsupportedOperation "bar area area must be at most
    // 10000000000000000000000, got {}" ("tendon area area ...", "duct diameter duct_dia
    // must be at most 100000000000, got {}", "duct diameter dia ..." for the two setters).
    Result<void> add_bar(double x, double y, double area, const material::SteelMaterial& steel, bool confined);
    void add_hole(std::vector<Point> hole);
    void add_region(std::vector<Point> polygon, const material::ConcreteMaterial& region_material);

    // One bar per position, in order, each with its own copy of `steel`.
    Result<void> add_bar_array(std::span<const Point> positions, double area, const material::SteelMaterial& steel,
                               bool confined);

    // One tendon. A duct diameter that is not above 0 (NaN included) is stored as 0: no duct,
    // the net section deducts the strand. The area is refused before the duct.
    Result<void> add_tendon(double x, double y, double area, const material::StrandMaterial& strand, Bond bond,
                            double alpha_y, double alpha_z, double duct_dia);

    // One tendon per position, in order, each with its own copy of `strand`, direction
    // components 0 and the duct as add_tendon stores it.
    Result<void> add_tendon_array(std::span<const Point> positions, double area,
                                  const material::StrandMaterial& strand, Bond bond, double duct_dia = 0.0);

    // The duct diameter of tendon `index` as given (a value <= 0 restores the strand
    // deduction); an index past the last tendon changes nothing.
    Result<void> set_duct_dia(std::uint64_t index, double dia);
    // The duct diameter of every tendon, as given.
    Result<void> set_all_duct_dia(double dia);

    // The section type: a pile with its casting factor k3 and reduced strength fck_star, a box
    // girder, or normal. Only the kind changes in the last two: the pile numbers stay.
    void set_pile(double k3, double fck_star);
    void set_caisson();
    void set_normal();

    // A zone of the given bar indices, no control points.
    void add_zone(std::string name, std::vector<std::size_t> bar_indices, bool dimensionable);

    // A dimensionable zone of the bars whose x (axis 0) or y (axis 1) lies in [lo, hi], in bar
    // order; a NaN coordinate is never selected. A band that selects nothing still adds its
    // (empty) zone, and an infinite bound leaves its side open (lo = -inf: every bar up to hi).
    // A bound that is not a number selects nothing by accident, not by choice: refused, the
    // section unchanged, UnsupportedOperation "band bound lo (hi) must be a number, got NaN".
    Result<void> add_zone_band(std::string name, int axis, double lo, double hi);

    // A deep copy (every field is a value, so this is the copy constructor).
    ConcreteSection clone() const { return *this; }

    // The origin about which the properties are summed and the equilibrium is solved:
    // local_origin of the outer contour's box, so that a section drawn far from the coordinate
    // origin keeps its digits, and the coordinate origin itself for a section drawn near it.
    Point local_origin() const;

    // A copy with every position moved by (dx, dy): contours, holes, regions, bars, tendons and
    // zone control points. Moved by minus its local origin, every point of the outer
    // contour's box moves exactly.
    ConcreteSection translated(double dx, double dy) const;

    // The refusal of a section that no analysis can use, asked once by every computation that
    // reads the section (storing checks nothing), before any work; the first failure in this
    // order, items named by their index from 0:
    //   the outer contour: DegeneratePolygon "outer contour vertex {} must be a finite point, got
    //     (x, y)", "outer contour has {} distinct vertices (minimum 3)"; NonPositiveArea "outer
    //     contour encloses no area" (an area within 1e-9 of its extent squared);
    //   a vertex of a hole or a region that is not finite ("hole {} vertex {} ...", "region {}
    //     vertex {} ...");
    //   DegeneratePolygon "outer contour crosses itself (edges {} and {})", then for each hole
    //     and then each region: "... crosses itself (edges {} and {})", "... lies outside the
    //     outer contour" (every vertex outside), "... crosses the outer contour" (some vertex
    //     outside, or an edge across it); DegeneratePolygon "hole {j} overlaps hole {i}" (each
    //     hole is removed once: holes may touch, not overlap nor lie in one another), then
    //     "region {j} overlaps region {i}" (regions may touch or nest, not overlap partly nor be
    //     drawn twice), for the first pair in the order of j then i (planar::first_overlap);
    //     NonPositiveArea "outer contour less its holes encloses no area";
    //   each bar (UnsupportedOperation): "bar {} area must be a finite non-negative value, got
    //     {}" (zero stays a sizing candidate), "bar {} area must be at most
    //     10000000000000000000000, got {}" (kMaxSteelArea), "bar {} position must be a
    //     finite point, got (x, y)", "bar {} at (x, y) lies outside the concrete", "bar {} at (x,
    //     y) lies inside hole {}";
    //   each tendon (UnsupportedOperation): "tendon {} area must be a finite number, got {}",
    //     "tendon {} position must be a finite point, got (x, y)", "tendon {} duct diameter
    //     duct_dia must be a finite number, got {}", "tendon {} direction alpha_y (alpha_z) must
    //     be a finite number, got {}", "tendon {} area must be a finite non-negative value, got
    //     {}", "tendon {} area must be at most 10000000000000000000000, got {}"
    //     (kMaxSteelArea), "tendon {} duct diameter duct_dia must be at most 100000000000,
    //     got {}" (kMaxDiameter), "tendon {} direction (alpha_y, alpha_z) must lie within the
    //     unit disc, got (ay, az)" (on the circle, within 1e-12, it is valid and carries
    //     nothing), for a bonded tendon "tendon {} at (x, y) lies outside the concrete (only an
    //     unbonded tendon may)" or "... lies inside hole {} (...)"; a duct's circle must not
    //     cross the boundary of the concrete (touching allowed): "tendon {} duct of diameter {}
    //     at (x, y) does not lie inside the concrete" for a tendon in the concrete, "tendon {}
    //     duct of diameter {} at (x, y) does not lie outside the concrete" for one outside it. An
    //     unbonded tendon may lie anywhere outside the concrete (external prestress), with a
    //     duct clear of the concrete or none: it takes no concrete away;
    //   then the ducts against each other (UnsupportedOperation): "tendon {j} duct of diameter
    //     {} at (x, y) overlaps the duct of tendon {i}" for the first pair in the order of j then
    //     i (each duct takes its own concrete away once; ducts that touch, their centres one
    //     radius sum apart within the tolerance, are valid).
    // Rings that touch themselves or the outline (a vertex on an edge, a shared stretch) are
    // valid, and so is a point on a boundary: the tests allow the snapping tolerance of the
    // outline's box (planar::snap_tolerance). A hole or region of fewer than three distinct
    // points or no area adds nothing and is accepted where it lies within the outline; holes
    // are not compared with regions (a region may lie in a hole). The crossings cost O(e log e)
    // and the pairs of edges whose boxes meet, for e edges in all; holes (regions) are related
    // pairwise only where their boxes meet; each bar reads the outline edges at its height (a
    // few microseconds for a 64-gon with 40 bars); d ducts are related pairwise only where their
    // boxes meet, in O(d log d) sweeps (log d of them to name the first pair of a refusal).
    Result<void> check() const;

    // The whole section from a half or a quarter drawn against the coordinate axes, reflected
    // by the mirror steps of `symmetry` (defined with the other symmetry code):
    //   outline: the outer contour less the holes, completed by union with its images; it must
    //     stay one exterior ring, whose holes become the holes of the new section;
    //   regions: each polygon (its own holes dropped) completed alone; every exterior ring of
    //     the result becomes a region of that concrete, so a region across an axis stays one
    //     and a region beside it becomes two (or four);
    //   bars, tendons: for each step, every item listed so far gets its image appended, unless
    //     an item already lies within 1e-9 of the image in x and in y (items on an axis are not
    //     doubled); an x-mirror negates a tendon's alpha_y, a y-mirror its alpha_z. The starting
    //     items keep their indices, so the zones, copied unchanged, name the same bars;
    //   base concrete and section type copied.
    // Errors, the receiver unchanged: the DegeneratePolygon and NonPositiveArea failures of
    // building or completing the outline or a region; UnsupportedOperation "symmetric
    // completion produced {} exterior rings; a ConcreteSection holds a single outer contour"
    // when the drawing does not reach an axis it is mirrored about.
    Result<ConcreteSection> complete_symmetry(Symmetry symmetry) const;
};

}  // namespace tavrix::rc
