// Composite analysis: transformed-section properties and yield moments against hand
// calculations, the torsional rigidity of concentric materials against sum G_i J_i, the
// shear centre of a symmetric composite whose materials differ in Poisson's ratio, the one-
// material composite against the single-material analysis, and the load gate.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "shapes_for_tests.hpp"
#include "tavrix/composite_section.hpp"
#include "tavrix/section.hpp"
#include "test_composite_shapes.hpp"
#include "test_composite_solved.hpp"

using namespace tavrix;
using namespace tavrix::testing_composite;

namespace {

const MeshOptions kOptions = composite::kAnalysisMeshOptions;  // what the Python methods pass

// ---- A steel plate 300 x 20 on a concrete slab 1000 x 200 (moduli in the ratio 15) ----

struct Slab {
    double ec = 14000.0, nuc = 0.2, fc = 20.0, rhoc = 2.5e-9;
    double es = 210000.0, nus = 0.3, fs = 355.0, rhos = 7.85e-9;
    // Concrete x in [-500, 500], y in [0, 200]; steel x in [-150, 150], y in [200, 220].
    double ac = 1000.0 * 200.0, yc = 100.0, as = 300.0 * 20.0, ys = 210.0;
    double ixx_c = 1000.0 * std::pow(200.0, 3) / 12.0, iyy_c = 200.0 * std::pow(1000.0, 3) / 12.0;
    double ixx_s = 300.0 * std::pow(20.0, 3) / 12.0, iyy_s = 20.0 * std::pow(300.0, 3) / 12.0;

    double ea() const { return ec * ac + es * as; }
    double cy() const { return (ec * ac * yc + es * as * ys) / ea(); }
    double eixx() const {
        return ec * (ixx_c + ac * std::pow(yc - cy(), 2)) + es * (ixx_s + as * std::pow(ys - cy(), 2));
    }
    double eiyy() const { return ec * iyy_c + es * iyy_s; }

