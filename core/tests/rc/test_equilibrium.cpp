// Strain-plane equilibrium: the Newton solve against the elastic system of a linear section,
// the residual test and its scales, the failures; the axial root-find.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "rc_fixtures.hpp"
#include "tavrix/material/piecewise.hpp"
#include "tavrix/rc/equilibrium.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;

namespace {

material::ConcreteMaterial linear_service(double f_ck) {
    return concrete(f_ck).with_law(material::ConcreteLaw::LinearService);
}

}  // namespace

TEST(Equilibrium, LinearSectionSolvesTheElasticSystemOfItsHomogenisedProperties) {
    // Linear concrete in both signs, confined bars that stay elastic, no tendons: the section is
    // exactly E_c times the homogenised section with n = E_s / E_c (bars not deducted).
    const material::ConcreteMaterial c = linear_service(30);
    ConcreteSection s = section(rect_points(-100, -50, 250, 550), c);
    const double as = 314.159;
    for (auto [x, y] : std::array<std::pair<double, double>, 4>{{{-50, 0}, {200, 0}, {-50, 500}, {150, 480}}})
        add_bar(s, x, y, as, b500(), true);
    const double ratio = 200000.0 / c.e_cm;
    const SectionProperties p = *s.homog_properties(ratio);
    // Moments about the origin from the centroidal ones.
    const double a = p.area, sx = a * p.cx, sy = a * p.cy;
    const double iy0 = p.i_yy + a * p.cx * p.cx, ix0 = p.i_xx + a * p.cy * p.cy, ixy0 = p.i_xy + a * p.cx * p.cy;
    const double e = c.e_cm;
    const std::array<std::array<double, 3>, 3> k{{{e * a, e * sx, e * sy}, {e * sx, e * iy0, e * ixy0}, {e * sy, e * ixy0, e * ix0}}};
    for (const Effort target : {Effort{.n = -1.2e6, .m_x = -8.0e7, .m_y = 3.0e7},
                                Effort{.n = 2.0e5, .m_x = 4.0e7, .m_y = -1.0e7},
                                Effort{.m_x = 1.5e8}}) {
        const auto want = cramer(k, target);
        const auto sol = equilibrium::solve_plane_inner(s, target, {}, std::nullopt);
        ASSERT_TRUE(sol.has_value()) << sol.error().message();
        EXPECT_NEAR(sol->plane.eps0, want[0], 1e-9 * std::fabs(want[0]) + 1e-15);
        EXPECT_NEAR(sol->plane.chi_x, want[1], 1e-9 * std::fabs(want[1]) + 1e-18);
        EXPECT_NEAR(sol->plane.chi_y, want[2], 1e-9 * std::fabs(want[2]) + 1e-18);
        // The forces reached are those of the plane, within the residual test of the target.
        const auto sc = equilibrium::solver_scales(s);
        EXPECT_LE(std::fabs(sol->forces.n - target.n), (std::fabs(target.n) + sc.force) * 1e-9);
        EXPECT_LE(std::fabs(sol->forces.m_x - target.m_x), (std::fabs(target.m_x) + sc.length * sc.force) * 1e-9);
        EXPECT_GE(sol->iterations, 1u);
    }
}

