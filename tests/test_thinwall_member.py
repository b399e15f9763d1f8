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
    assert tx.WarpingField.k.__doc__ == (
        "Benscoter closed-profile reduction factor k = 1 - K1/Ic (1.0 for an open profile).")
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
    with pytest.raises(tx.TavrixError) as info:
        broken.warping(STEEL, 1000.0, 1.0, left="nope", right="nope")
    assert str(info.value) == "invalid wall graph: node 2 must be a finite point, got (NaN, 50)"
    with pytest.raises(tx.TavrixError, match="^unknown end condition \"left\""):
        ipe().warping(STEEL, 1000.0, 1.0, left="left", right="right")
    with pytest.raises(tx.TavrixError) as info:
        ipe().warping(STEEL, 1000.0, 1.0, left="free", right="Free")
    assert str(info.value) == (
        "unsupported operation: member warping needs at least one rotation-restrained end (clamped or forked); "
        "Free + Free is a rigid-body mechanism")


def placed(nodes, walls, degrees, x0, y0):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return tx.ThinWallSection([(x0 + x * c - y * s, y0 + x * s + y * c) for x, y in nodes], walls)


def square_tube_walls(a, t):
    return [(0, 0), (a, 0), (a, a), (0, a)], [(0, 1, t, t), (1, 2, t, t), (2, 3, t, t), (3, 0, t, t)]


def polygon_tube_walls(r, t, n):
    return ([(r * math.cos(2 * math.pi * i / n), r * math.sin(2 * math.pi * i / n)) for i in range(n)],
            [(i, (i + 1) % n, t, t) for i in range(n)])


# Bredt's 4 A^2 / S plus the walls' L t^3 / 3, and the cell's area and thickness.
SIDE = 2 * 100 * math.sin(math.pi / 64)
POLYGON_AREA = 32 * 100**2 * math.sin(2 * math.pi / 64)
TUBES = {
    "square": (square_tube_walls(200, 10), 4 * 200**4 / (4 * 200 / 10), 4 * 200 * 10**3 / 3, 200 * 200, 10),
    "circular": (polygon_tube_walls(100, 5, 64), 4 * POLYGON_AREA**2 / (64 * SIDE / 5), 64 * SIDE * 5**3 / 3,
                 POLYGON_AREA, 5),
}


@pytest.mark.parametrize("degrees, x0, y0, rounding",
                         [(0, 0, 0, 1e-12), (0.3, 1e6, -3e6, 1e-11), (137, 1e7, 1e7, 1e-10)])
@pytest.mark.parametrize("tube", TUBES)
def test_tubes_twist_uniformly_without_warping(tube, degrees, x0, y0, rounding):
    (nodes, walls), k1, k0, area, t = TUBES[tube]
    section, length, torque = placed(nodes, walls, degrees, x0, y0), 3000.0, 1e6
    gk = G * (k1 + k0)
    f = section.warping(STEEL, length, torque)
    assert f.theta[-1] == pytest.approx(torque * length / gk, rel=rounding)
    np.testing.assert_allclose(f.theta_prime, torque / gk, rtol=rounding)
    assert not f.bimoment.any() and not f.t3.any()
    np.testing.assert_array_equal(f.chi_prime, f.theta_prime)
    assert f.a == math.inf and f.i_omega_eff == 0.0 and 0.0 <= f.k <= 1e-20
    # No secondary shear; the total is the Bredt stress T (K1 / K) / (2 A t), that of shear_stress(mzz = T).
    bredt = torque * (k1 / (k1 + k0)) / (2 * area * t)
    alone = section.shear_stress(mzz=torque, n_samples=5)
    for station in (0, 20):
        assert not any(w.tau.any() for w in section.secondary_shear(STEEL, length, torque, station, n_wall=5))
        for w, a in zip(section.total_torsion_shear(STEEL, length, torque, station, n_wall=5), alone):
            np.testing.assert_allclose(w.tau, bredt, rtol=rounding)
            np.testing.assert_allclose(w.tau, a.tau, rtol=1e-13)


