// Sections whose walls all lie on one line, at any angle and any distance from the origin:
// their constants (the centroid as shear centre, no sectorial coordinate, the shear area of a
// force along the line), the flow of a shear force along the line by statics, the refusal of a
// force across it, and uniform torsion of a member.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "tavrix/thinwall/warping.hpp"
#include "wall_shapes.hpp"

using namespace tavrix;
using namespace tavrix::thinwall;
using namespace tavrix::thinwall::testing;

namespace {

struct Placement {
    const char* what;
    double degrees;  // direction of the line, counter-clockwise from x
    double x0, y0;   // where the line starts, mm
};

const Placement kPlacements[] = {
    {"along x", 0, 0, 0},
    {"at 29.9 degrees", 29.9, 0, 0},
    {"at 30 degrees", 30, 0, 0},
    {"at 60 degrees a kilometre away", 60, 1e6, -2e6},
    {"along y", 90, 0, 0},
    {"at 137 degrees 1e7 away", 137, 1e7, 1e7},
    {"at 30 degrees 1e7 away", 30, -1e7, 3e6},
};

// The relative rounding a placement brings: coordinates of magnitude d carry some 2e-16 d, and
// the 200 mm plate's lengths and levers that over 200.
double rounding(const Placement& p) { return 1e-13 + 1e-15 * (std::fabs(p.x0) + std::fabs(p.y0)) / 200; }

Point along(const Placement& p, double u) {
    const double a = p.degrees * std::numbers::pi / 180;
    return {p.x0 + u * std::cos(a), p.y0 + u * std::sin(a)};
}

// A plate 200 long and 10 thick drawn as two walls, 0 to 120 and 120 to 200 along the line.
WallGraph plate(const Placement& p) {
    return built({along(p, 0), along(p, 120), along(p, 200)}, {{0, 1, 10, 10}, {1, 2, 10, 10}});
}

// A stepped plate: 120 long and 10 thick, then 80 long and 6 thick, its second wall drawn from
// the far end back to the step.
WallGraph stepped(const Placement& p) {
    return built({along(p, 0), along(p, 120), along(p, 200)}, {{0, 1, 10, 10}, {2, 1, 6, 6}});
}

constexpr double kPlateArea = 200 * 10;

ShearLoad along_line(const Placement& p, double v) {
    const double a = p.degrees * std::numbers::pi / 180;
    return {EffortFrame{EffortFrame::Kind::Net}, v * std::cos(a), v * std::sin(a), 0};
}

class StraightSections : public ::testing::TestWithParam<Placement> {};

}  // namespace

TEST_P(StraightSections, HaveTheirCentroidAsShearCentreAndNoSectorialCoordinate) {
    const ThinWallResults r = analysed(plate(GetParam()));
    const double k = 200 * 1000.0 / 3;
    EXPECT_NEAR(r.k, k, rounding(GetParam()) * k);
    EXPECT_EQ(r.k0, r.k);
    EXPECT_EQ(r.k1, 0.0);
    EXPECT_EQ(r.shear_centre, (Point{0, 0}));
    for (const auto* list : {&r.omega, &r.i_omega_k, &r.phi, &r.b_k})
        for (double v : *list) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(r.i_omega, 0.0);
    EXPECT_EQ(r.s_omega, 0.0);
    EXPECT_EQ(r.ic, 0.0);
}

TEST_P(StraightSections, HaveTheShearAreaOfAForceAlongTheLineAndNoneAcrossIt) {
    // The parabolic flow 6 V u (L - u) / L^3 of a unit force: 1 / integral of f^2 / t = 5 A / 6.
    // A force with a component across the line has no flow to carry it: an area of 0, and no
    // coupling area but along an axis.
    const Placement& p = GetParam();
    const ThinWallResults r = analysed(plate(p));
    const double shear_area = 5 * kPlateArea / 6;
    if (p.degrees == 0) {
        EXPECT_NEAR(r.a_red.first, shear_area, rounding(p) * shear_area);
        EXPECT_EQ(r.a_red.second, 0.0);
    } else if (p.degrees == 90) {
        EXPECT_EQ(r.a_red.first, 0.0);
        EXPECT_NEAR(r.a_red.second, shear_area, rounding(p) * shear_area);
    } else {
        EXPECT_EQ(r.a_red, (std::pair{0.0, 0.0}));
        EXPECT_EQ(r.a_sxy, 0.0);
    }
    if (p.degrees == 0 || p.degrees == 90) {
        EXPECT_EQ(r.a_sxy, std::numeric_limits<double>::infinity());
    }
}

