// Flexure of composite sections whose materials differ in Poisson's ratio: the shear stresses
// carry the shear force, with no stray component, through the elastic shear centre; a layered
// strip against the exact (series) solution of its flexure; the same section moved, turned,
// mirrored and given its regions in the other order.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tavrix/composite_section.hpp"
#include "tavrix/linalg.hpp"
#include "test_composite_shapes.hpp"
#include "test_composite_solved.hpp"

using namespace tavrix;
using namespace tavrix::testing_composite;

namespace {

// ---- The shear stresses carry the shear force ----

// An L of two rectangles, 100 x 40 and 40 x 60, of moduli 2e5 and e_b.
struct LCase {
    std::string name;
    double nu_a, nu_b, e_b;
    friend void PrintTo(const LCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<MaterialRegion> l_regions(const LCase& c) {
    return {MaterialRegion{rect(0, 0, 100, 40), mat("a", 200000, c.nu_a, 355)},
            MaterialRegion{rect(0, 40, 40, 100), mat("b", c.e_b, c.nu_b, 355)}};
}

class LOfTwoMaterials : public ::testing::TestWithParam<LCase> {};

// Under V_x or V_y alone, the shear stresses integrate to that force and nothing across it,
// and their moment about the centroid is that of the force acting at the elastic centre.
TEST_P(LOfTwoMaterials, ShearStressesCarryTheShearForceThroughTheShearCentre) {
    const CompositeSolvedSection solved = analyze(section_of(l_regions(GetParam())), {8.0, 8.0});
    const fea::WarpingResults& w = solved.warping;
    const double v = 1e5;
    const Resultant along_x = shear_resultant(solved, stress::LoadCase{.vx = v});
    EXPECT_NEAR(along_x.vx, v, 1e-9 * v);
    EXPECT_NEAR(along_x.vy, 0.0, 1e-9 * v);
    EXPECT_NEAR(along_x.mz, -w.y_se * v, 1e-9 * v * 100.0);
    const Resultant along_y = shear_resultant(solved, stress::LoadCase{.vy = v});
    EXPECT_NEAR(along_y.vx, 0.0, 1e-9 * v);
    EXPECT_NEAR(along_y.vy, v, 1e-9 * v);
    EXPECT_NEAR(along_y.mz, w.x_se * v, 1e-9 * v * 100.0);
}

INSTANTIATE_TEST_SUITE_P(
    PoissonPairs, LOfTwoMaterials,
    ::testing::Values(LCase{"nu_0_and_045", 0.0, 0.45, 200000}, LCase{"nu_045_and_0", 0.45, 0.0, 200000},
                      LCase{"nu_02_and_03", 0.2, 0.3, 200000}, LCase{"nu_02_and_03_moduli_differ", 0.2, 0.3, 30000},
                      LCase{"nu_045_and_0_moduli_differ", 0.45, 0.0, 30000}, LCase{"one_ratio", 0.3, 0.3, 30000}),
    [](const auto& info) { return info.param.name; });

// ---- A layered strip against the exact solution ----

// A strip |x| <= a of layers stacked in y, each of its own E and nu, under a shear force V
// along the layers, solved exactly. With y from the modulus-weighted centroid, I = EIxx and
// D = EIxx EIyy, the flexure function psi of layer i satisfies lap psi = -2 I x, and the
// stresses are tau = G_i (psi_x - (nu_i / 2) I (x² - y²), psi_y - nu_i I x y) V / D: the
// equilibrium div tau = -E_i I x V / D of the bending stress gradient, with the sides and the
// faces free of traction, psi and the normal traction continuous across each interface.
// psi_i = -I x³ / 3 + (nu_i I / 6)(x³ - 3 x y²) + I a² x takes the sides; the rest H_i is
// harmonic, without slope at the sides and odd in x: a series of sin(k x), k a = (m + 1/2) pi,
// times A e^(k (y - Y_i)) + B e^(-k (y - Y_(i-1))) in the layer Y_(i-1) < y < Y_i. Mode by
// mode, the faces ask H_y = 2 nu I x y, an interface a jump of H of (I / 6)(nu_below -
// nu_above)(x³ - 3 x Y²) and the continuity of G (H_y - 2 nu I x Y), with x and x³ expanded
// in the sines. Every integral below is taken in closed form, mode by mode.
class LayeredStrip {
public:
    struct Layer {
        double thickness, e, nu;
        double g() const { return e / (2.0 * (1.0 + nu)); }
    };

    LayeredStrip(double a, std::vector<Layer> layers, int modes) : a_(a), layers_(std::move(layers)) {
        double ea = 0.0, first = 0.0, ga = 0.0;
        double y = 0.0;
        for (const Layer& l : layers_) {
            ea += l.e * 2.0 * a_ * l.thickness;
            ga += l.g() * 2.0 * a_ * l.thickness;
            first += l.e * 2.0 * a_ * l.thickness * (y + l.thickness / 2.0);
            y += l.thickness;
        }
        centroid_ = first / ea;
        scale_ = ea / ga;  // 2 (1 + nu_eff)
        bounds_.push_back(-centroid_);
        for (const Layer& l : layers_) bounds_.push_back(bounds_.back() + l.thickness);
        for (std::size_t i = 0; i < layers_.size(); ++i) {
            const double y0 = bounds_[i], y1 = bounds_[i + 1];
            eixx_ += layers_[i].e * 2.0 * a_ * (y1 * y1 * y1 - y0 * y0 * y0) / 3.0;
            eiyy_ += layers_[i].e * layers_[i].thickness * std::pow(2.0 * a_, 3) / 12.0;
        }
        for (int m = 0; m < modes; ++m) modes_.push_back(solve_mode(m));
    }

    double centroid() const { return centroid_; }  // from the bottom face

    // (tau_zx, tau_zy) at (x, y), y from the bottom face, under V.
    std::pair<double, double> stress(double x, double y_bottom, double v) const {
        const double y = y_bottom - centroid_;
        std::size_t i = 0;
        while (i + 1 < layers_.size() && y > bounds_[i + 1]) ++i;
        const double y0 = bounds_[i], y1 = bounds_[i + 1], big_i = eixx_, nu = layers_[i].nu;
        double hx = 0.0, hy = 0.0;
        for (const Mode& md : modes_) {
            const double ea = md.a[i] * std::exp(md.k * (y - y1)), eb = md.b[i] * std::exp(-md.k * (y - y0));
            hx += md.k * std::cos(md.k * x) * (ea + eb);
            hy += md.k * std::sin(md.k * x) * (ea - eb);
        }
        const double f = layers_[i].g() * v / (eixx_ * eiyy_);
        return {f * (big_i * (a_ * a_ - x * x) + hx), f * (-2.0 * nu * big_i * x * y + hy)};
    }

    // The force along x, and the height of the shear centre above the modulus-weighted
    // centroid, of the stresses of V = 1.
    double force() const { return integrals().force; }
    double shear_centre_y() const { return -integrals().moment; }
    // The shear area in the weighting of the elastic moduli: the energy of the stresses of V = 1,
    // ∫ tau² / G dA = 1 / (G A_s), over the 2 (1 + nu_eff) = EA / GA of the weighting.
    double modulus_weighted_shear_area() const { return scale_ / integrals().energy; }

private:
    struct Mode {
        double k;
        int sign;                      // sin(k a) = (-1)^m
        std::vector<double> a, b;      // per layer
    };

    Mode solve_mode(int m) const {
        const std::size_t n = layers_.size();
        Mode md;
        md.k = (m + 0.5) * std::numbers::pi / a_;
        md.sign = m % 2 == 0 ? 1 : -1;
        const double k = md.k, s = md.sign;
        // The sine coefficients of x and x³ on |x| <= a: (1 / a) ∫ f sin(k x) dx.
        const double cx = 2.0 / a_ * s / (k * k);
        const double cx3 = 2.0 / a_ * 3.0 * s * (a_ * a_ / (k * k) - 2.0 / (k * k * k * k));
        const double big_i = eixx_;
        std::vector<double> mat(4 * n * n, 0.0), rhs(2 * n, 0.0);
        auto at = [&](std::size_t row, std::size_t col) -> double& { return mat[row * 2 * n + col]; };
        auto decay = [&](std::size_t i) { return std::exp(-k * layers_[i].thickness); };
        // Unknowns A_i at 2 i, B_i at 2 i + 1.
        at(0, 0) = k * decay(0);
        at(0, 1) = -k;
        rhs[0] = 2.0 * layers_[0].nu * big_i * bounds_[0] * cx;
        for (std::size_t j = 0; j + 1 < n; ++j) {
            const double y = bounds_[j + 1];
            const Layer &lo = layers_[j], &hi = layers_[j + 1];
            const std::size_t r = 2 * j + 1;
            at(r, 2 * j + 2) = decay(j + 1);
            at(r, 2 * j + 3) = 1.0;
            at(r, 2 * j) = -1.0;
            at(r, 2 * j + 1) = -decay(j);
            rhs[r] = big_i / 6.0 * (lo.nu - hi.nu) * (cx3 - 3.0 * y * y * cx);
            // The flux row over G of the layer below.
            const double ratio = hi.g() / lo.g();
            at(r + 1, 2 * j) = k;
            at(r + 1, 2 * j + 1) = -k * decay(j);
            at(r + 1, 2 * j + 2) = -ratio * k * decay(j + 1);
            at(r + 1, 2 * j + 3) = ratio * k;
            rhs[r + 1] = 2.0 * big_i * y * cx * (lo.nu - ratio * hi.nu);
        }
        at(2 * n - 1, 2 * n - 2) = k;
        at(2 * n - 1, 2 * n - 1) = -k * decay(n - 1);
        rhs[2 * n - 1] = 2.0 * layers_[n - 1].nu * big_i * bounds_[n] * cx;
        auto x = linalg::solve_dense(std::move(mat), std::move(rhs), 2 * n);
        EXPECT_TRUE(x.has_value());
        for (std::size_t i = 0; i < n; ++i) {
            md.a.push_back((*x)[2 * i]);
            md.b.push_back((*x)[2 * i + 1]);
        }
        return md;
    }

    struct Integrals {
        double force = 0.0, moment = 0.0, energy = 0.0;
    };

    Integrals integrals() const {
        Integrals out;
        const double a = a_, big_i = eixx_, d = eixx_ * eiyy_;
        for (std::size_t i = 0; i < layers_.size(); ++i) {
            const double y0 = bounds_[i], y1 = bounds_[i + 1], h = y1 - y0, nu = layers_[i].nu, g = layers_[i].g();
            const double sy = (y1 * y1 - y0 * y0) / 2.0, syy = (y1 * y1 * y1 - y0 * y0 * y0) / 3.0;
            // The polynomial parts: tau_x ~ I (a² - x²), tau_y ~ -2 nu I x y.
            double fx = big_i * 4.0 * a * a * a / 3.0 * h;
            double x_tau_y = -2.0 * nu * big_i * (2.0 * a * a * a / 3.0) * sy;
            double y_tau_x = big_i * 4.0 * a * a * a / 3.0 * sy;
            double ex = big_i * big_i * 16.0 * std::pow(a, 5) / 15.0 * h;
            double ey = 4.0 * nu * nu * big_i * big_i * (2.0 * a * a * a / 3.0) * syy;
            for (const Mode& md : modes_) {
                const double k = md.k, s = md.sign, e = std::exp(-k * h), aa = md.a[i], bb = md.b[i];
                const double plain = (1.0 - e) / k;                                   // ∫ e^.. dy
                const double ja = (y1 / k - 1.0 / (k * k)) - e * (y0 / k - 1.0 / (k * k));  // ∫ y e^(k (y - y1))
                const double jb = (y0 / k + 1.0 / (k * k)) - e * (y1 / k + 1.0 / (k * k));  // ∫ y e^(-k (y - y0))
                const double squares = (aa * aa + bb * bb) * (1.0 - e * e) / (2.0 * k), cross = 2.0 * aa * bb * h * e;
                // ∫ k cos(k x) dx = 2 s, ∫ x k sin(k x) dx = 2 s / k, ∫ (a² - x²) k cos(k x) dx = 4 s / k²,
                // ∫ cos² = ∫ sin² = a over |x| <= a, the modes orthogonal.
                fx += 2.0 * s * (aa + bb) * plain;
                x_tau_y += 2.0 * s / k * (aa - bb) * plain;
                y_tau_x += 2.0 * s * (aa * ja + bb * jb);
                ex += 2.0 * big_i * 4.0 * s / (k * k) * (aa + bb) * plain + k * k * a * (squares + cross);
                ey += -4.0 * nu * big_i * 2.0 * s / k * (aa * ja - bb * jb) + k * k * a * (squares - cross);
            }
            out.force += g * fx / d;
            out.moment += g * (x_tau_y - y_tau_x) / d;
            out.energy += g * (ex + ey) / (d * d);
        }
        return out;
    }

    double a_;
    std::vector<Layer> layers_;
    double centroid_ = 0.0, scale_ = 0.0, eixx_ = 0.0, eiyy_ = 0.0;
    std::vector<double> bounds_;  // Y_0 ... Y_n from the centroid
    std::vector<Mode> modes_;
};

struct StripCase {
    std::string name;
    std::vector<LayeredStrip::Layer> layers;
    friend void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }
};

class LayeredStripUnderShear : public ::testing::TestWithParam<StripCase> {};

TEST_P(LayeredStripUnderShear, MatchesTheExactSolution) {
    const double a = 60.0, v = 1e5;
    const std::vector<LayeredStrip::Layer>& layers = GetParam().layers;
    const LayeredStrip exact(a, layers, 4000);
    // The series itself: its stresses carry the force.
    EXPECT_NEAR(exact.force(), 1.0, 1e-9);

    std::vector<MaterialRegion> regions;
    std::vector<double> sizes;
    double y = 0.0, depth = 0.0;
    for (const LayeredStrip::Layer& l : layers) depth += l.thickness;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const LayeredStrip::Layer& l = layers[i];
        regions.push_back(MaterialRegion{rect(-a, y, a, y + l.thickness), mat("layer" + std::to_string(i), l.e, l.nu, 355)});
        sizes.push_back(1.5);
        y += l.thickness;
    }
    const CompositeSolvedSection solved = analyze(section_of(regions), sizes);
    EXPECT_NEAR(solved.results.cy, exact.centroid(), 1e-9 * depth);
    // Integrals of the stresses converge much faster than the stresses at a point.
    const fea::WarpingResults& w = solved.warping;
    EXPECT_NEAR(w.y_se, exact.shear_centre_y(), 1e-5 * depth);
    EXPECT_NEAR(w.x_se, 0.0, 1e-5 * depth);
    EXPECT_NEAR(w.a_sx, exact.modulus_weighted_shear_area(), 1e-5 * w.a_sx);

