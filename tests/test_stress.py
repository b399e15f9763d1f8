"""Stress fields of solved sections against closed forms (axial force, bending about the
centroidal and principal axes, torsion of a circle, shear of a rectangle, their combination),
point sampling, the StressResult and PointStress classes, the SolvedSection surface, and two
threads analysing and evaluating at once."""

import inspect
import math
import threading
import time

import numpy as np
import pytest
from lock_probe import most_ticks_inside_a_call

import tavrix._tavrix as m
from tavrix._tavrix import library

PLOT_KEYS = """n_zz mxx_zz myy_zz m11_zz m22_zz m_zz mzz_zx mzz_zy mzz_zxy vx_zx vx_zy vx_zxy vy_zx vy_zy
vy_zxy v_zx v_zy v_zxy zz zx zy zxy 11 33 vm""".split()
FIELD_NAMES = """sig_zz_n sig_zz_mxx sig_zz_myy sig_zz_m11 sig_zz_m22 sig_zz_m sig_zx_mzz sig_zy_mzz
sig_zxy_mzz sig_zx_vx sig_zy_vx sig_zxy_vx sig_zx_vy sig_zy_vy sig_zxy_vy sig_zx_v sig_zy_v sig_zxy_v
sig_zz sig_zx sig_zy sig_zxy sig_11 sig_33 sig_vm""".split()
ACTIONS = ["n", "vx", "vy", "mxx", "myy", "m11", "m22", "mzz"]
POINT_FIELDS = ["x", "y", "sig_zz", "sig_zx", "sig_zy", "sig_zxy", "sig_11", "sig_33", "sig_vm"]
STEEL = m.Material("S355", 210000.0, 0.3, 355.0, 7.85e-9)

# Rectangle b (along x) by d (along y), lower-left corner at (X0, Y0): off the origin, so that
# the centroid shift matters.
X0, Y0, B, D = 10.0, 20.0, 60.0, 120.0
A, IXX, IYY = B * D, B * D**3 / 12, D * B**3 / 12
CX, CY = X0 + B / 2, Y0 + D / 2


def rect(x0, y0, b, d):
    return [(x0, y0), (x0 + b, y0), (x0 + b, y0 + d), (x0, y0 + d)]


@pytest.fixture(scope="module")
def rectangle():
    """The rectangle without a material: Poisson's ratio 0, where beam theory is exact."""
    return m.Section(m.Geometry([rect(X0, Y0, B, D)])).analyze(12.0)


@pytest.fixture(scope="module")
def ipe():
    return m.Section(library.i_section(200.0, 100.0, 8.5, 5.6, 12.0, 4), STEEL).analyze(30.0)


def nodes_of(solved):
    xy = solved.mesh_nodes()
    return xy[:, 0], xy[:, 1]