TEST_P(StraightSections, CarryAForceAlongTheLineByTheParabolaOfStatics) {
    // tau = 6 V u (L - u) / (t L^3) at u from the start of the plate, 1.5 V / A in its middle.
    const double v = 3e4, l = 200, t = 10;
    auto s = shear_stress(plate(GetParam()), along_line(GetParam(), v), 7);
    ASSERT_TRUE(s.has_value()) << s.error().message();
    const double peak = 1.5 * v / kPlateArea;
    for (const WallStress& ws : *s)
        for (std::size_t i = 0; i < ws.s.size(); ++i) {
            const double u = ws.s[i] + (ws.wall == 1 ? 120 : 0);
            EXPECT_NEAR(ws.tau[i], 6 * v * u * (l - u) / (t * l * l * l), rounding(GetParam()) * peak)
                << ws.wall << " " << i;
        }
    auto largest = tau_t_max(plate(GetParam()), along_line(GetParam(), v), 7);  // u = 100 a station
    ASSERT_TRUE(largest.has_value());
    EXPECT_NEAR(*largest, peak, rounding(GetParam()) * peak);
}

TEST_P(StraightSections, CarryAForceAlongASteppedLineByItsFirstMoment) {
    // q(u) = -V Q(u) / I, Q(u) the first moment of the plate from its start to u about the
    // centroid, I the second moment along the line; the second wall runs back from the far end,
    // so its stress is -q / t along its own direction.
    const double v = -2e4;
    const double a1 = 1200, a2 = 480, c = (a1 * 60 + a2 * 160) / (a1 + a2);
    const double i = 10 * std::pow(120, 3) / 12 + a1 * (60 - c) * (60 - c) + 6 * std::pow(80, 3) / 12 +
                     a2 * (160 - c) * (160 - c);
    const auto first_moment = [&](double u) {
        if (u <= 120) return 10 * (u * u / 2 - c * u);
        return 10 * (120.0 * 120 / 2 - c * 120) + 6 * ((u * u - 120.0 * 120) / 2 - c * (u - 120));
    };
    auto s = shear_stress(stepped(GetParam()), along_line(GetParam(), v), 9);
    ASSERT_TRUE(s.has_value()) << s.error().message();
    const double scale = rounding(GetParam()) * std::fabs(v) / a2;
    for (std::size_t k = 0; k < 9; ++k) {
        const double u0 = (*s)[0].s[k], u1 = 200 - (*s)[1].s[k];
        EXPECT_NEAR((*s)[0].tau[k], -v * first_moment(u0) / (i * 10), scale) << k;
        EXPECT_NEAR((*s)[1].tau[k], v * first_moment(u1) / (i * 6), scale) << k;
    }
}

TEST_P(StraightSections, RefuseAShearForceWithAComponentAcrossTheLine) {
    const Placement& p = GetParam();
    const double a = p.degrees * std::numbers::pi / 180, v = 1e4;
    const Point across{-std::sin(a), std::cos(a)};
    // Wholly across, and along it but for a millionth of the force.
    for (const ShearLoad& load :
         {ShearLoad{EffortFrame{}, v * across.x, v * across.y, 0},
          ShearLoad{EffortFrame{}, v * (std::cos(a) + 1e-6 * across.x), v * (std::sin(a) + 1e-6 * across.y), 0}}) {
        auto s = shear_stress(plate(p), load, 5);
        ASSERT_FALSE(s.has_value());
        EXPECT_EQ(s.error().kind, ErrorKind::UnsupportedOperation);
        EXPECT_EQ(s.error().detail.rfind("the walls all lie on one line, and thin-wall theory has no flow to carry a "
                                         "shear force across it (",
                                         0),
                  0u)
            << s.error().detail;
        EXPECT_FALSE(tau_t_max(plate(p), load, 5).has_value());
    }
    // A force along the line scaled up to 1e9 N keeps a component across of rounding alone.
    EXPECT_TRUE(shear_stress(plate(p), along_line(p, 1e9), 5).has_value());
    // A twisting moment alone leaves no stress at mid-fibre of these open walls.
    auto twisted = shear_stress(plate(p), {EffortFrame{}, 0, 0, 1e6}, 5);
    ASSERT_TRUE(twisted.has_value());
    for (const WallStress& ws : *twisted)
        for (double tau : ws.tau) EXPECT_EQ(tau, 0.0);
}