    // The stresses across the middle and a quarter of the way to the side, on either side of
    // every interface and inside every layer; the corners where an interface meets a side,
    // where the stresses of materials of different ratios are not bounded, are kept away from.
    double tau_max = 0.0;
    for (const double x : {0.0, a / 2}) tau_max = std::fmax(tau_max, std::fabs(exact.stress(x, exact.centroid(), v).first));
    std::vector<Point> points;
    y = 0.0;
    for (const LayeredStrip::Layer& l : layers) {
        for (const double x : {0.0, -a / 2, a / 2, 0.8 * a}) {
            for (const double f : {0.02, 0.5, 0.98}) points.push_back({x, y + f * l.thickness});
        }
        y += l.thickness;
    }
    auto at = CompositeSolvedSection::stress_at(solved, stress::LoadCase{.vx = v}, points);
    ASSERT_TRUE(at.has_value()) << at.error().message();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto [zx, zy] = exact.stress(points[i].x, points[i].y, v);
        EXPECT_NEAR((*at)[i].point.sig_zx, zx, 2e-3 * tau_max) << points[i].x << ", " << points[i].y;
        EXPECT_NEAR((*at)[i].point.sig_zy, zy, 2e-3 * tau_max) << points[i].x << ", " << points[i].y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layers, LayeredStripUnderShear,
    ::testing::Values(StripCase{"stiff_without_poisson_under_soft", {{30.0, 200000.0, 0.0}, {50.0, 30000.0, 0.45}}},
                      StripCase{"ratios_the_other_way", {{30.0, 200000.0, 0.45}, {50.0, 30000.0, 0.0}}},
                      StripCase{"one_modulus", {{40.0, 200000.0, 0.0}, {40.0, 200000.0, 0.45}}},
                      StripCase{"steel_between_concrete", {{20.0, 30000.0, 0.2}, {10.0, 200000.0, 0.3}, {40.0, 30000.0, 0.2}}},
                      StripCase{"one_ratio", {{30.0, 200000.0, 0.3}, {50.0, 30000.0, 0.3}}}),
    [](const auto& info) { return info.param.name; });

// ---- The same section moved, turned, mirrored and listed in the other order ----

// The L of concrete-like and steel-like materials, as the moves take it.
std::vector<MaterialRegion> moved_l(const std::function<Geometry(const Geometry&)>& move, bool reversed) {
    std::vector<MaterialRegion> regions = l_regions(LCase{"", 0.0, 0.45, 30000});
    for (MaterialRegion& r : regions) r.geometry = move(r.geometry);
    if (reversed) std::swap(regions[0], regions[1]);
    return regions;
}

Geometry ok(Result<Geometry> g) {
    EXPECT_TRUE(g.has_value()) << g.error().message();
    return *g;
}

TEST(CompositeFlexure, PropertiesMoveWithTheSection) {
    const fea::WarpingResults w0 =
        analyze(section_of(moved_l([](const Geometry& g) { return g; }, false)), {4.0, 4.0}).warping;
    // A point (x, y) from the centroid, after the move.
    struct Move {
        std::string name;
        std::function<Geometry(const Geometry&)> geometry;
        std::function<Point(Point)> point;
        bool reversed;
    };
    const double turn = 30.0 * std::numbers::pi / 180.0, c = std::cos(turn), s = std::sin(turn);
    const std::vector<Move> moves{
        {"moved", [](const Geometry& g) { return ok(g.shift(1000.0, -700.0)); }, [](Point p) { return p; }, false},
        {"turned", [](const Geometry& g) { return ok(g.rotate(30.0, Point{-20.0, 55.0})); },
         [&](Point p) { return Point{c * p.x - s * p.y, s * p.x + c * p.y}; }, false},
        {"mirrored", [](const Geometry& g) { return ok(g.mirror(MirrorAxis::Y, 10.0)); },
         [](Point p) { return Point{-p.x, p.y}; }, false},
        {"reordered", [](const Geometry& g) { return g; }, [](Point p) { return p; }, true},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        const fea::WarpingResults w = analyze(section_of(moved_l(m.geometry, m.reversed)), {4.0, 4.0}).warping;
        const Point se = m.point({w0.x_se, w0.y_se}), st = m.point({w0.x_st, w0.y_st});
        EXPECT_NEAR(w.x_se, se.x, 1e-4);
        EXPECT_NEAR(w.y_se, se.y, 1e-4);
        EXPECT_NEAR(w.x_st, st.x, 1e-4);
        EXPECT_NEAR(w.y_st, st.y, 1e-4);
        EXPECT_NEAR(w.a_s11, w0.a_s11, 1e-6 * w0.a_s11);
        EXPECT_NEAR(w.a_s22, w0.a_s22, 1e-6 * w0.a_s22);
        EXPECT_NEAR(w.cw, w0.cw, 1e-6 * w0.cw);
        EXPECT_NEAR(w.j, w0.j, 1e-6 * w0.j);
    }
}

}  // namespace
