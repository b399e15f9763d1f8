// Prestress state, its resolution against the three strand laws, the isostatic action and the
// long-term modulus of a reconciliation, against hand values of the Y1860 strand
// (f_p01k 1600, f_pk 1860, gamma_p 1.15, E_p 195000).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rc_fixtures.hpp"
#include "tavrix/format.hpp"
#include "tavrix/rc/prestress.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;
using material::StrandLaw;

namespace {

// Elastic modulus of the Y1860 strand. It is the slope of the elastic branch of every strand law
// used in the expected values below.
constexpr double kEp = 195000.0;
// 1600 / 1.15 is about 1391.3, so any tension above it lies past the elastic branch.
constexpr double kFpd = 1600.0 / 1.15;  // design strength f_p01k / gamma_p
// The strain at the end of the elastic branch, f_pd / E_p, is about 0.007135. Both the plateau and
// the inclined top start here.
constexpr double kEpsPd = kFpd / kEp;

// A 400 by 800 rectangle of grade 35 concrete with no tendons; each test pushes the tendons it
// needs.
ConcreteSection plain_section() { return rect_section(400.0, 800.0, concrete(35)); }

// Builds a tendon at (x, y) with an area, two inclinations and a bond. The zero passed after
// alpha_z is never varied in these tests.
Tendon tendon(const material::StrandMaterial& strand, double x, double y, double area, double alpha_y = 0.0,
              double alpha_z = 0.0, Bond bond = Bond::Bonded) {
    return Tendon{strand, x, y, area, alpha_y, alpha_z, 0.0, bond};
}

// Wraps (tension, rho) pairs into a state with xi_1 left unset, so a test can spell out its
// entries directly.
PrestressState state_of(std::vector<TendonPrestress> entries) {
    PrestressState s;
    s.tendons = std::move(entries);
    return s;
}

}  // namespace

// ---- the state

TEST(PrestressState, ZerosAndUniformHoldOneEntryPerTendonWithoutXi1) {
    // zeros and uniform return an expected-like result; value() is safe here because three is far
    // below the count limit.
    const PrestressState z = PrestressState::zeros(3).value();
    ASSERT_EQ(z.tendons.size(), 3u);
    for (const TendonPrestress& t : z.tendons) {
        EXPECT_EQ(t.tension, 0.0);
        EXPECT_EQ(t.rho, 0.0);
    }
    EXPECT_FALSE(z.xi_1.has_value());
    // With xi_1 unset, xi_1_or_full falls back to 1.
    EXPECT_EQ(z.xi_1_or_full(), 1.0);

    const PrestressState u = PrestressState::uniform(4, 1100.0, 0.5).value();
    ASSERT_EQ(u.tendons.size(), 4u);
    for (const TendonPrestress& t : u.tendons) {
        EXPECT_EQ(t.tension, 1100.0);
        EXPECT_EQ(t.rho, 0.5);
    }
    // A count of zero is accepted and gives an empty state, not an error.
    EXPECT_TRUE(PrestressState::zeros(0).value().tendons.empty());
}

// The readers check the index instead of indexing the vector. Index 7 of a three-entry state and
// UINT64_MAX both read as zero, and rho also reads 0 there, not the 1 that resolve gives bonded
// tendons.
TEST(PrestressState, ReadersGiveZeroPastTheEndEvenForRho) {
    const PrestressState s = PrestressState::uniform(3, 1200.0, 1.0).value();
    EXPECT_EQ(s.tension(2), 1200.0);
    EXPECT_EQ(s.rho(2), 1.0);
    EXPECT_EQ(s.tension(7), 0.0);
    EXPECT_EQ(s.rho(7), 0.0);
    EXPECT_EQ(s.tension(UINT64_MAX), 0.0);
}

