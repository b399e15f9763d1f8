// Bar placement: the minimum pitch and the detailing limits, the faces a disposition selects
// (whatever the contour's orientation, bars always inside the concrete), spreading, layers,
// escalation over diameters, bundles, the peripheral ring, place_into, and the refusals of
// inputs that have no placement. Expected positions are worked out by hand beside each test:
// V = phi/2 + cover + link_dia, u = L - 2V, capacity floor(u / p_min) + 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "rc_fixtures.hpp"
#include "tavrix/format.hpp"
#include "tavrix/rc/ec2/placement.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::ec2;
using namespace tavrix::rc::testing;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

double bar_area(double phi) { return std::numbers::pi * phi * phi / 4.0; }

// A beam zone whose As,min is zero (bt = d = 0), so that only the required area counts.
ZoneSpec zone(Disposition d, std::vector<double> catalogue = {20.0, 25.0}, MemberKind member = MemberKind::beam(0, 0)) {
    ZoneSpec z;
    z.disposition = d;
    z.catalogue = std::move(catalogue);
    z.material = b500();
    z.member = member;
    return z;
}

ConcreteSection rect_300x500() { return rect_section(300.0, 500.0, concrete(30.0)); }

std::vector<Point> all_positions(const PlacementResult& r) {
    std::vector<Point> out;
    for (const BarLayout& l : r.layers) out.insert(out.end(), l.positions.begin(), l.positions.end());
    return out;
}

std::vector<Point> sorted(std::vector<Point> p) {
    std::sort(p.begin(), p.end(), [](Point a, Point b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return p;
}

void expect_points(const std::vector<Point>& got, const std::vector<Point>& want, double tol = 1e-9) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, tol) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, tol) << "point " << i;
    }
}

void expect_refused(const Result<PlacementResult>& r, const std::string& detail) {
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, ErrorKind::UnsupportedOperation);
    EXPECT_EQ(r.error().detail, detail);
}

// f_ctm of EN 1992-1-1 Table 3.1 for f_ck <= 50.
double f_ctm(double f_ck) { return 0.30 * std::pow(f_ck, 2.0 / 3.0); }

}  // namespace

// ---- rules and limits

TEST(MinPitch, ClearDistanceOrMinimumPitchGovernsAsEn1992Clause822) {
    const PlacementRules rules;
    EXPECT_DOUBLE_EQ(rules.min_pitch(20.0), 50.0);  // max(50, max(20, 25, 20) + 20 = 45)
    EXPECT_DOUBLE_EQ(rules.min_pitch(32.0), 64.0);  // max(50, 32 + 32)
    EXPECT_DOUBLE_EQ(rules.min_pitch(16.0), 50.0);  // e_min governs
    // A bundle of 4 x 20 passes its equivalent diameter 40: max(50, 40 + 40).
    EXPECT_DOUBLE_EQ(rules.min_pitch(20.0 * std::sqrt(4.0)), 80.0);
}

TEST(MinPitch, ValuesThatDoNotCompareFollowTheFirstTermRules) {
    PlacementRules rules;
    rules.k1 = kNaN;  // k1 phi kept, then 20 taken in its place: max(50, 20 + 40)
    EXPECT_DOUBLE_EQ(rules.min_pitch(40.0), 60.0);
    rules = PlacementRules{};
    rules.d_g = kNaN;  // k1 phi = 40 kept
    EXPECT_DOUBLE_EQ(rules.min_pitch(40.0), 80.0);
    rules = PlacementRules{};
    rules.e_min = kNaN;  // e_min kept
    EXPECT_TRUE(std::isnan(rules.min_pitch(20.0)));
}

TEST(MinPitch, TheCheckedPitchRefusesWhatItReads) {
    PlacementRules rules;
    EXPECT_EQ(rules.checked_min_pitch(32.0).value(), 64.0);
    EXPECT_EQ(rules.checked_min_pitch(0.0).error().message(),
              "unsupported operation: bar diameter phi must be a finite positive value, got 0");
    rules.e_min = kNaN;
    EXPECT_EQ(rules.checked_min_pitch(20.0).error().message(),
              "unsupported operation: rules e_min must be a finite non-negative value, got NaN");
    rules = PlacementRules{};
    rules.k2 = -5.0;
    EXPECT_EQ(rules.checked_min_pitch(20.0).error().message(),
              "unsupported operation: rules k2 must be a finite non-negative value, got -5");
    // The cover is not read by the pitch.
    rules = PlacementRules{};
    rules.cover = kNaN;
    EXPECT_EQ(rules.checked_min_pitch(20.0).value(), 50.0);
}

TEST(DetailingLimits, SlabBeamAndColumnFollowTheirClauses) {
    material::ConcreteMaterial c = concrete(30.0);
    c.f_ctm = 2.9;
    const ConcreteSection slab = rect_section(1000.0, 200.0, c);
    // d = 0.9 h = 180: max(0.26 2.9 / 500 1000 180, 0.0013 1000 180) = max(271.44, 234).
    const AreaLimits s = detailing_area_limits(slab, MemberKind::slab(1000.0, 200.0), b500()).value();
    EXPECT_NEAR(s.as_min, 271.44, 1e-9);
    EXPECT_DOUBLE_EQ(s.as_max, 0.04 * 200000.0);
    // A beam whose tension term is below 0.0013 bt d: f_ctm 1 gives 0.26/500 = 0.00052.
    c.f_ctm = 1.0;
    const AreaLimits b =
        detailing_area_limits(rect_section(300.0, 500.0, c), MemberKind::beam(300.0, 450.0), b500()).value();
    EXPECT_NEAR(b.as_min, 0.0013 * 300.0 * 450.0, 1e-9);
    // Column of 400 x 400 under -2 MN: max(0.1 2e6 / (500 / 1.15), 0.002 160000) = 460.
    const AreaLimits col =
        detailing_area_limits(rect_section(400.0, 400.0, c), MemberKind::column(-2.0e6), b500()).value();
    EXPECT_NEAR(col.as_min, 0.1 * 2.0e6 / (500.0 / 1.15), 1e-9);
    EXPECT_NEAR(col.as_min, 460.0, 1e-9);
    EXPECT_DOUBLE_EQ(col.as_max, 6400.0);
    // A clockwise contour gives the same absolute gross area.
    ConcreteSection cw = rect_section(400.0, 400.0, c);
    std::reverse(cw.outer.begin(), cw.outer.end());
    EXPECT_DOUBLE_EQ(detailing_area_limits(cw, MemberKind::column(0.0), b500()).value().as_max, 6400.0);
    // A member without width or depth has no minimum area; a column's force may have either sign.
    EXPECT_EQ(detailing_area_limits(slab, MemberKind::beam(-300.0, 450.0), b500()).error().message(),
              "unsupported operation: beam bt must be a finite non-negative value, got -300");
    EXPECT_EQ(detailing_area_limits(slab, MemberKind::beam(0.0, 0.0), b500()).value().as_min, 0.0);
    EXPECT_EQ(detailing_area_limits(slab, MemberKind::slab(1000.0, -200.0), b500()).error().message(),
              "unsupported operation: slab h must be a finite non-negative value, got -200");
    EXPECT_EQ(detailing_area_limits(slab, MemberKind::column(kInf), b500()).error().message(),
              "unsupported operation: column n_ed must be a finite number, got inf");
}

// ---- faces

TEST(PlaceZone, BottomOfA300x500BeamSpreadsTwoBars200Apart) {
    // V = 10 + 35 = 45, u = 300 - 90 = 210, p_min = 50, capacity 5; n = max(1, 2) = 2 spread
    // min(200, max(50, 210)) = 200 about x = 150.
    const auto r = place_zone(rect_300x500(), zone(Disposition::Bottom), 100.0);
    ASSERT_TRUE(r.has_value()) << r.error().detail;
    ASSERT_EQ(r->layers.size(), 1u);
    const BarLayout& l = r->layers[0];
    expect_points(l.positions, {{50.0, 45.0}, {250.0, 45.0}});
    EXPECT_EQ(l.n_bars, 2u);
    EXPECT_EQ(l.bundle, 1u);
    EXPECT_EQ(l.layer_index, 0u);
    EXPECT_DOUBLE_EQ(l.pitch, 200.0);
    EXPECT_DOUBLE_EQ(l.diameter, 20.0);
    EXPECT_DOUBLE_EQ(r->diameter, 20.0);
    EXPECT_DOUBLE_EQ(r->area_placed, 2.0 * bar_area(20.0));
    EXPECT_DOUBLE_EQ(r->area_required, 100.0);
    // Two bars were needed by the minimum count and asked for by the area: Corners.
    EXPECT_EQ(r->governing, Governing::Corners);
}