TEST(Equilibrium, ASectionDrawnFarFromTheOriginIsSolvedAboutItsOwnOrigin) {
    // The linear section above moved by (d, -d / 2), the target's moments about the coordinate
    // origin moved by n times the shift: the plane has the curvatures of the section at the
    // origin and the same strain at every point of the section. About the coordinate origin the
    // Newton system of a section 1e6 mm away was refused as singular.
    const material::ConcreteMaterial c = linear_service(30);
    const auto bars = std::array<Point, 4>{{{-50, 0}, {200, 0}, {-50, 500}, {150, 480}}};
    const double as = 314.159, ratio = 200000.0 / c.e_cm;
    ConcreteSection origin = section(rect_points(-100, -50, 250, 550), c);
    for (const Point& p : bars) add_bar(origin, p.x, p.y, as, b500(), true);
    // The hand solution of the section at the origin (see the test above).
    const SectionProperties p = *origin.homog_properties(ratio);
    const double a = p.area, sx = a * p.cx, sy = a * p.cy, e = c.e_cm;
    const double iy0 = p.i_yy + a * p.cx * p.cx, ix0 = p.i_xx + a * p.cy * p.cy, ixy0 = p.i_xy + a * p.cx * p.cy;
    const std::array<std::array<double, 3>, 3> k{{{e * a, e * sx, e * sy}, {e * sx, e * iy0, e * ixy0}, {e * sy, e * ixy0, e * ix0}}};
    const Effort target{.n = -1.2e6, .m_x = -8.0e7, .m_y = 3.0e7};
    const auto want = cramer(k, target);
    for (const double d : {1e4, 1e6, 1e8}) {
        const double dx = d, dy = -0.5 * d;
        const ConcreteSection far = origin.translated(dx, dy);
        const Effort moved{.n = target.n, .m_x = target.m_x + target.n * dy, .m_y = target.m_y + target.n * dx};
        const auto sol = equilibrium::solve_plane_inner(far, moved, {}, std::nullopt);
        ASSERT_TRUE(sol.has_value()) << d << ": " << sol.error().message();
        const double tol = d <= 1e6 ? 1e-9 : 1e-6;
        EXPECT_NEAR(sol->plane.chi_x, want[1], tol * std::fabs(want[1])) << d;
        EXPECT_NEAR(sol->plane.chi_y, want[2], tol * std::fabs(want[2])) << d;
        for (const Point& q : bars) {
            const double strain = want[0] + want[1] * q.x + want[2] * q.y;
            EXPECT_NEAR(sol->plane.at(q.x + dx, q.y + dy), strain, tol * 1e-3) << d;
        }
        // The forces come back about the coordinate origin.
        EXPECT_NEAR(sol->forces.n, moved.n, 1e-9 * std::fabs(moved.n)) << d;
        EXPECT_NEAR(sol->forces.m_x - sol->forces.n * dy, target.m_x, tol * std::fabs(target.m_x)) << d;
    }
}

TEST(Equilibrium, ABalancedStartReturnsAtOnceWithTheResultantsOfThatPlane) {
    ConcreteSection s = rect_section(300, 500, concrete(30));
    add_bar(s, 50, 50, 314, b500());
    const auto zero = equilibrium::solve_plane_inner(s, Effort{}, {}, std::nullopt);
    ASSERT_TRUE(zero.has_value());
    EXPECT_EQ(zero->iterations, 0u);
    EXPECT_EQ(zero->forces, Effort{});
    // Any plane is a balanced start for its own resultants.
    const StrainPlane p{-0.001, 2e-7, -3e-6};
    const SectionResponse r = monomial::integrate(s, p);
    const auto own = equilibrium::solve_plane_inner(s, {.n = r.n, .m_x = r.m_x, .m_y = r.m_y}, p, std::nullopt);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->iterations, 0u);
    EXPECT_EQ(own->plane.eps0, p.eps0);
    EXPECT_EQ(own->forces, (Effort{.n = r.n, .m_x = r.m_x, .m_y = r.m_y}));
}

TEST(Equilibrium, ScalesFollowTheOuterContour) {
    // 300 x 500 with f_cd = 20: F = 3e6 N and L = 500 mm, so a zero axial target is met within
    // 3e-3 N and a zero moment within 1.5 N.mm.
    ConcreteSection s = rect_section(300, 500, concrete(30));
    s.holes.push_back(rect_points(100, 100, 200, 400));  // holes do not count
    add_bar(s, -1000, 2000, 10, b500());                 // nor do bars
    const auto sc = equilibrium::solver_scales(s);
    EXPECT_DOUBLE_EQ(sc.force, 3e6);
    EXPECT_DOUBLE_EQ(sc.length, 500.0);
    EXPECT_DOUBLE_EQ((0.0 + sc.force) * 1e-9, 3e-3);
    EXPECT_DOUBLE_EQ((0.0 + sc.length * sc.force) * 1e-9, 1.5);
    // An empty contour has no extent: the floors, never an infinite tolerance.
    const auto empty = equilibrium::solver_scales(section({}, concrete(30)));
    EXPECT_EQ(empty.force, 1.0);
    EXPECT_EQ(empty.length, 1.0);
    // A bar alone in an empty contour is no section: refused before any solve.
    ConcreteSection bar_only = section({}, concrete(30));
    add_bar(bar_only, 0, 0, 100, b500(), true);
    const auto sol = equilibrium::solve_plane_inner(bar_only, {.n = -20000}, {}, std::nullopt);
    ASSERT_FALSE(sol.has_value());
    EXPECT_EQ(sol.error().message(), "degenerate polygon: outer contour has 0 distinct vertices (minimum 3)");
}

