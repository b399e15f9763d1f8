"""ThinWallSection from Python: construction and its conversions, the section constants, the
shear stresses of a load case, the result classes and the interpreter lock."""

import inspect
import math
import threading

import numpy as np
import pytest

from tavrix import _tavrix as tx
from lock_probe import most_ticks_inside_a_call

STEEL = tx.Material("S355", 210000.0, 0.3, 355.0, 7.85e-9)


def square_tube(a, t):
    return tx.ThinWallSection([(0, 0), (a, 0), (a, a), (0, a)],
                              [(0, 1, t, t), (1, 2, t, t), (2, 3, t, t), (3, 0, t, t)])


def channel(b, h, t):
    """Web on x = 0 from y = 0 to h, flanges of width b towards +x."""
    return tx.ThinWallSection([(b, 0), (0, 0), (0, h), (b, h)], [(0, 1, t, t), (1, 2, t, t), (2, 3, t, t)])


def circular_tube(r, t, n):
    nodes = [(r * math.cos(2 * math.pi * i / n), r * math.sin(2 * math.pi * i / n)) for i in range(n)]
    return tx.ThinWallSection(nodes, [(i, (i + 1) % n, t, t) for i in range(n)])


# ------------------------------------------------------------------ construction


def test_a_straight_wall_has_its_centroid_as_shear_centre_and_no_sectorial_values():
    # The wall as a beam of its own: a force along it has the shear area 5 A / 6, one across it
    # none; no lever arm about the centroid.
    section = tx.ThinWallSection([(0, 0), (100, 0)], [(0, 1, 10, 10)])
    r = section.analyze()
    assert r.k == r.k0 == pytest.approx(10**3 * 100 / 3, rel=1e-14) and r.k1 == 0.0
    assert r.shear_centre == (0.0, 0.0)
    assert r.a_red == (pytest.approx(5 * 1000 / 6, rel=1e-14), 0.0) and r.a_sxy == math.inf
    assert r.i_omega == r.ic == r.s_omega == 0.0
    assert not r.omega.any() and not r.i_omega_k.any() and not r.phi.any() and not r.b_k.any()


def test_nodes_come_back_as_a_new_list_of_tuples():
    section = tx.ThinWallSection([(0, 0), (100, 0.5)], [(0, 1, 10, 10)])
    nodes = section.nodes
    assert nodes == [(0.0, 0.0), (100.0, 0.5)]
    nodes.append((1, 1))
    assert section.nodes == [(0.0, 0.0), (100.0, 0.5)]


@pytest.mark.parametrize("nodes, walls, materials, error, text", [
    ([(0, 0), (1, 0)], "0 1 1 1", None, TypeError, "Can't extract `str` to `Vec`"),
    ([(0, 0), (1, 0)], [[0, 1, 1, 1]], None, TypeError, "'list' object cannot be converted to 'tuple'"),
    ([(0, 0), (1, 0)], [(0, 1, 1)], None, ValueError, "expected tuple of length 4, but got tuple of length 3"),
    ([(0, 0), (1, 0)], [(0, -1, 1, 1)], None, OverflowError, None),
    ([(0, 0), (1, 0)], [(0, 1, "1", 1)], None, TypeError, None),
    ([(0, 0), (1, 0)], 7, None, TypeError, None),
], ids=["str", "list item", "three items", "negative index", "str thickness", "not a sequence"])
def test_walls_are_tuples_of_two_indices_and_two_thicknesses(nodes, walls, materials, error, text):
    with pytest.raises(error) as info:
        tx.ThinWallSection(nodes, walls, materials)
    if text is not None:
        assert str(info.value) == text
    assert info.value.__notes__ == ["while processing 'walls'"]


