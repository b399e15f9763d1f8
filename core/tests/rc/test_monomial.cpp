// Exact integration of a concrete section under a strain plane, against closed forms: uniform
// strain, the parabola-rectangle stress block, Sargin by Simpson's rule, tangent sums by
// central differences, nested regions and voids decomposed by hand, bars and tendons.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "rc_fixtures.hpp"
#include "tavrix/rc/monomial.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;
using material::ConcreteLaw;
using material::ConcreteMaterial;

namespace {

SectionResponse integrate(const ConcreteSection& s, const StrainPlane& p) { return monomial::integrate(s, p); }

std::array<double, 9> fields(const SectionResponse& r) {
    return {r.k00, r.k01, r.k02, r.k11, r.k12, r.k22, r.n, r.m_y, r.m_x};
}

bool bit_identical(const SectionResponse& a, const SectionResponse& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expect_rel(double got, double want, double rel, const char* what = "") {
    EXPECT_NEAR(got, want, rel * std::fabs(want)) << what;
}

// The plane whose strain is `top` at y = h and zero at depth x below it.
StrainPlane top_strain_plane(double top, double h, double x) {
    const double chi_y = top / x;
    return {-chi_y * (h - x), 0.0, chi_y};
}

}  // namespace

TEST(Monomial, UniformStrainGivesStressTimesAreaAndFirstMomentsPlusTheBars) {
    const ConcreteMaterial c = concrete(30);
    const material::SteelMaterial st = b500();
    ConcreteSection s = section({{0, 0}, {400, 0}, {400, 120}, {130, 120}, {130, 700}, {0, 700}}, c);
    s.holes.push_back(rect_points(30, 200, 90, 420));
    add_bar(s, 60, 60, 314, st, true);
    add_bar(s, 350, 60, 314, st, false);
    add_tendon(s, 200, 60, 150, y1860(), 40);  // neither the tendon nor its duct counts
    // A, S_x, S_y of the outline less the hole, by rectangles.
    const double a = 400.0 * 120 + 130.0 * 580 - 60.0 * 220;
    const double sx = 400.0 * 120 * 200 + 130.0 * 580 * 65 - 60.0 * 220 * 60;
    const double sy = 400.0 * 120 * 60 + 130.0 * 580 * 410 - 60.0 * 220 * 310;
    for (double eps : {-0.0035, -0.0015, -0.0004, 0.0, 0.0012}) {
        SCOPED_TRACE(eps);
        const SectionResponse r = integrate(s, {eps, 0.0, 0.0});
        const double sc = c.stress(eps), tc = c.tangent(eps);
        // The unconfined bar takes part only from eps = 0 on.
        double ns = st.stress(eps) * 314, ks = st.tangent(eps) * 314, xs = 60 * ns, kxs = 60 * ks;
        if (eps >= 0.0) ns *= 2, ks *= 2, xs += 350 * st.stress(eps) * 314, kxs += 350 * st.tangent(eps) * 314;
        expect_rel(r.n, sc * a + ns, 1e-12, "n");
        expect_rel(r.m_y, sc * sx + xs, 1e-12, "m_y");
        expect_rel(r.m_x, sc * sy + ns * 60, 1e-12, "m_x");
        expect_rel(r.k00, tc * a + ks, 1e-12, "k00");
        expect_rel(r.k01, tc * sx + kxs, 1e-12, "k01");
    }
}

// EN 1992-1-1 3.1.7 parabola-rectangle block over a rectangle b x h whose top fibre is at
// -eps_cu with the neutral axis at depth x: with r = eps_c2 / eps_cu the block carries
// b x f_cd alpha, alpha = 1 - r / (n + 1), at x (1 - [1/2 - r^2 / ((n + 1)(n + 2))] / alpha)
// below the top.
struct BlockCase {
    double f_ck;
    double x;
    double rel;  // the law is a polynomial for n = 2 (exact to rounding); twelve bands otherwise
};

class ParabolaRectangleBlock : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ParabolaRectangleBlock, ForceAndLeverArmOfTheClosedForm) {
    const BlockCase k = GetParam();
    const ConcreteMaterial c = concrete(k.f_ck);
    const double b = 300, h = 500;
    const ConcreteSection s = rect_section(b, h, c);
    const double n = c.n, r = c.eps_c2 / c.eps_cu2;
    const double alpha = 1.0 - r / (n + 1.0);
    const double depth = k.x * (1.0 - (0.5 - r * r / ((n + 1.0) * (n + 2.0))) / alpha);
    const double force = -b * k.x * c.f_cd * alpha;
    const SectionResponse res = integrate(s, top_strain_plane(-c.eps_cu2, h, k.x));
    expect_rel(res.n, force, k.rel, "n");
    expect_rel(res.m_x, force * (h - depth), k.rel, "m_x");
    expect_rel(res.m_y, force * b / 2, k.rel, "m_y");
}

