// The long concrete-section calls stopped at the caller's request: the diagrams, the
// moment-curvature curve, the justification, the zone sizing, the placement and the phase
// sequence end in Interrupted when the check fires, and a check that never fires changes none
// of their results.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "../interrupt_testing.hpp"
#include "rc_fixtures.hpp"
#include "tavrix/rc/curvature.hpp"
#include "tavrix/rc/ec2/placement.hpp"
#include "tavrix/rc/ec2/sizing.hpp"
#include "tavrix/rc/interaction.hpp"
#include "tavrix/rc/justification.hpp"
#include "tavrix/rc/losses.hpp"
#include "tavrix/rc/nm_interaction.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;
using tavrix::testing::expect_stoppable;
using tavrix::testing::Trigger;
using tavrix::testing::under;

namespace {

// Area of one 25 mm bar, π·25²/4 ≈ 490.9 mm², shared by all eight bars of the beam.
const double kBar25 = std::numbers::pi * 25 * 25 / 4;

// 300 x 600 C30/37 with four 25 mm bars at y = 60 (zone "bottom") and four at y = 540 ("top"),
// and one bonded strand at (150, 100).
ConcreteSection beam() {
    ConcreteSection s = rect_section(300, 600, concrete(30));
    // Bars are appended in order, so the y = 60 row takes indices 0 to 3 at x = 45, 115, 185, 255,
    // and the y = 540 row takes 4 to 7; the zones below depend on this numbering.
    for (const double y : {60.0, 540.0})
        for (int i = 0; i < 4; ++i) add_bar(s, 45 + 70.0 * i, y, kBar25, b500());
    // The only tendon, index 0, is the one that tensioned() and the phase-sequence check read.
    add_tendon(s, 150, 100, 150.0, y1860());
    s.add_zone("bottom", {0, 1, 2, 3}, true);
    s.add_zone("top", {4, 5, 6, 7}, true);
    return s;
}

// One TendonPrestress entry, matching the single tendon that beam() adds.
PrestressState tensioned() {
    PrestressState state;
    state.tendons = {TendonPrestress{1000.0, 1.0}};
    return state;
}

// Exact equality on whole vectors: a run whose check never fires must reproduce the uninterrupted
// result value for value, not just within a tolerance.
void expect_same_nm(const MomentInteraction& a, const MomentInteraction& b) {
    EXPECT_EQ(a.n, b.n);
    EXPECT_EQ(a.m, b.m);
}

void expect_same_curve(const MomentCurvature& a, const MomentCurvature& b) {
    EXPECT_EQ(a.kappa, b.kappa);
    EXPECT_EQ(a.moment, b.moment);
}

// The diagram sweeps run on the pool: the calling thread's share of the polls changes from run
// to run, so they are stopped at their first poll only.
constexpr bool kPooled = false;

}  // namespace

TEST(InterruptedRcCalls, InteractionDiagrams) {
    const ConcreteSection s = beam();
    // These sweeps pass kPooled, so expect_stoppable stops them at their first poll only.
    expect_stoppable([&](Stop stop) { return interaction::biaxial_inner(s, 200, std::nullopt, -1e5, stop); },
                     [](const BiaxialDiagram& a, const BiaxialDiagram& b) {
                         EXPECT_EQ(a.m_x, b.m_x);
                         EXPECT_EQ(a.m_y, b.m_y);
                     },
                     kPooled);
    expect_stoppable([&](Stop stop) { return interaction::moment_interaction_inner(s, 2000, std::nullopt, 0.3, stop); },
                     expect_same_nm, kPooled);
    expect_stoppable([&](Stop stop) { return interaction::bounded_strain_interaction(s, 2000, 0.3, stop); },
                     expect_same_nm, kPooled);
}