TEST(PrestressState, SetPastTheEndExtendsWithZeroEntriesAndSetInsideReplacesOne) {
    PrestressState s = PrestressState::uniform(2, 900.0, 0.5).value();
    // Setting index 5 on a two-entry state grows it to six entries; indices 2 to 4 are filled with
    // (0, 0).
    ASSERT_TRUE(s.set(5, 1200.0, 1.0).has_value());
    ASSERT_EQ(s.tendons.size(), 6u);
    EXPECT_EQ(s.tension(0), 900.0);
    EXPECT_EQ(s.rho(1), 0.5);
    for (std::uint64_t i = 2; i <= 4; ++i) {
        EXPECT_EQ(s.tension(i), 0.0) << i;
        EXPECT_EQ(s.rho(i), 0.0) << i;
    }
    EXPECT_EQ(s.tension(5), 1200.0);
    EXPECT_EQ(s.rho(5), 1.0);

    // Setting an existing index replaces that one entry without resizing. A negative tension is
    // stored as given; only check() refuses it.
    ASSERT_TRUE(s.set(1, -300.0, 0.25).has_value());
    EXPECT_EQ(s.tendons.size(), 6u);
    EXPECT_EQ(s.tension(1), -300.0);
    EXPECT_EQ(s.rho(1), 0.25);
}

TEST(PrestressState, AbsurdCountsAndIndicesAreRefusedBeforeAnythingIsAllocated) {
    // Counts above 1,000,000 are refused with UnsupportedOperation; the refusal comes before any
    // vector is grown.
    const auto big = PrestressState::zeros(5'000'000);
    ASSERT_FALSE(big.has_value());
    EXPECT_EQ(big.error().message(), "unsupported operation: n_tendons 5000000 exceeds the supported maximum 1000000");
    EXPECT_EQ(PrestressState::uniform(1'000'001, 1.0, 1.0).error().detail,
              "n_tendons 1000001 exceeds the supported maximum 1000000");
    EXPECT_EQ(PrestressState::uniform(UINT64_MAX, 1.0, 1.0).error().kind, ErrorKind::UnsupportedOperation);
    // Exactly the maximum count is accepted and allocates all its entries.
    EXPECT_EQ(PrestressState::zeros(1'000'000).value().tendons.size(), 1'000'000u);

    // The largest index is one below the largest count, and the message says so.
    PrestressState s = PrestressState::uniform(2, 900.0, 1.0).value();
    // Index 1,000,000 would need 1,000,001 entries, so the largest index accepted is 999,999.
    const auto refused = s.set(1'000'000, 1.0, 1.0);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message(), "unsupported operation: tendon 1000000 exceeds the supported maximum 999999");
    EXPECT_FALSE(s.set(UINT64_MAX, 1.0, 1.0).has_value());
    // A refused set leaves the state at its two entries.
    EXPECT_EQ(s.tendons.size(), 2u);
    // Setting the largest index fills the state up to exactly the maximum count.
    ASSERT_TRUE(s.set(999'999, 1.0, 1.0).has_value());
    EXPECT_EQ(s.tendons.size(), 1'000'000u);
}

TEST(PrestressState, ScaledAndDispersionBoundsMultiplyTensionsAndKeepRhoAndXi1) {
    PrestressState s = state_of({{1000.0, 1.0}, {-200.0, 0.0}, {1250.0, 0.3}});
    s.xi_1 = 0.7;
    // scaled returns a new state; a factor of 1 reproduces every tension and rho exactly and
    // carries xi_1 over.
    const PrestressState same = *s.scaled(1.0);
    ASSERT_EQ(same.tendons.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(same.tendons[i].tension, s.tendons[i].tension);
        EXPECT_EQ(same.tendons[i].rho, s.tendons[i].rho);
    }
    EXPECT_EQ(same.xi_1, 0.7);

    // Each bound multiplies every tension by its own factor: 1000 × 1.10 = 1100 and -200 × 0.90 =
    // -180. Rho and xi_1 are left alone.
    const auto [sup, inf] = *s.dispersion_bounds(1.10, 0.90);
    const double want_sup[] = {1100.0, -220.0, 1375.0};
    const double want_inf[] = {900.0, -180.0, 1125.0};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(sup.tendons[i].tension, want_sup[i]);
        EXPECT_DOUBLE_EQ(inf.tendons[i].tension, want_inf[i]);
        EXPECT_EQ(sup.tendons[i].rho, s.tendons[i].rho);
        EXPECT_EQ(inf.tendons[i].rho, s.tendons[i].rho);
    }
    EXPECT_EQ(sup.xi_1, 0.7);
    EXPECT_EQ(inf.xi_1, 0.7);
    EXPECT_EQ(s.tendons[0].tension, 1000.0);  // the original is untouched
}