INSTANTIATE_TEST_SUITE_P(Grades, ParabolaRectangleBlock,
                         ::testing::Values(BlockCase{30, 200, 1e-12},   // r = 4/7: alpha = 17/21, depth 99/238 x
                                           BlockCase{30, 37.5, 1e-12},
                                           BlockCase{50, 480, 1e-12},
                                           BlockCase{90, 200, 1e-5},    // n = 1.4, eps_cu2 a hair below eps_c2
                                           BlockCase{70, 250, 1e-5}));

TEST(Monomial, TheC30BlockHasTheTextbookCoefficients) {
    // alpha = 17/21 and the resultant at 99/238 of the depth: the classical values.
    const ConcreteMaterial c = concrete(30);
    const double b = 250, h = 600, x = 180;
    const SectionResponse r = integrate(rect_section(b, h, c), top_strain_plane(-0.0035, h, x));
    expect_rel(r.n, -b * x * 20.0 * 17.0 / 21.0, 1e-12);
    expect_rel(r.m_x / r.n, h - 99.0 / 238.0 * x, 1e-12);
}

TEST(Monomial, SarginLawAgreesWithSimpsonsRuleOverTheDepth) {
    const ConcreteMaterial c = concrete(35).with_law(ConcreteLaw::Sargin);
    const double b = 300, h = 500;
    for (double x : {120.0, 300.0, 650.0}) {
        SCOPED_TRACE(x);
        const StrainPlane p = top_strain_plane(-c.eps_cu1, h, x);
        // Composite Simpson over the compressed depth (the law is smooth there), 4000 panels.
        const double y0 = std::max(0.0, h - x), y1 = h;
        const int panels = 4000;
        const double dy = (y1 - y0) / panels;
        double n = 0, m = 0;
        for (int i = 0; i <= panels; ++i) {
            const double y = y0 + i * dy;
            const double w = (i == 0 || i == panels) ? 1 : (i % 2 ? 4 : 2);
            const double sig = c.stress(p.at(0, y));
            n += w * sig * b;
            m += w * sig * b * y;
        }
        n *= dy / 3, m *= dy / 3;
        const SectionResponse r = integrate(rect_section(b, h, c), p);
        expect_rel(r.n, n, 1e-6, "n");
        expect_rel(r.m_x, m, 1e-6, "m_x");
    }
}

