"""The Section class: exact mesh-free properties against hand formulas, the modulus-weighted
values, and the four finite-element analyses with their arguments, results and errors."""

import inspect
import math

import numpy as np
import pytest

import tavrix._tavrix as m
from tavrix._tavrix import library

B, D = 100.0, 200.0  # rectangle width (x) and depth (y), mm
STEEL = m.Material("S355", 210000.0, 0.3, 355.0, 7.85e-9)

WARPING_FIELDS = """j cw x_se y_se x_st y_st a_sx a_sy a_sxy beta_x_plus beta_x_minus beta_y_plus
beta_y_minus x11_se y22_se x11_st y22_st a_s11 a_s22 beta_11_plus beta_11_minus beta_22_plus
beta_22_minus""".split()


def rect(x0, y0, b, d):
    return [(x0, y0), (x0 + b, y0), (x0 + b, y0 + d), (x0, y0 + d)]


def rectangle_j(a, b):
    """St Venant torsion constant of an a x b rectangle by the series of the Prandtl solution."""
    a, b = max(a, b), min(a, b)
    s = sum(math.tanh(n * math.pi * a / (2 * b)) / n**5 for n in range(1, 400, 2))
    return a * b**3 * (1 / 3 - 64 / math.pi**5 * (b / a) * s)


@pytest.fixture(scope="module")
def rectangle():
    return m.Section(m.Geometry([rect(0, 0, B, D)]), STEEL)


@pytest.fixture(scope="module")
def two_rectangles():
    return m.Section(m.Geometry([rect(0, 0, 20, 60), rect(100, 0, 30, 30)]))


class TestConstruction:
    def test_material_is_optional_and_none_is_the_same(self):
        g = m.Geometry([rect(0, 0, B, D)])
        for s in (m.Section(g), m.Section(g, None), m.Section(geometry=g, material=None)):
            with pytest.raises(m.TavrixError) as info:
                s.ea()
            assert str(info.value) == (
                "modulus-weighted (e*) property requires a material; assign one via "
                "Section(geometry, material=...)")
            with pytest.raises(m.TavrixError, match=r"^modulus-weighted"):
                s.eic()
            assert s.geometric().area == B * D

    @pytest.mark.parametrize("kwargs, argument", [
        ({"geometry": [rect(0, 0, 1, 1)]}, "geometry"),
        ({"geometry": m.Geometry([rect(0, 0, 1, 1)]), "material": "S355"}, "material"),
        ({"geometry": m.Geometry([rect(0, 0, 1, 1)]), "material": m.Geometry([rect(0, 0, 1, 1)])}, "material"),
    ])
    def test_wrong_types_name_the_argument(self, kwargs, argument):
        with pytest.raises(TypeError) as info:
            m.Section(**kwargs)
        assert info.value.__notes__ == [f"while processing '{argument}'"]

    def test_signatures_and_docstrings(self):
        assert str(inspect.signature(m.Section)) == "(geometry, material=None)"
        assert m.Section.__doc__ == "A cross-section to analyse: geometry plus an optional single material."
        signatures = {
            "geometric": "($self)", "plastic": "($self)", "ea": "($self)", "eic": "($self)",
            "analyze": "($self, mesh_size)",
            "analyze_adaptive": "($self, initial_mesh_size, target_rel=5e-4, max_iters=12)",
            "warping_regions": "($self, mesh_size)", "torsion_constant": "($self, mesh_size)",
        }
        assert [n for n in vars(m.Section) if not n.startswith("__")] == list(signatures)
        for name, text in signatures.items():
            assert getattr(m.Section, name).__text_signature__ == text
        doc = {name: getattr(m.Section, name).__doc__ for name in signatures}
        assert doc["geometric"] == "Exact geometric properties (mesh-free)."
        assert doc["plastic"] == "Plastic properties (mesh-free)."
        assert doc["eic"] == "Modulus-weighted second moments `(EIxx_c, EIyy_c, EIxy_c)`."
        assert doc["ea"].startswith("Modulus-weighted axial rigidity `EA`. Requires an assigned material (")
        assert doc["analyze"].startswith(
            "Mesh + factorize + 3-RHS warping solve ONCE; returns a reusable handle.")
        assert "maximum element area" in doc["analyze"]
        assert doc["analyze_adaptive"].startswith("Adaptive (Zienkiewicz-Zhu) warping analysis: start from")
        assert doc["warping_regions"].startswith("Warping property set per connected region: one entry per")
        assert doc["torsion_constant"] == (
            "St-Venant torsion constant of the (possibly disjoint) section: the sum of the per-region "
            "torsion constants.")


