// The N-M diagrams: queries on a hand-made diagram, the stable sort and thinning, the plastic
// diagram's extreme and full-depth points against the hand block, the bounded-strain levels
// against the hand block and the bar-limited curvature, the NaN refusal and the independence of
// the number of workers.
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "rc_fixtures.hpp"
#include "tavrix/rc/nm_interaction.hpp"
#include "tavrix/rc/prestress.hpp"
#include "tavrix/rc/ultimate.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// C30/37 parabola-rectangle (f_cd 20, eps_c2 2, eps_cu2 3.5 per mille, n = 2): the full block at
// eps_cu2 has the mean stress 17/21 f_cd and its resultant 99/238 of the depth from the top.
constexpr double kFcd = 20.0, kEpsC2 = 0.002, kEpsCu2 = 0.0035;
constexpr double kFyd = 500.0 / 1.15, kEs = 200000.0;
constexpr double kB = 300.0, kH = 600.0;
const double kA16 = std::numbers::pi * 16 * 16 / 4, kA20 = std::numbers::pi * 20 * 20 / 4;
const double kA25 = std::numbers::pi * 25 * 25 / 4;

MomentInteraction hand_diagram() {
    MomentInteraction d;
    d.n = {-10.0, 0.0, 10.0, 20.0};
    d.m = {0.0, 5.0, 4.0, 0.0};
    return d;
}

// 300 x 600 on the origin's corner; four unconfined 20 mm bars at y = 60, two confined 16 mm
// bars at y = 540 (x = 75, 225) and an unconfined 16 mm bar between them.
ConcreteSection column(bool hardening = false) {
    ConcreteSection s = rect_section(kB, kH, concrete(30));
    for (double x : {60.0, 120.0, 180.0, 240.0}) add_bar(s, x, 60, kA20, b500(hardening));
    add_bar(s, 75, 540, kA16, b500(hardening), true);
    add_bar(s, 225, 540, kA16, b500(hardening), true);
    add_bar(s, 150, 540, kA16, b500(hardening));
    return s;
}

MomentInteraction plastic(const ConcreteSection& s, std::uint64_t n_points = 30, double theta = 0.0,
                          std::optional<std::span<const ResolvedTendon>> tendons = std::nullopt) {
    auto d = interaction::moment_interaction_inner(s, n_points, tendons, theta);
    EXPECT_TRUE(d.has_value()) << (d ? "" : d.error().message());
    return d ? *d : MomentInteraction{};
}

MomentInteraction bounded(const ConcreteSection& s, std::uint64_t n_points = 120, double theta = 0.0) {
    auto d = interaction::bounded_strain_interaction(s, n_points, theta);
    EXPECT_TRUE(d.has_value()) << (d ? "" : d.error().message());
    return d ? *d : MomentInteraction{};
}

// The index of the point whose axial force is nearest `n`.
std::size_t nearest(const MomentInteraction& d, double n) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < d.n.size(); ++i)
        if (std::fabs(d.n[i] - n) < std::fabs(d.n[best] - n)) best = i;
    return best;
}

// EN 1992-1-1 Fig. 3.8, inclined top branch: from f_yd at eps_yd to k f_yd at eps_uk (class B:
// k = 1.08, eps_uk = 5 per cent).
double hardened_stress(double eps) {
    const double eps_yd = kFyd / kEs;
    return kFyd + (1.08 * kFyd - kFyd) * (eps - eps_yd) / (0.05 - eps_yd);
}

// The parabola-rectangle block of width b whose top fibre is at strain e_t (<= eps_cu2) and
// whose neutral axis lies x below it: force (as a compression magnitude) and moment of that
// force about the neutral axis.
struct Block {
    double force, moment_about_axis;
};
Block block(double b, double x, double e_t) {
    // The parabola holds over the depth x_p = x eps_c2 / e_t from the axis, the plateau above.
    const double x_p = e_t <= kEpsC2 ? x : x * kEpsC2 / e_t;
    const double r = e_t <= kEpsC2 ? e_t / kEpsC2 : 1.0;  // strain ratio at the parabola's end
    // Over the parabola sigma = f_cd (2 r u / x_p - (r u / x_p)^2), u from the axis.
    const double f_par = kFcd * b * x_p * (r - r * r / 3);
    const double m_par = kFcd * b * x_p * x_p * (2 * r / 3 - r * r / 4);
    const double f_rect = kFcd * b * (x - x_p), m_rect = kFcd * b * (x * x - x_p * x_p) / 2;
    return {f_par + f_rect, m_par + m_rect};
}

// An independent strain-compatibility integration of a b x h rectangle (y from 0 at the bottom)
// and its bars, for planes whose strain eps0 + k y varies with y only: the concrete by Gauss
// points on the pieces between the strains 0 and -eps_c2, where the parabola-rectangle law of
// EN 1992-1-1 3.1.7 (n = 2, up to C50/60) is a polynomial; the bars elastic-perfectly plastic at
// E_s = 200 GPa and f_yd, an unconfined bar carrying no compression. Moments about the centroid
// h / 2, in the sense of a compression at the top: m = -int sigma (y - h / 2).
struct Layer {
    double y, area;
    bool confined;
};
struct Rectangle {
    double b, h, f_cd;
    std::vector<Layer> bars;
    double eps_ud = 0.045;  // every bar's usable strain, for the bounded-strain family

    // The same section turned upside down: its compression at the top is the original's at the
    // bottom (theta = pi), and the moment keeps the sense of that compression.
    Rectangle flipped() const {
        Rectangle r = *this;
        for (Layer& l : r.bars) l.y = h - l.y;
        return r;
    }

