// Justification of a section against the combinations of an action set, at the ultimate limit
// state against the hand pivot-B moment of the anchor beam, at the service limit state against
// the cracked-section formulas and EN 1992-1-1 Eq 7.8 to 7.11 written out here; the effort
// frame, the report and the total-prestress mode.
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "rc_fixtures.hpp"
#include "tavrix/rc/ec2/factors.hpp"
#include "tavrix/rc/equilibrium.hpp"
#include "tavrix/rc/justification.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kBar25 = kPi * 25 * 25 / 4;
const double kAs = 4 * kBar25;
const double kFyd = 500 / 1.15;

// The anchor beam, 300 x 600 C30/37, four 25 mm bars at y = 60 and four at y = 540, unconfined:
// whichever layer is compressed carries nothing, so either way M_Rd is the hand pivot-B value.
ConcreteSection anchor(const material::SteelMaterial& steel = b500()) {
    ConcreteSection s = rect_section(300, 600, concrete(30));
    for (double y : {60.0, 540.0})
        for (int i = 0; i < 4; ++i) add_bar(s, 45 + 70.0 * i, y, kBar25, steel);
    return s;
}

double m_rd_hand() {
    const double x = kAs * kFyd / (17.0 / 21.0 * 300 * 20.0);
    return kAs * kFyd * (540 - 99.0 / 238.0 * x);
}

// A set of pre-weighted permanent actions (factor 1: the combinations are the actions).
Sollicitation set_of(std::initializer_list<std::array<double, 3>> efforts, LimitState ls = Uls{},
                     EffortFrame frame = EffortFrame{EffortFrame::Kind::Explicit}) {
    Sollicitation set;
    set.name = "test";
    set.frame = frame;
    int k = 0;
    for (const auto& [n, m_x, m_y] : efforts) {
        std::string label = "g";
        label += std::to_string(k++);
        // Each action in its own situation group keeps one combination per action.
        Action a = action(Nature::Permanent, n, m_x, m_y, ls, static_cast<Situation>(k % 3), std::move(label));
        a.pre_weighted = true;
        set.actions.push_back(a);
    }
    return set;
}

JustificationResult run(const ConcreteSection& s, const Sollicitation& set, JustifyOptions o = {}) {
    auto r = justify_inner(s, set, o, std::nullopt);
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message());
    return r ? *r : JustificationResult{};
}

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

}  // namespace

TEST(JustifyUls, RatioIsTheMomentOverTheHandResistanceAlongItsRay) {
    const double m_rd = m_rd_hand();
    const auto r = run(anchor(), set_of({{0, 0.5 * m_rd, 0}, {0, -1.2 * m_rd, 0}, {0, 0, 0}}));
    ASSERT_EQ(r.verdicts.size(), 3u);
    const EffortVerdict& half = r.verdicts[0];
    EXPECT_NEAR(half.ratio, 0.5, 1e-6);
    EXPECT_NEAR(half.delta_m, -0.5 * m_rd, 1e-6 * m_rd);
    EXPECT_TRUE(half.equilibrium);
    EXPECT_TRUE(half.exceeded.empty());
    EXPECT_TRUE(half.justified);
    EXPECT_EQ(half.target, (Effort{.m_x = 0.5 * m_rd}));
    EXPECT_NEAR(r.verdicts[1].ratio, 1.2, 1e-6);
    EXPECT_FALSE(r.verdicts[1].justified);
    // A zero moment: ratio 0 and minus the reach along +m_x.
    EXPECT_EQ(r.verdicts[2].ratio, 0.0);
    EXPECT_NEAR(r.verdicts[2].delta_m, -m_rd, 1e-6 * m_rd);
    EXPECT_NEAR(r.max_ratio, 1.2, 1e-6);
    EXPECT_FALSE(r.justified);
}

TEST(JustifyUls, TheToleranceOfTheRatioSitsAtOnePlusOneMillionth) {
    const double m_rd = m_rd_hand();
    JustifyOptions o;
    o.non_bornees = true;
    o.n_points = 24;  // theta = -pi is a vertex on the +m_x axis: t = M_Rd exactly
    const auto r = run(anchor(), set_of({{0, 1.0000009 * m_rd, 0}, {0, 1.0000011 * m_rd, 0}}), o);
    EXPECT_TRUE(r.verdicts[0].justified);
    EXPECT_FALSE(r.verdicts[1].justified);
}

