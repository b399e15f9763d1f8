"""Composite sections from Python: MaterialRegion, CompoundGeometry and CompositeSection with
their transformed-section properties and yield moments against a hand calculation, the
composite warping analysis, the per-material stress fields and point stresses, the result
classes, argument errors, and the release of the interpreter lock."""

import math

import numpy as np
import pytest
from lock_probe import most_ticks_inside_a_call

import tavrix._tavrix as m
from tavrix._tavrix import library

CONCRETE = m.Material("concrete", 14000.0, 0.2, 20.0, 2.5e-9)
STEEL = m.Material("steel", 210000.0, 0.3, 355.0, 7.85e-9)


def rect(x0, y0, x1, y1):
    return m.Geometry([[(x0, y0), (x1, y0), (x1, y1), (x0, y1)]])


def region(geometry, material):
    return m.MaterialRegion(geometry, material)


# ---- A steel plate 300 x 20 on a concrete slab 1000 x 200, by hand ----

SLAB = dict(b=1000.0, d=200.0, y=100.0)
PLATE = dict(b=300.0, d=20.0, y=210.0)


def hand_slab():
    ec, es = CONCRETE.elastic_modulus, STEEL.elastic_modulus
    ac, as_ = SLAB["b"] * SLAB["d"], PLATE["b"] * PLATE["d"]
    ea = ec * ac + es * as_
    cy = (ec * ac * SLAB["y"] + es * as_ * PLATE["y"]) / ea
    eixx = ec * (SLAB["b"] * SLAB["d"] ** 3 / 12 + ac * (SLAB["y"] - cy) ** 2) + es * (
        PLATE["b"] * PLATE["d"] ** 3 / 12 + as_ * (PLATE["y"] - cy) ** 2
    )
    eiyy = ec * SLAB["d"] * SLAB["b"] ** 3 / 12 + es * PLATE["d"] * PLATE["b"] ** 3 / 12
    return dict(area=ac + as_, ea=ea, cy=cy, eixx=eixx, eiyy=eiyy)


@pytest.fixture(scope="module")
def slab():
    return m.CompositeSection(
        m.CompoundGeometry([region(rect(-500, 0, 500, 200), CONCRETE), region(rect(-150, 200, 150, 220), STEEL)])
    )


@pytest.fixture(scope="module")
def slab_solved(slab):
    return slab.analyze([2000.0, 200.0])