TEST(PlaceZone, AsMinGovernsAZeroRequiredArea) {
    // Beam 300 x 450 of C30: As,min = max(0.26 f_ctm / 500 * 135000, 0.0013 * 135000) = 203.3.
    const double as_min = std::fmax(0.26 * f_ctm(30.0) / 500.0 * 300.0 * 450.0, 0.0013 * 300.0 * 450.0);
    ASSERT_GT(as_min, 0.0);
    const auto r = place_zone(rect_300x500(), zone(Disposition::Bottom, {20.0, 25.0}, MemberKind::beam(300, 450)), 0.0);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->governing, Governing::AreaMin);
    EXPECT_EQ(r->area_required, 0.0);
    EXPECT_GE(r->area_placed, as_min);
    EXPECT_EQ(all_positions(*r).size(), 2u);  // ceil(203.3 / 314.2) = 1, at least 2
}

TEST(PlaceZone, AColumnTakesFourBarsAndCornersGoverns) {
    // Column under 0 N: As,min = 0.002 * 150000 = 300 < 500; n_req = ceil(500 / 314.16) = 2,
    // n = 4 on the bottom face (capacity 5), spread min(200, max(50, 210 / 3)) = 70.
    const auto r = place_zone(rect_300x500(), zone(Disposition::Bottom, {20.0, 25.0}, MemberKind::column(0.0)), 500.0);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->governing, Governing::Corners);
    expect_points(all_positions(*r), {{45.0, 45.0}, {115.0, 45.0}, {185.0, 45.0}, {255.0, 45.0}});
    EXPECT_DOUBLE_EQ(r->layers[0].pitch, 70.0);
}

TEST(PlaceZone, SevenBarsSpillIntoASecondLayerAtTheMinimumPitch) {
    // 2000 mm2 of 20 mm bars: n = ceil(2000 / 314.16) = 7 > capacity 5, two layers allowed:
    // layers of ceil(7/2) = 4 and 3 at p_min = 50, the second shifted inward by
    // max(30, s_c + phi_eq) = max(30, 25 + 20) = 45.
    ZoneSpec z = zone(Disposition::Bottom);
    z.lits.max_layers = 2;
    const auto r = place_zone(rect_300x500(), z, 2000.0);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->governing, Governing::SpacingMin);
    EXPECT_DOUBLE_EQ(r->diameter, 20.0);
    ASSERT_EQ(r->layers.size(), 2u);
    expect_points(r->layers[0].positions, {{75.0, 45.0}, {125.0, 45.0}, {175.0, 45.0}, {225.0, 45.0}});
    expect_points(r->layers[1].positions, {{100.0, 90.0}, {150.0, 90.0}, {200.0, 90.0}});
    EXPECT_EQ(r->layers[1].layer_index, 1u);
    EXPECT_DOUBLE_EQ(r->layers[0].pitch, 50.0);
    EXPECT_DOUBLE_EQ(r->layers[1].pitch, 50.0);
    EXPECT_DOUBLE_EQ(r->area_placed, 7.0 * bar_area(20.0));
    // A layer pitch above the clear distance governs the shift.
    z.lits.layer_pitch = 60.0;
    const auto wider = place_zone(rect_300x500(), z, 2000.0);
    ASSERT_TRUE(wider.has_value());
    EXPECT_DOUBLE_EQ(wider->layers[1].positions[0].y, 105.0);
}

TEST(PlaceZone, OneLayerEscalatesToTheNextDiameterThenFails) {
    // 20 mm: 7 bars > 5. 25 mm: V = 47.5, u = 205, p_min = 50, capacity 5, n = ceil(2000/490.9)
    // = 5, spread min(200, max(50, 205 / 4)) = 51.25 about x = 150, on y = 47.5.
    const auto r = place_zone(rect_300x500(), zone(Disposition::Bottom), 2000.0);
    ASSERT_TRUE(r.has_value());
    EXPECT_DOUBLE_EQ(r->diameter, 25.0);
    EXPECT_EQ(r->governing, Governing::DiameterMax);
    expect_points(all_positions(*r), {{47.5, 47.5}, {98.75, 47.5}, {150.0, 47.5}, {201.25, 47.5}, {252.5, 47.5}});
    // 3000 mm2 needs 7 bars of 25 as well: nothing fits in one layer.
    expect_refused(place_zone(rect_300x500(), zone(Disposition::Bottom), 3000.0),
                   "section non-dimensionnable: cannot fit the reinforcement within the spacing / cover / layer limits");
}

TEST(PlaceZone, SideSelectsTheVerticalEdgesAndRejectsFacesTurnedBeyondTheAngle) {
    // Capacities of the two 500 mm sides: u = 410, floor(410 / 50) + 1 = 9 each.
    const auto r = place_zone(rect_300x500(), zone(Disposition::Side), 100.0);
    ASSERT_TRUE(r.has_value());
    // Two bars, one per side, each at the middle of its offset segment (V = 45 inside).
    expect_points(sorted(all_positions(*r)), {{45.0, 250.0}, {255.0, 250.0}});
    // Sides inclined by 30 degrees from the vertical: the outward normal is 30 degrees from x.
    const double dx = 500.0 * std::tan(30.0 * std::numbers::pi / 180.0);
    const ConcreteSection wedge = section({{0, 0}, {600, 0}, {600 - dx, 500}, {dx, 500}}, concrete(30.0));
    expect_refused(place_zone(wedge, zone(Disposition::Side), 100.0),
                   "no face matches the requested disposition (check the disposition / wall mode)");
    // With the angle opened to 35 degrees they are selected.
    ZoneSpec open = zone(Disposition::Side);
    open.rules.devap_deg = 35.0;
    EXPECT_TRUE(place_zone(wedge, open, 100.0).has_value());
}

TEST(PlaceZone, CollinearEdgesAreFacesOfTheirOwnAndAShortFaceTakesItsMiddle) {
    // Bottom split at x = 150: two faces of u = 60, capacity 2 each; n = 2 gives one each
    // (round(2 * 2 / 4) = 1), at the middle of each offset segment.
    const ConcreteSection split = section({{0, 0}, {150, 0}, {300, 0}, {300, 500}, {0, 500}}, concrete(30.0));
    const auto r = place_zone(split, zone(Disposition::Bottom), 100.0);
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->layers.size(), 2u);
    expect_points(r->layers[0].positions, {{75.0, 45.0}});
    expect_points(r->layers[1].positions, {{225.0, 45.0}});
    EXPECT_DOUBLE_EQ(r->layers[0].pitch, 50.0);  // a single position records the minimum pitch

    // A 60 mm face (shorter than 2V = 90) between collinear faces offers one position, at its
    // middle x = 150, 45 above the soffit; the 120 mm faces one each at their middles (their
    // segments run from 45 to 75 and from 225 to 255, u = 30, capacity 1).
    const ConcreteSection short_face =
        section({{0, 0}, {120, 0}, {180, 0}, {300, 0}, {300, 500}, {0, 500}}, concrete(30.0));
    const auto s = place_zone(short_face, zone(Disposition::Bottom), 3.0 * bar_area(20.0) - 1.0);
    ASSERT_TRUE(s.has_value());
    expect_points(all_positions(*s), {{60.0, 45.0}, {150.0, 45.0}, {240.0, 45.0}});

    // Beside a side face, a short face's middle (30, 45) lies 30 from that face, short of V = 45:
    // it offers nothing, and the 240 mm face (x from 105 to 255, u = 150, capacity 4) takes all
    // four bars, spread min(200, max(50, 150 / 3)) = 50 about x = 180.
    const ConcreteSection beside = section({{0, 0}, {60, 0}, {300, 0}, {300, 500}, {0, 500}}, concrete(30.0));
    const auto b = place_zone(beside, zone(Disposition::Bottom), 4.0 * bar_area(20.0) - 1.0);
    ASSERT_TRUE(b.has_value());
    expect_points(all_positions(*b), {{105.0, 45.0}, {155.0, 45.0}, {205.0, 45.0}, {255.0, 45.0}});
}

