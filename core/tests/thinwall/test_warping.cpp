// Non-uniform torsion of a member against the closed forms of Vlasov's equation (cantilever,
// forked ends under a distributed torque), the Benscoter reduction of a closed box, the
// checks and their texts, the torsion shear stresses of the solved member, and sections that do
// not warp (uniform torsion) against short-flanged channels that do.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <tuple>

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
    // Bredt and the open part; the polar moment of the walls about the centre.
    const double k1 = 2 * b * b * h * h * t / (b + h);
    const double k = k1 + 2 * (b + h) * t * t * t / 3;
    const double ic = 2 * b * t * (h / 2) * (h / 2) + 2 * h * t * (b / 2) * (b / 2);
    EXPECT_NEAR(r.k, k, 1e-9 * k);
    EXPECT_NEAR(r.ic, ic, 1e-9 * ic);
    const WarpingField f = member(g, {0, 1e6, 1e6}, EndCondition::Clamped, 2000, EndCondition::Free);
    // The factor of the closed part, the whole K in G K.
    EXPECT_NEAR(f.k, 1 - k1 / ic, 1e-15);
    EXPECT_NEAR(f.a, std::sqrt(kG * k * (1 - k1 / ic) / (210000 * r.i_omega)), 1e-12 * f.a);
    // chi' and theta' differ near the clamp.
    EXPECT_NE(f.chi_prime[1], f.theta_prime[1]);
}

namespace {

struct TaperCase {
    const char* what;
    double d;  // the webs run from 10 at the flanges to 10 (1 + d) at mid-height
};

class TaperedWebs : public ::testing::TestWithParam<TaperCase> {};

}  // namespace

TEST_P(TaperedWebs, GiveABoxTheFactorOfItsClosedPart) {
    // A 300 x 150 box, flanges 10 thick, each web two walls thickening from 10 at a flange to
    // t_m = 10 (1 + d) at mid-height: doubly symmetric, its shear centre at the centre. With
    // S = sum of L / t over the flanges and L ln(t_m / 10) / (t_m - 10) over the web walls,
    // K1 = 4 A^2 / S and Ic = sum of A_w rho_w^2 (rho = h/2 on the flanges, b/2 on the webs).
    const double b = 300, h = 150, t = 10, tm = 10 * (1 + GetParam().d);
    const WallGraph g = built({{0, 0}, {b, 0}, {b, h / 2}, {b, h}, {0, h}, {0, h / 2}},
                              {{0, 1, t, t}, {1, 2, t, tm}, {2, 3, tm, t}, {3, 4, t, t}, {4, 5, t, tm}, {5, 0, tm, t}});
    const double d = (tm - t) / t;  // the taper as drawn
    const double web_s = (h / 2) / t * std::log1p(d) / d;
    const double s = 2 * b / t + 4 * web_s;
    const double k1 = 4 * (b * h) * (b * h) / s;
    const double ic = 2 * b * t * (h / 2) * (h / 2) + 4 * (h / 2) * (t + tm) / 2 * (b / 2) * (b / 2);
    const WarpingField f = member(g, {0, 1e6, 1e6}, EndCondition::Clamped, 2000, EndCondition::Free, 3);
    EXPECT_NEAR(f.k, 1 - k1 / ic, 1e-13);
}

INSTANTIATE_TEST_SUITE_P(MemberWarping, TaperedWebs,
                         ::testing::Values(TaperCase{"by a millionth", 1e-6}, TaperCase{"by a twentieth", 0.05},
                                           TaperCase{"by 0 124", 0.124}, TaperCase{"by 0 126", 0.126},
                                           TaperCase{"by half", 0.5}, TaperCase{"to three times", 2}),
                         NamedByWhat{});

namespace {

struct BoxCase {
    const char* what;
    double c;  // depth of a 200 x c x 10 box, mm
};

class BoxesTowardsTheSquare : public ::testing::TestWithParam<BoxCase> {};

}  // namespace

