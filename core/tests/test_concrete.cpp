// EN 1992-1-1 concrete: grade values, the laws, their tangents and break-points, and the
// engine modifiers. Expected numbers are the code's formulas written out here, the rounded
// values printed in Table 3.1, or closed forms of the stress-block resultants.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tavrix/material/concrete.hpp"

using tavrix::material::ConcreteLaw;
using tavrix::material::ConcreteMaterial;
using tavrix::material::PiecewiseCubic;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

ConcreteMaterial grade(double f_ck, ConcreteLaw law = ConcreteLaw::ParabolaRectangle) {
    ConcreteMaterial m = ConcreteMaterial::eurocode(f_ck, 1.5, 1.0).value();
    m.law = law;
    m.refresh_breaks();
    return m;
}

void expect_rel(double actual, double expected, double rel = 1e-12) {
    EXPECT_NEAR(actual, expected, rel * std::fmax(1.0, std::fabs(expected))) << "expected " << expected;
}

// One column of EN 1992-1-1 Table 3.1 as printed (strains in per mille, E_cm in GPa).
struct TableRow {
    double f_ck, f_cm, f_ctm, f_ctk_005, f_ctk_095, e_cm_gpa;
    double eps_c1, eps_cu1, eps_c2, eps_cu2, n, eps_c3, eps_cu3;
};

const TableRow kTable31[] = {
    {12, 20, 1.6, 1.1, 2.0, 27, 1.8, 3.5, 2.0, 3.5, 2.0, 1.75, 3.5},
    {16, 24, 1.9, 1.3, 2.5, 29, 1.9, 3.5, 2.0, 3.5, 2.0, 1.75, 3.5},
    {20, 28, 2.2, 1.5, 2.9, 30, 2.0, 3.5, 2.0, 3.5, 2.0, 1.75, 3.5},
    {25, 33, 2.6, 1.8, 3.3, 31, 2.1, 3.5, 2.0, 3.5, 2.0, 1.75, 3.5},
    {30, 38, 2.9, 2.0, 3.8, 33, 2.2, 3.5, 2.0, 3.5, 2.0, 1.75, 3.5},
    {35, 43, 3.2, 2.2, 4.2, 34, 2.25, 3.5, 2.0, 3.5, 2.0, 1.75, 3.5},
    {40, 48, 3.5, 2.5, 4.6, 35, 2.3, 3.5, 2.0, 3.5, 2.0, 1.75, 3.5},
    {45, 53, 3.8, 2.7, 4.9, 36, 2.4, 3.5, 2.0, 3.5, 2.0, 1.75, 3.5},
    {50, 58, 4.1, 2.9, 5.3, 37, 2.45, 3.5, 2.0, 3.5, 2.0, 1.75, 3.5},
    {55, 63, 4.2, 3.0, 5.5, 38, 2.5, 3.2, 2.2, 3.1, 1.75, 1.8, 3.1},
    {60, 68, 4.4, 3.1, 5.7, 39, 2.6, 3.0, 2.3, 2.9, 1.6, 1.9, 2.9},
    {70, 78, 4.6, 3.2, 6.0, 41, 2.7, 2.8, 2.4, 2.7, 1.45, 2.0, 2.7},
    {80, 88, 4.8, 3.4, 6.3, 42, 2.8, 2.8, 2.5, 2.6, 1.4, 2.2, 2.6},
    {90, 98, 5.0, 3.5, 6.6, 44, 2.8, 2.8, 2.6, 2.6, 1.4, 2.3, 2.6},
};

class GradeTable : public ::testing::TestWithParam<TableRow> {};

// The stored values follow the expressions of Table 3.1 and 3.1.7(3) exactly.
TEST_P(GradeTable, FollowsTheTableExpressions) {
    const TableRow row = GetParam();
    const double f_ck = row.f_ck;
    const double gamma_c = 1.5, alpha_cc = 0.85;
    const ConcreteMaterial m = ConcreteMaterial::eurocode(f_ck, gamma_c, alpha_cc).value();
    const double f_cm = f_ck + 8;
    const bool high = f_ck > 50;
    const double r90 = std::pow((90 - f_ck) / 100, 4);  // [(90 - f_ck)/100]^4
    const double r98 = std::pow((98 - f_cm) / 100, 4);  // [(98 - f_cm)/100]^4, the eps_cu1 form

    expect_rel(m.f_cm, f_cm);
    expect_rel(m.f_cd, alpha_cc * f_ck / gamma_c);
    expect_rel(m.f_ctm, high ? 2.12 * std::log(1 + f_cm / 10) : 0.30 * std::cbrt(f_ck * f_ck));
    expect_rel(m.e_cm, 22.0 * std::pow(f_cm / 10, 0.3) * 1000);
    expect_rel(m.e_cd, m.e_cm / 1.2);
    const double eps_c1 = std::min(0.7 * std::pow(f_cm, 0.31), 2.8) / 1000;
    expect_rel(m.eps_c1, eps_c1);
    expect_rel(m.eps_cu1, (high ? 2.8 + 27 * r98 : 3.5) / 1000);
    expect_rel(m.k_sargin, 1.05 * (22000 * std::pow(f_cm / 10, 0.3) / 1.2) * eps_c1 / (alpha_cc * f_ck / gamma_c));
    expect_rel(m.eps_c2, (high ? 2.0 + 0.085 * std::pow(f_ck - 50, 0.53) : 2.0) / 1000);
    expect_rel(m.eps_cu2, (high ? 2.6 + 35 * r90 : 3.5) / 1000);
    expect_rel(m.n, high ? 1.4 + 23.4 * r90 : 2.0);
    expect_rel(m.lambda_, high ? 0.8 - (f_ck - 50) / 400 : 0.8);
    expect_rel(m.eta, high ? 1.0 - (f_ck - 50) / 200 : 1.0);
    expect_rel(m.eps_c3, (high ? 1.75 + 0.55 * (f_ck - 50) / 40 : 1.75) / 1000);
    expect_rel(m.eps_cu3, (high ? 2.6 + 35 * r90 : 3.5) / 1000);
    EXPECT_EQ(m.law, ConcreteLaw::ParabolaRectangle);
    EXPECT_FALSE(m.sls_char_coeff || m.sls_qp_coeff || m.specifique);
}

