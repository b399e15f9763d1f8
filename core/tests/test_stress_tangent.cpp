// Stress and tangent evaluated together give bit for bit what `stress` and `tangent` give
// apart, for every concrete law, the user curve and the prestressing-steel laws.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "tavrix/material/concrete.hpp"
#include "tavrix/material/concrete_evaluator.hpp"
#include "tavrix/material/piecewise.hpp"
#include "tavrix/material/strand.hpp"

using namespace tavrix::material;

namespace {

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Break-points and their neighbours, signed zeros, non-finite values and a random spread.
std::vector<double> probe_strains(const std::vector<double>& breaks) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> out{0.0, -0.0, inf, -inf, std::numeric_limits<double>::quiet_NaN(), 1e-300, -1e-300};
    for (double b : breaks) {
        out.push_back(b);
        out.push_back(std::nextafter(b, inf));
        out.push_back(std::nextafter(b, -inf));
    }
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> spread(-0.012, 0.004);
    for (int i = 0; i < 20000; ++i) out.push_back(spread(rng));
    return out;
}

template <class Law, class Eval>
void expect_bitwise_equal(const Law& law, Eval&& eval, const std::vector<double>& strains) {
    for (double e : strains) {
        const StressTangent st = eval(e);
        ASSERT_EQ(bits(st.stress), bits(law.stress(e))) << "stress at " << e;
        ASSERT_EQ(bits(st.tangent), bits(law.tangent(e))) << "tangent at " << e;
    }
}

}  // namespace

TEST(StressTangent, EveryConcreteLawAndGradeMatchesStressAndTangentBitForBit) {
    const ConcreteLaw laws[] = {ConcreteLaw::ParabolaRectangle, ConcreteLaw::RectangularBlock, ConcreteLaw::Sargin,
                                ConcreteLaw::Bilinear,          ConcreteLaw::LinearService,    ConcreteLaw::LinearNoTension};
    // Grades up to C50 have the exponent 2; above it the exponent is not a whole number.
    for (double f_ck : {20.0, 30.0, 50.0, 55.0, 70.0, 90.0}) {
        for (ConcreteLaw law : laws) {
            SCOPED_TRACE(testing::Message() << "f_ck " << f_ck << " law " << int(law));
            ConcreteMaterial c = ConcreteMaterial::eurocode(f_ck, 1.5, 1.0).value();
            c.law = law;
            c.refresh_breaks();
            const auto strains = probe_strains({-c.eps_cu2, -c.eps_c2, -c.eps_c1, -c.eps_cu1, -c.eps_c3, 0.0});
            expect_bitwise_equal(c, [&](double e) { return c.stress_tangent(e); }, strains);
            const ConcreteEvaluator eval(c);
            expect_bitwise_equal(c, eval, strains);
        }
    }
    // An exponent below 1: at the peak strain u = 0 and pow(0, n - 1) is infinite; the combined
    // evaluation must not substitute anything there.
    ConcreteMaterial low = *ConcreteMaterial::eurocode(30, 1.5, 1.0).value().with_law_degree(0.7);
    expect_bitwise_equal(low, ConcreteEvaluator(low), probe_strains({-low.eps_c2, -low.eps_cu2}));
}

TEST(StressTangent, UserCurveAndStrandLaws) {
    auto curve = PiecewiseCubic::create({-0.004, -0.002, 0.0, 0.001}, {{{-10, 2e4, 1e6, 0}, {0, 3e4, 0, 0}, {0, 3e4, -1e7, 2e9}}},
                                        -0.0035, 0.0008);
    ASSERT_TRUE(curve.has_value());
    const ConcreteMaterial user = ConcreteMaterial::from_specifique(*curve);
    expect_bitwise_equal(user, ConcreteEvaluator(user), probe_strains(curve->breaks));
    expect_bitwise_equal(*curve, [&](double e) { return curve->stress_tangent(e); }, probe_strains(curve->breaks));

    for (StrandLaw law : {StrandLaw::BilinearHorizontal, StrandLaw::BilinearInclined, StrandLaw::Real}) {
        const StrandMaterial s = StrandMaterial::eurocode(1600, 1860, 1.15, StrandFamily::Strand, law).value();
        std::vector<double> strains = probe_strains({s.eps_pd, -s.eps_pd, 0.9 * 1600 / s.e_p, 0.02});
        for (double e = 0.0; e < 0.03; e += 1.7e-4) strains.push_back(e), strains.push_back(-e);
        expect_bitwise_equal(s, [&](double e) { return s.stress_tangent(e); }, strains);
    }
}
