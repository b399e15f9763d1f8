"""import_gmsh: Gmsh .msh files (version 2 text format) read into a solvable Mesh."""

import inspect
import math
import os
from pathlib import Path

import numpy as np
import pytest

import tavrix._tavrix as m
from msh_files import FORMAT, rectangle, rectangle_j, write_msh

NODES = "$Nodes\n3\n1 0 0 0\n2 1 0 0\n3 0 1 0\n$EndNodes\n"
ONE_T3 = "$Elements\n1\n1 2 0 1 2 3\n$EndElements\n"
MIXED = "mixed T3 and T6 elements in one mesh are unsupported; use a single element order"
NO_TRIANGLES = "no triangular elements (type 2 or 9) found in the .msh"


@pytest.fixture
def msh(write):
    """Writes the text (str, or bytes as they are) to a fresh .msh file and returns its path."""
    return lambda content: write(content if isinstance(content, bytes) else content.encode(), "mesh.msh")


def test_signature_and_docstring():
    assert m.import_gmsh.__text_signature__ == "(path)"
    assert str(inspect.signature(m.import_gmsh)) == "(path)"
    assert m.import_gmsh.__doc__ == (
        "Import a Gmsh `.msh` (v2 ASCII) triangular mesh (T3 and/or T6, with physical/region tags) as\n"
        "a solvable [`Mesh`].")
    assert m.import_gmsh.__module__ == m.__name__


class TestMeshes:
    def test_three_node_triangles_get_shared_midside_nodes(self, tmp_path):
        # Two triangles sharing an edge: 4 file nodes and 5 distinct edges.
        nodes = [(0.0, 0.0), (4.0, 0.0), (4.0, 2.0), (0.0, 2.0)]
        mesh = m.import_gmsh(write_msh(tmp_path / "t3.msh", nodes, [(0, 1, 2), (0, 2, 3)], tags=[5, 2]))
        assert type(mesh) is m.Mesh
        assert (mesh.n_nodes, mesh.n_elements, mesh.n_regions) == (9, 2, 2)
        xy = mesh.mesh_nodes()
        np.testing.assert_array_equal(xy[:4], nodes)
        # Midside nodes in order of creation: edges 0-1, 1-2, 2-0 of the first triangle, then
        # 2-3 and 3-0 of the second (its edge 0-2 is shared).
        np.testing.assert_array_equal(xy[4:], [(2, 0), (4, 1), (2, 1), (2, 2), (0, 1)])
        assert mesh.area == 8.0

    def test_six_node_triangles_keep_the_files_midside_nodes(self, tmp_path):
        nodes = [(0.0, 0.0), (2.0, 0.0), (0.0, 2.0), (1.0, -0.25), (1.0, 1.0), (0.0, 1.0)]
        mesh = m.import_gmsh(write_msh(tmp_path / "t6.msh", nodes, [(0, 1, 2, 3, 4, 5)]))
        assert (mesh.n_nodes, mesh.n_elements, mesh.n_regions) == (6, 1, 1)
        np.testing.assert_array_equal(mesh.mesh_nodes(), nodes)
        # Area and moments come from the corner triangle alone.
        assert mesh.area == 2.0

    def test_physical_tags_count_as_regions(self, tmp_path):
        nodes, triangles = rectangle(3.0, 1.0, 3, 1, quadratic=False)
        for tags, n in [([7, 3, 7, 10, 3, 3], 3), ([-1] * 6, 1), ([0, 1, 2, 3, 4, 5], 6)]:
            mesh = m.import_gmsh(write_msh(tmp_path / "tags.msh", nodes, triangles, tags))
            assert mesh.n_regions == n

    def test_windows_line_endings_and_any_node_ids(self, tmp_path):
        nodes, triangles = rectangle(2.0, 1.0, 2, 2, quadratic=True)
        unix = m.import_gmsh(write_msh(tmp_path / "u.msh", nodes, triangles))
        windows = m.import_gmsh(write_msh(tmp_path / "w.msh", nodes, triangles, newline="\r\n", first_id=-3))
        np.testing.assert_array_equal(windows.mesh_nodes(), unix.mesh_nodes())
        assert windows.area == unix.area == pytest.approx(2.0, rel=1e-15)

    def test_other_element_types_are_skipped(self, msh):
        text = (FORMAT + NODES + "$PhysicalNames\n1\n2 1 \"plate\"\n$EndPhysicalNames\n"
                "$Elements\n3\n1 15 2 0 1 1\n2 1 2 0 1 1 2\n3 2 2 1 1 1 2 3\n$EndElements\n")
        assert m.import_gmsh(msh(text)).n_elements == 1

    def test_path_with_non_ascii_characters(self, tmp_path):
        nodes, triangles = rectangle(1.0, 1.0, 1, 1, quadratic=False)
        folder = tmp_path / "sections été"
        folder.mkdir()
        assert m.import_gmsh(write_msh(folder / "maille_ü.msh", nodes, triangles)).n_elements == 2