TEST(JustifyUls, HeldComponentRatiosAreClampedAtOne) {
    const double m_rd = m_rd_hand();
    JustifyOptions o;
    o.fixer = Fixer::Mx;
    // Held m_x = 0.3 M_Rd: a free m_y well inside reports at most 1, one far outside at least 1.
    const auto r = run(anchor(), set_of({{0, 0.3 * m_rd, 1e6}, {0, 0.3 * m_rd, 1e9}}), o);
    EXPECT_LE(r.verdicts[0].ratio, 1.0);
    EXPECT_LT(r.verdicts[0].ratio, 0.1);
    EXPECT_GE(r.verdicts[1].ratio, 1.0);
    o.fixer = Fixer::My;
    const auto q = run(anchor(), set_of({{0, 0.2 * m_rd, 1e6}, {0, 3 * m_rd, 1e6}}), o);
    EXPECT_NEAR(q.verdicts[0].ratio, 0.2, 1e-3);
    EXPECT_GE(q.verdicts[1].ratio, 1.0);
}

TEST(JustifyUls, StrainLimitsNameEveryBarByItsIndexAndPivotCOnlyWhenAsked) {
    // Hardening bars (eps_ud = 4.5 %) under a tension their yield force cannot carry without
    // passing eps_ud: the plane is found on the inclined branch, every bar is past its limit.
    const ConcreteSection s = anchor(b500(true));
    const double yield = 8 * kBar25 * kFyd;
    const double n = 8 * kBar25 * (kFyd + (1.08 * kFyd - kFyd) / (0.05 - kFyd / 200000) * (0.06 - kFyd / 200000));
    ASSERT_GT(n, yield);
    // Applied at the bars' centroid (150, 300): m_x = n y, m_y = n x about the origin.
    const auto r = run(s, set_of({{n, n * 300, n * 150}}));
    const EffortVerdict& v = r.verdicts[0];
    ASSERT_TRUE(v.equilibrium);
    EXPECT_TRUE(has(v.exceeded, "bar 3 (eps_ud)"));
    EXPECT_TRUE(has(v.exceeded, "bar 7 (eps_ud)"));
    EXPECT_FALSE(v.justified);
    // Confined bars carry compression up to their yield strain (2.17 per mille): a uniform
    // strain of 2.075 per mille, past eps_c2 = 2 per mille, carries f_cd A + 415 MPa on the bars.
    ConcreteSection held = anchor();
    for (Bar& b : held.bars) b.confined = true;
    const double nc = -(20.0 * 300 * 600 + 415.0 * 8 * kBar25);
    const auto c = run(held, set_of({{nc, nc * 300, nc * 150}}));
    ASSERT_TRUE(c.verdicts[0].equilibrium);
    EXPECT_TRUE(has(c.verdicts[0].exceeded, "pivot-C (centroid strain past eps_c2)"));
    JustifyOptions off;
    off.pivot_c = false;
    const auto d = run(held, set_of({{nc, nc * 300, nc * 150}}), off);
    ASSERT_TRUE(d.verdicts[0].equilibrium);
    EXPECT_FALSE(has(d.verdicts[0].exceeded, "pivot-C (centroid strain past eps_c2)"));
}

TEST(JustifyUls, BeyondTheCapacityTheRatioIsInfiniteInBothModes) {
    const auto r = run(anchor(), set_of({{-1e8, 0, 0}, {0, 1e6, 0}}));
    EXPECT_EQ(r.verdicts[0].ratio, kInf);
    EXPECT_EQ(r.verdicts[0].delta_m, kInf);
    EXPECT_FALSE(r.verdicts[0].justified);
    EXPECT_EQ(r.max_ratio, kInf);  // for good, though the later ratio is finite
    JustifyOptions o;
    o.non_bornees = true;
    EXPECT_FALSE(run(anchor(), set_of({{-1e8, 0, 0}}), o).verdicts[0].justified);
}

