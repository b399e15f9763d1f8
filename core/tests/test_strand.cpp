/*
 * Checks the prestressing law that StrandMaterial::eurocode builds from f_p01k, f_pk, gamma_p, a
 * family and one of three laws: a horizontal bilinear top, an inclined bilinear top, and the real
 * law, whose stress beyond 0.9 f_p01k solves a strain equation. Tests compare stress, tangent and
 * the inverse strain_at_stress, the ULS cap that lowers the horizontal plateau, the with_*
 * modifiers and their rejection messages. Derived fields such as plateau_stress, plateau_strain
 * and breaks are recomputed by refresh_breaks, which must be run after a field is set directly. A
 * final test evaluates one material from eight threads at once and compares the results with a
 * serial run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "tavrix/material/strand.hpp"

using namespace tavrix;
using material::StrandFamily;
using material::StrandLaw;
using material::StrandMaterial;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Builds a material with f_p01k 1640, f_pk 1860, gamma_p 1.15 and the Strand family; value() is
// taken because these inputs are expected to be accepted.
StrandMaterial y1860(StrandLaw law) { return StrandMaterial::eurocode(1640.0, 1860.0, 1.15, StrandFamily::Strand, law).value(); }

// The real law's strain at stress s: elastic part plus 100 (s/f_p01k - 0.9)^5 beyond 0.9 f_p01k.
double real_strain(double s, double e_p, double f_p01k) {
    // Only stresses above 0.9 * 1640 = 1476 MPa add the plastic term; below that the strain is
    // purely elastic.
    return s / e_p + (s > 0.9 * f_p01k ? 100.0 * std::pow(s / f_p01k - 0.9, 5.0) : 0.0);
}

}  // namespace

TEST(Strand, GradeValues) {
    const StrandMaterial s = y1860(StrandLaw::BilinearHorizontal);
    // The Strand family gets 195000 MPa, while WireOrBar gets 205000.
    EXPECT_EQ(s.e_p, 195000.0);
    // f_pd = 1640 / 1.15 = 1426.087, eps_pd = 1426.087 / 195000 = 0.0073133 and k = 1860 / 1640 =
    // 1.134146.
    EXPECT_NEAR(s.f_pd, 1426.087, 5e-4);
    EXPECT_DOUBLE_EQ(s.f_pd, 1640.0 / 1.15);
    EXPECT_NEAR(s.eps_pd, 0.0073133, 1e-7);
    EXPECT_NEAR(s.k, 1.134146, 1e-6);
    // eps_ud is the fixed 0.02 here, and it forms the outer pair of breaks.
    EXPECT_EQ(s.eps_ud, 0.02);
    const std::array<double, 4> breaks{-0.02, -s.eps_pd, s.eps_pd, 0.02};
    EXPECT_EQ(s.breaks, breaks);
    EXPECT_EQ(StrandMaterial::eurocode(1640.0, 1860.0, 1.15, StrandFamily::WireOrBar, StrandLaw::Real).value().e_p,
              205000.0);
}

TEST(Strand, BilinearLaws) {
    const StrandMaterial flat = y1860(StrandLaw::BilinearHorizontal);
    // 0.005 is below eps_pd, so the stress is 195000 * 0.005 = 975.
    EXPECT_DOUBLE_EQ(flat.stress(0.005), 195000.0 * 0.005);
    EXPECT_DOUBLE_EQ(flat.stress(0.01), 1640.0 / 1.15);
    EXPECT_DOUBLE_EQ(flat.stress(-0.05), -1640.0 / 1.15);  // no cut-off at eps_ud
    EXPECT_EQ(flat.tangent(0.005), 195000.0);
    EXPECT_EQ(flat.tangent(0.01), 0.0);

    const StrandMaterial inclined = y1860(StrandLaw::BilinearInclined);
    const double f_pd = 1640.0 / 1.15;
    const double eps_pd = f_pd / 195000.0;
    // Goes from (eps_pd, f_pd) to (0.02, k f_pd): (1617.391 - 1426.087) / (0.02 - 0.0073133) =
    // 191.304 / 0.0126867 ≈ 15079.09.
    const double slope = (1860.0 / 1640.0 * f_pd - f_pd) / (0.02 - eps_pd);
    EXPECT_NEAR(inclined.inclined_slope, 15079.09, 5e-3);
    EXPECT_DOUBLE_EQ(inclined.inclined_slope, slope);
    // 1426.087 + 15079.09 * (0.01 - 0.0073133) = 1426.087 + 40.513 = 1466.600.
    EXPECT_NEAR(inclined.stress(0.01), 1466.600, 5e-4);
    // At eps_ud the inclined top reaches k f_pd = f_pk / gamma_p.
    EXPECT_NEAR(inclined.stress(0.02), 1860.0 / 1.15, 1e-9);
    EXPECT_NEAR(inclined.stress(-0.03), -(f_pd + slope * (0.03 - eps_pd)), 1e-9);
    EXPECT_DOUBLE_EQ(inclined.tangent(0.01), slope);
    // Both bilinear laws share the same break strains; only the top branch differs.
    EXPECT_EQ(inclined.breaks, flat.breaks);
}

TEST(Strand, RealLawSolvesItsStrainEquation) {
    const StrandMaterial real = y1860(StrandLaw::Real);
    // Elastic up to 0.9 f_p01k / e_p = 0.0075692.
    EXPECT_DOUBLE_EQ(real.stress(0.005), 975.0);
    EXPECT_EQ(real.tangent(0.005), 195000.0);
    EXPECT_NEAR(real.stress(0.01), 1654.247, 5e-4);
    EXPECT_NEAR(real.stress(0.02), 1741.263, 5e-4);
    EXPECT_NEAR(real.stress(-0.01), -1654.247, 5e-4);
    // Every strain lies past the elastic limit of 0.0075692, and 0.04 also goes beyond eps_ud.
    for (double eps : {0.0076, 0.008, 0.01, 0.015, 0.02, 0.04}) {
        SCOPED_TRACE(eps);
        const double s = real.stress(eps);
        EXPECT_GT(s, 0.9 * 1640.0);
        // The stress puts the strain equation to within the bisection's 1e-9 MPa bracket.
        EXPECT_NEAR(real_strain(s, 195000.0, 1640.0), eps, 1e-11);
        EXPECT_DOUBLE_EQ(real.stress(-eps), -s);
        // Tangent of the closed form, checked against a central difference of the law.
        const double x = s / 1640.0 - 0.9;
        // The tangent is the reciprocal of d(strain)/d(stress) = 1/e_p + 500 x^4 / f_p01k, with x
        // = s/f_p01k - 0.9.
        const double tangent = 1.0 / (1.0 / 195000.0 + 500.0 * std::pow(x, 4.0) / 1640.0);
        EXPECT_NEAR(real.tangent(eps), tangent, 1e-9 * tangent);
        const double h = 1e-6;
        // The step h = 1e-6 with a relative tolerance of 1e-3 only loosely confirms the closed
        // form, which is already checked more tightly above.
        EXPECT_NEAR((real.stress(eps + h) - real.stress(eps - h)) / (2.0 * h), tangent, 1e-3 * tangent);
    }
    // Neither gamma_p nor the ULS cap changes the real law.
    const StrandMaterial other = StrandMaterial::eurocode(1640.0, 1860.0, 1.0, StrandFamily::Strand, StrandLaw::Real).value();
    // with_uls_perfect_stress returns a checked result, and it is dereferenced here because 1300
    // is accepted.
    const StrandMaterial capped = *real.with_uls_perfect_stress(1300.0);
    EXPECT_EQ(other.stress(0.01), real.stress(0.01));
    EXPECT_EQ(capped.stress(0.01), real.stress(0.01));
}

TEST(Strand, InverseLawRoundTrips) {
    for (StrandLaw law : {StrandLaw::BilinearHorizontal, StrandLaw::BilinearInclined, StrandLaw::Real}) {
        const StrandMaterial s = y1860(law);
        for (double eps : {0.0, 0.001, 0.005, 0.007, 0.0075, 0.008, 0.012, 0.02, 0.03}) {
            // On the horizontal plateau the inverse cannot recover the strain, so strains past the
            // plateau are skipped.
            if (law == StrandLaw::BilinearHorizontal && eps > s.plateau_strain) continue;
            SCOPED_TRACE(testing::Message() << "law " << int(law) << " eps " << eps);
            EXPECT_NEAR(s.strain_at_stress(s.stress(eps)), eps, 1e-11);
            EXPECT_NEAR(s.strain_at_stress(-s.stress(eps)), -eps, 1e-11);
        }
    }
    // The real law is inverted in closed form.
    const StrandMaterial real = y1860(StrandLaw::Real);
    // Above 1476 MPa the inverse is the strain equation itself; at 1000 MPa it reduces to the
    // elastic term alone.
    EXPECT_DOUBLE_EQ(real.strain_at_stress(1500.0), 1500.0 / 195000.0 + 100.0 * std::pow(1500.0 / 1640.0 - 0.9, 5.0));
    EXPECT_DOUBLE_EQ(real.strain_at_stress(1000.0), 1000.0 / 195000.0);
    // A horizontal top resolves any stress above the plateau to the plateau strain.
    const StrandMaterial flat = y1860(StrandLaw::BilinearHorizontal);
    EXPECT_EQ(flat.strain_at_stress(1500.0), flat.plateau_strain);
    EXPECT_EQ(flat.strain_at_stress(-1500.0), -flat.plateau_strain);
    // A NaN stress must invert to NaN, not to the plateau strain.
    EXPECT_TRUE(std::isnan(flat.strain_at_stress(kNaN)));
}

// k = 1 gives an inclined top without slope: a plateau at f_pd. The inverse must not divide
// by the zero slope (it would give an infinite pre-strain for any tension above f_pd).
TEST(Strand, InclinedTopWithoutSlopeIsAPlateau) {
    // With k = 1 we get k f_pd = f_pd, so the inclined slope is zero.
    const StrandMaterial flat_top = y1860(StrandLaw::BilinearInclined).with_k(1.0).value();
    EXPECT_EQ(flat_top.inclined_slope, 0.0);
    EXPECT_DOUBLE_EQ(flat_top.stress(0.015), flat_top.f_pd);
    EXPECT_DOUBLE_EQ(flat_top.stress(kInf), flat_top.f_pd);
    // Stresses from just above f_pd up to 1e9 all map to eps_pd, with the sign following the
    // stress.
    for (double f : {flat_top.f_pd * 1.0000001, 1500.0, 1860.0, 1e9}) {
        EXPECT_EQ(flat_top.strain_at_stress(f), flat_top.eps_pd) << f;
        EXPECT_EQ(flat_top.strain_at_stress(-f), -flat_top.eps_pd) << f;
    }
    EXPECT_DOUBLE_EQ(flat_top.strain_at_stress(1000.0), 1000.0 / 195000.0);
    // Same pre-strain as the horizontal law without cap.
    EXPECT_EQ(flat_top.strain_at_stress(1500.0), y1860(StrandLaw::BilinearHorizontal).strain_at_stress(1500.0));
}

TEST(Strand, UlsCapOnlyLowersTheHorizontalPlateau) {
    const StrandMaterial flat = y1860(StrandLaw::BilinearHorizontal);
    // The cap of 1300 is below f_pd = 1426.087, so it becomes the plateau and plateau_strain =
    // 1300 / 195000 = 0.0066667.
    const StrandMaterial capped = *flat.with_uls_perfect_stress(1300.0);
    EXPECT_EQ(capped.uls_perfect_stress, 1300.0);
    EXPECT_EQ(capped.plateau_stress, 1300.0);
    EXPECT_NEAR(capped.plateau_strain, 0.0066667, 1e-7);
    const std::array<double, 4> breaks{-0.02, -1300.0 / 195000.0, 1300.0 / 195000.0, 0.02};
    EXPECT_EQ(capped.breaks, breaks);
    EXPECT_EQ(capped.stress(0.01), 1300.0);
    // The cap leaves f_pd unchanged and only moves the plateau and the inner breaks.
    EXPECT_EQ(capped.f_pd, flat.f_pd);
    // Any stress above the cap inverts to the capped plateau strain.
    EXPECT_EQ(capped.strain_at_stress(1400.0), 1300.0 / 195000.0);
    // Above f_pd the cap is inert.
    const StrandMaterial high = *flat.with_uls_perfect_stress(1500.0);
    EXPECT_EQ(high.plateau_stress, flat.f_pd);
    EXPECT_EQ(high.breaks, flat.breaks);
    // The inclined law ignores it.
    const StrandMaterial inclined = y1860(StrandLaw::BilinearInclined);
    const StrandMaterial inclined_capped = *inclined.with_uls_perfect_stress(1300.0);
    EXPECT_EQ(inclined_capped.stress(0.01), inclined.stress(0.01));
    EXPECT_EQ(inclined_capped.breaks, inclined.breaks);
    // A NaN cap set directly leaves f_pd.
    StrandMaterial nan_cap = flat;
    nan_cap.uls_perfect_stress = kNaN;
    nan_cap.refresh_breaks();
    EXPECT_EQ(nan_cap.plateau_stress, flat.f_pd);
}

TEST(Strand, ModifiersAndRejectedValues) {
    const StrandMaterial s = y1860(StrandLaw::BilinearInclined);
    // eps_pd is rederived for the new modulus: 1426.087 / 205000 = 0.0069565.
    const auto wire = s.with_e_p(205000.0);
    ASSERT_TRUE(wire.has_value());
    EXPECT_NEAR(wire->eps_pd, 0.0069565, 1e-7);
    EXPECT_DOUBLE_EQ(wire->inclined_slope, (s.k * s.f_pd - s.f_pd) / (0.02 - s.f_pd / 205000.0));
    EXPECT_EQ(s.e_p, 195000.0);
    EXPECT_EQ(s.with_k(1.2).value().k, 1.2);
    // k = 1.2 gives k f_pd - f_pd = 0.2 f_pd over the same strain span.
    EXPECT_DOUBLE_EQ(s.with_k(1.2).value().inclined_slope, (0.2 * s.f_pd) / (0.02 - s.eps_pd));
    EXPECT_EQ(s.with_sls_stress_limit(1200.0).value().sls_stress_limit, 1200.0);

    const struct {
        double value;
        const char* shown;
    } bad[] = {{0.0, "0"}, {-195000.0, "-195000"}, {kNaN, "NaN"}, {kInf, "inf"}};
    for (const auto& row : bad) {
        const auto e_p = s.with_e_p(row.value);
        ASSERT_FALSE(e_p.has_value());
        EXPECT_EQ(e_p.error().message(),
                  std::string("unsupported operation: prestressing E_p must be a finite positive value, got ") +
                      row.shown);
        const auto cap = s.with_uls_perfect_stress(row.value);
        ASSERT_FALSE(cap.has_value());
        // The cap's message names it by its card keyword rather than by the field name.
        EXPECT_EQ(cap.error().message(), std::string("unsupported operation: prestressing CONTRAINTE ELU PARFAIT "
                                                     "must be a finite positive value, got ") +
                                             row.shown);
    }
}

TEST(Strand, NaNStrainStaysNaN) {
    // NaN must propagate through all three laws, including the real law's equation solve.
    for (StrandLaw law : {StrandLaw::BilinearHorizontal, StrandLaw::BilinearInclined, StrandLaw::Real})
        EXPECT_TRUE(std::isnan(y1860(law).stress(kNaN))) << int(law);
}

// Materials are shared read-only by the worker threads of the diagram sweeps: concurrent
// evaluation must give exactly the serial results.
TEST(Strand, ConcurrentEvaluationMatchesSerial) {
    // The real law is used because its stress comes from solving an equation rather than a direct
    // formula.
    const StrandMaterial real = y1860(StrandLaw::Real);
    std::vector<double> strains;
    // 2000 strains are spread evenly from -0.03 to 0.03, covering both signs and the elastic and
    // nonlinear ranges.
    for (int i = 0; i < 2000; ++i) strains.push_back(-0.03 + 0.06 * i / 1999.0);
    std::vector<double> serial;
    for (double e : strains) serial.push_back(real.stress(e) + real.tangent(e));
    std::vector<std::vector<double>> results(8);
    std::vector<std::thread> workers;
    // Each of the eight workers writes only to its own vector, so the material and the strains are
    // the only shared data; each worker repeats its run five times.
    for (auto& out : results)
        workers.emplace_back([&real, &strains, &out] {
            for (int pass = 0; pass < 5; ++pass) {
                out.clear();
                for (double e : strains) out.push_back(real.stress(e) + real.tangent(e));
            }
        });
    for (auto& w : workers) w.join();
    // The comparison is exact: concurrent evaluation must reproduce the serial values bit for bit.
    for (const auto& out : results) EXPECT_EQ(out, serial);
}