// The same values, rounded as the table prints them; the characteristic tensile strengths
// are the 5% and 95% fractiles 0.7 and 1.3 f_ctm.
TEST_P(GradeTable, RoundsToThePrintedTable) {
    const TableRow row = GetParam();
    const ConcreteMaterial m = ConcreteMaterial::eurocode(row.f_ck, 1.5, 1.0).value();
    const double one_decimal = 0.06;  // half a printed digit, with room for the table's own rounding
    EXPECT_EQ(m.f_cm, row.f_cm);
    EXPECT_NEAR(m.f_ctm, row.f_ctm, one_decimal);
    EXPECT_NEAR(0.7 * m.f_ctm, row.f_ctk_005, one_decimal);
    EXPECT_NEAR(1.3 * m.f_ctm, row.f_ctk_095, one_decimal);
    EXPECT_NEAR(m.e_cm / 1000, row.e_cm_gpa, 0.5);
    EXPECT_NEAR(m.eps_c1 * 1000, row.eps_c1, one_decimal);
    EXPECT_NEAR(m.eps_cu1 * 1000, row.eps_cu1, one_decimal);
    EXPECT_NEAR(m.eps_c2 * 1000, row.eps_c2, one_decimal);
    EXPECT_NEAR(m.eps_cu2 * 1000, row.eps_cu2, one_decimal);
    EXPECT_NEAR(m.n, row.n, 0.03);
    EXPECT_NEAR(m.eps_c3 * 1000, row.eps_c3, one_decimal);
    EXPECT_NEAR(m.eps_cu3 * 1000, row.eps_cu3, one_decimal);
}

INSTANTIATE_TEST_SUITE_P(Table31, GradeTable, ::testing::ValuesIn(kTable31),
                         [](const auto& info) { return std::string("C").append(std::to_string(static_cast<int>(info.param.f_ck))); });

TEST(ConcreteGrade, ReferenceGrades) {
    const ConcreteMaterial c30 = ConcreteMaterial::eurocode(30, 1.5, 1.0).value();
    EXPECT_DOUBLE_EQ(c30.f_cd, 20);
    EXPECT_NEAR(c30.f_ctm, 2.8965, 5e-5);
    EXPECT_NEAR(c30.e_cm, 32836.6, 0.05);
    EXPECT_NEAR(c30.e_cd, 27363.8, 0.05);
    EXPECT_NEAR(c30.eps_c1, 0.002162, 5e-7);
    EXPECT_NEAR(c30.k_sargin, 3.1058, 5e-5);
    EXPECT_EQ(c30.breaks, (std::vector<double>{-0.0035, -0.002, 0.0}));

    const ConcreteMaterial c60 = ConcreteMaterial::eurocode(60, 1.5, 1.0).value();
    EXPECT_NEAR(c60.eps_c2, 0.002288, 5e-7);
    EXPECT_NEAR(c60.eps_cu2, 0.002884, 5e-7);
    EXPECT_NEAR(c60.eps_cu3, 0.002884, 5e-7);
    EXPECT_NEAR(c60.n, 1.5895, 5e-5);
    EXPECT_DOUBLE_EQ(c60.lambda_, 0.775);
    EXPECT_DOUBLE_EQ(c60.eta, 0.95);
    EXPECT_NEAR(c60.eps_c3, 0.001888, 1e-6);  // 1.8875 per mille
    EXPECT_NEAR(c60.eps_cu1, 0.003019, 5e-7);
    EXPECT_NEAR(c60.f_ctm, 4.3547, 5e-5);

    // The peak strain of the Sargin law is capped at 2.8 per mille, which is also eps_cu1.
    const ConcreteMaterial c90 = ConcreteMaterial::eurocode(90, 1.5, 1.0).value();
    EXPECT_EQ(c90.eps_c1, 0.0028);
    EXPECT_EQ(c90.eps_cu1, 0.0028);
}