class TestModel:
    def test_signatures_and_docstrings(self):
        assert m.MaterialRegion.__text_signature__ == "(geometry, material)"
        assert m.MaterialRegion.__doc__ == "One material region: a single-material `Geometry` filled by one `Material`."
        assert m.CompoundGeometry.__text_signature__ == "(regions)"
        assert "last-wins" in m.CompoundGeometry.__doc__
        assert m.CompositeSection.__text_signature__ == "(geometry)"
        assert m.CompositeSection.__doc__ == (
            "A composite cross-section to analyse: a `CompoundGeometry` resolved into disjoint,\n"
            "conforming material regions, exposing the transformed-section (`e_*`) elastic properties\n"
            "and the composite warping solve."
        )
        cs = m.CompositeSection
        assert cs.analyze.__text_signature__ == "($self, region_mesh_sizes)"
        assert cs.warping.__text_signature__ == "($self, region_mesh_sizes)"
        assert cs.analyze.__doc__.startswith("Mesh + factorize + 3-RHS warping solve ONCE; returns a reusable solved")
        assert cs.warping.__doc__.endswith("`region_mesh_sizes[i]` is the maximum element area in region `i`.")
        assert cs.composite.__doc__ == "Transformed-section (modulus-weighted) elastic properties (exact, mesh-free)."
        assert cs.yield_moments.__doc__ == "Composite yield moments (`my_xx`/`my_yy`/`my_11`/`my_22`), mesh-free."
        assert m.YieldMoments.__doc__ == (
            "Composite yield moments: the bending moment about each axis at which the most-utilised\n"
            "fibre first reaches its material's yield strength."
        )

    def test_compound_geometry_counts_overlaps_once_per_region(self):
        a, b = rect(0, 0, 10, 10), rect(5, 0, 15, 10)
        cg = m.CompoundGeometry((region(a, STEEL), region(b, CONCRETE)))  # a tuple is a sequence
        assert cg.n_regions == 2
        assert cg.area == pytest.approx(200.0)
        assert cg.ea == pytest.approx(100 * 210000.0 + 100 * 14000.0)
        assert cg.mass == pytest.approx(100 * 7.85e-9 + 100 * 2.5e-9)
        assert cg.perimeter == pytest.approx(2 * (15 + 10))
        section = m.CompositeSection(cg)
        assert section.n_regions == 2
        r = section.composite()
        assert r.area == pytest.approx(150.0)
        # The later region keeps the overlap.
        assert r.get_ea() == pytest.approx(50 * 210000.0 + 100 * 14000.0)

    def test_a_region_inside_a_later_one_disappears(self):
        cg = m.CompoundGeometry([region(rect(2, 2, 4, 4), STEEL), region(rect(0, 0, 10, 10), CONCRETE)])
        assert cg.n_regions == 2
        assert m.CompositeSection(cg).n_regions == 1
        # The other way round, the later region becomes a hole of the earlier one.
        cg = m.CompoundGeometry([region(rect(0, 0, 10, 10), CONCRETE), region(rect(2, 2, 4, 4), STEEL)])
        assert cg.perimeter == pytest.approx(40.0)
        assert m.CompositeSection(cg).n_regions == 2

    def test_empty_regions(self):
        with pytest.raises(m.TavrixError) as info:
            m.CompoundGeometry([])
        assert str(info.value) == "non-positive material area: no material regions"

    @pytest.mark.parametrize(
        ("call", "argument", "text"),
        [
            (lambda: m.MaterialRegion(STEEL, STEEL), "geometry", "Geometry"),
            (lambda: m.MaterialRegion(rect(0, 0, 1, 1), "steel"), "material", "Material"),
            (lambda: m.CompoundGeometry("regions"), "regions", "str"),
            (lambda: m.CompoundGeometry(5), "regions", "Sequence"),
            (lambda: m.CompoundGeometry([rect(0, 0, 1, 1)]), "regions", "MaterialRegion"),
            (lambda: m.CompositeSection([region(rect(0, 0, 1, 1), STEEL)]), "geometry", "CompoundGeometry"),
        ],
    )
    def test_wrong_types_name_the_argument(self, call, argument, text):
        with pytest.raises(TypeError) as info:
            call()
        assert text in str(info.value)
        assert f"while processing '{argument}'" in info.value.__notes__

    def test_arguments_are_copied(self):
        g = rect(0, 0, 10, 10)
        r = m.MaterialRegion(g, STEEL)
        regions = [r]
        cg = m.CompoundGeometry(regions)
        regions.append(region(rect(10, 0, 20, 10), STEEL))
        assert cg.n_regions == 1


