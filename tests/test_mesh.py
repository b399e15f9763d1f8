"""The Mesh class: counts, region tags, mesh-derived properties, the warping solve and the node
array. The class has no constructor: its meshes come from Gmsh files that the tests write."""

import inspect

import numpy as np
import pytest
from lock_probe import most_ticks_inside_a_call

import tavrix._tavrix as m
from msh_files import msh_text, rectangle, rectangle_j, solved_mesh

# Two unit squares side by side, each cut along a diagonal: four corner triangles.
SQUARES = [(0.0, 0.0), (1.0, 0.0), (2.0, 0.0), (0.0, 1.0), (1.0, 1.0), (2.0, 1.0)]
TRIANGLES = [(0, 1, 4), (0, 4, 3), (1, 2, 5), (1, 5, 4)]


@pytest.fixture
def mesh_of(write):
    """A Mesh of the given nodes and triangles, read from a file written for it."""

    def make(nodes, triangles, tags=None):
        return m.import_gmsh(write(msh_text(nodes, triangles, tags).encode(), "mesh.msh"))

    return make


class TestCounts:
    def test_nodes_elements_and_regions(self, mesh_of):
        mesh = mesh_of(SQUARES, TRIANGLES, [3, 3, 7, 7])
        assert type(mesh) is m.Mesh
        # 6 corner nodes and 9 distinct edges, each with one midside node.
        assert (mesh.n_nodes, mesh.n_elements, mesh.n_regions) == (15, 4, 2)
        assert mesh_of(SQUARES, TRIANGLES).n_regions == 1
        assert mesh_of(SQUARES, TRIANGLES[:3], [0, 1, 1]).n_regions == 2
        assert all(type(v) is int for v in (mesh.n_nodes, mesh.n_elements, mesh.n_regions))

    def test_area_and_geometric_from_the_mesh(self, mesh_of):
        mesh = mesh_of(SQUARES, TRIANGLES)
        assert mesh.area == pytest.approx(2.0, rel=1e-15)
        g = mesh.geometric()
        assert type(g) is m.GeometricResults
        assert (g.area, g.cx, g.cy) == pytest.approx((2.0, 1.0, 0.5), rel=1e-15)
        assert g.ixx_c == pytest.approx(2.0 * 1.0**3 / 12, rel=1e-14)
        assert g.iyy_c == pytest.approx(1.0 * 2.0**3 / 12, rel=1e-14)
        assert g.perimeter == pytest.approx(6.0, rel=1e-15)

    def test_clockwise_triangles_measure_alike(self, mesh_of):
        clockwise = [(a, c, b) for a, b, c in TRIANGLES]
        assert mesh_of(SQUARES, clockwise).area == pytest.approx(2.0, rel=1e-15)