TEST(PlaceZone, ParoisAddsTheUpperEdgeOfAHoleUnderTop) {
    // Hole 50..250 x 200..300: its upper edge, normal into the concrete pointing up, has
    // u = 200 - 90 = 110, capacity 3; the outer top face capacity 5. n = 2: one each
    // (round(2 * 5/8) = 1, round(2 * 3/8) = 1), at the middles: (150, 455) and (150, 345).
    for (const bool clockwise_hole : {false, true}) {
        ConcreteSection s = rect_300x500();
        std::vector<Point> hole = rect_points(50, 200, 250, 300);
        if (clockwise_hole) std::reverse(hole.begin(), hole.end());
        s.holes.push_back(hole);
        ZoneSpec z = zone(Disposition::Top);
        z.mode = WallMode::Parois;
        const auto r = place_zone(s, z, 100.0);
        ASSERT_TRUE(r.has_value());
        expect_points(sorted(all_positions(*r)), {{150.0, 345.0}, {150.0, 455.0}});
        // Stricte leaves the hole alone: both bars on the outer top face.
        z.mode = WallMode::Stricte;
        const auto strict = place_zone(s, z, 100.0);
        ASSERT_TRUE(strict.has_value());
        expect_points(sorted(all_positions(*strict)), {{50.0, 455.0}, {250.0, 455.0}});
    }
}

TEST(PlaceZone, SharesRoundHalvesAwayFromZeroInFaceOrder) {
    // Four bars over the outer top face (capacity 5) and the hole's upper edge (capacity 3):
    // round(4 * 5/8 = 2.5) = 3 (not 2, as rounding half to even would give), then
    // round(4 * 3/8 = 1.5) = 2 cut to the 1 still unassigned. Three bars on the top face spread
    // min(200, max(50, 210 / 2)) = 105 about x = 150; one at the middle of the hole's edge.
    ConcreteSection s = rect_300x500();
    s.holes.push_back(rect_points(50, 200, 250, 300));
    ZoneSpec z = zone(Disposition::Top);
    z.mode = WallMode::Parois;
    const auto r = place_zone(s, z, 1200.0);  // ceil(1200 / 314.16) = 4
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->layers.size(), 2u);
    expect_points(sorted(r->layers[0].positions), {{45.0, 455.0}, {150.0, 455.0}, {255.0, 455.0}});
    EXPECT_DOUBLE_EQ(r->layers[0].pitch, 105.0);
    expect_points(r->layers[1].positions, {{150.0, 345.0}});
}

// ---- orientation and inward normals

TEST(PlaceZone, AClockwiseOutlineSelectsTheSameFacesAsACounterClockwiseOne) {
    ConcreteSection cw = rect_300x500();
    std::reverse(cw.outer.begin(), cw.outer.end());
    for (const Disposition d : {Disposition::Top, Disposition::Bottom, Disposition::Side}) {
        for (const double area : {100.0, 1500.0, 4000.0}) {  // 2, 5 (odd) and 13 bars of 20 or 25
            const auto a = place_zone(rect_300x500(), zone(d), area);
            const auto b = place_zone(cw, zone(d), area);
            ASSERT_EQ(a.has_value(), b.has_value());
            if (!a) continue;
            const auto pa = sorted(all_positions(*a)), pb = sorted(all_positions(*b));
            if (d == Disposition::Side && pa.size() % 2 == 1) {
                // The odd bar goes to the face that comes first in contour order: compare the
                // counts per face, whichever face has the extra one.
                ASSERT_EQ(pa.size(), pb.size());
                const auto counts = [](const std::vector<Point>& p) {
                    const long left = std::count_if(p.begin(), p.end(), [](Point q) { return q.x < 150.0; });
                    const long right = static_cast<long>(p.size()) - left;
                    return std::pair<long, long>{std::min(left, right), std::max(left, right)};
                };
                EXPECT_EQ(counts(pa), counts(pb));
            } else {
                expect_points(pb, pa);
            }
            // Every bar lies inside the concrete, at least V from the faces.
            for (const Point& p : pb) {
                EXPECT_GT(p.x, 0.0);
                EXPECT_LT(p.x, 300.0);
                EXPECT_GT(p.y, 0.0);
                EXPECT_LT(p.y, 500.0);
            }
        }
    }
}

TEST(PlaceZone, FlangeOverhangBarsSitAboveTheFlangeUndersideOfATSection) {
    // Flange 1000 x 150 on a 300 x 600 web: centroid (180000 * 300 + 150000 * 675) / 330000
    // = 470.45 above the soffit, below the flange underside at 600. Bottom selects the soffit
    // (capacity 5) and both overhang undersides (350 mm, u = 260, capacity 6). Six bars of 20:
    // round(6 * 5/17) = 2, round(6 * 6/17) = 2, 2; an overhang's pair is spread 200 apart about
    // its middle, V = 45 above y = 600, in the flange.
    const std::vector<Point> tee{{350, 0}, {650, 0}, {650, 600}, {1000, 600}, {1000, 750}, {0, 750}, {0, 600}, {350, 600}};
    const double cy = (180000.0 * 300.0 + 150000.0 * 675.0) / 330000.0;
    ASSERT_NEAR(cy, 470.45, 0.01);
    for (const bool clockwise : {false, true}) {
        std::vector<Point> outline = tee;
        if (clockwise) std::reverse(outline.begin(), outline.end());
        const auto r = place_zone(section(outline, concrete(30.0)), zone(Disposition::Bottom), 6.0 * bar_area(20.0) - 1.0);
        ASSERT_TRUE(r.has_value());
        expect_points(sorted(all_positions(*r)),
                      {{75.0, 645.0}, {275.0, 645.0}, {400.0, 45.0}, {600.0, 45.0}, {725.0, 645.0}, {925.0, 645.0}});
    }
}

// ---- bundles

TEST(PlaceZone, BundlesAreLimitedToFourBarsAnd55MillimetresEquivalent) {
    ZoneSpec z = zone(Disposition::Bottom, {});  // empty catalogue: still the bundle error first
    z.bundle = 5;
    expect_refused(place_zone(rect_300x500(), z, kNaN), "GROUPE ng=5 exceeds the EN 1992 §8.9.1 bundle limit (nb <= 4)");

    z = zone(Disposition::Bottom, {32.0, 25.0});
    z.bundle = 4;  // 2 * 32 = 64 > 55, 2 * 25 = 50
    const auto admissible = admissible_catalogue(z);
    ASSERT_TRUE(admissible.has_value());
    EXPECT_EQ(*admissible, (std::vector<double>{25.0}));
    z.catalogue = {32.0};
    expect_refused(place_zone(rect_300x500(), z, 100.0),
                   "GROUPE ng=4: no catalogue diameter satisfies the EN 1992 §8.9.1 equivalent-diameter limit "
                   "phi_n = phi*sqrt(ng) <= 55 mm (use a smaller diameter or fewer bars)");
}

TEST(PlaceZone, ABundleIsOnePositionOfItsWholeAreaAndZeroMeansSingleBars) {
    // Bundle of 2 x 20: phi_eq = 28.28, p_min = max(50, 28.28 + 28.28) = 56.57, V = 45,
    // capacity floor(210 / 56.57) + 1 = 4; 1500 mm2 needs ceil(1500 / 628.3) = 3 positions,
    // spread max(56.57, 210 / 2) = 105 about x = 150.
    ZoneSpec z = zone(Disposition::Bottom, {20.0});
    z.bundle = 2;
    const auto r = place_zone(rect_300x500(), z, 1500.0);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->layers[0].bundle, 2u);
    expect_points(all_positions(*r), {{45.0, 45.0}, {150.0, 45.0}, {255.0, 45.0}});
    EXPECT_DOUBLE_EQ(r->area_placed, 3.0 * 2.0 * bar_area(20.0));

    ZoneSpec zero = zone(Disposition::Bottom, {20.0});
    zero.bundle = 0;
    ZoneSpec one = zone(Disposition::Bottom, {20.0});
    const auto a = place_zone(rect_300x500(), zero, 1000.0);
    const auto b = place_zone(rect_300x500(), one, 1000.0);
    ASSERT_TRUE(a.has_value() && b.has_value());
    expect_points(all_positions(*a), all_positions(*b));
    EXPECT_EQ(a->layers[0].bundle, 1u);
    EXPECT_EQ(a->area_placed, b->area_placed);
}