TEST(ConcreteGrade, SwitchesToHighStrengthJustAbove50) {
    const ConcreteMaterial at50 = ConcreteMaterial::eurocode(50, 1.5, 1.0).value();
    EXPECT_EQ(at50.eps_cu2, 0.0035);
    EXPECT_EQ(at50.n, 2.0);
    EXPECT_NEAR(at50.f_ctm, 0.3 * std::cbrt(2500.0), 1e-12);
    const ConcreteMaterial above = ConcreteMaterial::eurocode(std::nextafter(50.0, 51.0), 1.5, 1.0).value();
    EXPECT_NEAR(above.eps_cu2, (2.6 + 35 * std::pow(0.4, 4)) / 1000, 1e-12);  // 3.496 per mille
    EXPECT_NEAR(above.n, 1.4 + 23.4 * std::pow(0.4, 4), 1e-12);
    EXPECT_NEAR(above.f_ctm, 2.12 * std::log(6.8), 1e-12);
}

TEST(ConcreteGrade, RefusesAStrengthOrFactorThatIsNotFiniteAndPositive) {
    // f_ck 0 would give a design strength of 0 and an infinite Sargin factor, NaN a NaN
    // everything: the first bad number, in argument order, is named.
    struct Case {
        double f_ck, gamma_c, alpha_cc;
        const char* message;
    };
    for (const Case& c : {Case{0.0, 1.5, 1.0, "concrete f_ck must be a finite positive value, got 0"},
                          Case{kNaN, 0.0, 1.0, "concrete f_ck must be a finite positive value, got NaN"},
                          Case{-30.0, 1.5, 1.0, "concrete f_ck must be a finite positive value, got -30"},
                          Case{30.0, 0.0, 1.0, "concrete gamma_c must be a finite positive value, got 0"},
                          Case{30.0, 1.5, kInf, "concrete alpha_cc must be a finite positive value, got inf"}}) {
        SCOPED_TRACE(c.message);
        const auto m = ConcreteMaterial::eurocode(c.f_ck, c.gamma_c, c.alpha_cc);
        ASSERT_FALSE(m.has_value());
        EXPECT_EQ(m.error().message(), std::string("unsupported operation: ") + c.message);
    }
}

// ---------------------------------------------------------------- stress of each law

// The EN 1992-1-1 law written out in compression-positive terms, then signed.
double en_stress(const ConcreteMaterial& m, double strain) {
    const double f_cd = 1.0 * m.f_ck / 1.5;
    const double e_cm = 22000 * std::pow((m.f_ck + 8) / 10, 0.3);
    const double ec = -strain;  // compressive strain, positive
    double sc = 0.0;            // compressive stress, positive
    switch (m.law) {
        case ConcreteLaw::ParabolaRectangle:  // Eq 3.17 and 3.18
            if (ec <= 0) sc = 0;
            else if (ec < m.eps_c2) sc = f_cd * (1 - std::pow(1 - ec / m.eps_c2, m.n));
            else sc = f_cd;
            break;
        case ConcreteLaw::RectangularBlock:  // 3.1.7(3): eta f_cd over lambda x
            sc = (ec > 0 && ec >= (1 - m.lambda_) * m.eps_cu2) ? m.eta * f_cd : 0;
            break;
        case ConcreteLaw::Sargin: {  // Eq 3.14 with f_cd and E_cd = E_cm / 1.2 (5.8.6(3))
            if (ec <= 0) break;
            const double e_c1 = std::min(0.7 * std::pow(m.f_ck + 8, 0.31), 2.8) / 1000;
            const double k = 1.05 * (e_cm / 1.2) * e_c1 / f_cd;
            const double eta = std::min(ec, m.eps_cu1) / e_c1;
            sc = f_cd * (k * eta - eta * eta) / (1 + (k - 2) * eta);
            break;
        }
        case ConcreteLaw::Bilinear:  // Figure 3.4
            if (ec <= 0) sc = 0;
            else sc = ec < m.eps_c3 ? f_cd * ec / m.eps_c3 : f_cd;
            break;
        case ConcreteLaw::LinearService: return e_cm * strain;
        case ConcreteLaw::LinearNoTension: return strain < 0 ? e_cm * strain : 0.0;
        case ConcreteLaw::UserCurve: break;
    }
    return -sc;
}

TEST(ConcreteLaws, StressAgreesWithTheCodeFormulas) {
    // Tension, zero, the rising branch, the corners and beyond, past the ultimate strain.
    const double strains[] = {0.001,   0.0,     -0.0002, -0.0005, -0.0009, -0.0012, -0.0017, -0.0019,
                              -0.0021, -0.0025, -0.0027, -0.003,  -0.0034, -0.0036, -0.01};
    for (double f_ck : {20.0, 30.0, 50.0, 55.0, 70.0, 90.0}) {
        for (ConcreteLaw law : {ConcreteLaw::ParabolaRectangle, ConcreteLaw::RectangularBlock, ConcreteLaw::Sargin,
                                ConcreteLaw::Bilinear, ConcreteLaw::LinearService, ConcreteLaw::LinearNoTension}) {
            const ConcreteMaterial m = grade(f_ck, law);
            for (double eps : strains) {
                SCOPED_TRACE(testing::Message() << "f_ck " << f_ck << " law " << static_cast<int>(law) << " eps " << eps);
                expect_rel(m.stress(eps), en_stress(m, eps), 1e-12);
            }
        }
    }
}