@pytest.mark.parametrize("args, name", [
    (("(0, 0), (1, 0)", [(0, 1, 1, 1)]), "nodes"),
    (([[0, 0], [1, 0]], [(0, 1, 1, 1)]), "nodes"),
    (([(0, 0), (1, 0, 2)], [(0, 1, 1, 1)]), "nodes"),
    (([(0, 0), (1, 0)], [(0, 1, 1, 1)], "steel"), "wall_materials"),
    (([(0, 0), (1, 0)], [(0, 1, 1, 1)], [42]), "wall_materials"),
    # Arguments convert in order: a bad `nodes` is reported before a bad `walls`.
    (("nodes", "walls"), "nodes"),
])
def test_conversion_errors_name_their_argument(args, name):
    with pytest.raises((TypeError, ValueError)) as info:
        tx.ThinWallSection(*args)
    assert info.value.__notes__ == [f"while processing '{name}'"]


def test_a_str_for_nodes_keeps_the_framework_text():
    with pytest.raises(TypeError, match="^Can't convert 'str' to a sequence"):
        tx.ThinWallSection("nodes", [(0, 1, 1, 1)])


@pytest.mark.parametrize("nodes, walls, materials, detail", [
    ([(0, 0), (1, 0)], [], None, "no walls"),
    ([(0, 0), (1, 0), (2, 0)], [(0, 1, 1, 1)], None,
     "wall graph is disconnected: the theory requires one connected network"),
    ([(0, 0), (1, 0)], [(0, 1, 0, 1)], None, "wall 0 has non-positive or non-finite thickness"),
    ([(0, 0), (1, 0)], [(0, 1, math.nan, 1)], None, "wall 0 has non-positive or non-finite thickness"),
    ([(0, 0), (1, 0), (2, 0)], [(0, 1, 1, 1), (1, 2, 1, math.inf)], None,
     "wall 1 has non-positive or non-finite thickness"),
    ([(0, 0), (1, 0), (2, 0)], [(0, 1, 1, 1), (1, 2, -math.inf, 1)], None,
     "wall 1 has non-positive or non-finite thickness"),
    ([(0, 0), (1, 0)], [(0, 2, 1, 1)], None, "wall 0 references node index out of range"),
    ([(0, 0), (1, 0), (2, 0)], [(0, 1, 1, 1), (1, 2, 1, 1)], [], "wall_materials has 0 entries but the graph has 2 walls"),
    ([(0, 0), (1, 0), (2, 0)], [(0, 1, 1, 1), (1, 2, 1, 1)], [None, STEEL, None],
     "wall_materials has 3 entries but the graph has 2 walls"),
])
def test_engine_refusals_carry_the_wall_graph_prefix(nodes, walls, materials, detail):
    with pytest.raises(tx.TavrixError) as info:
        tx.ThinWallSection(nodes, walls, materials)
    assert str(info.value) == "invalid wall graph: " + detail


def test_wall_materials_may_mix_none_and_materials():
    plain = tx.ThinWallSection([(0, 0), (1, 0), (2, 0)], [(0, 1, 1, 1), (1, 2, 1, 1)], None).analyze()
    mixed = tx.ThinWallSection([(0, 0), (1, 0), (2, 0)], [(0, 1, 1, 1), (1, 2, 1, 1)], (None, STEEL)).analyze()
    # The section constants are geometric: the materials weigh only the member warping solve.
    assert mixed.k == plain.k


def test_signatures_and_docstrings():
    assert str(inspect.signature(tx.ThinWallSection)) == "(nodes, walls, wall_materials=None)"
    assert str(inspect.signature(tx.ThinWallSection.shear_stress)) == (
        "(self, /, vx=0.0, vy=0.0, mzz=0.0, n_samples=20, frame='geometrique')")
    assert str(inspect.signature(tx.ThinWallSection.tau_t_max)) == (
        "(self, /, vx=0.0, vy=0.0, mzz=0.0, n_samples=20, frame='geometrique')")
    assert str(inspect.signature(tx.ThinWallSection.analyze)) == "(self, /)"
    assert tx.ThinWallResults.__doc__ == "reference-parity thin-wall section constants (the CISAILLEMENT output set)."
    assert tx.WallStress.__doc__ == "Curvilinear mid-fibre shear stress along one wall."
    assert tx.WallStress.tau.__doc__ == "Mid-fibre shear stress `tau(s) = q(s)/e(s)`."
    assert tx.ThinWallSection.nodes.__doc__ == (
        "The junction-node coordinates `[(x, y), \u2026]` of the wall graph (the derived mid-line nodes for a "
        "MORPHOLOGIE-built section).")
    for cls in (tx.ThinWallResults, tx.WallStress):
        with pytest.raises(TypeError):
            cls()


