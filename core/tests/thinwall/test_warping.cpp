// Non-uniform torsion of a member against the closed forms of Vlasov's equation (cantilever,
// forked ends under a distributed torque), the Benscoter reduction of a closed box, the
// checks and their texts, and the torsion shear stresses of the solved member.
#include <gtest/gtest.h>

#include <cmath>

#include "tavrix/thinwall/warping.hpp"
#include "wall_shapes.hpp"

using namespace tavrix;
using namespace tavrix::thinwall;
using namespace tavrix::thinwall::testing;

namespace {

const material::Material kSteel{"S235", 210000, 0.3, 235, 7.85e-9};
const double kG = 210000 / 2.6;

// The IPE 300-like mid-line model of the cantilever case.
WallGraph ipe() { return i_section(150, 10.7, 289.3, 7.1); }

// A closed rectangular box b x h (mid-line), uniform thickness, walls counter-clockwise.
WallGraph box(double b, double h, double t) {
    return built({{0, 0}, {b, 0}, {b, h}, {0, h}}, {{0, 1, t, t}, {1, 2, t, t}, {2, 3, t, t}, {3, 0, t, t}});
}

WarpingField member(const WallGraph& g, const MemberLoad& load, EndCondition left, double length, EndCondition right,
                    std::size_t n = 21, const material::Material& m = kSteel) {
    auto f = solve_member(g, analysed(g), m, load, left, length, right, n);
    if (!f) ADD_FAILURE() << f.error().message();
    return *f;
}

TavrixError refusal(const WallGraph& g, EndCondition left, EndCondition right) {
    auto f = solve_member(g, analysed(g), kSteel, {0, 1e6, 1e6}, left, 3000, right, 21);
    EXPECT_FALSE(f.has_value());
    return f ? TavrixError{} : f.error();
}

}  // namespace

TEST(MemberWarping, TheIpeCantileverMatchesItsPublishedConstants) {
    const ThinWallResults r = analysed(ipe());
    EXPECT_NEAR(r.k, 157019, 1);
    EXPECT_NEAR(r.i_omega, 1.2593e11, 0.0001e11);
    const WarpingField f = member(ipe(), {0, 1e6, 1e6}, EndCondition::Clamped, 3000, EndCondition::Free);
    EXPECT_NEAR(f.a * 3000, 2.0775, 1e-4);
    EXPECT_NEAR(f.theta.back(), 0.1262, 1e-4);
}

TEST(MemberWarping, AClampedFreeOpenCantileverFollowsVlasovsClosedForm) {
    const double length = 3000, torque = 1e6;
    const ThinWallResults r = analysed(ipe());
    const double gk = kG * r.k;
    const double lambda = std::sqrt(gk / (210000 * r.i_omega));
    const WarpingField f = member(ipe(), {0, torque, torque}, EndCondition::Clamped, length, EndCondition::Free);
    EXPECT_EQ(f.k, 1.0);
    EXPECT_NEAR(f.a, lambda, 1e-12 * lambda);
    EXPECT_EQ(f.i_omega_eff, r.i_omega);
    ASSERT_EQ(f.x.size(), 21u);
    const double ch = std::cosh(lambda * length);
    for (std::size_t i = 0; i < f.x.size(); ++i) {
        const double x = f.x[i], u = lambda * (length - x);
        EXPECT_DOUBLE_EQ(x, length * static_cast<double>(i) / 20);
        // theta = T/GK [x - tanh(lL)/l + sinh(l(L - x))/(l cosh(lL))], B = T sinh(l(L - x))/(l cosh(lL)).
        EXPECT_NEAR(f.theta[i], torque / gk * (x - std::tanh(lambda * length) / lambda + std::sinh(u) / (lambda * ch)),
                    1e-9);
        EXPECT_NEAR(f.theta_prime[i], torque / gk * (1 - std::cosh(u) / ch), 1e-12);
        EXPECT_EQ(f.chi_prime[i], f.theta_prime[i]);
        EXPECT_NEAR(f.bimoment[i], torque * std::sinh(u) / (lambda * ch), 1e-6 * torque / lambda);
        EXPECT_NEAR(f.t3[i], torque * std::cosh(u) / ch, 1e-6 * torque);
    }
    EXPECT_NEAR(f.theta_prime.front(), 0, 1e-15);
    EXPECT_NEAR(f.t3.front(), torque, 1e-6 * torque);
    EXPECT_NEAR(f.bimoment.back(), 0, 1e-6 * torque / lambda);
    EXPECT_NEAR(f.bimoment.front(), torque * std::tanh(lambda * length) / lambda, 1e-6 * torque / lambda);
    EXPECT_NEAR(f.theta.back(), torque / gk * (length - std::tanh(lambda * length) / lambda), 1e-9);
}