TEST(ConcreteLaws, NamedPoints) {
    const ConcreteMaterial para = grade(30);
    EXPECT_EQ(para.stress(-0.002), -20.0);
    EXPECT_EQ(para.tangent(-0.002), 0.0);
    EXPECT_EQ(para.stress(-0.01), -20.0);
    EXPECT_EQ(para.tangent(-0.01), 0.0);
    EXPECT_DOUBLE_EQ(para.tangent(0.0), 2.0 * 20.0 / 0.002);
    EXPECT_EQ(para.tangent(0.001), 0.0);

    const ConcreteMaterial block = grade(30, ConcreteLaw::RectangularBlock);
    EXPECT_EQ(block.stress(-0.0006), 0.0);
    EXPECT_EQ(block.stress(-0.0007), -20.0);  // the jump at (1 - 0.8) 0.0035
    EXPECT_EQ(block.stress(-0.02), -20.0);
    for (double eps : {-0.02, -0.0007, -0.0006, 0.0, 0.001}) EXPECT_EQ(block.tangent(eps), 0.0);

    const ConcreteMaterial sargin = grade(30, ConcreteLaw::Sargin);
    EXPECT_EQ(sargin.stress(-0.005), sargin.stress(-sargin.eps_cu1));
    EXPECT_EQ(sargin.tangent(-0.005), 0.0);
    EXPECT_DOUBLE_EQ(sargin.tangent(0.0), sargin.k_sargin * 20.0 / sargin.eps_c1);
    // At the peak strain the Sargin curve reaches the design strength with zero slope.
    EXPECT_NEAR(sargin.stress(-sargin.eps_c1), -20.0, 1e-12);
    EXPECT_NEAR(sargin.tangent(-sargin.eps_c1), 0.0, 1e-9);

    const ConcreteMaterial cracked = grade(30, ConcreteLaw::LinearNoTension);
    EXPECT_EQ(cracked.stress(0.0), 0.0);
    EXPECT_EQ(cracked.tangent(0.0), cracked.e_cm);
    EXPECT_EQ(cracked.stress(0.001), 0.0);
    EXPECT_EQ(cracked.tangent(0.001), 0.0);

    const ConcreteMaterial service = grade(30, ConcreteLaw::LinearService);
    EXPECT_EQ(service.stress(0.001), service.e_cm * 0.001);
    EXPECT_EQ(service.tangent(0.001), service.e_cm);

    // Every law but the linear service law gives nothing in tension and at zero strain.
    for (ConcreteLaw law : {ConcreteLaw::ParabolaRectangle, ConcreteLaw::RectangularBlock, ConcreteLaw::Sargin,
                            ConcreteLaw::Bilinear, ConcreteLaw::LinearNoTension}) {
        const ConcreteMaterial m = grade(45, law);
        EXPECT_EQ(m.stress(0.0), 0.0);
        EXPECT_EQ(m.stress(0.002), 0.0);
        EXPECT_EQ(m.stress(kInf), 0.0);
    }
}

TEST(ConcreteLaws, NaNStrainGivesNaN) {
    for (ConcreteLaw law : {ConcreteLaw::ParabolaRectangle, ConcreteLaw::RectangularBlock, ConcreteLaw::Sargin,
                            ConcreteLaw::Bilinear, ConcreteLaw::LinearService, ConcreteLaw::LinearNoTension}) {
        const ConcreteMaterial m = grade(30, law);
        EXPECT_TRUE(std::isnan(m.stress(kNaN)));
        EXPECT_TRUE(std::isnan(m.tangent(kNaN)));
    }
}

// ---------------------------------------------------------------- resultants and tangents

// Composite Simpson rule over [a, b].
double simpson(const std::function<double(double)>& f, double a, double b, int panels = 2000) {
    const double h = (b - a) / panels;
    double sum = f(a) + f(b);
    for (int i = 1; i < panels; ++i) sum += f(a + i * h) * (i % 2 ? 4 : 2);
    return sum * h / 3;
}

// A compression zone of unit depth, eps_cu2 at the top fibre (y = 0) and zero at the
// neutral axis (y = 1): returns the mean stress over f_cd and the depth of the resultant.
std::pair<double, double> block_resultant(const ConcreteMaterial& m) {
    const auto sigma = [&](double y) { return -m.stress(-m.eps_cu2 * (1 - y)); };
    const double y_corner = 1 - m.eps_c2 / m.eps_cu2;  // where the parabola meets the plateau
    const double force = simpson(sigma, 0, y_corner) + simpson(sigma, y_corner, 1);
    const auto lever = [&](double y) { return sigma(y) * y; };
    const double moment = simpson(lever, 0, y_corner) + simpson(lever, y_corner, 1);
    return {force / m.f_cd, moment / force};
}

TEST(ConcreteLaws, ParabolaRectangleGivesTheClassicResultantFactors) {
    for (double f_ck : {12.0, 30.0, 50.0}) {
        const auto [alpha, beta] = block_resultant(grade(f_ck));
        EXPECT_NEAR(alpha, 17.0 / 21.0, 1e-12) << f_ck;
        EXPECT_NEAR(beta, 99.0 / 238.0, 1e-12) << f_ck;
    }
    // High-strength grades: with u = eps_c2 / eps_cu2, alpha = 1 - u/(n+1) and the centroid
    // [1/2 - u/(n+1) + u^2/((n+1)(n+2))] / alpha from the top fibre.
    for (double f_ck : {60.0, 70.0, 90.0}) {
        const ConcreteMaterial m = grade(f_ck);
        const double u = m.eps_c2 / m.eps_cu2, n = m.n;
        const double alpha = 1 - u / (n + 1);
        const double beta = (0.5 - u / (n + 1) + u * u / ((n + 1) * (n + 2))) / alpha;
        const auto [a, b] = block_resultant(m);
        EXPECT_NEAR(a, alpha, 1e-7) << f_ck;
        EXPECT_NEAR(b, beta, 1e-7) << f_ck;
    }
}

