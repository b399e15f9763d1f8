// Ultimate bending by pivot domains against hand calculations of the EN 1992-1-1 stress block.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <thread>
#include <tuple>
#include <vector>

#include "rc_fixtures.hpp"
#include "tavrix/material/piecewise.hpp"
#include "tavrix/rc/ultimate.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;

namespace {

constexpr double kPi = std::numbers::pi;
const double kF_yd = 500.0 / 1.15;

Result<UltimateResult> solve(const ConcreteSection& s, double theta = 0.0, double n = 0.0) {
    return ultimate::ultimate_bending_inner(s, std::nullopt, theta, n);
}

// The anchor beam: 300 x 600, C30/37, four 25 mm bars at y = 60 (d = 540).
ConcreteSection anchor(const material::SteelMaterial& steel, double bar_dia = 25.0, int bars = 4) {
    ConcreteSection s = rect_section(300, 600, concrete(30));
    for (int i = 0; i < bars; ++i) add_bar(s, 45 + 210.0 * i / std::max(1, bars - 1), 60, kPi * bar_dia * bar_dia / 4, steel);
    return s;
}

// The parabola-rectangle block (n = 2) of a rectangle of width b whose top fibre has the
// compressive strain et, over a compressed depth x: force and depth of its resultant below the
// top, in closed form for et below and above eps_c2.
struct Block {
    double force;  // positive magnitude
    double depth;
};
Block parabolic_block(double b, double x, double et, double f_cd, double eps_c2) {
    if (et <= eps_c2) {
        const double eta = et / eps_c2;
        const double area = eta - eta * eta / 3.0;                  // int_0^1 (2 eta s - eta^2 s^2) ds
        const double moment = 2.0 * eta / 3.0 - eta * eta / 4.0;    // about the neutral axis, / x
        return {b * x * f_cd * area, x - x * moment / area};
    }
    const double r = eps_c2 / et, alpha = 1.0 - r / 3.0;
    return {b * x * f_cd * alpha, x * (1.0 - (0.5 - r * r / 12.0) / alpha)};
}

double bisect(double lo, double hi, const std::function<double(double)>& f) {
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (f(lo) * f(mid) <= 0 ? hi : lo) = mid;
    }
    return 0.5 * (lo + hi);
}

}  // namespace

TEST(UltimateBending, PivotBOfTheAnchorBeamIsTheTextbookBlock) {
    const ConcreteSection s = anchor(b500());
    const double as = 4 * kPi * 25 * 25 / 4;  // 1963.50
    const double x = as * kF_yd / (17.0 / 21.0 * 300 * 20.0);
    const double m = as * kF_yd * (540 - 99.0 / 238.0 * x);
    EXPECT_NEAR(x, 175.76, 0.01);
    EXPECT_NEAR(m / 1e6, 398.6, 0.05);
    const auto r = solve(s);
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_EQ(r->pivot, Pivot::B);
    EXPECT_NEAR(r->d_n, x, 1e-9 * x);
    EXPECT_NEAR(r->k_u, x / 540.0, 1e-9);
    EXPECT_NEAR(r->m_x, -m, 1e-9 * m);
    EXPECT_NEAR(r->m_y, 0.0, 1e-9 * m);
    EXPECT_NEAR(r->n, 0.0, 1e-3);
    // The bar strain of the plane: 3.5 per mille (d - x) / x, about 7.25 per mille.
    const double bar_strain = r->plane.at(45, 60);
    EXPECT_NEAR(bar_strain, 0.0035 * (540 - x) / x, 1e-9);
    EXPECT_NEAR(bar_strain, 0.00725, 5e-5);
}