@pytest.mark.parametrize("c", [200.001, 200.01, 201, 220, 300, 500])
def test_boxes_near_the_square_warp_by_the_factor_of_the_closed_part(c):
    # A 200 x c x 10 box: mu = 1 - K1/Ic = (b - h)^2 / (b + h)^2, with G K carrying the whole K
    # and the torque shared between G K theta' and t3 at every station.
    b, t, length, torque = 200.0, 10.0, 3000.0, 1e6
    section = box(b, c, t)
    k = 2 * b * b * c * c * t / (b + c) + 2 * (b + c) * t**3 / 3
    f = section.warping(STEEL, length, torque, n_samples=31)
    mu = (b - c) ** 2 / (b + c) ** 2
    assert f.k == pytest.approx(mu, rel=1e-12)
    np.testing.assert_allclose(G * section.analyze().k * f.theta_prime + f.t3, torque, rtol=1e-12)
    i_omega = t * b * b * c * c * (b - c) ** 2 / (24 * (b + c))
    lam = math.sqrt(G * k * mu / (210000 * i_omega))
    assert f.a == pytest.approx(lam, rel=1e-9)
    assert f.t3[0] == pytest.approx(mu * torque, rel=1e-9)
    assert f.bimoment[0] == pytest.approx(mu * torque * math.tanh(lam * length) / lam, rel=1e-9)


def test_a_300_by_500_box_takes_the_factor_of_its_closed_part():
    # mu = (200 / 800)^2 = 1/16, where 1 - K/Ic with the open part in K gave 0.0616.
    f = box(300, 500, 10).warping(STEEL, 3000.0, 1e6)
    assert f.k == pytest.approx(1 / 16, rel=1e-14)


def test_a_flat_section_twists_uniformly():
    flat = tx.ThinWallSection([(0, 0), (50, 0), (100, 0)], [(0, 1, 5, 5), (1, 2, 5, 5)])
    f = flat.warping(STEEL, 1000.0, 1e5)
    assert f.theta[-1] == pytest.approx(1e5 * 1000 / (G * 100 * 125 / 3), rel=1e-13)
    assert f.k == 1.0 and f.i_omega_eff == 0.0 and not f.bimoment.any()
    for w in flat.total_torsion_shear(STEEL, 1000.0, 1e5, 0):
        np.testing.assert_array_equal(w.tau, 0.0)


def test_the_warping_docstring_says_which_sections_twist_uniformly():
    doc = tx.ThinWallSection.warping.__doc__
    assert "`k = 1 - K1/Ic`" in doc and "twist uniformly" in doc
    assert "walls all lie on one line" in doc and "a square or a circular tube" in doc


@pytest.mark.parametrize("kwargs, text", [
    (dict(length=-3000.0), "length must be a finite positive value, got -3000"),
    (dict(length=0.0), "length must be a finite positive value, got 0"),
    (dict(length=math.nan), "length must be a finite positive value, got NaN"),
    (dict(length=math.inf), "length must be a finite positive value, got inf"),
    (dict(torque=math.nan), "torque must be a finite number, got NaN"),
    (dict(torque=-math.inf), "torque must be a finite number, got -inf"),
    (dict(length=-1.0, torque=math.nan), "length must be a finite positive value, got -1"),
], ids=["negative length", "zero length", "NaN length", "infinite length", "NaN torque", "infinite torque",
        "length first"])
@pytest.mark.parametrize("method", ["warping", "secondary_shear", "total_torsion_shear"])
def test_member_inputs_are_refused_by_name_before_any_work(method, kwargs, text):
    # On a section whose analysis fails, and with end words that would be refused: the inputs
    # are checked first.
    broken = tx.ThinWallSection([(0, 0), (100, 0), (math.nan, 50)], [(0, 1, 5, 5), (1, 2, 5, 5)])
    args = dict(material=STEEL, length=3000.0, torque=1e6, left="nope", right="nope") | kwargs
    if method != "warping":
        args["station"] = 0
    with pytest.raises(tx.TavrixError) as info:
        getattr(broken, method)(**args)
    assert str(info.value) == "unsupported operation: " + text