TEST(ConcreteLaws, TangentMatchesCentralDifference) {
    const double h = 1e-8;
    // Strains clear of every break-point of the grades below.
    const double strains[] = {0.0007, -0.0001, -0.0004, -0.0011, -0.0016, -0.0024, -0.0026, -0.0031, -0.0045};
    for (double f_ck : {25.0, 50.0, 65.0, 90.0}) {
        for (ConcreteLaw law : {ConcreteLaw::ParabolaRectangle, ConcreteLaw::RectangularBlock, ConcreteLaw::Sargin,
                                ConcreteLaw::Bilinear, ConcreteLaw::LinearService, ConcreteLaw::LinearNoTension}) {
            const ConcreteMaterial m = grade(f_ck, law);
            for (double eps : strains) {
                bool near_break = false;
                for (double b : m.breaks) near_break = near_break || std::fabs(eps - b) < 1e-5;
                if (near_break) continue;
                const double numeric = (m.stress(eps + h) - m.stress(eps - h)) / (2 * h);
                EXPECT_NEAR(m.tangent(eps), numeric, 1e-5 * std::fmax(1.0, std::fabs(numeric)))
                    << "f_ck " << f_ck << " law " << static_cast<int>(law) << " eps " << eps;
            }
        }
    }
}

// ---------------------------------------------------------------- break-points

TEST(ConcreteBreaks, EveryLaw) {
    const ConcreteMaterial c60 = grade(60);
    const auto breaks_of = [&](ConcreteLaw law) { return grade(60, law).breaks; };
    EXPECT_EQ(breaks_of(ConcreteLaw::ParabolaRectangle), (std::vector<double>{-c60.eps_cu2, -c60.eps_c2, 0.0}));
    EXPECT_EQ(breaks_of(ConcreteLaw::RectangularBlock),
              (std::vector<double>{-c60.eps_cu2, -(1 - 0.775) * c60.eps_cu2, 0.0}));
    EXPECT_EQ(breaks_of(ConcreteLaw::Sargin), (std::vector<double>{-c60.eps_cu1, -c60.eps_c1, 0.0}));
    EXPECT_EQ(breaks_of(ConcreteLaw::Bilinear), (std::vector<double>{-c60.eps_cu3, -c60.eps_c3, 0.0}));
    EXPECT_EQ(breaks_of(ConcreteLaw::LinearService), (std::vector<double>{0.0}));
    EXPECT_EQ(breaks_of(ConcreteLaw::LinearNoTension), (std::vector<double>{0.0}));

    // A user-curve law without a curve: nothing to split at, and no stress.
    ConcreteMaterial bare = grade(30, ConcreteLaw::UserCurve);
    EXPECT_TRUE(bare.breaks.empty());
    EXPECT_EQ(bare.stress(-0.001), 0.0);
    EXPECT_EQ(bare.tangent(-0.001), 0.0);
}

// ---------------------------------------------------------------- engine modifiers

TEST(ConcreteModifiers, OverridesReplaceOneFieldAndRebuildBreaks) {
    const ConcreteMaterial c30 = grade(30);
    const ConcreteMaterial degree = c30.with_law_degree(1.5).value();
    EXPECT_EQ(degree.n, 1.5);
    EXPECT_EQ(degree.stress(-0.001), -20.0 * (1 - std::pow(0.5, 1.5)));

    const ConcreteMaterial pic = c30.with_pic_strain(0.0025).value();
    EXPECT_EQ(pic.eps_c2, 0.0025);
    EXPECT_EQ(pic.breaks, (std::vector<double>{-0.0035, -0.0025, 0.0}));
    // Nothing derived follows the new strain.
    EXPECT_EQ(pic.eps_c1, c30.eps_c1);
    EXPECT_EQ(pic.k_sargin, c30.k_sargin);
    EXPECT_EQ(pic.e_cd, c30.e_cd);

    const ConcreteMaterial rupture = grade(30, ConcreteLaw::RectangularBlock).with_rupture_strain(0.004).value();
    EXPECT_EQ(rupture.eps_cu2, 0.004);
    EXPECT_EQ(rupture.law, ConcreteLaw::RectangularBlock);
    EXPECT_EQ(rupture.breaks, (std::vector<double>{-0.004, -(1 - 0.8) * 0.004, 0.0}));

    // The receiver is a value: untouched by any modifier, failed ones included.
    EXPECT_FALSE(c30.with_law_degree(0.0).has_value());
    EXPECT_EQ(c30.n, 2.0);
    EXPECT_EQ(c30.eps_c2, 0.002);
    EXPECT_EQ(c30.breaks, (std::vector<double>{-0.0035, -0.002, 0.0}));
}