TEST(UltimateResult, TheResistingMomentIsTheLengthOfTheMomentVector) {
    UltimateResult r;
    r.m_x = -3.0e8;
    r.m_y = 4.0e8;
    EXPECT_EQ(r.m_rd(), 5.0e8);
    // Without overflow where the squares would not fit a double.
    r.m_x = 3.0e200;
    r.m_y = 4.0e200;
    EXPECT_DOUBLE_EQ(r.m_rd(), 5.0e200);
    // The anchor beam bends about x alone, read about its gross centroid (150, 300).
    const UltimateResult beam = solve(anchor(b500())).value();
    EXPECT_DOUBLE_EQ(beam.m_rd(), std::fabs(beam.m_x - beam.n * 300.0));
}
TEST(UltimateBending, PivotAWhenALightlyReinforcedHardeningBarReachesItsUsableStrain) {
    const material::SteelMaterial steel = b500(true).with_eps_ud(0.025).value();
    const ConcreteSection s = anchor(steel, 10.0, 2);
    const double as = 2 * kPi * 100 / 4;
    // Steel at eps_ud on its inclined branch (aimed at k f_yd at eps_uk = 5 %, k = 1.08).
    const double eps_yd = kF_yd / 200000.0;
    const double sigma = kF_yd + (1.08 * kF_yd - kF_yd) / (0.05 - eps_yd) * (0.025 - eps_yd);
    const double force = as * sigma;
    // Top strain et below eps_c2 such that the parabolic block balances the steel force.
    const auto block = [&](double et) { return parabolic_block(300, 540 * et / (et + 0.025), et, 20.0, 0.002); };
    const double et = bisect(1e-6, 0.0035, [&](double e) { return block(e).force - force; });
    ASSERT_LT(et, 0.002);
    EXPECT_NEAR(et, 0.0012, 0.0002);
    const double m = force * (540 - block(et).depth);
    const auto r = solve(s);
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_EQ(r->pivot, Pivot::A);
    EXPECT_NEAR(r->plane.at(45, 60), 0.025, 1e-12);
    EXPECT_NEAR(r->m_x, -m, 1e-7 * m);
    EXPECT_NEAR(r->d_n, 540 * et / (et + 0.025), 1e-6);
}

TEST(UltimateBending, PivotStrainsFollowTheLawWithTheBoxGirderRowFirst) {
    // C60/75 (f_cm 68), where the strain limits of EN 1992-1-1 Table 3.1 differ from law to law.
    const double eps_c1 = std::fmin(0.7 * std::pow(68.0, 0.31), 2.8) / 1000.0;
    const double eps_cu1 = (2.8 + 27.0 * std::pow((98.0 - 68.0) / 100.0, 4)) / 1000.0;
    const double eps_c2 = (2.0 + 0.085 * std::pow(60.0 - 50.0, 0.53)) / 1000.0;
    const double eps_cu2 = (2.6 + 35.0 * std::pow((90.0 - 60.0) / 100.0, 4)) / 1000.0;
    const double eps_c3 = (1.75 + 0.55 * (60.0 - 50.0) / 40.0) / 1000.0;
    const double eps_cu3 = eps_cu2;
    using material::ConcreteLaw;
    struct Row {
        ConcreteLaw law;
        double eps_c, eps_cu;
    };
    const Row rows[] = {
        {ConcreteLaw::ParabolaRectangle, eps_c2, eps_cu2},
        {ConcreteLaw::Sargin, eps_c1, eps_cu1},
        {ConcreteLaw::Bilinear, eps_c3, eps_cu3},
    };
    for (const Row& row : rows) {
        ConcreteSection s = rect_section(300, 600, concrete(60).with_law(row.law));
        for (double x : {45.0, 115.0, 185.0, 255.0}) add_bar(s, x, 60, kPi * 25 * 25 / 4, b500());
        // Pivot B: the top fibre at -eps_cu.
        const auto b = solve(s);
        ASSERT_TRUE(b.has_value()) << b.error().message();
        EXPECT_EQ(b->pivot, Pivot::B);
        EXPECT_NEAR(b->plane.at(0, 600), -row.eps_cu, 1e-15);
        // Pivot C close to the uniform -eps_c (the unconfined bars carry no compression): the
        // plane passes -eps_c at the depth (1 - eps_c / eps_cu) h below the top.
        const auto uniform = monomial::integrate(s, {-row.eps_c, 0, 0});
        const auto c = solve(s, 0.0, 0.97 * uniform.n);
        ASSERT_TRUE(c.has_value()) << c.error().message();
        EXPECT_EQ(c->pivot, Pivot::C);
        EXPECT_NEAR(c->plane.at(0, 600 - (1 - row.eps_c / row.eps_cu) * 600), -row.eps_c, 1e-15);
        EXPECT_GT(c->plane.at(0, 600), -row.eps_cu);
        // A box girder caps both at eps_c2 whatever the law.
        s.section_type.kind = SectionType::Kind::BoxGirder;
        const auto box = solve(s);
        ASSERT_TRUE(box.has_value()) << box.error().message();
        EXPECT_NEAR(box->plane.at(0, 600), -eps_c2, 1e-15);
    }
    // A user curve: both strains are its compressive limit, -eps_min.
    auto curve = material::PiecewiseCubic::create({-0.004, 0.0}, {{0.0, 10000.0, 0.0, 0.0}}, -0.004, 0.001);
    ASSERT_TRUE(curve.has_value());
    ConcreteSection u = rect_section(300, 600, material::ConcreteMaterial::from_specifique(*curve));
    add_bar(u, 150, 60, kPi * 25 * 25 / 4, b500());
    const auto b = solve(u);
    ASSERT_TRUE(b.has_value()) << b.error().message();
    EXPECT_EQ(b->pivot, Pivot::B);
    EXPECT_NEAR(b->plane.at(0, 600), -0.004, 1e-15);
}