    std::pair<double, double> forces(double e0, double k) const {
        const auto sigma_c = [&](double e) {
            if (e >= 0.0) return 0.0;
            if (e <= -kEpsC2) return -f_cd;
            const double r = 1.0 + e / kEpsC2;
            return -f_cd * (1.0 - r * r);
        };
        // Break points of the law across the depth.
        std::vector<double> cuts{0.0, h};
        if (k != 0.0)
            for (const double e : {0.0, -kEpsC2}) {
                const double y = (e - e0) / k;
                if (y > 0.0 && y < h) cuts.push_back(y);
            }
        std::sort(cuts.begin(), cuts.end());
        static const double g[3] = {-std::sqrt(0.6), 0.0, std::sqrt(0.6)}, w[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
        double n = 0.0, m = 0.0;
        for (std::size_t p = 0; p + 1 < cuts.size(); ++p) {
            const double mid = (cuts[p] + cuts[p + 1]) / 2, half = (cuts[p + 1] - cuts[p]) / 2;
            for (int q = 0; q < 3; ++q) {
                const double y = mid + half * g[q], f = sigma_c(e0 + k * y) * b * half * w[q];
                n += f;
                m -= f * (y - h / 2);
            }
        }
        for (const Layer& l : bars) {
            const double e = e0 + k * l.y;
            const double sigma = (!l.confined && e < 0.0) ? 0.0 : std::clamp(kEs * e, -kFyd, kFyd);
            n += sigma * l.area;
            m -= sigma * l.area * (l.y - h / 2);
        }
        return {n, m};
    }

    // The moment of the family's plane whose force is n, the planes parametrised by t and their
    // force monotone in t over [lo, hi]; nothing when n lies outside.
    template <class Plane>
    std::optional<double> on_family(double n, double lo, double hi, Plane&& plane) const {
        const auto f = [&](double t) {
            const auto [e0, k] = plane(t);
            return forces(e0, k).first - n;
        };
        if (f(lo) * f(hi) > 0.0) return std::nullopt;
        for (int i = 0; i < 200; ++i) {
            const double mid = (lo + hi) / 2;
            (f(lo) * f(mid) <= 0.0 ? hi : lo) = mid;
        }
        const auto [e0, k] = plane((lo + hi) / 2);
        return forces(e0, k).second;
    }

    // Domain C: the planes about the height h eps_c2 / eps_cu2 at -eps_c2, from the B/C boundary
    // to the uniform strain. Near the uniform strain a confined bar above the pivot may make the
    // force run past the uniform one and back: the root is sought from the boundary's side.
    std::optional<double> domain_c(double n) const {
        const double y_c = h * kEpsC2 / kEpsCu2, k_bc = -kEpsCu2 / h;
        const auto plane = [&](double k) { return std::pair{-kEpsC2 - k * y_c, k}; };
        constexpr int kScan = 400;
        for (int i = 0; i < kScan; ++i) {
            const double a = k_bc * (1.0 - double(i) / kScan), c = k_bc * (1.0 - double(i + 1) / kScan);
            const auto f = [&](double k) { return forces(plane(k).first, k).first - n; };
            if (f(a) * f(c) <= 0.0) return on_family(n, a, c, plane);
        }
        return std::nullopt;
    }

    // The plastic family (steel unbounded): domain B, -eps_cu2 at the top and the neutral axis at
    // depth x, then domain C.
    std::optional<double> plastic_moment(double n) const {
        const auto plane = [&](double x) { return std::pair{kEpsCu2 * (h - x) / x, -kEpsCu2 / x}; };
        if (n >= forces(plane(h).first, plane(h).second).first) return on_family(n, 1e-9 * h, h, plane);
        return domain_c(n);
    }

    // The bounded-strain family: zero strain at the level l above the bottom and the largest
    // curvature that keeps the top within eps_cu2 and every bar within eps_ud, then domain C.
    std::optional<double> bounded_moment(double n) const {
        const auto plane = [&](double l) {
            double o = l < h ? kEpsCu2 / (h - l) : std::numeric_limits<double>::infinity();
            for (const Layer& b : bars)
                if (std::fabs(l - b.y) > 1e-9) o = std::fmin(o, eps_ud / std::fabs(l - b.y));
            return std::pair{o * l, -o};
        };
        if (n >= forces(plane(0.0).first, plane(0.0).second).first) return on_family(n, 0.0, 1000 * h, plane);
        return domain_c(n);
    }
};

}  // namespace

namespace {

// The reach of the section's ultimate moments at force n from the gross centroid along the
// direction (u_x, u_y), read on a biaxial diagram of 720 orientations (its chords lie inside the
// boundary by a few 1e-4 of the peak at most); nothing where the ray does not meet it.
std::optional<double> dense_reach(const ConcreteSection& s, double n, double u_x, double u_y,
                                  std::optional<std::span<const ResolvedTendon>> tendons = std::nullopt) {
    const auto d = interaction::biaxial_inner(s, 720, tendons, n);
    if (!d || !d->point_in_diagram(d->centre_m_x, d->centre_m_y)) return std::nullopt;
    return d->ray_boundary(u_x, u_y);
}

}  // namespace

TEST(NmDiagramQueries, CapacityInterpolatesWithinTheAxialRangeAndIsZeroOutside) {
    const MomentInteraction d = hand_diagram();
    EXPECT_EQ(d.capacity(-10.0), 0.0);
    EXPECT_NEAR(d.capacity(-5.0), 2.5, 1e-15);
    EXPECT_EQ(d.capacity(0.0), 5.0);
    EXPECT_NEAR(d.capacity(5.0), 4.5, 1e-15);
    EXPECT_NEAR(d.capacity(15.0), 2.0, 1e-15);
    EXPECT_EQ(d.capacity(-10.5), 0.0);
    EXPECT_EQ(d.capacity(20.5), 0.0);
    EXPECT_TRUE(std::isnan(d.capacity(kNaN)));
    MomentInteraction one;
    one.n = {0.0};
    one.m = {3.0};
    EXPECT_EQ(one.capacity(0.0), 0.0);
    // A segment of equal forces takes its first moment.
    MomentInteraction flat;
    flat.n = {0.0, 0.0, 1.0};
    flat.m = {7.0, 9.0, 1.0};
    EXPECT_EQ(flat.capacity(0.0), 7.0);
}