class TestTransformedSection:
    def test_properties_of_the_plate_on_the_slab(self, slab):
        h = hand_slab()
        r = slab.composite()
        assert r.area == pytest.approx(h["area"], rel=1e-12)
        assert r.get_ea() == pytest.approx(h["ea"], rel=1e-12)
        assert r.cx == pytest.approx(0.0, abs=1e-9)
        assert r.cy == pytest.approx(h["cy"], rel=1e-12)
        eixx, eiyy, eixy = r.get_eic()
        assert eixx == pytest.approx(h["eixx"], rel=1e-9)
        assert eiyy == pytest.approx(h["eiyy"], rel=1e-9)
        assert eixy == pytest.approx(0.0, abs=1e-9 * eiyy)
        assert (r.e_ixx_c, r.e_iyy_c) == pytest.approx((eixx, eiyy))
        assert r.get_eip() == pytest.approx((h["eiyy"], h["eixx"]), rel=1e-9)
        # In units of the steel: the transformed section of steel.
        assert r.get_ea(STEEL.elastic_modulus) == pytest.approx(h["ea"] / 210000.0, rel=1e-12)
        zxx_plus, zxx_minus, zyy_plus, zyy_minus = r.get_ez(e_ref=14000.0)
        assert zxx_plus == pytest.approx(h["eixx"] / (220 - h["cy"]) / 14000.0, rel=1e-9)
        assert zxx_minus == pytest.approx(h["eixx"] / h["cy"] / 14000.0, rel=1e-9)
        assert zyy_plus == pytest.approx(zyy_minus)
        ga = CONCRETE.shear_modulus * 200000 + STEEL.shear_modulus * 6000
        assert r.ga == pytest.approx(ga, rel=1e-12)
        assert r.get_e_eff() == pytest.approx(h["ea"] / h["area"], rel=1e-12)
        assert r.get_g_eff() == pytest.approx(ga / h["area"], rel=1e-12)
        assert r.get_nu_eff() == pytest.approx(h["ea"] / (2 * ga) - 1, rel=1e-12)
        assert r.mass == pytest.approx(2.5e-9 * 200000 + 7.85e-9 * 6000, rel=1e-12)
        assert r.perimeter == pytest.approx(2 * 1200 + 40)
        assert r.phi_deg == pytest.approx(90.0)

    def test_yield_moments_of_the_plate_on_the_slab(self, slab):
        h = hand_slab()
        y = slab.yield_moments()
        # First yield in each material: E (y - cy) M / EI = f_y at its extreme fibre.
        about_x = min(h["eixx"] * 355.0 / (210000.0 * (220 - h["cy"])), h["eixx"] * 20.0 / (14000.0 * h["cy"]))
        about_y = min(h["eiyy"] * 355.0 / (210000.0 * 150), h["eiyy"] * 20.0 / (14000.0 * 500))
        assert y.my_xx == pytest.approx(about_x, rel=1e-9)
        assert y.my_yy == pytest.approx(about_y, rel=1e-9)
        assert (y.my_11, y.my_22) == pytest.approx((y.my_yy, y.my_xx), rel=1e-9)

    def test_one_material_rectangle(self):
        b, d, fy = 80.0, 200.0, 275.0
        section = m.CompositeSection(m.CompoundGeometry([region(rect(0, 0, b, d), m.Material("s", 200000.0, 0.3, fy, 0))]))
        r = section.composite()
        assert r.get_ea(200000.0) == pytest.approx(b * d)
        assert r.get_ea() == pytest.approx(200000.0 * b * d)
        assert r.get_e_eff() == pytest.approx(200000.0)
        assert r.get_nu_eff() == pytest.approx(0.3)
        assert (r.cx, r.cy) == pytest.approx((b / 2, d / 2))
        y = section.yield_moments()
        assert y.my_xx == pytest.approx(fy * b * d * d / 6, rel=1e-12)
        assert y.my_yy == pytest.approx(fy * d * b * b / 6, rel=1e-12)

    def test_e_ref_must_be_a_number(self, slab):
        with pytest.raises(TypeError) as info:
            slab.composite().get_ea("steel")
        assert "while processing 'e_ref'" in info.value.__notes__
        assert m.CompositeResults.get_eic.__text_signature__ == "($self, e_ref=1.0)"

    def test_result_classes(self):
        assert [n for n in vars(m.CompositeResults) if not n.startswith("__")] == [
            "get_ea", "get_eic", "get_eip", "get_ez", "get_e_eff", "get_g_eff", "get_nu_eff",
            "area", "mass", "ga", "cx", "cy", "e_ixx_c", "e_iyy_c", "e_ixy_c", "e_i11", "e_i22", "phi_deg",
            "perimeter",
        ]  # fmt: skip
        assert [n for n in vars(m.CompositeWarpingResults) if not n.startswith("__")] == [
            "ej", "egamma", "gj", "e_a_sx", "e_a_sy", "e_a_s11", "e_a_s22", "x_se", "y_se", "x_st", "y_st",
        ]  # fmt: skip
        assert m.CompositeWarpingResults.gj.__doc__ == "Composite torsional rigidity `(GJ)_eff` (G-weighted; Tavrix-only)."
        assert m.CompositeWarpingResults.x_st.__doc__ == "Shear centre (Trefftz), modulus-independent."
        assert m.CompositeWarpingResults.e_a_sy.__doc__ is None
        assert [n for n in vars(m.YieldMoments) if not n.startswith("__")] == ["my_xx", "my_yy", "my_11", "my_22"]
        for cls in (m.CompositeResults, m.CompositeWarpingResults, m.YieldMoments, m.CompositeSolvedSection,
                    m.RegionStress, m.CompositeStressResult, m.CompositePointStress):
            with pytest.raises(TypeError):
                cls()