TEST(UltimateBending, ADefaultSteelIsNeverThePivotASteel) {
    // One 6 mm bar: a huge strain at pivot B, but a horizontal top without an explicit limit.
    const ConcreteSection s = anchor(b500(), 6.0, 1);
    const auto r = solve(s);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->pivot, Pivot::B);
    EXPECT_GT(r->plane.at(45, 60), 0.1);
}

TEST(UltimateBending, PivotCNearTheSquashLoadAndTheCapacityLimitBeyondIt) {
    ConcreteSection s = anchor(b500());
    for (Bar& b : s.bars) b.confined = true;
    add_bar(s, 150, 540, 314, b500(), false);  // unconfined: carries nothing in compression
    // Uniform -eps_c2: -f_cd over the concrete, sigma_s(-0.002) = -400 in the confined bars.
    const double squash = -(20.0 * 300 * 600 + 400.0 * 4 * kPi * 25 * 25 / 4);
    const auto near = solve(s, 0.0, 0.98 * squash);
    ASSERT_TRUE(near.has_value()) << near.error().message();
    EXPECT_EQ(near->pivot, Pivot::C);
    EXPECT_NEAR(near->n, 0.98 * squash, 1e-6 * std::fabs(squash));
    const auto beyond = solve(s, 0.0, 1.001 * squash);
    ASSERT_FALSE(beyond.has_value());
    EXPECT_EQ(beyond.error().message(), "singular warping system: ultimate bending: axial force outside the section capacity");
    // A tension beyond the bars' yield force ends in domain C and the same error.
    const auto pulled = solve(s, 0.0, 1.2 * 4 * kPi * 25 * 25 / 4 * kF_yd);
    ASSERT_FALSE(pulled.has_value());
    EXPECT_EQ(pulled.error().kind, ErrorKind::SingularWarpingSystem);
}

TEST(UltimateBending, TheForceOfTheBoundaryBetweenDomainsBAndCIsWithinTheSection) {
    // The plane with -eps_cu2 on the most compressed corner and zero on the least compressed one
    // is both domain B's deepest plane and domain C's first: its own force is always reached,
    // whatever the rounding of the two ways of writing it, at every orientation.
    ConcreteSection s = section(rect_points(-200, -200, 200, 200), concrete(30));
    for (const Point p : {Point{-150, -150}, Point{150, -150}, Point{150, 150}, Point{-150, 150}})
        add_bar(s, p.x, p.y, kPi * 20 * 20 / 4, b500());
    for (int k = 0; k < 64; ++k) {
        const double theta = -kPi + 2 * kPi * k / 64;
        const double sn = std::sin(theta), cs = std::cos(theta);
        double top = -1e300, bot = 1e300;
        for (const Point& p : s.outer) top = std::fmax(top, -p.x * sn + p.y * cs), bot = std::fmin(bot, -p.x * sn + p.y * cs);
        const double kappa = -0.0035 / (top - bot);  // strain eps0 + kappa y' across the orientation
        const double n = monomial::integrate(s, {-kappa * bot, -kappa * sn, kappa * cs}).n;
        const auto u = solve(s, theta, n);
        ASSERT_TRUE(u.has_value()) << theta << ": " << u.error().message();
        EXPECT_NEAR(u->n, n, 1e-9 * std::fabs(n)) << theta;
    }
}