TEST(NmDiagramQueries, MarginUtilisationAndMembership) {
    const MomentInteraction d = hand_diagram();
    EXPECT_NEAR(d.delta_m(5.0, -3.0), 3.0 - 4.5, 1e-15);
    EXPECT_NEAR(d.utilization(5.0, -3.0), 3.0 / 4.5, 1e-15);
    EXPECT_EQ(d.utilization(5.0, 0.0), 0.0);
    // Outside the axial range (or at an end, capacity 0): 0 for m = 0, +inf otherwise.
    for (double n : {-20.0, 20.0, 30.0}) {
        EXPECT_EQ(d.delta_m(n, 0.0), 0.0) << n;
        EXPECT_EQ(d.delta_m(n, 1.0), kInf) << n;
        EXPECT_EQ(d.utilization(n, 0.0), 0.0) << n;
        EXPECT_EQ(d.utilization(n, -1.0), kInf) << n;
    }
    EXPECT_TRUE(d.point_in_diagram(5.0, -4.5));
    EXPECT_FALSE(d.point_in_diagram(5.0, 4.6));
    EXPECT_TRUE(d.point_in_diagram(0.0, 0.0));
    // Outside the range only |m| <= 1e-9 M_max passes, M_max = 5.
    EXPECT_TRUE(d.point_in_diagram(30.0, 0.0));
    EXPECT_TRUE(d.point_in_diagram(30.0, 4e-9));
    EXPECT_FALSE(d.point_in_diagram(30.0, 6e-9));
    EXPECT_TRUE(MomentInteraction{}.point_in_diagram(1.0, 0.0));
    EXPECT_FALSE(MomentInteraction{}.point_in_diagram(1.0, 1e-300));
}

TEST(NmDiagramAssembly, StableSortKeepsTheFirstPointOfEveryCluster) {
    auto d = interaction::sorted_diagram({{5, 1}, {-3, 2}, {5 + 1e-6, 3}, {-3, 4}, {1e9, 5}, {1e9 + 100, 6},
                                          {1e9 + 2001, 7}, {1e9 + 1999, 8}});
    ASSERT_TRUE(d.has_value());
    // -3 twice: the first created survives; 5 + 1e-6 lies within (5 + 5 + 1) 1e-6 of 5; near
    // 1e9 the tolerance is about 2000 N: +100 and +1999 go, +2001 stays.
    EXPECT_EQ(d->n, (std::vector<double>{-3, 5, 1e9, 1e9 + 2001}));
    EXPECT_EQ(d->m, (std::vector<double>{2, 1, 5, 7}));
    EXPECT_TRUE(interaction::sorted_diagram({})->n.empty());
}

TEST(NmDiagramAssembly, AForceThatIsNotANumberIsReportedNotSorted) {
    auto d = interaction::sorted_diagram({{1, 1}, {kNaN, 2}, {0, 3}});
    ASSERT_FALSE(d.has_value());
    EXPECT_EQ(d.error().message(),
              "singular warping system: interaction diagram point with an axial force that is not a number");
    // An orientation that is not a number, which would make every sweep point's force NaN, is
    // refused by name before any sweep.
    for (const auto& r : {interaction::moment_interaction_inner(column(), 30, std::nullopt, kNaN),
                          interaction::bounded_strain_interaction(column(), 30, kNaN)}) {
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message(), "unsupported operation: orientation theta must be a finite number, got NaN");
    }
    // A bar whose position is not a number is refused before any sweep.
    ConcreteSection s = column();
    add_bar(s, kNaN, 300, kA16, b500());
    const std::string refused =
        "unsupported operation: bar " + std::to_string(s.bars.size() - 1) + " position must be a finite point, got (NaN, 300)";
    for (const auto& r : {interaction::moment_interaction_inner(s, 30, std::nullopt, 0.0),
                          interaction::bounded_strain_interaction(s, 30, 0.0)}) {
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message(), refused);
    }
}

TEST(PlasticDiagram, CompressionPointIsTheSquashLoadOfTheGrossAreaAndTheConfinedBars) {
    // A 100 x 100 hole: the gross area is the outer contour less the hole.
    ConcreteSection s = column();
    s.holes.push_back(rect_points(100, 250, 200, 350));
    const MomentInteraction d = plastic(s);
    // Uniform -eps_c2: concrete at f_cd, confined bars elastic at E_s eps_c2 = 400 MPa, the
    // unconfined ones carry nothing.
    const double squash = -kFcd * (kB * kH - 100 * 100) - 2 * kA16 * kEs * kEpsC2;
    EXPECT_NEAR(d.n.front(), squash, 1e-9 * -squash);
    // The hole keeps the centroid at (150, 300); the confined bars, 240 mm above it, bend the
    // section the way the family does (compression on the side of largest y).
    const double m = 2 * kA16 * kEs * kEpsC2 * 240;
    EXPECT_NEAR(d.m.front(), m, 1e-9 * m);
}

TEST(PlasticDiagram, TensionPointAtTheGoverningUsableStrainOrAtYield) {
    const double sum_as = 4 * kA20 + 3 * kA16;
    // Horizontal top branches: no usable-strain limit, the bars taken to eps_yd; the most
    // tensile point of the diagram.
    MomentInteraction d = plastic(column());
    EXPECT_NEAR(d.n.back(), sum_as * kFyd, 1e-9 * sum_as * kFyd);
    // Its moment about the centroid: the four 20 mm bars 240 mm below it pull harder than the
    // three 16 mm bars 240 mm above, the family's way.
    const auto moment = [](double bottom, double top) { return 240.0 * (bottom - top); };
    double m = moment(4 * kA20 * kFyd, 3 * kA16 * kFyd);
    EXPECT_NEAR(d.m.back(), m, 1e-9 * m);
    // Inclined branches: every bar at eps_ud = 0.9 eps_uk = 4.5 per cent. The shallow blocks
    // strain the bottom bars far beyond it (unbounded) and pass the tension point, so it is
    // found by its force.
    d = plastic(column(true));
    double expected = sum_as * hardened_stress(0.045);
    std::size_t i = nearest(d, expected);
    EXPECT_NEAR(d.n[i], expected, 1e-9 * expected);
    m = moment(4 * kA20, 3 * kA16) * hardened_stress(0.045);
    EXPECT_NEAR(d.m[i], m, 1e-9 * m);
    // An explicit usable strain of 2 per cent on a horizontal-branch bar governs the others.
    ConcreteSection mixed = column(true);
    mixed.bars[6].steel = b500().with_eps_ud(0.02).value();
    d = plastic(mixed);
    expected = (4 * kA20 + 2 * kA16) * hardened_stress(0.02) + kA16 * kFyd;
    i = nearest(d, expected);
    EXPECT_NEAR(d.n[i], expected, 1e-9 * expected);
    m = moment(4 * kA20 * hardened_stress(0.02), 2 * kA16 * hardened_stress(0.02) + kA16 * kFyd);
    EXPECT_NEAR(d.m[i], m, 1e-9 * m);
}