    std::vector<MaterialRegion> regions() const {
        return {MaterialRegion{rect(-500, 0, 500, 200), mat("concrete", ec, nuc, fc, rhoc)},
                MaterialRegion{rect(-150, 200, 150, 220), mat("steel", es, nus, fs, rhos)}};
    }
};

TEST(CompositeResults, SteelPlateOnConcreteSlabMatchesTheTransformedSection) {
    const Slab h;
    const CompositeSection s = section_of(h.regions());
    const CompositeResults& r = s.results;
    const double gc = h.ec / (2 * (1 + h.nuc)), gs = h.es / (2 * (1 + h.nus));

    EXPECT_DOUBLE_EQ(r.area, h.ac + h.as);
    EXPECT_NEAR(r.ea, h.ea(), 1e-12 * h.ea());
    EXPECT_NEAR(r.ga, gc * h.ac + gs * h.as, 1e-12 * r.ga);
    EXPECT_NEAR(r.mass, h.rhoc * h.ac + h.rhos * h.as, 1e-15);
    EXPECT_NEAR(r.cx, 0.0, 1e-9);
    EXPECT_NEAR(r.cy, h.cy(), 1e-9);
    // Closer to the plate than the plain centroid.
    EXPECT_GT(r.cy, (h.ac * h.yc + h.as * h.ys) / (h.ac + h.as));
    EXPECT_NEAR(r.e_ixx_c, h.eixx(), 1e-9 * h.eixx());
    EXPECT_NEAR(r.e_iyy_c, h.eiyy(), 1e-9 * h.eiyy());
    EXPECT_NEAR(r.e_ixy_c, 0.0, 1e-9 * h.eiyy());
    EXPECT_NEAR(r.e_ixx_o, h.eixx() + h.ea() * h.cy() * h.cy(), 1e-9 * r.e_ixx_o);
    // The slab is wider than deep: the major axis is y.
    EXPECT_NEAR(r.e_i11, h.eiyy(), 1e-9 * h.eiyy());
    EXPECT_NEAR(r.e_i22, h.eixx(), 1e-9 * h.eiyy());
    EXPECT_NEAR(std::fabs(r.phi_deg), 90.0, 1e-9);
    EXPECT_NEAR(r.e_zxx_plus, h.eixx() / (220.0 - h.cy()), 1e-9 * r.e_zxx_plus);
    EXPECT_NEAR(r.e_zxx_minus, h.eixx() / h.cy(), 1e-9 * r.e_zxx_minus);
    EXPECT_NEAR(r.e_zyy_plus, h.eiyy() / 500.0, 1e-9 * r.e_zyy_plus);
    EXPECT_NEAR(r.e_rx, std::sqrt(h.eixx() / h.ea()), 1e-9 * r.e_rx);
    EXPECT_NEAR(r.e_eff, h.ea() / (h.ac + h.as), 1e-9 * r.e_eff);
    EXPECT_NEAR(r.nu_eff, h.ea() / (2 * (gc * h.ac + gs * h.as)) - 1, 1e-12);
    // The union of the two outlines: the slab's perimeter plus the plate's two sides.
    EXPECT_NEAR(r.perimeter, 2 * (1000.0 + 200.0) + 2 * 20.0, 1e-9);
}

TEST(CompositeResults, ARigidityOverAReferenceModulusIsThatOfOneMaterialOfThatModulus) {
    // A rectangle b x d of modulus E: over e_ref = E its area, second moments b d^3 / 12 and
    // d b^3 / 12, section moduli b d^2 / 6 and d b^2 / 6.
    const double b = 80.0, d = 200.0, e = 210000.0;
    const CompositeSection s = section_of({MaterialRegion{rect(10, 20, 10 + b, 20 + d), mat("s", e, 0.3, 275)}});
    const CompositeResults& r = s.results;
    const double ixx = b * d * d * d / 12.0, iyy = d * b * b * b / 12.0;
    EXPECT_NEAR(r.get_ea(e).value(), b * d, 1e-12 * b * d);
    const auto eic = r.get_eic(e).value();
    EXPECT_NEAR(eic[0], ixx, 1e-9 * ixx);
    EXPECT_NEAR(eic[1], iyy, 1e-9 * ixx);
    EXPECT_NEAR(eic[2], 0.0, 1e-9 * ixx);
    const auto eip = r.get_eip(e).value();
    EXPECT_NEAR(eip[0], ixx, 1e-9 * ixx);  // deeper than wide: 11 is x
    EXPECT_NEAR(eip[1], iyy, 1e-9 * ixx);
    const auto ez = r.get_ez(e).value();
    for (int i : {0, 1}) EXPECT_NEAR(ez[i], b * d * d / 6.0, 1e-9 * b * d * d);
    for (int i : {2, 3}) EXPECT_NEAR(ez[i], d * b * b / 6.0, 1e-9 * b * d * d);
    // A reference of 1 gives the rigidities, bit for bit; one that is not finite and positive
    // (0 would give infinities) is refused by every getter.
    EXPECT_EQ(r.get_ea(1.0).value(), r.ea);
    EXPECT_EQ(r.get_eic(1.0).value(), (std::array{r.e_ixx_c, r.e_iyy_c, r.e_ixy_c}));
    EXPECT_EQ(r.get_eip(1.0).value(), (std::array{r.e_i11, r.e_i22}));
    EXPECT_EQ(r.get_ez(1.0).value(), (std::array{r.e_zxx_plus, r.e_zxx_minus, r.e_zyy_plus, r.e_zyy_minus}));
    const std::string refused = "unsupported operation: reference modulus e_ref must be a finite positive value, got ";
    EXPECT_EQ(r.get_ea(0.0).error().message(), refused + "0");
    EXPECT_EQ(r.get_eic(-210000.0).error().message(), refused + "-210000");
    EXPECT_EQ(r.get_eip(std::numeric_limits<double>::quiet_NaN()).error().message(), refused + "NaN");
    EXPECT_EQ(r.get_ez(std::numeric_limits<double>::infinity()).error().message(), refused + "inf");
}

TEST(YieldMoments, SteelPlateOnConcreteSlabYieldsAtTheFirstFibre) {
    const Slab h;
    const CompositeSection s = section_of(h.regions());
    const YieldMoments y = CompositeSection::yield_moments(s);
    // Bending stress per unit moment E (y - cy) / EI over each material's yield strength, at
    // the extreme fibres of each material.
    const double u_xx = std::max({h.es * (220.0 - h.cy()) / h.eixx() / h.fs, h.es * (h.cy() - 200.0) / h.eixx() / h.fs,
                                  h.ec * h.cy() / h.eixx() / h.fc, h.ec * (200.0 - h.cy()) / h.eixx() / h.fc});
    const double u_yy = std::max(h.es * 150.0 / h.eiyy() / h.fs, h.ec * 500.0 / h.eiyy() / h.fc);
    EXPECT_NEAR(y.my_xx, 1.0 / u_xx, 1e-9 / u_xx);
    EXPECT_NEAR(y.my_yy, 1.0 / u_yy, 1e-9 / u_yy);
    // The concrete governs about x here: the bottom fibre reaches 20 MPa first.
    EXPECT_NEAR(y.my_xx, h.eixx() * h.fc / (h.ec * h.cy()), 1e-9 * y.my_xx);
    // Principal axes: 11 is y, 22 is x.
    EXPECT_NEAR(y.my_11, y.my_yy, 1e-9 * y.my_yy);
    EXPECT_NEAR(y.my_22, y.my_xx, 1e-9 * y.my_xx);
}

TEST(YieldMoments, RectangleOfOneMaterialByTheElasticModulus) {
    const double b = 80.0, d = 200.0, fy = 275.0;
    const CompositeSection s = section_of({MaterialRegion{rect(10, 20, 10 + b, 20 + d), mat("s", 210000, 0.3, fy)}});
    const YieldMoments y = CompositeSection::yield_moments(s);
    EXPECT_NEAR(y.my_xx, fy * b * d * d / 6.0, 1e-9 * y.my_xx);
    EXPECT_NEAR(y.my_yy, fy * d * b * b / 6.0, 1e-9 * y.my_yy);
    EXPECT_NEAR(y.my_11, y.my_xx, 1e-9 * y.my_xx);
    EXPECT_NEAR(y.my_22, y.my_yy, 1e-9 * y.my_yy);
}

TEST(CompositeStress, BendingStressInEachMaterialIsItsModulusTimesCurvatureTimesDistance) {
    const Slab h;
    const CompositeSection s = section_of(h.regions());
    const CompositeSolvedSection solved = analyze(s, {4000.0, 400.0});
    const double m = 5e8, n = 3e6;
    const double kappa = m / h.eixx();

    auto fields = CompositeSolvedSection::stress(solved, stress::LoadCase{.n = n, .mxx = m});
    ASSERT_TRUE(fields.has_value()) << fields.error().message();
    ASSERT_EQ(fields->size(), 2u);
    EXPECT_EQ((*fields)[0].material, "concrete");
    EXPECT_EQ((*fields)[1].material, "steel");
    const double e_of[2] = {h.ec, h.es};
    std::vector<int> used(solved.mesh.nodes.size(), 0);
    for (std::size_t e = 0; e < solved.mesh.elements.size(); ++e) {
        for (auto k : fea::element_indices(solved.mesh.elements[e])) used[k] |= 1 << solved.mesh.regions[e];
    }
    int interface_nodes = 0;
    for (std::size_t k = 0; k < solved.mesh.nodes.size(); ++k) {
        const double y = solved.mesh.nodes[k].y;
        interface_nodes += used[k] == 3;
        for (int j = 0; j < 2; ++j) {
            const stress::StressResult& f = (*fields)[j].stress;
            if (!(used[k] & (1 << j))) {
                EXPECT_EQ(f.sig_zz[k], 0.0);
                continue;
            }
            const double expected = e_of[j] * kappa * (y - h.cy());
            EXPECT_NEAR(f.sig_zz_mxx[k], expected, 1e-9 * e_of[j] * kappa * 220.0) << "node " << k;
            EXPECT_NEAR(f.sig_zz_n[k], e_of[j] * n / h.ea(), 1e-12 * e_of[j] * n / h.ea());
        }
    }
    EXPECT_GT(interface_nodes, 2);  // the stress jumps there in the ratio of the moduli

    // A region that no element carries gets a field of zeros.
    CompositeSolvedSection with_empty = solved;
    with_empty.material_names.push_back("unused");
    auto three = CompositeSolvedSection::stress(with_empty, stress::LoadCase{.n = n, .mxx = m});
    ASSERT_TRUE(three.has_value());
    ASSERT_EQ(three->size(), 3u);
    EXPECT_EQ((*three)[2].material, "unused");
    for (const auto& c : stress::kPublished) {
        const auto& v = (*three)[2].stress.*c.values;
        EXPECT_EQ(v.size(), solved.mesh.nodes.size());
        EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](double x) { return x == 0.0; })) << c.plot_key;
    }

    // At points: the steel's top fibre and the concrete's bottom.
    const std::vector<Point> points{{0.0, 219.0}, {-400.0, 1.0}, {100.0, 100.0}};
    auto at = CompositeSolvedSection::stress_at(solved, stress::LoadCase{.mxx = m}, points);
    ASSERT_TRUE(at.has_value()) << at.error().message();
    const int region[3] = {1, 0, 0};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& p = (*at)[i];
        EXPECT_EQ(p.region, static_cast<std::uint64_t>(region[i]));
        EXPECT_EQ(p.material, region[i] == 1 ? "steel" : "concrete");
        EXPECT_EQ(p.point.x, points[i].x);
        EXPECT_EQ(p.point.y, points[i].y);
        EXPECT_NEAR(p.point.sig_zz, e_of[region[i]] * kappa * (points[i].y - h.cy()), 1e-7);
        EXPECT_NEAR(p.point.sig_vm, std::fabs(p.point.sig_zz), 1e-9);
    }
}