TEST(UltimateBending, ABoxGirderCapsTheCompressedFibreAtEpsC2) {
    ConcreteSection s = anchor(b500());
    s.section_type.kind = SectionType::Kind::BoxGirder;
    const double as = 4 * kPi * 25 * 25 / 4;
    // eps_cu = eps_c2: alpha = 2/3, resultant 3/8 x below the top.
    const double x = as * kF_yd / (2.0 / 3.0 * 300 * 20.0);
    ASSERT_GT(0.002 * (540 - x) / x, kF_yd / 200000.0);  // the bars do yield
    const double m = as * kF_yd * (540 - 3.0 / 8.0 * x);
    const auto r = solve(s);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->pivot, Pivot::B);
    EXPECT_NEAR(r->d_n, x, 1e-9 * x);
    EXPECT_NEAR(r->m_x, -m, 1e-9 * m);
    EXPECT_NEAR(r->plane.at(0, 600), -0.002, 1e-15);
}

TEST(UltimateBending, ThetaHalfPiCompressesTheSideOfSmallestX) {
    // An unsymmetric section with bars; the same section mapped by (x, y) -> (y, -x) at theta 0
    // is the same problem, so m_y(pi/2) = -m_x(0) of the mapped section.
    ConcreteSection s = section({{0, 0}, {400, 0}, {400, 150}, {150, 150}, {150, 600}, {0, 600}}, concrete(35));
    add_bar(s, 40, 40, 314, b500());
    add_bar(s, 360, 40, 314, b500());
    add_bar(s, 110, 560, 201, b500());
    ConcreteSection mapped = s;
    for (Point& p : mapped.outer) p = {p.y, -p.x};
    for (Bar& b : mapped.bars) std::tie(b.x, b.y) = std::pair{b.y, -b.x};
    const auto a = solve(s, kPi / 2, -2e5);
    const auto b = solve(mapped, 0.0, -2e5);
    ASSERT_TRUE(a.has_value() && b.has_value());
    EXPECT_NEAR(a->m_y, -b->m_x, 1e-9 * std::fabs(b->m_x));
    EXPECT_NEAR(a->d_n, b->d_n, 1e-9 * b->d_n);
    // Compression on the side of smallest x: the stresses there are negative, m_y about the
    // centroid is positive. On a doubly symmetric section about the origin m_y > 0 and m_x ~ 0.
    ConcreteSection sym = section(rect_points(-200, -300, 200, 300), concrete(30));
    for (double x : {-150.0, 150.0})
        for (double y : {-250.0, 250.0}) add_bar(sym, x, y, 314, b500());
    const auto q = solve(sym, kPi / 2, 0.0);
    ASSERT_TRUE(q.has_value());
    EXPECT_GT(q->m_y, 0.0);
    EXPECT_NEAR(q->m_x, 0.0, 1e-9 * q->m_y);
}

TEST(UltimateBending, APretensionedTendonGovernsPivotAAtItsUsableStrain) {
    // One bonded strand of 150 mm2 at y = 60, pre-strain 0.006 (1170 MPa, below the plateau):
    // at pivot B its total strain would pass eps_ud = 2 %, so the plane turns about the tendon
    // at the concrete-level strain eps_ud - 0.006 = 0.014, where it carries the plateau f_pd.
    ConcreteSection s = rect_section(300, 600, concrete(30));
    add_tendon(s, 150, 60, 150.0, y1860());
    const ResolvedTendon resolved[] = {{0.006, 1.0, 1.0}};
    const double f_pd = 1600.0 / 1.15, force = 150.0 * f_pd;
    const auto block = [&](double et) { return parabolic_block(300, 540 * et / (et + 0.014), et, 20.0, 0.002); };
    const double et = bisect(1e-6, 0.0035, [&](double e) { return block(e).force - force; });
    const double m = force * (540 - block(et).depth);
    const auto r = ultimate::ultimate_bending_inner(s, std::span<const ResolvedTendon>(resolved), 0.0, 0.0);
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_EQ(r->pivot, Pivot::A);
    EXPECT_NEAR(r->plane.at(150, 60) + 0.006, 0.02, 1e-12);
    EXPECT_NEAR(r->m_x, -m, 1e-7 * m);
}

