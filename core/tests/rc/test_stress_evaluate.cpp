// The stress state of a concrete section at a given plane (bars, tendons, concrete extremes,
// actions) and the switch of its concrete laws, against values worked by hand from the laws.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "rc_fixtures.hpp"
#include "tavrix/rc/stress.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;
using material::ConcreteLaw;
using material::ConcreteMaterial;

namespace {

constexpr double kEs = 200000.0;
constexpr double kFyd = 500.0 / 1.15;
constexpr double kEpsYd = kFyd / kEs;
// B500 class B with the inclined top: k = 1.08 reached at eps_uk = 0.05.
constexpr double kSlope = (1.08 - 1.0) * kFyd / (0.05 - kEpsYd);

// The plane 0.005 + 1e-5 x - 2e-5 y: strain 0.005, 0.008, -0.002, -0.005 at the corners (0, 0),
// (300, 0), (300, 500), (0, 500) of the 300 x 500 rectangle.
constexpr StrainPlane kPlane{0.005, 1e-5, -2e-5};

}  // namespace

TEST(StressEvaluate, BarsFollowTheirSteelAndUnconfinedBarsCarryNoCompression) {
    ConcreteSection s = rect_section(300, 500, concrete(30));
    add_bar(s, 250, 300, 201, b500());             // 0.005 + 0.0025 - 0.006 = +0.0015
    add_bar(s, 50, 450, 201, b500(), false);       // -0.0035, unconfined
    add_bar(s, 50, 300, 201, b500(), true);        // -0.0005, confined
    add_bar(s, 50, 450, 201, b500(), true);        // -0.0035, confined, past yield
    add_bar(s, 280, 20, 201, b500(true), false);   // +0.0074 on the inclined top
    const StressState st = stress::evaluate(s, kPlane, std::nullopt);
    ASSERT_EQ(st.bars.size(), 5u);
    const double strains[] = {0.0015, -0.0035, -0.0005, -0.0035, 0.0074};
    const double stresses[] = {kEs * 0.0015, 0.0, kEs * -0.0005, -kFyd, kFyd + kSlope * (0.0074 - kEpsYd)};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(st.bars[i].x, s.bars[i].x);
        EXPECT_EQ(st.bars[i].y, s.bars[i].y);
        EXPECT_NEAR(st.bars[i].strain, strains[i], 1e-15);
        EXPECT_NEAR(st.bars[i].stress, stresses[i], 1e-9);
    }
    EXPECT_TRUE(st.tendons.empty());
    EXPECT_EQ(st.plane.eps0, kPlane.eps0);
    EXPECT_EQ(st.plane.chi_x, kPlane.chi_x);
    EXPECT_EQ(st.plane.chi_y, kPlane.chi_y);
}

TEST(StressEvaluate, HardeningContinuesPastTheUltimateStrain) {
    ConcreteSection s = rect_section(300, 500, concrete(30));
    add_bar(s, 150, 250, 314, b500(true));
    ASSERT_LT(s.bars[0].steel.eps_ud, 0.06);
    const StressState st = stress::evaluate(s, {0.06, 0.0, 0.0}, std::nullopt);
    EXPECT_NEAR(st.bars[0].stress, kFyd + kSlope * (0.06 - kEpsYd), 1e-9);
    EXPECT_EQ(stress::evaluate(s, {-0.06, 0.0, 0.0}, std::nullopt).bars[0].stress, 0.0);  // unconfined
}

TEST(StressEvaluate, TendonRowsCarryPreStrainOverstressAndForceAlongTheAxis) {
    ConcreteSection s = rect_section(300, 500, concrete(30));
    add_tendon(s, 150, 100, 150, y1860());
    s.tendons[0].alpha_y = 0.6;  // direction factor sqrt(1 - 0.36) = 0.8
    add_tendon(s, 150, 400, 150, y1860());
    const double f_pd = 1600.0 / 1.15;  // the horizontal plateau
    // Tendon 0: pre-strain 0.005 (975 MPa); section strain 0.005 + 0.0015 - 0.002 = 0.0045,
    // total 0.0095 beyond the plateau strain f_pd / 195000.
    const std::vector<ResolvedTendon> resolved{{0.005, 1.0, 0.8}};
    const StressState st = stress::evaluate(s, kPlane, std::span<const ResolvedTendon>(resolved));
    ASSERT_EQ(st.tendons.size(), 1u);  // only as many rows as resolved entries
    const StressState::TendonRow& t = st.tendons[0];
    const double overstress = (f_pd - 975.0) * 1.0 * 0.8;
    EXPECT_EQ(t.x, 150.0);
    EXPECT_EQ(t.y, 100.0);
    EXPECT_NEAR(t.strain, 0.0095, 1e-15);
    EXPECT_NEAR(t.overstress, overstress, 1e-9);
    EXPECT_NEAR(t.stress, 975.0 + overstress, 1e-9);
    EXPECT_NEAR(t.force, 150.0 * (975.0 + overstress) * 0.8, 1e-6);

    // Without resolved tendons there are no rows, and the tendons carry nothing in the actions.
    const StressState bare = stress::evaluate(s, kPlane, std::nullopt);
    EXPECT_TRUE(bare.tendons.empty());
    const StressState none = stress::evaluate(s, kPlane, std::span<const ResolvedTendon>());
    EXPECT_TRUE(none.tendons.empty());
    EXPECT_EQ(none.actions, bare.actions);
    EXPECT_NEAR(st.actions.n - bare.actions.n, t.force, 1e-6);
    EXPECT_NEAR(st.actions.m_y - bare.actions.m_y, t.force * 150.0, 1e-3);  // m_y = sum F x
    EXPECT_NEAR(st.actions.m_x - bare.actions.m_x, t.force * 100.0, 1e-3);  // m_x = sum F y
}