class TestWarping:
    def test_rectangle_against_the_series_solution(self, mesh_of):
        mesh = mesh_of(*rectangle(40.0, 100.0, 16, 40, quadratic=True))
        w = mesh.warping()
        assert type(w) is m.WarpingResults
        assert w.j == pytest.approx(rectangle_j(40, 100), rel=2e-5)
        # Poisson's ratio enters the shear areas only; the default is 0.
        assert mesh.warping(0.0).a_sx == w.a_sx
        assert mesh.warping(poissons_ratio=0.3).j == pytest.approx(w.j, rel=1e-12)
        assert mesh.warping(0.3).a_sx != w.a_sx

    def test_same_mesh_same_answer_as_the_section_analysis(self, mesh_of):
        # The section's own mesh, written out as six-node triangles and read back.
        ring = [(0, 0), (90, 0), (90, 12), (12, 12), (12, 150), (0, 150)]
        solved = m.Section(m.Geometry([ring]), m.Material("s", 1.0, 0.25, 1.0, 0.0)).analyze(30.0)
        mesh = mesh_of(*solved_mesh(solved))
        assert (mesh.n_elements, mesh.n_nodes) == (solved.n_elements, len(solved.mesh_nodes()))
        a, b = mesh.warping(0.25), solved.warping()
        for f in ("j", "cw", "x_se", "y_se", "a_sx", "a_sy"):
            assert getattr(a, f) == pytest.approx(getattr(b, f), rel=1e-8), f

    def test_engine_errors(self, mesh_of):
        two = mesh_of(SQUARES + [(5.0, 5.0), (6.0, 5.0), (5.0, 6.0)], TRIANGLES + [(6, 7, 8)])
        with pytest.raises(m.TavrixError, match="^singular warping system: disjoint multi-region section"):
            two.warping()
        # Clockwise triangles are the same elements read the other way round.
        clockwise = mesh_of(SQUARES, [(a, c, b) for a, b, c in TRIANGLES])
        assert clockwise.warping().j == pytest.approx(mesh_of(SQUARES, TRIANGLES).warping().j, rel=1e-12)

    @pytest.mark.parametrize(
        "nodes, triangles",
        [
            # A lone triangle naming a corner twice: two corners and two midside nodes.
            ([(0.0, 0.0), (1.0, 0.0)], [(0, 0, 1)]),
            # The same beside good triangles.
            (SQUARES, TRIANGLES + [(4, 4, 5)]),
        ],
    )
    def test_a_triangle_naming_a_corner_twice_is_refused(self, mesh_of, nodes, triangles):
        # Its corners are on one line: the element has no area, and its entries are not finite.
        with pytest.raises(m.TavrixError, match='^singular warping system: .*"non-finite entry in row'):
            mesh_of(nodes, triangles).warping()

    def test_argument(self, mesh_of):
        mesh = mesh_of(SQUARES, TRIANGLES)
        with pytest.raises(TypeError) as info:
            mesh.warping(None)
        assert info.value.__notes__ == ["while processing 'poissons_ratio'"]

    def test_releases_the_lock(self, mesh_of):
        mesh = mesh_of(*rectangle(100.0, 150.0, 80, 120, quadratic=False))  # 0.15 s a solve or so
        assert most_ticks_inside_a_call(lambda: mesh.warping(0.3), 0.3) >= 5


class TestNodes:
    def test_mesh_nodes_is_a_fresh_copy(self, mesh_of):
        mesh = mesh_of(SQUARES, TRIANGLES)
        nodes = mesh.mesh_nodes()
        assert nodes.dtype == np.float64 and nodes.shape == (15, 2)
        np.testing.assert_array_equal(nodes[:6], SQUARES)
        assert tuple(nodes[6]) == (0.5, 0.0)  # the midside node of the first edge made
        nodes[:] = -1.0
        assert mesh.mesh_nodes()[0].tolist() == [0.0, 0.0]


class TestClassSurface:
    def test_members(self):
        assert [n for n in vars(m.Mesh) if not n.startswith("__")] == [
            "geometric", "warping", "mesh_nodes", "n_nodes", "n_elements", "n_regions", "area"]
        assert m.Mesh.warping.__text_signature__ == "($self, poissons_ratio=0.0)"
        assert str(inspect.signature(m.Mesh.warping)) == "(self, /, poissons_ratio=0.0)"
        assert m.Mesh.geometric.__text_signature__ == "($self)"
        assert m.Mesh.mesh_nodes.__text_signature__ == "($self)"
        assert m.Mesh.n_regions.__doc__ == "Number of distinct region (physical) tags."
        assert m.Mesh.area.__doc__ == "Material area integrated from the mesh."
        assert m.Mesh.warping.__doc__ == (
            "Solve the full warping property set on this mesh with Poisson's ratio `poissons_ratio`.")
        assert m.Mesh.mesh_nodes.__doc__ == "Mesh node coordinates as an `(n_nodes, 2)` numpy array."
        assert m.Mesh.geometric.__doc__.startswith("Geometric properties integrated from the mesh (area,")
        assert m.Mesh.__doc__.startswith("A triangular finite-element mesh imported from an external tool")

    def test_no_constructor_and_read_only(self, mesh_of):
        with pytest.raises(TypeError):
            m.Mesh()
        mesh = mesh_of(SQUARES, TRIANGLES)
        with pytest.raises(AttributeError):
            mesh.n_nodes = 3