TEST(Monomial, TangentSumsAreTheDerivativesOfTheResultants) {
    // A skew plane over a section with a hole, a region and bars of both kinds, every law
    // smooth around the plane (no break-point crosses a bar; bars stay elastic).
    ConcreteSection s = section({{0, 0}, {400, 0}, {400, 120}, {130, 120}, {130, 700}, {0, 700}}, concrete(30));
    s.holes.push_back(rect_points(30, 200, 90, 420));
    s.regions.push_back(ConcreteRegion{concrete(60).with_law(ConcreteLaw::Sargin), rect_points(10, 450, 120, 690)});
    add_bar(s, 60, 60, 314, b500(), true);
    add_bar(s, 350, 60, 314, b500(), false);
    add_bar(s, 65, 650, 201, b500(), true);
    const StrainPlane p{-0.0008, 1.1e-6, -2.5e-6};
    const SectionResponse r = integrate(s, p);
    const double he = 1e-8, hc = 1e-11;
    const auto diff = [&](StrainPlane d, double step) {
        const SectionResponse a = integrate(s, {p.eps0 + d.eps0, p.chi_x + d.chi_x, p.chi_y + d.chi_y});
        const SectionResponse b = integrate(s, {p.eps0 - d.eps0, p.chi_x - d.chi_x, p.chi_y - d.chi_y});
        return std::array<double, 3>{(a.n - b.n) / (2 * step), (a.m_y - b.m_y) / (2 * step), (a.m_x - b.m_x) / (2 * step)};
    };
    const auto d0 = diff({he, 0, 0}, he), d1 = diff({0, hc, 0}, hc), d2 = diff({0, 0, hc}, hc);
    expect_rel(r.k00, d0[0], 1e-5, "k00");
    expect_rel(r.k01, d0[1], 1e-5, "k01 = dm_y/deps0");
    expect_rel(r.k02, d0[2], 1e-5, "k02 = dm_x/deps0");
    expect_rel(r.k01, d1[0], 1e-5, "k01 = dn/dchi_x");
    expect_rel(r.k11, d1[1], 1e-5, "k11");
    expect_rel(r.k12, d1[2], 1e-5, "k12 = dm_x/dchi_x");
    expect_rel(r.k02, d2[0], 1e-5, "k02 = dn/dchi_y");
    expect_rel(r.k12, d2[1], 1e-5, "k12 = dm_y/dchi_y");
    expect_rel(r.k22, d2[2], 1e-5, "k22");
}

namespace {

// Adds every rectangle of `pieces` filled with its own law: the by-hand decomposition of a
// layout into disjoint rectangles.
struct Piece {
    std::vector<Point> ring;
    const ConcreteMaterial* law;
};

SectionResponse by_pieces(const std::vector<Piece>& pieces, const StrainPlane& p) {
    SectionResponse acc;
    monomial::Workspace ws;
    for (const Piece& piece : pieces) monomial::integrate_ring(piece.ring, p, *piece.law, acc, 1.0, ws);
    return acc;
}

// The frame between an outer rectangle and an inner one, as four rectangles.
std::vector<std::vector<Point>> frame(double x0, double y0, double x1, double y1, double u0, double v0, double u1,
                                      double v1) {
    return {rect_points(x0, y0, x1, v0), rect_points(x0, v1, x1, y1), rect_points(x0, v0, u0, v1),
            rect_points(u1, v0, x1, v1)};
}

void expect_same_response(const SectionResponse& got, const SectionResponse& want, double rel) {
    const auto g = fields(got), w = fields(want);
    const char* names[] = {"k00", "k01", "k02", "k11", "k12", "k22", "n", "m_y", "m_x"};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(g[i], w[i], rel * std::max(1.0, std::fabs(w[i]))) << names[i];
}

}  // namespace

TEST(MonomialRegions, TheInnermostRegionsLawHoldsWhereRegionsNest) {
    const ConcreteMaterial base = concrete(25), a = concrete(40), b = concrete(50), c = concrete(30);
    ConcreteSection s = rect_section(400, 600, base);
    // Declared out of nesting order: the container is chosen by area, not by position in the list.
    s.regions.push_back(ConcreteRegion{c, rect_points(175, 250, 225, 350)});
    s.regions.push_back(ConcreteRegion{a, rect_points(100, 100, 300, 500)});
    s.regions.push_back(ConcreteRegion{b, rect_points(150, 200, 250, 400)});
    std::vector<Piece> pieces;
    for (auto& r : frame(0, 0, 400, 600, 100, 100, 300, 500)) pieces.push_back({r, &base});
    for (auto& r : frame(100, 100, 300, 500, 150, 200, 250, 400)) pieces.push_back({r, &a});
    for (auto& r : frame(150, 200, 250, 400, 175, 250, 225, 350)) pieces.push_back({r, &b});
    pieces.push_back({rect_points(175, 250, 225, 350), &c});
    for (const StrainPlane& p : {StrainPlane{-0.001, 0, 0}, top_strain_plane(-0.0035, 600, 380),
                                 StrainPlane{0.0005, -4e-6, -3e-6}}) {
        expect_same_response(integrate(s, p), by_pieces(pieces, p), 1e-11);
    }
}

