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

from child import SANITIZED, outcome, run_child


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


class TestAJunctionSquareToItsWall:
    """A web and a stiffener at about 72 degrees, united from two plates. Sampled at 13/32 of the
    web's long side, the ray straight across passes through the junction's upper corner and runs
    on along the stiffener's upper side, square to the web: the mesher's estimate of thin parts
    once read a width of 0 there and refused the ring at every mesh size, while the same ring
    turned by 90 degrees meshed."""

    TEE = [(100.5073492373846, 256.9617119430004), (21.778651094240956, 11.075227168307507),
           (34.80796210811735, 6.903461913439841), (77.91620307508323, 141.5396757234959),
           (147.07177691796562, 119.39722937073674), (150.70870047349126, 130.7561158956546),
           (81.55312663060889, 152.89856224841375), (113.536660251261, 252.78994668813277)]

    @staticmethod
    def strip_j(length, t):
        return length * t**3 / 3 * (1 - 0.63 * t / length)

    @pytest.mark.parametrize("turn", [0.0, 37.0, 90.0, 180.0, 251.0])
    @pytest.mark.parametrize("shift", [(0.0, 0.0), (1e-3, 0.0), (-3e6, 4e5)])
    def test_it_meshes_at_every_size_and_matches_its_turned_torsion_constant(self, turn, shift):
        g = m.Geometry([self.TEE]).rotate(turn, (0.0, 0.0)).shift(*shift)
        for size in (1.0, 100.0):
            m.Section(g).analyze(size)
        j = m.Section(g).analyze(10.0).warping().j
        assert j == pytest.approx(m.Section(m.Geometry([self.TEE]).rotate(90)).analyze(10.0).warping().j, rel=1e-3)
        # Two strips: the web (its long side 258 mm, 13.7 mm thick) and the stiffener standing out
        # of it (its upper side from the web to its end, 11.9 mm thick); the junction adds a little.
        (ax, ay), (bx, by), (cx, cy) = self.TEE[0], self.TEE[1], self.TEE[2]
        web_length = math.hypot(bx - ax, by - ay)
        web_t = abs((bx - ax) * (cy - ay) - (by - ay) * (cx - ax)) / web_length
        (px, py), (qx, qy), (rx, ry) = self.TEE[3], self.TEE[4], self.TEE[5]
        rib_t = math.hypot(rx - qx, ry - qy)
        rib_length = math.hypot(rx - self.TEE[6][0], ry - self.TEE[6][1])
        thin = self.strip_j(web_length, web_t) + self.strip_j(rib_length, rib_t)
        assert thin < j < 1.1 * thin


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


