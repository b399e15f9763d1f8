// Creep, shrinkage and relaxation against the EN 1992 formulas written out here, step by step
// in the standards' own notation, and against published tabulated values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tavrix/rc/time.hpp"

using namespace tavrix::rc;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct Env {
    double f_ck, rh, h0;
    CementClass cement;
};

TimeDependent model(const Env& e, SilicaModel silica) { return TimeDependent{e.f_ck, e.rh, e.h0, e.cement, silica}; }

double alpha_cement(CementClass c) { return c == CementClass::S ? -1.0 : c == CementClass::N ? 0.0 : 1.0; }
double alpha_ds1(CementClass c) { return c == CementClass::S ? 3.0 : c == CementClass::N ? 4.0 : 6.0; }
double alpha_ds2(CementClass c) { return c == CementClass::S ? 0.13 : c == CementClass::N ? 0.12 : 0.11; }
double s_cement(CementClass c) { return c == CementClass::S ? 0.38 : c == CementClass::N ? 0.25 : 0.20; }

// EN 1992-1-1 Annex B.1, Eq B.1 to B.9.
double phi_en1992_1_1(const Env& e, double t, double t0_T) {
    if (t <= t0_T) return 0.0;
    const double f_cm = e.f_ck + 8.0;                                        // Table 3.1
    const double t0 = std::max(t0_T * std::pow(9.0 / (2.0 + std::pow(t0_T, 1.2)) + 1.0, alpha_cement(e.cement)),
                               0.5);                                         // B.9
    const double a1 = std::pow(35.0 / f_cm, 0.7), a2 = std::pow(35.0 / f_cm, 0.2), a3 = std::pow(35.0 / f_cm, 0.5);
    const double phi_RH = f_cm <= 35.0 ? 1.0 + (1.0 - e.rh / 100.0) / (0.1 * std::pow(e.h0, 1.0 / 3.0))  // B.3a
                                       : (1.0 + (1.0 - e.rh / 100.0) / (0.1 * std::pow(e.h0, 1.0 / 3.0)) * a1) * a2;
    const double beta_fcm = 16.8 / std::sqrt(f_cm);      // B.4
    const double beta_t0 = 1.0 / (0.1 + std::pow(t0, 0.20));  // B.5
    const double phi_0 = phi_RH * beta_fcm * beta_t0;    // B.2
    const double beta_H = f_cm <= 35.0
                              ? std::min(1.5 * (1.0 + std::pow(0.012 * e.rh, 18.0)) * e.h0 + 250.0, 1500.0)  // B.8a
                              : std::min(1.5 * (1.0 + std::pow(0.012 * e.rh, 18.0)) * e.h0 + 250.0 * a3,
                                         1500.0 * a3);  // B.8b
    const double beta_c = std::pow((t - t0_T) / (beta_H + t - t0_T), 0.3);  // B.7
    return phi_0 * beta_c;                                                   // B.1
}

// k_h of EN 1992-1-1 Table 3.3, linear between the tabulated points.
double k_h_table(double h0) {
    const double h[] = {100.0, 200.0, 300.0, 500.0};
    const double k[] = {1.0, 0.85, 0.75, 0.70};
    if (h0 <= h[0]) return k[0];
    for (int i = 1; i < 4; ++i)
        if (h0 <= h[i]) return k[i - 1] + (k[i] - k[i - 1]) * (h0 - h[i - 1]) / (h[i] - h[i - 1]);
    return k[3];
}