TEST_P(BoxesTowardsTheSquare, WarpByTheClosedPartsFactorAndCarryTheTorqueAtEveryStation) {
    // A 200 x c x 10 box: mu = 1 - K1/Ic = (b - h)^2 / (b + h)^2 (K1 = 2 b^2 h^2 t / (b + h), Ic =
    // t b h (b + h) / 2), I_omega = t b^2 h^2 (b - h)^2 / (24 (b + h)), lambda^2 = G K mu / (E I_omega);
    // a cantilever twists by (T / G K)(L - mu tanh(lambda L) / lambda), with t3 = mu T cosh(lambda
    // (L - x)) / cosh(lambda L) and B(0) = mu T tanh(lambda L) / lambda. Near the square mu and
    // I_omega vanish together, lambda keeps its size, and the box tends to uniform torsion.
    const double b = 200, h = GetParam().c, t = 10, torque = 1e6, length = 3000;
    const WallGraph g = box(b, h, t);
    const double mu = (b - h) * (b - h) / ((b + h) * (b + h));
    const double k = 2 * b * b * h * h * t / (b + h) + 2 * (b + h) * t * t * t / 3;
    const double i_omega = t * b * b * h * h * (b - h) * (b - h) / (24 * (b + h));
    const double gk = kG * k, lambda = std::sqrt(gk * mu / (210000 * i_omega));
    const WarpingField f = member(g, {0, torque, torque}, EndCondition::Clamped, length, EndCondition::Free, 41);
    ASSERT_EQ(f.x.size(), 41u);
    // mu to its digits (its rounding of some 1e-22 comes from the lever arms' of 1e-14 mm); the
    // member's response to 1e-9 of the warping's share of it and 1e-12 of the torque, so that the
    // box nearest the square, which twists uniformly, still meets the closed form of its mu.
    EXPECT_NEAR(f.k, mu, 1e-12 * mu + 1e-20);
    const double share = 1e-9 * mu + 1e-12;
    EXPECT_NEAR(f.theta.back(), torque / gk * (length - mu * std::tanh(lambda * length) / lambda),
                1e-12 * torque * length / gk);
    EXPECT_NEAR(f.bimoment.front(), mu * torque * std::tanh(lambda * length) / lambda, share * torque / lambda);
    for (std::size_t i = 0; i < f.x.size(); ++i) {
        EXPECT_NEAR(gk * f.theta_prime[i] + f.t3[i], torque, 1e-12 * torque) << i;
        EXPECT_NEAR(f.t3[i], mu * torque * std::cosh(lambda * (length - f.x[i])) / std::cosh(lambda * length),
                    share * torque)
            << i;
    }
}

INSTANTIATE_TEST_SUITE_P(MemberWarping, BoxesTowardsTheSquare,
                         ::testing::Values(BoxCase{"c 200 0001", 200.0001}, BoxCase{"c 200 001", 200.001},
                                           BoxCase{"c 200 01", 200.01}, BoxCase{"c 200 1", 200.1},
                                           BoxCase{"c 201", 201}, BoxCase{"c 220", 220}, BoxCase{"c 250", 250},
                                           BoxCase{"c 300", 300}, BoxCase{"c 500", 500}),
                         NamedByWhat{});

TEST(MemberWarping, ABoxMovesContinuouslyIntoTheSquaresUniformTorsion) {
    // Just above the square the box still warps, by a boundary layer whose share of the torque
    // is mu; the square itself twists uniformly. The twist (times the stiffness G K, which the
    // extra millimetre changes), bimoment and warping torque of the one tend to those of the other.
    const double torque = 1e6, length = 3000;
    const WallGraph square_box = box(200, 200, 10), near_box = box(200, 200.001, 10);
    const WarpingField square = member(square_box, {0, torque, torque}, EndCondition::Clamped, length,
                                       EndCondition::Free);
    const WarpingField near = member(near_box, {0, torque, torque}, EndCondition::Clamped, length, EndCondition::Free);
    EXPECT_EQ(square.a, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isfinite(near.a));
    const double k_square = analysed(square_box).k, k_near = analysed(near_box).k;
    for (std::size_t i = 0; i < square.x.size(); ++i) {
        EXPECT_NEAR(near.theta[i] * k_near, square.theta[i] * k_square, 1e-10 * square.theta.back() * k_square) << i;
        EXPECT_NEAR(near.t3[i], square.t3[i], 1e-10 * torque) << i;
        EXPECT_NEAR(near.bimoment[i], square.bimoment[i], 1e-10 * torque * length) << i;
    }
}

TEST(MemberWarping, RefusalsInTheirOrderAndTexts) {
    const TavrixError rigid = refusal(ipe(), EndCondition::Free, EndCondition::Free);
    EXPECT_EQ(rigid.kind, ErrorKind::UnsupportedOperation);
    EXPECT_EQ(rigid.detail,
              "member warping needs at least one rotation-restrained end (clamped or forked); Free + Free is a "
              "rigid-body mechanism");
    // nu = -1 makes G infinite.
    auto bad_g = solve_member(ipe(), analysed(ipe()), {"x", 210000, -1, 0, 0}, {}, EndCondition::Clamped, 1000,
                              EndCondition::Free, 3);
    ASSERT_FALSE(bad_g.has_value());
    EXPECT_EQ(bad_g.error().detail, "member warping: non-positive or non-finite G*K or E*I_omega");
}