TEST(ConcreteModifiers, ServiceCoefficientsReplaceBothLegs) {
    const ConcreteMaterial set = grade(30).with_els_stress_coeffs(0.5, 0.4).value();
    EXPECT_EQ(set.sls_char_coeff, 0.5);
    EXPECT_EQ(set.sls_qp_coeff, 0.4);
    const ConcreteMaterial one = set.with_els_stress_coeffs(0.55, std::nullopt).value();
    EXPECT_EQ(one.sls_char_coeff, 0.55);
    EXPECT_FALSE(one.sls_qp_coeff.has_value());
    const ConcreteMaterial cleared = set.with_els_stress_coeffs(std::nullopt, std::nullopt).value();
    EXPECT_FALSE(cleared.sls_char_coeff || cleared.sls_qp_coeff);
    // Both legs bad: the characteristic one is reported.
    const auto both = grade(30).with_els_stress_coeffs(-1.0, kNaN);
    ASSERT_FALSE(both.has_value());
    EXPECT_EQ(both.error().detail,
              "concrete ELS characteristic stress coefficient must be a finite positive value, got -1");
}

TEST(ConcreteModifiers, AgedStrengthRederivesTheGrade) {
    ConcreteMaterial c30 = grade(30, ConcreteLaw::Sargin).with_els_stress_coeffs(0.5, 0.4).value();
    c30 = c30.with_law_degree(1.7).value();
    const ConcreteMaterial at7 = c30.with_aged_strength(0.25, 7).value();
    // beta_cc(7).value() = exp(0.25 (1 - sqrt(28/7))) = exp(-0.25); f_ck(t) = beta_cc f_cm - 8.
    const double f_ck7 = std::exp(-0.25) * 38 - 8;
    EXPECT_NEAR(f_ck7, 21.5944, 5e-5);
    const ConcreteMaterial expected = ConcreteMaterial::eurocode(f_ck7, 1.5, 1.0).value();
    EXPECT_DOUBLE_EQ(at7.f_ck, f_ck7);
    EXPECT_DOUBLE_EQ(at7.f_cd, expected.f_cd);
    EXPECT_DOUBLE_EQ(at7.e_cm, expected.e_cm);
    EXPECT_EQ(at7.n, 2.0);  // the overridden degree is dropped
    EXPECT_EQ(at7.law, ConcreteLaw::Sargin);
    EXPECT_EQ(at7.breaks, (std::vector<double>{-at7.eps_cu1, -at7.eps_c1, 0.0}));
    EXPECT_FALSE(at7.sls_char_coeff || at7.sls_qp_coeff);

    // 28 days gives the grade back; a partial factor of the receiver is kept.
    const ConcreteMaterial factored = ConcreteMaterial::eurocode(40, 1.2, 0.85).value();
    const ConcreteMaterial at28 = factored.with_aged_strength(0.38, 28).value();
    EXPECT_DOUBLE_EQ(at28.f_ck, 40);
    EXPECT_DOUBLE_EQ(at28.f_cd, 0.85 * 40 / 1.2);
    EXPECT_EQ(at28.gamma_c, 1.2);

    // Ages below half a day count as half a day.
    EXPECT_EQ(tavrix::material::concrete::beta_cc(0.25, 0.0).value(), tavrix::material::concrete::beta_cc(0.25, 0.5).value());
    EXPECT_NEAR(tavrix::material::concrete::beta_cc(0.25, 0.5).value(), std::exp(0.25 * (1 - std::sqrt(56.0))), 1e-15);
    EXPECT_DOUBLE_EQ(tavrix::material::concrete::beta_cc(0.25, kInf).value(), std::exp(0.25));
}

TEST(ConcreteModifiers, AgedStrengthStopsRisingAt28DaysWhileTheModulusAges) {
    // EN 1992-1-1 3.1.2(5): f_ck(t) = f_cm(t) - 8 before 28 days, f_ck from then on; Eq 3.1, 3.2:
    // f_cm(t) = exp(s (1 - sqrt(28 / t))) f_cm; Eq 3.5: E_cm(t) = (f_cm(t) / f_cm)^0.3 E_cm with
    // E_cm = 22000 (f_cm / 10)^0.3 (Table 3.1).
    for (const double f_ck : {30.0, 50.0, 70.0}) {
        const double f_cm = f_ck + 8.0;
        const ConcreteMaterial base = ConcreteMaterial::eurocode(f_ck, 1.5, 1.0).value().with_law(ConcreteLaw::Sargin);
        for (const double t : {7.0, 28.0, 365.0, 10000.0}) {
            SCOPED_TRACE(f_ck);
            SCOPED_TRACE(t);
            const double beta = std::exp(0.25 * (1.0 - std::sqrt(28.0 / t)));
            const double f_ck_t = t < 28.0 ? beta * f_cm - 8.0 : f_ck;
            const ConcreteMaterial aged = base.with_aged_strength(0.25, t).value();
            const ConcreteMaterial grade_t = ConcreteMaterial::eurocode(f_ck_t, 1.5, 1.0).value();
            EXPECT_NEAR(aged.f_ck, f_ck_t, 1e-12 * f_ck);
            EXPECT_NEAR(aged.f_cd, f_ck_t / 1.5, 1e-12 * f_ck);
            for (const auto field : {&ConcreteMaterial::f_ctm, &ConcreteMaterial::eps_c2, &ConcreteMaterial::eps_cu2,
                                     &ConcreteMaterial::n, &ConcreteMaterial::eps_c1, &ConcreteMaterial::eps_cu1,
                                     &ConcreteMaterial::k_sargin, &ConcreteMaterial::eps_c3, &ConcreteMaterial::eps_cu3})
                EXPECT_NEAR(aged.*field, grade_t.*field, 1e-12 * std::fabs(grade_t.*field));
            EXPECT_NEAR(aged.e_cm, std::pow(beta, 0.3) * 22000.0 * std::pow(f_cm / 10.0, 0.3), 1e-9);
            EXPECT_EQ(aged.law, ConcreteLaw::Sargin);
        }
    }
    // From 28 days on the modulus is the aged one exactly, and the rest the grade's, bit for bit.
    const ConcreteMaterial c50 = ConcreteMaterial::eurocode(50, 1.5, 1.0).value();
    const ConcreteMaterial old = c50.with_aged_strength(0.38, 365).value();
    EXPECT_EQ(old.e_cm, tavrix::material::concrete::aged_modulus(0.38, 365, 58.0));
    ConcreteMaterial same = old;
    same.e_cm = c50.e_cm;
    EXPECT_EQ(same.f_ck, c50.f_ck);
    EXPECT_EQ(same.eps_cu2, 0.0035);  // a normal-strength grade still
    EXPECT_EQ(same.n, 2.0);
    EXPECT_EQ(same.e_cd, c50.e_cd);
    EXPECT_EQ(same.breaks, c50.breaks);
}

