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


def square(x, y, side=100.0):
    return [(x, y), (x + side, y), (x + side, y + side), (x, y + side)]


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def shoelace(ring):
    x0, y0 = ring[0]
    return 0.5 * sum((a - x0) * (d - y0) - (c - x0) * (b - y0) for (a, b), (c, d) in zip(ring, ring[1:] + ring[:1]))


def form(g):
    """The rings a geometry hands on: its outer and hole areas, sorted, to a part in 1e9."""
    outers, holes = g.contours()
    return (sorted(round(abs(shoelace(r)), 3) for r in outers), sorted(round(abs(shoelace(r)), 3) for r in holes))


MOVES = {
    "shift0": lambda g: g.shift(0, 0),
    "rotate90": lambda g: g.rotate(90),
    "rotate37": lambda g: g.rotate(37),
    "mirror": lambda g: g.mirror("x"),
    "far": lambda g: g.shift(1e5, -3e4),
}

# A slab 300 x 300 whose voids (or islands) touch at corners, built in the ways users build them,
# and the rings it has on paper: (outer areas, hole areas).
SLAB = square(0, 0, 300)
POINT_CONTACTS = {
    "voids_touching_at_a_corner": (
        lambda: m.Geometry([SLAB], [square(50, 50), square(150, 150)]),
        ([90000.0], [10000.0, 10000.0]),
    ),
    "voids_from_a_flat_list": (
        lambda: m.Geometry.from_polygons([square(150, 150), SLAB, square(50, 50)[::-1]]),
        ([90000.0], [10000.0, 10000.0]),
    ),
    "voids_cut_one_by_one": (
        lambda: m.Geometry([SLAB]) - m.Geometry([square(50, 50)]) - m.Geometry([square(150, 150)]),
        ([90000.0], [10000.0, 10000.0]),
    ),
    "a_void_touching_the_outline": (
        lambda: m.Geometry([SLAB], [[(150, 0), (200, 100), (100, 100)]]),
        ([90000.0], [5000.0]),
    ),
    "islands_touching_at_a_corner_in_a_void": (
        lambda: m.Geometry.from_polygons([square(-100, -100, 500), SLAB, square(50, 50), square(150, 150)]),
        ([10000.0, 10000.0, 250000.0], [90000.0]),
    ),
    "islands_united_into_a_void": (
        lambda: m.Geometry([square(-100, -100, 500)], [SLAB]) | m.Geometry([square(50, 50), square(150, 150)]),
        ([10000.0, 10000.0, 250000.0], [90000.0]),
    ),
    "a_checkerboard_of_voids": (
        lambda: m.Geometry([SLAB], [square(75 + 50 * i, 75 + 50 * j, 50) for i, j in [(0, 0), (2, 0), (1, 1), (0, 2), (2, 2)]]),
        ([90000.0], [2500.0] * 5),
    ),
}


class TestPointContacts:
    """Rings that touch at a point are separate rings touching there, in every construction and
    after every move; the point joins nothing in the analysis."""

    @pytest.mark.parametrize("move", sorted(MOVES))
    @pytest.mark.parametrize("case", sorted(POINT_CONTACTS))
    def test_one_form_whatever_builds_or_moves_it(self, case, move):
        build, on_paper = POINT_CONTACTS[case]
        g = build()
        assert form(g) == on_paper
        moved = MOVES[move](g)
        assert form(moved) == on_paper
        outers, holes = moved.contours()
        for ring in outers + holes:
            assert len(set(ring)) == len(ring), "a ring passes a point twice"
        # Each polygon is one piece of the section, whatever moved it.
        if len(on_paper[0]) > 1:
            assert len(m.Section(moved).warping_regions(400.0)) == len(on_paper[0])

    # Seven 100 mm squares round a square void, the eighth square left out: the two ends of the
    # ring meet at the corner (200, 200) only.
    PINCHED = [square(100 * i, 100 * j) for i, j in [(0, 0), (1, 0), (2, 0), (0, 1), (2, 1), (0, 2), (1, 2)]]

    @pytest.mark.parametrize("move", sorted(MOVES))
    def test_a_ring_pinched_at_a_point_has_the_open_sections_torsion_constant(self, move):
        pinched = MOVES[move](m.Geometry(self.PINCHED))
        assert len(pinched.contours()[0]) == 1 and len(pinched.contours()[1]) == 1
        j = m.Section(pinched).analyze(100.0).warping().j
        # A point carries no shear flow: the ring is open there, and its constant is the limit of
        # the ring opened by a cut that closes up, here 0.1 mm wide (the end square shortened).
        cut = self.PINCHED[:-1] + [rect(100, 200, 199.9, 300)]
        j_open = m.Section(m.Geometry(cut)).analyze(100.0).warping().j
        assert j == pytest.approx(j_open, rel=2e-3)
        # The closed ring of eight squares carries a cell's shear flow: Bredt's 4 A^2 t / s on the
        # mid-line square 200 x 200 with 100 mm walls is a lower bound of its constant, and the
        # pinched ring keeps far below it.
        assert j < 0.4 * 4 * 200**4 * 100 / 800
        closed = m.Geometry(self.PINCHED + [square(200, 200)])
        assert m.Section(closed).analyze(100.0).warping().j > 4 * 200**4 * 100 / 800

    @pytest.mark.parametrize("move", sorted(MOVES))
    @pytest.mark.parametrize("apart", [0.0, 1.0])
    def test_squares_touching_at_a_corner_are_as_disjoint_as_squares_apart(self, apart, move):
        g = MOVES[move](m.Geometry([square(0, 0), square(100 + apart, 100 + apart)]))
        section = m.Section(g)
        with pytest.raises(m.TavrixError) as at_a_corner:
            section.analyze(50.0)
        assert str(at_a_corner.value).startswith("singular warping system: disjoint multi-region section")
        with pytest.raises(m.TavrixError) as adaptive:
            section.analyze_adaptive(50.0)
        assert str(adaptive.value) == str(at_a_corner.value)
        # Saint-Venant's square: J = a^4 / 3 (1 - 192 / pi^5 sum over odd n of tanh(n pi / 2) / n^5).
        series = sum(math.tanh(n * math.pi / 2) / n**5 for n in range(1, 60, 2))
        j_square = 100**4 / 3 * (1 - 192 / math.pi**5 * series)
        regions = section.warping_regions(20.0)
        assert [r.j for r in regions] == pytest.approx([j_square, j_square], rel=1e-3)
        assert section.torsion_constant(20.0) == pytest.approx(2 * j_square, rel=1e-3)