// ---- Concentric circles: a core of one material in a ring of another ----

// Polar second moment of the regular n-gon of circumradius r about its centre.
double ngon_polar(double r, int n) {
    const double a = 2 * std::numbers::pi / n;
    return n * std::pow(r, 4) * std::sin(a) * (2 + std::cos(a)) / 12.0;
}

struct Circles {
    double r1 = 30.0, r2 = 50.0;
    int n = 128;
    material::Material core, ring;

    std::vector<MaterialRegion> regions() const {
        return {MaterialRegion{shape({{ngon(r2, n), ngon(r1, n)}}), ring}, MaterialRegion{shape({{ngon(r1, n)}}), core}};
    }
    double j_core() const { return ngon_polar(r1, n); }
    double j_ring() const { return ngon_polar(r2, n) - ngon_polar(r1, n); }
};

class ConcentricCircles : public ::testing::TestWithParam<double> {};

TEST_P(ConcentricCircles, TorsionalRigidityIsTheSumOfGTimesJ) {
    Circles c;
    c.core = mat("aluminium", 70000.0, 0.33, 200.0);
    c.ring = mat("steel", 210000.0, GetParam(), 355.0);
    const CompositeSolvedSection solved = analyze(section_of(c.regions()), {4.0, 4.0});
    const double gc = c.core.shear_modulus(), gr = c.ring.shear_modulus();
    const double ej = c.core.elastic_modulus * c.j_core() + c.ring.elastic_modulus * c.j_ring();
    const double gj = gc * c.j_core() + gr * c.j_ring();
    EXPECT_NEAR(solved.warping.j, ej, 2e-4 * ej);
    EXPECT_NEAR(solved.gj, gj, 2e-4 * gj);
    // A circle does not warp: the shear centre is at the centre.
    EXPECT_NEAR(solved.warping.x_se, 0.0, 1e-3);
    EXPECT_NEAR(solved.warping.y_se, 0.0, 1e-3);

    // Under a torque T the shear stress at radius r in material i is G_i T r / GJ.
    const double t = 1e7;
    const std::vector<Point> points{{20.0, 0.0}, {0.0, -25.0}, {40.0 * std::cos(1.0), 40.0 * std::sin(1.0)}};
    auto at = CompositeSolvedSection::stress_at(solved, stress::LoadCase{.mzz = t}, points);
    ASSERT_TRUE(at.has_value()) << at.error().message();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double r = std::hypot(points[i].x, points[i].y);
        const double g = r < c.r1 ? gc : gr;
        EXPECT_EQ((*at)[i].material, r < c.r1 ? "aluminium" : "steel");
        EXPECT_NEAR((*at)[i].point.sig_zxy, g * t * r / gj, 1e-3 * g * t * r / gj) << "r = " << r;
    }
}