class TestAnalysis:
    def test_solved_section_holds_the_analysis(self, slab, slab_solved):
        assert isinstance(slab_solved, m.CompositeSolvedSection)
        assert slab_solved.n_regions == 2
        r0, r1 = slab.composite(), slab_solved.composite()
        assert (r1.area, r1.cy, r1.get_eic()) == (r0.area, r0.cy, r0.get_eic())
        w = slab_solved.warping()
        w2 = slab.warping([2000.0, 200.0])
        for name in ("ej", "egamma", "gj", "e_a_sx", "e_a_sy", "x_se", "y_se", "x_st", "y_st"):
            assert getattr(w, name) == pytest.approx(getattr(w2, name), rel=1e-9, abs=1e-9)
        nodes = slab_solved.mesh_nodes()
        assert nodes.dtype == np.float64 and nodes.shape[1] == 2
        nodes[:] = 0
        assert slab_solved.mesh_nodes().any()

    def test_concentric_tube_rigidities_by_hand(self):
        # A steel tube around an aluminium core, the ratios different: sum G_i J_i.
        alu = m.Material("aluminium", 70000.0, 0.33, 200.0, 2.7e-9)
        ro, ri, n = 50.0, 30.0, 128
        core = library.circular_section(2 * ri, n)
        tube = library.circular_hollow_section(2 * ro, ro - ri, n)
        solved = m.CompositeSection(m.CompoundGeometry([region(tube, STEEL), region(core, alu)])).analyze([4.0, 4.0])

        def polar(r):  # of the regular n-gon of circumradius r
            a = 2 * math.pi / n
            return n * r**4 * math.sin(a) * (2 + math.cos(a)) / 12

        j_core, j_tube = polar(ri), polar(ro) - polar(ri)
        w = solved.warping()
        assert w.ej == pytest.approx(70000.0 * j_core + 210000.0 * j_tube, rel=2e-4)
        assert w.gj == pytest.approx(alu.shear_modulus * j_core + STEEL.shear_modulus * j_tube, rel=2e-4)
        assert (w.x_se, w.y_se) == pytest.approx((0.0, 0.0), abs=1e-3)

    def test_a_hollow_composite_tube_at_a_fine_size(self):
        # A steel tube lined inside with grout, hollow, meshed at 1 mm2.
        outer = library.circular_hollow_section(200.0, 5.0, 64)
        lining = library.circular_hollow_section(190.0, 15.0, 64)
        solved = m.CompositeSection(m.CompoundGeometry([region(outer, STEEL), region(lining, CONCRETE)])).analyze(
            [1.0, 1.0]
        )
        nodes = solved.mesh_nodes()
        r = np.hypot(nodes[:, 0], nodes[:, 1])
        assert r.min() >= 80.0 * math.cos(math.pi / 64) - 1e-9  # nothing in the hole
        assert len(nodes) > 20000
        pts = solved.stress_at([(0.0, 97.0), (0.0, -85.0)], n=1e6)
        ea = solved.composite().get_ea()
        assert [p.material for p in pts] == ["steel", "concrete"]
        assert pts[0].sig_zz == pytest.approx(210000.0 * 1e6 / ea, rel=1e-9)
        assert pts[1].sig_zz == pytest.approx(14000.0 * 1e6 / ea, rel=1e-9)

    @pytest.mark.parametrize(
        ("sizes", "error", "text"),
        [
            ([100.0], m.TavrixError, "non-positive material area: one max-area per region"),
            ("12", TypeError, "while processing 'region_mesh_sizes'"),
            ([1.0, "x"], TypeError, "while processing 'region_mesh_sizes'"),
        ],
    )
    def test_region_mesh_sizes(self, slab, sizes, error, text):
        for method in (slab.analyze, slab.warping):
            with pytest.raises(error) as info:
                method(sizes)
            assert text in str(info.value) + "".join(getattr(info.value, "__notes__", []))


