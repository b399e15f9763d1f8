"""ThinWallSection members from Python: warping between end conditions, the torsion shear
stresses at a station, their checks and words, WarpingField, and the builders from a contour."""

import inspect
import math

import numpy as np
import pytest

from tavrix import _tavrix as tx

STEEL = tx.Material("S235", 210000.0, 0.3, 235.0, 7.85e-9)
G = 210000.0 / 2.6


def ipe():
    """IPE 300-like mid-line model: flanges 150 x 10.7, web 7.1 on a mid-line depth of 289.3."""
    h = 289.3
    return tx.ThinWallSection([(-75, 0), (0, 0), (75, 0), (-75, h), (0, h), (75, h)],
                              [(0, 1, 10.7, 10.7), (1, 2, 10.7, 10.7), (3, 4, 10.7, 10.7), (4, 5, 10.7, 10.7),
                               (1, 4, 7.1, 7.1)])


def box(b, h, t):
    return tx.ThinWallSection([(0, 0), (b, 0), (b, h), (0, h)],
                              [(0, 1, t, t), (1, 2, t, t), (2, 3, t, t), (3, 0, t, t)])


# ------------------------------------------------------------------ warping


def test_ipe_cantilever_against_the_closed_form():
    section, length, torque = ipe(), 3000.0, 1e6
    r = section.analyze()
    assert r.k == pytest.approx(157019, abs=1)
    assert r.i_omega == pytest.approx(1.2593e11, rel=1e-4)
    gk, lam = G * r.k, math.sqrt(G * r.k / (210000 * r.i_omega))
    f = section.warping(STEEL, length, torque)
    assert f.a == pytest.approx(lam, rel=1e-12) and f.a * length == pytest.approx(2.0775, abs=1e-4)
    assert f.k == 1.0 and f.i_omega_eff == r.i_omega
    assert f.x.tolist() == pytest.approx([length * i / 20 for i in range(21)])
    assert f.theta[-1] == pytest.approx(torque / gk * (length - math.tanh(lam * length) / lam), rel=1e-9)
    assert f.theta[-1] == pytest.approx(0.1262, abs=1e-4)
    assert f.theta_prime[0] == pytest.approx(0.0, abs=1e-15)
    assert f.t3[0] == pytest.approx(torque, rel=1e-9)
    assert f.bimoment[0] == pytest.approx(torque * math.tanh(lam * length) / lam, rel=1e-9)
    assert f.bimoment[-1] == pytest.approx(0.0, abs=1e-6 * torque / lam)
    np.testing.assert_array_equal(f.chi_prime, f.theta_prime)


def test_forked_ends_under_a_distributed_torque():
    section, length, m = ipe(), 4000.0, 500.0
    r = section.analyze()
    gk, lam = G * r.k, math.sqrt(G * r.k / (210000 * r.i_omega))
    f = section.warping(STEEL, length, 0.0, left="forked", right="pinned", n_samples=11, m_z=m)
    x = f.x
    expected = m / (gk * lam**2) * (lam**2 * x * (length - x) / 2
                                   + np.cosh(lam * (x - length / 2)) / math.cosh(lam * length / 2) - 1)
    np.testing.assert_allclose(f.theta, expected, rtol=1e-9, atol=1e-12)
    assert f.bimoment[0] == pytest.approx(0, abs=1e-3) and f.bimoment[-1] == pytest.approx(0, abs=1e-3)


def test_a_free_left_end_takes_the_left_torque_as_the_internal_torque():
    section, length, torque = ipe(), 3000.0, 1e6
    r = section.analyze()
    gk, lam = G * r.k, math.sqrt(G * r.k / (210000 * r.i_omega))
    f = section.warping(STEEL, length, torque, left="free", right="clamped")
    assert f.theta[0] == pytest.approx(-(torque / gk) * (length - math.tanh(lam * length) / lam), rel=1e-9)


def test_clamped_at_both_ends_without_distributed_torque_nothing_moves():
    f = ipe().warping(STEEL, 3000.0, 1e6, left="fixed", right="clamped")
    for name in ("theta", "theta_prime", "bimoment", "t3", "chi_prime"):
        assert not getattr(f, name).any()