class TestSlivers:
    """A 100 mm x 1 µm strip (aspect 1e5), at the origin, far from it and at a slant. Its moments
    in x and y agree in their first ten digits and its J is 4e-10 of ixx + iyy: J came out
    negative, shear areas up to 25 times the area, the smaller principal moment negative (and
    the stress of bending about it wrong tenfold), and strips too thin for the vertex budget
    refined for minutes before they were refused."""

    B, T = 100.0, 0.001
    PLACES = [(0.0, 0.0), (0.0, -1000.0), (1000.0, 1000.0)]

    @classmethod
    def solve(cls, angle, material="None", t=None):
        """J, the four shear areas, area, i22 and the largest bending stress of a unit moment about
        the weak axis, of the strip turned by `angle` degrees about the origin and moved to each
        place, one line per place, from a child process."""
        proc = run_child(f"""
            from tavrix._tavrix import Geometry, Material, Section
            strip = Geometry([[(0, 0), ({cls.B}, 0), ({cls.B}, {t or cls.T}), (0, {t or cls.T})]])
            for dx, dy in {cls.PLACES!r}:
                s = Section(strip.rotate({angle}, (0, 0)).shift(dx, dy), {material}).analyze(1.0)
                w, g = s.warping(), s.geometric()
                sig = max(abs(v) for v in s.stress(m22=1.0).get("sig_zz"))
                print(w.j, w.a_sx, w.a_sy, w.a_s11, w.a_s22, g.area, g.i22, sig)
        """)
        assert proc.returncode == 0, f"child died with {proc.returncode}: {proc.stderr[-2000:]}"
        return [[float(v) for v in line.split()] for line in proc.stdout.split("\n") if line]

    @pytest.mark.parametrize("angle", [0.0, 45.0, 137.0])
    def test_torsion_constant_and_shear_areas_wherever_the_strip_lies(self, angle):
        b, t = self.B, self.T
        c2, s2 = math.cos(math.radians(angle)) ** 2, math.sin(math.radians(angle)) ** 2
        for j, a_sx, a_sy, a_s11, a_s22, area, i22, sig in self.solve(angle):
            assert area == pytest.approx(b * t, rel=1e-9)
            # Bending about its own axis: M (t / 2) / (b t³ / 12) = 6 M / (b t²).
            assert sig == pytest.approx(6 / (b * t**2), rel=1e-5)
            # Thin rectangle: J = b t³ / 3 (1 - 0.63 t / b).
            assert j == pytest.approx(b * t**3 / 3 * (1 - 0.63 * t / b), rel=1e-3)
            assert i22 == pytest.approx(b * t**3 / 12, rel=1e-6)
            assert all(0 < a < area for a in (a_sx, a_sy, a_s11, a_s22))
            # Along the strip the shear flows as in a deep beam, over 5/6 of the area; across
            # it one element spans the thickness, and the area lies between 5/6 and 1 of it.
            assert a_s22 == pytest.approx(5 / 6 * area, rel=1e-3)
            assert a_s11 > 5 / 6 * area
            # A force along x acts along the strip by cos and across it by sin; the shear
            # flexibilities add: area / a_sx = cos² area / a_s22 + sin² area / a_s11.
            assert area / a_sx == pytest.approx(c2 * area / a_s22 + s2 * area / a_s11, rel=1e-3)
            assert area / a_sy == pytest.approx(s2 * area / a_s22 + c2 * area / a_s11, rel=1e-3)

    def test_with_a_poissons_ratio_the_shear_areas_stay_below_the_area(self):
        # Across a wide strip the anticlastic shear stresses of a Poisson's ratio take most of
        # the shear energy, and that shear area becomes a small fraction of the area: small,
        # but positive, and no shear area above the area.
        steel = 'Material("S355", 210000.0, 0.3, 355.0, 7.85e-9)'
        b, t = self.B, self.T
        for j, a_sx, a_sy, a_s11, a_s22, area, i22, sig in self.solve(30.0, steel):
            assert j == pytest.approx(b * t**3 / 3 * (1 - 0.63 * t / b), rel=1e-3)
            assert all(0 < a < area for a in (a_sx, a_sy, a_s11, a_s22))

    @pytest.mark.parametrize("t", [1e-3, 1e-4, 1e-6])
    def test_the_smaller_principal_moment_of_a_thin_rectangle_at_any_slant(self, t):
        # Aspects 1e5 to 1e8. The turned and moved corners are rounded to 1e-13 mm near 1000 mm,
        # which moves t³ of the thinnest strip by parts in 1e7.
        b = self.B
        strip = m.Geometry([[(0, 0), (b, 0), (b, t), (0, t)]])
        for angle in range(0, 360, 3):
            turned = strip.rotate(float(angle), (0, 0))
            for dx, dy in self.PLACES:
                g = m.Section(turned.shift(dx, dy)).geometric()
                assert g.i22 > 0
                assert g.i22 == pytest.approx(b * t**3 / 12, rel=1e-5), (angle, dx, dy)

    @pytest.mark.parametrize("angle, dx, dy", [(0.0, 0.0, 0.0), (30.0, 0.0, -1000.0)])
    def test_a_strip_too_thin_for_the_budget_is_refused_before_refinement(self, angle, dx, dy):
        # 100 mm x 10 nm at max_area 4e-9: a budget of 4 x 0.001 / 4e-9 = 1e6 added vertices
        # (truncated, so 999999 after the rounding of the area).
        # With angles of at least 30 degrees a side of a strip t wide is cut into pieces no
        # longer than 2 t / tan 30, so the two long sides need 100 tan 30 / 1e-5 = 5.8e6
        # vertices. Refinement used to run through the whole budget before it refused.
        line = outcome(f"""
            strip = Geometry([[(0, 0), (100, 0), (100, 1e-5), (0, 1e-5)]]).rotate({angle}, (0, 0)).shift({dx}, {dy})
            print('ok', Section(strip).analyze(4e-9).warping().j)
        """, memory_gb=4, timeout=60)
        assert line.startswith("error mesh refinement did not converge: the rings have a slit, spike or sliver too "
                               "thin to mesh at that budget: near (")
        assert line.endswith(" allowed at max_area=0.000000004; widen or remove the thin part")
        needed = float(line.split("need at least about ")[1].split()[0])
        assert needed == pytest.approx(100 * math.tan(math.radians(30)) / 1e-5, rel=1e-6)
        budget = float(line.split("more than the ")[1].split()[0])
        assert budget == pytest.approx(1e6, abs=1)