class TestClosedForms:
    @pytest.mark.parametrize("n", [1.5e5, -2.0e5])
    def test_axial_force_is_n_over_a_at_every_node(self, ipe, n):
        r = ipe.stress(n=n)
        sigma = n / ipe.geometric().area
        for key in ("n_zz", "zz"):
            np.testing.assert_allclose(r[key], sigma, rtol=1e-13)
        np.testing.assert_allclose(r["11"], max(sigma, 0.0), rtol=1e-13)
        np.testing.assert_allclose(r["33"], min(sigma, 0.0), rtol=1e-13)
        np.testing.assert_allclose(r["vm"], abs(sigma), rtol=1e-13)
        for key in set(PLOT_KEYS) - {"n_zz", "zz", "11", "33", "vm"}:
            assert not r[key].any(), key

    def test_bending_about_x_and_y(self, rectangle):
        x, y = nodes_of(rectangle)
        mx, my = 2.0e7, -6.0e6
        r = rectangle.stress(mxx=mx, myy=my)
        # Tension at +y for a positive mxx, compression at +x for a positive myy.
        np.testing.assert_allclose(r["mxx_zz"], mx * (y - CY) / IXX, rtol=0, atol=1e-10 * mx * D / IXX)
        np.testing.assert_allclose(r["myy_zz"], -my * (x - CX) / IYY, rtol=0, atol=1e-10 * abs(my) * B / IYY)
        np.testing.assert_array_equal(r["m_zz"], r["mxx_zz"] + r["myy_zz"] + r["m11_zz"] + r["m22_zz"])
        assert r["zz"].max() == pytest.approx(mx * D / 2 / IXX + abs(my) * B / 2 / IYY, rel=1e-12)

    def test_bending_of_an_unequal_angle(self):
        # L 150 x 90 x 12: a vertical leg [0, 12] x [0, 150] and a horizontal leg [12, 90] x [0, 12].
        parts = [(0.0, 0.0, 12.0, 150.0), (12.0, 0.0, 78.0, 12.0)]
        a = sum(b * d for _, _, b, d in parts)
        cx = sum(b * d * (x + b / 2) for x, _, b, d in parts) / a
        cy = sum(b * d * (y + d / 2) for _, y, b, d in parts) / a
        ixx = sum(b * d**3 / 12 + b * d * (y + d / 2 - cy) ** 2 for _, y, b, d in parts)
        iyy = sum(d * b**3 / 12 + b * d * (x + b / 2 - cx) ** 2 for x, _, b, d in parts)
        ixy = sum(b * d * (x + b / 2 - cx) * (y + d / 2 - cy) for x, y, b, d in parts)
        i11 = (ixx + iyy) / 2 + math.hypot((ixx - iyy) / 2, ixy)
        i22 = (ixx + iyy) / 2 - math.hypot((ixx - iyy) / 2, ixy)
        theta = math.atan2(ixx - i11, ixy)

        outline = [(0, 0), (90, 0), (90, 12), (12, 12), (12, 150), (0, 150)]
        solved = m.Section(m.Geometry([outline])).analyze(40.0)
        x, y = nodes_of(solved)
        u, w = x - cx, y - cy
        mm = 1.0e7
        r = solved.stress(mxx=mm, m11=mm, m22=mm)
        scale = mm * 150 / i22  # stresses of this size; compare to 1e-9 of it
        # Unsymmetric bending about x: sigma = Mx (Iyy y - Ixy x) / (Ixx Iyy - Ixy²).
        np.testing.assert_allclose(r["mxx_zz"], mm * (iyy * w - ixy * u) / (ixx * iyy - ixy**2), atol=1e-9 * scale)
        # About the principal axes: tension on the positive side of the principal coordinate.
        np.testing.assert_allclose(r["m11_zz"], mm * (w * math.cos(theta) - u * math.sin(theta)) / i11,
                                   atol=1e-9 * scale)
        np.testing.assert_allclose(r["m22_zz"], -mm * (u * math.cos(theta) + w * math.sin(theta)) / i22,
                                   atol=1e-9 * scale)
        # Independently of any sign convention: each principal field varies across its own axis
        # only, i.e. its gradient is an eigenvector of the inertia tensor for that moment.
        tensor = np.array([[iyy, ixy], [ixy, ixx]])
        for key, inertia in (("m11_zz", i11), ("m22_zz", i22)):
            grad = np.linalg.lstsq(np.column_stack([u, w]), r[key], rcond=None)[0]
            assert np.linalg.norm(grad) == pytest.approx(mm / inertia, rel=1e-9)
            np.testing.assert_allclose(tensor @ grad, inertia * grad, rtol=1e-9)

    def test_torsion_of_a_circle(self):
        d, t = 100.0, 2.0e6
        solved = m.Section(library.circular_section(d, 128)).analyze(15.0)
        j = math.pi * d**4 / 32
        x, y = nodes_of(solved)
        r = solved.stress(mzz=t)
        # Plane sections stay plane: tau = T rho / J, perpendicular to the radius.
        scale = t * (d / 2) / j
        np.testing.assert_allclose(r["mzz_zx"], -t * y / j, atol=0.01 * scale)
        np.testing.assert_allclose(r["mzz_zy"], t * x / j, atol=0.01 * scale)
        rim = np.hypot(x, y) > d / 2 * (1 - 1e-9)
        assert rim.sum() >= 128
        np.testing.assert_allclose(r["mzz_zxy"][rim], t * (d / 2) / j, rtol=0.01)
        assert solved.warping().j == pytest.approx(j, rel=2e-3)

    @pytest.mark.parametrize("shear", ["vy", "vx"])
    def test_shear_on_a_rectangle_is_parabolic(self, rectangle, shear):
        # Poisson's ratio 0: the shear stress of beam theory, 1.5 V/A at the centroid and
        # 1.5 V/A (1 - 4 s²/h²) at a distance s from it, h the depth along the force.
        v = 3.0e4
        h = D if shear == "vy" else B
        along = [(CX, CY + s * D / 4) for s in (-1, 0, 1)] if shear == "vy" else [
            (CX + s * B / 4, CY) for s in (-1, 0, 1)]
        points = solved_points = rectangle.stress_at(along, **{shear: v})
        assert [p.x for p in solved_points] == [p[0] for p in along]
        expected = [1.5 * v / A * (1 - 4 * (h / 4) ** 2 / h**2), 1.5 * v / A, 1.5 * v / A * 0.75]
        along_force = [p.sig_zy if shear == "vy" else p.sig_zx for p in points]
        across = [p.sig_zx if shear == "vy" else p.sig_zy for p in points]
        np.testing.assert_allclose(along_force, expected, rtol=0.01)
        np.testing.assert_allclose(across, 0.0, atol=0.01 * 1.5 * v / A)
        field = rectangle.stress(**{shear: v})[f"{shear}_zxy"]
        assert field.max() == pytest.approx(1.5 * v / A, rel=0.01)

    def test_von_mises_of_a_combined_case(self, rectangle):
        load = dict(n=1.0e5, vx=2.0e4, vy=3.0e4, mxx=2.0e7, myy=-4.0e6, m11=1.0e6, m22=5.0e5, mzz=3.0e6)
        r = rectangle.stress(**load)
        # Every component depends on its own action alone.
        for action, keys in [("n", ["n_zz"]), ("mxx", ["mxx_zz"]), ("myy", ["myy_zz"]), ("m11", ["m11_zz"]),
                             ("m22", ["m22_zz"]), ("mzz", ["mzz_zx", "mzz_zy"]), ("vx", ["vx_zx", "vx_zy"]),
                             ("vy", ["vy_zx", "vy_zy"])]:
            alone = rectangle.stress(**{action: load[action]})
            for key in keys:
                np.testing.assert_array_equal(r[key], alone[key])
        zz = r["n_zz"] + r["mxx_zz"] + r["myy_zz"] + r["m11_zz"] + r["m22_zz"]
        zx = r["mzz_zx"] + r["vx_zx"] + r["vy_zx"]
        zy = r["mzz_zy"] + r["vx_zy"] + r["vy_zy"]
        tau = np.hypot(zx, zy)
        np.testing.assert_allclose(r["zz"], zz, rtol=1e-14, atol=1e-12)
        np.testing.assert_allclose(r["zxy"], tau, rtol=1e-14, atol=1e-12)
        np.testing.assert_allclose(r["vm"], np.sqrt(zz**2 + 3 * tau**2), rtol=1e-14)
        np.testing.assert_allclose(r["11"] + r["33"], zz, rtol=1e-12, atol=1e-9)
        np.testing.assert_allclose(r["11"] * r["33"], -tau**2, rtol=1e-9, atol=1e-9)

    def test_von_mises_at_a_point_by_beam_theory(self, rectangle):
        n, mx, vy = 1.0e5, 2.0e7, 3.0e4
        s = D / 4  # above the centroid
        sigma = n / A + mx * s / IXX
        tau = 1.5 * vy / A * (1 - 4 * s**2 / D**2)
        (p,) = rectangle.stress_at([(CX, CY + s)], n=n, mxx=mx, vy=vy)
        assert p.sig_zz == pytest.approx(sigma, rel=1e-9)
        assert p.sig_vm == pytest.approx(math.sqrt(sigma**2 + 3 * tau**2), rel=2e-3)
        assert p.sig_11 == pytest.approx(sigma / 2 + math.hypot(sigma / 2, tau), rel=2e-3)
        assert p.sig_33 == pytest.approx(sigma / 2 - math.hypot(sigma / 2, tau), rel=0.02)