namespace {

// The single-layer beam of the service tests: 300 x 600, four 25 mm bars at y = 62.5 (d 537.5).
ConcreteSection service_beam(const material::SteelMaterial& steel = b500()) {
    ConcreteSection s = rect_section(300, 600, concrete(30));
    for (int i = 0; i < 4; ++i) add_bar(s, 45 + 70.0 * i, 62.5, kBar25, steel);
    return s;
}

struct Cracked {
    double sigma_c, sigma_s;
};

// The cracked transformed section in pure bending: b x^2 / 2 = alpha_e A_s (d - x),
// I_cr = b x^3 / 3 + alpha_e A_s (d - x)^2.
Cracked cracked_stresses(double m) {
    const double alpha_e = 200000 / concrete(30).e_cm, b = 300, d = 537.5;
    const double a = alpha_e * kAs;
    const double x = (-a + std::sqrt(a * a + 2 * b * a * d)) / b;
    const double i_cr = b * x * x * x / 3 + a * (d - x) * (d - x);
    return {m * x / i_cr, alpha_e * m * (d - x) / i_cr};
}

}  // namespace

TEST(JustifySls, CharacteristicRatioFromTheCrackedSection) {
    const double m = 200e6;
    const Cracked c = cracked_stresses(m);
    EXPECT_NEAR(c.sigma_c, 16.23, 0.01);  // the values quoted for alpha_e = 6.0908
    EXPECT_NEAR(c.sigma_s, 211.98, 0.02);
    const auto r = run(service_beam(), set_of({{0, -m, 0}}, Sls{true, SlsCombination::Characteristic}));
    const EffortVerdict& v = r.verdicts[0];
    EXPECT_NEAR(v.ratio, std::max(c.sigma_c / (0.6 * 30), c.sigma_s / (0.8 * 500)), 1e-6);
    EXPECT_TRUE(v.justified);
    EXPECT_TRUE(v.equilibrium);
    EXPECT_NEAR(v.delta_m, m * (1 - 1 / v.ratio), 1e-6 * m);
    EXPECT_TRUE(v.exceeded.empty());
}

namespace {

// EN 1992-1-1 Eq 7.8, 7.9 and 7.11 for the service beam's bottom bars, with the effective area
// h_c,eff = max(min(2.5 (h - d), h / 2), 0) and the cover to the bottom face less phi / 2.
double crack_width_hand(double sigma_s) {
    const double h = 600, d = 537.5, b = 300;
    const double h_c_eff = std::max(std::min(2.5 * (h - d), h / 2), 0.0);
    const double rho = kAs / (b * h_c_eff);
    const double cover = 62.5 - 25.0 / 2;
    const double s_r_max = 3.4 * cover + 0.8 * 0.5 * 0.425 * 25.0 / rho;
    const double f_ct = 0.3 * std::pow(30.0, 2.0 / 3.0), e_s = 200000, alpha_e = e_s / concrete(30).e_cm;
    const double eps = std::max((sigma_s - 0.4 * f_ct / rho * (1 + alpha_e * rho)) / e_s, 0.6 * sigma_s / e_s);
    return s_r_max * eps;
}

}  // namespace

TEST(JustifySls, CrackLegAgainstEachSourceOfItsLimit) {
    const double m = 200e6;
    const Cracked c = cracked_stresses(m);
    const double w_k = crack_width_hand(c.sigma_s);
    const double stress_ratio = std::max(c.sigma_c / (0.45 * 30), c.sigma_s / (0.8 * 500));
    JustifyOptions o;
    o.crack = true;
    const Sls qp{true, SlsCombination::QuasiPermanent};
    struct Source {
        material::SteelMaterial steel;
        double w_max;
    };
    const Source sources[] = {
        {b500(), 0.3},                                                       // the parameters' w_max
        {b500().with_exposure(ec2::ExposureClass::XC1), 0.4},                // the exposure class
        {b500().with_exposure(ec2::ExposureClass::XD2), 0.3},
        {b500().with_exposure(ec2::ExposureClass::XC1).with_fissure_max(0.25, 0.15).value(), 0.15},  // the card's leg
    };
    for (const Source& src : sources) {
        SCOPED_TRACE(src.w_max);
        const auto r = run(service_beam(src.steel), set_of({{0, -m, 0}}, qp), o);
        EXPECT_NEAR(r.verdicts[0].ratio, std::max(stress_ratio, w_k / src.w_max), 1e-6);
        EXPECT_EQ(r.verdicts[0].justified, stress_ratio <= 1 && w_k <= src.w_max);
    }
    // The frequent leg of the card serves the characteristic combination.
    const auto ch = run(service_beam(b500().with_fissure_max(0.1, 0.4).value()), set_of({{0, -m, 0}}, Sls{true, SlsCombination::Characteristic}), o);
    EXPECT_NEAR(ch.verdicts[0].ratio, std::max(std::max(c.sigma_c / 18, c.sigma_s / 400), w_k / 0.1), 1e-6);
    // Skipped on an uncracked limit state, and on a section with a tendon.
    const auto nf = run(service_beam(), set_of({{0, -m, 0}}, Sls{false, SlsCombination::QuasiPermanent}), o);
    JustifyOptions plain;
    const auto nf_plain = run(service_beam(), set_of({{0, -m, 0}}, Sls{false, SlsCombination::QuasiPermanent}), plain);
    EXPECT_EQ(nf.verdicts[0].ratio, nf_plain.verdicts[0].ratio);
    ConcreteSection tendon = service_beam();
    add_tendon(tendon, 150, 100, 150, y1860());
    EXPECT_EQ(run(tendon, set_of({{0, -m, 0}}, qp), o).verdicts[0].ratio,
              run(tendon, set_of({{0, -m, 0}}, qp), plain).verdicts[0].ratio);
}