@pytest.mark.parametrize("m_z, shown", [(math.nan, "NaN"), (math.inf, "inf")])
def test_a_distributed_torque_that_is_not_finite_is_refused_by_name(m_z, shown):
    with pytest.raises(tx.TavrixError) as info:
        ipe().warping(STEEL, 3000.0, 0.0, "forked", "forked", m_z=m_z)
    assert str(info.value) == f"unsupported operation: m_z must be a finite number, got {shown}"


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


def cantilever_t3(k_section, i_omega, k, torque, length, x):
    """Warping torque of a clamped-free cantilever under an end torque: k T cosh(l (L - x)) / cosh(l L)."""
    lam = math.sqrt(G * k_section * k / (210000 * i_omega))
    return k * torque * np.cosh(lam * (length - x)) / math.cosh(lam * length)


def simpson_flow(w, t):
    """Integral of q = tau t along a uniform wall from its odd number of equally spaced stations."""
    weights = np.ones(len(w.s))
    weights[1:-1:2], weights[2:-1:2] = 4, 2
    return float(np.dot(weights, w.tau * t)) * (w.s[-1] / (len(w.s) - 1)) / 3


def test_torsion_shear_of_an_open_section():
    # Vlasov: the flanges of the I bend laterally under +-t3/h, the parabolic flow peaking at
    # the web at 1.5 t3 / (b h t_f); the web carries no warping shear, and an open wall no
    # St-Venant stress at mid-fibre, so the total is the secondary stress.
    section, length, torque = ipe(), 6000.0, 1e6
    b, h, tf = 150.0, 289.3, 10.7
    k = 2 * b * tf**3 / 3 + h * 7.1**3 / 3
    i_omega = tf * b**3 * h**2 / 24
    for station in (0, 10, 20):
        t3 = cantilever_t3(k, i_omega, 1.0, torque, length, length * station / 20)
        secondary = section.secondary_shear(STEEL, length, torque, station, n_wall=5)
        total = section.total_torsion_shear(STEEL, length, torque, station, n_wall=5)
        assert [w.wall for w in secondary] == list(range(5))
        peak = 1.5 * t3 / (b * h * tf)
        assert secondary[0].tau[-1] == pytest.approx(peak, rel=1e-9)   # bottom flange, towards the web
        assert secondary[1].tau[0] == pytest.approx(peak, rel=1e-9)    # and on from it
        assert secondary[2].tau[-1] == pytest.approx(-peak, rel=1e-9)  # top flange, the other way
        u = secondary[0].s
        np.testing.assert_allclose(secondary[0].tau, 6 * t3 * u * (b - u) / (tf * b**3 * h), rtol=1e-9, atol=1e-12)
        np.testing.assert_allclose(secondary[4].tau, 0.0, atol=1e-12 * peak)
        for s, t in zip(secondary, total):
            np.testing.assert_array_equal(s.tau, t.tau)
    # At the clamp the whole torque is carried by warping: the flanges' forces make the couple T.
    clamp = section.secondary_shear(STEEL, length, torque, 0, n_wall=21)
    assert simpson_flow(clamp[0], tf) + simpson_flow(clamp[1], tf) == pytest.approx(torque / h, rel=1e-9)