// EN 1992-1-1 3.1.4: Eq 3.8 to 3.14, with eps_cd,0 of Annex B.2 (B.11, B.12).
double eps_cs_en1992_1_1(const Env& e, double t, double ts) {
    const double f_cm = e.f_ck + 8.0;
    const double eps_ca_inf = 2.5 * std::max(e.f_ck - 10.0, 0.0) * 1e-6;        // 3.12
    const double beta_as = 1.0 - std::exp(-0.2 * std::pow(t, 0.5));            // 3.13
    const double eps_ca = beta_as * eps_ca_inf;                                 // 3.11
    if (t <= ts) return eps_ca;
    const double beta_RH = 1.55 * (1.0 - std::pow(e.rh / 100.0, 3.0));          // B.12
    const double eps_cd0 =
        0.85 * ((220.0 + 110.0 * alpha_ds1(e.cement)) * std::exp(-alpha_ds2(e.cement) * f_cm / 10.0)) * 1e-6 *
        beta_RH;                                                                // B.11
    const double beta_ds = (t - ts) / ((t - ts) + 0.04 * std::sqrt(std::pow(e.h0, 3.0)));  // 3.10
    return eps_ca + beta_ds * k_h_table(e.h0) * eps_cd0;                        // 3.8, 3.9
}

double f_cm_at(const Env& e, double t) {  // EN 1992-1-1 Eq 3.1, 3.2
    return (e.f_ck + 8.0) * std::exp(s_cement(e.cement) * (1.0 - std::pow(28.0 / std::max(t, 0.5), 0.5)));
}

double K_fck(double f_ck) { return f_ck <= 55.0 ? 18.0 : 30.0 - 0.21 * f_ck; }

// EN 1992-2 Annex B high-strength model: basic plus drying creep.
double phi_en1992_2(const Env& e, SilicaModel silica, double t, double t0) {
    if (t <= t0) return 0.0;
    const bool sf = silica == SilicaModel::WithSilicaFume;
    const double fcm_t0 = f_cm_at(e, t0);
    const double phi_b0 = sf ? 3.6 / std::pow(fcm_t0, 0.37) : 1.4;
    const double beta_bc = sf ? 0.37 * std::exp(2.8 * fcm_t0 / e.f_ck) : 0.4 * std::exp(3.1 * fcm_t0 / e.f_ck);
    const double phi_b = phi_b0 * std::sqrt(t - t0) / (std::sqrt(t - t0) + beta_bc);
    const double phi_d0 = sf ? 1000.0 : 3200.0;
    const double beta_cd = sf ? 0.007 : 0.021;
    const double phi_d = phi_d0 * K_fck(e.f_ck) * (72.0 * std::exp(-0.046 * e.f_ck) + 75.0 - e.rh) * (t - t0) * 1e-6 /
                         ((t - t0) + beta_cd * e.h0 * e.h0);
    return phi_b + phi_d;
}

double eps_cs_en1992_2(const Env& e, SilicaModel silica, double t, double ts) {
    double eps_ca;
    if (t < 28.0) {
        const double r = f_cm_at(e, t) / e.f_ck;
        eps_ca = r < 0.1 ? 0.0 : std::max((e.f_ck - 20.0) * (2.2 * r - 0.2) * 1e-6, 0.0);
    } else {
        eps_ca = (e.f_ck - 20.0) * (2.8 - 1.1 * std::exp(-t / 96.0)) * 1e-6;
    }
    if (t <= ts) return eps_ca;
    const double beta_cd = silica == SilicaModel::WithSilicaFume ? 0.007 : 0.021;
    const double eps_cd = K_fck(e.f_ck) * (72.0 * std::exp(-0.046 * e.f_ck) + 75.0 - e.rh) * (t - ts) * 1e-6 /
                          ((t - ts) + beta_cd * e.h0 * e.h0);
    return eps_ca + eps_cd;
}

const Env kOrdinary[] = {
    {20.0, 50.0, 100.0, CementClass::N},  // f_cm <= 35
    {25.0, 80.0, 300.0, CementClass::S},  // f_cm <= 35, slow cement
    {25.0, 95.0, 600.0, CementClass::N},  // f_cm <= 35, beta_H capped
    {30.0, 70.0, 200.0, CementClass::N},
    {35.0, 60.0, 150.0, CementClass::R},
    {45.0, 40.0, 500.0, CementClass::N},
    {50.0, 90.0, 800.0, CementClass::R},  // beta_H capped
    {70.0, 65.0, 250.0, CementClass::S},
    {8.0, 70.0, 50.0, CementClass::N},    // below C10: no autogenous shrinkage
};