// ---- peripheral

TEST(PlaceZone, PeripheralBarsOfASquareSitAtTheCornersOfTheSquareVInFromItsFaces) {
    // 400 x 400 column, 20 mm: V = 45; the outline offset inwards by V is the square 45 ... 355,
    // P = 4 * 310; four bars from the corner nearest the first vertex (0, 0), counter-clockwise
    // as the outline, s = P / 4 = 310: the four corners of the inner square.
    const ConcreteSection sq = rect_section(400.0, 400.0, concrete(30.0));
    const auto r = place_zone(sq, zone(Disposition::Peripheral, {20.0, 25.0}, MemberKind::column(0.0)), 1000.0);
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->layers.size(), 1u);
    expect_points(r->layers[0].positions, {{45, 45}, {355, 45}, {355, 355}, {45, 355}}, 1e-9);
    EXPECT_NEAR(r->layers[0].pitch, 310.0, 1e-9);
    EXPECT_DOUBLE_EQ(r->diameter, 20.0);
    EXPECT_EQ(r->governing, Governing::SpacingMax);  // 310 mm is far above the 50 mm pitch
    // With e_min = 400 the ring holds at most floor(1240 / 400) = 3 bars: 2400 mm2 needs 8 bars of
    // 20 and 5 of 25 (ring of side 305, 1220 long), both more.
    ZoneSpec sparse = zone(Disposition::Peripheral, {20.0, 25.0}, MemberKind::column(0.0));
    sparse.rules.e_min = 400.0;
    expect_refused(place_zone(sq, sparse, 2400.0),
                   "section non-dimensionnable: peripheral reinforcement does not fit within the spacing limit");
}

TEST(PlaceZone, PeripheralWalkStartsOnAZeroLengthFirstEdgeWithoutNaN) {
    // The first vertex listed twice: the walk still starts at the inner corner nearest (0, 0), and
    // the bars sit at the four corners of the inner square, V = 45 in from each face.
    const ConcreteSection sq = section({{0, 0}, {0, 0}, {400, 0}, {400, 400}, {0, 400}}, concrete(30.0));
    const auto r = place_zone(sq, zone(Disposition::Peripheral, {20.0}, MemberKind::column(0.0)), 1000.0);
    ASSERT_TRUE(r.has_value());
    expect_points(r->layers[0].positions, {{45, 45}, {355, 45}, {355, 355}, {45, 355}});
}

TEST(PlaceZone, PeripheralAtTheMinimumPitchIsSpacingMin) {
    // 12 mm bars: V = 6 + 35 = 41, p_min = max(50, 25 + 12) = 50. A square of side 300 + 2 * 41
    // has an inner ring of side 300: P = 1200 holds 24 bars 50 = p_min apart, a bar at each inner
    // corner (300 / 50 = 6 steps a side), so that no two come closer across a corner.
    const double a = 300.0 + 2.0 * 41.0;
    const ConcreteSection sq = rect_section(a, a, concrete(30.0));
    const auto r = place_zone(sq, zone(Disposition::Peripheral, {12.0}, MemberKind::column(0.0)), 24.0 * bar_area(12.0) - 1.0);
    ASSERT_TRUE(r.has_value()) << r.error().detail;
    EXPECT_EQ(r->layers[0].n_bars, 24u);
    EXPECT_NEAR(r->layers[0].pitch, 50.0, 1e-9);
    EXPECT_EQ(r->governing, Governing::SpacingMin);
    // One bar more would come 1200 / 25 = 48 apart: refused, not squeezed.
    expect_refused(place_zone(sq, zone(Disposition::Peripheral, {12.0}, MemberKind::column(0.0)), 25.0 * bar_area(12.0) - 1.0),
                   "section non-dimensionnable: peripheral reinforcement does not fit within the spacing limit");
}

// ---- place_into

TEST(PlaceInto, AppendsOneUnconfinedBarPerPositionOfTheBundleArea) {
    ConcreteSection s = rect_300x500();
    add_bar(s, 150.0, 250.0, 100.0, b500(), true);
    ZoneSpec z = zone(Disposition::Bottom, {20.0});
    z.bundle = 2;
    const auto expected = place_zone(s, z, 1500.0);
    const auto r = place_into(s, z, 1500.0);
    ASSERT_TRUE(r.has_value() && expected.has_value());
    const auto positions = all_positions(*expected);
    expect_points(all_positions(*r), positions);
    ASSERT_EQ(s.bars.size(), 1 + positions.size());
    EXPECT_TRUE(s.bars[0].confined);  // the bar already there is untouched
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Bar& b = s.bars[1 + i];
        EXPECT_EQ(b.x, positions[i].x);
        EXPECT_EQ(b.y, positions[i].y);
        EXPECT_DOUBLE_EQ(b.area, 2.0 * bar_area(20.0));
        EXPECT_FALSE(b.confined);
        EXPECT_EQ(b.steel.f_yk, 500.0);
    }
    EXPECT_TRUE(s.zones.empty());
}

TEST(PlaceInto, LeavesTheSectionUnchangedOnError) {
    ConcreteSection s = rect_300x500();
    add_bar(s, 150.0, 250.0, 100.0, b500());
    ZoneSpec z = zone(Disposition::Bottom, {20.0});
    expect_refused(place_into(s, z, 1.0e6),
                   "section non-dimensionnable: required steel 1000000 exceeds As,max 6000 (enlarge the concrete)");
    z.catalogue = {kNaN};
    EXPECT_FALSE(place_into(s, z, 100.0).has_value());
    EXPECT_EQ(s.bars.size(), 1u);
}

// ---- refusals

TEST(PlaceZone, AsMaxMessageWritesBothAreasWithoutDecimals) {
    // 0.04 * 150000 = 6000; the target 6000.6 is written 6001 and an infinite target inf.
    expect_refused(place_zone(rect_300x500(), zone(Disposition::Bottom), 6000.6),
                   "section non-dimensionnable: required steel 6001 exceeds As,max 6000 (enlarge the concrete)");
    // A required area that is not a finite number of mm2, or a negative one, is no requirement.
    for (const double bad : {kInf, kNaN, -1.0})
        expect_refused(place_zone(rect_300x500(), zone(Disposition::Bottom), bad),
                       "required area area_required must be a finite non-negative value, got " + tavrix::fmt_num(bad));
}

TEST(PlaceZone, CatalogueDiametersMustBeFinitePositiveValues) {
    struct Case {
        std::vector<double> catalogue;
        std::uint64_t bundle;
        const char* detail;  // empty: placed
    };
    const Case cases[] = {
        {{}, 1, "empty diameter catalogue"},
        {{20.0, kNaN}, 1, "catalogue diameter NaN is not a finite positive value"},
        {{0.0, 20.0}, 1, "catalogue diameter 0 is not a finite positive value"},
        {{20.0, -20.0}, 1, "catalogue diameter -20 is not a finite positive value"},
        {{20.0, kInf}, 1, "catalogue diameter inf is not a finite positive value"},
        {{20.0, -kInf}, 2, "catalogue diameter -inf is not a finite positive value"},
        {{kInf, 20.0}, 2, ""},  // filtered out by the bundle limit: 20 mm bundles remain
    };
    for (const Case& c : cases) {
        ZoneSpec z = zone(Disposition::Bottom, c.catalogue);
        z.bundle = c.bundle;
        const auto r = place_zone(rect_300x500(), z, 100.0);
        if (std::string(c.detail).empty()) {
            ASSERT_TRUE(r.has_value());
            EXPECT_DOUBLE_EQ(r->diameter, 20.0);
        } else {
            expect_refused(r, c.detail);
        }
    }
    // The face check comes before the catalogue check.
    ZoneSpec z = zone(Disposition::Side, {});
    expect_refused(place_zone(section({{0, 0}, {100, 0}, {50, 80}}, concrete(30.0)), z, 100.0),
                   "no face matches the requested disposition (check the disposition / wall mode)");
}