TEST(Equilibrium, TargetsBeyondCapacityFailWithOneOfTheThreeTexts) {
    ConcreteSection s = rect_section(300, 500, concrete(30));
    add_bar(s, 50, 50, 314, b500());
    add_bar(s, 250, 50, 314, b500());
    // A tension above the yield force of both bars (no hardening) cannot be carried.
    const double yield = 2 * 314 * 500 / 1.15;
    const auto r = equilibrium::solve_plane_inner(s, {.n = 1.5 * yield}, {}, std::nullopt);
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(is_equilibrium_failure(r.error())) << r.error().message();
}

namespace {

// A square centred on the origin whose user curve makes Newton walk: from the zero plane each
// update lands on the next strain of e_k = -k delta (k = 0 ... steps), where the curve is the
// line through (e_(k+1), t) of slope s, so the residual there is s delta A; at e_steps the
// curve passes through t and the residual is (rounding) zero. The plane reaches the target
// after exactly `steps` updates.
ConcreteSection newton_walk(int steps, double t, double slope, double delta) {
    std::vector<double> breaks;
    std::vector<std::array<double, 4>> coeffs;
    for (int j = 0; j <= steps + 1; ++j) breaks.push_back(-(steps + 0.5 - j) * delta);
    for (int j = 0; j <= steps; ++j) {
        const int k = steps - j;                      // the interval around e_k
        const double aim = -std::min(k + 1, steps) * delta;  // where Newton from e_k lands
        coeffs.push_back({t - slope * aim, slope, 0.0, 0.0});
    }
    auto curve = material::PiecewiseCubic::create(breaks, coeffs, breaks.front(), breaks.back());
    EXPECT_TRUE(curve.has_value());
    return section(rect_points(-50, -50, 50, 50), material::ConcreteMaterial::from_specifique(*curve));
}

}  // namespace

TEST(Equilibrium, AtMostOneHundredUpdatesAndThePlaneAfterTheLastIsNotTested) {
    const double t = -10.0, slope = 30000.0, delta = 1e-5, area = 1e4;
    const Effort target{.n = t * area};
    // 99 updates: the 100th residual test passes.
    const auto ok = equilibrium::solve_plane_inner(newton_walk(99, t, slope, delta), target, {}, std::nullopt);
    ASSERT_TRUE(ok.has_value()) << ok.error().message();
    EXPECT_EQ(ok->iterations, 99u);
    EXPECT_NEAR(ok->plane.eps0, -99 * delta, 1e-12);
    EXPECT_NEAR(ok->forces.n, t * area, 1e-6);
    // 100 updates would be needed: the plane they reach is never tested.
    const auto late = equilibrium::solve_plane_inner(newton_walk(100, t, slope, delta), target, {}, std::nullopt);
    ASSERT_FALSE(late.has_value());
    EXPECT_EQ(late.error().message(), "singular warping system: plane-section equilibrium did not converge");
    // A few updates, as a check of the walk itself.
    const auto three = equilibrium::solve_plane_inner(newton_walk(3, t, slope, delta), target, {}, std::nullopt);
    ASSERT_TRUE(three.has_value());
    EXPECT_EQ(three->iterations, 3u);
}

TEST(AxialRootFind, BracketsAndBisectsOnTheUniformStrain) {
    const ConcreteSection plain = rect_section(300, 500, concrete(30));
    // No tension in the concrete: a tensile target can never be bracketed.
    const auto t = equilibrium::solve_axial_inner(plain, std::nullopt, 0, 0, 1000.0);
    ASSERT_FALSE(t.has_value());
    EXPECT_EQ(t.error().message(), "singular warping system: axial root-find: could not bracket the target force");
    // A zero target at zero curvature: the first middle, 0, carries exactly 0.
    const auto z = equilibrium::solve_axial_inner(plain, std::nullopt, 0, 0, 0.0);
    ASSERT_TRUE(z.has_value());
    EXPECT_EQ(*z, 0.0);
    // A compression within the parabola: sigma(eps) A = n solved for eps by hand,
    // -f_cd (1 - (1 + e/eps_c2)^2) A = n.
    const double n = -0.6 * 20.0 * 150000.0;
    const double e_hand = -0.002 * (1.0 - std::sqrt(1.0 - 0.6));
    const auto e = equilibrium::solve_axial_inner(plain, std::nullopt, 0, 0, n);
    ASSERT_TRUE(e.has_value());
    EXPECT_NEAR(*e, e_hand, 1e-13);
}