TEST(MemberWarping, MemberInputsNoSolveCanUseAreRefusedFirstAndByName) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Bad {
        double length;
        MemberLoad load;
        const char* detail;
    };
    const Bad cases[] = {
        {-3000, {0, 1e6, 1e6}, "length must be a finite positive value, got -3000"},
        {0, {0, 1e6, 1e6}, "length must be a finite positive value, got 0"},
        {nan, {0, 1e6, 1e6}, "length must be a finite positive value, got NaN"},
        {inf, {0, 1e6, 1e6}, "length must be a finite positive value, got inf"},
        {-1, {nan, nan, nan}, "length must be a finite positive value, got -1"},
        {3000, {0, nan, 1e6}, "torque must be a finite number, got NaN"},
        {3000, {nan, 1e6, -inf}, "torque must be a finite number, got -inf"},
        {3000, {inf, 1e6, 1e6}, "m_z must be a finite number, got inf"},
    };
    for (const Bad& bad : cases) {
        auto ok = check_member(bad.length, bad.load);
        ASSERT_FALSE(ok.has_value()) << bad.detail;
        EXPECT_EQ(ok.error().kind, ErrorKind::UnsupportedOperation);
        EXPECT_EQ(ok.error().detail, bad.detail);
        // Before the ends are looked at: two free ends are not reported.
        auto f = solve_member(ipe(), analysed(ipe()), kSteel, bad.load, EndCondition::Free, bad.length,
                              EndCondition::Free, 3);
        ASSERT_FALSE(f.has_value());
        EXPECT_EQ(f.error().detail, bad.detail);
    }
    EXPECT_TRUE(check_member(1e-3, {-5e3, -1e9, 0}).has_value());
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

namespace {

// The IPE of the cantilever case by its closed-form constants: St-Venant's sum of L t^3 / 3
// and Vlasov's t_f b^3 h^2 / 24.
constexpr double kB = 150, kTf = 10.7, kH = 289.3, kTw = 7.1;
const double kIpeK = 2 * kB * kTf * kTf * kTf / 3 + kH * kTw * kTw * kTw / 3;
const double kIpeIomega = kTf * kB * kB * kB * kH * kH / 24;

// A clamped-free cantilever under an end torque T carries t3 = k T cosh(l (L - x)) / cosh(l L)
// by warping, l = sqrt(G K k / (E I_omega)), k the Benscoter factor (1 for an open section).
double cantilever_t3(double k_section, double i_omega, double k, double torque, double length, double x) {
    const double l = std::sqrt(kG * k_section * k / (210000 * i_omega));
    return k * torque * std::cosh(l * (length - x)) / std::cosh(l * length);
}

// Vlasov's flange shear of an I carrying t3 by warping: the flanges bend laterally under the
// forces +-t3/h, with the parabolic flow 6 t3 u (b - u) / (b^3 h) at u from a flange tip, the
// flange of y = 0 towards +x and the other towards -x (a counter-clockwise couple).
double flange_stress(double t3, double u) { return 6 * t3 * u * (kB - u) / (kTf * kB * kB * kB * kH); }

// The flanges' stresses against that closed form (walls 0, 1 at y = 0, walls 2, 3 at y = h,
// each pair from the left tip), and a web without warping shear.
void expect_vlasov_flanges(const std::vector<WallStress>& tau, double t3) {
    const double peak = 1.5 * t3 / (kB * kH * kTf);
    for (std::size_t w = 0; w < 4; ++w) {
        const double sign = w < 2 ? 1 : -1, from_tip = w % 2 == 0 ? 0 : kB / 2;
        for (std::size_t i = 0; i < tau[w].s.size(); ++i)
            EXPECT_NEAR(tau[w].tau[i], sign * flange_stress(t3, from_tip + tau[w].s[i]), 1e-9 * peak) << w << " " << i;
    }
    // At the web junction: 1.5 t3 / (b h t_f).
    EXPECT_NEAR(tau[0].tau.back(), peak, 1e-9 * peak);
    EXPECT_NEAR(tau[3].tau.front(), -peak, 1e-9 * peak);
    for (double v : tau[4].tau) EXPECT_NEAR(v, 0, 1e-12 * peak);
}

// Simpson-exact station counts on uniform walls.
constexpr std::size_t kWallStations = 11;

Point pole_of(const WallGraph& g, const ThinWallResults& r) {
    const AreaMoments m = g.area_moments();
    return {m.cx + r.shear_centre.x, m.cy + r.shear_centre.y};
}

// The flows of the secondary stress carry t3 about the shear centre, no force, and meet at
// every node.
void expect_carries(const WallGraph& g, const ThinWallResults& r, const std::vector<WallStress>& tau, double t3,
                    double size) {
    const Carried c = carried(g, tau, pole_of(g, r));
    EXPECT_NEAR(c.moment, t3, 1e-9 * std::fabs(t3));
    EXPECT_NEAR(c.fx, 0, 1e-9 * std::fabs(t3) / size);
    EXPECT_NEAR(c.fy, 0, 1e-9 * std::fabs(t3) / size);
    double peak = 0;
    for (const WallStress& ws : tau)
        for (double v : ws.tau) peak = std::fmax(peak, std::fabs(v));
    for (double q : node_imbalance(g, tau)) EXPECT_NEAR(q, 0, 1e-12 * peak * size);
}

}  // namespace