# ------------------------------------------------------------------ section constants


def test_square_tube_constants_follow_bredt():
    a, t = 200.0, 5.0
    r = square_tube(a, t).analyze()
    assert r.k1 == pytest.approx(a**3 * t, rel=1e-9)
    assert r.k == pytest.approx(a**3 * t + 4 * a * t**3 / 3, rel=1e-9)
    assert r.phi == pytest.approx([(r.k1 / r.k) / (2 * a * a)] * 4, rel=1e-9)
    assert r.b_k == pytest.approx([a * a / 2] * 4, rel=1e-9)
    assert r.ic == pytest.approx(a**3 * t, rel=1e-9)


def test_walls_whose_thicknesses_differ_by_rounding_keep_the_uniform_constants():
    # 10.000000000000004 is two ulps above 10: beyond the taper test, but the integrals must
    # still give the uniform wall's values to rounding.
    t = 10.000000000000004
    plate = tx.ThinWallSection([(0, 0), (200, 0)], [(0, 1, 10.0, t)]).analyze()
    assert plate.k0 == pytest.approx(10**3 * 200 / 3, rel=1e-13)
    a = 200.0
    tube = tx.ThinWallSection([(0, 0), (a, 0), (a, a), (0, a)],
                              [(0, 1, 10, t), (1, 2, 10, 10), (2, 3, 10, 10), (3, 0, 10, 10)]).analyze()
    assert tube.k1 == pytest.approx(a**3 * 10, rel=1e-13)  # Bredt
    assert tube.shear_centre == pytest.approx((0, 0), abs=1e-9 * a)
    assert tube.i_omega == pytest.approx(0, abs=1e-12 * a**4 * 4 * a * 10)


@pytest.mark.parametrize("legs, t", [(5000, 0.4), (24000, 0.5), (500, 0.05), (5000, 0.005)])
def test_a_slender_angle_is_solved_with_its_exact_torsion_constant(legs, t):
    section = tx.ThinWallSection([(legs, 0), (0, 0), (0, legs)], [(0, 1, t, t), (1, 2, t, t)])
    r = section.analyze()
    assert r.k == pytest.approx(2 * legs * t**3 / 3, rel=1e-13) and r.k1 == 0.0
    assert r.shear_centre == pytest.approx((-legs / 4, -legs / 4), rel=1e-9)  # the corner
    # The flows of a vertical shear add up to it along the vertical leg.
    leg = section.shear_stress(vy=1e3, n_samples=21)[1]
    weights = np.ones(21)
    weights[1:-1:2], weights[2:-1:2] = 4, 2
    assert float(np.dot(weights, leg.tau * t)) * legs / 20 / 3 == pytest.approx(1e3, rel=1e-9)


@pytest.mark.parametrize("n", [300, 1000])
def test_a_chain_of_slender_walls_is_solved_with_its_exact_torsion_constant(n):
    nodes = [(20.0 * i, 10.0 * (i % 2)) for i in range(n + 1)]
    section = tx.ThinWallSection(nodes, [(i, i + 1, 0.5, 0.5) for i in range(n)])
    r = section.analyze()
    assert r.k == pytest.approx(n * math.hypot(20, 10) * 0.5**3 / 3, rel=1e-13)
    assert r.k1 == 0.0 and not r.phi.any()
    assert section.tau_t_max(vx=1e3, vy=1e3) > 0