class TestGaps:
    """Pieces that do not touch are two pieces whatever the gap, and are refused before meshing."""

    FLANGE = rect(-100, 0, 100, 20)

    @pytest.mark.parametrize("gap", [1.1e-9, 1e-8, 1e-6, 1e-4, 0.01])
    def test_a_web_below_its_flange_is_refused_at_once(self, gap):
        g = m.Geometry([self.FLANGE, rect(-5, -200, 5, -gap)])
        assert len(g.contours()[0]) == 2
        # Meshing the gap would refine it down to its own width: 200 000 vertices and a
        # convergence error before, where the answer is the disjoint-section error.
        with pytest.raises(m.TavrixError, match="^singular warping system: disjoint multi-region section"):
            m.Section(g).analyze(1.0)
        with pytest.raises(m.TavrixError, match="^singular warping system: disjoint multi-region section"):
            m.Section(g).analyze_adaptive(1.0)
        assert len(m.Section(g).warping_regions(10.0)) == 2

    def test_a_gap_within_the_vertex_tolerance_is_closed(self):
        touching = m.Geometry([self.FLANGE, rect(-5, -200, 5, 0)])
        g = m.Geometry([self.FLANGE, rect(-5, -200, 5, -5e-10)])
        assert len(g.contours()[0]) == 1
        assert m.Section(g).analyze(10.0).warping().j == pytest.approx(
            m.Section(touching).analyze(10.0).warping().j, rel=1e-5
        )


class TestSmallRings:
    """A ring narrower than the vertex tolerance (1e-9 mm here: twice its area over its length at
    most that) goes; a wider one stays, however small its area."""

    @pytest.mark.parametrize(
        "ring, area",
        [
            (square(0, 0, 3e-5), 9e-10),
            (rect(0, 0, 1e-6, 1e-7), 1e-13),
            (square(1000, 1000, 3e-5), 9e-10),
            (rect(0, 0, 100, 2e-9), 2e-7),
            ([(0, 0), (100, 0), (0, 3e-9)], 1.5e-7),  # 2 A / L = 1.5e-9
        ],
    )
    def test_a_ring_wider_than_the_tolerance_is_kept(self, ring, area):
        g = m.Geometry([ring])
        assert g.area == pytest.approx(area, rel=1e-6)
        for move in MOVES.values():
            if move is MOVES["far"]:
                continue  # 1e5 away the tolerance is 2^-46 * 1e5 = 1.4e-9 mm
            assert move(g).area == pytest.approx(area, rel=1e-6)
        assert m.Geometry.from_polygons([ring]).area == pytest.approx(area, rel=1e-6)

    # The triangle keeps farther than the tolerance from itself (its short side is 1.8e-9 mm), but
    # twice its area over its length is 1.8e-7 / 200 = 0.9e-9 mm: narrower than the tolerance.
    @pytest.mark.parametrize("ring", [rect(0, 0, 100, 0.9e-9), rect(0, 0, 1e-6, 5e-10), [(0, 0), (100, 0), (0, 1.8e-9)]])
    def test_a_ring_narrower_than_the_tolerance_goes(self, ring):
        with pytest.raises(m.TavrixError, match="^non-positive material area: net area <= 0$"):
            m.Geometry([ring])
        # Beside a larger ring it goes too, and leaves the larger ring as it was.
        g = m.Geometry([ring, square(300, 0)])
        assert g.area == 100**2 and len(g.contours()[0]) == 1

    def test_small_square_and_plate_analyse(self):
        # Saint-Venant's square, 0.1406 a^4, and the thin plate b t^3 / 3 (1 - 0.63 t / b).
        series = sum(math.tanh(n * math.pi / 2) / n**5 for n in range(1, 60, 2))
        a = 3e-5
        j = m.Section(m.Geometry([square(0, 0, a)])).analyze(a * a / 200).warping().j
        assert j == pytest.approx(a**4 / 3 * (1 - 192 / math.pi**5 * series), rel=2e-3)
        b, t = 1e-6, 1e-7
        j = m.Section(m.Geometry([rect(0, 0, b, t)])).analyze(b * t / 200).warping().j
        assert j == pytest.approx(b * t**3 / 3 * (1 - 0.63 * t / b), rel=1e-2)
        # The same square beside a large one is kept in the geometry and analysed on its own.
        g = m.Geometry([square(0, 0, a), square(300, 0)])
        regions = m.Section(g).warping_regions(50.0)
        assert len(regions) == 2