// The ring's ratio equal to the core's takes the shortcut gj = ga ej / ea; any other makes the
// shear-weighted solve.
INSTANTIATE_TEST_SUITE_P(RingPoisson, ConcentricCircles, ::testing::Values(0.33, 0.2, 0.45));

// The torque carried by the torsion stresses equals the torque applied: integrate the stress
// sampled at every element's integration points with the element's own rule.
TEST(CompositeStress, TorsionStressesCarryTheAppliedTorque) {
    const std::vector<MaterialRegion> regions{
        MaterialRegion{rect(0, 0, 60, 10), mat("a", 200000, 0.1, 355)},
        MaterialRegion{rect(0, 10, 12, 70), mat("b", 30000, 0.45, 30)},
    };
    const CompositeSolvedSection solved = analyze(section_of(regions), {4.0, 4.0});
    ASSERT_FALSE(solved.torsion_omega.empty());
    const double t = 2e6;
    const Resultant r = shear_resultant(solved, stress::LoadCase{.mzz = t});
    EXPECT_NEAR(r.mz, t, 1e-9 * t);
}

// ---- Shear centre of a symmetric composite whose materials differ in Poisson's ratio ----

// A channel symmetric about y = 0: a web of one material, flanges of another.
std::vector<MaterialRegion> channel(bool web_first) {
    MaterialRegion web{rect(0, -50, 10, 50), mat("web", 200000, 0.3, 355)};
    MaterialRegion flanges{shape({{box(10, 40, 60, 50)}, {box(10, -50, 60, -40)}}), mat("flanges", 70000, 0.05, 200)};
    if (web_first) return {web, flanges};
    return {flanges, web};
}