const Env kHighStrength[] = {
    {55.0, 70.0, 200.0, CementClass::N}, {60.0, 50.0, 150.0, CementClass::R}, {70.0, 80.0, 300.0, CementClass::S},
    {80.0, 60.0, 100.0, CementClass::N}, {90.0, 40.0, 600.0, CementClass::R}, {50.0, 70.0, 200.0, CementClass::S},
    {16.0, 70.0, 200.0, CementClass::N},  // below C20
};

const double kCreepAges[][2] = {{30.0, 3.0}, {365.0, 7.0}, {10000.0, 28.0}, {36500.0, 90.0},
                                {2.0, 1.0},  {100.0, 0.2}, {28.0, 28.0},    {7.0, 28.0}};
const double kShrinkageAges[][2] = {{3.0, 7.0}, {28.0, 7.0},    {365.0, 3.0}, {10000.0, 7.0},
                                    {36500.0, 28.0}, {0.3, 0.1}, {27.0, 1.0}, {28.0, 28.0}};

void expect_rel(double actual, double expected) {
    EXPECT_NEAR(actual, expected, 1e-12 * std::max(std::fabs(expected), 1e-6)) << "expected " << expected;
}

}  // namespace

TEST(Creep, OrdinaryConcreteFollowsAnnexB1) {
    for (const Env& e : kOrdinary)
        for (const auto& [t, t0] : kCreepAges) {
            SCOPED_TRACE(testing::Message() << "f_ck " << e.f_ck << " t " << t << " t0 " << t0);
            expect_rel(model(e, SilicaModel::Normal).creep_coefficient(t, t0).value(), phi_en1992_1_1(e, t, t0));
        }
}

TEST(Creep, HighStrengthConcreteFollowsEn1992_2AnnexB) {
    for (SilicaModel silica : {SilicaModel::WithSilicaFume, SilicaModel::WithoutSilicaFume})
        for (const Env& e : kHighStrength)
            for (const auto& [t, t0] : kCreepAges) {
                SCOPED_TRACE(testing::Message() << "silica " << int(silica) << " f_ck " << e.f_ck << " t " << t
                                                << " t0 " << t0);
                expect_rel(model(e, silica).creep_coefficient(t, t0).value(), phi_en1992_2(e, silica, t, t0));
            }
}

TEST(Shrinkage, OrdinaryConcreteFollows3_1_4AndAnnexB2) {
    for (const Env& e : kOrdinary)
        for (const auto& [t, ts] : kShrinkageAges) {
            SCOPED_TRACE(testing::Message() << "f_ck " << e.f_ck << " t " << t << " ts " << ts);
            expect_rel(model(e, SilicaModel::Normal).shrinkage(t, ts).value(), eps_cs_en1992_1_1(e, t, ts));
        }
}

TEST(Shrinkage, HighStrengthConcreteFollowsEn1992_2AnnexB) {
    for (SilicaModel silica : {SilicaModel::WithSilicaFume, SilicaModel::WithoutSilicaFume})
        for (const Env& e : kHighStrength)
            for (const auto& [t, ts] : kShrinkageAges) {
                SCOPED_TRACE(testing::Message() << "silica " << int(silica) << " f_ck " << e.f_ck << " t " << t
                                                << " ts " << ts);
                expect_rel(model(e, silica).shrinkage(t, ts).value(), eps_cs_en1992_2(e, silica, t, ts));
            }
}