TEST(JustifySls, WithoutBarsTheSteelQuotientIsNotCounted) {
    const ConcreteSection plain = rect_section(300, 600, concrete(30));
    // A compression at the centroid (150, 300): sigma_c = N / A on the linear law, no steel.
    const double n = -900000;
    const auto r = run(plain, set_of({{n, n * 300, n * 150}}, Sls{true, SlsCombination::Characteristic}));
    EXPECT_NEAR(r.verdicts[0].ratio, 900000.0 / (300 * 600) / 18.0, 1e-9);
    EXPECT_TRUE(r.verdicts[0].justified);
}

TEST(JustifySls, ACombinationBeyondTheSectionIsNotJustifiedAndTheReportGoesOn) {
    // A tension beyond the yield force of the bars (10 MN against some 0.3 MN): no service plane
    // exists. That verdict cannot be measured; the ULS and service verdicts around it stand.
    const Sls characteristic{true, SlsCombination::Characteristic};
    Sollicitation mixed = set_of({{0, -1e6, 0}, {1e7, 0, 0}}, characteristic);
    mixed.actions.push_back(action(Nature::Permanent, 0, -1e8, 0, Uls{}, Situation::Service, "u"));
    mixed.actions.back().pre_weighted = true;
    for (const bool crack : {false, true}) {
        JustifyOptions o;
        o.crack = crack;
        const auto r = justify_inner(service_beam(), mixed, o, std::nullopt);
        ASSERT_TRUE(r.has_value()) << r.error().message();
        ASSERT_EQ(r->verdicts.size(), 3u);
        const EffortVerdict& beyond = r->verdicts[1];
        EXPECT_EQ(beyond.label, "g1");
        EXPECT_EQ(beyond.ratio, kInf);
        EXPECT_EQ(beyond.delta_m, kInf);
        EXPECT_FALSE(beyond.justified);
        EXPECT_FALSE(beyond.equilibrium);
        EXPECT_TRUE(beyond.exceeded.empty());
        EXPECT_EQ(r->max_ratio, kInf);
        EXPECT_FALSE(r->justified);
        // The others are what they are alone.
        const JustificationResult alone_sls = run(service_beam(), set_of({{0, -1e6, 0}}, characteristic), o);
        EXPECT_EQ(r->verdicts[0].ratio, alone_sls.verdicts[0].ratio);
        EXPECT_TRUE(r->verdicts[0].justified);
        const EffortVerdict& uls = r->verdicts[2];
        EXPECT_TRUE(std::holds_alternative<Uls>(uls.limit_state));
        EXPECT_EQ(uls.ratio, run(service_beam(), set_of({{0, -1e8, 0}}), o).verdicts[0].ratio);
        EXPECT_GT(uls.ratio, 0.0);
        EXPECT_LT(uls.ratio, 1.0);
    }
}

