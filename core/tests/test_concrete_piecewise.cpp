// The piecewise-cubic law: construction checks, interval lookup, evaluation and the host
// concrete derived from it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "tavrix/material/concrete.hpp"

using tavrix::ErrorKind;
using tavrix::material::ConcreteLaw;
using tavrix::material::ConcreteMaterial;
using tavrix::material::PiecewiseCubic;
using Coeffs = std::vector<std::array<double, 4>>;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

PiecewiseCubic make(std::vector<double> breaks, Coeffs coeffs, double eps_min, double eps_max) {
    auto curve = PiecewiseCubic::create(std::move(breaks), std::move(coeffs), eps_min, eps_max);
    EXPECT_TRUE(curve.has_value()) << curve.error().message();
    return *curve;
}

// Three intervals, each a different cubic, so the governing interval shows in the result.
PiecewiseCubic three_pieces() {
    return make({-0.003, -0.002, 0.0, 0.001},
                {{-10, 1000, 2e6, 3e8}, {1, 20000, -5e5, 7e7}, {2, 30000, 4e5, -6e8}}, -0.0035, 0.0015);
}

double cubic(const std::array<double, 4>& a, double e) { return a[0] + a[1] * e + a[2] * e * e + a[3] * e * e * e; }

}  // namespace

TEST(PiecewiseCubic, LinearExample) {
    const PiecewiseCubic line = make({-0.0035, 0}, {{0, 30000, 0, 0}}, -0.0035, 0.001);
    EXPECT_DOUBLE_EQ(line.stress(-0.001), -30);
    EXPECT_DOUBLE_EQ(line.stress(0.002), 60);  // beyond the last break-point and eps_max
    for (double eps : {-0.01, -0.001, 0.0, 0.002}) EXPECT_EQ(line.tangent(eps), 30000);
    EXPECT_TRUE(line.interior_breaks().empty());
    // The usable limits as magnitudes, compressive first.
    EXPECT_EQ(line.ultimate_strain(), (std::pair{0.0035, 0.001}));
    EXPECT_EQ(make({-0.0035, -0.001}, {{0, 30000, 0, 0}}, -0.0035, -0.001).ultimate_strain(),
              (std::pair{0.0035, -0.001}));

    const ConcreteMaterial host = ConcreteMaterial::from_specifique(line);
    EXPECT_EQ(host.law, ConcreteLaw::UserCurve);
    EXPECT_EQ(host.e_cm, 30000);
    EXPECT_EQ(host.e_cd, 30000);
    EXPECT_DOUBLE_EQ(host.f_cd, 105);  // |stress(-0.0035)|
    for (double limit : {host.eps_c2, host.eps_cu2, host.eps_c1, host.eps_cu1, host.eps_c3, host.eps_cu3})
        EXPECT_EQ(limit, 0.0035);
    EXPECT_TRUE(host.breaks.empty());
    EXPECT_EQ(host.f_ck, 0);
    EXPECT_EQ(host.gamma_c, 1.5);
    EXPECT_EQ(host.alpha_cc, 1.0);
    EXPECT_EQ(host.n, 2);
    EXPECT_EQ(host.k_sargin, 0);
    // The host carries tension as the curve gives it.
    EXPECT_DOUBLE_EQ(host.stress(0.0005), 15);
}

TEST(PiecewiseCubic, IntervalLookup) {
    const PiecewiseCubic c = three_pieces();
    EXPECT_EQ(std::vector<double>(c.interior_breaks().begin(), c.interior_breaks().end()),
              (std::vector<double>{-0.002, 0.0}));
    const struct {
        double strain;
        std::size_t interval;
    } table[] = {
        {-0.01, 0},    // below the first break-point: the first cubic, extended
        {-0.003, 0},   // on the first break-point
        {-0.0025, 0},
        {-0.002, 1},   // on an interior break-point: the interval that starts there
        {-0.001, 1},
        {0.0, 2},
        {0.001, 2},    // on the last break-point: the last cubic
        {0.005, 2},    // beyond it
        {kNaN, 0},
    };
    for (const auto& row : table) {
        EXPECT_EQ(c.interval(row.strain), row.interval) << row.strain;
        if (std::isnan(row.strain)) continue;
        const auto& a = c.coeffs[row.interval];
        EXPECT_NEAR(c.stress(row.strain), cubic(a, row.strain), 1e-12 * std::fmax(1, std::fabs(cubic(a, row.strain))));
        const double slope = a[1] + 2 * a[2] * row.strain + 3 * a[3] * row.strain * row.strain;
        EXPECT_NEAR(c.tangent(row.strain), slope, 1e-9 * std::fmax(1, std::fabs(slope)));
    }
    EXPECT_TRUE(std::isnan(c.stress(kNaN)));
}

template <class Law>
void expect_tangent_is_slope(const Law& law, double eps) {
    const double h = 1e-8;
    const double numeric = (law.stress(eps + h) - law.stress(eps - h)) / (2 * h);
    EXPECT_NEAR(law.tangent(eps), numeric, 1e-5 * std::fmax(1.0, std::fabs(numeric))) << eps;
}