TEST(InterruptedRcCalls, MomentCurvature) {
    const ConcreteSection s = beam();
    // Unlike the diagram sweeps, no third argument is passed, so this call and the prestressed one
    // use expect_stoppable's default.
    expect_stoppable([&](Stop stop) { return curvature::moment_curvature(s, 100, 0.0, -1e5, stop); },
                     expect_same_curve);
    const PrestressState state = tensioned();
    expect_stoppable(
        [&](Stop stop) { return curvature::moment_curvature_prestressed(s, 100, state, 0.0, -1e5, stop); },
        expect_same_curve);
}

TEST(InterruptedRcCalls, Justification) {
    const ConcreteSection s = beam();
    Sollicitation set;
    set.name = "deck";
    set.frame = EffortFrame{EffortFrame::Kind::Explicit};
    // This builds 40 actions, a permanent and a variable one for each k from 0 to 19; for example,
    // k = 19 gives N = -1.9e5 and M = 1.9e8. The justification therefore has many combinations to
    // work through, which gives it polls to stop at.
    for (int k = 0; k < 20; ++k) {
        Action g = action(Nature::Permanent, -1e4 * k, 1e7 * k, 0.0, Uls{}, Situation::Service, "g");
        // Only the permanent actions are marked pre_weighted; the variable ones keep the default.
        g.pre_weighted = true;
        set.actions.push_back(g);
        set.actions.push_back(action(Nature::Variable, 0.0, 1e6, 0.0, Uls{}, Situation::Service, "q"));
    }
    JustifyOptions options;
    options.n_points = 48;
    const auto same = [](const JustificationResult& a, const JustificationResult& b) {
        // Comparing the sizes first stops the loop from indexing past the end of the shorter
        // verdict list.
        ASSERT_EQ(a.verdicts.size(), b.verdicts.size());
        for (std::size_t i = 0; i < a.verdicts.size(); ++i) EXPECT_EQ(a.verdicts[i].ratio, b.verdicts[i].ratio);
    };
    expect_stoppable([&](Stop stop) { return justify_inner(s, set, options, std::nullopt, stop); }, same, kPooled);
    const PrestressAction total{.n = -1.5e5};
    expect_stoppable(
        [&](Stop stop) {
            auto r = justify_total_prestress(s, set, tensioned(), Reconciliation{}, total, options, stop);
            // The pair's first member is kept so the same comparator serves both calls. The error
            // is forwarded unchanged so that an Interrupted outcome still reaches
            // expect_stoppable.
            return r ? Result<JustificationResult>(r->first) : std::unexpected(r.error());
        },
        same, kPooled);
}

TEST(InterruptedRcCalls, ZoneSizing) {
    const ConcreteSection s = beam();
    // Two targets of opposite sign in m_x, and the second also carries n and m_y.
    const std::vector<ec2::SizingTarget> targets{{"sag", {.m_x = -300e6}},
                                                 {"hog", {.n = -1e5, .m_x = 250e6, .m_y = 2e6}}};
    const ec2::SizingOptions options = ec2::SizingOptions::eurocode(s);
    expect_stoppable([&](Stop stop) { return ec2::size_zones_inner(s, targets, options, std::nullopt, nullptr, stop); },
                     [](const ec2::ZoneSizingResult& a, const ec2::ZoneSizingResult& b) {
                         EXPECT_EQ(a.per_zone, b.per_zone);
                         EXPECT_EQ(a.iterations, b.iterations);
                     });
}