class TestStressAt:
    def test_matches_the_nodal_field_at_nodes(self, ipe):
        xy = ipe.mesh_nodes()
        points = [tuple(p) for p in xy[::5]]
        linear = dict(n=1e5, mxx=3e7, myy=-2e6, m11=4e6, m22=1e6)
        field = ipe.stress(**linear)
        sampled = ipe.stress_at(points, **linear)
        np.testing.assert_allclose([p.sig_zz for p in sampled], field["zz"][::5], rtol=1e-9, atol=1e-9)
        # Torsion and shear vary inside elements: at a node the first element holding it gives
        # the value, the field its average over the elements around it.
        mixed = dict(vx=1e4, vy=5e4, mzz=2e6)
        field = ipe.stress(**mixed)
        sampled = ipe.stress_at(points, **mixed)
        peak = field["zxy"].max()
        np.testing.assert_allclose([p.sig_zxy for p in sampled], field["zxy"][::5], atol=0.08 * peak)
        assert np.median(np.abs([p.sig_zxy for p in sampled] - field["zxy"][::5])) < 0.01 * peak

    def test_points_keep_their_coordinates_and_order(self, rectangle):
        points = [(CX + 7.25, CY), (X0, Y0), (11, 21), (CX, CY - 3.0)]
        result = rectangle.stress_at(points, n=A)
        assert type(result) is list
        assert [(p.x, p.y) for p in result] == [(float(x), float(y)) for x, y in points]
        assert all(type(p) is m.PointStress for p in result)
        assert all(p.sig_zz == pytest.approx(1.0, rel=1e-12) for p in result)

    def test_many_points_give_what_one_at_a_time_gives(self, ipe):
        rng = np.random.default_rng(5)
        xy = ipe.mesh_nodes()
        corners = ipe.mesh_elements()[:, :3]
        # Element centroids and points along element edges, inside the section by construction.
        tri = xy[corners]
        weights = rng.dirichlet([1, 1, 1], size=len(tri))
        inside = np.einsum("ek,ekd->ed", weights, tri)
        points = [tuple(p) for p in inside[::3]] + [tuple(p) for p in ((tri[:, 0] + tri[:, 1]) / 2)[::7]]
        load = dict(vy=4e4, mzz=1e6, mxx=1e7)
        together = ipe.stress_at(points, **load)
        for p, q in zip(points[::25], together[::25]):
            (alone,) = ipe.stress_at([p], **load)
            assert [getattr(alone, f) for f in POINT_FIELDS] == [getattr(q, f) for f in POINT_FIELDS]

    @pytest.mark.parametrize("point, text", [
        ((250.0, -3.5), "point (250, -3.5) is outside the section mesh"),
        ((X0 - 1e-6, CY), "point (9.999999, 80) is outside the section mesh"),
        ((float("nan"), CY), "points[1] must be a finite point, got (NaN, 80)"),
    ])
    def test_point_outside(self, rectangle, point, text):
        with pytest.raises(m.TavrixError) as info:
            rectangle.stress_at([(CX, CY), point, (CX, CY)], n=1.0)
        assert str(info.value) == "point outside section domain: " + text

    def test_point_in_a_hole(self):
        box = m.Section(library.rectangular_hollow_section(200.0, 100.0, 10.0, 0.0, 4)).analyze(100.0)
        xmin, ymin, xmax, ymax = library.rectangular_hollow_section(200.0, 100.0, 10.0, 0.0, 4).bounds
        assert (xmin, ymin, xmax, ymax) == (0.0, 0.0, 100.0, 200.0)
        assert len(box.stress_at([(5.0, 100.0), (50.0, 195.0)], n=1.0)) == 2  # in the walls
        with pytest.raises(m.TavrixError) as info:
            box.stress_at([(50.0, 100.0)], n=1.0)  # in the void
        assert str(info.value) == "point outside section domain: point (50, 100) is outside the section mesh"

    def test_empty_points(self, rectangle):
        assert rectangle.stress_at([]) == []
        assert rectangle.stress_at((), mzz=1.0, vx=1.0) == []

    def test_point_arguments(self, rectangle):
        assert len(rectangle.stress_at(((20, 30), (21, 31)))) == 2  # tuples of ints, tuple of tuples
        for bad, error in [([[20.0, 30.0]], TypeError), ("ab", TypeError), (5.0, TypeError),
                           ([(20.0, 30.0, 0.0)], ValueError), ([(20.0, "y")], TypeError)]:
            with pytest.raises(error) as info:
                rectangle.stress_at(bad)
            assert info.value.__notes__ == ["while processing 'points'"], bad
        with pytest.raises(ValueError) as info:
            rectangle.stress_at([(20.0, 30.0, 0.0)])
        assert info.value.args == ("expected tuple of length 2, but got tuple of length 3",)

    @pytest.mark.parametrize("action", ACTIONS)
    def test_actions_must_be_numbers(self, rectangle, action):
        for method, args in ((rectangle.stress, ()), (rectangle.stress_at, ([(CX, CY)],))):
            with pytest.raises(TypeError) as info:
                method(*args, **{action: "1"})
            assert info.value.__notes__ == [f"while processing '{action}'"]