TEST(PrestressState, AFactorThatIsNotFiniteIsRefusedAndWhatAnAnalysisReadsIsChecked) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const PrestressState s = state_of({{1000.0, 1.0}, {200.0, 0.0}});
    // Non-finite factors are refused; the message formats them as "NaN" and "-inf".
    EXPECT_EQ(s.scaled(nan).error().message(), "unsupported operation: scale factor r must be a finite number, got NaN");
    EXPECT_EQ(s.dispersion_bounds(1.1, -inf).error().message(),
              "unsupported operation: dispersion factor r_inf must be a finite number, got -inf");
    EXPECT_EQ(s.scaled(0.0)->tendons[0].tension, 0.0);  // a zero factor is a state without prestress
    // A negative factor would pull every tendon into compression.
    EXPECT_EQ(s.scaled(-1.0).error().message(),
              "unsupported operation: scale factor r must be a finite non-negative value, got -1");
    // r_sup is checked the same way as r, and the message names the factor that failed.
    EXPECT_EQ(s.dispersion_bounds(-1.0, 0.9).error().message(),
              "unsupported operation: dispersion factor r_sup must be a finite non-negative value, got -1");

    // Stored as given; refused by what reads it: the entries of the section's tendons and xi_1.
    PrestressState spoiled = s;
    // set does not validate values, so NaN is stored in both tension and rho.
    EXPECT_TRUE(spoiled.set(5, nan, nan).has_value());
    EXPECT_TRUE(spoiled.check(2).has_value());  // entry 5 lies beyond two tendons: never read
    EXPECT_EQ(spoiled.check(6).error().message(), "unsupported operation: tendon 5 tension must be a finite number, got NaN");
    // check validates only the first n entries and reports the first bad field with its tendon
    // index.
    spoiled.tendons[1].rho = inf;
    EXPECT_EQ(spoiled.check(2).error().message(), "unsupported operation: tendon 1 rho must be a finite number, got inf");
    PrestressState weighted = s;
    weighted.xi_1 = nan;
    EXPECT_TRUE(weighted.check(0).has_value());  // no tendon reads it
    // xi_1 is validated only when the check covers at least one tendon.
    EXPECT_EQ(weighted.check(1).error().message(), "unsupported operation: xi_1 must be a finite number, got NaN");

    // A negative tension or share pulls a tendon into compression; xi_1 lies in (0, 1].
    PrestressState negative = state_of({{1000.0, 1.0}, {-0.0, 0.0}, {-200.0, 0.0}});
    // -0.0 does not compare below zero, so it passes the non-negative test.
    EXPECT_TRUE(negative.check(2).has_value());  // -0 is no tension
    EXPECT_EQ(negative.check(3).error().message(),
              "unsupported operation: tendon 2 tension must be a finite non-negative value, got -200");
    // A negative rho is refused with the same wording as a negative tension.
    negative.tendons[2] = {200.0, -0.5};
    EXPECT_EQ(negative.check(3).error().message(),
              "unsupported operation: tendon 2 rho must be a finite non-negative value, got -0.5");
    // The range is open at 0 and closed at 1, so zero, negative values and even 1 + 1e-10 are
    // refused. Each message formats the value with fmt_num.
    for (const double xi : {-1.0, 0.0, 1.0000000001, 2.0}) {
        weighted.xi_1 = xi;
        EXPECT_EQ(weighted.check(1).error().message(), "unsupported operation: xi_1 must lie in (0, 1], got " + fmt_num(xi));
    }
    // Any positive value up to 1 passes, down to 1e-300.
    for (const double xi : {1e-300, 0.5, 1.0}) {
        weighted.xi_1 = xi;
        EXPECT_TRUE(weighted.check(1).has_value());
    }
}

// ---- resolution

