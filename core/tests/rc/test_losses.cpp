// Prestress losses against EN 1992-1-1 Eq 5.46 written out by hand: a 300 x 500 beam with one
// bonded tendon 150 mm below the centroid, whose concrete stress at the tendon is solved by hand
// on the uncracked section with the tendon's own stiffness n_p A_p; the relaxation of Eq
// 3.28-3.30 for the three classes; the governing tendon, the state after the losses and the
// construction phases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "rc_fixtures.hpp"
#include "tavrix/rc/losses.hpp"
#include "tavrix/rc/stress.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The beam: 0 <= x <= 300, 0 <= y <= 500, C40/50; one Y1860 strand (E_p 195000, f_pk 1860) of
// 750 mm2 at (150, 100), tensioned to 1200 MPa, bonded (rho 1).
constexpr double kB = 300.0, kH = 500.0;
constexpr double kAc = kB * kH;                 // 150000 mm2
constexpr double kIc = kB * kH * kH * kH / 12;  // 3.125e9 mm4 about the centroidal x axis
constexpr double kYc = kH / 2;
constexpr double kAp = 750.0, kXp = 150.0, kYp = 100.0, kZcp = kYp - kYc;  // z_cp = -150
constexpr double kEp = 195000.0, kFpk = 1860.0, kSigmaPi = 1200.0;
constexpr double kT0 = 28.0, kTs = 7.0;

ConcreteSection beam() {
    ConcreteSection s = rect_section(kB, kH, concrete(40));
    add_tendon(s, kXp, kYp, kAp, y1860());
    return s;
}

PrestressState state_of(std::vector<TendonPrestress> entries, std::optional<double> xi_1 = std::nullopt) {
    PrestressState s;
    s.tendons = std::move(entries);
    s.xi_1 = xi_1;
    return s;
}

// Relative humidity 70 %, notional size 2 A_c / u of the beam, cement N.
TimeDependent beam_climate() { return TimeDependent{40.0, 70.0, 2.0 * kAc / (2.0 * (kB + kH))}; }

losses::LossModel model(RelaxationClass relaxation, Effort sustained = {}) {
    return {beam_climate(), relaxation, sustained};
}

// The concrete stress (compression positive) at the tendon of the uncracked beam under the
// axial force n and the moment m about the centroidal x axis, with the tendon locked at
// sigma_pi and its own stiffness E_p A_p: the plane eps(y) = eps_c + kappa (y - y_c) solves
//   (E A + E_p A_p) eps_c + E_p A_p z kappa         = n - A_p sigma_pi
//   E_p A_p z eps_c + (E I + E_p A_p z^2) kappa     = m - A_p sigma_pi z
double concrete_stress_at_tendon(double e_cm, double n, double m) {
    const double k = kEp * kAp;
    const double k00 = e_cm * kAc + k, k01 = k * kZcp, k11 = e_cm * kIc + k * kZcp * kZcp;
    const double r0 = n - kAp * kSigmaPi, r1 = m - kAp * kSigmaPi * kZcp;
    const double det = k00 * k11 - k01 * k01;
    const double eps_c = (r0 * k11 - k01 * r1) / det;
    const double kappa = (k00 * r1 - k01 * r0) / det;
    return -e_cm * (eps_c + kappa * kZcp);
}

// Eq 3.28-3.30: (factor rho_1000, k) per class, rho_1000 = 8, 2.5 and 4 %.
struct RelaxationCase {
    RelaxationClass cls;
    double factor, rho_1000, k;
};
constexpr RelaxationCase kClasses[] = {
    {RelaxationClass::Class1, 5.39, 8.0, 6.7},
    {RelaxationClass::Class2, 0.66, 2.5, 9.1},
    {RelaxationClass::Class3, 1.98, 4.0, 8.0},
};

// Delta sigma_pr of Eq 3.28-3.30 after t_h hours, in the order sigma_pi 1e-5 (factor rho_1000)
// e^(k mu) (t_h / 1000)^(0.75 (1 - mu)).
double relaxation_eq_3_28(const RelaxationCase& c, double sigma_pi, double t_h) {
    const double mu = sigma_pi / kFpk;
    return sigma_pi * 1e-5 * (c.factor * c.rho_1000) * std::exp(c.k * mu) * std::pow(t_h / 1000.0, 0.75 * (1.0 - mu));
}