TEST(MonomialRegions, AVoidInsideARegionIsRemovedWithTheRegionsLaw) {
    const ConcreteMaterial base = concrete(25), strong = concrete(50);
    ConcreteSection s = rect_section(400, 600, base);
    s.regions.push_back(ConcreteRegion{strong, rect_points(100, 100, 300, 500)});
    s.holes.push_back(rect_points(150, 200, 250, 400));                // inside the region
    s.holes.push_back({{20, 520}, {20, 580}, {80, 580}, {80, 520}});  // in the base concrete, clockwise
    std::vector<Piece> pieces;
    for (auto& r : frame(0, 0, 400, 600, 100, 100, 300, 500)) pieces.push_back({r, &base});
    for (auto& r : frame(100, 100, 300, 500, 150, 200, 250, 400)) pieces.push_back({r, &strong});
    SectionResponse want = by_pieces(pieces, {});
    for (const StrainPlane& p : {StrainPlane{-0.0012, 0, 0}, top_strain_plane(-0.0035, 600, 450)}) {
        want = by_pieces(pieces, p);
        monomial::Workspace ws;
        monomial::integrate_ring(rect_points(20, 520, 80, 580), p, base, want, -1.0, ws);
        expect_same_response(integrate(s, p), want, 1e-11);
    }
}

namespace {

// A rectangle less a rectangle at one of its corners, as two rectangles: the rows beside the
// corner's, then the corner's rows beside it.
std::vector<std::vector<Point>> less_corner(double x0, double y0, double x1, double y1, double u0, double v0, double u1,
                                            double v1) {
    const bool top = v1 == y1, right = u1 == x1;
    return {top ? rect_points(x0, y0, x1, v0) : rect_points(x0, v1, x1, y1),
            right ? rect_points(x0, v0, u0, v1) : rect_points(u1, v0, x1, v1)};
}

// Every ring of the section, and the pieces, turned by `angle` about the origin then moved.
void place(std::vector<Point>& ring, double angle, double dx, double dy) {
    const double c = std::cos(angle), s = std::sin(angle);
    for (Point& p : ring) p = {p.x * c - p.y * s + dx, p.x * s + p.y * c + dy};
}

}  // namespace

TEST(MonomialRegions, ARingAgainstTheEdgeOfItsRegionLiesInItWhereverTheSectionIsDrawn) {
    // A region and a void each drawn into a corner of a region, sharing two of its edges: the
    // innermost law holds there, the void is removed with the region's law, at each corner,
    // however the section is turned and wherever it is drawn.
    const ConcreteMaterial base = concrete(25), strong = concrete(50), inner = concrete(30);
    for (const bool void_inside : {false, true}) {
        for (const auto& [u0, v0] : {std::pair{100.0, 100.0}, std::pair{250.0, 100.0}, std::pair{250.0, 450.0},
                                    std::pair{100.0, 450.0}}) {
            ConcreteSection s = rect_section(400, 600, base);
            s.regions.push_back(ConcreteRegion{strong, rect_points(100, 100, 300, 500)});
            std::vector<Piece> pieces;
            for (auto& r : frame(0, 0, 400, 600, 100, 100, 300, 500)) pieces.push_back({r, &base});
            for (auto& r : less_corner(100, 100, 300, 500, u0, v0, u0 + 50, v0 + 50)) pieces.push_back({r, &strong});
            if (void_inside) {
                s.holes.push_back(rect_points(u0, v0, u0 + 50, v0 + 50));
            } else {
                s.regions.push_back(ConcreteRegion{inner, rect_points(u0, v0, u0 + 50, v0 + 50)});
                pieces.push_back({rect_points(u0, v0, u0 + 50, v0 + 50), &inner});
            }
            for (const auto& [angle, dx, dy] : {std::tuple{0.0, 0.0, 0.0}, std::tuple{0.3, 0.0, 0.0},
                                               std::tuple{2.1, 0.0, 0.0}, std::tuple{-1.2, 1e6, -4e5}}) {
                SCOPED_TRACE(std::to_string(void_inside) + " " + std::to_string(u0) + " " + std::to_string(v0) + " " +
                             std::to_string(angle));
                ConcreteSection t = s;
                place(t.outer, angle, dx, dy);
                for (auto& h : t.holes) place(h, angle, dx, dy);
                for (auto& r : t.regions) place(r.polygon, angle, dx, dy);
                std::vector<Piece> turned = pieces;
                for (Piece& piece : turned) place(piece.ring, angle, dx, dy);
                ASSERT_TRUE(t.check().has_value());
                for (const StrainPlane& p : {StrainPlane{-0.0012, 0, 0}, StrainPlane{-0.001, 2e-6, -3e-6}})
                    expect_same_response(integrate(t, p), by_pieces(turned, p), 1e-9);
            }
        }
    }
}