TEST(AxialRootFind, AtFixedCurvatureTheAxialForceIsMet) {
    ConcreteSection s = rect_section(300, 500, concrete(30));
    add_bar(s, 50, 50, 491, b500());
    add_bar(s, 250, 50, 491, b500());
    const double chi_y = -8e-6, target = -4.0e5;
    const auto e = equilibrium::solve_axial_inner(s, std::nullopt, 0, chi_y, target);
    ASSERT_TRUE(e.has_value());
    EXPECT_NEAR(monomial::integrate(s, {*e, 0, chi_y}).n, target, 1e-6 * std::fabs(target));
}

namespace {

// 350 x 650, C30/37, three bars of `bottom` mm2 at y = 55 and two of `top` at y = 595 (B500B,
// horizontal branch, unconfined), drawn turned by `angle` about the origin and moved by (dx, dy).
ConcreteSection two_layers(double bottom, double top, double angle = 0.0, double dx = 0.0, double dy = 0.0) {
    const auto place = [&](double x, double y) {
        return Point{std::cos(angle) * x - std::sin(angle) * y + dx, std::sin(angle) * x + std::cos(angle) * y + dy};
    };
    std::vector<Point> outer;
    for (const Point p : rect_points(0, 0, 350, 650)) outer.push_back(place(p.x, p.y));
    ConcreteSection s = section(outer, concrete(30));
    for (const double x : {60.0, 175.0, 290.0}) add_bar(s, place(x, 55).x, place(x, 55).y, bottom, b500());
    for (const double x : {70.0, 280.0}) add_bar(s, place(x, 595).x, place(x, 595).y, top, b500());
    return s;
}

}  // namespace

TEST(DampedEquilibrium, ATensionThatYieldsTheLightBarsIsReachedWhereNewtonStalls) {
    // 500 kN at the gross centroid (175, 325), 270 mm above the bottom layer and 270 mm below the
    // top one: without concrete the two layers would pull 250 kN each, but the top one yields at
    // 2 x 276 x 434.8 = 240 kN. So the plane strains the top bars past yield and compresses a
    // sliver of concrete to make up the moment. Newton from the zero plane overshoots onto the
    // horizontal branch and stalls; the damped steps reach a plane whose resultants are the target
    // to the solver's test, whatever the drawing.
    const double f_yd = 500 / 1.15, e_yd = f_yd / 200000;
    ASSERT_LT(2 * 276 * f_yd, 2.5e5);
    for (const auto& [angle, dx, dy] : {std::array<double, 3>{0.0, 0.0, 0.0}, {0.6, 1e4, -3e3}, {2.5, -2e5, 7e4}}) {
        const ConcreteSection s = two_layers(767.0, 276.0, angle, dx, dy);
        const Point c{std::cos(angle) * 175 - std::sin(angle) * 325 + dx, std::sin(angle) * 175 + std::cos(angle) * 325 + dy};
        const Effort target{.n = 5e5, .m_x = 5e5 * c.y, .m_y = 5e5 * c.x};
        EXPECT_FALSE(equilibrium::solve_plane_inner(s, target, {}, std::nullopt).has_value()) << angle;
        const auto found = equilibrium::solve_plane_damped(inputs_checked, s, target, {}, std::nullopt);
        ASSERT_TRUE(found.has_value()) << angle << ": " << found.error().message();
        const SectionResponse r = monomial::integrate(s, found->plane);
        const equilibrium::Scales sc = equilibrium::solver_scales(s);
        EXPECT_NEAR(r.n, target.n, 1e-9 * (target.n + sc.force)) << angle;
        EXPECT_NEAR(r.m_x, target.m_x, 1e-9 * (std::fabs(target.m_x) + sc.length * sc.force)) << angle;
        EXPECT_NEAR(r.m_y, target.m_y, 1e-9 * (std::fabs(target.m_y) + sc.length * sc.force)) << angle;
        for (std::size_t i = 3; i < 5; ++i) EXPECT_GT(found->plane.at(s.bars[i].x, s.bars[i].y), e_yd) << angle;
    }
}

TEST(DampedEquilibrium, ATargetBeyondTheSectionIsRefused) {
    // 1500 kN of tension on 3 x 330 + 2 x 450 mm2 that yield at 822 kN in all.
    const ConcreteSection s = two_layers(330.0, 450.0);
    const auto r = equilibrium::solve_plane_damped(inputs_checked, s, {.n = 1.5e6, .m_x = 1.5e6 * 325, .m_y = 1.5e6 * 175},
                                                   {}, std::nullopt);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message(), "singular warping system: plane-section equilibrium did not converge");
}