TEST(MemberWarping, FarFromTheClampTheTwistRateIsUniform) {
    // lambda L near 46: the exponentials would overflow if written with cosh and sinh.
    const ThinWallResults r = analysed(ipe());
    const WarpingField f = member(ipe(), {0, 1e6, 1e6}, EndCondition::Clamped, 66000, EndCondition::Free, 3);
    EXPECT_NEAR(f.theta_prime[1], 1e6 / (kG * r.k), 1e-9 * 1e6 / (kG * r.k));
    EXPECT_NEAR(f.theta_prime[2], 1e6 / (kG * r.k), 1e-9 * 1e6 / (kG * r.k));
    for (double b : f.bimoment) EXPECT_TRUE(std::isfinite(b));
}

TEST(MemberWarping, ForkedEndsUnderADistributedTorqueFollowTheClosedForm) {
    const double length = 4000, m = 500;
    const ThinWallResults r = analysed(ipe());
    const double gk = kG * r.k;
    const double lambda = std::sqrt(gk / (210000 * r.i_omega));
    const WarpingField f = member(ipe(), {m, 7e6, -3e6}, EndCondition::Forked, length, EndCondition::Forked, 41);
    for (std::size_t i = 0; i < f.x.size(); ++i) {
        const double x = f.x[i];
        const double expected = m / (gk * lambda * lambda) *
                                (lambda * lambda * x * (length - x) / 2 +
                                 std::cosh(lambda * (x - length / 2)) / std::cosh(lambda * length / 2) - 1);
        EXPECT_NEAR(f.theta[i], expected, 1e-9 * f.theta[20]) << x;
        EXPECT_NEAR(f.theta[i], f.theta[40 - i], 1e-9 * f.theta[20]) << x;
        EXPECT_NEAR(f.bimoment[i], f.bimoment[40 - i], 1e-6 * std::fabs(f.bimoment[20])) << x;
    }
    EXPECT_NEAR(f.theta.front(), 0, 1e-12);
    EXPECT_NEAR(f.theta.back(), 0, 1e-12);
    EXPECT_NEAR(f.bimoment.front(), 0, 1e-9 * std::fabs(f.bimoment[20]));
    EXPECT_NEAR(f.bimoment.back(), 0, 1e-9 * std::fabs(f.bimoment[20]));
}

TEST(MemberWarping, ClampedAtBothEndsWithoutDistributedTorqueNothingMoves) {
    const WarpingField f = member(ipe(), {0, 5e6, 5e6}, EndCondition::Clamped, 3000, EndCondition::Clamped);
    for (const auto* list : {&f.theta, &f.theta_prime, &f.bimoment, &f.t3, &f.chi_prime})
        for (double v : *list) EXPECT_EQ(v, 0.0);
}