class TestStress:
    @pytest.fixture(scope="class")
    def side_by_side(self):
        """Two rectangles sharing the edge x = 20: steel left, concrete right."""
        cg = m.CompoundGeometry([region(rect(0, 0, 20, 40), STEEL), region(rect(20, 0, 60, 40), CONCRETE)])
        return m.CompositeSection(cg).analyze([20.0, 20.0])

    def test_axial_force_in_each_material(self, side_by_side):
        ea = 210000.0 * 800 + 14000.0 * 1600
        n = 1e6
        result = side_by_side.stress(n=n)
        regions = result.regions
        assert [r.material for r in regions] == ["steel", "concrete"]
        nodes = side_by_side.mesh_nodes()
        x = nodes[:, 0]
        for r, e, inside in ((regions[0], 210000.0, x <= 20 + 1e-9), (regions[1], 14000.0, x >= 20 - 1e-9)):
            zz = r.stress["n_zz"]
            assert zz.shape == (len(nodes),)
            np.testing.assert_allclose(zz[inside], e * n / ea, rtol=1e-12)
            # Nodes the region does not use hold 0 in every array.
            for key in m.StressResult.keys():
                assert not r.stress[key][~inside].any()
        # Interface nodes carry the stress of each material: the jump is kept.
        on_interface = np.abs(x - 20) < 1e-9
        assert on_interface.sum() >= 3
        ratio = regions[0].stress["zz"][on_interface] / regions[1].stress["zz"][on_interface]
        np.testing.assert_allclose(ratio, 15.0, rtol=1e-12)

    def test_bending_stress_is_modulus_times_curvature_times_distance(self, slab_solved):
        h = hand_slab()
        mxx = 4e8
        kappa = mxx / h["eixx"]
        result = slab_solved.stress(mxx=mxx)
        x, y = slab_solved.mesh_nodes().T
        plate = (y >= 200 - 1e-9) & (np.abs(x) <= 150 + 1e-9)
        for r, e, used in ((result.regions[0], 14000.0, y <= 200 + 1e-9), (result.regions[1], 210000.0, plate)):
            np.testing.assert_allclose(r.stress["zz"][used], e * kappa * (y[used] - h["cy"]), rtol=1e-9, atol=1e-9)
            np.testing.assert_allclose(r.stress["vm"][used], np.abs(e * kappa * (y[used] - h["cy"])), rtol=1e-9, atol=1e-9)
        pts = slab_solved.stress_at([(0.0, 215.0), (300.0, 50.0)], mxx=mxx)
        assert [(p.region, p.material) for p in pts] == [(1, "steel"), (0, "concrete")]
        assert pts[0].sig_zz == pytest.approx(210000.0 * kappa * (215 - h["cy"]), rel=1e-9)
        assert pts[1].sig_zz == pytest.approx(14000.0 * kappa * (50 - h["cy"]), rel=1e-9)
        assert (pts[1].x, pts[1].y) == (300.0, 50.0)

    @pytest.mark.parametrize(("nu_a", "nu_b", "e_b"), [(0.0, 0.45, 2e5), (0.45, 0.0, 2e5), (0.2, 0.3, 2e5), (0.2, 0.3, 3e4)])
    def test_shear_stresses_carry_the_shear_force_whatever_the_poisson_ratios(self, nu_a, nu_b, e_b):
        # An L of a 100 x 40 and a 40 x 60 rectangle. The stresses at the points of a 40 x 40
        # Gauss-Legendre rule over each rectangle, summed with its weights; the stress jumps
        # from element to element, which such a rule integrates to about 1e-3.
        rects = [(0.0, 0.0, 100.0, 40.0), (0.0, 40.0, 40.0, 100.0)]
        materials = [m.Material("a", 2e5, nu_a, 355.0, 0.0), m.Material("b", e_b, nu_b, 355.0, 0.0)]
        solved = m.CompositeSection(m.CompoundGeometry([region(rect(*r), mt) for r, mt in zip(rects, materials)])).analyze(
            [4.0, 4.0])
        g, wg = np.polynomial.legendre.leggauss(40)
        v = 1e5
        for load in ({"vx": v}, {"vy": v}):
            fx = fy = 0.0
            for x0, y0, x1, y1 in rects:
                xs, ys = (x0 + x1 + (x1 - x0) * g) / 2, (y0 + y1 + (y1 - y0) * g) / 2
                weights = np.outer(wg, wg).ravel() * (x1 - x0) * (y1 - y0) / 4
                points = [(float(x), float(y)) for x in xs for y in ys]
                stresses = solved.stress_at(points, **load)
                fx += np.dot(weights, [p.sig_zx for p in stresses])
                fy += np.dot(weights, [p.sig_zy for p in stresses])
            assert (fx, fy) == pytest.approx((load.get("vx", 0.0), load.get("vy", 0.0)), abs=3e-3 * v)

    def test_result_objects_are_shared_between_reads(self, side_by_side):
        result = side_by_side.stress(n=1.0)
        first, second = result.regions, result.regions
        assert first is not second and first == second
        assert all(a is b for a, b in zip(first, second))
        assert first[0].stress is first[0].stress
        assert first[0].stress.get("vm") is first[0].stress["sig_vm"]

    def test_no_actions_and_no_points(self, side_by_side):
        result = side_by_side.stress()
        for r in result.regions:
            for key in m.StressResult.keys():
                assert not r.stress[key].any()
        assert side_by_side.stress_at([], mzz=1.0, vx=1.0) == []

    def test_point_stress_surface_and_errors(self, side_by_side):
        (p,) = side_by_side.stress_at(((50, 10),), n=1.0)
        assert isinstance(p, m.CompositePointStress)
        assert [n for n in vars(m.CompositePointStress) if not n.startswith("__")] == [
            "region", "material", "x", "y", "sig_zz", "sig_zx", "sig_zy", "sig_zxy", "sig_11", "sig_33", "sig_vm",
        ]  # fmt: skip
        assert (p.region, p.material, p.x, p.y) == (1, "concrete", 50.0, 10.0)
        with pytest.raises(m.TavrixError) as info:
            side_by_side.stress_at([(10, 10), (100, 5.5)])
        assert str(info.value) == "point outside section domain: point (100, 5.5) is outside the section mesh"
        with pytest.raises(TypeError) as info:
            side_by_side.stress_at([[10, 10]])
        assert "while processing 'points'" in info.value.__notes__
        with pytest.raises(TypeError) as info:
            side_by_side.stress(mzz="1")
        assert "while processing 'mzz'" in info.value.__notes__

    def test_signatures(self):
        s = m.CompositeSolvedSection
        assert s.stress.__text_signature__ == (
            "($self, n=0.0, vx=0.0, vy=0.0, mxx=0.0, myy=0.0, m11=0.0, m22=0.0, mzz=0.0)"
        )
        assert s.stress_at.__text_signature__.startswith("($self, points, n=0.0")
        assert s.stress.__doc__ == "Per-material 25-key per-node stress field for a load case (all actions default to 0)."
        assert s.warping.__doc__ == "The composite warping property set (`ej`, `egamma`, `gj`, shear areas/centres)."
        assert "no averaging across materials" in m.CompositeStressResult.__doc__


LOAD = dict(n=1e5, vx=1e4, vy=5e4, mxx=3e7, myy=-1e6, mzz=2e6)


@pytest.mark.parametrize("method", ["analyze", "warping", "stress", "stress_at"])
def test_engine_work_releases_the_lock(method):
    tube = m.CompositeSection(
        m.CompoundGeometry(
            [
                region(library.circular_hollow_section(200.0, 5.0, 64), STEEL),
                region(library.circular_hollow_section(190.0, 15.0, 64), CONCRETE),
            ]
        )
    )
    if method in ("analyze", "warping"):
        call = lambda: getattr(tube, method)([2.0, 2.0])  # noqa: E731
    else:
        solved = tube.analyze([0.5, 0.5])
        if method == "stress":
            call = lambda: solved.stress(**LOAD)  # noqa: E731
        else:
            points = [tuple(p) for p in solved.mesh_nodes()[::4]]
            call = lambda: solved.stress_at(points, **LOAD)  # noqa: E731
    assert most_ticks_inside_a_call(call, 0.3) >= 5