def test_a_stiffer_wall_weighs_the_warping_constant_and_its_secondary_stress():
    # One wall of twice the modulus: the flows, equilibrium of the weighted warping stresses,
    # still carry t3 about the shear centre, no net force, and meet at every node.
    b, h, t = 300, 150, 8
    stiff = tx.Material("x2", 420000.0, 0.3, 0.0, 0.0)
    nodes = [(0, 0), (b, 0), (b, h), (0, h)]
    walls = [(0, 1, t, t), (1, 2, t, t), (2, 3, t, t), (3, 0, t, t)]
    section = tx.ThinWallSection(nodes, walls, [stiff, None, None, None])
    r = section.analyze()
    f = section.warping(STEEL, 2000.0, 1e6)
    assert f.i_omega_eff == pytest.approx(r.i_omega + r.i_omega_k[0], rel=1e-15)
    secondary = section.secondary_shear(STEEL, 2000.0, 1e6, 3, n_wall=11)
    flows = [simpson_flow(w, t) for w in secondary]
    sx, sy = b / 2 + r.shear_centre[0], h / 2 + r.shear_centre[1]
    moment = 0.0
    for q, (i, j, _, _) in zip(flows, walls):
        (ax, ay), (bx, by) = nodes[i], nodes[j]
        moment += q * ((ax - sx) * (by - sy) - (ay - sy) * (bx - sx)) / math.hypot(bx - ax, by - ay)
    assert moment == pytest.approx(f.t3[3], rel=1e-9)
    assert flows[0] - flows[2] == pytest.approx(0.0, abs=1e-9 * f.t3[3] / b)  # no force along x
    assert flows[1] - flows[3] == pytest.approx(0.0, abs=1e-9 * f.t3[3] / b)  # nor along y
    for k in range(4):  # what wall k brings to its end node, the next wall takes away
        assert secondary[k].tau[-1] == pytest.approx(secondary[(k + 1) % 4].tau[0], rel=1e-9)


def test_a_box_shares_the_torque_between_warping_and_its_bredt_flows():
    # Near the clamp, total - secondary is the stress of the torque G K theta' = T - t3 alone;
    # far from it the total is the stress of T alone, sign included.
    section, torque = box(300, 150, 8), 1e6
    f = section.warping(STEEL, 2000.0, torque)
    for station in (0, 1, 5):
        secondary = section.secondary_shear(STEEL, 2000.0, torque, station, n_wall=4)
        total = section.total_torsion_shear(STEEL, 2000.0, torque, station, n_wall=4)
        alone = section.shear_stress(mzz=torque - f.t3[station], n_samples=4)
        for s, t, a in zip(secondary, total, alone):
            np.testing.assert_allclose(t.tau - s.tau, a.tau, rtol=1e-12)
    r = section.analyze()
    far = section.total_torsion_shear(STEEL, 1e6, torque, 1, n_member=3, n_wall=4)
    bredt = (r.k1 / r.k) * torque / (2 * 300 * 150 * 8)
    for t, a in zip(far, section.shear_stress(mzz=torque, n_samples=4)):
        np.testing.assert_allclose(t.tau, bredt, rtol=1e-9)
        np.testing.assert_allclose(t.tau, a.tau, rtol=1e-9)


# Sections whose walls all meet at one point do not warp: their warping constant is rounding,
# and the whole torque goes by uniform torsion with K = sum of b t^3 / 3.
POINT_SECTIONS = {
    "equal angle": (([(100, 0), (0, 0), (0, 100)], [(0, 1, 10, 10), (1, 2, 10, 10)]), 2 * 100 * 10**3 / 3),
    "tee": (([(-75, 0), (0, 0), (75, 0), (0, -150)], [(0, 1, 10, 10), (1, 2, 10, 10), (1, 3, 8, 8)]),
            150 * 10**3 / 3 + 150 * 8**3 / 3),
    "cross": (([(-75, 0), (0, 0), (75, 0), (0, -100), (0, 100)],
               [(0, 1, 10, 10), (1, 2, 10, 10), (1, 3, 8, 8), (1, 4, 8, 8)]), 150 * 10**3 / 3 + 200 * 8**3 / 3),
}


@pytest.mark.parametrize("name", POINT_SECTIONS)
@pytest.mark.parametrize("left, right", [("clamped", "free"), ("forked", "free"), ("clamped", "clamped"),
                                         ("forked", "forked")])