class TestStressResult:
    def test_no_actions_give_25_zero_arrays(self, rectangle):
        r = rectangle.stress()
        n_nodes = len(rectangle.mesh_nodes())
        for key in PLOT_KEYS:
            a = r[key]
            assert a.dtype == np.float64 and a.shape == (n_nodes,)
            assert not a.any()

    def test_both_keys_give_one_array_object(self, rectangle):
        r = rectangle.stress(n=1.0)
        for plot, field in zip(PLOT_KEYS, FIELD_NAMES):
            a = r.get(plot)
            assert a is r.get(plot) is r.get(field) is r[plot] is r[field]
        # Writing through one key shows through the other; another load case is independent.
        r["vm"][0] = -5.0
        assert r.get("sig_vm")[0] == -5.0
        assert rectangle.stress(n=1.0)["vm"][0] != -5.0

    def test_arrays_are_taken_over_not_copied(self, rectangle):
        a = rectangle.stress(n=1.0)["zz"]
        assert not a.flags.owndata and a.flags.writeable and a.base is not None

    def test_unknown_keys(self, rectangle):
        r = rectangle.stress()
        assert r.get("VM") is None and r.get("") is None and r.get(" vm") is None
        for key, text in [("VM", 'unknown stress key "VM"'), ('a"b\\', 'unknown stress key "a\\"b\\\\"'),
                          ("line\n", 'unknown stress key "line\\n"')]:
            with pytest.raises(KeyError) as info:
                r[key]
            assert info.value.args == (text,)
        for call in (lambda: r.get(1), lambda: r[1], lambda: r.get(key=None)):
            with pytest.raises(TypeError) as info:
                call()
            assert info.value.__notes__ == ["while processing 'key'"]

    def test_keys_lists_the_plot_keys(self, rectangle):
        r = rectangle.stress()
        assert m.StressResult.keys() == PLOT_KEYS
        assert r.keys() == PLOT_KEYS and r.keys() is not r.keys()

    def test_no_container_protocol(self, rectangle):
        r = rectangle.stress()
        for op in (len, iter, lambda x: "vm" in x, lambda x: x.vm, lambda x: x.items()):
            with pytest.raises((TypeError, AttributeError)):
                op(r)
        with pytest.raises(TypeError):
            m.StressResult()

    def test_class_surface(self):
        assert [n for n in vars(m.StressResult) if not n.startswith("__")] == ["get", "keys"]
        assert m.StressResult.get.__text_signature__ == "($self, key)"
        assert m.StressResult.keys.__text_signature__ == "()"
        assert m.StressResult.keys.__doc__ == 'The 25 plot keys (`"n_zz"`, ..., `"vm"`).'
        for word in ('"vm"', '"sig_vm"', "get(key)", "without a copy", "25"):
            assert word in m.StressResult.__doc__