TEST(MonomialBars, UnconfinedBarsTakeNoCompressionAndNothingIsCutAtTheUltimateStrain) {
    const material::SteelMaterial st = b500();
    const double as = 314.0;
    ConcreteSection none = section({}, concrete(30));  // no concrete: the bars alone
    ConcreteSection loose = none, held = none;
    add_bar(loose, 100, 50, as, st, false);
    add_bar(held, 100, 50, as, st, true);
    // The bar at (100, 50) under a uniform strain.
    const SectionResponse a = integrate(loose, {-1e-6, 0, 0});
    for (double v : fields(a)) EXPECT_EQ(v, 0.0);
    const SectionResponse z = integrate(loose, {0.0, 0, 0});
    EXPECT_EQ(z.k00, st.e_s * as);
    EXPECT_EQ(z.n, 0.0);
    const SectionResponse c = integrate(held, {-1e-6, 0, 0});
    EXPECT_DOUBLE_EQ(c.n, -st.e_s * 1e-6 * as);
    EXPECT_DOUBLE_EQ(c.k00, st.e_s * as);
    EXPECT_DOUBLE_EQ(c.m_x, -st.e_s * 1e-6 * as * 50);

    // A hardening bar far beyond eps_ud stays on its inclined branch: f_yd + slope (eps - eps_yd),
    // the slope running from (eps_yd, f_yd) to (eps_uk, k f_yd) of class B (eps_uk 5 %, k 1.08).
    const material::SteelMaterial hs = b500(true);
    ConcreteSection hard = none;
    add_bar(hard, 0, 0, as, hs);
    const double f_yd = 500 / 1.15, eps_yd = f_yd / 200000.0, slope = (1.08 * f_yd - f_yd) / (0.05 - eps_yd);
    const SectionResponse far = integrate(hard, {0.2, 0, 0});
    EXPECT_NEAR(far.n, as * (f_yd + slope * (0.2 - eps_yd)), 1e-9 * as * f_yd);
    EXPECT_NEAR(far.k00, as * slope, 1e-9 * as * slope);
}