void expect_rel(double got, double want, double rel, const char* what) {
    EXPECT_NEAR(got, want, rel * std::fabs(want)) << what;
}

}  // namespace

// ---- Eq 5.46 by hand

struct Eq546Case {
    double t;
    int cls;
};

class LossesEq546 : public ::testing::TestWithParam<Eq546Case> {};

TEST_P(LossesEq546, EveryTermMatchesTheEurocodeFormulaWrittenOut) {
    const Eq546Case p = GetParam();
    const RelaxationCase& rc = kClasses[p.cls];
    const ConcreteSection s = beam();
    const double e_cm = s.concrete.e_cm;

    // Sustained quasi-permanent action: 200 kN compression and a sagging 60 kN.m about the
    // centroid, given about the origin as [n, m_y, m_x].
    const double n_s = -2.0e5, m_c = -6.0e7;
    const Effort sustained{.n = n_s, .m_x = m_c + n_s * kYc, .m_y = n_s * kXp};

    const auto got = losses::prestress_losses(s, state_of({{kSigmaPi, 1.0}}), model(rc.cls, sustained), p.t, kT0, kTs);
    ASSERT_TRUE(got.has_value()) << got.error().message();

    const TimeDependent td = beam_climate();
    const double phi = td.creep_coefficient(p.t, kT0).value();
    const double eps_cs = td.shrinkage(p.t, kTs).value();
    const double sigma_c_qp = concrete_stress_at_tendon(e_cm, n_s, m_c);
    const double sigma_c_p = concrete_stress_at_tendon(e_cm, 0.0, 0.0);
    ASSERT_GT(sigma_c_qp, 0.0);
    // The tendon's own stiffness matters: P/A + P e^2 / I alone is several per cent higher.
    const double p_force = kAp * kSigmaPi;
    EXPECT_GT(p_force / kAc + p_force * kZcp * kZcp / kIc, 1.04 * sigma_c_p);

    const double t_h = std::fmin(24.0 * std::fmax(p.t - kT0, 0.0), 500000.0);
    const double d_pr = relaxation_eq_3_28(rc, kSigmaPi, t_h);
    const double n_p = kEp / e_cm;

    // EN 1992-1-1 Eq 5.46.
    const double den = 1.0 + n_p * (kAp / kAc) * (1.0 + kAc / kIc * kZcp * kZcp) * (1.0 + 0.8 * phi);
    const double creep = n_p * phi * sigma_c_qp;
    const double shrinkage = eps_cs * kEp;
    const double relaxation = 0.8 * d_pr;
    const double total = (shrinkage + relaxation + creep) / den;

    EXPECT_NEAR(got->creep, creep / den, 1e-9 * std::fabs(creep / den) + 1e-12) << "creep";
    expect_rel(got->shrinkage, shrinkage / den, 1e-12, "shrinkage");
    EXPECT_NEAR(got->relaxation, relaxation / den, 1e-12 * relaxation / den) << "relaxation";
    expect_rel(got->total, total, 1e-9, "total");
    expect_rel(got->elastic_shortening, n_p * sigma_c_p, 1e-9, "elastic shortening (Eq 5.44 reference)");
    if (p.t > kT0) {
        EXPECT_GT(got->creep, 0.0);
        EXPECT_GT(got->relaxation, 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(AgesAndClasses, LossesEq546,
                         ::testing::Values(Eq546Case{28, 0}, Eq546Case{28, 1}, Eq546Case{28, 2},
                                           Eq546Case{365, 0}, Eq546Case{365, 1}, Eq546Case{365, 2},
                                           Eq546Case{10000, 0}, Eq546Case{10000, 1}, Eq546Case{10000, 2},
                                           Eq546Case{30000, 0}, Eq546Case{30000, 1}, Eq546Case{30000, 2}),
                         [](const auto& info) {
                             std::string name = std::to_string(static_cast<int>(info.param.t));
                             name += "_days_class";
                             name += std::to_string(info.param.cls + 1);
                             return name;
                         });

TEST(Losses, EccentricityFactorFollowsBothAxesOfAnUnsymmetricSection) {
    // L-section: a 300 x 100 flange (0..300, 0..100) and a 100 x 300 leg (0..100, 100..400),
    // tendon at (50, 50). Each rectangle's own moments plus its area times the offsets:
    //   A = 60000, centroid (100, 150),
    //   I_xx = 2.5e7 + 3e4 * 100^2 + 2.25e8 + 3e4 * 100^2 = 8.5e8,
    //   I_yy = 2.25e8 + 3e4 * 50^2 + 2.5e7 + 3e4 * 50^2 = 4e8,
    //   I_xy = 3e4 * (50)(-100) + 3e4 * (-50)(100) = -3e8.
    ConcreteSection s = section({{0, 0}, {300, 0}, {300, 100}, {100, 100}, {100, 400}, {0, 400}}, concrete(40));
    add_tendon(s, 50.0, 50.0, 600.0, y1860());
    const double a = 6e4, ixx = 8.5e8, iyy = 4e8, ixy = -3e8, dx = -50.0, dy = -100.0;
    // e^T I^-1 e with I = [[I_yy, I_xy], [I_xy, I_xx]] for the offset (dx, dy).
    const double det = ixx * iyy - ixy * ixy;
    const double u = 1.0 + a * (ixx * dx * dx + iyy * dy * dy - 2.0 * ixy * dx * dy) / det;
    EXPECT_NEAR(u, 1.0 + 6e4 * 9.125e12 / 2.5e17, 1e-12);

    // At t = t0 there is no creep, so the shrinkage term is E_p eps_cs / (1 + n_p (A_p / A) u).
    const TimeDependent td{40.0, 70.0, 150.0};
    const auto got = losses::prestress_losses(s, state_of({{1000.0, 1.0}}), {td, RelaxationClass::Class2, {}}, kT0,
                                              kT0, kTs);
    ASSERT_TRUE(got.has_value()) << got.error().message();
    const double n_p = kEp / s.concrete.e_cm;
    expect_rel(got->shrinkage, kEp * td.shrinkage(kT0, kTs).value() / (1.0 + n_p * (600.0 / a) * u), 1e-12, "shrinkage");
}

// ---- edges of the formula

TEST(Losses, NoCreepAndNoRelaxationUpToTheLoadingAgeEvenAboveFpk) {
    const ConcreteSection s = beam();
    const double n_p = kEp / s.concrete.e_cm;
    const double den = 1.0 + n_p * (kAp / kAc) * (1.0 + kAc / kIc * kZcp * kZcp);
    // 1900 MPa is above f_pk: the power term of Eq 3.28 would be infinite at t_h = 0.
    for (const double tension : {1200.0, kFpk, 1900.0}) {
        for (const double t : {kT0, kT0 - 10.0}) {
            SCOPED_TRACE(tension);
            SCOPED_TRACE(t);
            const auto got = losses::prestress_losses(s, state_of({{tension, 1.0}}), model(RelaxationClass::Class1), t,
                                                      kT0, kTs);
            ASSERT_TRUE(got.has_value()) << got.error().message();
            EXPECT_EQ(got->creep, 0.0);
            EXPECT_EQ(got->relaxation, 0.0);
            expect_rel(got->shrinkage, kEp * beam_climate().shrinkage(t, kTs).value() / den, 1e-12, "shrinkage");
            EXPECT_EQ(got->total, got->shrinkage);
        }
    }
}

TEST(Losses, RelaxationStopsGrowingOnceTheDurationReachesItsCap) {
    // 24 (t - 28) reaches 500000 h at t = 20861.3 days: beyond it only the denominator changes.
    const ConcreteSection s = beam();
    const PrestressState state = state_of({{kSigmaPi, 1.0}});
    const double n_p = kEp / s.concrete.e_cm;
    const auto relaxation_times_d = [&](double t) {
        const auto l = losses::prestress_losses(s, state, model(RelaxationClass::Class2), t, kT0, kTs).value();
        const double phi = beam_climate().creep_coefficient(t, kT0).value();
        return l.relaxation * (1.0 + n_p * (kAp / kAc) * (1.0 + kAc / kIc * kZcp * kZcp) * (1.0 + 0.8 * phi));
    };
    const double capped = 0.8 * relaxation_eq_3_28(kClasses[1], kSigmaPi, 500000.0);
    expect_rel(relaxation_times_d(30000.0), capped, 1e-13, "t = 30000");
    expect_rel(relaxation_times_d(40000.0), capped, 1e-13, "t = 40000");
    EXPECT_LT(relaxation_times_d(20000.0), 0.999 * capped);
}

TEST(Losses, ATendonInTheTensionZoneHasNoCreepLoss) {
    // A sagging 400 kN.m puts the soffit, and the tendon 100 mm above it, in tension.
    const ConcreteSection s = beam();
    const double m_c = -4.0e8;
    ASSERT_LT(concrete_stress_at_tendon(s.concrete.e_cm, 0.0, m_c), 0.0);
    const auto got = losses::prestress_losses(s, state_of({{kSigmaPi, 1.0}}),
                                              model(RelaxationClass::Class2, {.m_x = m_c}), 365.0, kT0, kTs);
    ASSERT_TRUE(got.has_value()) << got.error().message();
    EXPECT_EQ(got->creep, 0.0);
    // The elastic shortening reads prestress alone: still the compression of the prestress.
    expect_rel(got->elastic_shortening, kEp / s.concrete.e_cm * concrete_stress_at_tendon(s.concrete.e_cm, 0, 0),
               1e-9, "elastic shortening");
}

TEST(Losses, WithoutSustainedActionTheCreepReadsThePrestressAlone) {
    const ConcreteSection s = beam();
    const auto got =
        losses::prestress_losses(s, state_of({{kSigmaPi, 1.0}}), model(RelaxationClass::Class2), 365.0, kT0, kTs);
    ASSERT_TRUE(got.has_value()) << got.error().message();
    const double phi = beam_climate().creep_coefficient(365.0, kT0).value();
    const double den = 1.0 + kEp / s.concrete.e_cm * (kAp / kAc) * (1.0 + kAc / kIc * kZcp * kZcp) * (1.0 + 0.8 * phi);
    // creep D / phi = n_p sigma_c = the elastic shortening.
    expect_rel(got->creep * den / phi, got->elastic_shortening, 1e-12, "creep vs elastic shortening");
}

TEST(Losses, TendonsWithoutTensionOrWithoutAnEntryDoNotRelax) {
    ConcreteSection s = beam();
    add_tendon(s, 150.0, 120.0, kAp, y1860());
    add_tendon(s, 150.0, 140.0, kAp, y1860());
    // Tendon 0 at zero tension, tendon 1 at a negative zero, tendon 2 without an entry.
    const auto all = losses::prestress_losses_per_tendon(s, state_of({{0.0, 1.0}, {-0.0, 1.0}}),
                                                         model(RelaxationClass::Class1), 365.0, kT0, kTs);
    ASSERT_TRUE(all.has_value()) << all.error().message();
    ASSERT_EQ(all->size(), 3u);
    for (const PrestressLosses& l : *all) {
        EXPECT_EQ(l.relaxation, 0.0);
        EXPECT_GT(l.shrinkage, 0.0);
    }
}

TEST(Losses, ASectionWithoutTendonsIsRefused) {
    const ConcreteSection s = rect_section(kB, kH, concrete(40));
    const auto model1 = model(RelaxationClass::Class2);
    for (const auto& error : {losses::prestress_losses(s, {}, model1, 365, kT0, kTs).error(),
                              losses::after_losses(s, {}, model1, 365, kT0, kTs).error(),
                              losses::phase_sequence(s, {}, model1, std::vector<double>{60.0}, kT0, kTs).error()}) {
        EXPECT_EQ(error.kind, ErrorKind::UnsupportedOperation);
        EXPECT_EQ(error.detail, "prestress_losses needs at least one tendon");
    }
}

TEST(Losses, AnErrorOfTheStressReadingComesBackUnchanged) {
    // A sustained action that is not a number: the reading refuses it, and the losses pass
    // that refusal on as it is.
    const PrestressState state = state_of({{kSigmaPi, 1.0}});
    const auto got =
        losses::prestress_losses(beam(), state, model(RelaxationClass::Class2, {.n = kNaN}), 365.0, kT0, kTs);
    ASSERT_FALSE(got.has_value());
    const auto reading = stress::elastic_uncracked_stress_prestressed(beam(), {.n = kNaN}, state, {}, 0.0);
    ASSERT_FALSE(reading.has_value());
    EXPECT_EQ(got.error().message(), reading.error().message());
    EXPECT_EQ(got.error().message(), "unsupported operation: target n is not a finite number");
}

// ---- concomitance of tensioning

TEST(Losses, ElasticShorteningScalesWithTheTensioningConcomitance) {
    PrestressLosses l;
    l.elastic_shortening = 40.0;
    l.total = 150.0;
    struct Case {
        Tensioning tensioning;
        std::uint64_t n;
        double factor;  // 1 pre-tensioned; (n - 1) / (2 n) post-tensioned, 0 for n = 0
    } cases[] = {
        {Tensioning::Pre, 0, 1.0},   {Tensioning::Pre, 1, 1.0},   {Tensioning::Pre, 7, 1.0},
        {Tensioning::Post, 0, 0.0},  {Tensioning::Post, 1, 0.0},  {Tensioning::Post, 2, 0.25},
        {Tensioning::Post, 5, 0.4},  {Tensioning::Post, 1000000, 999999.0 / 2000000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_DOUBLE_EQ(l.elastic_shortening_for(c.tensioning, c.n), 40.0 * c.factor);
        EXPECT_DOUBLE_EQ(l.total_with_elastic_shortening(c.tensioning, c.n), 150.0 + 40.0 * c.factor);
    }
}

// ---- governing tendon

struct GoverningCase {
    const char* name;
    std::vector<TendonPrestress> entries;
    std::size_t governing;
};

class LossesGoverning : public ::testing::TestWithParam<GoverningCase> {};

TEST_P(LossesGoverning, TheLargestTensionInTheTotalOrderGovernsTheLastAmongEquals) {
    const GoverningCase& p = GetParam();
    // Three tendons at different heights, so that each has losses of its own.
    ConcreteSection s = rect_section(kB, kH, concrete(40));
    for (const double y : {80.0, 120.0, 160.0}) add_tendon(s, 150.0, y, 500.0, y1860());
    const PrestressState state = state_of(p.entries);
    EXPECT_EQ(losses::governing_tendon(state, 3), p.governing);
    // A NaN tension has no strain plane to read, and the analyses refuse a negative one; the rule
    // alone is checked there.
    if (!std::ranges::all_of(p.entries, [](const TendonPrestress& e) { return std::isfinite(e.tension) && e.tension >= 0.0; }))
        return;

    // A hogging moment compresses all three, so that creep also tells them apart.
    const auto m = model(RelaxationClass::Class2, {.m_x = 2.0e7});
    const auto all = losses::prestress_losses_per_tendon(s, state, m, 365.0, kT0, kTs);
    const auto one = losses::prestress_losses(s, state, m, 365.0, kT0, kTs);
    ASSERT_TRUE(all.has_value() && one.has_value());
    for (std::size_t i = 0; i < 3; ++i) {
        const bool same = (*all)[i].creep == one->creep && (*all)[i].shrinkage == one->shrinkage &&
                          (*all)[i].elastic_shortening == one->elastic_shortening;
        EXPECT_EQ(same, i == p.governing) << "tendon " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LossesGoverning,
    ::testing::Values(GoverningCase{"largest", {{1000, 1}, {1200, 1}, {1100, 1}}, 1},
                      GoverningCase{"tie_last_wins", {{1200, 1}, {1000, 1}, {1200, 1}}, 2},
                      GoverningCase{"missing_entries_count_zero", {{-5, 1}}, 2},
                      GoverningCase{"nan_above_everything", {{1200, 1}, {kNaN, 1}, {1000, 1}}, 1},
                      GoverningCase{"positive_zero_above_negative_zero", {{0.0, 1}, {-0.0, 1}, {-0.0, 1}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- after the losses and the phases

TEST(Losses, AfterLossesSubtractsClampsKeepsRhoAndXi1AndCompletesTheList) {
    ConcreteSection s = beam();
    add_tendon(s, 150.0, 130.0, kAp, y1860());
    add_tendon(s, 150.0, 160.0, kAp, y1860());
    const auto m = model(RelaxationClass::Class2);

    // Two entries for three tendons; the second's tension is smaller than its loss.
    const PrestressState two = state_of({{kSigmaPi, 0.7}, {5.0, 0.3}}, 0.8);
    const auto totals = losses::prestress_losses_per_tendon(s, two, m, 365.0, kT0, kTs).value();
    ASSERT_GT(totals[1].total, 5.0);
    const PrestressState after = losses::after_losses(s, two, m, 365.0, kT0, kTs).value();
    ASSERT_EQ(after.tendons.size(), 3u);
    EXPECT_EQ(after.tendons[0].tension, kSigmaPi - totals[0].total);
    EXPECT_EQ(after.tendons[0].rho, 0.7);
    EXPECT_EQ(after.tendons[1].tension, 0.0);
    EXPECT_EQ(after.tendons[1].rho, 0.3);
    EXPECT_EQ(after.tendons[2].tension, 0.0);
    EXPECT_EQ(after.tendons[2].rho, 0.0);
    EXPECT_EQ(after.xi_1, std::optional<double>(0.8));
    EXPECT_EQ(two.tendons.size(), 2u);  // the given state is only read

    // Five entries for three tendons: the two beyond are copied unchanged.
    const PrestressState five = state_of({{1200, 1}, {1100, 1}, {1000, 1}, {777, 0.5}, {-3, 0.25}});
    const auto totals5 = losses::prestress_losses_per_tendon(s, five, m, 365.0, kT0, kTs).value();
    const PrestressState after5 = losses::after_losses(s, five, m, 365.0, kT0, kTs).value();
    ASSERT_EQ(after5.tendons.size(), 5u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(after5.tendons[i].tension, five.tendons[i].tension - totals5[i].total);
    EXPECT_EQ(after5.tendons[3].tension, 777.0);
    EXPECT_EQ(after5.tendons[3].rho, 0.5);
    EXPECT_EQ(after5.tendons[4].tension, -3.0);
    EXPECT_FALSE(after5.xi_1.has_value());
}

TEST(Losses, PhasesStartEachFromTheInitialStateInTheGivenOrder) {
    const ConcreteSection s = beam();
    const PrestressState state = state_of({{kSigmaPi, 1.0}});
    const auto m = model(RelaxationClass::Class2, {.m_x = -3.0e7});
    const std::vector<double> ages{60.0, 365.0, 10000.0};
    const auto phases = losses::phase_sequence(s, state, m, ages, kT0, kTs);
    ASSERT_TRUE(phases.has_value()) << phases.error().message();
    ASSERT_EQ(phases->size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*phases)[i].age, ages[i]);
        const PrestressState alone = losses::after_losses(s, state, m, ages[i], kT0, kTs).value();
        EXPECT_EQ((*phases)[i].state.tendons[0].tension, alone.tendons[0].tension);
        EXPECT_EQ((*phases)[i].state.tendons[0].rho, 1.0);
    }
    // Losses grow with age and do not accumulate from one phase to the next.
    EXPECT_GT((*phases)[0].state.tendons[0].tension, (*phases)[1].state.tendons[0].tension);
    EXPECT_GT((*phases)[1].state.tendons[0].tension, (*phases)[2].state.tendons[0].tension);

    const std::vector<double> reversed{10000.0, 365.0, 60.0};
    const auto back = losses::phase_sequence(s, state, m, reversed, kT0, kTs).value();
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i].age, reversed[i]);
        EXPECT_EQ(back[i].state.tendons[0].tension, (*phases)[2 - i].state.tendons[0].tension);
    }

    // No ages, no phases, and nothing to fail on even without tendons.
    const auto none = losses::phase_sequence(rect_section(kB, kH, concrete(40)), state, m, {}, kT0, kTs);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}