TEST(MemberWarping, AFreeLeftEndSetsTheInternalTorqueToTheLeftTorqueAsWritten) {
    // The row at x = 0 states GK C1 = torque_left: the twist comes out the mirror of the
    // clamped-free cantilever's, negative at the free end.
    const double length = 3000, torque = 1e6;
    const ThinWallResults r = analysed(ipe());
    const double gk = kG * r.k;
    const double lambda = std::sqrt(gk / (210000 * r.i_omega));
    const WarpingField f = member(ipe(), {0, torque, 0}, EndCondition::Free, length, EndCondition::Clamped);
    EXPECT_NEAR(f.theta.front(), -(torque / gk) * (length - std::tanh(lambda * length) / lambda), 1e-9);
    EXPECT_NEAR(f.theta.back(), 0, 1e-12);
    // The right-end torque of a clamped end is not used.
    const WarpingField g = member(ipe(), {0, torque, 9e9}, EndCondition::Free, length, EndCondition::Clamped);
    EXPECT_EQ(g.theta, f.theta);
}

TEST(MemberWarping, AWarpingBoxUsesTheBenscoterReduction) {
    const double b = 300, h = 150, t = 8;
    const WallGraph g = box(b, h, t);
    const ThinWallResults r = analysed(g);
    // Bredt plus the open part; the polar moment of the walls about the centre.
    const double k = 2 * b * b * h * h * t / (b + h) + 2 * (b + h) * t * t * t / 3;
    const double ic = 2 * b * t * (h / 2) * (h / 2) + 2 * h * t * (b / 2) * (b / 2);
    EXPECT_NEAR(r.k, k, 1e-9 * k);
    EXPECT_NEAR(r.ic, ic, 1e-9 * ic);
    const WarpingField f = member(g, {0, 1e6, 1e6}, EndCondition::Clamped, 2000, EndCondition::Free);
    EXPECT_NEAR(f.k, 1 - k / ic, 1e-9);
    EXPECT_NEAR(f.a, std::sqrt(kG * k * (1 - k / ic) / (210000 * r.i_omega)), 1e-9 * f.a);
    // chi' and theta' differ near the clamp.
    EXPECT_NE(f.chi_prime[1], f.theta_prime[1]);
}

TEST(MemberWarping, RefusalsInTheirOrderAndTexts) {
    const TavrixError rigid = refusal(ipe(), EndCondition::Free, EndCondition::Free);
    EXPECT_EQ(rigid.kind, ErrorKind::UnsupportedOperation);
    EXPECT_EQ(rigid.detail,
              "member warping needs at least one rotation-restrained end (clamped or forked); Free + Free is a "
              "rigid-body mechanism");
    const TavrixError tube = refusal(square_tube(200, 5), EndCondition::Clamped, EndCondition::Free);
    EXPECT_EQ(tube.kind, ErrorKind::SingularWarpingSystem);
    EXPECT_EQ(tube.detail, "member warping: degenerate Benscoter reduction (K >= Ic; section does not warp)");
    const TavrixError flat =
        refusal(built({{0, 0}, {50, 0}, {100, 0}}, {{0, 1, 5, 5}, {1, 2, 5, 5}}), EndCondition::Clamped, EndCondition::Free);
    EXPECT_EQ(flat.kind, ErrorKind::SingularWarpingSystem);
    EXPECT_EQ(flat.detail, "member warping: non-positive or non-finite G*K or E*I_omega");
    // nu = -1 makes G infinite.
    auto bad_g = solve_member(ipe(), analysed(ipe()), {"x", 210000, -1, 0, 0}, {}, EndCondition::Clamped, 1000,
                              EndCondition::Free, 3);
    ASSERT_FALSE(bad_g.has_value());
    EXPECT_EQ(bad_g.error().detail, "member warping: non-positive or non-finite G*K or E*I_omega");
}

TEST(MemberWarping, StationCountsBelowThreeGiveTheTwoEnds) {
    for (std::size_t n : {0u, 1u, 2u})
        EXPECT_EQ(member(ipe(), {0, 1, 1}, EndCondition::Clamped, 1000, EndCondition::Free, n).x,
                  (std::vector<double>{0, 1000}));
}