TEST(TorsionShear, AnIsFlangesCarryVlasovsWarpingShearAndItsWebNone) {
    // The IPE-like cantilever of 6 m under 1 kN.m: the whole torque by warping at the clamp, a
    // thirtieth of it at the free end.
    const double length = 6000, torque = 1e6;
    const WallGraph g = ipe();
    const ThinWallResults r = analysed(g);
    const WarpingField f = member(g, {0, torque, torque}, EndCondition::Clamped, length, EndCondition::Free);
    for (std::size_t station : {0u, 10u, 20u}) {
        const double t3 = cantilever_t3(kIpeK, kIpeIomega, 1, torque, length, f.x[station]);
        const auto secondary = f.torsion_shear(station, g, r, kWallStations, 210000, 0.3, false);
        expect_vlasov_flanges(secondary, t3);
        // No St-Venant stress at mid-fibre on open walls: the total is the secondary stress.
        const auto total = f.torsion_shear(station, g, r, kWallStations, 210000, 0.3, true);
        for (std::size_t w = 0; w < 5; ++w) EXPECT_EQ(total[w].tau, secondary[w].tau) << station;
    }
}

struct CarriedCase {
    const char* what;
    bool box;            // the 300 x 150 x 8 box, else the IPE
    double length;       // of the clamped-free cantilever, mm
    std::size_t station;  // of 21
};

class SecondaryFlows : public ::testing::TestWithParam<CarriedCase> {};

TEST_P(SecondaryFlows, CarryTheWarpingTorqueAboutTheShearCentreAndNoForce) {
    const CarriedCase& c = GetParam();
    const double b = 300, h = 150, t = 8, torque = 1e6;
    const WallGraph g = c.box ? box(b, h, t) : ipe();
    const ThinWallResults r = analysed(g);
    const WarpingField f = member(g, {0, torque, torque}, EndCondition::Clamped, c.length, EndCondition::Free);
    double t3 = 0;
    if (c.box) {
        // Bredt plus the open walls; the box's warping constant t b^2 h^2 (b - h)^2 / (24 (b + h));
        // its walls' polar moment about the centre; Benscoter's factor 1 - K1 / Ic.
        const double k1 = 2 * b * b * h * h * t / (b + h);
        const double k = k1 + 2 * (b + h) * t * t * t / 3;
        const double ic = 2 * b * t * (h / 2) * (h / 2) + 2 * h * t * (b / 2) * (b / 2);
        const double i_omega = t * b * b * h * h * (b - h) * (b - h) / (24 * (b + h));
        t3 = cantilever_t3(k, i_omega, 1 - k1 / ic, torque, c.length, f.x[c.station]);
    } else {
        t3 = cantilever_t3(kIpeK, kIpeIomega, 1, torque, c.length, f.x[c.station]);
    }
    ASSERT_GT(t3, 0);
    expect_carries(g, r, f.torsion_shear(c.station, g, r, kWallStations, 210000, 0.3, false), t3, b);
}

INSTANTIATE_TEST_SUITE_P(TorsionShear, SecondaryFlows,
                         ::testing::Values(CarriedCase{"I at the clamp", false, 3000, 0},
                                           CarriedCase{"I near the clamp", false, 3000, 1},
                                           CarriedCase{"I far from the clamp", false, 12000, 19},
                                           CarriedCase{"box at the clamp", true, 2000, 0},
                                           CarriedCase{"box near the clamp", true, 2000, 1},
                                           CarriedCase{"box far from the clamp", true, 4000, 19}),
                         NamedByWhat{});

TEST(TorsionShear, ABoxsTotalLessItsSecondaryStressIsTheStressOfTheTorqueWarpingLeaves) {
    // Near the clamp the box carries t3 by warping and T - t3 = G K theta' by its Bredt flows,
    // as the shear stress of that twisting moment alone gives them.
    const WallGraph g = box(300, 150, 8);
    const ThinWallResults r = analysed(g);
    const double torque = 1e6;
    const WarpingField f = member(g, {0, torque, torque}, EndCondition::Clamped, 2000, EndCondition::Free);
    for (std::size_t station : {0u, 1u, 5u}) {
        const auto secondary = f.torsion_shear(station, g, r, kWallStations, 210000, 0.3, false);
        const auto total = f.torsion_shear(station, g, r, kWallStations, 210000, 0.3, true);
        auto bredt = shear_stress(g, {EffortFrame{}, 0, 0, torque - f.t3[station]}, kWallStations);
        ASSERT_TRUE(bredt.has_value());
        for (std::size_t w = 0; w < 4; ++w)
            for (std::size_t i = 0; i < kWallStations; ++i)
                EXPECT_NEAR(total[w].tau[i] - secondary[w].tau[i], (*bredt)[w].tau[i],
                            1e-12 * std::fabs((*bredt)[w].tau[i]) + 1e-15)
                    << station << " " << w;
    }
}