TEST(Resolve, MissingEntriesAreUnstressedWithRhoOneBondedAndZeroUnbonded) {
    // Without an entry, a tendon gets a pre-strain of zero and a rho set by its bond: 1 if bonded,
    // 0 if unbonded. An unset xi_1 resolves to 1.
    ConcreteSection s = plain_section();
    s.tendons.push_back(tendon(y1860(), 100, 100, 150));
    s.tendons.push_back(tendon(y1860(), 300, 100, 150, 0.0, 0.0, Bond::Unbonded));
    // zeros(0) holds no entries, so both tendons take the defaults.
    const auto r = resolve(s, PrestressState::zeros(0).value());
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].pre_strain, 0.0);
    EXPECT_EQ(r[1].pre_strain, 0.0);
    EXPECT_EQ(r[0].rho, 1.0);
    EXPECT_EQ(r[1].rho, 0.0);
    EXPECT_EQ(r[0].xi_1, 1.0);
    EXPECT_EQ(r[1].xi_1, 1.0);

    // A present entry wins over the bond default; surplus entries are ignored; xi_1 reaches
    // every tendon, the defaulted ones included.
    PrestressState st = state_of({{0.0, 0.25}});
    // xi_1 of 1.7 lies outside (0, 1], yet resolve copies it unchanged; the range is enforced only
    // by check().
    st.xi_1 = 1.7;
    // Setting index 4 also fills entries 1 to 3 with (0, 0). Entries beyond the section's two
    // tendons are ignored.
    ASSERT_TRUE(st.set(4, 1000.0, 1.0).has_value());
    const auto r2 = resolve(s, st);
    ASSERT_EQ(r2.size(), 2u);
    EXPECT_EQ(r2[0].rho, 0.25);
    EXPECT_EQ(r2[1].rho, 0.0);  // entry 1 exists, as set() filled it with (0, 0)
    EXPECT_EQ(r2[0].xi_1, 1.7);
    EXPECT_EQ(r2[1].xi_1, 1.7);
    // A section without tendons resolves to an empty list, whatever the state holds.
    EXPECT_TRUE(resolve(plain_section(), st).empty());
}

TEST(Resolve, HorizontalTopIsElasticUpToThePlateauThenGivesThePlateauStrain) {
    ConcreteSection s = plain_section();
    for (int i = 0; i < 3; ++i) s.tendons.push_back(tendon(y1860(), 100, 100, 150));
    // Each tension is turned into a strain by inverting the strand law. The sign is kept, so -1000
    // resolves to a negative strain.
    const auto r = resolve(s, state_of({{1000.0, 1.0}, {1500.0, 1.0}, {-1000.0, 1.0}}));
    // 1000 / 195000 is about 0.005128, inside the elastic branch.
    EXPECT_DOUBLE_EQ(r[0].pre_strain, 1000.0 / kEp);
    // On the flat plateau many strains carry f_pd, and resolve returns the one at its start.
    EXPECT_DOUBLE_EQ(r[1].pre_strain, kEpsPd);  // 1500 is above f_pd = 1391.3
    EXPECT_DOUBLE_EQ(r[2].pre_strain, -1000.0 / kEp);

    // A cap on the plateau lowers the strain a tension above it resolves to.
    s.tendons[0].strand = y1860().with_uls_perfect_stress(1300.0).value();
    const auto capped = resolve(s, state_of({{1350.0, 1.0}}));
    EXPECT_DOUBLE_EQ(capped[0].pre_strain, 1300.0 / kEp);
}

TEST(Resolve, InclinedTopFollowsItsSlopeAboveFpd) {
    ConcreteSection s = plain_section();
    // Under the inclined law the top branch rises from (eps_pd, f_pd) to (0.02, k f_pd).
    for (int i = 0; i < 2; ++i) s.tendons.push_back(tendon(y1860(StrandLaw::BilinearInclined), 100, 100, 150));
    // Slope of the top branch from (eps_pd, f_pd) to (eps_ud, k f_pd), k = f_pk / f_p01k.
    const double slope = (1860.0 / 1600.0 * kFpd - kFpd) / (0.02 - kEpsPd);
    const auto r = resolve(s, state_of({{1200.0, 1.0}, {-1450.0, 1.0}}));
    EXPECT_DOUBLE_EQ(r[0].pre_strain, 1200.0 / kEp);
    // 1450 - 1391.3 = 58.7, and divided by a slope of about 17570 that is 0.00334 past eps_pd. The
    // total is about 0.01047, negated for the compressed tendon.
    EXPECT_NEAR(r[1].pre_strain, -(kEpsPd + (1450.0 - kFpd) / slope), 1e-15);
    // Reading the stress back through the forward law recovers the tension, sign included.
    EXPECT_NEAR(s.tendons[1].strand.stress(r[1].pre_strain), -1450.0, 1e-9);

    // Without slope (k = 1) the top is a plateau: no finite strain carries more than f_pd.
    s.tendons[0].strand = y1860(StrandLaw::BilinearInclined).with_k(1.0).value();
    const auto flat = resolve(s, state_of({{1500.0, 1.0}}));
    EXPECT_DOUBLE_EQ(flat[0].pre_strain, kEpsPd);
    // The plateau strain keeps the isostatic action finite instead of an unbounded strain.
    EXPECT_TRUE(std::isfinite(isostatic_action(s, flat).n));
}