def test_channel_shear_centre_and_warping_constant():
    b, h, t = 80.0, 200.0, 6.0
    r = channel(b, h, t).analyze()
    e = 3 * b * b / (6 * b + h)
    assert r.shear_centre[0] == pytest.approx(-e - b * b / (2 * b + h), rel=1e-9)
    assert r.shear_centre[1] == pytest.approx(0.0, abs=1e-9)
    assert r.i_omega == pytest.approx(t * b**3 * h**2 / 12 * (2 * h + 3 * b) / (h + 6 * b), rel=1e-10)
    assert sum(r.i_omega_k) == pytest.approx(r.i_omega, rel=1e-15)


def test_the_shear_centre_y_offset_is_a_negated_sum():
    # A cross whose four walls all pass through the centroid: every term of the sums is a zero,
    # the x offset their sum (+0) and the y offset its negation (-0).
    cross = tx.ThinWallSection([(0, 0), (100, 0), (0, 60), (-100, 0), (0, -60)],
                               [(0, 1, 5, 5), (0, 2, 5, 5), (0, 3, 5, 5), (0, 4, 5, 5)])
    x, y = cross.analyze().shear_centre
    assert (x, math.copysign(1, x)) == (0.0, 1.0)
    assert (y, math.copysign(1, y)) == (0.0, -1.0)


def test_result_getters_return_fresh_arrays_and_tuples():
    r = channel(80, 200, 6).analyze()
    for name, size in (("i_omega_k", 3), ("phi", 3), ("b_k", 3), ("omega", 4)):
        first = getattr(r, name)
        assert isinstance(first, np.ndarray) and first.dtype == np.float64 and first.shape == (size,)
        kept = first.copy()
        first[:] = 1234.5
        second = getattr(r, name)
        assert second is not first
        np.testing.assert_array_equal(second, kept)
    for name in ("shear_centre", "a_red"):
        value = getattr(r, name)
        assert isinstance(value, tuple) and len(value) == 2 and all(isinstance(v, float) for v in value)
    for name in ("k0", "k1", "k", "a_sxy", "i_omega", "s_omega", "ic"):
        assert isinstance(getattr(r, name), float)
    ws = channel(80, 200, 6).shear_stress(vy=1.0, n_samples=3)[1]
    assert isinstance(ws.wall, int) and ws.wall == 1
    s = ws.s
    s[0] = 99.0
    assert ws.s[0] == 0.0 and ws.s is not s


# ------------------------------------------------------------------ shear stresses


def test_channel_web_peak_and_flange_flow_by_hand():
    b, h, t, v = 80.0, 200.0, 6.0, 1e4
    walls = channel(b, h, t).shear_stress(vy=v, n_samples=21)
    assert [w.wall for w in walls] == [0, 1, 2]
    i = t * h**3 / 12 + b * t * h * h / 2
    q = b * t * h / 2 + t * h * h / 8
    assert walls[1].s[10] == pytest.approx(h / 2)
    assert walls[1].tau[10] == pytest.approx(v * q / (i * t), rel=1e-9)
    np.testing.assert_allclose(walls[0].tau, v * h * walls[0].s / (2 * i), rtol=1e-9, atol=1e-12)


def test_square_tube_under_torque_and_the_largest_stress():
    a, t, torque = 200.0, 5.0, 3e6
    section = square_tube(a, t)
    r = section.analyze()
    expected = torque * (r.k1 / r.k) / (2 * a * a * t)
    for ws in section.shear_stress(mzz=torque, n_samples=4):
        np.testing.assert_allclose(ws.tau, expected, rtol=1e-9)
    assert section.tau_t_max(mzz=torque) == pytest.approx(expected, rel=1e-9)


def test_tau_t_max_is_the_largest_magnitude_of_shear_stress():
    section = channel(80, 200, 6)
    load = dict(vx=-2e4, vy=3e4, mzz=5e5, n_samples=13, frame="brut")
    largest = max(float(np.abs(w.tau).max()) for w in section.shear_stress(**load))
    assert section.tau_t_max(**load) == largest