def test_sections_that_do_not_warp_carry_the_torque_by_uniform_torsion(name, left, right):
    (nodes, walls), k = POINT_SECTIONS[name]
    section, length, torque, m_z = tx.ThinWallSection(nodes, walls), 2000.0, 1e6, 500.0
    gk = G * k
    assert section.analyze().k == pytest.approx(k, rel=1e-12)
    if right == "free":
        # The end torque, T / GK along the whole member and at the clamp too: theta(L) = T L / (G K).
        f = section.warping(STEEL, length, torque, left, right)
        assert f.theta[-1] == pytest.approx(torque * length / gk, rel=1e-12)
        np.testing.assert_allclose(f.theta_prime, torque / gk, rtol=1e-12)
    else:
        # Both ends held: a distributed torque m twists the middle by m L^2 / (8 G K).
        f = section.warping(STEEL, length, 0.0, left, right, m_z=m_z)
        assert f.theta[10] == pytest.approx(m_z * length**2 / (8 * gk), rel=1e-12)
        assert f.theta_prime[0] == pytest.approx(m_z * length / (2 * gk), rel=1e-12)
    assert not f.bimoment.any() and not f.t3.any()
    np.testing.assert_array_equal(f.chi_prime, f.theta_prime)
    assert f.a == math.inf and f.i_omega_eff == 0.0 and f.k == 1.0
    # No warping shear, and at mid-fibre of open walls no St-Venant stress either: the total is 0.
    for station in (0, 20):
        for method in (section.secondary_shear, section.total_torsion_shear):
            for w in method(STEEL, length, torque, station, left, right, n_wall=5):
                np.testing.assert_array_equal(w.tau, 0.0)


def test_a_short_flanged_channel_still_warps():
    # Flanges of 0.05 mm on a 200 x 5 web: the warping constant t c^3 h^2 (3 c + 2 h) / (12 (6 c + h))
    # is small but real, and the clamp carries the torque by warping in a short boundary layer.
    c, h, t, length, torque = 0.05, 200.0, 5.0, 2000.0, 1e6
    section = tx.ThinWallSection([(c, 0), (0, 0), (0, h), (c, h)], [(0, 1, t, t), (1, 2, t, t), (2, 3, t, t)])
    i_omega = t * c**3 * h**2 * (3 * c + 2 * h) / (12 * (6 * c + h))
    gk = G * (2 * c + h) * t**3 / 3
    lam = math.sqrt(gk / (210000 * i_omega))
    f = section.warping(STEEL, length, torque)
    assert f.i_omega_eff == pytest.approx(i_omega, rel=1e-9) and f.a == pytest.approx(lam, rel=1e-9)
    assert f.theta[-1] == pytest.approx(torque / gk * (length - math.tanh(lam * length) / lam), rel=1e-12)
    assert f.t3[0] == pytest.approx(torque, rel=1e-9)
    assert f.bimoment[0] == pytest.approx(torque / lam, rel=1e-9)
    # At the clamp the flanges' warping flows make the couple T: T/h towards +x at y = 0 and towards
    # -x at y = h (wall 0 runs towards -x, wall 2 towards +x).
    clamp = section.secondary_shear(STEEL, length, torque, 0, n_wall=21)
    assert simpson_flow(clamp[0], t) == pytest.approx(-torque / h, rel=1e-9)
    assert simpson_flow(clamp[2], t) == pytest.approx(-torque / h, rel=1e-9)


def test_torsion_shear_docstrings_say_what_the_stresses_are():
    secondary = tx.ThinWallSection.secondary_shear.__doc__
    assert "warping shear by equilibrium" in secondary and "q = -t3 * (q0 + Q_omega(s)) / I_omega" in secondary
    total = tx.ThinWallSection.total_torsion_shear.__doc__
    assert "secondary (warping) shear stress of `secondary_shear` plus the St-Venant mid-fibre stress" in total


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


@pytest.mark.parametrize("degrees", [0, 30, 60, 120])
def test_from_contour_plate_at_any_angle_keeps_its_torsion_constant(degrees):
    # Turned, the plate's two cap widths come out 10 to rounding but not equal.
    a = math.radians(degrees)
    outline = [(x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a))
               for x, y in [(0, 0), (200, 0), (200, 10), (0, 10)]]
    plate = tx.ThinWallSection.from_contour(outline, [(0, 1, 2, 3)])
    assert plate.analyze().k0 == pytest.approx(10**3 * 200 / 3, rel=1e-13)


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