TEST(PlasticDiagram, WithoutBarsTheTensionPointComesFromTheResolvedTendonsOrIsAbsent) {
    ConcreteSection s = rect_section(kB, kH, concrete(30));
    add_tendon(s, 150, 80, 600, y1860());
    // No bar, tendons carrying nothing: the most tensile point is the shallowest block,
    // x = 0.02 h, whose force is -17/21 f_cd b x.
    MomentInteraction d = plastic(s, 0);
    EXPECT_EQ(d.n.size(), 11u);  // 8 depths, 2 planes of domain C and the compression point
    EXPECT_NEAR(d.n.back(), -17.0 / 21.0 * kFcd * kB * 0.02 * kH, 1e-9 * kFcd * kB * kH);
    EXPECT_GT(d.m.back(), 0.0);
    // Resolved at 1000 MPa, fully bonded: eps_t = eps_ud - pre, the strand at eps_ud = 2 per cent
    // on its horizontal top, f_p01k / 1.15.
    auto state = PrestressState::uniform(1, 1000.0, 1.0);
    const auto resolved = resolve(s, *state);
    d = plastic(s, 0, 0.0, std::span<const ResolvedTendon>(resolved));
    EXPECT_EQ(d.n.size(), 12u);
    EXPECT_NEAR(d.n.back(), 600 * 1600 / 1.15, 1e-9 * 600 * 1600);
    // The strand, 220 mm below the centroid, bends the section the family's way.
    EXPECT_NEAR(d.m.back(), 600 * 1600 / 1.15 * 220, 1e-9 * 600 * 1600 * 220);
}

TEST(PlasticDiagram, FullDepthPointIsTheHandBlockWithTheConfinedBarsAboutTheGrossCentroid) {
    const ConcreteSection s = column();
    // x = h: -eps_cu2 at y = 600, zero at y = 0. The 20 mm bars at y = 60 are compressed and
    // unconfined; the confined 16 mm bars at y = 540 are at -3.15 per mille, beyond yield. The
    // moments about the gross centroid (150, 300): the block acts at x = 150, the two bars
    // symmetrically about it.
    const double f_c = 17.0 / 21.0 * kFcd * kB * kH, y_c = kH - 99.0 / 238.0 * kH;
    const double f_s = 2 * kA16 * kFyd;
    ASSERT_GT(kEpsCu2 * 540 / kH, kFyd / kEs);
    const double n = -f_c - f_s;
    const double m_x = -f_c * (y_c - 300) - f_s * (540 - 300), m_y = 0.0;
    for (std::uint64_t points : {0u, 30u, 57u}) {
        const MomentInteraction d = plastic(s, points);
        EXPECT_GT(d.n.size(), std::max<std::uint64_t>(points, 8) + 2) << points;
        const std::size_t i = nearest(d, n);
        // Planes of domain C lie between it and the compression point.
        EXPECT_GT(i, 1u);
        EXPECT_NEAR(d.n[i], n, 1e-9 * -n);
        EXPECT_NEAR(d.m[i], std::hypot(m_x, m_y), 1e-9 * std::hypot(m_x, m_y));
    }
}

TEST(PlasticDiagram, DepthsRiseGeometricallyFromTwoHundredthsOfTheDepthToTheFullDepth) {
    // A plain rectangle: point k is the full block at eps_cu2 over x_k = h 50^(k / 7 - 1), force
    // 17/21 f_cd b x_k at 99/238 x_k below the top, moment about the gross centroid (150, 300).
    // Sorted by force: the squash load, two planes of domain C, then k = 7 down to 0.
    const ConcreteSection s = rect_section(kB, kH, concrete(30));
    const MomentInteraction d = plastic(s, 8);
    ASSERT_EQ(d.n.size(), 11u);
    EXPECT_NEAR(d.n[0], -kFcd * kB * kH, 1e-9 * kFcd * kB * kH);
    for (int k = 0; k < 8; ++k) {
        const double x = kH * std::pow(50.0, k / 7.0 - 1.0);
        const double f = 17.0 / 21.0 * kFcd * kB * x, y = kH - 99.0 / 238.0 * x;
        const std::size_t i = 10 - static_cast<std::size_t>(k);
        EXPECT_NEAR(d.n[i], -f, 1e-9 * f) << k;
        EXPECT_NEAR(d.m[i], f * std::fabs(y - 300.0), 1e-9 * f * kH) << k;
    }
}