class TestMeshFreeProperties:
    def test_geometric_and_plastic_of_a_rectangle(self, rectangle):
        g = rectangle.geometric()
        assert (g.area, g.cx, g.cy) == (B * D, B / 2, D / 2)
        assert g.ixx_c == pytest.approx(B * D**3 / 12, rel=1e-14)
        assert g.iyy_c == pytest.approx(D * B**3 / 12, rel=1e-14)
        p = rectangle.plastic()
        assert p.sxx == pytest.approx(B * D**2 / 4, rel=1e-12)
        assert p.syy == pytest.approx(D * B**2 / 4, rel=1e-12)
        assert p.sf_xx == pytest.approx(1.5, rel=1e-12)

    def test_modulus_weighted_values(self, rectangle):
        assert rectangle.ea() == 210000.0 * B * D
        eic = rectangle.eic()
        assert type(eic) is tuple and len(eic) == 3
        assert eic[0] == pytest.approx(210000.0 * B * D**3 / 12, rel=1e-14)
        assert eic[1] == pytest.approx(210000.0 * D * B**3 / 12, rel=1e-14)
        assert eic[2] == pytest.approx(0.0, abs=1e-6 * eic[1])


class TestAnalyses:
    def test_analyze_keeps_the_exact_properties_and_solves_torsion(self, rectangle):
        solved = rectangle.analyze(100.0)
        assert type(solved) is m.SolvedSection
        exact, kept = rectangle.geometric(), solved.geometric()
        assert [getattr(kept, f) for f in ("area", "cx", "cy", "ixx_c", "iyy_c", "ixy_c")] == [
            getattr(exact, f) for f in ("area", "cx", "cy", "ixx_c", "iyy_c", "ixy_c")]
        w = solved.warping()
        assert type(w) is m.WarpingResults
        assert w.j == pytest.approx(rectangle_j(B, D), rel=2e-3)
        # Doubly symmetric: both shear centres at the centroid, up to the mesh's asymmetry.
        assert abs(w.x_se) < 1e-3 and abs(w.y_se) < 1e-3

    def test_each_call_solves_afresh(self, rectangle):
        a, b = rectangle.analyze(400.0), rectangle.analyze(400.0)
        assert a is not b
        assert a.warping().j == b.warping().j

    def test_adaptive_defaults_and_counts(self, rectangle):
        one = rectangle.analyze_adaptive(400.0, max_iters=1)
        plain = rectangle.analyze(400.0)
        assert one.n_elements == plain.n_elements
        assert one.warping().j == pytest.approx(plain.warping().j, rel=1e-12)
        refined = rectangle.analyze_adaptive(400.0, 0.0, 3)
        assert refined.n_elements > plain.n_elements
        with pytest.raises(OverflowError) as info:
            rectangle.analyze_adaptive(100.0, max_iters=-1)
        assert info.value.__notes__ == ["while processing 'max_iters'"]
        with pytest.raises(TypeError) as info:
            rectangle.analyze_adaptive(100.0, max_iters=2.0)
        assert info.value.__notes__ == ["while processing 'max_iters'"]

    def test_disjoint_section_per_region(self, two_rectangles):
        with pytest.raises(m.TavrixError) as info:
            two_rectangles.analyze(50.0)
        assert str(info.value) == (
            "singular warping system: disjoint multi-region section: warping torsion is coupled "
            "across components; solve each connected region separately")
        regions = two_rectangles.warping_regions(50.0)
        assert type(regions) is list and [type(r) for r in regions] == [m.WarpingResults] * 2
        assert regions[0].j == pytest.approx(rectangle_j(20, 60), rel=1e-3)
        assert regions[1].j == pytest.approx(rectangle_j(30, 30), rel=1e-3)
        assert two_rectangles.torsion_constant(50.0) == regions[0].j + regions[1].j

    def test_connected_section_gives_one_region(self, rectangle):
        assert len(rectangle.warping_regions(400.0)) == 1
        assert rectangle.torsion_constant(400.0) == rectangle.warping_regions(400.0)[0].j

    @pytest.mark.parametrize("method", ["analyze", "warping_regions", "torsion_constant", "analyze_adaptive"])
    def test_mesh_size_must_be_a_number(self, rectangle, method):
        with pytest.raises(TypeError) as info:
            getattr(rectangle, method)(None)
        assert info.value.__notes__[-1].startswith("while processing '")

    def test_mesher_failures_come_back_as_tavrix_errors(self):
        s = m.Section(m.Geometry([rect(0, 0, 1000, 1000)]))
        with pytest.raises(m.TavrixError, match=r"^mesh refinement did not converge: "):
            s.analyze(1e-9)