// Reference values of the reference design engine for five models (f_ck, RH, h0, cement, silica).
TEST(TimeDependent, ReferenceEngineValues) {
    const struct {
        TimeDependent m;
        double phi_10000_28, phi_365_7, eps_10000_7, eps_28_7, eps_3_7;
    } table[] = {
        {{30, 70, 200, CementClass::N, SilicaModel::Normal}, 1.91242, 1.90818, 3.5433e-4, 8.0833e-5, 1.4639e-5},
        {{50, 70, 200, CementClass::N, SilicaModel::Normal}, 1.30523, 1.32088, 3.3940e-4, 1.0320e-4, 2.9278e-5},
        {{30, 50, 150, CementClass::R, SilicaModel::Normal}, 2.37156, 2.25784, 6.6329e-4, 1.6996e-4, 1.4639e-5},
        {{60, 70, 200, CementClass::N, SilicaModel::WithSilicaFume}, 0.85588, 0.76630, 2.7376e-4, 9.0733e-5,
         5.1665e-5},
        {{60, 70, 200, CementClass::N, SilicaModel::WithoutSilicaFume}, 1.72489, 1.21470, 2.6540e-4, 8.3187e-5,
         5.1665e-5},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << "f_ck " << row.m.f_ck << " silica " << int(row.m.silica));
        EXPECT_NEAR(row.m.creep_coefficient(10000, 28).value(), row.phi_10000_28, 5e-6);
        EXPECT_NEAR(row.m.creep_coefficient(365, 7).value(), row.phi_365_7, 5e-6);
        // Five significant digits: half a unit of the last one.
        EXPECT_NEAR(row.m.shrinkage(10000, 7).value(), row.eps_10000_7, 5e-5 * row.eps_10000_7);
        EXPECT_NEAR(row.m.shrinkage(28, 7).value(), row.eps_28_7, 5e-5 * row.eps_28_7);
        EXPECT_NEAR(row.m.shrinkage(3, 7).value(), row.eps_3_7, 5e-5 * row.eps_3_7);
    }
}

// The notional size h0 = 2 A_c / u (EN 1992-1-1 3.1.4(5)), and 2 r_m for a mean radius.
TEST(TimeDependent, NotionalSizeFromAreaAndPerimeterOrMeanRadius) {
    const TimeDependent slab = TimeDependent::from_area_perimeter(35, 60, 200000, 2000, CementClass::R,
                                                                  SilicaModel::WithSilicaFume).value();
    EXPECT_EQ(slab.h0, 200.0);
    EXPECT_EQ(slab.f_ck, 35.0);
    EXPECT_EQ(slab.rh, 60.0);
    EXPECT_EQ(slab.cement, CementClass::R);
    EXPECT_EQ(slab.silica, SilicaModel::WithSilicaFume);
    // A 300 x 500 beam drying on its whole perimeter: 2 x 150000 / 1600.
    EXPECT_DOUBLE_EQ(
        TimeDependent::from_area_perimeter(30, 70, 150000, 1600, CementClass::N, SilicaModel::Normal).value().h0, 187.5);
    EXPECT_EQ(TimeDependent::from_mean_radius(30, 70, 100, CementClass::N, SilicaModel::Normal).value().h0, 200.0);
}

TEST(TimeDependent, RefusesWhatNoFormulaCanUse) {
    // No drying perimeter would give an infinite notional size, a negative age a NaN creep (or,
    // below the loading age, a silent 0).
    const TimeDependent c30 = TimeDependent::create(30, 70, 200, CementClass::N, SilicaModel::Normal).value();
    const std::pair<tavrix::TavrixError, const char*> cases[] = {
        {TimeDependent::from_area_perimeter(30, 70, 1000, 0, CementClass::N, SilicaModel::Normal).error(),
         "creep model perimeter must be a finite positive value, got 0"},
        {TimeDependent::from_mean_radius(30, kNaN, 100, CementClass::N, SilicaModel::Normal).error(),
         "creep model rh must lie in [0, 100], got NaN"},
        {TimeDependent::create(0, 70, 200, CementClass::N, SilicaModel::Normal).error(),
         "creep model f_ck must be a finite positive value, got 0"},
        {TimeDependent::create(30, 70, -200, CementClass::N, SilicaModel::Normal).error(),
         "creep model h0 must be a finite positive value, got -200"},
        {c30.creep_coefficient(-1, 28).error(), "age t must be a finite non-negative value, got -1"},
        {c30.creep_coefficient(365, kInf).error(), "loading age t0 must be a finite non-negative value, got inf"},
        {c30.shrinkage(kNaN, 7).error(), "age t must be a finite non-negative value, got NaN"},
        {c30.shrinkage(100, -7).error(), "drying age ts must be a finite non-negative value, got -7"},
        {c30.effective_modulus(0, 365, 28, 0.8).error(), "modulus e_cm must be a finite positive value, got 0"},
        {c30.effective_modulus(32000, 365, 28, -1).error(),
         "ageing coefficient chi must be a finite non-negative value, got -1"},
    };
    for (const auto& [error, message] : cases) EXPECT_EQ(error.message(), std::string("unsupported operation: ") + message);
    // A record built field by field is checked by its queries too.
    TimeDependent dry = c30;
    dry.rh = 120.0;
    EXPECT_EQ(dry.creep_coefficient(365, 28).error().message(),
              "unsupported operation: creep model rh must lie in [0, 100], got 120");
    // Age 0 (loading or drying from casting) is an age like any other.
    EXPECT_EQ(c30.creep_coefficient(0, 0).value(), 0.0);
    EXPECT_TRUE(std::isfinite(c30.shrinkage(28, 0).value()));
}