TEST(PiecewiseCubic, TangentMatchesCentralDifference) {
    const PiecewiseCubic c = three_pieces();
    const ConcreteMaterial host = ConcreteMaterial::from_specifique(c);
    for (double eps : {-0.004, -0.0027, -0.0013, -0.0004, 0.0006, 0.003}) {
        expect_tangent_is_slope(c, eps);
        expect_tangent_is_slope(host, eps);
    }
}

TEST(PiecewiseCubic, HostMaterialProbesTheCurve) {
    // Largest |stress| at the interior break-point -0.002: a0 of the middle cubic.
    const PiecewiseCubic peak_inside = make({-0.004, -0.002, 0.0}, {{-50, 0, 0, 0}, {-80, 0, 0, 0}}, -0.004, 0.001);
    const ConcreteMaterial host = ConcreteMaterial::from_specifique(peak_inside);
    EXPECT_EQ(host.f_cd, 80);
    EXPECT_EQ(host.breaks, (std::vector<double>{-0.002}));
    // The modulus is a1 of the cubic that holds strain 0 (here the last one, starting at 0).
    EXPECT_EQ(host.e_cm, 0);

    // Probe stresses all below 1 in magnitude: the design strength is floored at 1.
    const PiecewiseCubic weak = make({-0.002, 0.002}, {{0, 100, 0, 0}}, -0.002, 0.002);
    EXPECT_EQ(ConcreteMaterial::from_specifique(weak).f_cd, 1.0);

    // A strain domain entirely in compression is accepted; 0 lies past the last break-point.
    const PiecewiseCubic compressed = make({-0.004, -0.002}, {{3, 15000, 0, 0}}, -0.0035, -0.001);
    const ConcreteMaterial host2 = ConcreteMaterial::from_specifique(compressed);
    EXPECT_EQ(host2.e_cm, 15000);
    EXPECT_DOUBLE_EQ(host2.f_cd, std::fabs(3 + 15000 * -0.0035));
    EXPECT_EQ(host2.eps_cu2, 0.0035);

    // Ageing a curve material changes nothing, whatever its law.
    ConcreteMaterial switched = host;
    switched.law = ConcreteLaw::LinearService;
    switched.refresh_breaks();
    const ConcreteMaterial aged = switched.with_aged_strength(0.25, 7).value();
    EXPECT_EQ(aged.law, ConcreteLaw::LinearService);
    EXPECT_EQ(aged.f_cd, 80);
    ASSERT_TRUE(aged.specifique.has_value());
    EXPECT_EQ(aged.specifique->breaks, peak_inside.breaks);
}

TEST(PiecewiseCubic, ConstructionChecksInOrder) {
    const struct {
        std::vector<double> breaks;
        Coeffs coeffs;
        double eps_min, eps_max;
        const char* detail;
    } table[] = {
        {{0.0}, {}, -1, 1, "PiecewiseCubic needs at least two break-points (one interval)"},
        {{}, {{1, 2, 3, 4}}, -1, 1, "PiecewiseCubic needs at least two break-points (one interval)"},
        {{-1, 0, 1}, {{0, 1, 0, 0}}, -1, 1, "PiecewiseCubic: 1 coefficient sets for 3 break-points (need breaks - 1)"},
        {{0, 0}, {{0, 1, 0, 0}}, -1, 1, "PiecewiseCubic break-points must be strictly increasing"},
        {{1, 0}, {{0, 1, 0, 0}}, 2, 1, "PiecewiseCubic break-points must be strictly increasing"},
        {{-1, 0}, {{0, 1, 0, 0}}, 0.5, 0.5, "PiecewiseCubic needs eps_max > eps_min"},
        // A number that is not finite would answer NaN or an infinity wherever the curve is read.
        {{-1, kNaN, 1}, {{0, 1, 0, 0}, {0, 1, 0, 0}}, -1, 1, "PiecewiseCubic break-point 1 must be a finite number, got NaN"},
        {{-1, 1}, {{0, kInf, 0, 0}}, -1, 1, "PiecewiseCubic coefficient set 0 must hold finite numbers, got inf"},
        {{-1, 1}, {{0, 1, 0, 0}}, kNaN, 1, "PiecewiseCubic eps_min must be a finite number, got NaN"},
        {{-1, 1}, {{0, 1, 0, 0}}, -1, kInf, "PiecewiseCubic eps_max must be a finite number, got inf"},
        // The count comes first, then the break-points before the coefficients.
        {{-1, kInf}, {{kNaN, 1, 0, 0}}, -1, 1, "PiecewiseCubic break-point 1 must be a finite number, got inf"},
    };
    for (const auto& row : table) {
        const auto made = PiecewiseCubic::create(row.breaks, row.coeffs, row.eps_min, row.eps_max);
        ASSERT_FALSE(made.has_value()) << row.detail;
        EXPECT_EQ(made.error().kind, ErrorKind::UnsupportedOperation);
        EXPECT_EQ(made.error().detail, row.detail);
    }
}
