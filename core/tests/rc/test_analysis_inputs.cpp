// What no analysis of a concrete section can carry: an effort that is not a number, refused by
// every engine entry that takes a target, and a bar or tendon whose area, position or duct is not
// a finite number, refused by every analysis that reads them. The refusals come before any work,
// so that nothing answers at another axial force or with an infinite bar.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "rc_fixtures.hpp"
#include "tavrix/rc/curvature.hpp"
#include "tavrix/rc/ec2/shear.hpp"
#include "tavrix/rc/ec2/sizing.hpp"
#include "tavrix/rc/efforts.hpp"
#include "tavrix/rc/equilibrium.hpp"
#include "tavrix/rc/interaction.hpp"
#include "tavrix/rc/justification.hpp"
#include "tavrix/rc/nm_interaction.hpp"
#include "tavrix/rc/stress.hpp"
#include "tavrix/rc/ultimate.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// 300 x 600, C30, four 490 mm2 bars at y = 60 (bars 0 to 3) in one dimensionable zone.
ConcreteSection beam() {
    ConcreteSection s = rect_section(300, 600, concrete(30));
    for (int i = 0; i < 4; ++i) add_bar(s, 45.0 + 70.0 * i, 60.0, 490.0, b500());
    s.add_zone("bottom", {0, 1, 2, 3}, true);
    return s;
}

ec2::ShearInput shear_of(double v_ed) {
    ec2::ShearInput in;
    in.v_ed = v_ed;
    return in;
}

void expect_refused(const Result<void>& r, const std::string& detail) {
    ASSERT_FALSE(r.has_value()) << detail;
    EXPECT_EQ(r.error().kind, ErrorKind::UnsupportedOperation);
    EXPECT_EQ(r.error().detail, detail);
}

template <class T>
void expect_refused(const Result<T>& r, const std::string& detail) {
    ASSERT_FALSE(r.has_value()) << detail;
    EXPECT_EQ(r.error().message(), "unsupported operation: " + detail);
}

}  // namespace

// ---- the two refusals

TEST(EffortCheck, NamesTheFirstComponentThatIsNotANumberInTheOrderNMxMy) {
    EXPECT_TRUE(check_effort(Effort{}).has_value());
    EXPECT_TRUE(check_effort({.n = kInf, .m_x = 1e300, .m_y = -kInf}).has_value());  // infinities are numbers
    expect_refused(check_effort({.n = kNaN, .m_x = kNaN, .m_y = kNaN}), "target n is not a number");
    expect_refused(check_effort({.n = 1.0, .m_x = kNaN, .m_y = kNaN}), "target m_x is not a number");
    expect_refused(check_effort({.n = 1.0, .m_x = 2.0, .m_y = kNaN}), "target m_y is not a number");
    expect_refused(check_effort({.n = 1.0, .m_x = kNaN, .m_y = 2.0}, "action 'g1'"), "action 'g1' m_x is not a number");
    EXPECT_TRUE(check_axial(-kInf).has_value());
    expect_refused(check_axial(kNaN), "target n is not a number");
}

TEST(SteelCheck, NamesTheFirstBadBarThenTheFirstBadTendonCountingFromZero) {
    ConcreteSection s = beam();
    // Zero, negative and huge values are stored and integrated as they are.
    add_bar(s, -1e300, 0.0, -5.0, b500());
    add_tendon(s, 0.0, 1e300, 0.0, y1860(), -10.0);
    EXPECT_TRUE(s.check_steel().has_value());

    struct Case {
        std::function<void(ConcreteSection&)> spoil;
        std::string detail;
    } cases[] = {
        {[](ConcreteSection& c) { c.bars[4].area = kInf; }, "bar 4 has an area that is not a finite number"},
        {[](ConcreteSection& c) { c.bars[2].area = -kInf; }, "bar 2 has an area that is not a finite number"},
        {[](ConcreteSection& c) { c.bars[0].area = kNaN; }, "bar 0 has an area that is not a finite number"},
        {[](ConcreteSection& c) { c.bars[3].x = kNaN; }, "bar 3 has a position that is not a finite number"},
        {[](ConcreteSection& c) { c.bars[4].y = -kInf; }, "bar 4 has a position that is not a finite number"},
        {[](ConcreteSection& c) { c.tendons[0].area = kNaN; }, "tendon 0 has an area that is not a finite number"},
        {[](ConcreteSection& c) { c.tendons[0].x = kInf; }, "tendon 0 has a position that is not a finite number"},
        {[](ConcreteSection& c) { c.tendons[0].duct_dia = kNaN; },
         "tendon 0 has a duct diameter that is not a finite number"},
        {[](ConcreteSection& c) { c.tendons[0].duct_dia = kInf; },
         "tendon 0 has a duct diameter that is not a finite number"},
        // The area of a bar before its position, a bar before any tendon.
        {[](ConcreteSection& c) { c.bars[1].x = kNaN, c.bars[1].area = kInf; },
         "bar 1 has an area that is not a finite number"},
        {[](ConcreteSection& c) { c.tendons[0].area = kNaN, c.bars[4].x = kInf; },
         "bar 4 has a position that is not a finite number"},
    };
    for (const Case& c : cases) {
        ConcreteSection spoiled = s;
        c.spoil(spoiled);
        expect_refused(spoiled.check_steel(), c.detail);
    }
}