TEST(InterruptedRcCalls, PlacementOnFacesAndAroundThePerimeter) {
    ConcreteSection s = rect_section(300, 500, concrete(30));
    std::vector<double> catalogue;
    // This catalogue holds 40 diameters, 6 mm to 45 mm in 1 mm steps.
    for (int k = 0; k < 40; ++k) catalogue.push_back(6.0 + k);
    // Both dispositions run on the same s, and each iteration's final check relies on place_into
    // never having left a bar behind.
    for (const ec2::Disposition d : {ec2::Disposition::Bottom, ec2::Disposition::Peripheral}) {
        ec2::ZoneSpec zone;
        zone.disposition = d;
        zone.catalogue = catalogue;
        zone.material = b500();
        zone.member = ec2::MemberKind::beam(0, 0);
        zone.lits.max_layers = 3;
        // Enough steel that the small diameters do not fit: the escalation polls along the way.
        expect_stoppable([&](Stop stop) { return ec2::place_zone(s, zone, 3000.0, stop); },
                         [](const ec2::PlacementResult& a, const ec2::PlacementResult& b) {
                             EXPECT_EQ(a.diameter, b.diameter);
                             ASSERT_EQ(a.layers.size(), b.layers.size());
                             for (std::size_t i = 0; i < a.layers.size(); ++i)
                                 EXPECT_EQ(a.layers[i].positions, b.layers[i].positions);
                         });
        // An interrupted place_into adds no bar.
        Trigger firing{1};
        const auto placed = under(firing, [&](Stop stop) { return ec2::place_into(s, zone, 3000.0, stop); });
        ASSERT_FALSE(placed);
        EXPECT_EQ(placed.error().kind, ErrorKind::Interrupted);
        // The rectangle was built with no bars, so an empty list shows that nothing was appended
        // before the stop.
        EXPECT_TRUE(s.bars.empty());
    }
}

// A finely drawn outline has many faces, each cut against its neighbours: one diameter takes a
// while, so the faces are polled within it, not only between diameters.
TEST(InterruptedRcCalls, PlacementOnTheFacesOfAFinelyDrawnOutlineStopsWithinADiameter) {
    std::vector<Point> ring;
    // This traces a circle of radius 2000 through 4000 vertices, one edge per face to be cut.
    for (int k = 0; k < 4000; ++k) {
        const double a = 2.0 * std::numbers::pi * k / 4000.0;
        ring.push_back({2000.0 * std::cos(a), 2000.0 * std::sin(a)});
    }
    const ConcreteSection s = section(ring, concrete(30));
    ec2::ZoneSpec zone;
    zone.disposition = ec2::Disposition::Bottom;
    // With a single diameter in the catalogue, any stop necessarily happens inside that diameter's
    // work.
    zone.catalogue = {12.0};
    zone.material = b500();
    zone.member = ec2::MemberKind::beam(0, 0);
    // Firing at poll 2 and at poll 50 shows that polls occur repeatedly within the faces, not once
    // per diameter.
    for (const int fire_at : {2, 50}) {
        Trigger firing{fire_at};
        const auto placed = under(firing, [&](Stop stop) { return ec2::place_zone(s, zone, 3000.0, stop); });
        ASSERT_FALSE(placed);
        EXPECT_EQ(placed.error().kind, ErrorKind::Interrupted) << placed.error().message();
        // The poll count equals the firing point, which shows that the call returned at the poll
        // that fired and made no further polls.
        EXPECT_EQ(firing.runs, fire_at);
    }
}

TEST(InterruptedRcCalls, PhaseSequence) {
    const ConcreteSection s = beam();
    const losses::LossModel model{TimeDependent{30.0, 70.0, 200.0}, RelaxationClass::Class2, {}};
    std::vector<double> ages;
    // This gives 50 ages, from 30 to 520 in steps of 10, so the sequence has many phases to stop
    // between.
    for (int k = 0; k < 50; ++k) ages.push_back(30.0 + 10.0 * k);
    expect_stoppable([&](Stop stop) { return losses::phase_sequence(s, tensioned(), model, ages, 28.0, 7.0, stop); },
                     [](const std::vector<PhaseState>& a, const std::vector<PhaseState>& b) {
                         ASSERT_EQ(a.size(), b.size());
                         // Only tendon 0's tension is compared for each phase, since it is the
                         // beam's only tendon.
                         for (std::size_t i = 0; i < a.size(); ++i)
                             EXPECT_EQ(a[i].state.tendons[0].tension, b[i].state.tendons[0].tension);
                     });
}
