// Bar placement in a zone: a required steel area turned into bars of one catalogue diameter,
// set along the faces the disposition selects (or evenly round the perimeter), spilled into
// further layers when one has no room, under the cover, the minimum pitch of EN 1992-1-1
// 8.2(2), the bundle limits of 8.9.1 (at most 4 bars, equivalent diameter at most 55 mm) and
// the As,min / As,max of the member kind.
//
// Reads only the section's concrete (f_ctm), outer contour, holes and gross area; the bars and
// zones already there are ignored. Units: mm, mm2. Every failure is UnsupportedOperation.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/interrupt.hpp"
#include "tavrix/material/steel.hpp"
#include "tavrix/rc/ec2/placement_rules.hpp"
#include "tavrix/rc/section.hpp"

namespace tavrix::rc::ec2 {

// What limited a placement. LayersExhausted is never produced: running out of layers is an
// error. The peripheral ring reports SpacingMin (two bars within 0.01 % of the minimum pitch) or
// SpacingMax: a ring that holds too few bars at the pitch is refused, not filled closer.
enum class Governing : std::uint8_t {
    SpacingMax = 0,
    DiameterMax = 1,
    SpacingMin = 2,
    LayersExhausted = 3,
    AreaMin = 4,
    Corners = 5,
};

// Everything that decides how one zone's bars are placed. `bundle` is the number of bars per
// bundle n_b; 0 is taken as 1.
struct ZoneSpec {
    Disposition disposition = Disposition::Top;
    std::vector<double> catalogue;
    material::SteelMaterial material;
    MemberKind member;
    WallMode mode = WallMode::Stricte;
    PlacementRules rules;
    LitsSpec lits;
    std::uint64_t bundle = 1;
};

// The bars one face (or the perimeter) receives in one layer, in order along the face.
struct BarLayout {
    std::vector<Point> positions;  // bar or bundle centres
    double diameter = 0.0;
    std::uint64_t n_bars = 0;  // number of positions
    std::uint64_t bundle = 1;
    double pitch = 0.0;  // spacing used (the minimum pitch for a single position)
    std::uint64_t layer_index = 0;  // 0 nearest the face
};

struct PlacementResult {
    std::vector<BarLayout> layers;
    double area_placed = 0.0;    // positions times the bundle area
    double area_required = 0.0;  // the caller's, before the As,min floor
    double diameter = 0.0;
    Governing governing = Governing::SpacingMax;
};

// A line on which bars lie: on a face, layer j runs V = phi/2 + cover + link_dia plus j layer
// steps in from the face and V from each of its ends, cut down to what keeps V from every other
// face; `usable` is its length (max(L - 2V, 0) where nothing is cut).
struct PlacementSegment {
    Point start;
    Point end;
    Point normal;  // unit, into the concrete
    double usable = 0.0;
};

// The lines of one layer and the positions each has room for, floor(usable / p_min) + 1.
struct LayerLines {
    std::vector<PlacementSegment> segments;
    std::vector<double> capacities;
};

// Places the zone; the section is not changed. Checks in this order: a bundle above 4; an
// area_required that is not finite and non-negative ("required area area_required must be a
// finite non-negative value, got {}"); the rules (PlacementRules::check), the layer pitch
// (LitsSpec::check) and the member kind (MemberKind::check); the section
// (ConcreteSection::check); the target max(area_required, As,min) above As,max; then, for a face
// disposition, that some face is selected; the catalogue (`admissible_catalogue`); and the
// escalation over diameters (and layers) until one fits.
//
// Every bar keeps V = phi/2 + cover + link_dia from every face of the concrete, outline and
// voids, and lies in it; bars of one layer keep the minimum pitch between them in straight line,
// bars of different layers the clear distance of 8.2(2) plus the (equivalent) diameter; the area
// placed never exceeds As,max: a diameter whose whole bars would pass it is passed over.
//
// Faces: the faces of the outer contour are classified by their true outward normal whatever
// the contour's orientation, and bars are set on the inward side of each face, on its segment
// (V in, V from its ends) cut to the pieces that keep V from every other face; a further layer is
// that line moved in by the layer step and cut likewise, and the fewest layers whose fill each
// layer has room for are used. Peripheral: the bars lie on the outline offset inwards by V (the
// geometry's offset of the concrete less its voids, so clear of them too), walked from the point
// nearest the outline's first vertex in the outline's own direction and spaced evenly along it;
// a bar on the chord of a round join is pushed out onto the arc.
//
// The refusals of the escalation, all "section non-dimensionnable: ...": a layout that fits but
// passes As,max ("required steel {} cannot be placed within As,max {}: every layout of whole bars
// that fits exceeds it"), then lines with room whose bars come too close to those of another
// face or layer ("the layers asked for do not fit: ..."), then the plain lack of room; for the
// peripheral ring, no concrete V from every face ("no concrete lies the cover and half a bar
// from every face"). A diameter whose bar lines or layers would not lie at finite coordinates (a
// cover or layer pitch too large for a double) is not used. Interrupted when `stop` stops the
// escalation (polled once per diameter and per further layer).
Result<PlacementResult> place_zone(const ConcreteSection& section, const ZoneSpec& zone, double area_required,
                                   Stop stop = {});

// `place_zone`, then one unconfined bar per position appended to the section (a copy of the
// zone's steel, the area n_b pi phi^2 / 4 of the whole bundle at its centre), layout by layout.
// The section is unchanged on error (an interruption included); its zones are never changed.
Result<PlacementResult> place_into(ConcreteSection& section, const ZoneSpec& zone, double area_required,
                                   Stop stop = {});

// Distributes n positions of diameter phi over the layers (at most ceil(n / P) to each of the P
// layers in turn) and, within a layer, over its lines by their capacities (share rounded half away
// from zero, leftovers in line order). With `spread`, m >= 2 positions on one line are spaced
// min(e_max, max(p_min, u / (m - 1))); otherwise at p_min; centred on the line's middle. Fails when
// spreading would need e_max below the minimum pitch.
Result<std::vector<BarLayout>> emit_layers(std::span<const LayerLines> layers, std::uint64_t n, double phi,
                                           std::uint64_t bundle, const PlacementRules& rules, bool spread);

// The zone's diameters sorted ascending; with bundles, only those of equivalent diameter
// phi sqrt(n_b) <= 55 mm. Fails on an empty catalogue, on a diameter that is NaN, zero or
// negative, on an infinite one with single bars, and when the bundle limit leaves none.
Result<std::vector<double>> admissible_catalogue(const ZoneSpec& zone);

// The area centroid of a closed ring (closing edge implied); the mean of the vertices when
// the ring has no area (|sum of cross terms| < 1e-12).
Point centroid(std::span<const Point> ring);

}  // namespace tavrix::rc::ec2