class TestSolvedSection:
    def test_mesh_arrays_are_fresh_copies(self, ipe):
        nodes, elements, omega = ipe.mesh_nodes(), ipe.mesh_elements(), ipe.warping_field()
        n = len(nodes)
        assert nodes.dtype == np.float64 and nodes.shape == (n, 2)
        assert elements.dtype == np.uint64 and elements.shape == (ipe.n_elements, 6)
        assert omega.dtype == np.float64 and omega.shape == (n,)
        assert elements.max() < n and elements.flags.writeable
        # Midside nodes of the generated mesh sit at the midpoints of their corner edges.
        tri = nodes[elements.astype(np.int64)]
        np.testing.assert_allclose(tri[:, 3], (tri[:, 0] + tri[:, 1]) / 2, atol=1e-12)
        nodes[:] = 0.0
        elements[:] = 0
        omega[:] = 1.0
        assert ipe.mesh_nodes().any() and ipe.mesh_elements().any() and not (ipe.warping_field() == 1.0).all()
        assert ipe.mesh_nodes() is not ipe.mesh_nodes()

    def test_warping_field_is_zero_at_the_pinned_node(self, ipe):
        omega = ipe.warping_field()
        assert omega[0] == 0.0 and np.abs(omega).max() > 0.0

    def test_getters(self, ipe):
        assert type(ipe.n_elements) is int and ipe.n_elements == len(ipe.mesh_elements())
        assert 30.0 - 1e-9 <= ipe.min_angle_deg <= 60.0
        assert m.SolvedSection.n_elements.__doc__ == "Number of Tri6 elements in the solved mesh (a problem-size metric)."
        assert m.SolvedSection.min_angle_deg.__doc__ == (
            "The achieved minimum interior angle (degrees) over all Tri6 elements (mesh quality).")

    def test_properties_are_those_of_the_section(self):
        section = m.Section(library.angle_section(100.0, 75.0, 8.0, 10.0, 5.0, 4), STEEL)
        solved = section.analyze(50.0)
        fields = ["area", "cx", "cy", "ixx_c", "iyy_c", "ixy_c", "i11", "i22", "phi_deg", "perimeter"]
        assert [getattr(solved.geometric(), f) for f in fields] == [getattr(section.geometric(), f) for f in fields]
        p, q = solved.plastic(), section.plastic()
        assert [p.x_pna, p.y_pna, p.sxx, p.syy] == [q.x_pna, q.y_pna, q.sxx, q.syy]
        assert solved.warping() is not solved.warping()
        assert solved.warping().j == solved.warping().j

    def test_class_surface(self):
        signatures = {
            "geometric": "($self)", "plastic": "($self)", "warping": "($self)",
            "stress": "($self, n=0.0, vx=0.0, vy=0.0, mxx=0.0, myy=0.0, m11=0.0, m22=0.0, mzz=0.0)",
            "stress_at": "($self, points, n=0.0, vx=0.0, vy=0.0, mxx=0.0, myy=0.0, m11=0.0, m22=0.0, mzz=0.0)",
            "mesh_nodes": "($self)", "mesh_elements": "($self)", "warping_field": "($self)",
        }
        methods = [n for n, v in vars(m.SolvedSection).items() if callable(v) and not n.startswith("__")]
        assert methods == list(signatures)
        for name, text in signatures.items():
            assert getattr(m.SolvedSection, name).__text_signature__ == text
        docs = {name: getattr(m.SolvedSection, name).__doc__ for name in signatures}
        assert docs["geometric"] is None or docs["geometric"] == ""
        assert docs["plastic"] is None or docs["plastic"] == ""
        assert docs["warping"] == "The full warping property set."
        assert docs["stress"] == "Per-node 25-key stress field for a load case (all actions default to 0)."
        assert docs["stress_at"] == "Combined stress at arbitrary GLOBAL `(x, y)` points for a load case."
        assert docs["mesh_nodes"] == "Mesh node coordinates as an `(n_nodes, 2)` numpy array (global frame)."
        assert docs["mesh_elements"].startswith("Tri6 element connectivity as an `(n_elements, 6)` numpy array")
        assert docs["warping_field"] == (
            "The nodal St-Venant warping function `omega` (one value per node) as a numpy array.")
        assert m.SolvedSection.__doc__ == (
            "A solved cross-section: owns one mesh + warping solve, reused across load cases.")
        with pytest.raises(TypeError):
            m.SolvedSection()

    def test_point_stress_class(self, rectangle):
        names = [n for n, v in vars(m.PointStress).items() if type(v).__name__ == "getset_descriptor"]
        assert names == POINT_FIELDS
        assert [n for n in vars(m.PointStress) if not n.startswith("__")] == POINT_FIELDS
        assert m.PointStress.__doc__ == "Combined stress state at a single sampled point."
        (p,) = rectangle.stress_at([(CX, CY)], n=1.0)
        assert all(type(getattr(p, f)) is float for f in POINT_FIELDS)
        with pytest.raises(AttributeError):
            p.sig_vm = 0.0
        with pytest.raises(TypeError):
            m.PointStress()