TEST(Resolve, RealLawUsesItsClosedFormStrainWhichTheForwardBisectionReadsBack) {
    ConcreteSection s = plain_section();
    for (int i = 0; i < 3; ++i) s.tendons.push_back(tendon(y1860(StrandLaw::Real), 100, 100, 150));
    // Under the real law, 1000 is below 0.9 × 1600 = 1440, while 1500 and 1700 lie on the curved
    // part.
    const auto r = resolve(s, state_of({{1000.0, 1.0}, {1500.0, 1.0}, {-1700.0, 1.0}}));
    // Elastic up to 0.9 f_p01k = 1440, then e = f / E_p + 100 (f / f_p01k - 0.9)^5.
    EXPECT_DOUBLE_EQ(r[0].pre_strain, 1000.0 / kEp);
    // 1500 / 1600 - 0.9 = 0.0375, and 100 × 0.0375^5 ≈ 7.4e-6. Added to 1500 / 195000 ≈ 0.007692,
    // that barely changes the strain.
    EXPECT_DOUBLE_EQ(r[1].pre_strain, 1500.0 / kEp + 100.0 * std::pow(1500.0 / 1600.0 - 0.9, 5));
    // 1700 / 1600 - 0.9 = 0.1625, and 100 × 0.1625^5 ≈ 0.01133. Added to 0.008718 that gives about
    // 0.02005, negated.
    EXPECT_DOUBLE_EQ(r[2].pre_strain, -(1700.0 / kEp + 100.0 * std::pow(1700.0 / 1600.0 - 0.9, 5)));
    // The forward stress at the resolved strain matches the tension to 1e-9, so the closed form
    // and the forward law agree.
    EXPECT_NEAR(s.tendons[1].strand.stress(r[1].pre_strain), 1500.0, 1e-9);
    EXPECT_NEAR(s.tendons[2].strand.stress(r[2].pre_strain), -1700.0, 1e-9);
}

// ---- isostatic action

TEST(IsostaticAction, SumsTendonForcesAndTheirMomentsAboutTheOrigin) {
    ConcreteSection s = plain_section();
    // This is the direction cosine for inclinations 0.3 and 0.4: sqrt(1 - 0.09 - 0.16) =
    // sqrt(0.75) ≈ 0.866.
    const double c1 = std::sqrt(1.0 - 0.3 * 0.3 - 0.4 * 0.4);
    s.tendons.push_back(tendon(y1860(), 80, 100, 150));              // F1 = 1200 * 150
    s.tendons.push_back(tendon(y1860(), 320, 60, 100, 0.3, 0.4));    // F2 = 1000 * 100 * c1
    s.tendons.push_back(tendon(y1860(), 200, 700, 50));              // F3 = -400 * 50: a compressed tendon
    s.tendons.push_back(tendon(y1860(), 200, 400, 150, 1.0, 0.5));   // inclined past the plane: nothing
    // 1 - 1 - 0 = 0, so the cosine is zero and the force vanishes.
    s.tendons.push_back(tendon(y1860(), 200, 400, 150, 1.0, 0.0));   // lying in the plane: nothing
    // Tendon 2's rho of 0 does not change its force.
    const auto r = resolve(s, state_of({{1200.0, 1.0}, {1000.0, 0.0}, {-400.0, 1.0}, {1000.0, 1.0}, {1000.0, 1.0}}));
    const double f1 = 1200.0 * 150, f2 = 1000.0 * 100 * c1, f3 = -400.0 * 50;
    const PrestressAction a = isostatic_action(s, r);
    EXPECT_NEAR(a.n, f1 + f2 + f3, 1e-9 * f1);
    // m_x pairs each force with its y: 180000 × 100 + 86603 × 60 - 20000 × 700.
    EXPECT_NEAR(a.m_x, f1 * 100 + f2 * 60 + f3 * 700, 1e-9 * f1 * 700);
    // m_y pairs each force with its x instead.
    EXPECT_NEAR(a.m_y, f1 * 80 + f2 * 320 + f3 * 200, 1e-9 * f1 * 320);

    // Only the tendons that have a resolved record count.
    const PrestressAction first = isostatic_action(s, std::span(r).first(1));
    EXPECT_NEAR(first.n, f1, 1e-9 * f1);
    EXPECT_NEAR(first.m_x, f1 * 100, 1e-9 * f1 * 100);
    // An empty span of records gives the all-zero action.
    EXPECT_EQ(isostatic_action(s, {}), PrestressAction{});
}