TEST_P(StraightSections, TwistUniformlyAsMembers) {
    const material::Material steel{"S235", 210000, 0.3, 235, 0};
    const double gk = 210000 / 2.6 * (200 * 1000.0 / 3), torque = 1e6, length = 2000;
    const WallGraph g = plate(GetParam());
    const ThinWallResults r = analysed(g);
    auto f = solve_member(g, r, steel, {0, torque, torque}, EndCondition::Clamped, length, EndCondition::Free, 5);
    ASSERT_TRUE(f.has_value()) << f.error().message();
    EXPECT_NEAR(f->theta.back(), torque * length / gk, rounding(GetParam()) * torque * length / gk);
    EXPECT_EQ(f->i_omega_eff, 0.0);
    EXPECT_EQ(f->k, 1.0);
    for (std::size_t i = 0; i < f->x.size(); ++i) {
        EXPECT_EQ(f->bimoment[i], 0.0);
        EXPECT_EQ(f->t3[i], 0.0);
    }
    for (bool total : {false, true})
        for (const WallStress& ws : f->torsion_shear(0, g, r, 5, 210000, 0.3, total))
            for (double tau : ws.tau) EXPECT_EQ(tau, 0.0);
}

TEST_P(StraightSections, TakeTheirLineAsAnAxisOfTheGrossFrame) {
    // The line and its normal are the principal axes, the gross frame's x the one of them whose
    // angle lies in (-45, 45] degrees: the force along the line is given there by its components
    // on those axes, one of them nought.
    const Placement& p = GetParam();
    double folded = p.degrees;
    while (folded > 45) folded -= 90;
    const double v = 3e4, l = 200, t = 10, a = p.degrees * std::numbers::pi / 180;
    const double f = folded * std::numbers::pi / 180;
    const double along_x = std::cos(a) * std::cos(f) + std::sin(a) * std::sin(f);
    const double along_y = -std::cos(a) * std::sin(f) + std::sin(a) * std::cos(f);
    auto s = shear_stress(plate(p), {EffortFrame{EffortFrame::Kind::Gross}, v * along_x, v * along_y, 0}, 7);
    ASSERT_TRUE(s.has_value()) << s.error().message();
    for (const WallStress& ws : *s)
        for (std::size_t i = 0; i < ws.s.size(); ++i) {
            const double u = ws.s[i] + (ws.wall == 1 ? 120 : 0);
            EXPECT_NEAR(ws.tau[i], 6 * v * u * (l - u) / (t * l * l * l), rounding(p) * 1.5 * v / kPlateArea);
        }
}

INSTANTIATE_TEST_SUITE_P(Straight, StraightSections, ::testing::ValuesIn(kPlacements), NamedByWhat{});

TEST(StraightSections, AreStraightWithinTheVertexToleranceOfTheirExtent) {
    // The middle node off the line by 1e-10 of the plate's length lies on it; by 1e-3 mm (5e-6
    // of it) it makes a flat V, solved as such, whose flow under a force along its chord is the
    // plate's parabola but for terms in the square of its slope.
    const double v = 3e4, peak = 1.5 * v / kPlateArea;
    for (double offset : {2e-8, 1e-3}) {
        const WallGraph g = built({{0, 0}, {100, offset}, {200, 0}}, {{0, 1, 10, 10}, {1, 2, 10, 10}});
        EXPECT_EQ(g.line_direction().has_value(), offset < 1e-6) << offset;
        auto s = shear_stress(g, {EffortFrame{}, v, 0, 0}, 3);
        ASSERT_TRUE(s.has_value()) << s.error().message();
        EXPECT_NEAR((*s)[0].tau[2], peak, 1e-9 * peak) << offset;
        const ThinWallResults r = analysed(g);
        EXPECT_TRUE(std::isfinite(r.a_red.first) && std::isfinite(r.shear_centre.y)) << offset;
    }
}