TEST(PlasticDiagram, EveryPointIsTheUltimateStateAtItsForceWithTheSteelWithinItsUsableStrain) {
    // An explicit usable strain of 1 % on the horizontal branch, then the inclined branch: the
    // planes of the shallow depths would strain the bottom bars far past it. Each interior point is
    // then the pivot-A plane about them, the one ultimate bending finds at its force, and its
    // moment is about the gross centroid (150, 300); the diagram ends at the uniform strain at
    // the limit. Turned to theta = 0.5 the bars are not symmetric about the plane: each point is
    // the section's reach at its force along (-cos 0.5, sin 0.5), as a dense biaxial diagram reads
    // it, and the diagram ends before the uniform tension, whose moment lies off that line.
    for (const bool hardening : {false, true}) {
        ConcreteSection s = column(hardening);
        for (Bar& b : s.bars) b.steel = hardening ? b500(true) : b500().with_eps_ud(0.01).value();
        const double eps_ud = hardening ? b500(true).eps_ud : 0.01;
        double tension = 0.0;
        for (const Bar& b : s.bars) tension += b.area * b.steel.stress(eps_ud);
        for (const double theta : {0.0, 0.5}) {
            const MomentInteraction d = plastic(s, 30, theta);
            ASSERT_GE(d.n.size(), 3u);
            if (theta == 0.0) EXPECT_NEAR(d.n.back(), tension, 1e-12 * tension);
            else EXPECT_LT(d.n.back(), tension);
            const double peak = *std::max_element(d.m.begin(), d.m.end());
            for (std::size_t i = 1; i + 1 < d.n.size(); ++i) {
                EXPECT_LT(d.n[i - 1], d.n[i]);
                if (theta == 0.0) {
                    const auto u = ultimate::ultimate_bending_inner(s, std::nullopt, theta, d.n[i]);
                    ASSERT_TRUE(u.has_value()) << u.error().message();
                    const double want = std::hypot(u->m_x - 300.0 * u->n, u->m_y - 150.0 * u->n);
                    EXPECT_NEAR(d.m[i], want, 1e-8 * want) << hardening << " " << theta << " " << i;
                } else if (const auto reach = dense_reach(s, d.n[i], -std::cos(theta), std::sin(theta))) {
                    // The polygon's chords lie within a few 1e-4 of the peak of the boundary, where
                    // its vertices spread along a flat stretch of it.
                    EXPECT_NEAR(d.m[i], *reach, 5e-4 * peak) << hardening << " " << theta << " " << i;
                }
            }
        }
    }
}

TEST(PlasticDiagram, ABondedTendonIsKeptWithinItsUsableStrainToo) {
    // A strand resolved at 1000 MPa reaches eps_ud = 2 per cent at a concrete strain of eps_ud
    // less its pre-strain: the shallow planes would pass it; they turn about it instead, and each
    // interior point is the ultimate state with the same tendons at its force.
    ConcreteSection s = rect_section(kB, kH, concrete(30));
    add_tendon(s, 150, 80, 600, y1860());
    const auto state = PrestressState::uniform(1, 1000.0, 1.0);
    const std::vector<ResolvedTendon> resolved = resolve(s, *state);
    const std::span<const ResolvedTendon> tendons(resolved);
    const MomentInteraction d = plastic(s, 30, 0.0, tendons);
    ASSERT_GE(d.n.size(), 3u);
    for (std::size_t i = 1; i + 1 < d.n.size(); ++i) {
        const auto u = ultimate::ultimate_bending_inner(s, tendons, 0.0, d.n[i]);
        ASSERT_TRUE(u.has_value()) << u.error().message();
        const double want = std::hypot(u->m_x - 300.0 * u->n, u->m_y - 150.0 * u->n);
        EXPECT_NEAR(d.m[i], want, 1e-8 * want) << i;
    }
    EXPECT_EQ(ultimate::ultimate_bending_inner(s, tendons, 0.0, d.n[d.n.size() - 2]).value().pivot, Pivot::A);
}

TEST(PlasticDiagram, OfTendonsWithDifferentPreStrainsTheFirstToReachItsLimitGoverns) {
    // 1000 x 800 about the origin, C40/50, two bonded strands of 200 mm2: the deeper at y = -350
    // tensioned to 900 MPa, the shallower at y = -300 to 1350 MPa. At a shallow depth the deeper
    // one strains most against its limit, but the shallower has less strain left
    // (2 % - 1350 / 195000) and passes 2 % first as the plane turns about the neutral axis: each
    // interior point must be the ultimate state at its force, both tendons within 2 %. A third
    // strand held at 1380 MPa whatever the section does (no participation) is strained by
    // nothing the section does and limits no plane, though its pre-strain is the largest.
    ConcreteSection s = section(rect_points(-500, -400, 500, 400), concrete(40));
    add_tendon(s, 0.0, -350.0, 200.0, y1860());
    add_tendon(s, 0.0, -300.0, 200.0, y1860());
    add_tendon(s, 100.0, -380.0, 150.0, y1860());
    const double e_p = 195000.0;
    const std::vector<ResolvedTendon> resolved{{900.0 / e_p, 1.0, 1.0}, {1350.0 / e_p, 1.0, 1.0}, {1380.0 / e_p, 0.0, 1.0}};
    const std::span<const ResolvedTendon> tendons(resolved);
    const MomentInteraction d = plastic(s, 30, 0.0, tendons);
    ASSERT_GE(d.n.size(), 3u);
    bool pivot_a = false;
    for (std::size_t i = 1; i + 1 < d.n.size(); ++i) {
        const auto u = ultimate::ultimate_bending_inner(s, tendons, 0.0, d.n[i]);
        ASSERT_TRUE(u.has_value()) << u.error().message();
        for (std::size_t t = 0; t < 2; ++t)
            EXPECT_LE(resolved[t].pre_strain + u->plane.at(s.tendons[t].x, s.tendons[t].y), 0.02 * (1 + 1e-12));
        pivot_a = pivot_a || u->pivot == Pivot::A;
        // The third strand lies off the plane x = 0: each point is the section's reach at its
        // force along -m_x from the gross centroid, the origin, as a dense biaxial diagram reads it.
        if (const auto reach = dense_reach(s, d.n[i], -1.0, 0.0, tendons)) {
            EXPECT_NEAR(d.m[i], *reach, 5e-4 * *std::max_element(d.m.begin(), d.m.end())) << i;
        }
    }
    EXPECT_TRUE(pivot_a);
    // Pure tension: the uniform strain at which the shallower strand reaches its limit, whose
    // moment, of the off-plane strand, lies off the line: the diagram ends short of it.
    EXPECT_LT(d.n.back(), s.tendons[0].strand.stress(0.02 - 1350.0 / e_p + 900.0 / e_p) * 200.0 +
                              s.tendons[1].strand.stress(0.02) * 200.0 + 1380.0 * 150.0);
}