@pytest.mark.parametrize("n, stations", [(0, [0, 200]), (1, [0, 200]), (2, [0, 200]), (3, [0, 100, 200])])
def test_station_counts_below_three_sample_the_two_ends(n, stations):
    assert channel(80, 200, 6).shear_stress(vy=1, n_samples=n)[1].s.tolist() == stations


def test_frame_words():
    section = channel(80, 200, 6)
    rotated = tx.ThinWallSection([(80 * math.cos(0.5), 80 * math.sin(0.5)), (0, 0),
                                  (-200 * math.sin(0.5), 200 * math.cos(0.5)),
                                  (80 * math.cos(0.5) - 200 * math.sin(0.5), 80 * math.sin(0.5) + 200 * math.cos(0.5))],
                                 [(0, 1, 6, 6), (1, 2, 6, 6), (2, 3, 6, 6)])
    for s in (section, rotated):
        brut = [w.tau for w in s.shear_stress(vx=1e3, frame="brut")]
        capitals = [w.tau for w in s.shear_stress(vx=1e3, frame="BRUT")]
        np.testing.assert_array_equal(np.concatenate(brut), np.concatenate(capitals))
        own = np.concatenate([w.tau for w in s.shear_stress(vx=1e3, frame="section")])
        net = np.concatenate([w.tau for w in s.shear_stress(vx=1e3, frame="geometrique")])
        np.testing.assert_array_equal(own, net)
    # The rotated channel's gross frame is turned against its own axes.
    brut = np.concatenate([w.tau for w in rotated.shear_stress(vx=1e3, frame="brut")])
    net = np.concatenate([w.tau for w in rotated.shear_stress(vx=1e3, frame="geometrique")])
    assert not np.allclose(brut, net)


def test_an_unknown_frame_is_refused_before_the_count_is_checked():
    section = channel(80, 200, 6)
    with pytest.raises(tx.TavrixError) as info:
        section.shear_stress(n_samples=10**9, frame=" brut")
    assert str(info.value) == "unknown effort frame ' brut' (expected 'brut', 'geometrique', or 'section')"
    with pytest.raises(tx.TavrixError, match="^unknown effort frame 'nope'"):
        section.tau_t_max(frame="NOPE")


@pytest.mark.parametrize("method", ["shear_stress", "tau_t_max"])
def test_station_counts_are_bounded(method):
    call = getattr(circular_tube(100, 2, 11), method)
    with pytest.raises(tx.TavrixError) as info:
        call(vx=1, n_samples=1_000_001)
    assert str(info.value) == "unsupported operation: n_samples 1000001 exceeds the supported maximum 1000000"
    with pytest.raises(tx.TavrixError) as info:
        call(vx=1, n_samples=1_000_000)
    assert str(info.value) == "unsupported operation: wall stations 11000000 exceeds the supported maximum 10000000"
    with pytest.raises(OverflowError) as info:
        call(n_samples=-1)
    assert info.value.__notes__ == ["while processing 'n_samples'"]


def channel_state(section):
    """What a call could have changed: the nodes, the constants and a load case's stresses."""
    r = section.analyze()
    return (section.nodes, r.k, r.shear_centre, r.i_omega, r.omega.tolist(),
            [w.tau.tolist() for w in section.shear_stress(vx=1e3, vy=-2e3, mzz=1e5, n_samples=5)])