TEST(IsostaticAction, ANegativeTensionGivesACompressiveForce) {
    ConcreteSection s = plain_section();
    s.tendons.push_back(tendon(y1860(), 0, 250, 120));
    // -600 × 120 gives a force of -72000 and a moment m_x of -1.8e7. With x = 0, m_y is exactly
    // zero.
    const PrestressAction a = isostatic_action(s, resolve(s, state_of({{-600.0, 1.0}})));
    EXPECT_NEAR(a.n, -600.0 * 120, 1e-9);
    EXPECT_NEAR(a.m_x, -600.0 * 120 * 250, 1e-6);
    EXPECT_EQ(a.m_y, 0.0);
}

TEST(IsostaticAction, AboveTheHorizontalPlateauTheForceIsThePlateauStressNotTheTension) {
    ConcreteSection s = plain_section();
    // For a single angle of 0.2 the cosine is sqrt(0.96) ≈ 0.98, whichever inclination carries it.
    const double c = std::sqrt(1.0 - 0.2 * 0.2);
    s.tendons.push_back(tendon(y1860(), 0, 0, 150, 0.2, 0.0));
    s.tendons.push_back(tendon(y1860().with_uls_perfect_stress(1300.0).value(), 0, 0, 100, 0.0, 0.2));
    // Each force is the stress read at the resolved strain, so it is capped at f_pd ≈ 1391.3 and
    // at 1300, not 1500.
    const PrestressAction a = isostatic_action(s, resolve(s, state_of({{1500.0, 1.0}, {1500.0, 1.0}})));
    EXPECT_NEAR(a.n, kFpd * 150 * c + 1300.0 * 100 * c, 1e-6);
}

TEST(IsostaticAction, RhoAndXi1PlayNoPart) {
    ConcreteSection s = plain_section();
    s.tendons.push_back(tendon(y1860(StrandLaw::Real), 50, 120, 150));
    PrestressState st = state_of({{1500.0, 0.0}});
    // Changing rho from 0 to 1 and setting xi_1 to 0.4 leave the action bit-for-bit identical.
    const PrestressAction a = isostatic_action(s, resolve(s, st));
    st.tendons[0].rho = 1.0;
    st.xi_1 = 0.4;
    EXPECT_EQ(isostatic_action(s, resolve(s, st)), a);
    // 1500 × 150 = 225000; the real law reads the tension back at the resolved strain.
    EXPECT_NEAR(a.n, 1500.0 * 150, 1e-9 * 150);
}

TEST(Decomposition, HyperstaticIsTotalLessIsostaticComponentByComponent) {
    ConcreteSection s = plain_section();
    s.tendons.push_back(tendon(y1860(), 200, 120, 1500));
    s.tendons.push_back(tendon(y1860(), 100, 300, 500, 0.1, 0.0));
    const auto r = resolve(s, state_of({{1100.0, 1.0}, {1000.0, 1.0}}));
    const PrestressAction total{.n = -2.0e6, .m_x = 3.5e8, .m_y = -1.0e7};
    // decompose_total_prestress computes the isostatic part from the resolved records and
    // subtracts it from the given total.
    const PrestressDecomposition d = *decompose_total_prestress(s, r, total);
    const double c2 = std::sqrt(1.0 - 0.01);
    const double f1 = 1100.0 * 1500, f2 = 1000.0 * 500 * c2;
    EXPECT_EQ(d.total, total);
    EXPECT_NEAR(d.isostatic.n, f1 + f2, 1e-9 * f1);
    EXPECT_NEAR(d.isostatic.m_x, f1 * 120 + f2 * 300, 1e-9 * f1 * 300);
    EXPECT_NEAR(d.isostatic.m_y, f1 * 200 + f2 * 100, 1e-9 * f1 * 200);
    // Exact equality holds because each component is a single subtraction.
    EXPECT_EQ(d.hyperstatic.n, total.n - d.isostatic.n);
    EXPECT_EQ(d.hyperstatic.m_x, total.m_x - d.isostatic.m_x);
    EXPECT_EQ(d.hyperstatic.m_y, total.m_y - d.isostatic.m_y);

    // Without tendons nothing is isostatic: the whole action is hyperstatic.
    const PrestressDecomposition bare = *decompose_total_prestress(plain_section(), {}, total);
    EXPECT_EQ(bare.isostatic, PrestressAction{});
    EXPECT_EQ(bare.hyperstatic, total);
}