TEST(JustifyFrames, ABrutSetIsCarriedFromTheGrossPrincipalAxes) {
    const ConcreteSection s = [] {
        ConcreteSection l = section({{0, 0}, {400, 0}, {400, 150}, {150, 150}, {150, 600}, {0, 600}}, concrete(30));
        add_bar(l, 40, 40, 314, b500());
        add_bar(l, 360, 40, 314, b500());
        add_bar(l, 110, 560, 314, b500());
        return l;
    }();
    // The gross centroid and principal angle of the L by rectangles.
    const double a1 = 400 * 150, a2 = 150 * 450, a = a1 + a2;
    const double cx = (a1 * 200 + a2 * 75) / a, cy = (a1 * 75 + a2 * 375) / a;
    const double ixx = 400 * std::pow(150, 3) / 12 + a1 * std::pow(75 - cy, 2) + 150 * std::pow(450, 3) / 12 +
                       a2 * std::pow(375 - cy, 2);
    const double iyy = 150 * std::pow(400, 3) / 12 + a1 * std::pow(200 - cx, 2) + 450 * std::pow(150, 3) / 12 +
                       a2 * std::pow(75 - cx, 2);
    const double ixy = a1 * (200 - cx) * (75 - cy) + a2 * (75 - cx) * (375 - cy);
    double angle = 0.5 * std::atan2(-2 * ixy, ixx - iyy);
    if (angle > kPi / 4) angle -= kPi / 2;
    else if (angle <= -kPi / 4) angle += kPi / 2;
    const double n = -2e5, m_x = 3e7, m_y = -1e7;
    const auto r = run(s, set_of({{n, m_x, m_y}}, Uls{}, EffortFrame{EffortFrame::Kind::Gross}));
    const auto& t = r.verdicts[0].target;
    const double c = std::cos(angle), sn = std::sin(angle);
    EXPECT_NEAR(t.n, n, 1e-9);
    EXPECT_NEAR(t.m_y, n * cx + c * m_y - sn * m_x, 1e-6 * std::fabs(m_x));
    EXPECT_NEAR(t.m_x, n * cy + sn * m_y + c * m_x, 1e-6 * std::fabs(m_x));
    const auto plain = run(s, set_of({{n, m_x, m_y}}));
    EXPECT_EQ(plain.verdicts[0].target, (Effort{.n = n, .m_x = m_x, .m_y = m_y}));
}

TEST(JustifyReport, EmptyAndSkippedSetsAndTheMissingPermanentAction) {
    const auto empty = run(anchor(), set_of({}));
    EXPECT_TRUE(empty.verdicts.empty());
    EXPECT_EQ(empty.max_ratio, 0.0);
    EXPECT_TRUE(empty.justified);
    // A service situation at the accidental ULS is skipped by the activation rule.
    Sollicitation skipped = set_of({{0, 1e6, 0}}, Uls{true});
    skipped.actions[0].situation = Situation::Service;
    EXPECT_TRUE(run(anchor(), skipped).verdicts.empty());
    Sollicitation no_g = set_of({{0, 1e6, 0}});
    no_g.actions[0].nature = Nature::Variable;
    const auto r = justify_inner(anchor(), no_g, {}, std::nullopt);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().detail,
              "sollicitation 'test': at least one permanent (G) effort is required per (situation, limit-state) group");
    skipped.section = "S1";
    EXPECT_EQ(run(anchor(), skipped).section, std::optional<std::string>("S1"));
}