TEST(StressEvaluate, ConcreteExtremesSampleOuterAndRegionVerticesWithTheirOwnLaws) {
    // Base concrete on the linear service law, so its stress is E_cm x strain in both signs.
    const ConcreteMaterial base = concrete(30).with_law(ConcreteLaw::LinearService);
    ConcreteSection s = rect_section(300, 500, base);
    // The corner (0, 500), at -0.005, lies in a C50 parabola-rectangle region: the outer vertex
    // is still read with the base law (E_cm x -0.005 = -164 MPa), not the region's (-33.3).
    s.regions.push_back({concrete(50), rect_points(0, 400, 100, 500)});
    // A region whose modulus is NaN gives NaN stresses, which leave the extremes alone.
    ConcreteMaterial nan_modulus = base;
    nan_modulus.e_cm = std::numeric_limits<double>::quiet_NaN();
    s.regions.push_back({nan_modulus, rect_points(150, 100, 250, 200)});
    // A hole is never sampled, even one that strays past the outline to a larger strain.
    s.holes.push_back(rect_points(280, -50, 350, 30));

    const StressState st = stress::evaluate(s, kPlane, std::nullopt);
    EXPECT_NEAR(st.concrete_stress_min, base.e_cm * -0.005, 1e-9);
    EXPECT_NEAR(st.concrete_stress_max, base.e_cm * 0.008, 1e-9);

    // A stiffer region sets the minimum from its own vertices: the base on the rectangular block
    // (-f_cd = -20 at most), the region on the linear law, E_50 x -0.005 at (0, 500).
    ConcreteSection t = rect_section(300, 500, concrete(30).with_law(ConcreteLaw::RectangularBlock));
    const ConcreteMaterial stiff = concrete(50).with_law(ConcreteLaw::LinearService);
    t.regions.push_back({stiff, rect_points(0, 400, 100, 500)});
    const StressState sr = stress::evaluate(t, kPlane, std::nullopt);
    EXPECT_NEAR(sr.concrete_stress_min, stiff.e_cm * -0.005, 1e-9);  // its vertex (0, 500)
    EXPECT_EQ(sr.concrete_stress_max, 0.0);  // the base's tension corners
}

TEST(StressEvaluate, ActionsAreTheResultantsAtThePlane) {
    // Uniform strain on a plain rectangle under the linear law: n = E eps A and the moments are
    // n times the centroid.
    const ConcreteMaterial c = concrete(30).with_law(ConcreteLaw::LinearService);
    ConcreteSection s = section(rect_points(-100, 50, 200, 550), c);
    const StressState st = stress::evaluate(s, {-0.0004, 0.0, 0.0}, std::nullopt);
    const double n = c.e_cm * -0.0004 * 300.0 * 500.0;
    EXPECT_NEAR(st.actions.n, n, 1e-9 * std::fabs(n));
    EXPECT_NEAR(st.actions.m_y, n * 50.0, 1e-9 * std::fabs(n * 50.0));
    EXPECT_NEAR(st.actions.m_x, n * 300.0, 1e-9 * std::fabs(n * 300.0));
}

TEST(StressEvaluate, NoVertexLeavesTheExtremesOpen) {
    ConcreteSection s;
    s.concrete = concrete(30);
    const StressState st = stress::evaluate(s, kPlane, std::nullopt);
    EXPECT_EQ(st.concrete_stress_min, std::numeric_limits<double>::infinity());
    EXPECT_EQ(st.concrete_stress_max, -std::numeric_limits<double>::infinity());
}

TEST(WithConcreteLaw, SwitchesBaseAndRegionsAndRebuildsTheirBreaks) {
    ConcreteSection s = rect_section(300, 500, concrete(30));
    s.regions.push_back({concrete(50), rect_points(0, 400, 100, 500)});
    s.regions.push_back({concrete(40), rect_points(150, 100, 250, 200)});
    add_bar(s, 50, 50, 314, b500());
    for (ConcreteLaw law : {ConcreteLaw::LinearNoTension, ConcreteLaw::LinearService}) {
        const ConcreteSection out = stress::with_concrete_law(s, law);
        EXPECT_EQ(out.concrete.law, law);
        EXPECT_EQ(out.concrete.breaks, std::vector<double>{0.0});
        EXPECT_EQ(out.concrete.e_cm, s.concrete.e_cm);
        ASSERT_EQ(out.regions.size(), 2u);
        for (std::size_t r = 0; r < 2; ++r) {
            EXPECT_EQ(out.regions[r].material.law, law);
            EXPECT_EQ(out.regions[r].material.breaks, std::vector<double>{0.0});
            EXPECT_EQ(out.regions[r].material.e_cm, s.regions[r].material.e_cm);
            EXPECT_EQ(out.regions[r].polygon, s.regions[r].polygon);
        }
        EXPECT_EQ(out.bars.size(), 1u);
        EXPECT_EQ(out.outer, s.outer);
    }
    EXPECT_EQ(s.concrete.law, ConcreteLaw::ParabolaRectangle);  // the original is untouched
    EXPECT_EQ(s.regions[0].material.law, ConcreteLaw::ParabolaRectangle);
}