// Published values: EN 1992-1-1:2004, Table 3.2, nominal unrestrained drying shrinkage
// eps_cd,0 (per mille) for CEM class N, to two decimals. With h0 <= 100 mm (k_h = 1, Table
// 3.3) and a practically infinite drying time, eps_cs - eps_ca(inf) is eps_cd,0, where
// eps_ca(inf) = 2.5 (f_ck - 10) 1e-6 (Eq 3.12).
TEST(Shrinkage, NominalDryingShrinkageOfEn1992_1_1Table3_2) {
    const double rh[] = {20, 40, 60, 80, 90, 100};
    const struct {
        double f_ck;
        double eps_cd0[6];
    } table[] = {
        {20, {0.62, 0.58, 0.49, 0.30, 0.17, 0.00}},  // C20/25
        {40, {0.48, 0.46, 0.38, 0.24, 0.13, 0.00}},  // C40/50
        {60, {0.38, 0.36, 0.30, 0.19, 0.10, 0.00}},  // C60/75
        {80, {0.30, 0.28, 0.24, 0.15, 0.08, 0.00}},  // C80/95
        {90, {0.27, 0.25, 0.21, 0.13, 0.07, 0.00}},  // C90/105
    };
    for (const auto& row : table)
        for (int i = 0; i < 6; ++i) {
            const TimeDependent m{row.f_ck, rh[i], 100.0, CementClass::N, SilicaModel::Normal};
            const double drying = m.shrinkage(1e12, 0.0).value() - 2.5 * (row.f_ck - 10.0) * 1e-6;
            EXPECT_NEAR(drying * 1e3, row.eps_cd0[i], 0.005 + 1e-9) << "f_ck " << row.f_ck << " RH " << rh[i];
        }
}

// Published values: EN 1992-1-1:2004, Table 3.3, k_h = 1.0, 0.85, 0.75, 0.70 at h0 = 100,
// 200, 300 and >= 500 mm: the long-term drying strain scales by k_h.
TEST(Shrinkage, NotionalSizeFactorOfEn1992_1_1Table3_3) {
    const double t = 1e14;  // beta_ds ~ 1 for every h0 below
    const TimeDependent base{30, 60, 100, CementClass::N, SilicaModel::Normal};
    const double autogenous = base.shrinkage(t, t).value();
    const double reference = base.shrinkage(t, 0.0).value() - autogenous;
    const struct {
        double h0, k_h;
    } table[] = {{50, 1.0}, {100, 1.0}, {150, 0.925}, {200, 0.85}, {300, 0.75}, {400, 0.725}, {500, 0.70}, {1000, 0.70}};
    for (const auto& row : table) {
        TimeDependent m = base;
        m.h0 = row.h0;
        EXPECT_NEAR((m.shrinkage(t, 0.0).value() - autogenous) / reference, row.k_h, 1e-9) << row.h0;
    }
}