// EN 1992-1-1 3.1.9, Eq 3.24 to 3.27: f_ck,c = f_ck (1 + 5 sigma2 / f_ck) up to sigma2 = 0.05 f_ck
// and f_ck (1.125 + 2.5 sigma2 / f_ck) above; eps_c2,c = eps_c2 (f_ck,c / f_ck)^2; eps_cu2,c =
// eps_cu2 + 0.2 sigma2 / f_ck. The design strength scales like f_ck.
TEST(ConcreteConfinement, ScalesTheStrengthAndBothStrainsOnEachSideOfTheKnee) {
    const ConcreteMaterial c30 = grade(30, ConcreteLaw::Sargin);  // f_cd 20
    struct Case {
        double sigma2, r;
    };
    for (const Case c : {Case{1.0, 7.0 / 6.0}, Case{3.0, 1.375}, Case{1.5, 1.25}}) {
        SCOPED_TRACE(c.sigma2);
        const ConcreteMaterial m = c30.with_confinement(c.sigma2).value();
        expect_rel(m.f_cd, 20.0 * c.r);
        expect_rel(m.eps_c2, 0.002 * c.r * c.r);
        expect_rel(m.eps_cu2, 0.0035 + 0.2 * c.sigma2 / 30.0);
        // The grade, the law and everything derived stay.
        EXPECT_EQ(m.f_ck, 30.0);
        EXPECT_EQ(m.f_cm, 38.0);
        EXPECT_EQ(m.e_cm, c30.e_cm);
        EXPECT_EQ(m.eps_c1, c30.eps_c1);
        EXPECT_EQ(m.k_sargin, c30.k_sargin);
        EXPECT_EQ(m.law, ConcreteLaw::Sargin);
    }
    // C30/37 under 1 MPa by hand: r = 1 + 5 / 30 = 7/6, f_cd = 20 r, eps_c2 = 0.002 r^2,
    // eps_cu2 = 0.0035 + 0.2 / 30.
    const ConcreteMaterial one = c30.with_confinement(1.0).value();
    EXPECT_NEAR(one.f_cd, 23.3333, 5e-5);
    EXPECT_NEAR(one.eps_c2, 0.0027222, 5e-8);
    EXPECT_NEAR(one.eps_cu2, 0.0101667, 5e-8);

    // The break-points follow the new strains on the parabola-rectangle law.
    const ConcreteMaterial parabola = grade(30).with_confinement(3.0).value();
    EXPECT_EQ(parabola.breaks, (std::vector<double>{-parabola.eps_cu2, -parabola.eps_c2, 0.0}));

    // No lateral stress is the identity, bit for bit.
    const ConcreteMaterial none = grade(30).with_confinement(0.0).value();
    EXPECT_EQ(none.f_cd, 20.0);
    EXPECT_EQ(none.eps_c2, 0.002);
    EXPECT_EQ(none.eps_cu2, 0.0035);
    EXPECT_EQ(none.breaks, grade(30).breaks);

    // The ratio sigma2 / f_ck has no meaning without a grade, nor does a lateral tension.
    ConcreteMaterial no_grade = grade(30);
    no_grade.f_ck = 0.0;
    EXPECT_EQ(no_grade.with_confinement(0.0).error().message(),
              "unsupported operation: confinement needs a concrete of positive f_ck, got f_ck = 0");
    EXPECT_EQ(c30.with_confinement(-1.0).error().message(),
              "unsupported operation: concrete confining stress sigma2 must be a finite non-negative value, got -1");
}