// ---- reconciliation

TEST(Reconciliation, LongTermModulusFollowsTheMethodAndVariant) {
    using V = Reconciliation::Variant;
    // With phi = 2, E / (1 + phi) = 11000, the creep-reduced modulus.
    const double e = 33000.0, phi = 2.0;
    struct Row {
        Reconciliation rec;
        double want;
    };
    // weighted_law(p) blends p E with (1 - p) E / (1 + phi): 0.25 × 33000 + 0.75 × 11000 = 16500.
    // "identique" gives the creep-reduced modulus and "instantane" gives E.
    const Row rows[] = {
        {Reconciliation::weighted_law(0.25), 0.25 * 33000.0 + 0.75 * 11000.0},
        {Reconciliation::weighted_law(1.0), 33000.0},
        {Reconciliation::weighted_law(0.0), 11000.0},
        {Reconciliation::return_to_zero(V::Identique), 11000.0},
        {Reconciliation::return_to_zero(V::Instantane), 33000.0},
        {Reconciliation{}, 11000.0},  // the default: return to zero, "identique"
    };
    for (const Row& row : rows) {
        EXPECT_DOUBLE_EQ(row.rec.long_term_modulus(e, phi), row.want);
        // With phi = 0 the reduced modulus equals E, so every row collapses to e.
        EXPECT_DOUBLE_EQ(row.rec.long_term_modulus(e, 0.0), e);  // without creep every rule gives E
    }
    // p E + (1 - p) E / (1 + phi) with p 0.1, E 33000, phi 1.7: 3300 + 29700 / 2.7 = 14300,
    // exactly when (1 - p) E is divided by (1 + phi) as written (not (1 - p) times E / (1 + phi)).
    EXPECT_EQ(Reconciliation::weighted_law(0.1).long_term_modulus(33000.0, 1.7), 14300.0);
    // A default-constructed reconciliation uses the return-to-zero method with the "identique"
    // variant.
    const Reconciliation def{};
    EXPECT_EQ(def.method, Reconciliation::Method::ReturnToZero);
    EXPECT_EQ(def.variant, V::Identique);
    EXPECT_EQ(Reconciliation::weighted_law(0.4).method, Reconciliation::Method::WeightedLaw);
    EXPECT_EQ(Reconciliation::weighted_law(0.4).pond, 0.4);
    // return_to_zero leaves pond at 0, which its modulus never reads.
    EXPECT_EQ(Reconciliation::return_to_zero(V::Instantane).pond, 0.0);
}

TEST(Reconciliation, ReturnVariantWordsAreFoldedByAsciiCaseAndNothingIsTrimmed) {
    using V = Reconciliation::Variant;
    // Each variant is accepted in lower case or capitalised, and "instantaneous" is an alias of
    // "instantane".
    const std::pair<const char*, V> table[] = {
        {"identique", V::Identique},   {"IDENTIQUE", V::Identique},         {"instantane", V::Instantane},
        {"Instantane", V::Instantane}, {"instantaneous", V::Instantane},    {"Instantaneous", V::Instantane},
    };
    for (const auto& [word, variant] : table) {
        const auto v = parse_return_variant(word);
        ASSERT_TRUE(v.has_value()) << word;
        EXPECT_EQ(*v, variant) << word;
    }
    // Padded words, the accented spelling, a prefix, an unknown word and the empty string are all
    // refused.
    for (const char* word : {"zero", "", " identique", "identique ", "instantané", "instant"})
        EXPECT_FALSE(parse_return_variant(word).has_value()) << '"' << word << '"';
}