TEST(PlasticDiagram, TurnedNeutralAxisAndTheBoxGirderUsesTheLawsStrain) {
    // theta = pi / 2 compresses the side of smallest x: a full-depth block across the 300 mm width,
    // its force at x = 99/238 b, its moment about the gross centroid (150, 300).
    const ConcreteSection plain = rect_section(kB, kH, concrete(30));
    const MomentInteraction d = plastic(plain, 8, std::numbers::pi / 2);
    const double f_c = 17.0 / 21.0 * kFcd * kH * kB, x_c = 99.0 / 238.0 * kB;
    const std::size_t i = nearest(d, -f_c);
    EXPECT_NEAR(d.n[i], -f_c, 1e-9 * f_c);
    EXPECT_NEAR(d.m[i], f_c * (150.0 - x_c), 1e-9 * f_c * 300);
    // A box girder's ultimate strain is capped for ultimate bending, not in this diagram.
    ConcreteSection box = column();
    box.section_type.kind = SectionType::Kind::BoxGirder;
    const MomentInteraction normal = plastic(column()), capped = plastic(box);
    EXPECT_EQ(normal.n, capped.n);
    EXPECT_EQ(normal.m, capped.m);
}

TEST(BoundedStrainDiagram, PlainRectangleLevelsAreTheHandBlockAboutTheCentroid) {
    const ConcreteSection s = rect_section(kB, kH, concrete(30));
    // 8 levels l_k = k 750 / 7 from y = 0: k = 6 and 7 lie above the top and are dropped; the
    // rest put -eps_cu2 at the top over a depth 600 - l_k. Between the squash load and the
    // full-depth block, two planes of domain C, each the family's state at its own force (the
    // independent integration of the rectangle); then the uniform -eps_c2 point; no bar, no
    // tension point.
    std::vector<std::pair<double, double>> hand;
    for (int k = 0; k < 6; ++k) {
        const double x = kH - k * 750.0 / 7.0, f = 17.0 / 21.0 * kFcd * kB * x;
        hand.emplace_back(-f, f * (kH - 99.0 / 238.0 * x - kH / 2));
    }
    const MomentInteraction d = bounded(s, 0);
    ASSERT_EQ(d.n.size(), hand.size() + 3);
    EXPECT_NEAR(d.n[0], -kFcd * kB * kH, 1e-9 * kFcd * kB * kH);
    EXPECT_NEAR(d.m[0], 0.0, 1e-9 * kFcd * kB * kH * kH);
    const Rectangle plain{kB, kH, kFcd, {}};
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_LT(d.n[0], d.n[i]);
        EXPECT_LT(d.n[i], hand.front().first);
        EXPECT_NEAR(d.m[i], plain.bounded_moment(d.n[i]).value(), 1e-9 * kFcd * kB * kH * kH) << i;
    }
    for (std::size_t i = 0; i < hand.size(); ++i) {
        EXPECT_NEAR(d.n[i + 3], hand[i].first, 1e-9 * kFcd * kB * kH) << i;
        EXPECT_NEAR(d.m[i + 3], hand[i].second, 1e-9 * kFcd * kB * kH * kH) << i;
    }
    // The block at full depth is the hand block at level 0 whatever the count.
    const MomentInteraction fine = bounded(s, 120);
    const double full = -17.0 / 21.0 * kFcd * kB * kH;
    EXPECT_NEAR(fine.n[nearest(fine, full)], full, 1e-9 * kFcd * kB * kH);
}

TEST(BoundedStrainDiagram, ABarBelowLimitsTheCurvatureNearTheTop) {
    ConcreteSection s = rect_section(kB, kH, concrete(30));
    add_bar(s, 150, 60, kA25, b500());
    // Level 90 of 120: l = 90 * 750 / 119 = 567.2 mm. The concrete alone would allow
    // eps_cu2 / (600 - l), the bar eps_ud / (l - 60) with eps_ud = 4.5 per cent, which governs.
    const double level = 90 * 750.0 / 119.0, x = kH - level;
    const double o = 0.045 / (level - 60);
    ASSERT_LT(o, kEpsCu2 / x);
    const Block c = block(kB, x, o * x);
    // Forces: the concrete's resultant M / F above the level, the bar at f_yd (horizontal branch,
    // strain 4.5 per cent); moments about the centroid (150, 300).
    const double f_s = kA25 * kFyd;
    const double n = -c.force + f_s;
    const double m = -c.force * (level + c.moment_about_axis / c.force - 300) + f_s * (60 - 300);
    const MomentInteraction d = bounded(s, 120);
    const std::size_t i = nearest(d, n);
    EXPECT_NEAR(d.n[i], n, 1e-9 * kFcd * kB * kH);
    EXPECT_NEAR(d.m[i], std::fabs(m), 1e-9 * std::fabs(m));
}

TEST(BoundedStrainDiagram, ExtremePointsCarryTheUniformStateMomentAboutTheCentroid) {
    ConcreteSection s = rect_section(kB, kH, concrete(30));
    add_bar(s, 150, 540, kA25, b500(), true);
    const MomentInteraction d = bounded(s, 30);
    // Uniform -eps_c2: the confined bar at 400 MPa, 240 mm above the centroid; the concrete's
    // force acts at the centroid.
    const double f_bar = kA25 * kEs * kEpsC2;
    EXPECT_NEAR(d.n.front(), -kFcd * kB * kH - f_bar, 1e-9 * kFcd * kB * kH);
    EXPECT_NEAR(d.m.front(), f_bar * 240, 1e-9 * f_bar * 240);
    // Uniform eps_ud = 4.5 per cent: the bar alone at f_yd, in tension above the centroid: it
    // bends the section the other way than the family (compression on the side of largest y).
    EXPECT_NEAR(d.n.back(), kA25 * kFyd, 1e-9 * kA25 * kFyd);
    EXPECT_NEAR(d.m.back(), -kA25 * kFyd * 240, 1e-9 * kA25 * kFyd * 240);
}

