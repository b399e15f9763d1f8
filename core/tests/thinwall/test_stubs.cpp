// Stub walls, shorter than the vertex tolerance of the section's extent: the section gives the
// constants, stresses and member response it has without them, and each stub carries the flow
// that meets continuity at its ends; a wall longer than the tolerance stays a wall.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tavrix/thinwall/warping.hpp"
#include "wall_shapes.hpp"

using namespace tavrix;
using namespace tavrix::thinwall;
using namespace tavrix::thinwall::testing;

namespace {

// The IPE-like I of the member tests: flanges 150 x 10.7 at y = 0 and y = h, web 7.1.
constexpr double kB = 150, kTf = 10.7, kH = 289.3, kTw = 7.1;
const material::Material kSteel{"S235", 210000, 0.3, 235, 0};

// The I's nodes (bottom flange tip, web foot, other tip; the same at the top), more nodes after
// them, and the walls given.
WallGraph i_graph(std::vector<Point> more, std::vector<Wall> walls) {
    std::vector<Point> nodes{{-kB / 2, 0}, {0, 0}, {kB / 2, 0}, {-kB / 2, kH}, {0, kH}, {kB / 2, kH}};
    nodes.insert(nodes.end(), more.begin(), more.end());
    return built(std::move(nodes), std::move(walls));
}

// The flanges as a wall each side of the web, the web from its foot to its head.
constexpr Wall kBottomLeft{0, 1, kTf, kTf}, kBottomRight{1, 2, kTf, kTf}, kTopLeft{3, 4, kTf, kTf},
    kTopRight{4, 5, kTf, kTf}, kWeb{1, 4, kTw, kTw};

// Where the stub goes, and the section without it.
struct StubCase {
    const char* what;
    WallGraph (*with)(double stub);  // the I with a stub of that length
    WallGraph (*without)();          // the same I as drawn without it
    std::size_t stub;                // the stub's wall
    std::size_t merged;              // a node taken as one with the node below
    std::size_t into;
};

WallGraph plain_i() { return i_graph({}, {kBottomLeft, kBottomRight, kTopLeft, kTopRight, kWeb}); }

// Beyond the tip of the bottom right flange.
WallGraph tip_stub(double stub) {
    return i_graph({{kB / 2 + stub, 0}}, {kBottomLeft, kBottomRight, kTopLeft, kTopRight, kWeb, {2, 6, kTf, kTf}});
}

// Splitting the web at mid-height; without it, the web of two walls meeting there.
WallGraph web_stub(double stub) {
    return i_graph({{0, kH / 2}, {0, kH / 2 + stub}}, {kBottomLeft, kBottomRight, kTopLeft, kTopRight,
                                                      {1, 6, kTw, kTw}, {6, 7, kTw, kTw}, {7, 4, kTw, kTw}});
}
WallGraph split_web() {
    return i_graph({{0, kH / 2}}, {kBottomLeft, kBottomRight, kTopLeft, kTopRight, {1, 6, kTw, kTw}, {6, 4, kTw, kTw}});
}

// Between the bottom flanges' junction and the web's foot, lifted by the stub.
WallGraph foot_stub(double stub) {
    return i_graph({{0, stub}}, {kBottomLeft, kBottomRight, kTopLeft, kTopRight, {1, 6, kTw, kTw}, {6, 4, kTw, kTw}});
}

// Splitting the bottom right flange 37.5 from the web; without it, that flange of two walls.
WallGraph flange_stub(double stub) {
    return i_graph({{37.5, 0}, {37.5 + stub, 0}}, {kBottomLeft, kTopLeft, kTopRight, kWeb, {1, 6, kTf, kTf},
                                                   {6, 7, kTf, kTf}, {7, 2, kTf, kTf}});
}
WallGraph split_flange() {
    return i_graph({{37.5, 0}}, {kBottomLeft, kTopLeft, kTopRight, kWeb, {1, 6, kTf, kTf}, {6, 2, kTf, kTf}});
}

// Two stubs side by side at the tip, one each way: a cell of no size.
WallGraph twin_stubs(double stub) {
    return i_graph({{kB / 2 + stub, 0}}, {kBottomLeft, kBottomRight, kTopLeft, kTopRight, kWeb, {2, 6, kTf, kTf},
                                          {6, 2, kTf, kTf}});
}

const StubCase kStubCases[] = {
    {"at a flange tip", tip_stub, plain_i, 5, 6, 2},
    {"splitting the web", web_stub, split_web, 5, 7, 6},
    {"at the web foot", foot_stub, plain_i, 4, 6, 1},
    {"splitting a flange", flange_stub, split_flange, 5, 7, 6},
    {"twice at a flange tip", twin_stubs, plain_i, 5, 6, 2},
};

struct Stubbed {
    StubCase place;
    double length;
    const char* what;
};

const Stubbed kStubbed[] = {
    {kStubCases[0], 1e-10, "at a flange tip 1e-10"}, {kStubCases[0], 1e-8, "at a flange tip 1e-8"},
    {kStubCases[1], 1e-10, "splitting the web 1e-10"}, {kStubCases[1], 1e-8, "splitting the web 1e-8"},
    {kStubCases[2], 1e-10, "at the web foot 1e-10"},   {kStubCases[2], 1e-8, "at the web foot 1e-8"},
    {kStubCases[3], 1e-10, "splitting a flange 1e-10"}, {kStubCases[3], 1e-8, "splitting a flange 1e-8"},
    {kStubCases[4], 1e-10, "twice at a flange tip 1e-10"},
};

class StubWalls : public ::testing::TestWithParam<Stubbed> {};

// The flow of a shear force vy at a station of a wall, tau times the thickness there.
double flow_at(const WallGraph& g, const WallStress& ws, std::size_t i) {
    const Wall& w = g.walls()[ws.wall];
    return ws.tau[i] * (w.t_a + (w.t_b - w.t_a) * ws.s[i] / g.wall_length(ws.wall));
}

}  // namespace