TEST(TimeDependent, EdgeAges) {
    for (SilicaModel silica : {SilicaModel::Normal, SilicaModel::WithSilicaFume, SilicaModel::WithoutSilicaFume}) {
        const TimeDependent m{60, 70, 200, CementClass::N, silica};
        EXPECT_EQ(m.creep_coefficient(28, 28).value(), 0.0);
        EXPECT_EQ(m.creep_coefficient(10, 28).value(), 0.0);
        // Before drying starts only the autogenous part is left.
        const double autogenous = m.shrinkage(5, 5).value();
        EXPECT_EQ(m.shrinkage(5, 7).value(), autogenous);
        EXPECT_GT(m.shrinkage(6, 5).value(), autogenous);
    }
    // Below C10 (Annex B.1 model) no autogenous shrinkage.
    EXPECT_EQ((TimeDependent{8, 70, 200, CementClass::N, SilicaModel::Normal}).shrinkage(100, 100).value(), 0.0);
    // Below C20 (EN 1992-2 model) a negative autogenous strain from 28 days on, none before.
    const TimeDependent weak{16, 70, 200, CementClass::N, SilicaModel::WithSilicaFume};
    EXPECT_EQ(weak.shrinkage(20, 20).value(), 0.0);
    EXPECT_NEAR(weak.shrinkage(28, 28).value(), (2.8 - 1.1 * std::exp(-28.0 / 96.0)) * -4.0 * 1e-6, 1e-18);
    EXPECT_LT(weak.shrinkage(28, 28).value(), 0.0);
}

TEST(TimeDependent, EffectiveModulus) {
    const Env env{30, 70, 200, CementClass::N};
    const TimeDependent m = model(env, SilicaModel::Normal);
    const double phi = m.creep_coefficient(10000, 28).value();
    EXPECT_DOUBLE_EQ(m.effective_modulus(32000, 10000, 28, 0.8).value(), 32000 / (1 + 0.8 * phi));
    EXPECT_DOUBLE_EQ(m.effective_modulus(32000, 10000, 28, 1.0).value(), 32000 / (1 + phi));
    EXPECT_EQ(m.effective_modulus(32000, 28, 28, 0.8).value(), 32000.0);  // no creep yet
    // With phi from Annex B.1 written out above: E_cm / (1 + chi phi).
    const double phi_b1 = phi_en1992_1_1(env, 10000, 28);
    EXPECT_NEAR(m.effective_modulus(32000, 10000, 28, 0.8).value(), 32000 / (1 + 0.8 * phi_b1), 1e-9);
    // chi phi = 0.8 * 2: 32000 / 2.6 = 12307.69 by hand.
    EXPECT_NEAR(m.effective_modulus(32000, 10000, 28, 0.8 * 2.0 / phi).value(), 12307.69, 5e-3);
}

// EN 1992-1-1 3.3.2(7), with the recommended rho_1000 of 3.3.2(6): 8 % (class 1), 2.5 %
// (class 2) and 4 % (class 3):
//   Eq 3.28  dsigma_pr / sigma_pi = 5.39 rho_1000 e^(6.7 mu) (t/1000)^(0.75 (1 - mu)) 1e-5
//   Eq 3.29  dsigma_pr / sigma_pi = 0.66 rho_1000 e^(9.1 mu) (t/1000)^(0.75 (1 - mu)) 1e-5
//   Eq 3.30  dsigma_pr / sigma_pi = 1.98 rho_1000 e^(8 mu)   (t/1000)^(0.75 (1 - mu)) 1e-5
TEST(Relaxation, Eq3_28To3_30) {
    const struct {
        RelaxationClass cls;
        double factor, rho_1000, k;
    } classes[] = {
        {RelaxationClass::Class1, 5.39, 8.0, 6.7},
        {RelaxationClass::Class2, 0.66, 2.5, 9.1},
        {RelaxationClass::Class3, 1.98, 4.0, 8.0},
    };
    for (const auto& c : classes)
        for (double f_pk : {1860.0, 1770.0, 1030.0})
            for (double mu : {0.55, 0.6, 0.7, 0.75, 0.8})
                for (double t : {1000.0, 500000.0}) {
                    const double sigma_pi = mu * f_pk;
                    const double expected = sigma_pi * c.factor * c.rho_1000 * std::exp(c.k * mu) *
                                            std::pow(t / 1000.0, 0.75 * (1.0 - mu)) * 1e-5;
                    EXPECT_NEAR(relaxation_loss(c.cls, sigma_pi, f_pk, t).value(), expected, 1e-12 * expected)
                        << "class " << int(c.cls) << " mu " << mu << " t " << t;
                }
    // Values of the reference design engine (sigma_pi 1395, f_pk 1860, mu 0.75).
    EXPECT_NEAR(relaxation_loss(RelaxationClass::Class2, 1395, 1860, 500000).value(), 67.948, 5e-4);
    EXPECT_NEAR(relaxation_loss(RelaxationClass::Class2, 1395, 1860, 1000).value(), 21.189, 5e-4);
    EXPECT_NEAR(relaxation_loss(RelaxationClass::Class1, 1395, 1860, 1000).value(), 91.534, 5e-4);
    EXPECT_NEAR(relaxation_loss(RelaxationClass::Class3, 1395, 1860, 1000).value(), 44.572, 5e-4);
}