@pytest.mark.parametrize("method", ["shear_stress", "tau_t_max"])
@pytest.mark.parametrize("load, text", [
    (dict(vx=math.nan), "vx must be a finite number, got NaN"),
    (dict(vy=math.inf), "vy must be a finite number, got inf"),
    (dict(mzz=-math.inf), "mzz must be a finite number, got -inf"),
    # A NaN mzz once gave tau_t_max 0: every stress was NaN and the maximum passed over them.
    (dict(mzz=math.nan, frame="brut"), "mzz must be a finite number, got NaN"),
    # In argument order, and before the station count.
    (dict(vx=1.0, vy=math.nan, mzz=math.inf, n_samples=10**9), "vy must be a finite number, got NaN"),
], ids=["NaN vx", "infinite vy", "-inf mzz", "NaN mzz", "first in order"])
def test_a_load_that_is_not_finite_is_refused_by_name_before_any_work(method, load, text):
    section = channel(80, 200, 6)
    before = channel_state(section)
    with pytest.raises(tx.TavrixError) as info:
        getattr(section, method)(**load)
    assert str(info.value) == "unsupported operation: " + text
    assert channel_state(section) == before


@pytest.mark.parametrize("frame", ["geometrique", "brut"])
def test_zero_and_negative_loads_are_ordinary_loads(frame):
    # The stresses are linear in the load: -1 gives those of +1 negated, 0 none.
    section = channel(80, 200, 6)
    plus = np.concatenate([w.tau for w in section.shear_stress(1.0, 1.0, 1.0, 7, frame)])
    minus = np.concatenate([w.tau for w in section.shear_stress(-1.0, -1.0, -1.0, 7, frame)])
    none = np.concatenate([w.tau for w in section.shear_stress(0.0, 0.0, 0.0, 7, frame)])
    assert np.all(np.isfinite(plus)) and np.abs(plus).max() > 0
    np.testing.assert_array_equal(minus, -plus)
    assert not none.any()
    assert section.tau_t_max(-1.0, -1.0, -1.0, 7, frame) == np.abs(plus).max()
    assert section.tau_t_max(0.0, 0.0, 0.0, 7, frame) == 0.0


NODE_CALLS = {
    "analyze": lambda s: s.analyze(),
    "shear_stress": lambda s: s.shear_stress(vx=1.0),
    "tau_t_max": lambda s: s.tau_t_max(mzz=1.0),
    "warping": lambda s: s.warping(STEEL, 3000.0, 1e6),
    "secondary_shear": lambda s: s.secondary_shear(STEEL, 3000.0, 1e6, 0),
    "total_torsion_shear": lambda s: s.total_torsion_shear(STEEL, 3000.0, 1e6, 0),
}


@pytest.mark.parametrize("call", NODE_CALLS.values(), ids=NODE_CALLS.keys())
@pytest.mark.parametrize("x, y, shown", [
    (math.nan, 200.0, "(NaN, 200)"), (80.0, math.inf, "(80, inf)"), (-math.inf, math.nan, "(-inf, NaN)"),
], ids=["NaN x", "infinite y", "both"])
def test_a_node_that_is_not_finite_is_kept_and_refused_by_its_index_at_every_computation(call, x, y, shown):
    # The channel with its last flange tip at (x, y): built as given, refused when first used.
    section = tx.ThinWallSection([(80, 0), (0, 0), (0, 200), (x, y)], [(0, 1, 6, 6), (1, 2, 6, 6), (2, 3, 6, 6)])
    kept = section.nodes
    assert kept[:3] == [(80.0, 0.0), (0.0, 0.0), (0.0, 200.0)] and len(kept) == 4
    with pytest.raises(tx.TavrixError) as info:
        call(section)
    assert str(info.value) == "invalid wall graph: node 3 must be a finite point, got " + shown
    # The same channel with a finite tip, far or near, is an ordinary section.
    for tip in ((80.0, 200.0), (80.0, 2e6)):
        call(tx.ThinWallSection([(80, 0), (0, 0), (0, 200), tip], [(0, 1, 6, 6), (1, 2, 6, 6), (2, 3, 6, 6)]))