TEST(TorsionShear, FarFromTheClampABoxsTotalIsTheStressOfTheTorqueWithItsSign) {
    // lambda L large: at mid-length the box twists uniformly and carries T by its Bredt flows,
    // T (K1 / K) / (2 A t) counter-clockwise, the very stress of shear_stress(mzz = T).
    const double b = 300, h = 150, t = 8, torque = 1e6;
    const WallGraph g = box(b, h, t);
    const ThinWallResults r = analysed(g);
    const WarpingField f = member(g, {0, torque, torque}, EndCondition::Clamped, 1e6, EndCondition::Free, 3);
    const auto total = f.torsion_shear(1, g, r, 5, 210000, 0.3, true);
    auto alone = shear_stress(g, {EffortFrame{}, 0, 0, torque}, 5);
    ASSERT_TRUE(alone.has_value());
    const double bredt = (r.k1 / r.k) * torque / (2 * b * h * t);
    for (std::size_t w = 0; w < 4; ++w)
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_NEAR(total[w].tau[i], bredt, 1e-9 * bredt) << w;
            EXPECT_NEAR(total[w].tau[i], (*alone)[w].tau[i], 1e-9 * bredt) << w;
        }
}

TEST(TorsionShear, AFlangeOfTwiceTheModulusLeavesVlasovsFlangeShearOfTheI) {
    // The top flange of modulus 2E: the pole the weighted section twists about lies h/3 below
    // it, and each flange again bends under +-t3/h, with the same parabola, while the web
    // carries nothing.
    const material::Material stiff{"x2", 420000, 0.3, 0, 0};
    auto g = WallGraph::with_wall_materials(ipe(), {std::nullopt, std::nullopt, stiff, stiff, std::nullopt});
    ASSERT_TRUE(g.has_value());
    const ThinWallResults r = analysed(*g);
    const WarpingField f = member(*g, {0, 1e6, 1e6}, EndCondition::Clamped, 6000, EndCondition::Free);
    for (std::size_t station : {0u, 10u}) {
        const auto secondary = f.torsion_shear(station, *g, r, kWallStations, 210000, 0.3, false);
        expect_vlasov_flanges(secondary, f.t3[station]);
        expect_carries(*g, r, secondary, f.t3[station], kB);
    }
}

TEST(TorsionShear, AStifferWallOfABoxWeighsTheWarpingConstantAndTheFlowsStillBalance) {
    const double b = 300, h = 150, t = 8;
    const material::Material stiff{"x2", 420000, 0.3, 0, 0};
    auto mixed = WallGraph::with_wall_materials(box(b, h, t), {stiff, std::nullopt, std::nullopt, std::nullopt});
    ASSERT_TRUE(mixed.has_value());
    const ThinWallResults r = analysed(*mixed);
    const WarpingField f = member(*mixed, {0, 1e6, 1e6}, EndCondition::Clamped, 2000, EndCondition::Free);
    EXPECT_DOUBLE_EQ(f.i_omega_eff, r.i_omega + r.i_omega_k[0]);
    for (std::size_t station : {0u, 3u}) {
        const auto secondary = f.torsion_shear(station, *mixed, r, kWallStations, 210000, 0.3, false);
        expect_carries(*mixed, r, secondary, f.t3[station], b);
    }
}