TEST(PlaceZone, SpreadingBelowTheMinimumPitchIsRefusedUnlessOnePositionPerFace) {
    ZoneSpec z = zone(Disposition::Bottom);
    z.rules.e_max = 40.0;  // below p_min = 50
    expect_refused(place_zone(rect_300x500(), z, 100.0), "e_max 40 is below the minimum pitch 50 for diameter 20");
    z.rules.e_max = kNaN;
    expect_refused(place_zone(rect_300x500(), z, 100.0), "rules e_max must be a finite positive value, got NaN");
    z.rules.e_max = 40.0;
    // One position on each of two collinear faces: nothing is spread, the placement stands.
    const ConcreteSection split = section({{0, 0}, {150, 0}, {300, 0}, {300, 500}, {0, 500}}, concrete(30.0));
    const auto r = place_zone(split, z, 100.0);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(all_positions(*r).size(), 2u);
}

TEST(PlaceZone, CountsBeyondWhatCanBeEmittedAreRefusedNotAllocated) {
    // A 1e9 mm long soffit holds 2e7 bars of 1 mm; 1e7 mm2 of them is 12732396 positions.
    const ConcreteSection longest = rect_section(1.0e9, 500.0, concrete(30.0));
    expect_refused(place_zone(longest, zone(Disposition::Bottom, {1.0}), 1.0e7),
                   "bar positions 12732396 exceeds the supported maximum 1000000");
    // A diameter whose bar area underflows to zero needs an infinite count: never fits, even with
    // every layer allowed, and nothing loops over the layers.
    ZoneSpec z = zone(Disposition::Bottom, {1e-200});
    z.lits.max_layers = std::numeric_limits<std::uint64_t>::max();
    expect_refused(place_zone(rect_300x500(), z, 100.0),
                   "section non-dimensionnable: cannot fit the reinforcement within the spacing / cover / layer limits");
    // The same on the peripheral ring.
    expect_refused(place_zone(rect_300x500(), zone(Disposition::Peripheral, {1e-200}), 100.0),
                   "section non-dimensionnable: peripheral reinforcement does not fit within the spacing limit");
}

TEST(PlaceZone, RulesAndLayerPitchThatNoPlacementCanUseAreRefusedBeforeAnyWork) {
    // A negative cover would put the bars outside the concrete, a cover that is not finite no
    // line at all; a negative pitch no spacing; an angle of 0 no face.
    struct Case {
        void (*spoil)(ZoneSpec&);
        const char* detail;
    };
    const Case cases[] = {
        {[](ZoneSpec& z) { z.rules.cover = -40.0; }, "rules cover must be a finite non-negative value, got -40"},
        {[](ZoneSpec& z) { z.rules.cover = kInf; }, "rules cover must be a finite non-negative value, got inf"},
        {[](ZoneSpec& z) { z.rules.e_min = -1.0; }, "rules e_min must be a finite non-negative value, got -1"},
        {[](ZoneSpec& z) { z.rules.d_g = kNaN; }, "rules d_g must be a finite non-negative value, got NaN"},
        {[](ZoneSpec& z) { z.rules.k1 = -1.0; }, "rules k1 must be a finite non-negative value, got -1"},
        {[](ZoneSpec& z) { z.rules.e_max = -200.0; }, "rules e_max must be a finite positive value, got -200"},
        {[](ZoneSpec& z) { z.rules.link_dia = kNaN; }, "rules link_dia must be a finite non-negative value, got NaN"},
        {[](ZoneSpec& z) { z.rules.devap_deg = 0.0; }, "rules devap_deg must lie in (0, 90], got 0"},
        {[](ZoneSpec& z) { z.rules.devap_deg = 135.0; }, "rules devap_deg must lie in (0, 90], got 135"},
        {[](ZoneSpec& z) { z.lits.layer_pitch = -30.0; }, "lits layer_pitch must be a finite non-negative value, got -30"},
        {[](ZoneSpec& z) { z.lits.layer_pitch = kInf; }, "lits layer_pitch must be a finite non-negative value, got inf"},
        {[](ZoneSpec& z) { z.member = MemberKind::beam(kNaN, 450.0); },
         "beam bt must be a finite non-negative value, got NaN"},
    };
    for (const Case& c : cases) {
        for (const Disposition d : {Disposition::Bottom, Disposition::Peripheral}) {
            ZoneSpec z = zone(d);
            c.spoil(z);
            ConcreteSection s = rect_300x500();
            expect_refused(place_zone(s, z, 100.0), c.detail);
            expect_refused(place_into(s, z, 100.0), c.detail);
            EXPECT_TRUE(s.bars.empty());
        }
    }
    // Zero cover and no links are placements like any other: bars at phi / 2 from the soffit.
    ZoneSpec bare = zone(Disposition::Bottom);
    bare.rules.cover = 0.0;
    const auto r = place_zone(rect_300x500(), bare, 100.0);
    ASSERT_TRUE(r.has_value());
    expect_points(all_positions(*r), {{50.0, 10.0}, {250.0, 10.0}});
}

TEST(PlaceZone, TheEnStepGovernsALayerPitchBelowIt) {
    // Two layers of 4 and 3 with a pitch of 10 mm: the EN 1992 step s_c + phi = 45 governs.
    ZoneSpec z = zone(Disposition::Bottom);
    z.lits = {2, 10.0};
    const auto two = place_zone(rect_300x500(), z, 2000.0);
    ASSERT_TRUE(two.has_value());
    expect_points(two->layers[0].positions, {{75.0, 45.0}, {125.0, 45.0}, {175.0, 45.0}, {225.0, 45.0}});
    expect_points(two->layers[1].positions, {{100.0, 90.0}, {150.0, 90.0}, {200.0, 90.0}});
}

TEST(Centroid, AreaCentroidOrTheMeanOfTheVerticesWithoutArea) {
    const Point c = centroid(std::vector<Point>{{0, 0}, {300, 0}, {300, 500}, {0, 500}});
    EXPECT_DOUBLE_EQ(c.x, 150.0);
    EXPECT_DOUBLE_EQ(c.y, 250.0);
    const Point t = centroid(std::vector<Point>{{0, 0}, {0, 300}, {600, 0}});  // clockwise triangle
    EXPECT_DOUBLE_EQ(t.x, 200.0);
    EXPECT_DOUBLE_EQ(t.y, 100.0);
    const Point line = centroid(std::vector<Point>{{0, 0}, {10, 0}, {20, 0}});
    EXPECT_DOUBLE_EQ(line.x, 10.0);
    EXPECT_DOUBLE_EQ(line.y, 0.0);
}

// ---- cover to every face, spacing in straight line, As,max
//
// Each placement below is measured by helpers written here, apart from the engine: the distance
// from a bar centre to every edge of the outline and of the voids, whether it lies in the
// concrete (ray casting), the straight centre distances between bars against the minimum pitch of
// 8.2(2) (in one layer) and its clear distance plus the diameter (between layers), and the area
// against As,max = 0.04 A_c.