def test_warping_field_getters():
    f = box(300, 150, 8).warping(STEEL, 2000.0, 1e6, n_samples=2)
    assert f.x.tolist() == [0.0, 2000.0]
    for name in ("x", "theta", "theta_prime", "bimoment", "t3", "chi_prime"):
        first = getattr(f, name)
        assert isinstance(first, np.ndarray) and first.dtype == np.float64 and first.shape == (2,)
        kept = first.copy()
        first[:] = 7.0
        np.testing.assert_array_equal(getattr(f, name), kept)
    assert 0 < f.k < 1 and isinstance(f.a, float) and isinstance(f.i_omega_eff, float)
    assert tx.WarpingField.__doc__ == "Member non-uniform-torsion response sampled along the member axis."
    assert tx.WarpingField.k.__doc__ == "Benscoter closed-profile reduction factor k = 1 - K/Ic (1.0 for an open profile)."
    with pytest.raises(TypeError):
        tx.WarpingField()


def test_signatures():
    assert str(inspect.signature(tx.ThinWallSection.warping)) == (
        "(self, /, material, length, torque, left='clamped', right='free', n_samples=21, m_z=0.0)")
    for name in ("secondary_shear", "total_torsion_shear"):
        assert str(inspect.signature(getattr(tx.ThinWallSection, name))) == (
            "(self, /, material, length, torque, station, left='clamped', right='free', n_member=21, n_wall=20)")
    assert str(inspect.signature(tx.ThinWallSection.from_contour)) == "(contour, branches, snap_tol=0.0)"
    assert str(inspect.signature(tx.ThinWallSection.from_morphologie)) == (
        "(contour, noeuds, branches, snap_tol=0.0)")


# ------------------------------------------------------------------ words and checks


@pytest.mark.parametrize("word", ["clamped", "CLAMPED", "Fixed", "FREE", "Forked", "PINNED"])
def test_end_words_are_lower_cased(word):
    ipe().warping(STEEL, 3000.0, 1e6, left=word, right="clamped" if word.lower() == "free" else "free")


@pytest.mark.parametrize("word, shown", [
    (" free", '" free"'),
    ("CLAMPÉ", '"clampé"'),
    ('A"b\\c', '"a\\"b\\\\c"'),
    ("ǅ", '"ǆ"'),  # a title-case letter whose lower case only Unicode rules know
])
def test_an_unknown_end_word_shows_its_lower_case_in_double_quotes(word, shown):
    with pytest.raises(tx.TavrixError) as info:
        ipe().warping(STEEL, 3000.0, 1e6, right=word)
    assert str(info.value) == f"unknown end condition {shown}; use 'clamped', 'free', or 'forked'"


def test_the_analysis_comes_before_the_words_and_left_before_right():
    broken = tx.ThinWallSection([(0, 0), (100, 0), (math.nan, 50)], [(0, 1, 5, 5), (1, 2, 5, 5)])
    with pytest.raises(tx.TavrixError, match="^singular warping system: "):
        broken.warping(STEEL, 1000.0, 1.0, left="nope", right="nope")
    with pytest.raises(tx.TavrixError, match="^unknown end condition \"left\""):
        ipe().warping(STEEL, 1000.0, 1.0, left="left", right="right")
    with pytest.raises(tx.TavrixError) as info:
        ipe().warping(STEEL, 1000.0, 1.0, left="free", right="Free")
    assert str(info.value) == (
        "unsupported operation: member warping needs at least one rotation-restrained end (clamped or forked); "
        "Free + Free is a rigid-body mechanism")


def test_closed_profiles_that_do_not_warp_and_flat_sections_are_refused():
    square = box(200, 200, 5)
    with pytest.raises(tx.TavrixError) as info:
        square.warping(STEEL, 1000.0, 1.0)
    assert str(info.value) == (
        "singular warping system: member warping: degenerate Benscoter reduction (K >= Ic; section does not warp)")
    flat = tx.ThinWallSection([(0, 0), (50, 0), (100, 0)], [(0, 1, 5, 5), (1, 2, 5, 5)])
    with pytest.raises(tx.TavrixError) as info:
        flat.total_torsion_shear(STEEL, 1000.0, 1.0, 0)
    assert str(info.value) == "singular warping system: member warping: non-positive or non-finite G*K or E*I_omega"