namespace {

// Sections whose walls all meet at one point: their sectorial coordinate is zero, their warping
// constant rounding, and they carry every torque by uniform torsion, K = sum of L t^3 / 3.
struct PointCase {
    const char* what;
    WallGraph (*make)();
    double k;  // sum of L t^3 / 3, mm^4
};

// An equal angle of 100 x 10 legs placed far from the origin and turned: the rounding of its
// sectorial coordinate grows with the square of that distance.
WallGraph far_angle() {
    const double c = std::cos(0.3), s = std::sin(0.3), x0 = 1e5, y0 = 3e4;
    return built({{x0 + 100 * c, y0 + 100 * s}, {x0, y0}, {x0 - 100 * s, y0 + 100 * c}}, {{0, 1, 10, 10}, {1, 2, 10, 10}});
}

WallGraph stiff_leg_angle() {
    auto g = WallGraph::with_wall_materials(equal_angle(100, 10),
                                            {material::Material{"x2", 420000, 0.3, 0, 0}, std::nullopt});
    if (!g) ADD_FAILURE() << g.error().message();
    return std::move(*g);
}

const PointCase kPointCases[] = {
    {"equal angle 100 x 10", [] { return equal_angle(100, 10); }, 2 * 100 * 1000.0 / 3},
    {"tee of a 150 x 10 flange and a 150 x 8 stem",
     [] { return built({{-75, 0}, {0, 0}, {75, 0}, {0, -150}}, {{0, 1, 10, 10}, {1, 2, 10, 10}, {1, 3, 8, 8}}); },
     150 * 1000.0 / 3 + 150 * 512.0 / 3},
    {"cross of 150 x 10 and 200 x 8",
     [] {
         return built({{-75, 0}, {0, 0}, {75, 0}, {0, -100}, {0, 100}},
                      {{0, 1, 10, 10}, {1, 2, 10, 10}, {1, 3, 8, 8}, {1, 4, 8, 8}});
     },
     150 * 1000.0 / 3 + 200 * 512.0 / 3},
    {"equal angle far from the origin", far_angle, 2 * 100 * 1000.0 / 3},
    {"straight chain of two walls at 30 degrees",
     [] { return rotated(built({{0, 0}, {100, 0}, {200, 0}}, {{0, 1, 10, 10}, {1, 2, 10, 10}}), std::numbers::pi / 6); },
     200 * 1000.0 / 3},
    {"equal angle with one leg of twice the modulus", stiff_leg_angle, 2 * 100 * 1000.0 / 3},
};

// End conditions and loads of a 2 m member with their uniform-torsion twist theta(x) GK: an end
// torque T at the free end, or a distributed torque m between two ends that do not twist.
struct EndsCase {
    const char* what;
    EndCondition left, right;
    MemberLoad load;
    double (*twist_gk)(double x);  // theta(x) G K
    double (*rate_gk)(double x);   // theta'(x) G K, the internal torque
};

constexpr double kLength = 2000, kTorque = 1e6, kSpread = 500;

const EndsCase kEndsCases[] = {
    {"clamped free", EndCondition::Clamped, EndCondition::Free, {0, kTorque, kTorque},
     [](double x) { return kTorque * x; }, [](double) { return kTorque; }},
    {"forked free", EndCondition::Forked, EndCondition::Free, {0, kTorque, kTorque},
     [](double x) { return kTorque * x; }, [](double) { return kTorque; }},
    {"free clamped", EndCondition::Free, EndCondition::Clamped, {0, kTorque, kTorque},
     [](double x) { return kTorque * (x - kLength); }, [](double) { return kTorque; }},
    {"clamped clamped under m", EndCondition::Clamped, EndCondition::Clamped, {kSpread, kTorque, kTorque},
     [](double x) { return kSpread * x * (kLength - x) / 2; }, [](double x) { return kSpread * (kLength / 2 - x); }},
    {"forked forked under m", EndCondition::Forked, EndCondition::Forked, {kSpread, kTorque, kTorque},
     [](double x) { return kSpread * x * (kLength - x) / 2; }, [](double x) { return kSpread * (kLength / 2 - x); }},
    {"clamped forked under m", EndCondition::Clamped, EndCondition::Forked, {kSpread, kTorque, kTorque},
     [](double x) { return kSpread * x * (kLength - x) / 2; }, [](double x) { return kSpread * (kLength / 2 - x); }},
};

class SectionsThatDoNotWarp : public ::testing::TestWithParam<std::tuple<PointCase, EndsCase>> {};

}  // namespace

TEST_P(SectionsThatDoNotWarp, CarryTheTorqueByUniformTorsionWithoutWarpingStress) {
    const auto& [section, ends] = GetParam();
    const WallGraph g = section.make();
    const ThinWallResults r = analysed(g);
    EXPECT_NEAR(r.k, section.k, 1e-12 * section.k);
    const double gk = kG * section.k;
    const WarpingField f = member(g, ends.load, ends.left, kLength, ends.right, 21);
    ASSERT_EQ(f.x.size(), 21u);
    EXPECT_EQ(f.a, std::numeric_limits<double>::infinity());
    EXPECT_EQ(f.i_omega_eff, 0.0);
    EXPECT_EQ(f.k, 1.0);
    const double scale = std::fabs(ends.twist_gk(kLength / 2));
    for (std::size_t i = 0; i < f.x.size(); ++i) {
        // The twist rate is T / GK up to the clamp itself: no warping takes part of the torque.
        EXPECT_NEAR(f.theta[i], ends.twist_gk(f.x[i]) / gk, 1e-12 * scale / gk) << i;
        EXPECT_NEAR(f.theta_prime[i], ends.rate_gk(f.x[i]) / gk, 1e-12 * kTorque / gk) << i;
        EXPECT_EQ(f.chi_prime[i], f.theta_prime[i]) << i;
        EXPECT_EQ(f.bimoment[i], 0.0) << i;
        EXPECT_EQ(f.t3[i], 0.0) << i;
    }
    // At either end and at mid-length no warping shear, and no St-Venant stress at mid-fibre on
    // these open walls.
    for (std::size_t station : {0u, 10u, 20u})
        for (bool total : {false, true})
            for (const WallStress& ws : f.torsion_shear(station, g, r, 5, 210000, 0.3, total))
                for (double tau : ws.tau) EXPECT_EQ(tau, 0.0) << station << " " << ws.wall;
}