TEST(JustifyTotalPrestress, HyperstaticRemainderJoinsEveryGroupOnce) {
    ConcreteSection s = anchor();
    add_tendon(s, 150, 100, 600.0, y1860());
    PrestressState state;
    state.tendons = {{1000.0, 1.0}};
    const double f = 600.0 * 1000.0;  // below the plateau: the tension itself
    const PrestressAction iso{.n = f, .m_x = f * 100, .m_y = f * 150};
    // Two groups: service ULS durable (active) and service ULS accidental (skipped).
    Sollicitation set = set_of({{0, 1e7, 0}, {0, 2e7, 0}});
    set.actions[0].situation = set.actions[1].situation = Situation::Service;
    set.actions[1].limit_state = Uls{true};
    const PrestressAction total{.n = f + 1e4, .m_x = f * 100 + 5e6, .m_y = f * 150};
    const auto r = justify_total_prestress(s, set, state, Reconciliation{}, total, {});
    ASSERT_TRUE(r.has_value()) << r.error().message();
    const PrestressDecomposition& d = r->second;
    EXPECT_NEAR(d.isostatic.n, iso.n, 1e-9 * f);
    EXPECT_NEAR(d.isostatic.m_x, iso.m_x, 1e-9 * iso.m_x);
    EXPECT_NEAR(d.isostatic.m_y, iso.m_y, 1e-9 * iso.m_y);
    EXPECT_EQ(d.hyperstatic, total - d.isostatic);
    // The active group: its G alone, then G with P_hyper as the alternative P: "g0" is not in a
    // P group any more, so every combination carries P_hyper.
    ASSERT_FALSE(r->first.verdicts.empty());
    for (const EffortVerdict& v : r->first.verdicts) EXPECT_NE(v.label.find("P_hyper"), std::string::npos) << v.label;
    EXPECT_EQ(set.actions.size(), 2u);  // the caller's set keeps its actions

    // A total equal to the isostatic action adds nothing: the report is justify's.
    const auto same = justify_total_prestress(s, set, state, Reconciliation{}, d.isostatic, {});
    const auto plain = justify_inner(s, set, {}, PrestressInput{state, Reconciliation{}});
    ASSERT_TRUE(same.has_value() && plain.has_value());
    ASSERT_EQ(same->first.verdicts.size(), plain->verdicts.size());
    for (std::size_t i = 0; i < plain->verdicts.size(); ++i) {
        EXPECT_EQ(same->first.verdicts[i].label, plain->verdicts[i].label);
        EXPECT_EQ(same->first.verdicts[i].ratio, plain->verdicts[i].ratio);
    }
}

TEST(JustifyUls, APlaneNewtonCannotFindIsReachedByDampedSteps) {
    // The rectangular block has no tangent and a jump at its onset: Newton from the zero plane
    // does not find the plane carrying half the resisting moment, damped steps from there do. The
    // plane carries the target to the solver's tolerance, and its strains stay within the limits
    // (at half the moment the bars are far from eps_ud and the top fibre from eps_cu2).
    ConcreteSection s = anchor();
    s.concrete = concrete(30).with_law(material::ConcreteLaw::RectangularBlock);
    const Effort target{.m_x = 0.5 * m_rd_hand()};
    ASSERT_FALSE(equilibrium::solve_plane_inner(s, target, {}, std::nullopt).has_value());
    const auto damped = equilibrium::solve_plane_damped(inputs_checked, s, target, {}, std::nullopt);
    ASSERT_TRUE(damped.has_value()) << damped.error().message();
    const SectionResponse r = monomial::integrate(s, damped->plane);
    const equilibrium::Scales sc = equilibrium::solver_scales(s);
    EXPECT_NEAR(r.n, 0.0, 1e-9 * sc.force);
    EXPECT_NEAR(r.m_x, target.m_x, 1e-9 * (target.m_x + sc.length * sc.force));
    EXPECT_NEAR(r.m_y, 0.0, 1e-9 * sc.length * sc.force);
    const Sollicitation set = set_of({{0, target.m_x, 0}});
    const EffortVerdict v = run(s, set).verdicts[0];
    EXPECT_LT(v.ratio, 1.0);
    EXPECT_TRUE(v.equilibrium);
    EXPECT_TRUE(v.exceeded.empty());
    EXPECT_TRUE(v.justified);
}