// E_cm = 22000 (f_cm / 10)^0.3 (Table 3.1); E_cm(t) = beta_cc(t)^0.3 E_cm (Eq 3.5) with
// beta_cc = exp(s (1 - sqrt(28 / t))) (Eq 3.2).
TEST(ConcreteServiceModuli, QueriesFollowTheCodeFormulas) {
    const ConcreteMaterial c30 = grade(30);
    const double e28 = 22000.0 * std::pow(3.8, 0.3);
    expect_rel(c30.e_cm_28(), e28);
    EXPECT_NEAR(c30.e_cm_28(), 32836.57, 5e-3);
    // Recomputed from f_cm, whatever modulus the material now carries.
    EXPECT_EQ(c30.with_creep(2.0).value().e_cm_28(), c30.e_cm_28());

    expect_rel(c30.aged_modulus(0.25, 7.0).value(), std::pow(std::exp(0.25 * (1.0 - 2.0)), 0.3) * e28);
    expect_rel(c30.aged_modulus(0.25, 28.0).value(), e28);
    expect_rel(c30.aged_modulus(0.25, kInf).value(), std::exp(0.3 * 0.25) * e28);
    EXPECT_NEAR(c30.aged_modulus(0.25, kInf).value(), 35394.02, 5e-3);

    // Against the current modulus.
    expect_rel(c30.modular_ratio(200000.0).value(), 200000.0 / e28);
    EXPECT_NEAR(c30.modular_ratio(200000.0).value(), 6.0908, 5e-5);
    expect_rel(c30.with_creep(1.0).value().modular_ratio(200000.0).value(), 2.0 * 200000.0 / e28);

    // pond E_t + (1 - pond) / (1 / E_t + phi / (1.05 E28)); an omitted age is an infinite one.
    const double e_t = std::exp(0.075) * e28;
    const double e_d = 1.0 / (1.0 / e_t + 2.0 / (1.05 * e28));
    EXPECT_NEAR(e_d, 11592.76, 5e-3);
    expect_rel(c30.creep_ponderation_modulus(2.0, 0.25, 0.25, std::nullopt).value(), 0.25 * e_t + 0.75 * e_d);
    EXPECT_NEAR(c30.creep_ponderation_modulus(2.0, 0.25, 0.25, std::nullopt).value(), 17543.08, 5e-3);
    EXPECT_EQ(c30.creep_ponderation_modulus(2.0, 0.25, 0.25, kInf).value(),
              c30.creep_ponderation_modulus(2.0, 0.25, 0.25, std::nullopt).value());
    // At 28 days without creep both moduli are E28.
    expect_rel(c30.creep_ponderation_modulus(0.0, 0.4, 0.25, 28.0).value(), e28);
    // Weight 1 is the aged modulus alone, weight 0 the deferred one alone.
    expect_rel(c30.creep_ponderation_modulus(2.0, 1.0, 0.25, std::nullopt).value(), e_t);
    expect_rel(c30.creep_ponderation_modulus(2.0, 0.0, 0.25, std::nullopt).value(), e_d);
}

TEST(ConcreteServiceModuli, ModifiersGiveTheLinearServiceLawWithTheNewModulus) {
    const ConcreteMaterial sargin = grade(30, ConcreteLaw::Sargin);
    const double e28 = 22000.0 * std::pow(3.8, 0.3);
    struct Case {
        const char* name;
        ConcreteMaterial m;
        double e_cm;
    };
    const Case cases[] = {
        {"creep", sargin.with_creep(2.0).value(), e28 / 3.0},
        {"aged", sargin.with_aged_modulus(0.25, kInf).value(), std::exp(0.075) * e28},
        {"modular ratio", sargin.with_modular_ratio(15.0).value(), 200000.0 / 15.0},
        {"ponderation", sargin.with_creep_ponderation(2.0, 0.25, 0.25, std::nullopt).value(),
         sargin.creep_ponderation_modulus(2.0, 0.25, 0.25, std::nullopt).value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_rel(c.m.e_cm, c.e_cm);
        EXPECT_EQ(c.m.law, ConcreteLaw::LinearService);
        EXPECT_EQ(c.m.breaks, (std::vector<double>{0.0}));
        expect_rel(c.m.stress(-0.0005), -0.0005 * c.e_cm);
        // The design modulus and the grade stay.
        EXPECT_EQ(c.m.e_cd, sargin.e_cd);
        EXPECT_EQ(c.m.f_cd, sargin.f_cd);
        EXPECT_EQ(c.m.eps_c1, sargin.eps_c1);
    }
    EXPECT_NEAR(sargin.with_modular_ratio(15.0).value().e_cm, 13333.33, 5e-3);
    expect_rel(sargin.with_modular_ratio(15.0).value().modular_ratio(200000.0).value(), 15.0);
    // Creep divides the current modulus, so it compounds.
    expect_rel(sargin.with_creep(2.0).value().with_creep(2.0).value().e_cm, e28 / 9.0);
    // phi = -1 and n = 0 would give an infinite modulus: refused, naming the argument.
    EXPECT_EQ(sargin.with_creep(-1.0).error().message(),
              "unsupported operation: creep coefficient phi must be a finite non-negative value, got -1");
    EXPECT_EQ(sargin.with_modular_ratio(0.0).error().message(),
              "unsupported operation: modular ratio n must be a finite positive value, got 0");
    // No creep is a modulus unchanged.
    EXPECT_EQ(sargin.with_creep(0.0).value().e_cm, sargin.e_cm);
    // The receiver is a value.
    EXPECT_EQ(sargin.law, ConcreteLaw::Sargin);
    expect_rel(sargin.e_cm, e28);
}

}  // namespace