TEST(MonomialTendons, AResolvedTendonCarriesItsPrestressAndItsShareOfTheOverstress) {
    const material::StrandMaterial strand = y1860();  // E_p 195000, plateau f_p01k / 1.15
    const double ap = 150.0, e_p = 195000.0, f_pd = 1600.0 / 1.15;
    ConcreteSection s = section({}, concrete(40));
    add_tendon(s, 30, 80, ap, strand);
    s.tendons[0].alpha_y = 0.3;
    s.tendons[0].alpha_z = 0.4;
    add_tendon(s, -30, 80, ap, strand);
    const double c = std::sqrt(1.0 - 0.09 - 0.16);
    const StrainPlane p{0.001, 0.0, 2.5e-5};  // eps_c = 0.003 at y = 80
    const double pre = 0.005, rho = 0.8, xi = 0.9;
    const ResolvedTendon one[] = {{pre, rho, xi}};
    // Only the first tendon has an entry; its total strain 0.008 is on the plateau.
    const SectionResponse r = monomial::integrate_prestressed(s, p, std::span<const ResolvedTendon>(one));
    const double f = ap * c * (e_p * pre + rho * xi * (f_pd - e_p * pre));
    EXPECT_NEAR(r.n, f, 1e-9 * f);
    EXPECT_NEAR(r.m_y, f * 30, 1e-9 * f * 30);
    EXPECT_NEAR(r.m_x, f * 80, 1e-9 * f * 80);
    EXPECT_EQ(r.k00, 0.0);  // no stiffness on the plateau

    // Below the plateau the stiffness is A_p c rho xi E_p at every weight.
    const ResolvedTendon low[] = {{0.001, rho, xi}};
    const SectionResponse e = monomial::integrate_prestressed(s, p, std::span<const ResolvedTendon>(low));
    const double h = ap * c * rho * xi * e_p;
    EXPECT_NEAR(e.k00, h, 1e-9 * h);
    EXPECT_NEAR(e.k12, h * 30 * 80, 1e-9 * h * 2400);
    EXPECT_NEAR(e.n, ap * c * (e_p * 0.001 + rho * xi * e_p * 0.003), 1e-9 * h * 0.004);

    // alpha_y = 1 takes the tendon out of the section's plane of forces entirely.
    s.tendons[0].alpha_y = 1.0;
    s.tendons[0].alpha_z = 0.0;
    for (double v : fields(monomial::integrate_prestressed(s, p, std::span<const ResolvedTendon>(one)))) EXPECT_EQ(v, 0.0);
    // Without resolved prestress a tendon carries nothing: the plain integration.
    EXPECT_TRUE(bit_identical(monomial::integrate_prestressed(s, p, std::nullopt), integrate(s, p)));
}

TEST(Monomial, LawsWithoutTensionGiveNothingOnATensionedSectionButTheBarsStillCount) {
    ConcreteSection s = rect_section(300, 500, concrete(30));
    add_bar(s, 50, 50, 314, b500());
    const SectionResponse r = integrate(s, {0.001, 1e-6, 2e-6});
    const SectionResponse bar_only = [&] {
        ConcreteSection b = s;
        b.outer.clear();
        return integrate(b, {0.001, 1e-6, 2e-6});
    }();
    EXPECT_TRUE(bit_identical(r, bar_only));
}

TEST(Monomial, ReversedRingsAndConcurrentCallsGiveBitIdenticalResults) {
    ConcreteSection s = section({{0, 0}, {400, 0}, {400, 120}, {130, 120}, {130, 700}, {0, 700}}, concrete(35));
    s.holes.push_back(rect_points(30, 200, 90, 420));
    s.regions.push_back(ConcreteRegion{concrete(70), rect_points(10, 450, 120, 690)});
    for (int i = 0; i < 12; ++i) add_bar(s, 40 + 25 * i, 40, 201, b500(true), i % 2 == 0);
    ConcreteSection rev = s;
    for (auto* ring : {&rev.outer, &rev.holes[0], &rev.regions[0].polygon}) std::reverse(ring->begin(), ring->end());
    const StrainPlane p{0.002, 3e-6, -1.4e-5};
    const SectionResponse serial = integrate(s, p);
    EXPECT_TRUE(bit_identical(integrate(rev, p), serial));
    std::vector<SectionResponse> got(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            monomial::Workspace ws;
            for (int k = 0; k < 200; ++k) got[t] = monomial::integrate(s, p, ws);
        });
    for (auto& t : threads) t.join();
    for (const SectionResponse& g : got) EXPECT_TRUE(bit_identical(g, serial));
}

TEST(Monomial, NonFiniteStrainsPropagateInsteadOfVanishing) {
    const ConcreteSection s = rect_section(300, 500, concrete(30));
    EXPECT_TRUE(std::isnan(integrate(s, {std::nan(""), 0, 0}).n));
    EXPECT_TRUE(std::isnan(integrate(s, {-0.001, std::nan(""), 0}).m_x));
}
