"""Hostile and careless input to geometry construction, meshing and analysis: each ends in a
result or a TavrixError. The cases that once killed, hung or exhausted the process run in a
child process with a memory cap and a time limit, so a relapse fails one test instead of the
whole run."""

import math
import os
import subprocess
import sys
import textwrap

import numpy as np
import pytest

import tavrix._tavrix as m

from child import SANITIZED, outcome


SLIT = [(0, 0), (100, 0), (100, 50), (50, 50), (50, 1e-6), (49.999999, 50), (0, 50)]
THIN_SPIKE = [(0, 0), (100, 0), (100, 25), (2147483647, 25), (100, 26), (100, 50), (0, 50)]
SPIKE_NO_PROGRESS = [(100, 100), (0, 2147483647), (0, 100), (100, 0)]


class TestMesherNeverKillsTheProcess:
    def test_a_slit_one_micrometre_wide_meshes_or_is_refused(self):
        line = outcome(f"""
            g = Geometry([{SLIT!r}])
            s = Section(g).analyze(10.0)
            print('ok', s.geometric().area)
        """)
        if line.startswith("ok"):
            # The slit removes a triangle 1e-6 wide at the top and 50 - 1e-6 deep.
            assert float(line.split()[1]) == pytest.approx(5000.0 - 0.5 * 1e-6 * (50 - 1e-6), rel=1e-12)
        else:
            assert line.startswith("error mesh refinement did not converge: ")
            assert "slit, spike or sliver" in line

    @pytest.mark.parametrize("mesh_size", [1e9, 1e6, 1e3, 10.0])
    def test_a_spike_out_to_two_to_the_31_meshes_or_is_refused_at_every_size(self, mesh_size):
        line = outcome(f"""
            print('ok', Section(Geometry([{THIN_SPIKE!r}])).analyze({mesh_size!r}).geometric().area)
        """)
        assert line.startswith("ok") or line.startswith("error mesh refinement did not converge: ")

    def test_refinement_that_makes_no_progress_stops_with_did_not_converge(self):
        line = outcome(f"""
            g = Geometry([{SPIKE_NO_PROGRESS!r}])
            print('ok', Section(g).analyze(g.area / 200).geometric().area)
        """, timeout=60)
        # Ends by the step bound ("no progress") or the vertex budget, whichever comes first.
        assert line.startswith("error mesh refinement did not converge: ")


class TestMemoryStaysBounded:
    @pytest.mark.parametrize("times, area", [(1000, None), (1001, 0.5), (100000, None)])
    def test_a_contour_tracing_one_triangle_many_times_is_built_in_little_memory(self, times, area):
        # Even-odd fill: an even number of traces covers nothing, an odd number the triangle.
        line = outcome(f"print('ok', Geometry([[(0, 0), (1, 0), (1, 1)] * {times}]).area)", memory_gb=2, timeout=60)
        if area is None:
            assert line == "error non-positive material area: net area <= 0"
        else:
            assert line.startswith("ok")
            assert float(line.split()[1]) == pytest.approx(area, rel=1e-12)

    def test_many_nested_loops_are_united_in_little_memory(self):
        # 20000 concentric squares: every pair of boxes overlaps, and a list of those pairs once
        # took gigabytes. Each ring is its own region, so the union is the largest square.
        line = outcome("""
            rings = [[(-k, -k), (k, -k), (k, k), (-k, k)] for k in range(1, 20001)]
            print('ok', Geometry(rings).area)
        """, memory_gb=2, timeout=60)
        assert line.startswith("ok")
        assert float(line.split()[1]) == pytest.approx(40000.0**2, rel=1e-12)

    def test_overlapping_traces_of_different_lengths_keep_the_odd_cover(self):
        # The square 0..2 traced once and its left half 0..1 traced twice over the shared
        # edges: the even-odd region is the square, area 4 (the half's double cover cancels).
        square = [(0, 0), (2, 0), (2, 2), (0, 2)]
        half = [(0, 0), (1, 0), (1, 2), (0, 2)]
        assert m.Geometry([square + half + half]).area == pytest.approx(4.0, rel=1e-12)
        # Traced once more, the half is covered three times: the square minus the half, area 2.
        assert m.Geometry([square + half]).area == pytest.approx(2.0, rel=1e-12)

    def test_an_analysis_that_cannot_fit_is_refused_before_it_starts(self):
        # 4 * 5000 / 1e-3 = 2e7 added vertices: tens of gigabytes, over the child's 6 GB.
        line = outcome("""
            print('ok', Section(Geometry([[(0, 0), (100, 0), (100, 50), (0, 50)]])).analyze(1e-3).geometric().area)
        """, memory_gb=6, timeout=60)
        assert line.startswith("error mesh refinement did not converge: max_area=0.001 allows up to 20000000 "
                               "added vertices; meshing and solving them needs about ")
        needed, available = [int(w) for w in line.split() if w.isdigit()][-2:]
        assert needed > available
        if not SANITIZED:
            assert available < 6 * 1024  # the child's own limit counts

    def test_the_same_analysis_at_a_coarse_size_still_runs_under_the_cap(self):
        line = outcome("""
            print('ok', Section(Geometry([[(0, 0), (100, 0), (100, 50), (0, 50)]])).analyze(10.0).geometric().area)
        """, memory_gb=4, timeout=60)
        assert line.startswith("ok")
        assert float(line.split()[1]) == pytest.approx(5000.0, rel=1e-12)


