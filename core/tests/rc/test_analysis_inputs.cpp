// What no analysis of a concrete section can carry: an effort that is not a finite number,
// refused by every engine entry that takes a target, and a section that ConcreteSection::check
// refuses (its own table is test_section_check.cpp), refused by every analysis that reads it.
// The refusals come before any work, so that nothing answers at another axial force, with an
// infinite bar or with a bar outside the concrete.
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
#include "tavrix/rc/ec2/justify.hpp"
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

TEST(EffortCheck, NamesTheFirstComponentThatIsNotAFiniteNumberInTheOrderNMxMy) {
    EXPECT_TRUE(check_effort(Effort{}).has_value());
    EXPECT_TRUE(check_effort({.n = -1e300, .m_x = 1e300, .m_y = 0.0}).has_value());
    expect_refused(check_effort({.n = kNaN, .m_x = kNaN, .m_y = kNaN}), "target n is not a finite number");
    expect_refused(check_effort({.n = kInf, .m_x = 0.0, .m_y = 0.0}), "target n is not a finite number");
    expect_refused(check_effort({.n = 1.0, .m_x = -kInf, .m_y = kNaN}), "target m_x is not a finite number");
    expect_refused(check_effort({.n = 1.0, .m_x = 2.0, .m_y = kInf}), "target m_y is not a finite number");
    expect_refused(check_effort({.n = 1.0, .m_x = kNaN, .m_y = 2.0}, "action 'g1'"),
                   "action 'g1' m_x is not a finite number");
    expect_refused(check_axial(-kInf), "target n is not a finite number");
    expect_refused(check_axial(kNaN), "target n is not a finite number");
}

// ---- every entry that takes a target

TEST(AnalysisInputs, EveryEntryThatTakesATargetRefusesAComponentThatIsNotANumber) {
    const ConcreteSection s = beam();
    const PrestressState state = *PrestressState::zeros(0);
    // -100 kN and -100 kN.m about x, with one component replaced by NaN or an infinity.
    const auto with = [](double Effort::*component, double value) {
        Effort t{.n = -1e5, .m_x = -1e8};
        t.*component = value;
        return t;
    };
    const std::pair<const char*, double Effort::*> components[] = {
        {"n", &Effort::n}, {"m_y", &Effort::m_y}, {"m_x", &Effort::m_x}};
    for (const auto& [name, component] : components)
    for (const double value : {kNaN, kInf, -kInf}) {
        SCOPED_TRACE(std::string(name) + " = " + std::to_string(value));
        const Effort t = with(component, value);
        const std::string detail = std::string("target ") + name + " is not a finite number";
        expect_refused(equilibrium::solve_plane_inner(s, t, {}, std::nullopt), detail);
        expect_refused(stress::nonlinear_stress(s, t), detail);
        expect_refused(stress::elastic_cracked_stress(s, t), detail);
        expect_refused(stress::elastic_uncracked_stress(s, t), detail);
        expect_refused(stress::elastic_cracked_stress_prestressed(s, t, state, {}, 0.0), detail);
        expect_refused(ec2::size_reinforcement(s, t, 0.0), detail);
        expect_refused(ec2::size_reinforcement_prestressed(s, t, state, {}, 0.0), detail);
        const std::vector<ec2::SizingTarget> targets{{"ok", {.n = -1e5, .m_x = -1e8}}, {"ELU2", t}};
        expect_refused(ec2::size_zones_inner(s, targets, ec2::SizingOptions{}, std::nullopt),
                       std::string("target 'ELU2' ") + name + " is not a finite number");
        Sollicitation set;
        set.name = "deck";
        set.actions.push_back(action(Nature::Permanent, -1e5, -1e8, 0.0, Uls{}, Situation::Service, "g1"));
        set.actions.push_back(action(Nature::Variable, t.n, t.m_x, t.m_y, Uls{}));
        expect_refused(justify_inner(s, set, JustifyOptions{}, std::nullopt),
                       std::string("action 'Q' ") + name + " is not a finite number");
        expect_refused(set.combine(), std::string("action 'Q' ") + name + " is not a finite number");
    }
    const std::string axial = "target n is not a finite number";
    for (const double n : {kNaN, kInf, -kInf}) {
        expect_refused(ultimate::ultimate_bending_inner(s, std::nullopt, 0.0, n), axial);
        expect_refused(interaction::biaxial_inner(s, 24, std::nullopt, n), axial);
        expect_refused(equilibrium::solve_axial_inner(s, std::nullopt, 0.0, 1e-6, n), axial);
        expect_refused(curvature::moment_curvature(s, 10, 0.0, n), axial);
    }
    // An orientation that is not a number keeps the error it always had.
    const auto turned = ultimate::ultimate_bending_inner(s, std::nullopt, kNaN, 0.0);
    ASSERT_FALSE(turned.has_value());
    EXPECT_EQ(turned.error().message(), "degenerate polygon: zero-depth section");
}

// ---- every analysis that reads the section