INSTANTIATE_TEST_SUITE_P(MemberWarping, SectionsThatDoNotWarp,
                         ::testing::Combine(::testing::ValuesIn(kPointCases), ::testing::ValuesIn(kEndsCases)),
                         PairNamedByWhat{});

namespace {

struct ClosedCase {
    const char* what;
    WallGraph (*make)();
    double k;         // Bredt's 4 A^2 / S plus the walls' L t^3 / 3, mm^4
    double bredt;     // the stress of a unit torque round the cell, (K1 / K) / (2 A t), 1/mm^3
    double rounding;  // relative: what drawing the section far away leaves of its dimensions
};

// A graph moved and turned: every node rotated by `angle` about the origin, then moved.
WallGraph placed(const WallGraph& g, double angle, Point to) {
    std::vector<Point> nodes;
    for (const Point& p : g.nodes())
        nodes.push_back({to.x + p.x * std::cos(angle) - p.y * std::sin(angle),
                         to.y + p.x * std::sin(angle) + p.y * std::cos(angle)});
    return built(std::move(nodes), g.walls());
}

// A square tube 200 x 10 and a tube of 64 walls on a 100 mm radius, 5 thick.
constexpr double kSquareK1 = 200.0 * 200 * 200 * 10, kSquareK = kSquareK1 + 4 * 200 * 1000.0 / 3;
const double kPolygonArea = 32 * 100.0 * 100 * std::sin(2 * std::numbers::pi / 64);
const double kPolygonSide = 200 * std::sin(std::numbers::pi / 64);
const double kPolygonK1 = 4 * kPolygonArea * kPolygonArea / (64 * kPolygonSide / 5);
const double kPolygonK = kPolygonK1 + 64 * kPolygonSide * 125 / 3;

const ClosedCase kClosedCases[] = {
    {"square tube", [] { return box(200, 200, 10); }, kSquareK, (kSquareK1 / kSquareK) / (2 * 200 * 200 * 10), 1e-12},
    {"square tube turned 0 3 a kilometre away", [] { return placed(box(200, 200, 10), 0.3, {1e6, -3e6}); }, kSquareK,
     (kSquareK1 / kSquareK) / (2 * 200 * 200 * 10), 1e-11},
    {"square tube turned 137 degrees 1e7 away",
     [] { return placed(box(200, 200, 10), 137 * std::numbers::pi / 180, {1e7, 1e7}); }, kSquareK,
     (kSquareK1 / kSquareK) / (2 * 200 * 200 * 10), 1e-10},
    {"circular tube", [] { return circular_tube(100, 5, 64); }, kPolygonK,
     (kPolygonK1 / kPolygonK) / (2 * kPolygonArea * 5), 1e-12},
    {"circular tube turned 2 1e7 away", [] { return placed(circular_tube(100, 5, 64), 2.0, {-1e7, 4e6}); }, kPolygonK,
     (kPolygonK1 / kPolygonK) / (2 * kPolygonArea * 5), 1e-10},
};

class ClosedSectionsThatDoNotWarp : public ::testing::TestWithParam<std::tuple<ClosedCase, EndsCase>> {};

}  // namespace