PLATE = [(0, 0), (200, 0), (200, 10), (0, 10)]
TEE = [(-100, 0), (-100, 10), (100, 0), (100, 10), (-5, 0), (5, 0), (5, 10), (-5, 10), (-5, 200), (5, 200)]
TEE_NOEUDS = [[0, 1], [2, 3], [4, 5, 6, 7], [8, 9]]
TEE_BRANCHES = [(0, 2), (2, 1), (2, 3)]


def plate(contour=PLATE, snap_tol=0.0):
    return tx.ThinWallSection.from_contour(contour, [(0, 1, 2, 3)], snap_tol)


def tee(contour=TEE, noeuds=TEE_NOEUDS, snap_tol=0.0):
    return tx.ThinWallSection.from_morphologie(contour, noeuds, TEE_BRANCHES, snap_tol)


@pytest.mark.parametrize("build, text", [
    (lambda: plate(snap_tol=math.nan), "snap_tol must be a finite number, got NaN"),
    (lambda: plate(snap_tol=-math.inf), "snap_tol must be a finite number, got -inf"),
    # An infinite tolerance once made the plate "degenerate".
    (lambda: plate(snap_tol=math.inf), "snap_tol must be a finite number, got inf"),
    (lambda: tee(snap_tol=math.nan), "snap_tol must be a finite number, got NaN"),
    (lambda: tee(snap_tol=-math.inf), "snap_tol must be a finite number, got -inf"),
    # A point that a branch or a noeud uses, named by its index rather than by the wall it spoils.
    (lambda: plate([(0, 0), (200, 0), (math.nan, 10), (0, 10)]), "contour point 2 must be a finite point, got (NaN, 10)"),
    (lambda: plate([(0, 0), (200, 0), (200, 10), (0, -math.inf)], 1e-3),
     "contour point 3 must be a finite point, got (0, -inf)"),
    (lambda: tee(TEE[:6] + [(5, math.inf)] + TEE[7:]), "contour point 6 must be a finite point, got (5, inf)"),
    # Every point sizes the automatic tolerance, which an infinite one would make infinite.
    (lambda: plate(PLATE + [(math.inf, 0)]), "contour point 4 must be a finite point, got (inf, 0)"),
    (lambda: tee(TEE + [(0, -math.inf)], snap_tol=-2.0), "contour point 10 must be a finite point, got (0, -inf)"),
], ids=["NaN snap_tol", "-inf snap_tol", "inf snap_tol", "NaN snap_tol, noeuds", "-inf snap_tol, noeuds",
        "used point", "used point, given tolerance", "noeud point", "unused infinite point",
        "unused infinite point, noeuds"])
def test_builders_refuse_what_no_wall_can_be_made_of_by_name(build, text):
    with pytest.raises(tx.TavrixError) as info:
        build()
    assert str(info.value) == "invalid wall graph: " + text


def test_builders_take_negative_tolerances_and_unused_points_as_before():
    # A negative snap_tol selects the automatic tolerance, as 0 does; a point no branch or noeud
    # uses is never read (NaN is passed over by the automatic tolerance, and an infinite one is
    # harmless beside a given tolerance).
    assert plate(snap_tol=-1.0).nodes == plate(snap_tol=-1e300).nodes == [(0.0, 5.0), (200.0, 5.0)]
    assert plate(PLATE + [(math.nan, math.nan)]).nodes == [(0.0, 5.0), (200.0, 5.0)]
    assert plate(PLATE + [(math.inf, 0)], snap_tol=1e-3).nodes == [(0.0, 5.0), (200.0, 5.0)]
    assert tee(TEE + [(math.nan, 3)], snap_tol=-1.0).nodes == pytest.approx([(-100, 5), (100, 5), (0, 5), (0, 200)])
    assert plate(PLATE + [(math.nan, 0)], -1.0).analyze().k0 == pytest.approx(10**3 * 200 / 3, rel=1e-12)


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