TEST(AnalysisInputs, EveryAnalysisThatReadsTheSectionRefusesItBeforeAnyWork) {
    struct Case {
        std::function<void(ConcreteSection&)> spoil;
        std::string message;
    } cases[] = {
        {[](ConcreteSection& c) { c.outer[2].y = kNaN; },
         "degenerate polygon: outer contour vertex 2 must be a finite point, got (300, NaN)"},
        {[](ConcreteSection& c) { c.outer.push_back({150, -100}); },
         "degenerate polygon: outer contour crosses itself (edges 0 and 3)"},
        {[](ConcreteSection& c) { c.add_hole(rect_points(400, 100, 450, 200)); },
         "degenerate polygon: hole 0 lies outside the outer contour"},
        {[](ConcreteSection& c) { add_bar(c, 50, 50, kInf, b500()); },
         "unsupported operation: bar 4 area must be a finite non-negative value, got inf"},
        {[](ConcreteSection& c) { add_bar(c, 50, 650, 200, b500()); },
         "unsupported operation: bar 4 at (50, 650) lies outside the concrete"},
        {[](ConcreteSection& c) { add_tendon(c, 150, 100, kNaN, y1860()); },
         "unsupported operation: tendon 0 area must be a finite number, got NaN"},
        {[](ConcreteSection& c) { add_tendon(c, 150, 100, 600, y1860(), kNaN); },
         "unsupported operation: tendon 0 duct diameter duct_dia must be a finite number, got NaN"},
    };
    const Effort target{.n = -1e5, .m_x = -1e8};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ConcreteSection s = beam();
        c.spoil(s);
        const PrestressState state = *PrestressState::zeros(s.tendons.size());
        const std::vector<ResolvedTendon> resolved = resolve(s, state);
        const std::span<const ResolvedTendon> tendons(resolved);
        const auto refused = [&](const auto& r) {
            ASSERT_FALSE(r.has_value());
            EXPECT_EQ(r.error().message(), c.message);
        };
        refused(ultimate::ultimate_bending_inner(s, std::nullopt, 0.0, -1e5));
        refused(ultimate::ultimate_bending_inner(s, tendons, 0.0, -1e5));
        refused(interaction::biaxial_inner(s, 24, std::nullopt, -1e5));
        refused(interaction::biaxial_inner(s, 24, tendons, -1e5));
        refused(interaction::moment_interaction_inner(s, 30, std::nullopt, 0.0));
        refused(interaction::bounded_strain_interaction(s, 30, 0.0));
        refused(curvature::moment_curvature_prestressed(s, 10, state, 0.0, -1e5));
        refused(equilibrium::solve_axial_inner(s, tendons, 0.0, 1e-6, -1e5));
        refused(equilibrium::solve_plane_inner(s, target, {}, std::nullopt));
        refused(stress::nonlinear_stress(s, target));
        refused(stress::elastic_uncracked_stress_prestressed(s, target, state, {}, 0.0));
        refused(ec2::sls_stress(s, ec2::Ec2Params{}, target, SlsCombination::Characteristic, true));
        refused(ec2::crack_width_section(s, target, 0.4, 0.3, ec2::Ec2Params{}));
        refused(ec2::fatigue(s, target, nullptr, ec2::FatigueDirection::Both, std::nullopt, {}, 0.0));
        refused(ec2::brittle_failure(s, state));
        refused(ec2::pivot3(s, 0.0, -1e5, nullptr));
        refused(ec2::shear_inner(s, ec2::Ec2Params{}, shear_of(1e5), 0.0));
        refused(ec2::principal_tensile(s, 1e5, 0.0, 0.0));
        refused(ec2::effective_prestress(s, state));
        refused(ec2::size_reinforcement(s, target, 0.0));
        refused(ec2::m_a_column(s, std::vector<std::size_t>{0}, {-0.001, 0.0, 1e-5}));
        refused(ec2::size_zones_inner(s, std::vector<ec2::SizingTarget>{{"t", target}}, ec2::SizingOptions{},
                                      std::nullopt));
        Sollicitation set;
        set.name = "deck";
        set.actions.push_back(action(Nature::Permanent, -1e5, -1e8, 0.0, Uls{}, Situation::Service, "g1"));
        refused(justify_inner(s, set, JustifyOptions{}, std::nullopt));
        refused(justify_inner(s, set, JustifyOptions{}, PrestressInput{state, {}}));
        refused(justify_total_prestress(s, set, state, {}, PrestressAction{}, JustifyOptions{}));
    }
}

TEST(AnalysisInputs, TheUnspoiledSectionIsAnswered) {
    // The fixtures are sound: what the tests above refuse comes from the one spoiled value.
    ConcreteSection s = beam();
    add_tendon(s, 150, 100, 600, y1860(), 60.0);
    EXPECT_TRUE(ultimate::ultimate_bending_inner(s, std::nullopt, 0.0, -1e5).has_value());
    EXPECT_TRUE(stress::nonlinear_stress(s, {.n = -1e5, .m_x = -1e8}).has_value());
    EXPECT_TRUE(ec2::shear_inner(s, ec2::Ec2Params{}, shear_of(1e5), 0.0).has_value());
    EXPECT_TRUE(ec2::size_reinforcement(s, {.n = -1e5, .m_x = -1e8}, 0.0).has_value());
}