TEST_P(ClosedSectionsThatDoNotWarp, TwistUniformlyWithTheirBredtFlowsAlone) {
    const auto& [section, ends] = GetParam();
    const WallGraph g = section.make();
    const ThinWallResults r = analysed(g);
    const double rounding = section.rounding;
    EXPECT_NEAR(r.k, section.k, rounding * section.k);
    const double gk = kG * section.k;
    const WarpingField f = member(g, ends.load, ends.left, kLength, ends.right, 21);
    EXPECT_EQ(f.a, std::numeric_limits<double>::infinity());
    EXPECT_EQ(f.i_omega_eff, 0.0);
    EXPECT_NEAR(f.k, 0.0, 1e-20);
    const double scale = std::fabs(ends.twist_gk(kLength / 2));
    for (std::size_t i = 0; i < f.x.size(); ++i) {
        EXPECT_NEAR(f.theta[i], ends.twist_gk(f.x[i]) / gk, rounding * scale / gk) << i;
        EXPECT_NEAR(f.theta_prime[i], ends.rate_gk(f.x[i]) / gk, rounding * kTorque / gk) << i;
        EXPECT_EQ(f.chi_prime[i], f.theta_prime[i]) << i;
        EXPECT_EQ(f.bimoment[i], 0.0) << i;
        EXPECT_EQ(f.t3[i], 0.0) << i;
    }
    // No warping shear; the total is the Bredt stress of the internal torque G K theta', as the
    // shear stress of that twisting moment alone gives it.
    for (std::size_t station : {0u, 7u, 20u}) {
        const double torque = ends.rate_gk(f.x[station]);
        auto alone = shear_stress(g, {EffortFrame{}, 0, 0, torque}, 5);
        ASSERT_TRUE(alone.has_value());
        const auto secondary = f.torsion_shear(station, g, r, 5, 210000, 0.3, false);
        const auto total = f.torsion_shear(station, g, r, 5, 210000, 0.3, true);
        for (std::size_t w = 0; w < total.size(); ++w)
            for (std::size_t i = 0; i < 5; ++i) {
                EXPECT_EQ(secondary[w].tau[i], 0.0);
                EXPECT_NEAR(total[w].tau[i], torque * section.bredt, rounding * kTorque * section.bredt) << w;
                EXPECT_NEAR(total[w].tau[i], (*alone)[w].tau[i], 1e-13 * kTorque * section.bredt) << w;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(MemberWarping, ClosedSectionsThatDoNotWarp,
                         ::testing::Combine(::testing::ValuesIn(kClosedCases), ::testing::ValuesIn(kEndsCases)),
                         PairNamedByWhat{});

TEST(MemberWarping, ASectionThatDoesNotWarpStillNeedsAPositiveModulus) {
    // E < 0 with nu < -1 gives a positive G; the angle has no E I_omega to refuse, but E itself.
    auto f = solve_member(equal_angle(100, 10), analysed(equal_angle(100, 10)), {"x", -210000, -2, 0, 0},
                          {0, 1e6, 1e6}, EndCondition::Clamped, 1000, EndCondition::Free, 3);
    ASSERT_FALSE(f.has_value());
    EXPECT_EQ(f.error().detail, "member warping: non-positive or non-finite G*K or E*I_omega");
}

namespace {

struct ShortFlangeCase {
    const char* what;
    double flange;  // of a channel with a 200 x 5 web, mm
};

class ShortFlangedChannels : public ::testing::TestWithParam<ShortFlangeCase> {};

}  // namespace

TEST_P(ShortFlangedChannels, StillWarpAsVlasovSays) {
    // Flanges of a hundredth to a four-thousandth of the web: a small warping constant, but a
    // real one, t c^3 h^2 (3 c + 2 h) / (12 (6 c + h)), with its boundary layer at the clamp.
    const double c = GetParam().flange, h = 200, t = 5, length = 2000, torque = 1e6;
    const WallGraph g = channel(c, h, t);
    const ThinWallResults r = analysed(g);
    const double i_omega = t * c * c * c * h * h * (3 * c + 2 * h) / (12 * (6 * c + h));
    const double k = (2 * c + h) * t * t * t / 3;
    EXPECT_NEAR(r.i_omega, i_omega, 1e-9 * i_omega);
    const double gk = kG * k, lambda = std::sqrt(gk / (210000 * i_omega));
    const WarpingField f = member(g, {0, torque, torque}, EndCondition::Clamped, length, EndCondition::Free);
    EXPECT_NEAR(f.a, lambda, 1e-9 * lambda);
    EXPECT_EQ(f.i_omega_eff, r.i_omega);
    EXPECT_NEAR(f.theta.back(), torque / gk * (length - std::tanh(lambda * length) / lambda), 1e-12 * torque * length / gk);
    // The warping's share of the rotation, lost were the section taken as not warping.
    EXPECT_GT(torque * length / gk - f.theta.back(), 0.5 * torque / (gk * lambda));
    EXPECT_NEAR(f.t3.front(), torque, 1e-9 * torque);
    EXPECT_NEAR(f.bimoment.front(), torque * std::tanh(lambda * length) / lambda, 1e-9 * torque / lambda);
    EXPECT_NEAR(f.theta_prime.front(), 0, 1e-12 * torque / gk);
    // At the clamp the warping shear carries the whole torque about the shear centre.
    expect_carries(g, r, f.torsion_shear(0, g, r, kWallStations, 210000, 0.3, false), torque, h);
}

INSTANTIATE_TEST_SUITE_P(MemberWarping, ShortFlangedChannels,
                         ::testing::Values(ShortFlangeCase{"flanges of 2 mm", 2}, ShortFlangeCase{"flanges of 0.5 mm", 0.5},
                                           ShortFlangeCase{"flanges of 0.05 mm", 0.05}),
                         NamedByWhat{});