def test_a_node_is_refused_after_the_load_and_the_station_count():
    section = tx.ThinWallSection([(0, 0), (100, 0), (math.inf, 50)], [(0, 1, 5, 5), (1, 2, 5, 5)])
    with pytest.raises(tx.TavrixError) as info:
        section.shear_stress(vx=math.nan)
    assert str(info.value) == "unsupported operation: vx must be a finite number, got NaN"
    with pytest.raises(tx.TavrixError) as info:
        section.tau_t_max(n_samples=1_000_001)
    assert str(info.value) == "unsupported operation: n_samples 1000001 exceeds the supported maximum 1000000"


def test_two_threads_on_one_section_progress_together_and_agree_with_a_serial_run():
    section = circular_tube(100, 2, 700)  # some 50 ms a call
    loads = [dict(vx=1e3 * k, vy=-5e2 * k, mzz=1e5, n_samples=5) for k in range(1, 5)]
    serial = [[w.tau.tolist() for w in section.shear_stress(**load)] for load in loads]
    results = {}

    def run(name):
        results[name] = [[w.tau.tolist() for w in section.shear_stress(**load)] for load in loads]

    threads = [threading.Thread(target=run, args=(name,)) for name in ("a", "b")]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert results["a"] == serial and results["b"] == serial
    # The engine runs with the lock released: a thread beside it keeps ticking.
    assert most_ticks_inside_a_call(lambda: section.shear_stress(vx=1.0), 0.3) >= 5
    assert most_ticks_inside_a_call(lambda: section.tau_t_max(vx=1.0), 0.3) >= 5


# ------------------------------------------------------------------ straight sections


def plate_on_a_line(degrees, x0, y0):
    """A plate 200 x 10 drawn as two walls (0 to 120 and 120 to 200 along a line at `degrees`
    from x through (x0, y0)), and the unit direction of the line."""
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    nodes = [(x0 + u * c, y0 + u * s) for u in (0, 120, 200)]
    return tx.ThinWallSection(nodes, [(0, 1, 10, 10), (1, 2, 10, 10)]), (c, s)


PLACEMENTS = [(0, 0, 0), (29.9, 0, 0), (30, 0, 0), (60, 1e6, -2e6), (90, 0, 0), (137, 1e7, 1e7), (30, -1e7, 3e6)]


@pytest.mark.parametrize("degrees, x0, y0", PLACEMENTS)
def test_a_plate_at_any_angle_and_place_carries_a_force_along_it_by_statics(degrees, x0, y0):
    plate, (c, s) = plate_on_a_line(degrees, x0, y0)
    rounding = 1e-13 + 1e-15 * (abs(x0) + abs(y0)) / 200  # of coordinates drawn that far away
    r = plate.analyze()
    assert r.shear_centre == (0.0, 0.0) and r.i_omega == 0.0 and r.ic == 0.0 and not r.omega.any()
    assert r.k == pytest.approx(200 * 10**3 / 3, rel=rounding)
    assert all(math.isfinite(v) for v in r.a_red)
    # 6 V u (L - u) / (t L^3) at u from the start, 1.5 V / A at mid-length (u = 100, a station).
    v = 3e4
    walls = plate.shear_stress(vx=v * c, vy=v * s, n_samples=7)
    for w, start in zip(walls, (0, 120)):
        u = w.s + start
        np.testing.assert_allclose(w.tau, 6 * v * u * (200 - u) / (10 * 200**3), rtol=0, atol=rounding * 22.5)
    assert walls[0].tau[5] == pytest.approx(1.5 * v / 2000, rel=rounding)
    assert plate.tau_t_max(vx=v * c, vy=v * s, n_samples=7) == pytest.approx(1.5 * v / 2000, rel=rounding)


@pytest.mark.parametrize("degrees, x0, y0", PLACEMENTS)
def test_a_plate_refuses_a_shear_force_with_a_component_across_it(degrees, x0, y0):
    plate, (c, s) = plate_on_a_line(degrees, x0, y0)
    prefix = ("unsupported operation: the walls all lie on one line, and thin-wall theory has no flow to carry a "
              "shear force across it (")
    # Across it, or along it but for a millionth, in any frame.
    for vx, vy in ((-1e4 * s, 1e4 * c), (1e4 * (c - 1e-6 * s), 1e4 * (s + 1e-6 * c))):
        for call in (plate.shear_stress, plate.tau_t_max):
            with pytest.raises(tx.TavrixError) as info:
                call(vx=vx, vy=vy)
            assert str(info.value).startswith(prefix)
    # A force of 1e9 N along the line keeps a component across of rounding only.
    assert plate.tau_t_max(vx=1e9 * c, vy=1e9 * s) > 0