TEST_P(StubWalls, GiveTheConstantsOfTheSectionWithoutThem) {
    const StubCase& c = GetParam().place;
    const WallGraph g = c.with(GetParam().length);
    const ThinWallResults r = analysed(g);
    const ThinWallResults ref = analysed(c.without());
    // St-Venant's sum of L t^3 / 3 and Vlasov's t_f b^3 h^2 / 24, about the centroid.
    const double k = 2 * kB * kTf * kTf * kTf / 3 + kH * kTw * kTw * kTw / 3;
    const double i_omega = kTf * kB * kB * kB * kH * kH / 24;
    EXPECT_NEAR(r.k, k, 1e-12 * k);
    EXPECT_NEAR(r.i_omega, i_omega, 1e-10 * i_omega);
    EXPECT_NEAR(r.shear_centre.x, 0, 1e-9);
    EXPECT_NEAR(r.shear_centre.y, 0, 1e-9);
    // The very numbers of the section drawn without the stub.
    EXPECT_EQ(r.k0, ref.k0);
    EXPECT_EQ(r.k, ref.k);
    EXPECT_EQ(r.i_omega, ref.i_omega);
    EXPECT_EQ(r.a_red, ref.a_red);
    EXPECT_EQ(r.ic, ref.ic);
    EXPECT_EQ(r.shear_centre, ref.shear_centre);
    // One entry per wall and node: the stub adds no warping, carries no unit-torque flow in this
    // open section, and its two ends share their sectorial coordinate.
    ASSERT_EQ(r.i_omega_k.size(), g.walls().size());
    ASSERT_EQ(r.omega.size(), g.nodes().size());
    EXPECT_EQ(r.i_omega_k[c.stub], 0.0);
    EXPECT_EQ(r.phi[c.stub], 0.0);
    EXPECT_EQ(r.omega[c.merged], r.omega[c.into]);
    double sum = 0;
    for (double part : r.i_omega_k) sum += part;
    EXPECT_EQ(sum, r.i_omega);
}

TEST_P(StubWalls, CarryTheFlowThatMeetsTheirNeighbours) {
    // Under a vertical shear V the flanges carry V (h/2) t_f u / I at u from their tips and the
    // web V (b t_f h/2 + t_w y (h - y)/2) / I at y from its foot (I = t_w h^3/12 + b t_f h^2/2),
    // flowing towards the web in the bottom flange, up the web and out along the top flange.
    const StubCase& c = GetParam().place;
    const WallGraph g = c.with(GetParam().length);
    const double v = 1e5, i = kTw * kH * kH * kH / 12 + kB * kTf * kH * kH / 2;
    auto s = shear_stress(g, {EffortFrame{}, 0, v, 0}, 5);
    ASSERT_TRUE(s.has_value()) << s.error().message();
    double expected = 0;  // the stub's flow along its own direction
    if (c.with == web_stub) expected = v * (kB * kTf * kH / 2 + kTw * kH * kH / 8) / i;
    if (c.with == foot_stub) expected = v * kB * kTf * kH / 2 / i;
    if (c.with == flange_stub) expected = -v * (kH / 2) * kTf * 37.5 / i;
    const double scale = v * kB * kTf * kH / i;
    for (std::size_t k = 0; k < 5; ++k) EXPECT_NEAR(flow_at(g, (*s)[c.stub], k), expected, 1e-12 * scale) << k;
    // The other walls as the section without the stub has them, each at its own stations.
    auto ref = shear_stress(c.without(), {EffortFrame{}, 0, v, 0}, 5);
    ASSERT_TRUE(ref.has_value());
    for (std::size_t w = 0, r = 0; w < g.walls().size(); ++w) {
        if (w == c.stub || (c.with == twin_stubs && w == 6)) continue;
        EXPECT_EQ((*s)[w].tau, (*ref)[r].tau) << w;
        EXPECT_EQ((*s)[w].s.back(), g.wall_length(w)) << w;
        ++r;
    }
}