TEST(EndWords, AliasesAreMatchedAsGivenWithNameForDebug) {
    EXPECT_EQ(parse_end("clamped"), EndCondition::Clamped);
    EXPECT_EQ(parse_end("fixed"), EndCondition::Clamped);
    EXPECT_EQ(parse_end("free"), EndCondition::Free);
    EXPECT_EQ(parse_end("forked"), EndCondition::Forked);
    EXPECT_EQ(parse_end("pinned"), EndCondition::Forked);
    EXPECT_FALSE(parse_end(" free").has_value());
    EXPECT_FALSE(parse_end("Free").has_value());
    EXPECT_EQ(end_name(EndCondition::Forked), "Forked");
}

TEST(TorsionShear, AHomogeneousOpenSectionCarriesNoTotalMidFibreStress) {
    const WallGraph g = ipe();
    const ThinWallResults r = analysed(g);
    const WarpingField f = member(g, {100, 1e6, 1e6}, EndCondition::Clamped, 3000, EndCondition::Free);
    for (std::size_t station : {0u, 7u, 20u}) {
        for (const WallStress& ws : f.torsion_shear(station, g, r, 9, 210000, 0.3, true)) {
            ASSERT_EQ(ws.tau.size(), 9u);
            for (double tau : ws.tau) EXPECT_NEAR(tau, 0, 1e-9);
        }
    }
    // The secondary stress is G rho chi' on a flange: rho = h/2 about the centroid.
    const auto secondary = f.torsion_shear(5, g, r, 3, 210000, 0.3, false);
    EXPECT_NEAR(std::fabs(secondary[0].tau[1]), kG * 289.3 / 2 * std::fabs(f.chi_prime[5]), 1e-9);
}

TEST(TorsionShear, FarFromTheEndsOfAClosedBoxTheTotalIsTheBredtStress) {
    const WallGraph g = box(300, 150, 8);
    const ThinWallResults r = analysed(g);
    // lambda L large: at mid-length chi' = theta' to rounding.
    const WarpingField f = member(g, {0, 1e6, 1e6}, EndCondition::Clamped, 1e6, EndCondition::Free, 3);
    // Uniform torsion there: G K theta' = T, and the Bredt stress of the cell is -(K1/K) T / (2 A t).
    EXPECT_NEAR(kG * r.k * f.theta_prime[1], 1e6, 1e-6);
    const double bredt = -(r.k1 / r.k) * 1e6 / (2 * 300 * 150 * 8);
    for (const WallStress& ws : f.torsion_shear(1, g, r, 5, 210000, 0.3, true))
        for (double tau : ws.tau) EXPECT_NEAR(tau, bredt, 1e-9 * std::fabs(bredt));
}

TEST(TorsionShear, AStifferWallWeighsTheWarpingConstantAndItsOwnSecondaryStress) {
    const double b = 300, h = 150, t = 8;
    const material::Material stiff{"x2", 420000, 0.3, 0, 0};
    auto mixed = WallGraph::with_wall_materials(box(b, h, t), {stiff, std::nullopt, std::nullopt, std::nullopt});
    ASSERT_TRUE(mixed.has_value());
    const ThinWallResults r = analysed(*mixed);
    const WarpingField f = member(*mixed, {0, 1e6, 1e6}, EndCondition::Clamped, 2000, EndCondition::Free);
    EXPECT_DOUBLE_EQ(f.i_omega_eff, r.i_omega + r.i_omega_k[0]);
    const std::size_t station = 3;
    const auto secondary = f.torsion_shear(station, *mixed, r, 4, 210000, 0.3, false);
    const auto total = f.torsion_shear(station, *mixed, r, 4, 210000, 0.3, true);
    // Wall 0 (the bottom) lies h/2 from the centre; psi = k phi.
    const double rho = h / 2, psi = r.k * r.phi[0];
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(secondary[0].tau[i], 2 * (rho - psi / t) * kG * f.chi_prime[station], 1e-9);
        EXPECT_NEAR(total[0].tau[i] - secondary[0].tau[i], -kG * rho * f.theta_prime[station], 1e-9);
        // A wall of the reference material: no factor.
        EXPECT_NEAR(secondary[2].tau[i], (rho - r.k * r.phi[2] / t) * kG * f.chi_prime[station], 1e-9);
    }
}