TEST(UltimateBending, ZeroDepthEffectiveDepthAndTendonsWithoutPrestress) {
    // An outline without area is refused before any solve, and so is an orientation that is not
    // a number (the section turned by it would have no depth).
    const auto flat = solve(section({{0, 0}, {100, 0}, {200, 0}}, concrete(30)));
    ASSERT_FALSE(flat.has_value());
    EXPECT_EQ(flat.error().message(), "non-positive material area: outer contour encloses no area");
    const auto turned = solve(rect_section(300, 600, concrete(30)), std::nan(""));
    ASSERT_FALSE(turned.has_value());
    EXPECT_EQ(turned.error().message(), "unsupported operation: orientation theta must be a finite number, got NaN");

    // The only bar at the top fibre: d = 0 and k_u is not a number (under compression, so that
    // domain B brackets the target).
    ConcreteSection top = rect_section(300, 600, concrete(30));
    add_bar(top, 150, 600, 314, b500());
    const auto t = solve(top, 0.0, -1.0e6);
    ASSERT_TRUE(t.has_value()) << t.error().message();
    EXPECT_TRUE(std::isnan(t->k_u));

    // A tendon without a prestress state carries nothing but deepens d to 570.
    ConcreteSection s = anchor(b500());
    const auto plain = solve(s);
    add_tendon(s, 150, 30, 150.0, y1860());
    const auto with_tendon = solve(s);
    ASSERT_TRUE(plain.has_value() && with_tendon.has_value());
    EXPECT_EQ(with_tendon->m_x, plain->m_x);
    EXPECT_NEAR(with_tendon->k_u, with_tendon->d_n / 570.0, 1e-12);

    // A section without steel uses d = h.
    const auto bare = solve(rect_section(300, 600, concrete(30)), 0.0, -1.0e6);
    ASSERT_TRUE(bare.has_value());
    EXPECT_NEAR(bare->k_u, bare->d_n / 600.0, 1e-12);
}

TEST(UltimateBending, TheCallersSectionIsUnchangedAndConcurrentCallsAgree) {
    const ConcreteSection s = anchor(b500());
    const ConcreteSection before = s;
    const auto r = solve(s, 0.7, -3e5);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(s.outer, before.outer);
    EXPECT_EQ(s.bars[2].x, before.bars[2].x);
    std::vector<double> got(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) threads.emplace_back([&, t] { got[t] = solve(s, 0.7, -3e5)->m_x; });
    for (auto& t : threads) t.join();
    for (double g : got) EXPECT_EQ(g, r->m_x);
}

TEST(UltimateBending, TheResistingMomentIsAboutTheGrossCentroidWhereverTheBeamIsDrawn) {
    // 300 x 600, C30/37, four 20 mm bars at y = 50 (d = 550), n = -1 MN. Pivot B: the block
    // 17/21 f_cd b x carries the compression and the yielded bars, its resultant 99/238 x below
    // the top; about the gross centroid (mid-depth) the block's lever is 300 - 99/238 x and the
    // bars' 250.
    ConcreteSection s = rect_section(300, 600, concrete(30));
    for (int i = 0; i < 4; ++i) add_bar(s, 45 + 70.0 * i, 50, kPi * 100, b500());
    const double n = -1e6, tension = 4 * kPi * 100 * kF_yd, compression = tension - n;
    const double x = compression / (17.0 / 21.0 * 300 * 20.0);
    ASSERT_GT(0.0035 * (550 - x) / x, kF_yd / 200000.0);  // the bars yield
    const double m_rd = compression * (300 - 99.0 / 238.0 * x) + tension * 250;
    EXPECT_NEAR(m_rd / 1e6, 395.7, 0.05);
    struct Drawn {
        double dx, dy, turn;
    };
    for (const Drawn& d : {Drawn{-150, -300, 0}, Drawn{0, 0, 0}, Drawn{500, 1000, 0}, Drawn{500, 1000, 0.5},
                           Drawn{-1e5, 3e4, -2.0}}) {
        const auto r = solve(placed(s, d.dx, d.dy, d.turn), d.turn, n);
        ASSERT_TRUE(r.has_value()) << r.error().message();
        EXPECT_EQ(r->pivot, Pivot::B);
        EXPECT_NEAR(r->m_rd(), m_rd, 1e-9 * m_rd) << d.dx << ", " << d.dy << ", " << d.turn;
        EXPECT_NEAR(r->d_n, x, 1e-9 * x);
        // m_x and m_y stay about the drawing's origin: n acting at the centroid moves them.
        const double cx = r->centroid.x, cy = r->centroid.y;
        EXPECT_NEAR(std::hypot(r->m_x - r->n * cy, r->m_y - r->n * cx), m_rd, 1e-9 * m_rd);
    }
}