class TestThreads:
    LOAD = dict(n=1e5, vx=1e4, vy=5e4, mxx=3e7, myy=-1e6, m11=0.0, m22=0.0, mzz=2e6)
    SECTIONS = [(library.i_section(400.0, 180.0, 13.5, 8.6, 21.0, 8), 0.5),
                (library.circular_hollow_section(323.9, 12.5, 64), 1.0)]

    @staticmethod
    def run(geometry, mesh_size, spans=None):
        start = time.perf_counter()
        solved = m.Section(geometry, STEEL).analyze(mesh_size)
        if spans is not None:
            spans.append((start, time.perf_counter()))
        field = solved.stress(**TestThreads.LOAD)
        points = [tuple(p) for p in solved.mesh_nodes()[::50]]
        sampled = solved.stress_at(points, **TestThreads.LOAD)
        return (solved.warping().j, {k: field[k] for k in PLOT_KEYS},
                [[getattr(p, f) for f in POINT_FIELDS] for p in sampled])

    def test_two_threads_progress_and_match_a_serial_run(self):
        serial = [self.run(g, size) for g, size in self.SECTIONS]
        ticks, stop = [], threading.Event()

        def ticker():
            while not stop.is_set():
                ticks.append(time.perf_counter())
                time.sleep(0.001)

        results, spans = [None, None], []

        def worker(i):
            results[i] = self.run(*self.SECTIONS[i], spans)

        tick = threading.Thread(target=ticker)
        tick.start()
        try:
            workers = [threading.Thread(target=worker, args=(i,)) for i in range(2)]
            for w in workers:
                w.start()
            for w in workers:
                w.join()
        finally:
            stop.set()
            tick.join()
        for got, expected in zip(results, serial):
            assert got[0] == expected[0]
            for key in PLOT_KEYS:
                np.testing.assert_array_equal(got[1][key], expected[1][key])
            assert got[2] == expected[2]
        # Had the engine kept the interpreter lock, no other thread could have run while an
        # analysis did: the ticker ticks every millisecond or so, the analyses take 0.1 s and more.
        for start, end in spans:
            assert sum(1 for t in ticks if start < t < end) >= 10

    @pytest.mark.parametrize("method", ["analyze_adaptive", "warping_regions", "torsion_constant",
                                        "stress", "stress_at"])
    def test_engine_work_releases_the_lock(self, method):
        section = m.Section(library.i_section(400.0, 180.0, 13.5, 8.6, 21.0, 8), STEEL)
        if method == "stress":
            solved = section.analyze(0.4)  # a load case of about 30 ms of engine work
            call = lambda: solved.stress(**self.LOAD)  # noqa: E731
        elif method == "stress_at":
            solved = section.analyze(2.0)
            points = [tuple(p) for p in solved.mesh_nodes()] * 8
            call = lambda: solved.stress_at(points, **self.LOAD)  # noqa: E731
        elif method == "analyze_adaptive":
            call = lambda: section.analyze_adaptive(2.0, max_iters=2)  # noqa: E731
        else:
            call = lambda: getattr(section, method)(1.0)  # noqa: E731
        assert most_ticks_inside_a_call(call, 0.3) >= 5