namespace {

// One combination judged as the text of the rules reads, one combination after the other: the
// biaxial diagram of the combination's own axial force built whole, the equilibrium solved
// twice when pivot C is asked, nothing shared between combinations.
EffortVerdict serial_uls(const ConcreteSection& s, const CombinedAction& c, const ResolvedFrame& frame,
                         const JustifyOptions& o, const std::optional<PrestressInput>& prestress) {
    EffortVerdict v;
    v.target = frame.to_analysis(c.target);
    const double n = v.target.n, m_y = v.target.m_y, m_x = v.target.m_x;
    std::optional<std::vector<ResolvedTendon>> tendons;
    if (prestress) {
        PrestressState state = prestress->state;
        state.xi_1 = c.rho * (prestress->state.xi_1 ? *prestress->state.xi_1 : 1.0);
        tendons = resolve(s, state);
    }
    std::optional<std::span<const ResolvedTendon>> view;
    if (tendons) view = std::span<const ResolvedTendon>(*tendons);
    const auto diagram = interaction::biaxial_inner(s, o.n_points, view, n);
    EXPECT_TRUE(diagram.has_value());
    if (diagram->m_x.size() < 3) {
        v.ratio = v.delta_m = kInf;
    } else {
        v.ratio = diagram->utilization_fixed(m_x, m_y, o.fixer);
        v.delta_m = diagram->delta_m_fixed(m_x, m_y, o.fixer);
    }
    const auto plane = equilibrium::solve_plane_inner(s, v.target, StrainPlane{}, view);
    v.equilibrium = plane.has_value();
    if (plane) {
        const StrainPlane& p = plane->plane;
        double lowest = kInf;
        for (const Point& q : s.outer) lowest = std::fmin(lowest, p.eps0 + p.chi_x * q.x + p.chi_y * q.y);
        if (lowest < -s.concrete.eps_cu2 - 1e-9) v.exceeded.push_back("concrete (eps_cu2)");
        for (std::size_t i = 0; i < s.bars.size(); ++i)
            if (p.at(s.bars[i].x, s.bars[i].y) > s.bars[i].steel.eps_ud + 1e-9)
                v.exceeded.push_back("bar " + std::to_string(i) + " (eps_ud)");
        if (tendons)
            for (std::size_t i = 0; i < std::min(tendons->size(), s.tendons.size()); ++i)
                if (p.at(s.tendons[i].x, s.tendons[i].y) + (*tendons)[i].pre_strain > s.tendons[i].strand.eps_ud + 1e-9)
                    v.exceeded.push_back("tendon " + std::to_string(i) + " (eps_ud)");
    }
    if (o.pivot_c) {
        const auto again = equilibrium::solve_plane_inner(s, v.target, StrainPlane{}, view);
        const SectionProperties g = s.properties(false);
        if (again && again->plane.at(g.cx, g.cy) < -s.concrete.eps_c2 - 1e-9)
            v.exceeded.push_back("pivot-C (centroid strain past eps_c2)");
    }
    const bool within = v.ratio <= 1.000001;
    v.justified = o.non_bornees ? within : within && v.equilibrium && v.exceeded.empty();
    return v;
}

// A prestressed beam whose ULS combinations repeat axial forces (the Q actions carry none) and
// overstress weights (two P actions of different rho), so that some diagrams are shared and
// others differ only by their tendons, in a frame that is not the section's own.
struct MixedDeck {
    ConcreteSection section = [] {
        ConcreteSection s = anchor();
        add_tendon(s, 150, 150, 600.0, y1860());
        add_tendon(s, 150, 450, 300.0, y1860());
        return s;
    }();
    Sollicitation set = [] {
        Sollicitation d;
        d.name = "mixed";
        d.frame = EffortFrame{EffortFrame::Kind::Gross};
        d.actions = {
            action(Nature::Permanent, -2e5, 1.5e8, 2e7, Uls{}),
            action(Nature::Permanent, -6e5, -1e8, 0, Uls{}),
            action(Nature::Prestress, -4e5, 2e7, 0, Uls{}, Situation::Service, "", 0.5),
            action(Nature::Prestress, -4e5, 2e7, 0, Uls{}, Situation::Service, "", 1.0),
            action(Nature::Variable, 0, 1e8, 0, Uls{}),
            action(Nature::Variable, 0, -5e7, 3e7, Uls{}),
            action(Nature::Permanent, -1e5, 8e7, 0, Sls{true, SlsCombination::Frequent}),
            action(Nature::Variable, 0, 4e7, 0, Sls{true, SlsCombination::Frequent}),
            action(Nature::Permanent, -3e5, 1e8, 1e7, Uls{}, Situation::Infinite),
        };
        return d;
    }();
    PrestressState state = [] {
        PrestressState p;
        p.xi_1 = 0.8;
        p.tendons = {{1100.0, 1.0}, {900.0, 1.0}};
        return p;
    }();
};

void expect_same(const EffortVerdict& got, const EffortVerdict& want) {
    EXPECT_EQ(got.target, want.target);
    EXPECT_EQ(got.ratio, want.ratio);
    EXPECT_EQ(got.delta_m, want.delta_m);
    EXPECT_EQ(got.equilibrium, want.equilibrium);
    EXPECT_EQ(got.exceeded, want.exceeded);
    EXPECT_EQ(got.justified, want.justified);
}

}  // namespace