// ---- every entry that takes a target

TEST(AnalysisInputs, EveryEntryThatTakesATargetRefusesAComponentThatIsNotANumber) {
    const ConcreteSection s = beam();
    const PrestressState state = *PrestressState::zeros(0);
    // -100 kN and -100 kN.m about x, with one component replaced.
    const auto with = [](double Effort::*component) {
        Effort t{.n = -1e5, .m_x = -1e8};
        t.*component = kNaN;
        return t;
    };
    const std::pair<const char*, double Effort::*> components[] = {
        {"n", &Effort::n}, {"m_y", &Effort::m_y}, {"m_x", &Effort::m_x}};
    for (const auto& [name, component] : components) {
        SCOPED_TRACE(name);
        const Effort t = with(component);
        const std::string detail = std::string("target ") + name + " is not a number";
        expect_refused(equilibrium::solve_plane_inner(s, t, {}, std::nullopt), detail);
        expect_refused(stress::nonlinear_stress(s, t), detail);
        expect_refused(stress::elastic_cracked_stress(s, t), detail);
        expect_refused(stress::elastic_uncracked_stress(s, t), detail);
        expect_refused(stress::elastic_cracked_stress_prestressed(s, t, state, {}, 0.0), detail);
        expect_refused(ec2::size_reinforcement(s, t, 0.0), detail);
        expect_refused(ec2::size_reinforcement_prestressed(s, t, state, {}, 0.0), detail);
        const std::vector<ec2::SizingTarget> targets{{"ok", {.n = -1e5, .m_x = -1e8}}, {"ELU2", t}};
        expect_refused(ec2::size_zones_inner(s, targets, ec2::SizingOptions{}, std::nullopt),
                       std::string("target 'ELU2' ") + name + " is not a number");
        Sollicitation set;
        set.name = "deck";
        set.actions.push_back(action(Nature::Permanent, -1e5, -1e8, 0.0, Uls{}, Situation::Service, "g1"));
        set.actions.push_back(action(Nature::Variable, t.n, t.m_x, t.m_y, Uls{}));
        expect_refused(justify_inner(s, set, JustifyOptions{}, std::nullopt),
                       std::string("action 'Q' ") + name + " is not a number");
    }
    const std::string axial = "target n is not a number";
    expect_refused(ultimate::ultimate_bending_inner(s, std::nullopt, 0.0, kNaN), axial);
    expect_refused(interaction::biaxial_inner(s, 24, std::nullopt, kNaN), axial);
    expect_refused(equilibrium::solve_axial_inner(s, std::nullopt, 0.0, 1e-6, kNaN), axial);
    expect_refused(curvature::moment_curvature(s, 10, 0.0, kNaN), axial);
    // An orientation that is not a number keeps the error it always had.
    const auto turned = ultimate::ultimate_bending_inner(s, std::nullopt, kNaN, 0.0);
    ASSERT_FALSE(turned.has_value());
    EXPECT_EQ(turned.error().message(), "degenerate polygon: zero-depth section");
}

// ---- every analysis that reads the steel