def test_the_refusal_of_a_force_across_a_plate_gives_both_components():
    plate, _ = plate_on_a_line(0, 0, 0)
    with pytest.raises(tx.TavrixError) as info:
        plate.shear_stress(vx=3e3, vy=-4e3)
    assert str(info.value) == (
        "unsupported operation: the walls all lie on one line, and thin-wall theory has no flow to carry a shear "
        "force across it (-4000 N across the line, 3000 N along it)")


# ------------------------------------------------------------------ stub walls


def i_with(stub_nodes, stub_walls, web=((1, 4, 7.1, 7.1),)):
    """The IPE-like I (flanges 150 x 10.7 at y = 0 and 289.3, web 7.1) with extra nodes and walls."""
    h = 289.3
    nodes = [(-75, 0), (0, 0), (75, 0), (-75, h), (0, h), (75, h)] + list(stub_nodes)
    walls = [(0, 1, 10.7, 10.7), (1, 2, 10.7, 10.7), (3, 4, 10.7, 10.7), (4, 5, 10.7, 10.7)] + list(web)
    return tx.ThinWallSection(nodes, walls + list(stub_walls))


@pytest.mark.parametrize("length", [1e-10, 1e-8])
@pytest.mark.parametrize("place", ["flange tip", "web"])
def test_a_stub_wall_leaves_the_section_its_constants(place, length):
    # The I's St-Venant constant sum L t^3 / 3, Vlasov's t_f b^3 h^2 / 24, its shear centre at the
    # centroid, and the reduced area and stresses of the I drawn without the stub.
    b, tf, h, tw = 150, 10.7, 289.3, 7.1
    if place == "flange tip":
        section, plain, stub = i_with([(75 + length, 0)], [(2, 6, tf, tf)]), i_with([], []), 5
    else:
        split = [(1, 6, tw, tw), (6, 4, tw, tw)]
        section = i_with([(0, h / 2), (0, h / 2 + length)], [], web=[(1, 6, tw, tw), (6, 7, tw, tw), (7, 4, tw, tw)])
        plain, stub = i_with([(0, h / 2)], [], web=split), 5
    r, ref = section.analyze(), plain.analyze()
    assert r.k == pytest.approx(2 * b * tf**3 / 3 + h * tw**3 / 3, rel=1e-12)
    assert r.i_omega == pytest.approx(tf * b**3 * h**2 / 24, rel=1e-10)
    assert r.shear_centre == pytest.approx((0, 0), abs=1e-9)
    assert (r.a_red, r.k, r.i_omega) == (ref.a_red, ref.k, ref.i_omega)
    assert r.i_omega_k[stub] == 0.0 and len(r.omega) == len(section.nodes)
    # Under a vertical shear the web stub carries the web's flow at mid-height, V Q / I.
    v, i = 1e5, tw * h**3 / 12 + b * tf * h**2 / 2
    walls = section.shear_stress(vy=v, n_samples=3)
    expected = v * (b * tf * h / 2 + tw * h * h / 8) / (i * tw) if place == "web" else 0.0
    np.testing.assert_allclose(walls[stub].tau, expected, rtol=1e-12, atol=1e-12)
    # The member twists as the I does.
    np.testing.assert_array_equal(section.warping(STEEL, 3000.0, 1e6).theta, plain.warping(STEEL, 3000.0, 1e6).theta)
    assert len(section.total_torsion_shear(STEEL, 3000.0, 1e6, 0)) == len(section.analyze().phi)