@pytest.mark.parametrize("method", ["secondary_shear", "total_torsion_shear"])
def test_the_station_check_comes_first(method):
    call = getattr(ipe(), method)
    with pytest.raises(tx.TavrixError) as info:
        call(STEEL, 3000.0, 1e6, 21, left="nope")
    assert str(info.value) == "station 21 out of range for n_member = 21"
    with pytest.raises(tx.TavrixError) as info:
        call(STEEL, 3000.0, 1e6, 2, n_member=1)
    assert str(info.value) == "station 2 out of range for n_member = 2"
    assert len(call(STEEL, 3000.0, 1e6, 1, n_member=1)) == 5
    with pytest.raises(OverflowError) as info:
        call(STEEL, 3000.0, 1e6, -1)
    assert info.value.__notes__ == ["while processing 'station'"]


@pytest.mark.parametrize("call, text", [
    (lambda s: s.warping(STEEL, 1.0, 1.0, n_samples=1_000_001), "n_samples 1000001 exceeds the supported maximum 1000000"),
    (lambda s: s.secondary_shear(STEEL, 1.0, 1.0, 0, n_member=1_000_001),
     "n_member 1000001 exceeds the supported maximum 1000000"),
    (lambda s: s.total_torsion_shear(STEEL, 1.0, 1.0, 0, n_wall=1_000_001),
     "n_wall 1000001 exceeds the supported maximum 1000000"),
    (lambda s: s.total_torsion_shear(STEEL, 1.0, 1.0, 0, n_wall=1_000_000),
     "wall stations 11000000 exceeds the supported maximum 10000000"),
], ids=["n_samples", "n_member", "n_wall", "wall stations"])
def test_member_station_counts_are_bounded(call, text):
    # Eleven walls in a zigzag.
    section = tx.ThinWallSection([(i * 10.0, (i % 2) * 5.0) for i in range(12)], [(i, i + 1, 1, 1) for i in range(11)])
    with pytest.raises(tx.TavrixError) as info:
        call(section)
    assert str(info.value) == "unsupported operation: " + text


def test_member_station_counts_at_the_limits_are_accepted():
    walls = ipe().secondary_shear(STEEL, 1.0, 1.0, 0, n_wall=1_000_000)  # 5 walls x 1e6 stations
    assert len(walls) == 5 and walls[0].s.shape == (1_000_000,)


def test_torsion_shear_of_an_open_section():
    section = ipe()
    total = section.total_torsion_shear(STEEL, 3000.0, 1e6, 7, n_wall=5)
    assert [w.wall for w in total] == list(range(5))
    for w in total:
        assert w.s.shape == (5,)
        np.testing.assert_allclose(w.tau, 0.0, atol=1e-9)
    f = section.warping(STEEL, 3000.0, 1e6)
    secondary = section.secondary_shear(STEEL, 3000.0, 1e6, 7, n_wall=3)
    # On a flange the lever arm from the centroid is h/2.
    assert abs(secondary[0].tau[1]) == pytest.approx(G * 289.3 / 2 * f.chi_prime[7], rel=1e-9)


def test_a_stiffer_wall_weighs_the_warping_constant_and_its_secondary_stress():
    b, h, t = 300, 150, 8
    stiff = tx.Material("x2", 420000.0, 0.3, 0.0, 0.0)
    section = tx.ThinWallSection([(0, 0), (b, 0), (b, h), (0, h)],
                                 [(0, 1, t, t), (1, 2, t, t), (2, 3, t, t), (3, 0, t, t)], [stiff, None, None, None])
    r = section.analyze()
    f = section.warping(STEEL, 2000.0, 1e6)
    assert f.i_omega_eff == pytest.approx(r.i_omega + r.i_omega_k[0], rel=1e-15)
    secondary = section.secondary_shear(STEEL, 2000.0, 1e6, 3, n_wall=3)
    total = section.total_torsion_shear(STEEL, 2000.0, 1e6, 3, n_wall=3)
    psi = r.k * r.phi[0]
    np.testing.assert_allclose(secondary[0].tau, 2 * (h / 2 - psi / t) * G * f.chi_prime[3], rtol=1e-9)
    np.testing.assert_allclose(total[0].tau - secondary[0].tau, -G * (h / 2) * f.theta_prime[3], rtol=1e-9)


# ------------------------------------------------------------------ builders