class TestEngineErrorsCrossProcesses:
    def test_an_engine_error_pickles_with_its_type_and_message(self):
        import pickle

        with pytest.raises(m.TavrixError) as caught:
            m.Geometry([[(0, 0), (1, 0), (2, 0)]])
        error = caught.value
        error.add_note("while building the flange")
        back = pickle.loads(pickle.dumps(error))
        assert type(back) is m.TavrixError
        assert back.args == error.args == ("non-positive material area: net area <= 0",)
        assert back.__notes__ == ["while building the flange"]
        # The type keeps its name and module.
        assert (m.TavrixError.__module__, m.TavrixError.__name__) == ("_tavrix", "TavrixErrorPy")

    def test_a_process_pool_hands_back_the_real_error(self, tmp_path):
        script = tmp_path / "pool.py"
        script.write_text(textwrap.dedent("""
            import multiprocessing
            import tavrix._tavrix as m

            def area(height):
                return m.Geometry([[(0, 0), (1, 0), (1, height)]]).area

            if __name__ == "__main__":
                with multiprocessing.get_context("spawn").Pool(2) as pool:
                    try:
                        pool.map(area, [1.0, 0.0])
                    except m.TavrixError as e:
                        print("caught", type(e) is m.TavrixError, e)
        """))
        proc = subprocess.run([sys.executable, str(script)], capture_output=True, text=True, timeout=120,
                              env=dict(os.environ))
        assert proc.returncode == 0, proc.stderr[-2000:]
        assert proc.stdout.strip() == "caught True non-positive material area: net area <= 0"


class TestManyLoops:
    @staticmethod
    def row(n):
        # Squares of side 6 every 10 mm in a row; every fourth loop a 2 x 2 hole in the square
        # before it (from_polygons finds it by nesting), the rest separate squares.
        rings = []
        for k in range(n):
            if k % 4 == 3:
                a, b = rings[-1][0]
                rings.append([(a + 2, b + 2), (a + 4, b + 2), (a + 4, b + 4), (a + 2, b + 4)])
            else:
                x, y = 10.0 * k, 0.25 * (k % 3)
                rings.append([(x, y), (x + 6, y), (x + 6, y + 6), (x, y + 6)])
        return rings

    def test_disjoint_loops_nest_and_unite_into_the_right_region(self):
        n = 4000
        g = m.Geometry.from_polygons(self.row(n))
        holes, squares = n // 4, n - n // 4
        assert g.area == pytest.approx(36.0 * squares - 4.0 * holes, rel=1e-12)
        outers, inner = g.contours()
        assert (len(outers), len(inner)) == (squares, holes)

    def test_touching_and_overlapping_loops_among_disjoint_ones_still_unite(self):
        far = [[(1000.0 + 10 * k, 0), (1006.0 + 10 * k, 0), (1006.0 + 10 * k, 6), (1000.0 + 10 * k, 6)]
               for k in range(50)]
        # Two squares sharing an edge and a third overlapping the second by 1 x 2.
        joined = [[(0, 0), (2, 0), (2, 2), (0, 2)], [(2, 0), (4, 0), (4, 2), (2, 2)],
                  [(3, 0), (5, 0), (5, 2), (3, 2)]]
        g = m.Geometry(far + joined)
        assert g.area == pytest.approx(50 * 36 + 10.0, rel=1e-12)
        assert len(g.contours()[0]) == 51


class TestSmallSectionsAreNotDegenerate:
    @staticmethod
    def rectangle_torsion(b, t, terms=50):
        # Saint-Venant series for a b x t rectangle (b >= t).
        tail = sum(math.tanh(n * math.pi * b / (2 * t)) / n**5 for n in range(1, 2 * terms, 2))
        return b * t**3 / 3 * (1 - 192 * t / (math.pi**5 * b) * tail)

    @pytest.mark.parametrize("k", [0, 5, 10, 14])
    def test_a_rectangle_drawn_smaller_keeps_its_torsion_shear_and_stress(self, k):
        # Scaled by 2^-k every coordinate is exact, so the mesh is the same mesh scaled: J goes as
        # s^4, shear areas as s^2, the torsion stress of mzz = T s^3 stays. 2^-10 is a 20 x 10 mm
        # rectangle drawn in about metres; it was refused as "degenerate" by absolute floors.
        s = 2.0**-k
        section = m.Section(m.Geometry([[(0, 0), (20 * s, 0), (20 * s, 10 * s), (0, 10 * s)]])).analyze(4.0 * s * s)
        w = section.warping()
        assert w.j / s**4 == pytest.approx(self.rectangle_torsion(20.0, 10.0), rel=2e-3)
        assert w.a_sx / s**2 == pytest.approx(5.0 / 6.0 * 200.0, rel=2e-2)  # near the beam-theory 5/6 A
        tau = np.abs(section.stress(mzz=1e3 * s**3).get("sig_zxy_mzz")).max()
        # Largest torsion stress of a 2:1 rectangle: T / (0.246 b t^2) with b = 20, t = 10.
        assert tau == pytest.approx(1e3 / (0.246 * 20.0 * 10.0**2), rel=3e-2)