namespace {

double to_segment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 == 0.0 ? 0.0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

double to_ring(Point p, const std::vector<Point>& ring) {
    double d = INFINITY;
    for (std::size_t i = 0; i < ring.size(); ++i) d = std::min(d, to_segment(p, ring[i], ring[(i + 1) % ring.size()]));
    return d;
}

bool in_ring(Point p, const std::vector<Point>& ring) {
    bool in = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Point a = ring[i], b = ring[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
    }
    return in;
}

// The distance from p to the nearest face of the concrete, negative outside it.
double cover_of(Point p, const ConcreteSection& s) {
    double d = to_ring(p, s.outer);
    bool in = in_ring(p, s.outer);
    for (const auto& h : s.holes) {
        d = std::min(d, to_ring(p, h));
        in = in && !in_ring(p, h);
    }
    return in ? d : -d;
}

double shoelace(const std::vector<Point>& r) {
    double a = 0.0;
    for (std::size_t i = 0; i < r.size(); ++i) a += r[i].x * r[(i + 1) % r.size()].y - r[(i + 1) % r.size()].x * r[i].y;
    return a / 2.0;
}

// EN 1992-1-1 8.2(2): the clear distance max(k1 phi, d_g + k2, 20 mm), and the pitch of the rules,
// max(e_min, clear + phi).
double clear_822(const PlacementRules& r, double phi) { return std::max({r.k1 * phi, r.d_g + r.k2, 20.0}); }
double pitch_822(const PlacementRules& r, double phi) { return std::max(r.e_min, clear_822(r, phi) + phi); }

struct Measured {
    double least_cover = INFINITY;      // over the bars, to the nearest face
    double least_same = INFINITY;       // centre distance of two bars of one layer
    double least_between = INFINITY;    // centre distance of two bars of different layers
};

Measured measure(const PlacementResult& r, const ConcreteSection& s) {
    Measured m;
    std::vector<std::pair<Point, std::uint64_t>> bars;
    for (const BarLayout& l : r.layers)
        for (const Point& p : l.positions) bars.push_back({p, l.layer_index});
    for (std::size_t i = 0; i < bars.size(); ++i) {
        m.least_cover = std::min(m.least_cover, cover_of(bars[i].first, s));
        for (std::size_t j = i + 1; j < bars.size(); ++j) {
            const double d = std::hypot(bars[i].first.x - bars[j].first.x, bars[i].first.y - bars[j].first.y);
            double& least = bars[i].second == bars[j].second ? m.least_same : m.least_between;
            least = std::min(least, d);
        }
    }
    return m;
}

// Every bar V from every face and in the concrete, bars of one layer the pitch apart, of
// different layers the clear distance plus the (equivalent) diameter, and the area within As,max.
void expect_detailing_kept(const PlacementResult& r, const ConcreteSection& s, const ZoneSpec& z) {
    const double phi = r.diameter, phi_eq = phi * std::sqrt(static_cast<double>(std::max<std::uint64_t>(z.bundle, 1)));
    const double v = phi / 2.0 + z.rules.cover + z.rules.link_dia;
    const double tol = 1e-9 * 1000.0;
    const Measured m = measure(r, s);
    EXPECT_GE(m.least_cover, v - tol) << "a bar closer than V = " << v << " to a face";
    EXPECT_GE(m.least_same, pitch_822(z.rules, phi_eq) - tol);
    EXPECT_GE(m.least_between, clear_822(z.rules, phi_eq) + phi_eq - tol);
    double holes = 0.0;
    for (const auto& h : s.holes) holes += std::fabs(shoelace(h));
    EXPECT_LE(r.area_placed, 0.04 * (std::fabs(shoelace(s.outer)) - holes) * (1 + 1e-12));
}

std::vector<Point> turned(const std::vector<Point>& ring, double degrees, Point by) {
    const double c = std::cos(degrees * std::numbers::pi / 180.0), s = std::sin(degrees * std::numbers::pi / 180.0);
    std::vector<Point> out;
    for (const Point& p : ring) out.push_back({c * p.x - s * p.y + by.x, s * p.x + c * p.y + by.y});
    return out;
}

// The same points in any order: each of `want` within `tol` of a point of `got`, none used twice.
void expect_same_set(const std::vector<Point>& got, const std::vector<Point>& want, double tol) {
    ASSERT_EQ(got.size(), want.size());
    std::vector<bool> used(got.size(), false);
    for (const Point& w : want) {
        bool found = false;
        for (std::size_t i = 0; i < got.size() && !found; ++i) {
            if (!used[i] && std::hypot(got[i].x - w.x, got[i].y - w.y) <= tol) used[i] = found = true;
        }
        EXPECT_TRUE(found) << "no bar at (" << w.x << ", " << w.y << ")";
    }
}

const std::vector<Point> kTee{{350, 0}, {650, 0}, {650, 600}, {1000, 600}, {1000, 750}, {0, 750}, {0, 600}, {350, 600}};
const std::vector<Point> kTrapezoid{{0, 0}, {400, 0}, {320, 600}, {80, 600}};

}  // namespace

TEST(PeripheralRing, AWideRectangleKeepsVFromEveryFaceAndThePitchAcrossCorners) {
    // 1200 x 250, HA20: V = 45, the inner ring 45 ... 1155 x 45 ... 205, P = 2 (1110 + 160) =
    // 2540; 3000 mm2 is ceil(3000 / 314.16) = 10 bars, s = 254 from (45, 45): five along the
    // bottom, the sixth at 1270 = 1110 + 160, the far corner, four back along the top.
    const ConcreteSection s = rect_section(1200.0, 250.0, concrete(30.0));
    const ZoneSpec z = zone(Disposition::Peripheral, {20.0, 25.0}, MemberKind::column(0.0));
    const auto r = place_zone(s, z, 3000.0);
    ASSERT_TRUE(r.has_value()) << r.error().detail;
    expect_points(r->layers[0].positions, {{45, 45}, {299, 45}, {553, 45}, {807, 45}, {1061, 45}, {1155, 205},
                                           {901, 205}, {647, 205}, {393, 205}, {139, 205}});
    EXPECT_NEAR(r->layers[0].pitch, 254.0, 1e-9);
    // Across the corner (1061, 45) to (1155, 205): hypot(94, 160), the closest pair.
    EXPECT_NEAR(measure(*r, s).least_same, std::hypot(94.0, 160.0), 1e-9);
    expect_detailing_kept(*r, s, z);
}

TEST(PeripheralRing, BarsEitherSideOfACornerKeepThePitchInStraightLine) {
    // 12 mm bars: V = 41; a 382 mm square has an inner ring of side 300, P = 1200. 22 bars would be
    // 1200 / 22 = 54.5 apart along it, but the corner at arc 300 falls between the bars at 272.7
    // and 327.3: 27.3 either side, hypot(27.3, 27.3) = 38.6 apart, short of 50.
    const double side = 300.0 + 2.0 * 41.0;
    const ConcreteSection s = rect_section(side, side, concrete(30.0));
    const double area = 22.0 * bar_area(12.0) - 1.0;
    const double s22 = 1200.0 / 22.0, before = 300.0 - 5.0 * s22, after = 6.0 * s22 - 300.0;
    ASSERT_LT(std::hypot(before, after), 50.0);
    expect_refused(place_zone(s, zone(Disposition::Peripheral, {12.0}, MemberKind::column(0.0)), area),
                   "section non-dimensionnable: peripheral reinforcement does not fit within the spacing limit");
    // 16 mm: V = 43, ring of side 296, P = 1184, ceil(area / 201.06) = 13 bars, s = 91.08: the
    // corners fall 22.8 / 68.3, 45.5 / 45.5 and 68.3 / 22.8 from the bars either side.
    const ZoneSpec z = zone(Disposition::Peripheral, {12.0, 16.0}, MemberKind::column(0.0));
    const auto r = place_zone(s, z, area);
    ASSERT_TRUE(r.has_value()) << r.error().detail;
    EXPECT_DOUBLE_EQ(r->diameter, 16.0);
    EXPECT_EQ(r->layers[0].n_bars, 13u);
    const double s13 = 1184.0 / 13.0;
    // The closest pair: the two bars either side of the corner at arc 592, 45.5 from it each way.
    const double across = std::min({std::hypot(296.0 - 3.0 * s13, 4.0 * s13 - 296.0),
                                    std::hypot(592.0 - 6.0 * s13, 7.0 * s13 - 592.0),
                                    std::hypot(888.0 - 9.0 * s13, 10.0 * s13 - 888.0), s13});
    EXPECT_NEAR(across, std::hypot(592.0 - 6.0 * s13, 7.0 * s13 - 592.0), 1e-12);
    EXPECT_NEAR(measure(*r, s).least_same, across, 1e-9);
    expect_detailing_kept(*r, s, z);
}

TEST(PeripheralRing, ASectionWithNoConcreteVFromEveryFaceIsRefusedSayingSo) {
    // 80 x 80: V = 10 + 35 = 45 for 20 mm, 47.5 for 25 mm: the outline offset inwards by V is empty.
    expect_refused(place_zone(rect_section(80.0, 80.0, concrete(30.0)), zone(Disposition::Peripheral), 100.0),
                   "section non-dimensionnable: no concrete lies the cover and half a bar from every face");
}

TEST(PeripheralRing, ATeeKeepsItsBarsInTheConcreteAndOutOfTheVoidUnderTheFlange) {
    // The centroid lies at y = 470.45, in the web below the flange: moved towards it, the bars of
    // the overhang corners would land under the flange, outside the concrete. On the inner ring
    // every bar lies in the concrete, V from every face (round about the re-entrant corners).
    for (const bool clockwise : {false, true}) {
        std::vector<Point> outline = kTee;
        if (clockwise) std::reverse(outline.begin(), outline.end());
        const ConcreteSection s = section(outline, concrete(30.0));
        const ZoneSpec z = zone(Disposition::Peripheral, {16.0, 20.0, 25.0});
        for (const double area : {1000.0, 4000.0, 8000.0}) {
            const auto r = place_zone(s, z, area);
            ASSERT_TRUE(r.has_value()) << r.error().detail;
            EXPECT_GE(r->area_placed, area);
            expect_detailing_kept(*r, s, z);
        }
    }
}