TEST(NmDiagrams, OneWorkerGivesTheSameDiagramsBitForBit) {
    ConcreteSection s = section({{0, 0}, {400, 0}, {400, 150}, {150, 150}, {150, 600}, {0, 600}}, concrete(35));
    add_bar(s, 40, 40, 314, b500(true));
    add_bar(s, 360, 40, 314, b500(true), true);
    add_bar(s, 110, 560, 201, b500(true));
    const MomentInteraction all_p = plastic(s, 300, 0.4), all_b = bounded(s, 300, 0.4);
    MomentInteraction one_p, one_b;
    {
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, 1);
        one_p = plastic(s, 300, 0.4);
        one_b = bounded(s, 300, 0.4);
    }
    for (const auto& [one, all] : {std::pair{&one_p, &all_p}, std::pair{&one_b, &all_b}}) {
        ASSERT_EQ(one->n.size(), all->n.size());
        ASSERT_GT(one->n.size(), 100u);
        EXPECT_EQ(std::memcmp(one->n.data(), all->n.data(), one->n.size() * sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(one->m.data(), all->m.data(), one->m.size() * sizeof(double)), 0);
    }
}

TEST(NmDiagrams, AnAbsurdPointCountIsRefused) {
    for (const auto& r : {interaction::moment_interaction_inner(column(), 1'000'001, std::nullopt, 0.0),
                          interaction::bounded_strain_interaction(column(), 5'000'000, 0.0)}) {
        ASSERT_FALSE(r.has_value());
        EXPECT_TRUE(r.error().message().starts_with("unsupported operation: n_points "));
        EXPECT_TRUE(r.error().message().ends_with(" exceeds the supported maximum 1000000"));
    }
    // 1000 depths, the two uniform points and up to 166 planes of domain C.
    const std::size_t size = plastic(column(), 1'000'000 / 1000).n.size();
    EXPECT_GT(size, 1002u);
    EXPECT_LE(size, 1168u);
}

namespace {

// 300 x 500, C50/60 (f_cd 33.3), three 25 mm bars 50 mm above the soffit and two 14 mm bars 50 mm
// below the top, all confined: more steel on one side, the everyday beam. Turned by `theta` = 0
// or pi as a section and as the independent rectangle.
struct Unsymmetric {
    ConcreteSection section;
    Rectangle rectangle;
};
Unsymmetric unsymmetric(double theta) {
    const double a25 = std::numbers::pi * 25 * 25 / 4, a14 = std::numbers::pi * 14 * 14 / 4;
    Unsymmetric u{rect_section(300, 500, concrete(50)), Rectangle{300, 500, 50.0 / 1.5, {}}};
    for (const double x : {50.0, 150.0, 250.0}) add_bar(u.section, x, 50, a25, b500(), true);
    for (const double x : {50.0, 250.0}) add_bar(u.section, x, 450, a14, b500(), true);
    u.rectangle.bars = {{50, 3 * a25, true}, {450, 2 * a14, true}};
    if (theta != 0.0) u.rectangle = u.rectangle.flipped();
    return u;
}

// Reads a diagram against its family's moment at forces across its range: a capacity never
// above the family by more than 2 % of the diagram's peak, and (away from `jump`, the forces just
// above the compression point where the family's moment leaps) never below it by more than 3 %
// (the chords of the 30 plastic depths near the balanced point); a moment 3 % of the peak above
// the family read outside, 4 % below read inside unless it lies short of the opposite family's
// reach (`opposite`, in the family's sense: the section then carries that moment of the force at
// its centroid only from that size on), and where the family bends the other way nothing of its
// sense read inside.
template <class Family, class Opposite>
void reads_its_family(const MomentInteraction& d, Family&& family, Opposite&& opposite, double jump,
                      const std::string& what) {
    double peak = 0.0;
    for (const double m : d.m) peak = std::fmax(peak, m);
    ASSERT_GT(peak, 0.0) << what;
    const double lo = d.n.front(), hi = d.n.back();
    int read = 0;
    for (int i = 1; i < 400; ++i) {
        const double n = lo + (hi - lo) * i / 400.0;
        const std::optional<double> m = family(n);
        if (!m) continue;
        ++read;
        const double cap = d.capacity(n);
        EXPECT_LE(cap, *m + 0.02 * peak) << what << " n = " << n;
        if (n > lo + jump) {
            EXPECT_GE(cap, *m - 0.03 * peak) << what << " n = " << n;
        }
        if (const double out = *m + 0.03 * peak; out > 0.0) {
            EXPECT_GT(d.utilization(n, out), 1.0) << what << " n = " << n;
            EXPECT_FALSE(d.point_in_diagram(n, out)) << what << " n = " << n;
        }
        const std::optional<double> near = opposite(n);
        if (const double in = *m - 0.04 * peak; in > 0.0 && n > lo + jump && near && in > *near + 0.04 * peak) {
            EXPECT_LE(d.utilization(n, in), 1.0) << what << " n = " << n;
            EXPECT_TRUE(d.point_in_diagram(n, in)) << what << " n = " << n;
        }
        if (near && *near > 0.04 * peak) {
            EXPECT_EQ(d.utilization(n, *near - 0.04 * peak), kInf) << what << " n = " << n;
            EXPECT_FALSE(d.point_in_diagram(n, *near - 0.04 * peak)) << what << " n = " << n;
        }
        if (*m < -0.02 * peak) {
            EXPECT_EQ(d.utilization(n, 1.0), kInf) << what << " n = " << n;
            EXPECT_FALSE(d.point_in_diagram(n, 1.0)) << what << " n = " << n;
        }
    }
    EXPECT_GT(read, 300) << what;
}

}  // namespace