namespace {

// 1000 x 800 about the origin, C40/50, two bonded Y1860 strands of 200 mm2 on the axis x = 0:
// the deeper at y = -350 tensioned to 900 MPa, the shallower at y = -300 to 1350 MPa.
struct TwoTendons {
    ConcreteSection section;
    std::vector<ResolvedTendon> resolved;
};
TwoTendons two_tendons(bool shallower_first) {
    TwoTendons t{section(rect_points(-500, -400, 500, 400), concrete(40)), {}};
    const double e_p = 195000.0;
    const double deep[] = {-350.0, 900.0}, shallow[] = {-300.0, 1350.0};
    for (const double* k : shallower_first ? std::array{shallow, deep} : std::array{deep, shallow}) {
        add_tendon(t.section, 0.0, k[0], 200.0, y1860());
        t.resolved.push_back({k[1] / e_p, 1.0, 1.0});
    }
    return t;
}

}  // namespace

TEST(UltimateBending, PivotAKeepsEveryBondedTendonWithinItsUsableStrain) {
    // At pivot B the deeper tendon strains most against its limit, but as the plane turns about
    // it the shallower one, which has less strain left (2 % - 1350 / 195000), passes 2 % first:
    // the plane turns about the shallower tendon at its limit, and the deeper one stays within.
    const double f_pd = 1600.0 / 1.15, force = 200.0 * f_pd;
    const double o = 0.02 - 1350.0 / 195000.0;  // the concrete-level strain at the shallower tendon
    // Both tendons beyond eps_pd carry f_pd; the parabolic block of C40 (f_cd 40 / 1.5) over
    // the depth x = 700 et / (et + o) above the neutral axis balances them.
    const auto block = [&](double et) { return parabolic_block(1000, 700 * et / (et + o), et, 40.0 / 1.5, 0.002); };
    const double et = bisect(1e-6, 0.0035, [&](double e) { return block(e).force - 2 * force; });
    ASSERT_LT(et, 0.0035);
    const double m_rd = force * (350 + 300) + 2 * force * (400 - block(et).depth);
    const double strain_deep = 900.0 / 195000.0 + o + 50 * (o + et) / 700;
    ASSERT_LT(strain_deep, 0.02);
    ASSERT_GT(strain_deep, f_pd / 195000.0);  // the deeper tendon on the plateau too
    for (bool shallower_first : {false, true}) {
        const TwoTendons t = two_tendons(shallower_first);
        const auto r = ultimate::ultimate_bending_inner(t.section, std::span<const ResolvedTendon>(t.resolved), 0.0, 0.0);
        ASSERT_TRUE(r.has_value()) << r.error().message();
        EXPECT_EQ(r->pivot, Pivot::A);
        double largest = 0.0;
        for (std::size_t i = 0; i < 2; ++i) {
            const Tendon& k = t.section.tendons[i];
            const double total = t.resolved[i].pre_strain + r->plane.at(k.x, k.y);
            EXPECT_LE(total, 0.02 * (1 + 1e-12)) << k.y;
            EXPECT_NEAR(total, k.y == -300.0 ? 0.02 : strain_deep, 1e-12) << k.y;
            largest = std::fmax(largest, total);
        }
        EXPECT_NEAR(largest, 0.02, 1e-12);
        EXPECT_NEAR(r->m_rd(), m_rd, 1e-7 * m_rd) << shallower_first;
        EXPECT_NEAR(r->plane.at(0, 400), -et, 1e-9);
    }
}