class TestWarpingConstant:
    """The warping constant of a tee (120 x 10 flange, 8 web, 150 deep) is the least, over every
    pole, of the normalised integral of the squared warping function about that pole: integrated
    here from the nodal warping function with the exact mass matrix of the six-node triangle."""

    TEE = [(-4, 0), (4, 0), (4, 140), (60, 140), (60, 150), (-60, 150), (-60, 140), (-4, 140)]

    @staticmethod
    def normalised_square(solved, x0, y0):
        """∫ ω_P² - (∫ ω_P)² / A for the pole (x0, y0) from the centroid, ω_P = ω - y0 x + x0 y."""
        nodes, elements, omega = solved.mesh_nodes(), solved.mesh_elements(), solved.warping_field()
        g = solved.geometric()
        x, y = nodes[:, 0] - g.cx, nodes[:, 1] - g.cy
        f = (omega - y0 * x + x0 * y)[elements]
        corner = nodes[elements[:, :3]]
        area = 0.5 * np.abs((corner[:, 1, 0] - corner[:, 0, 0]) * (corner[:, 2, 1] - corner[:, 0, 1])
                            - (corner[:, 2, 0] - corner[:, 0, 0]) * (corner[:, 1, 1] - corner[:, 0, 1]))
        # Nodes c0, c1, c2, m01, m12, m20: a corner pairs with the midside node opposite it.
        mass = np.array([[6, -1, -1, 0, -4, 0], [-1, 6, -1, 0, 0, -4], [-1, -1, 6, -4, 0, 0],
                         [0, 0, -4, 32, 16, 16], [-4, 0, 0, 16, 32, 16], [0, -4, 0, 16, 16, 32]]) / 180.0
        square = np.sum(area * np.einsum("ei,ij,ej->e", f, mass, f))
        # The corner shape functions integrate to 0, the midside ones to A / 3.
        mean = np.sum(area / 3 * f[:, 3:].sum(axis=1))
        return square - mean**2 / area.sum()

    def test_least_over_the_poles_and_the_same_for_every_poissons_ratio(self):
        tee = m.Geometry([self.TEE])
        solved = {nu: m.Section(tee, m.Material("s", 2e5, nu, 355.0, 0.0)).analyze(5.0) for nu in (0.0, 0.3)}
        w = solved[0.3].warping()
        assert solved[0.0].warping().cw == pytest.approx(w.cw, rel=1e-12)
        # About any pole the integral exceeds its least value by the quadratic form of the
        # second moments in the pole's offset (dx, dy): iyy dy² + ixx dx² - 2 ixy dx dy. The
        # poles: the elastic centre of nu = 0.3, off the Trefftz centre, and the Trefftz centre
        # moved by 1 mm.
        g = solved[0.3].geometric()
        for x0, y0 in [(w.x_st, w.y_st), (w.x_se, w.y_se), (w.x_st + 1, w.y_st), (w.x_st, w.y_st - 1),
                       (w.x_st - 1, w.y_st + 1)]:
            dx, dy = x0 - w.x_st, y0 - w.y_st
            excess = g.iyy_c * dy**2 + g.ixx_c * dx**2 - 2 * g.ixy_c * dx * dy
            assert self.normalised_square(solved[0.3], x0, y0) - w.cw == pytest.approx(excess, abs=1e-5 * w.cw)


class TestWarpingResultsClass:
    def test_attributes_in_order_without_docstrings(self, rectangle):
        names = [n for n, v in vars(m.WarpingResults).items() if type(v).__name__ == "getset_descriptor"]
        assert names == WARPING_FIELDS
        assert all(vars(m.WarpingResults)[n].__doc__ is None for n in names)
        w = rectangle.analyze(400.0).warping()
        assert all(type(getattr(w, n)) is float for n in names)
        assert (w.beta_x_minus, w.beta_11_minus) == (-w.beta_x_plus, -w.beta_11_plus)
        assert m.WarpingResults.__doc__ == (
            "Full warping property set (torsion constant, warping constant, shear centre by two\n"
            "methods, shear areas, and the eight monosymmetry constants; centroidal + principal).")

    def test_not_instantiable(self):
        with pytest.raises(TypeError):
            m.WarpingResults()


def test_library_shape_round_trip():
    # A rolled I-section from the shape library goes through the whole road.
    s = m.Section(library.i_section(200.0, 100.0, 8.5, 5.6, 12.0, 4), STEEL)
    solved = s.analyze(20.0)
    # IPE 200: the catalogue's torsion constant is 6.98 cm4 (EN 10365 tables), the fillets
    # included; the catalogue's own formula is an approximation.
    assert solved.warping().j == pytest.approx(6.98e4, rel=0.03)