TEST(CompositeWarping, ShearCentreOfASymmetricCompositeLiesOnItsAxisInEitherRegionOrder) {
    const CompositeSolvedSection a = analyze(section_of(channel(true)), {2.0, 2.0});
    const CompositeSolvedSection b = analyze(section_of(channel(false)), {2.0, 2.0});
    EXPECT_NEAR(a.results.cy, 0.0, 1e-9);
    for (const auto* s : {&a, &b}) {
        EXPECT_NEAR(s->warping.y_se, 0.0, 1e-3);
        EXPECT_NEAR(s->warping.y_st, 0.0, 1e-3);
        // The shear centre of a channel lies behind its web.
        EXPECT_LT(s->warping.x_se + s->results.cx, 0.0);
    }
    EXPECT_NEAR(a.warping.x_se, b.warping.x_se, 1e-3);
    EXPECT_NEAR(a.warping.a_sx, b.warping.a_sx, 1e-4 * a.warping.a_sx);
    EXPECT_NEAR(a.warping.a_sy, b.warping.a_sy, 1e-4 * a.warping.a_sy);
}

// The same mesh numbered from another node gives the same shear properties: the shear loads
// are balanced before the solve, so the pinned node carries no load.
TEST(CompositeWarping, ShearPropertiesDoNotDependOnWhichNodeIsPinned) {
    const CompositeSection s = section_of(channel(true));
    const CompositeSolvedSection solved = analyze(s, {4.0, 4.0});
    const CompositeResults& r = s.results;
    const AreaMoments weighted{r.ea, r.cx, r.cy, r.e_ixx_c, r.e_iyy_c, r.e_ixy_c};

    auto properties = [&](const Mesh& mesh) {
        auto solve = fea::assemble_and_solve_weighted(mesh, weighted, solved.element_moduli, solved.element_poisson,
                                                      fea::ShearLoads::Balanced);
        EXPECT_TRUE(solve.has_value());
        auto w = fea::recover_warping_weighted(*solve, mesh.elements, fea::centroidal_nodes(mesh, weighted), r.nu_eff,
                                               weighted, solved.element_moduli, solved.element_poisson);
        EXPECT_TRUE(w.has_value());
        return *w;
    };
    // Swap node 0 with a node far from it (a corner of the other flange).
    Mesh renumbered = solved.mesh;
    std::size_t far = 0;
    for (std::size_t k = 0; k < renumbered.nodes.size(); ++k) {
        const Point p = renumbered.nodes[k], q = renumbered.nodes[far], o = renumbered.nodes[0];
        if (std::hypot(p.x - o.x, p.y - o.y) > std::hypot(q.x - o.x, q.y - o.y)) far = k;
    }
    std::swap(renumbered.nodes[0], renumbered.nodes[far]);
    for (Tri6& e : renumbered.elements) {
        for (std::uint64_t* k : {&e.c0, &e.c1, &e.c2, &e.m01, &e.m12, &e.m20}) {
            if (*k == 0) *k = far;
            else if (*k == far) *k = 0;
        }
    }
    const fea::WarpingResults w0 = properties(solved.mesh), w1 = properties(renumbered);
    EXPECT_NEAR(w0.x_se, w1.x_se, 1e-9);
    EXPECT_NEAR(w0.y_se, w1.y_se, 1e-9);
    EXPECT_NEAR(w0.a_sx, w1.a_sx, 1e-9 * w0.a_sx);
    EXPECT_NEAR(w0.a_sy, w1.a_sy, 1e-9 * w0.a_sy);
    EXPECT_NEAR(w0.j, w1.j, 1e-9 * w0.j);
}