// Durations beyond the formula's 500000 h range count as 500000 h; so does a NaN duration,
// which std::min would have let through (std::min(NaN, 500000.0) is NaN).
TEST(Relaxation, DurationIsCappedAtTheEndOfTheFormulasRange) {
    for (RelaxationClass c : {RelaxationClass::Class1, RelaxationClass::Class2, RelaxationClass::Class3}) {
        const double cap = relaxation_loss(c, 1395, 1860, 500000).value();
        ASSERT_TRUE(std::isfinite(cap));
        EXPECT_EQ(relaxation_loss(c, 1395, 1860, 1e6).value(), cap);
        EXPECT_LT(relaxation_loss(c, 1395, 1860, 499999).value(), cap);
    }
}

TEST(Relaxation, NoStressNoLoss) {
    for (RelaxationClass c : {RelaxationClass::Class1, RelaxationClass::Class2, RelaxationClass::Class3}) {
        EXPECT_EQ(relaxation_loss(c, 0, 1860, 1000).value(), 0.0);
        EXPECT_EQ(relaxation_loss(c, 0, 1860, 0).value(), 0.0);
    }
    const auto k = relaxation_constants(RelaxationClass::Class1);
    EXPECT_EQ(k.k, 6.7);
    EXPECT_EQ(k.c, 5.39 * 8.0);
}

TEST(Relaxation, RefusesWhatTheFormulaHasNoRangeFor) {
    // A duration that is not a number or negative (a negative power of a negative number is
    // NaN), a stress above f_pk (a time exponent below 0: a loss that falls with time), a
    // negative stress or a strength that is not positive.
    const struct {
        double sigma_pi, f_pk, t_hours;
        const char* message;
    } cases[] = {
        {1395, 1860, kNaN, "duration t_hours must be a finite non-negative value, got NaN"},
        {1395, 1860, kInf, "duration t_hours must be a finite non-negative value, got inf"},
        {1395, 1860, -1, "duration t_hours must be a finite non-negative value, got -1"},
        {1900, 1860, 1000, "initial stress sigma_pi must not exceed f_pk = 1860, got 1900"},
        {-10, 1860, 1000, "initial stress sigma_pi must be a finite non-negative value, got -10"},
        {1395, -1, 1000, "prestressing f_pk must be a finite positive value, got -1"},
        {0, 0, 1000, "prestressing f_pk must be a finite positive value, got 0"},
    };
    for (const auto& c : cases) {
        const auto loss = relaxation_loss(RelaxationClass::Class2, c.sigma_pi, c.f_pk, c.t_hours);
        ASSERT_FALSE(loss.has_value()) << c.message;
        EXPECT_EQ(loss.error().message(), std::string("unsupported operation: ") + c.message);
    }
    // At f_pk itself the formula still holds: mu = 1, the time exponent 0.
    EXPECT_DOUBLE_EQ(relaxation_loss(RelaxationClass::Class2, 1860, 1860, 1000).value(),
                     1860 * 1.65 * std::exp(9.1) * 1e-5);
}
