"""Sections drawn as parts that share edges (plates, sectors, ribs), as an engineer draws them:
they unite into the section on paper, at any angle, position and ring order, and analyse as it.
The analyses at every whole degree run in a child process with a memory cap and a time limit."""

import math

import numpy as np
import pytest

import tavrix._tavrix as m

from child import outcome


def polar(r, a):
    return (r * math.cos(a), r * math.sin(a))


def sector_tube(n, shift=0.0):
    """A tube of outer radius 100 and inner 80 drawn as n annular sectors, each a quadrilateral."""
    rings = []
    for k in range(n):
        a, b = 2 * math.pi * k / n, 2 * math.pi * (k + 1) / n
        rings.append([(x + shift, y + shift) for x, y in (polar(100, a), polar(100, b), polar(80, b), polar(80, a))])
    return rings


def ngon(n, r, shift=0.0):
    return [(x + shift, y + shift) for x, y in (polar(r, 2 * math.pi * k / n) for k in range(n))]


def topology(g):
    outers, holes = g.contours()
    return len(outers), len(holes)


DECK = [[(0, 0), (6000, 0), (6000, 14), (0, 14)]] + [
    [(x, 0), (x + 50, -280), (x + 250, -280), (x + 300, 0), (x + 294, 0), (x + 245, -274), (x + 55, -274), (x + 6, 0)]
    for x in range(300, 6000, 600)
]


class TestSectorTube:
    @pytest.mark.parametrize("n", [4, 6, 8])
    @pytest.mark.parametrize("shift", [0.0, 1e5])
    def test_sectors_unite_into_the_tube_drawn_as_a_ring_with_a_hole(self, n, shift):
        g = m.Geometry(sector_tube(n, shift))
        ring = m.Geometry([ngon(n, 100, shift)], [ngon(n, 80, shift)])
        assert topology(g) == (1, 1)
        # The n-gons' areas, n r^2 sin(2 pi / n) / 2.
        assert g.area == pytest.approx(n / 2 * math.sin(2 * math.pi / n) * (100**2 - 80**2), rel=1e-12)
        j = m.Section(g).analyze(20.0).warping().j
        assert j == pytest.approx(m.Section(ring).analyze(20.0).warping().j, rel=1e-3)
        # A closed cell: at least Bredt's 4 A_m^2 t / s on the mid-line n-gon (wall 20 cos(pi/n)
        # thick), where the slit ring united before gave some 60 times less.
        t = 20 * math.cos(math.pi / n)
        a_mid, s_mid = n / 2 * math.sin(2 * math.pi / n) * 90**2, 2 * n * 90 * math.sin(math.pi / n)
        assert 4 * a_mid**2 * t / s_mid < j < 1.1 * (4 * a_mid**2 * t / s_mid + s_mid * t**3 / 3)


class TestPlatesAtEveryWholeDegree:
    def test_a_box_and_an_i_of_plates_keep_their_topology_area_and_torsion(self):
        # The box: flanges 200 x 20 and webs 20 x 160 between them; the I: flanges 200 x 13.5 and
        # a web 8.6 thick between them, 400 high. J within 1e-3 of the unturned drawing's.
        line = outcome("""
            import math
            box = [[(0, 0), (200, 0), (200, 20), (0, 20)], [(0, 180), (200, 180), (200, 200), (0, 200)],
                   [(0, 20), (20, 20), (20, 180), (0, 180)], [(180, 20), (200, 20), (200, 180), (180, 180)]]
            i = [[(-100, 0), (100, 0), (100, 13.5), (-100, 13.5)], [(-4.3, 13.5), (4.3, 13.5), (4.3, 386.5), (-4.3, 386.5)],
                 [(-100, 386.5), (100, 386.5), (100, 400), (-100, 400)]]
            def turned(rings, deg):
                c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
                return [[(c * x - s * y, s * x + c * y) for x, y in r] for r in rings]
            bad = []
            for name, rings, size, holes in (("box", box, 40.0, 1), ("I", i, 40.0, 0)):
                j0 = Section(Geometry(rings)).analyze(size).warping().j
                area0 = Geometry(rings).area
                for deg in range(360):
                    g = Geometry(turned(rings, deg))
                    outers, inner = g.contours()
                    j = Section(g).analyze(size).warping().j
                    if (len(outers), len(inner)) != (1, holes) or abs(g.area - area0) > 1e-9 * area0 or abs(j / j0 - 1) > 1e-3:
                        bad.append((name, deg, len(outers), len(inner), g.area, j / j0))
            print('ok', bad)
        """, timeout=600)
        assert line == "ok []"


class TestDeck:
    @pytest.mark.parametrize("order", [1, -1])
    def test_a_deck_with_ribs_is_one_piece_with_ten_closed_cells(self, order):
        g = m.Geometry(DECK[::order])
        assert topology(g) == (1, 10)
        # Plate plus ten ribs, each its outer trapezoid less the inner one.
        rib = (300 + 200) / 2 * 280 - (288 + 190) / 2 * 274
        assert g.area == pytest.approx(6000 * 14 + 10 * rib, rel=1e-12)
        section = m.Section(g)
        # One component: the sum over components is the whole section's J.
        assert section.torsion_constant(2000.0) == pytest.approx(section.analyze(2000.0).warping().j, rel=1e-9)

    def test_the_same_deck_from_a_flat_list_of_rings(self):
        assert topology(m.Geometry.from_polygons(DECK)) == (1, 10)


class TestUnionsAndMoves:
    def test_a_union_analyses_without_nan_stresses(self):
        # The first ring crosses itself; the triangle shares its vertex (0, 400).
        g = m.Geometry([[(0, 100), (100, 100), (0, 400), (500, 500)], [(100, 200), (300, 500), (0, 400)]])
        points = [p for ring in g.contours()[0] for p in ring]
        for k, p in enumerate(points):
            for q in points[k + 1:]:
                assert p == q or math.dist(p, q) > 1e-9
        for part in g.contours()[0]:
            solved = m.Section(m.Geometry([part])).analyze(500.0)
            stress = solved.stress(n=1e3, mzz=1e6, vx=1e3)
            assert np.isfinite(stress.get("sig_vm")).all()

    @pytest.mark.parametrize("move", ["rotate90", "rotate37", "shift", "far", "mirror"])
    def test_a_hole_touching_the_outline_analyses_wherever_it_is_moved(self, move):
        g = m.Geometry([[(0, 0), (100, 0), (100, 100), (0, 100)]], [[(50, 0), (30, 40), (70, 40)]])
        moved = {
            "rotate90": lambda: g.rotate(90),
            "rotate37": lambda: g.rotate(37),
            "shift": lambda: g.shift(0.1, 0.2),
            "far": lambda: g.shift(1e5, -3e4),
            "mirror": lambda: g.mirror("y"),
        }[move]()
        assert topology(moved) == topology(g)
        assert moved.area == pytest.approx(100**2 - 40 * 40 / 2, rel=1e-12)
        # The point of contact joins nothing, so the wedges beside it end there as free tips,
        # which a mesh of 50 mm² elements resolves to a few parts in a thousand only.
        j0 = m.Section(g).analyze(10.0).warping().j
        assert m.Section(moved).analyze(10.0).warping().j == pytest.approx(j0, rel=1e-3)