// ---- One material, and the choice between the shortcut and the shear-weighted solve ----

TEST(CompositeWarping, OneMaterialBehavesAsTheSingleMaterialSection) {
    const material::Material steel = mat("steel", 210000.0, 0.3, 355.0, 7.85e-9);
    const Geometry g = shape({{{{0, 0}, {120, 0}, {120, 10}, {65, 10}, {65, 190}, {120, 190}, {120, 200},
                                {0, 200}, {0, 190}, {55, 190}, {55, 10}, {0, 10}}}});
    const CompositeSection s = section_of({MaterialRegion{g, steel}});
    const CompositeResults& r = s.results;
    const AreaMoments m = g.area_moments();
    EXPECT_NEAR(r.ea, steel.elastic_modulus * m.area, 1e-9 * r.ea);
    EXPECT_NEAR(r.e_eff, steel.elastic_modulus, 1e-9 * r.e_eff);
    EXPECT_NEAR(r.g_eff, steel.shear_modulus(), 1e-9 * r.g_eff);
    EXPECT_NEAR(r.nu_eff, 0.3, 1e-12);
    EXPECT_NEAR(r.cx, m.cx, 1e-9);
    EXPECT_NEAR(r.cy, m.cy, 1e-9);

    const CompositeSolvedSection solved = analyze(s, {10.0});
    EXPECT_TRUE(solved.torsion_omega.empty());
    EXPECT_NEAR(solved.gj, steel.shear_modulus() * solved.warping.j / steel.elastic_modulus, 1e-9 * solved.gj);
    auto single = section::Section::analyze(section::Section{g, steel}, MeshOptions{10.0, 30.0, 200000});
    ASSERT_TRUE(single.has_value());
    const fea::WarpingResults& w = single->warping;
    const double e = steel.elastic_modulus;
    EXPECT_NEAR(solved.warping.j / e, w.j, 1e-3 * w.j);
    EXPECT_NEAR(solved.warping.cw / e, w.cw, 1e-3 * w.cw);
    EXPECT_NEAR(solved.warping.a_sy / e, w.a_sy, 1e-3 * w.a_sy);
    EXPECT_NEAR(solved.warping.x_se, w.x_se, 1e-2);
    EXPECT_NEAR(solved.warping.y_se, w.y_se, 1e-2);
}