class TestRectangleTorsion:
    """A 40 x 100 rectangle of structured elements: exact moments, and a torsion constant that
    approaches Saint-Venant's series from above (the warping solution minimises the energy)."""

    def test_six_node_mesh(self, tmp_path):
        exact = rectangle_j(40.0, 100.0)
        errors = []
        for nx, ny in [(8, 20), (16, 40)]:
            mesh = m.import_gmsh(write_msh(tmp_path / f"r{nx}.msh",
                                           *rectangle(40.0, 100.0, nx, ny, quadratic=True, x0=25.0, y0=-60.0)))
            g = mesh.geometric()
            assert g.area == pytest.approx(4000.0, rel=1e-14)
            assert (g.cx, g.cy) == pytest.approx((45.0, -10.0), rel=1e-13)
            assert g.ixx_c == pytest.approx(40.0 * 100.0**3 / 12, rel=1e-12)
            assert g.iyy_c == pytest.approx(100.0 * 40.0**3 / 12, rel=1e-12)
            assert g.perimeter == pytest.approx(280.0, rel=1e-14)
            w = mesh.warping(0.3)
            assert w.j > exact
            errors.append(w.j / exact - 1)
            # Doubly symmetric: the shear centre is the centroid (lengths from the centroid).
            assert (w.x_se, w.y_se) == pytest.approx((0.0, 0.0), abs=1e-6)
        assert errors[1] < 2e-5
        # Quadratic elements: halving the element size cuts the error by far more than 2³.
        assert errors[1] < errors[0] / 8

    def test_three_node_mesh_completes_to_the_six_node_one(self, tmp_path):
        t3 = m.import_gmsh(write_msh(tmp_path / "t3.msh", *rectangle(40.0, 100.0, 16, 40, quadratic=False)))
        t6 = m.import_gmsh(write_msh(tmp_path / "t6.msh", *rectangle(40.0, 100.0, 16, 40, quadratic=True)))
        assert t3.n_nodes == t6.n_nodes
        a, b = t3.warping(), t6.warping()
        for f in ("j", "cw", "a_sx", "a_sy"):
            assert getattr(a, f) == pytest.approx(getattr(b, f), rel=1e-9), f
        assert a.j == pytest.approx(rectangle_j(40.0, 100.0), rel=2e-5)