TEST(JustifyParallel, EveryVerdictIsTheOneOfACombinationByCombinationRun) {
    const MixedDeck deck;
    JustifyOptions o;
    o.n_points = 16;
    const auto combos = deck.set.combine();
    ASSERT_TRUE(combos.has_value());
    const ResolvedFrame frame = resolve(deck.set.frame, deck.section);
    for (const bool prestressed : {false, true}) {
        SCOPED_TRACE(prestressed);
        std::optional<PrestressInput> input;
        if (prestressed) input = PrestressInput{deck.state, Reconciliation{}};
        const auto full = justify_inner(deck.section, deck.set, o, input);
        std::optional<Result<JustificationResult>> one;
        {
            tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
            one = justify_inner(deck.section, deck.set, o, input);
        }
        ASSERT_TRUE(full.has_value() && one->has_value());
        ASSERT_EQ(full->verdicts.size(), combos->size());
        ASSERT_EQ((*one)->verdicts.size(), combos->size());
        std::size_t uls = 0;
        for (std::size_t i = 0; i < combos->size(); ++i) {
            SCOPED_TRACE((*combos)[i].label);
            EXPECT_EQ(full->verdicts[i].label, (*combos)[i].label);
            expect_same(full->verdicts[i], (*one)->verdicts[i]);
            if (!std::holds_alternative<Uls>((*combos)[i].limit_state)) continue;
            ++uls;
            expect_same(full->verdicts[i], serial_uls(deck.section, (*combos)[i], frame, o, input));
        }
        // (2 G x 2 variants) x (2 P of one variant) x (1 + 2 Q), and the infinie group's G twice.
        EXPECT_EQ(uls, 4u * 2u * 3u + 2u);
    }
}

TEST(JustifyErrors, AnAbsurdDiagramSizeIsMetAtTheFirstUlsCombinationOnly) {
    JustifyOptions o;
    o.n_points = 2'000'000;
    const Sls characteristic{true, SlsCombination::Characteristic};
    const char* refusal = "unsupported operation: n_points 2000000 exceeds the supported maximum 1000000";
    // Without a ULS combination no diagram is built: the service verdicts as with any size.
    const Sollicitation service = set_of({{0, -1e8, 0}}, characteristic);
    const auto sls_only = justify_inner(service_beam(), service, o, std::nullopt);
    ASSERT_TRUE(sls_only.has_value()) << sls_only.error().message();
    EXPECT_EQ(sls_only->verdicts[0].ratio, run(service_beam(), service).verdicts[0].ratio);
    // With one, the size is refused.
    const auto uls = justify_inner(service_beam(), set_of({{0, 1e8, 0}}), o, std::nullopt);
    ASSERT_FALSE(uls.has_value());
    EXPECT_EQ(uls.error().message(), refusal);
    // A set that cannot be combined reports that first.
    Sollicitation no_g = set_of({{0, 1e6, 0}});
    no_g.actions[0].nature = Nature::Variable;
    EXPECT_EQ(justify_inner(service_beam(), no_g, o, std::nullopt).error().detail,
              "sollicitation 'test': at least one permanent (G) effort is required per (situation, limit-state) group");
    // A service combination beyond the section is a verdict, not a failure: the size is reported
    // whether it comes before or after the first ULS combination.
    const Action unreachable = action(Nature::Permanent, 1e7, 0, 0, characteristic);  // past the bars' yield
    const Action uls_action = action(Nature::Permanent, 0, 1e8, 0, Uls{});
    Sollicitation sls_first;
    sls_first.name = "order";
    sls_first.frame = EffortFrame{EffortFrame::Kind::Explicit};
    sls_first.actions = {unreachable, uls_action};
    const auto early = justify_inner(service_beam(), sls_first, o, std::nullopt);
    ASSERT_FALSE(early.has_value());
    EXPECT_EQ(early.error().message(), refusal);
    std::swap(sls_first.actions[0], sls_first.actions[1]);
    const auto late = justify_inner(service_beam(), sls_first, o, std::nullopt);
    ASSERT_FALSE(late.has_value());
    EXPECT_EQ(late.error().message(), refusal);
}