TEST(NmDiagramsOfUnsymmetricSteel, EveryPointIsAStateOfItsFamilyWithItsSignedMomentAboutTheCentroid) {
    // Each point but the two uniform ends lies on its family at its own force, its moment signed
    // in the family's sense; the ends are the uniform states, with the moments of their steel.
    for (const double theta : {0.0, std::numbers::pi}) {
        const Unsymmetric u = unsymmetric(theta);
        const Rectangle& r = u.rectangle;
        for (const bool plastic_family : {true, false}) {
            const MomentInteraction d = plastic_family ? plastic(u.section, 30, theta) : bounded(u.section, 120, theta);
            const double peak = *std::max_element(d.m.begin(), d.m.end());
            for (std::size_t i = 1; i + 1 < d.n.size(); ++i) {
                const auto m = plastic_family ? r.plastic_moment(d.n[i]) : r.bounded_moment(d.n[i]);
                ASSERT_TRUE(m.has_value()) << theta << " " << plastic_family << " " << i;
                EXPECT_NEAR(d.m[i], *m, 1e-6 * peak) << theta << " " << plastic_family << " " << i;
            }
            const auto [n_c, m_c] = r.forces(-kEpsC2, 0.0);
            EXPECT_NEAR(d.n.front(), n_c, 1e-9 * -n_c);
            EXPECT_NEAR(d.m.front(), m_c, 1e-9 * peak);
            // Every bar yields (plastic) or reaches eps_ud, still at f_yd (bounded).
            const auto [n_t, m_t] = r.forces(plastic_family ? kFyd / kEs : 0.045, 0.0);
            EXPECT_NEAR(d.n.back(), n_t, 1e-9 * n_t);
            EXPECT_NEAR(d.m.back(), m_t, 1e-9 * peak);
            // At the squash load the heavier steel bends the section towards its own side: the
            // family of the compression on the light side (theta = 0) the other way.
            EXPECT_EQ(d.m.front() < 0.0, theta == 0.0);
            EXPECT_EQ(d.m.back() < 0.0, theta != 0.0);
            // The bars listed the other way round give the same diagram.
            ConcreteSection reversed = u.section;
            std::reverse(reversed.bars.begin(), reversed.bars.end());
            const MomentInteraction e = plastic_family ? plastic(reversed, 30, theta) : bounded(reversed, 120, theta);
            ASSERT_EQ(e.n.size(), d.n.size());
            for (std::size_t i = 0; i < d.n.size(); ++i) {
                EXPECT_NEAR(e.n[i], d.n[i], 1e-12 * -n_c);
                EXPECT_NEAR(e.m[i], d.m[i], 1e-12 * peak);
            }
        }
    }
}

TEST(NmDiagramsOfUnsymmetricSteel, NeverReadInsideWhereTheFamilyDoesNotCarryAndInsideWhereItDoes) {
    for (const double theta : {0.0, std::numbers::pi}) {
        const Unsymmetric u = unsymmetric(theta);
        const Rectangle& r = u.rectangle;
        // The family's moment leaps just above the uniform compression (theta = pi: the heavy
        // steel on the compressed side, above the pivot); 1.5 % of the range covers the leap.
        const double jump = 0.015 * 6.5e6;
        // The opposite family, the rectangle upside down, its moment read in this family's sense.
        const Rectangle o = r.flipped();
        const auto negated = [](std::optional<double> m) { return m ? std::optional<double>(-*m) : m; };
        reads_its_family(
            plastic(u.section, 30, theta), [&](double n) { return r.plastic_moment(n); },
            [&](double n) { return negated(o.plastic_moment(n)); }, jump, "plastic " + std::to_string(theta));
        reads_its_family(
            bounded(u.section, 120, theta), [&](double n) { return r.bounded_moment(n); },
            [&](double n) { return negated(o.bounded_moment(n)); }, jump, "bounded " + std::to_string(theta));
    }
    // Under 5.06 MN the compression on the light side carries far less than 60 kN.m, which
    // both diagrams once read at 0.75 and 0.46.
    const Unsymmetric u = unsymmetric(0.0);
    const auto m = u.rectangle.plastic_moment(-5.06e6);
    ASSERT_TRUE(m.has_value());
    ASSERT_LT(*m, 0.7 * 6e7);
    for (const MomentInteraction& d : {plastic(u.section), bounded(u.section)}) {
        EXPECT_GT(d.utilization(-5.06e6, 6e7), 1.0);
        EXPECT_FALSE(d.point_in_diagram(-5.06e6, 6e7));
        EXPECT_LT(d.capacity(-5.06e6), *m + 0.02 * *std::max_element(d.m.begin(), d.m.end()));
    }
}

TEST(NmDiagramsOfSymmetricSteel, ThePivotCStretchFollowsTheUltimateMoment) {
    // 300 x 600, C30/37, three 25 mm bars 50 mm from each face, confined. Between the full-depth
    // block and the squash load the family turns about pivot C; the chord between those two
    // ends falls well below it, the diagram does not.
    const double a25 = std::numbers::pi * 25 * 25 / 4;
    ConcreteSection s = rect_section(300, 600, concrete(30));
    Rectangle r{300, 600, 20.0, {{50, 3 * a25, true}, {550, 3 * a25, true}}};
    for (const double y : {50.0, 550.0})
        for (const double x : {50.0, 150.0, 250.0}) add_bar(s, x, y, a25, b500(), true);
    const auto [n_c, m_c] = r.forces(-kEpsC2, 0.0);
    const auto [n_bc, m_bc] = r.forces(0.0, -kEpsCu2 / 600);
    ASSERT_NEAR(m_c, 0.0, 1e-6 * m_bc);
    for (const bool plastic_family : {true, false}) {
        const MomentInteraction d = plastic_family ? plastic(s) : bounded(s);
        const double peak = *std::max_element(d.m.begin(), d.m.end());
        double chord_short = 0.0;
        for (int i = 1; i < 100; ++i) {
            const double n = n_c + (n_bc - n_c) * i / 100.0;
            const auto m = plastic_family ? r.plastic_moment(n) : r.bounded_moment(n);
            ASSERT_TRUE(m.has_value());
            EXPECT_NEAR(d.capacity(n), *m, 0.02 * peak) << plastic_family << " n = " << n;
            chord_short = std::fmax(chord_short, (*m - m_bc * (n - n_c) / (n_bc - n_c)) / peak);
        }
        // The chord between the ends, all the diagram once had there, falls short by more.
        EXPECT_GT(chord_short, 0.03);
    }
}