TEST(AnalysisInputs, EveryAnalysisThatReadsTheSteelRefusesABarOrTendonThatIsNotFinite) {
    struct Case {
        std::function<void(ConcreteSection&)> spoil;
        std::string detail;
    } cases[] = {
        {[](ConcreteSection& c) { add_bar(c, 50, 50, kInf, b500()); }, "bar 4 has an area that is not a finite number"},
        {[](ConcreteSection& c) { add_bar(c, kNaN, 50, 200, b500()); },
         "bar 4 has a position that is not a finite number"},
        {[](ConcreteSection& c) { add_tendon(c, 150, 100, kNaN, y1860()); },
         "tendon 0 has an area that is not a finite number"},
        {[](ConcreteSection& c) { add_tendon(c, 150, kInf, 600, y1860()); },
         "tendon 0 has a position that is not a finite number"},
        {[](ConcreteSection& c) { add_tendon(c, 150, 100, 600, y1860(), kNaN); },
         "tendon 0 has a duct diameter that is not a finite number"},
    };
    const Effort target{.n = -1e5, .m_x = -1e8};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        ConcreteSection s = beam();
        c.spoil(s);
        const PrestressState state = *PrestressState::zeros(s.tendons.size());
        const std::vector<ResolvedTendon> resolved = resolve(s, state);
        const std::span<const ResolvedTendon> tendons(resolved);
        expect_refused(ultimate::ultimate_bending_inner(s, std::nullopt, 0.0, -1e5), c.detail);
        expect_refused(ultimate::ultimate_bending_inner(s, tendons, 0.0, -1e5), c.detail);
        expect_refused(interaction::biaxial_inner(s, 24, std::nullopt, -1e5), c.detail);
        expect_refused(interaction::biaxial_inner(s, 24, tendons, -1e5), c.detail);
        expect_refused(interaction::moment_interaction_inner(s, 30, std::nullopt, 0.0), c.detail);
        expect_refused(interaction::bounded_strain_interaction(s, 30, 0.0), c.detail);
        expect_refused(curvature::moment_curvature_prestressed(s, 10, state, 0.0, -1e5), c.detail);
        expect_refused(equilibrium::solve_axial_inner(s, tendons, 0.0, 1e-6, -1e5), c.detail);
        expect_refused(stress::nonlinear_stress(s, target), c.detail);
        expect_refused(stress::elastic_uncracked_stress_prestressed(s, target, state, {}, 0.0), c.detail);
        expect_refused(ec2::shear_inner(s, ec2::Ec2Params{}, shear_of(1e5), 0.0), c.detail);
        expect_refused(ec2::principal_tensile(s, 1e5, 0.0, 0.0), c.detail);
        expect_refused(ec2::size_reinforcement(s, target, 0.0), c.detail);
        expect_refused(ec2::size_zones_inner(s, std::vector<ec2::SizingTarget>{{"t", target}}, ec2::SizingOptions{},
                                             std::nullopt),
                       c.detail);
        Sollicitation set;
        set.name = "deck";
        set.actions.push_back(action(Nature::Permanent, -1e5, -1e8, 0.0, Uls{}, Situation::Service, "g1"));
        expect_refused(justify_inner(s, set, JustifyOptions{}, std::nullopt), c.detail);
        expect_refused(justify_inner(s, set, JustifyOptions{}, PrestressInput{state, {}}), c.detail);
        expect_refused(justify_total_prestress(s, set, state, {}, PrestressAction{}, JustifyOptions{}), c.detail);
    }
}

TEST(AnalysisInputs, TheSameSectionWithFiniteSteelIsAnswered) {
    // The fixtures are sound: what the tests above refuse comes from the one spoiled value.
    ConcreteSection s = beam();
    add_tendon(s, 150, 100, 600, y1860(), 60.0);
    EXPECT_TRUE(ultimate::ultimate_bending_inner(s, std::nullopt, 0.0, -1e5).has_value());
    EXPECT_TRUE(stress::nonlinear_stress(s, {.n = -1e5, .m_x = -1e8}).has_value());
    EXPECT_TRUE(ec2::shear_inner(s, ec2::Ec2Params{}, shear_of(1e5), 0.0).has_value());
    EXPECT_TRUE(ec2::size_reinforcement(s, {.n = -1e5, .m_x = -1e8}, 0.0).has_value());
}