TEST(PeripheralRing, TheRingFollowsTheTrapezoidsInclinedSidesAtV) {
    // Trapezoid (0, 0) (400, 0) (320, 600) (80, 600), HA20: ten bars; every one V = 45 from the
    // nearest face, and those on the inclined stretches exactly V from the inclined side
    // 600 x + 80 y = 240000 (or its mirror).
    const ConcreteSection s = section(kTrapezoid, concrete(30.0));
    const ZoneSpec z = zone(Disposition::Peripheral);
    const auto r = place_zone(s, z, 3000.0);
    ASSERT_TRUE(r.has_value()) << r.error().detail;
    expect_detailing_kept(*r, s, z);
    const double n = std::hypot(600.0, 80.0);
    for (const Point& p : r->layers[0].positions) {
        const double right = (240000.0 - 600.0 * p.x - 80.0 * p.y) / n;
        const double left = (600.0 * p.x - 80.0 * p.y) / n;
        const double nearest = std::min({right, left, p.y, 600.0 - p.y});
        EXPECT_NEAR(nearest, 45.0, 1e-9);
    }
}

TEST(PlaceZoneCover, EndBarsOfATrapezoidsBottomKeepVFromTheInclinedSides) {
    // Bottom face y = 0 of the trapezoid: the bar line y = 45 ends where it comes V = 45 from the
    // side 600 x + 80 y = 240000: x = (240000 - 80 * 45 - 45 * hypot(600, 80)) / 600 = 348.60,
    // and symmetrically 51.40, u = 297.2, capacity 6. 1500 mm2 is 5 bars, spread u / 4 = 74.3.
    const ConcreteSection s = section(kTrapezoid, concrete(30.0));
    const auto r = place_zone(s, zone(Disposition::Bottom), 1500.0);
    ASSERT_TRUE(r.has_value()) << r.error().detail;
    const double x1 = (240000.0 - 80.0 * 45.0 - 45.0 * std::hypot(600.0, 80.0)) / 600.0, x0 = 400.0 - x1;
    const double step = (x1 - x0) / 4.0;
    expect_points(all_positions(*r), {{x0, 45}, {x0 + step, 45}, {x0 + 2 * step, 45}, {x0 + 3 * step, 45}, {x1, 45}});
    EXPECT_DOUBLE_EQ(r->layers[0].pitch, step);
    EXPECT_NEAR(measure(*r, s).least_cover, 45.0, 1e-9);
    // Hexagon and octagon soffits: the end bars keep V from the inclined neighbours.
    for (const int sides : {6, 8}) {
        std::vector<Point> ring;
        for (int k = 0; k < sides; ++k) {
            const double a = 2.0 * std::numbers::pi * k / sides + (sides == 8 ? std::numbers::pi / 8 : 0.0);
            ring.push_back({300.0 * std::cos(a), 300.0 * std::sin(a)});
        }
        const ConcreteSection poly = section(ring, concrete(30.0));
        const ZoneSpec z = zone(Disposition::Bottom);
        const auto p = place_zone(poly, z, 900.0);
        ASSERT_TRUE(p.has_value()) << p.error().detail;
        expect_detailing_kept(*p, poly, z);
    }
}

TEST(PlaceZoneCover, DeeperLayersOfAThinWallMustNotMeetTheOppositeFaces) {
    // 160 x 600 wall, Side, HA8: V = 4 + 35 = 39, layer step max(30, 25 + 8) = 33, p_min 50,
    // u = 600 - 78 = 522, capacity 11 a face. 2000 mm2 is 40 bars: two layers of 20; the second
    // lines lie at x = 72 and 88, 16 apart where 33 is asked: the layers do not fit.
    const std::string crowded = "section non-dimensionnable: the layers asked for do not fit: bars of different "
                                "faces or layers come closer than the spacing of EN 1992 §8.2(2)";
    ZoneSpec z = zone(Disposition::Side, {8.0});
    z.lits.max_layers = 3;
    expect_refused(place_zone(rect_section(160.0, 600.0, concrete(30.0)), z, 2000.0), crowded);
    // In a 250 mm wall the lines are x = 39, 72 and 178, 211, 106 apart: 10 bars a line at the
    // pitch 50 about y = 300, layer 1 taking the other 20.
    const ConcreteSection wide = rect_section(250.0, 600.0, concrete(30.0));
    const auto r = place_zone(wide, z, 2000.0);
    ASSERT_TRUE(r.has_value()) << r.error().detail;
    EXPECT_EQ(r->governing, Governing::SpacingMin);
    std::vector<double> lines;
    for (const BarLayout& l : r->layers) {
        EXPECT_EQ(l.n_bars, 10u);
        EXPECT_NEAR(std::min(l.positions.front().y, l.positions.back().y), 75.0, 1e-9);
        EXPECT_NEAR(std::max(l.positions.front().y, l.positions.back().y), 525.0, 1e-9);
        lines.push_back(l.positions.front().x);
    }
    std::sort(lines.begin(), lines.end());
    expect_points({{lines[0], lines[1]}, {lines[2], lines[3]}}, {{39, 72}, {178, 211}}, 1e-9);
    expect_detailing_kept(*r, wide, z);
}

TEST(PlaceZoneCover, BottomBarsStandAsideFromAVoidAboveThem) {
    // Box 1000 x 800 with a void 300 ... 700 x 80 ... 700: the bar line y = 45 runs 35 below the
    // void, closer than V = 45, within sqrt(45^2 - 35^2) = 28.28 of its corners' abscissae: the
    // line keeps 45 ... 271.72 and 728.28 ... 955 (u = 226.72, capacity 5 each). 1000 mm2 is 4
    // bars, 2 a piece, 200 (e_max) apart about each piece's middle.
    ConcreteSection s = rect_section(1000.0, 800.0, concrete(30.0));
    s.holes.push_back(rect_points(300, 80, 700, 700));
    const double reach = std::sqrt(45.0 * 45.0 - 35.0 * 35.0);
    const double mid0 = (45.0 + 300.0 - reach) / 2.0, mid1 = (700.0 + reach + 955.0) / 2.0;
    const ZoneSpec z = zone(Disposition::Bottom);
    const auto r = place_zone(s, z, 1000.0);
    ASSERT_TRUE(r.has_value()) << r.error().detail;
    expect_points(all_positions(*r), {{mid0 - 100, 45}, {mid0 + 100, 45}, {mid1 - 100, 45}, {mid1 + 100, 45}});
    expect_detailing_kept(*r, s, z);
    // The holes listed in the other order, or a second void beside, change nothing of it.
    ConcreteSection two = s;
    two.holes.insert(two.holes.begin(), rect_points(100, 500, 200, 700));
    ConcreteSection swapped = two;
    std::swap(swapped.holes[0], swapped.holes[1]);
    const auto a = place_zone(two, z, 1000.0), b = place_zone(swapped, z, 1000.0);
    ASSERT_TRUE(a.has_value() && b.has_value());
    expect_points(all_positions(*a), all_positions(*r));
    expect_points(all_positions(*b), all_positions(*r));
    // A 60 mm soffit under a wide void leaves no line that keeps the cover on both sides.
    ConcreteSection thin = rect_section(1000.0, 800.0, concrete(30.0));
    thin.holes.push_back(rect_points(100, 60, 900, 700));
    expect_refused(place_zone(thin, z, 2000.0),
                   "section non-dimensionnable: cannot fit the reinforcement within the spacing / cover / layer limits");
}