TEST_P(StubWalls, LeaveTheMemberAsItIsWithoutThem) {
    // The warping shear at the clamp of a cantilever: Vlasov's flange flow 6 t3 u (b - u) / (b^3 h)
    // at u from the left tip of the bottom flange, running towards +x.
    const StubCase& c = GetParam().place;
    const WallGraph g = c.with(GetParam().length);
    const WallGraph plain = c.without();
    const double torque = 1e6, length = 3000;
    auto f = solve_member(g, analysed(g), kSteel, {0, torque, torque}, EndCondition::Clamped, length,
                          EndCondition::Free, 21);
    auto ref = solve_member(plain, analysed(plain), kSteel, {0, torque, torque}, EndCondition::Clamped, length,
                            EndCondition::Free, 21);
    ASSERT_TRUE(f && ref);
    EXPECT_EQ(f->theta, ref->theta);
    EXPECT_EQ(f->bimoment, ref->bimoment);
    EXPECT_EQ(f->t3, ref->t3);
    const ThinWallResults r = analysed(g);
    const auto secondary = f->torsion_shear(0, g, r, 3, 210000, 0.3, false);
    const auto total = f->torsion_shear(0, g, r, 3, 210000, 0.3, true);
    ASSERT_EQ(secondary.size(), g.walls().size());
    const double t3 = f->t3[0];
    const double expected = c.with == flange_stub ? 6 * t3 * 112.5 * 37.5 / (kB * kB * kB * kH) : 0.0;
    const double peak = 1.5 * t3 / (kB * kH);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(flow_at(g, secondary[c.stub], k), expected, 1e-9 * peak) << k;
        EXPECT_NEAR(flow_at(g, total[c.stub], k), expected, 1e-9 * peak) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Stubs, StubWalls, ::testing::ValuesIn(kStubbed), NamedByWhat{});

TEST(StubWalls, AreJudgedAgainstTheExtentOfTheSection) {
    // The I drawn a thousand times larger: a stub of 1e-5 mm is far above 1e-9 mm but below 1e-9
    // of the extent, and goes; the I of ordinary size keeps a wall of 1e-6 mm (above 2.9e-7),
    // with its own L t^3 / 3.
    const double scale = 1000;
    const WallGraph drawn = tip_stub(1);
    std::vector<Point> nodes;
    for (const Point& p : drawn.nodes()) nodes.push_back(scale * p);
    nodes.back() = {scale * kB / 2 + 1e-5, 0};
    std::vector<Wall> walls;
    for (const Wall& w : drawn.walls()) walls.push_back({w.a, w.b, scale * w.t_a, scale * w.t_b});
    const ThinWallResults big = analysed(built(nodes, walls));
    const double k = (2 * kB * kTf * kTf * kTf / 3 + kH * kTw * kTw * kTw / 3) * std::pow(scale, 4);
    EXPECT_NEAR(big.k0, k, 1e-13 * k);
    const ThinWallResults kept = analysed(tip_stub(1e-6));
    const double k0 = 2 * kB * kTf * kTf * kTf / 3 + kH * kTw * kTw * kTw / 3 + 1e-6 * kTf * kTf * kTf / 3;
    EXPECT_NEAR(kept.k0, k0, 1e-14 * k0);
    EXPECT_NE(kept.k0, analysed(plain_i()).k0);
}

TEST(StubWalls, InAClosedBoxLeaveItsBenscoterFactorAndTubesUniform) {
    // A 300 x 150 x 8 box with its bottom wall split by a stub warps by mu = (b - h)^2 / (b + h)^2;
    // a square tube with such a stub does not warp at all.
    const auto box = [](double b, double h, double stub) {
        return built({{0, 0}, {b / 2, 0}, {b / 2 + stub, 0}, {b, 0}, {b, h}, {0, h}},
                     {{0, 1, 8, 8}, {1, 2, 8, 8}, {2, 3, 8, 8}, {3, 4, 8, 8}, {4, 5, 8, 8}, {5, 0, 8, 8}});
    };
    for (double stub : {1e-10, 1e-8}) {
        const WallGraph g = box(300, 150, stub);
        const ThinWallResults r = analysed(g);
        auto f = solve_member(g, r, kSteel, {0, 1e6, 1e6}, EndCondition::Clamped, 2000, EndCondition::Free, 5);
        ASSERT_TRUE(f.has_value()) << f.error().message();
        EXPECT_NEAR(f->k, 150.0 * 150 / (450 * 450), 1e-14);
        // The Bredt flow (K1 / K) / (2 A) runs through the stub as round the rest of the cell.
        EXPECT_NEAR(r.phi[1], (r.k1 / r.k) / (2 * 300 * 150), 1e-12 * r.phi[0]);
        const WallGraph tube = box(200, 200, stub);
        auto u = solve_member(tube, analysed(tube), kSteel, {0, 1e6, 1e6}, EndCondition::Clamped, 2000,
                              EndCondition::Free, 5);
        ASSERT_TRUE(u.has_value()) << u.error().message();
        EXPECT_EQ(u->i_omega_eff, 0.0);
        EXPECT_EQ(u->a, std::numeric_limits<double>::infinity());
    }
}