class TestClockwiseElementsAndUnusedNodes:
    """A mesh whose elements run clockwise (all of them, or some) is the same mesh read the other
    way round, and a node that no element uses is no part of it: each gives the results of the
    plain mesh, whose torsion constant approaches Saint-Venant's."""

    @staticmethod
    def reversed_element(tri):
        if len(tri) == 3:
            a, b, c = tri
            return (a, c, b)
        c0, c1, c2, m01, m12, m20 = tri
        return (c0, c2, c1, m20, m12, m01)

    @staticmethod
    def results(mesh):
        g, w = mesh.geometric(), mesh.warping(0.3)
        return dict(area=g.area, cx=g.cx, cy=g.cy, ixx=g.ixx_c, iyy=g.iyy_c, j=w.j, cw=w.cw, a_sx=w.a_sx,
                    a_sy=w.a_sy, x_se=w.x_se, y_se=w.y_se)

    @staticmethod
    def variants(nodes, triangles):
        flip = TestClockwiseElementsAndUnusedNodes.reversed_element
        # Some far-off unused nodes: before the first, among the others, after the last.
        def with_unused(where):
            extra = (1e6, -3e5)
            moved = [n + (n >= where) for tri in triangles for n in tri]
            it = iter(moved)
            return nodes[:where] + [extra] + nodes[where:], [tuple(next(it) for _ in tri) for tri in triangles]
        return {
            "all clockwise": (nodes, [flip(t) for t in triangles]),
            "one clockwise": (nodes, [flip(t) if k == 5 else t for k, t in enumerate(triangles)]),
            "every other clockwise, reordered": (nodes, [flip(t) if k % 2 else t for k, t in enumerate(triangles)][::-1]),
            "an unused node first": with_unused(0),
            "an unused node in the middle": with_unused(len(nodes) // 2),
            "an unused node last": with_unused(len(nodes)),
        }

    @pytest.mark.parametrize("quadratic", [False, True], ids=["T3", "T6"])
    @pytest.mark.parametrize("variant", ["all clockwise", "one clockwise", "every other clockwise, reordered",
                                         "an unused node first", "an unused node in the middle",
                                         "an unused node last"])
    def test_same_results_as_the_plain_mesh(self, tmp_path, quadratic, variant):
        nodes, triangles = rectangle(40.0, 100.0, 8, 20, quadratic=quadratic, x0=25.0, y0=-60.0)
        plain = m.import_gmsh(write_msh(tmp_path / "plain.msh", nodes, triangles))
        other = m.import_gmsh(write_msh(tmp_path / "other.msh", *self.variants(nodes, triangles)[variant]))
        assert other.n_nodes == plain.n_nodes
        got, want = self.results(other), self.results(plain)
        assert got["area"] == pytest.approx(4000.0, rel=1e-13)
        assert (got["ixx"], got["iyy"]) == pytest.approx((40.0 * 100.0**3 / 12, 100.0 * 40.0**3 / 12), rel=1e-12)
        assert got["j"] > rectangle_j(40.0, 100.0)
        for key in want:
            assert got[key] == pytest.approx(want[key], rel=1e-9, abs=1e-9), key

    def test_a_turned_clockwise_mesh(self, tmp_path):
        # Mirrored by x -> -x, every triangle of the rectangle runs clockwise: read the other way
        # round, it is the rectangle 40 x 100 again.
        nodes, triangles = rectangle(40.0, 100.0, 8, 20, quadratic=True)
        mirrored = [(-x, y) for x, y in nodes]
        mesh = m.import_gmsh(write_msh(tmp_path / "mirrored.msh", mirrored, triangles))
        assert mesh.geometric().area == pytest.approx(4000.0, rel=1e-13)
        assert mesh.warping(0.3).j == pytest.approx(rectangle_j(40.0, 100.0), rel=1e-4)


class TestNodesAndElementsNoMeasureCanUse:
    """A node that an element uses must have coordinates the measures can take, and no two elements
    may cover the same area: the 40 x 100 rectangle of 8 x 20 cells (320 elements, numbered 1 to
    320 in the file, nodes 1, 2, ... in order) is refused by the node's id or by two elements'
    numbers, or, where the change is no fault, gives the results of the plain mesh."""

    flip = staticmethod(TestClockwiseElementsAndUnusedNodes.reversed_element)
    results = staticmethod(TestClockwiseElementsAndUnusedNodes.results)

    @staticmethod
    def plain(quadratic):
        return rectangle(40.0, 100.0, 8, 20, quadratic=quadratic, x0=25.0, y0=-60.0)

    @staticmethod
    def refusal(path):
        with pytest.raises(m.TavrixError) as info:
            m.import_gmsh(path)
        return str(info.value)

    @pytest.mark.parametrize("quadratic", [False, True], ids=["T3", "T6"])
    @pytest.mark.parametrize(("value", "detail"), [
        (math.nan, "coordinate NaN is not a number"),
        (math.inf, "coordinate inf is outside the supported range of +/-1000000000000000 mm"),
        (-math.inf, "coordinate -inf is outside the supported range of +/-1000000000000000 mm"),
        # Finite, but its square is not: the second moments would be infinite.
        (1e308, f"coordinate {int(1e308)} is outside the supported range of +/-1000000000000000 mm"),
    ])
    def test_a_used_node_is_refused_by_its_id_and_an_unused_one_left_out(self, tmp_path, quadratic, value, detail):
        nodes, triangles = self.plain(quadratic)
        plain = m.import_gmsh(write_msh(tmp_path / "plain.msh", nodes, triangles))
        # Nodes 1 and 12: corners of the three-node mesh; a corner and a midside node of the
        # six-node one. Both used.
        for k in (0, 11):
            bad = list(nodes)
            bad[k] = (value, bad[k][1])
            path = write_msh(tmp_path / "bad.msh", bad, triangles)
            assert self.refusal(path) == f"import error: node {k + 1}: {detail}"
        # The same value on a node that no element uses: the plain mesh, to the last digit.
        unused = write_msh(tmp_path / "unused.msh", nodes + [(value, value)], triangles)
        mesh = m.import_gmsh(unused)
        assert mesh.n_nodes == plain.n_nodes
        assert mesh.area == 4000.0
        assert self.results(mesh) == self.results(plain)

    @pytest.mark.parametrize("quadratic", [False, True], ids=["T3", "T6"])
    @pytest.mark.parametrize("turned", [False, True], ids=["as it is", "the other way round"])
    @pytest.mark.parametrize("k", [0, 7, 319])
    def test_a_repeated_element_is_refused_by_both_numbers(self, tmp_path, quadratic, turned, k):
        nodes, triangles = self.plain(quadratic)
        copy = self.flip(triangles[k]) if turned else triangles[k]
        path = write_msh(tmp_path / "copy.msh", nodes, triangles + [copy])
        assert self.refusal(path) == f"import error: elements {k + 1} and 321 overlap"

    @pytest.mark.parametrize("quadratic", [False, True], ids=["T3", "T6"])
    def test_a_layer_of_reversed_copies_is_refused(self, tmp_path, quadratic):
        nodes, triangles = self.plain(quadratic)
        path = write_msh(tmp_path / "layer.msh", nodes, triangles + [self.flip(t) for t in triangles])
        assert self.refusal(path) == "import error: elements 1 and 321 overlap"

    def test_elements_that_overlap_without_sharing_an_edge_are_refused(self, tmp_path):
        nodes, triangles = self.plain(False)
        # A small triangle of its own nodes inside element 1, the lower triangle of the first
        # 5 x 5 cell (25, -60), (30, -60), (30, -55).
        inside = nodes + [(26.0, -59.5), (29.0, -59.5), (29.0, -57.0)]
        n = len(nodes)
        path = write_msh(tmp_path / "inside.msh", inside, triangles + [(n, n + 1, n + 2)])
        assert self.refusal(path) == "import error: elements 1 and 321 overlap"
        # A node pulled across its neighbours folds the mesh over itself.
        folded = list(nodes)
        folded[10] = (folded[10][0], folded[10][1] + 12.0)  # (30, -55) to (30, -43), past (30, -50)
        message = self.refusal(write_msh(tmp_path / "folded.msh", folded, triangles))
        assert message.startswith("import error: elements ") and message.endswith(" overlap")


class TestErrors:
    @pytest.mark.parametrize("text, detail", [
        ("$MeshFormat\n4.1 0 8\n$EndMeshFormat\n", "Gmsh .msh format v4.1 is unsupported; export as version 2 ASCII"),
        ("$MeshFormat\n4 0 8\n$EndMeshFormat\n", "Gmsh .msh format v4 is unsupported; export as version 2 ASCII"),
        ("$MeshFormat\n2.2 1 8\n$EndMeshFormat\n", "binary .msh is unsupported; export as version 2 ASCII"),
        ("$MeshFormat\n", "truncated $MeshFormat"),
        ("$MeshFormat\nx 0 8\n", "missing mesh version"),
        ("$Nodes\n-3\n", "missing/!count after $Nodes"),
        (NODES + "$Elements\n\n", "missing/!count after $Elements"),
        ("$Nodes\n99999999999999999999\n", "missing/!count after $Nodes"),
        ("$Nodes\n18446744073709551615\n1 0 0\n", "truncated $Nodes block"),
        ("$Nodes\n1\nx 0 0\n", "bad node id"),
        ("$Nodes\n1\n1 zero 0\n", "bad node x"),
        ("$Nodes\n1\n1 0\n", "bad node y"),
        (NODES + "$Elements\n2\n1 2 0 1 2 3\n", "truncated $Elements block"),
        (NODES + "$Elements\n1\n1 two 0 1 2 3\n", "bad element type"),
        (NODES + "$Elements\n1\n1 2 -2 1 2 3\n", "bad element tag count"),
        (NODES + "$Elements\n1\n1 2 0 1 2 3.0\n", "bad node id in element"),
        (NODES + "$Elements\n1\n1 2 0 1 2 4\n", "element references undefined node 4"),
        ("$Nodes\n0\n$EndNodes\n" + ONE_T3, "element references undefined node 1"),
        (ONE_T3 + NODES, "element references undefined node 1"),
        (NODES + "$Elements\n2\n1 9 0 1 2 3 1 2 3\n2 2 0 1 2 3\n", MIXED),
        (NODES + "$Elements\n2\n2 2 0 1 2 3\n1 9 0 1 2 3 1 2 3\n", MIXED),
        (NODES + "$Elements\n2\n1 15 2 0 1 1\n2 1 2 0 1 1 2\n", NO_TRIANGLES),
        ("", NO_TRIANGLES),
    ])
    def test_malformed_files(self, msh, text, detail):
        with pytest.raises(m.TavrixError) as info:
            m.import_gmsh(msh(text))
        assert str(info.value) == "import error: " + detail

    def test_files_that_cannot_be_read(self, tmp_path, msh):
        with pytest.raises(m.TavrixError) as info:
            m.import_gmsh(str(tmp_path / "missing.msh"))
        assert str(info.value) == "import error: Gmsh read failed: No such file or directory"
        with pytest.raises(m.TavrixError) as info:
            m.import_gmsh(str(tmp_path))
        assert str(info.value) == "import error: Gmsh read failed: Is a directory"
        with pytest.raises(m.TavrixError) as info:
            m.import_gmsh(msh((NODES + ONE_T3).encode() + b"$Comment \xff\n"))
        assert str(info.value) == "import error: Gmsh read failed: stream did not contain valid UTF-8"
        with pytest.raises(m.TavrixError) as info:
            m.import_gmsh(str(tmp_path / "a\0b.msh"))
        assert str(info.value) == "import error: Gmsh read failed: embedded null byte in the path"

    @pytest.mark.parametrize("path", [b"mesh.msh", None, 3])
    def test_path_must_be_a_str(self, path):
        with pytest.raises(TypeError) as info:
            m.import_gmsh(path)
        assert info.value.__notes__ == ["while processing 'path'"]

    def test_path_object_is_not_a_str(self, tmp_path, msh):
        with pytest.raises(TypeError):
            m.import_gmsh(Path(msh(NODES + ONE_T3)))
        assert m.import_gmsh(msh(NODES + ONE_T3)).n_elements == 1

    def test_arguments(self):
        with pytest.raises(TypeError):
            m.import_gmsh()
        with pytest.raises(TypeError):
            m.import_gmsh("a.msh", "b.msh")
        with pytest.raises(TypeError):
            m.import_gmsh(file="a.msh")

    def test_file_is_left_unchanged(self, msh):
        path = msh(NODES + ONE_T3)
        before = (os.stat(path).st_mtime_ns, open(path, "rb").read())
        m.import_gmsh(path)
        assert (os.stat(path).st_mtime_ns, open(path, "rb").read()) == before