TEST(PlaceZoneAsMax, NoLayoutPassesAsMax) {
    // 300 x 500 beam, As,max = 0.04 * 150000 = 6000. Bottom, three layers of 5 at most:
    // 5900 mm2 is 19 bars of 20 (four layers), 13 of 25 (6381.4) or 8 of 32 (6434.0): the two
    // that fit pass As,max.
    ZoneSpec z = zone(Disposition::Bottom, {20.0, 25.0, 32.0});
    z.lits.max_layers = 3;
    ASSERT_GT(13.0 * bar_area(25.0), 6000.0);
    ASSERT_GT(8.0 * bar_area(32.0), 6000.0);
    expect_refused(place_zone(rect_300x500(), z, 5900.0),
                   "section non-dimensionnable: required steel 5900 cannot be placed within As,max 6000: every "
                   "layout of whole bars that fits exceeds it");
    // 5850 mm2 is 12 bars of 25, 5890.5 <= 6000: three layers of 4.
    const auto r = place_zone(rect_300x500(), z, 5850.0);
    ASSERT_TRUE(r.has_value()) << r.error().detail;
    EXPECT_DOUBLE_EQ(r->diameter, 25.0);
    EXPECT_DOUBLE_EQ(r->area_placed, 12.0 * bar_area(25.0));
    expect_detailing_kept(*r, rect_300x500(), z);
    // Around a 400 x 400 column (As,max 6400), 6300 mm2 is 17 bars of 22 (6462.2), which fit the
    // ring (V = 46, side 308, s = 1232 / 17 = 72.5, the corners 18.1 / 54.4, 36.2 / 36.2 and
    // 54.4 / 18.1 from the bars either side, all at least 51.2 apart): passed over for 13 of 25
    // (6381.4).
    const ConcreteSection col = rect_section(400.0, 400.0, concrete(30.0));
    ASSERT_GT(17.0 * bar_area(22.0), 6400.0);
    const ZoneSpec p = zone(Disposition::Peripheral, {22.0, 25.0}, MemberKind::column(0.0));
    const auto q = place_zone(col, p, 6300.0);
    ASSERT_TRUE(q.has_value()) << q.error().detail;
    EXPECT_DOUBLE_EQ(q->diameter, 25.0);
    EXPECT_EQ(q->layers[0].n_bars, 13u);
    expect_detailing_kept(*q, col, p);
    expect_refused(place_zone(col, zone(Disposition::Peripheral, {22.0}, MemberKind::column(0.0)), 6300.0),
                   "section non-dimensionnable: required steel 6300 cannot be placed within As,max 6400: every "
                   "layout of whole bars that fits exceeds it");
}

TEST(PeripheralRing, MovedTurnedAndReversedTheBarsFollowTheSection) {
    // The tee turned by 30 degrees about the origin and moved by 1e7: every bar is the turned and
    // moved image of the bar at the origin; the outline listed clockwise gives the same bars.
    const ZoneSpec z = zone(Disposition::Peripheral, {16.0, 20.0, 25.0});
    const auto r0 = place_zone(section(kTee, concrete(30.0)), z, 4000.0);
    ASSERT_TRUE(r0.has_value());
    const Point by{1.0e7, -0.5e7};
    const auto r1 = place_zone(section(turned(kTee, 30.0, by), concrete(30.0)), z, 4000.0);
    ASSERT_TRUE(r1.has_value());
    EXPECT_EQ(r1->diameter, r0->diameter);
    expect_points(all_positions(*r1), turned(all_positions(*r0), 30.0, by), 1e-8);
    // Listed clockwise from the same first vertex, the walk runs the other way from the same start.
    std::vector<Point> cw = kTee;
    std::reverse(cw.begin() + 1, cw.end());
    const auto r2 = place_zone(section(cw, concrete(30.0)), z, 4000.0);
    ASSERT_TRUE(r2.has_value());
    expect_same_set(all_positions(*r2), all_positions(*r0), 1e-9);
}

TEST(PlacementSweep, EveryBarPlacedKeepsTheCoverTheSpacingAndAsMax) {
    // Outlines convex and not, turned, with voids near and far, under every disposition, wall
    // mode, several catalogues, layer budgets and bundles and areas: every placement that comes
    // back keeps V from every face, the pitch in a layer, the clear distance between layers and
    // As,max, and carries the area asked; every refusal is a design refusal.
    std::vector<std::pair<std::vector<Point>, std::vector<std::vector<Point>>>> outlines;
    const auto polygon = [](int sides, double radius, double phase) {
        std::vector<Point> ring;
        for (int k = 0; k < sides; ++k) {
            const double a = 2.0 * std::numbers::pi * k / sides + phase;
            ring.push_back({radius * std::cos(a), radius * std::sin(a)});
        }
        return ring;
    };
    std::vector<Point> cw = rect_points(0, 0, 300, 500);
    std::reverse(cw.begin(), cw.end());
    outlines.push_back({rect_points(0, 0, 300, 500), {}});
    outlines.push_back({cw, {}});
    outlines.push_back({rect_points(0, 0, 400, 400), {}});
    outlines.push_back({rect_points(0, 0, 1200, 250), {}});
    outlines.push_back({rect_points(0, 0, 160, 600), {}});
    outlines.push_back({kTee, {}});
    outlines.push_back({turned(kTee, 90.0, {5000.0, -300.0}), {}});
    outlines.push_back({turned(kTee, 37.0, {1.0e6, 2.0e6}), {}});
    outlines.push_back({kTrapezoid, {}});
    outlines.push_back({polygon(6, 300.0, 0.0), {}});
    outlines.push_back({polygon(8, 300.0, std::numbers::pi / 8), {}});
    outlines.push_back({polygon(32, 400.0, 0.1), {}});
    outlines.push_back({{{0, 0}, {600, 0}, {600, 200}, {200, 200}, {200, 600}, {0, 600}}, {}});
    outlines.push_back({{{0, 0}, {400, 0}, {400, 100}, {250, 100}, {250, 500}, {400, 500}, {400, 600}, {0, 600},
                         {0, 500}, {150, 500}, {150, 100}, {0, 100}},
                        {}});
    outlines.push_back({rect_points(0, 0, 1000, 800), {rect_points(300, 80, 700, 700)}});
    outlines.push_back({rect_points(0, 0, 800, 800), {rect_points(200, 200, 600, 600)}});
    outlines.push_back({rect_points(0, 0, 1200, 600), {rect_points(150, 150, 450, 450), rect_points(750, 150, 1050, 450)}});

    const std::vector<std::vector<double>> catalogues{{20.0, 25.0}, {6, 8, 10, 12, 14, 16, 20, 25, 32}, {8.0}, {32.0}};
    std::size_t placed = 0, refused = 0, bars = 0;
    for (const auto& [outer, holes] : outlines) {
        ConcreteSection s = section(outer, concrete(30.0));
        s.holes = holes;
        const double a_c = std::fabs(shoelace(outer)) - [&] {
            double h = 0.0;
            for (const auto& ring : holes) h += std::fabs(shoelace(ring));
            return h;
        }();
        for (const Disposition d : {Disposition::Top, Disposition::Bottom, Disposition::Side, Disposition::Peripheral}) {
            for (const WallMode mode : {WallMode::Stricte, WallMode::Parois}) {
                if (mode == WallMode::Parois && (holes.empty() || d == Disposition::Peripheral)) continue;
                for (const auto& catalogue : catalogues) {
                    for (const std::uint64_t layers : {1u, 2u, 3u}) {
                        for (const std::uint64_t bundle : {1u, 2u}) {
                            for (const double area : {200.0, 800.0, 1600.0, 3000.0, 6000.0}) {
                                ZoneSpec z = zone(d, catalogue);
                                z.mode = mode;
                                z.lits.max_layers = layers;
                                z.bundle = bundle;
                                const auto r = place_zone(s, z, area);
                                if (!r) {
                                    ++refused;
                                    EXPECT_EQ(r.error().kind, ErrorKind::UnsupportedOperation);
                                    const std::string& why = r.error().detail;
                                    EXPECT_TRUE(why.starts_with("section non-dimensionnable: ") ||
                                                why.starts_with("no face matches"))
                                        << why;
                                    continue;
                                }
                                ++placed;
                                SCOPED_TRACE(::testing::Message() << "outline " << outer.size() << " vertices, holes "
                                                                  << holes.size() << ", disposition "
                                                                  << static_cast<int>(d) << ", area " << area);
                                expect_detailing_kept(*r, s, z);
                                EXPECT_GE(r->area_placed, area);
                                EXPECT_LE(r->area_placed, 0.04 * a_c * (1 + 1e-12));
                                for (const BarLayout& l : r->layers) bars += l.n_bars;
                            }
                        }
                    }
                }
            }
        }
    }
    // The counts of the sweep, for the record.
    std::cout << "placement sweep: " << placed << " placements of " << bars << " bar positions checked, " << refused
              << " refused\n";
    EXPECT_GT(placed, 0u);
}