def test_from_contour_plate_and_mismatch():
    plate = tx.ThinWallSection.from_contour([(0, 0), (200, 0), (200, 10), (0, 10)], [(0, 1, 2, 3)])
    assert isinstance(plate, tx.ThinWallSection)
    assert plate.nodes == [(0.0, 5.0), (200.0, 5.0)]
    assert plate.analyze().k0 == pytest.approx(10**3 * 200 / 3, rel=1e-12)
    with pytest.raises(tx.TavrixError) as info:
        tx.ThinWallSection.from_contour([(0, 0), (200, 0), (90, 10), (0, 10)], [(0, 1, 2, 3)])
    assert str(info.value) == (
        "invalid wall graph: ligne moyenne indeterminee: branch 0 faces mismatched (200.000 vs 90.000)")
    tx.ThinWallSection.from_contour([(0, 0), (200, 0), (120, 10), (0, 10)], [(0, 1, 2, 3)])


def test_from_contour_snaps_within_the_automatic_tolerance():
    gap = 150 + 1e-5
    contour = [(0, 0), (150, 0), (150, 10), (0, 10), (gap, 0), (300, 0), (300, 10), (gap, 10)]
    branches = [(0, 1, 2, 3), (4, 5, 6, 7)]
    assert len(tx.ThinWallSection.from_contour(contour, branches).nodes) == 3
    assert len(tx.ThinWallSection.from_contour(contour, branches, snap_tol=-5).nodes) == 3
    with pytest.raises(tx.TavrixError, match="^invalid wall graph: wall graph is disconnected"):
        tx.ThinWallSection.from_contour(contour, branches, snap_tol=1e-6)


def test_from_contour_snaps_within_the_tolerance_far_from_the_contour_corner():
    # Cap middles 9.99996e-6 mm apart, within snap_tol = 1e-5, some 563 000 mm from the
    # contour's lowest x: the second plate starts on the first plate's end node.
    corner, x0, x1 = -472749.0886654668, 90391.7093345332, 90391.70934453316
    assert x1 - x0 <= 1e-5
    contour = [(corner, 0), (x0 - 1000, 0), (x0, 0), (x0, 10), (x0 - 1000, 10),
               (x1, 0), (x1 + 1000, 0), (x1 + 1000, 10), (x1, 10)]
    section = tx.ThinWallSection.from_contour(contour, [(1, 2, 3, 4), (5, 6, 7, 8)], 1e-5)
    assert section.nodes == [(x0 - 1000, 5.0), (x0, 5.0), (x1 + 1000, 5.0)]


def test_from_morphologie_tee():
    contour = [(-100, 0), (-100, 10), (100, 0), (100, 10), (-5, 0), (5, 0), (5, 10), (-5, 10), (-5, 200), (5, 200)]
    tee = tx.ThinWallSection.from_morphologie(contour, [[0, 1], [2, 3], [4, 5, 6, 7], [8, 9]],
                                              [(0, 2), (2, 1), (2, 3)])
    assert tee.nodes == pytest.approx([(-100, 5), (100, 5), (0, 5), (0, 200)])
    with pytest.raises(tx.TavrixError) as info:
        tx.ThinWallSection.from_morphologie(contour, [[0, 1], [2, 3], [4, 5, 6, 7], [8, 9]], [(0, 2), (2, 1)])
    assert str(info.value) == "invalid wall graph: noeud 3 has no incident branche"


@pytest.mark.parametrize("call, error, name", [
    (lambda: tx.ThinWallSection.from_contour("abc", [(0, 1, 2, 3)]), TypeError, "contour"),
    (lambda: tx.ThinWallSection.from_contour([(0, 0)], "0123"), TypeError, "branches"),
    (lambda: tx.ThinWallSection.from_contour([(0, 0)], [(0, 1, 2)]), ValueError, "branches"),
    (lambda: tx.ThinWallSection.from_contour([(0, 0)], [(0, 1, 2, 3)], "auto"), TypeError, "snap_tol"),
    (lambda: tx.ThinWallSection.from_morphologie([(0, 0)], "01", [(0, 1)]), TypeError, "noeuds"),
    (lambda: tx.ThinWallSection.from_morphologie([(0, 0)], [[0, -1]], [(0, 1)]), OverflowError, "noeuds"),
    (lambda: tx.ThinWallSection.from_morphologie([(0, 0)], [[0, 1]], [(0, 1, 2)]), ValueError, "branches"),
])
def test_builder_conversion_errors_name_their_argument(call, error, name):
    with pytest.raises(error) as info:
        call()
    assert info.value.__notes__ == [f"while processing '{name}'"]