TEST(CompositeWarping, ASliverAtASlantFarAwayKeepsItsTorsionAndShearRigidities) {
    // A 40 x 0.00122 strip (aspect 32768) along (4, 3) at (0, -1000), of one material with
    // Poisson's ratio 0 (see the single-material test of such strips): the transformed-section
    // moments in x and y carry the rounding of sums about a point far from it, and gave shear
    // rigidities several times E A.
    tavrix::testing::SlantedStrip strip;
    strip.scale = 8.0;
    strip.origin = {0, -1000};
    const double e = 210000.0, b = strip.b(), t = strip.t(), ea = e * strip.area();
    const CompositeSolvedSection solved =
        analyze(section_of({MaterialRegion{shape({{strip.ring()}}), mat("steel", e, 0.0, 355.0)}}), {1.0});
    const fea::WarpingResults& w = solved.warping;
    // Thin rectangle: J = b t³ / 3 (1 - 0.63 t / b).
    EXPECT_NEAR(w.j, e * b * t * t * t / 3 * (1 - 0.63 * t / b), 1e-3 * w.j);
    for (const double a : {w.a_sx, w.a_sy, w.a_s11, w.a_s22}) {
        EXPECT_GT(a, 0.0);
        EXPECT_LT(a, ea);
    }
    // Along the strip 5/6 of E A; a force along x acts along it by cos = 0.8 and across by 0.6.
    EXPECT_NEAR(w.a_s22, 5.0 / 6.0 * ea, 1e-3 * ea);
    EXPECT_NEAR(ea / w.a_sx, 0.64 * ea / w.a_s22 + 0.36 * ea / w.a_s11, 1e-3 * ea / w.a_sx);
    EXPECT_NEAR(ea / w.a_sy, 0.36 * ea / w.a_s22 + 0.64 * ea / w.a_s11, 1e-3 * ea / w.a_sy);
}

TEST(CompositeWarping, EqualRatiosTakeTheShortcutAndATinyDifferenceSolvesAgain) {
    auto regions = [](double nu_b) {
        return std::vector<MaterialRegion>{MaterialRegion{rect(0, 0, 40, 10), mat("a", 200000, 0.3, 355)},
                                           MaterialRegion{rect(0, 10, 40, 30), mat("b", 30000, nu_b, 30)}};
    };
    const CompositeSolvedSection same = analyze(section_of(regions(0.3)), {5.0, 5.0});
    EXPECT_TRUE(same.torsion_omega.empty());
    EXPECT_DOUBLE_EQ(same.gj, same.results.ga * same.warping.j / same.results.ea);
    const CompositeSolvedSection near = analyze(section_of(regions(0.3 + 1e-11)), {5.0, 5.0});
    EXPECT_FALSE(near.torsion_omega.empty());
    EXPECT_NEAR(near.gj, same.gj, 1e-6 * same.gj);
}

// ---- The load gate ----

TEST(CompositeLoadGate, RefusesOnlyTorsionWithoutEjAndShearWithoutDeltaS) {
    CompositeStressConstants c{1.0, 2.0, 3.0, 0.0, 3.0, 2.0, 0.0, 0.0, 0.0, 0.3};  // ej = 0, delta_s = 0
    EXPECT_TRUE(composite::gate_composite_load(c, stress::LoadCase{.n = 1, .mxx = 2, .myy = 3}).has_value());
    auto torsion = composite::gate_composite_load(c, stress::LoadCase{.vx = 1, .mzz = 1});
    ASSERT_FALSE(torsion.has_value());
    EXPECT_EQ(torsion.error().kind, ErrorKind::SingularWarpingSystem);
    EXPECT_EQ(torsion.error().detail, "torsion stress: ej ~ 0");
    auto shear = composite::gate_composite_load(c, stress::LoadCase{.vy = 1});
    ASSERT_FALSE(shear.has_value());
    EXPECT_EQ(shear.error().detail, "shear stress: delta_s ~ 0");
    c.j = 1.0;
    c.delta_s = 1e-300;
    EXPECT_TRUE(composite::gate_composite_load(c, stress::LoadCase{.vx = 1, .mzz = 1}).has_value());
}

TEST(CompositeSection, TheAnalysisAsksTheMesherForThirtyDegreesAndTwoHundredThousandVertices) {
    // The element areas come from the per-region sizes; these two are what the mesher reads.
    EXPECT_EQ(composite::kAnalysisMeshOptions.min_angle_deg, 30.0);
    EXPECT_EQ(composite::kAnalysisMeshOptions.vertex_cap, 200000u);
}

TEST(CompositeSection, ErrorsOfTheResolutionAndTheMesher) {
    auto empty = CompositeSection::from_geometry(CompositeGeometry{});
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().message(), "non-positive material area: all material regions were subtracted away");
    const CompositeSection s = section_of(Slab{}.regions());
    auto wrong = CompositeSection::analyze(s, std::vector<double>{100.0}, kOptions);
    ASSERT_FALSE(wrong.has_value());
    EXPECT_EQ(wrong.error().message(), "non-positive material area: one max-area per region");
}

}  // namespace