TEST(UltimateBending, ATendonOfConstantStressLimitsNoPlane) {
    // 300 x 600, C30/37, two 20 mm bars at y = 60 (no tensile limit), and a strand of 150 mm2 at
    // y = 60 held at 1300 MPa whatever the section does (no participation in the overstress):
    // its pre-strain plus the section's strain would pass 2 % in the pivot-B plane, but that sum
    // is not its strain. It acts as the constant force P = 1300 x 150 at its level: the block
    // 17/21 f_cd b x carries the bars' yield force and P, about the gross centroid (mid-depth)
    // at the lever 300 - 99/238 x, the bars and P 240 below it.
    ConcreteSection s = rect_section(300, 600, concrete(30));
    for (double x : {60.0, 240.0}) add_bar(s, x, 60, kPi * 100, b500());
    add_tendon(s, 150, 60, 150.0, y1860(), 0.0, Bond::Unbonded);
    const double bars = 2 * kPi * 100 * kF_yd, p = 1300.0 * 150.0;
    const double x = (bars + p) / (17.0 / 21.0 * 300 * 20.0);
    ASSERT_GT(1300.0 / 195000.0 + 0.0035 * (540 - x) / x, 0.02);
    const double m_rd = (bars + p) * (300 - 99.0 / 238.0 * x) + (bars + p) * 240;
    for (const ResolvedTendon constant : {ResolvedTendon{1300.0 / 195000.0, 0.0, 1.0},
                                          ResolvedTendon{1300.0 / 195000.0, 1.0, 0.0}}) {
        const auto r = ultimate::ultimate_bending_inner(s, std::span<const ResolvedTendon>(&constant, 1), 0.0, 0.0);
        ASSERT_TRUE(r.has_value()) << r.error().message();
        EXPECT_EQ(r->pivot, Pivot::B);
        EXPECT_NEAR(r->d_n, x, 1e-9 * x);
        EXPECT_NEAR(r->m_rd(), m_rd, 1e-9 * m_rd);
    }
    // With the overstress it takes the section's strain and does limit the plane.
    const ResolvedTendon bonded{1300.0 / 195000.0, 1.0, 1.0};
    const auto a = ultimate::ultimate_bending_inner(s, std::span<const ResolvedTendon>(&bonded, 1), 0.0, 0.0);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->pivot, Pivot::A);
    EXPECT_NEAR(bonded.pre_strain + a->plane.at(150, 60), 0.02, 1e-12);
}

TEST(UltimateBending, PivotAKeepsEveryBarWithinItsOwnUsableStrain) {
    // Two hardening bars of 400 mm2, the lower at y = 60 usable to 2 %, the upper at y = 160 to
    // 1.2 %. The upper one reaches its limit first as the plane turns: the plane turns about it,
    // and the lower one stays within its own. (Turning about the lower one instead would strain
    // the upper past 1.2 %.) Each bar on its inclined branch, aimed at k f_yd at eps_uk = 5 %
    // (class B, k = 1.08); the parabolic block above the neutral axis balances them.
    ConcreteSection s = rect_section(300, 600, concrete(30));
    add_bar(s, 150, 60, 400, b500(true).with_eps_ud(0.02).value());
    add_bar(s, 150, 160, 400, b500(true).with_eps_ud(0.012).value());
    const double eps_yd = kF_yd / 200000.0;
    const auto sigma = [&](double e) { return kF_yd + (1.08 * kF_yd - kF_yd) / (0.05 - eps_yd) * (e - eps_yd); };
    const auto lower_strain = [](double et) { return 0.012 + 100 * (0.012 + et) / 440; };
    const auto block = [&](double et) { return parabolic_block(300, 440 * et / (et + 0.012), et, 20.0, 0.002); };
    const double et = bisect(1e-6, 0.0035, [&](double e) {
        return block(e).force - 400 * (sigma(lower_strain(e)) + sigma(0.012));
    });
    ASSERT_LT(et, 0.0035);
    ASSERT_LT(lower_strain(et), 0.02);
    // About the gross centroid at mid-depth.
    const double m_rd = 400 * sigma(lower_strain(et)) * 240 + 400 * sigma(0.012) * 140 +
                        block(et).force * (300 - block(et).depth);
    const auto r = solve(s);
    ASSERT_TRUE(r.has_value()) << r.error().message();
    EXPECT_EQ(r->pivot, Pivot::A);
    EXPECT_NEAR(r->plane.at(150, 160), 0.012, 1e-12);
    EXPECT_NEAR(r->plane.at(150, 60), lower_strain(et), 1e-9);
    EXPECT_NEAR(r->m_rd(), m_rd, 1e-7 * m_rd);
}
