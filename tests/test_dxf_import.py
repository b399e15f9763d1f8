"""import_dxf: DXF drawings (text, binary, DXB) read into one Geometry."""

import inspect
import itertools
import math
import random

import pytest
from dxf_drawings import UNITLESS_WARNING as WARNING
from drawn_copies import COPIES, SMALL, WHERE, expected_area, placed, rings_of
from dxf_drawings import Dxb, Dxf, ngon

import tavrix._tavrix as m

NO_LOOPS = "import error: no closed loops found in DXF (need closed polylines, circles, or stitchable arcs/lines)"


def plate(drawing):
    """A 100 x 60 rectangle of four lines with a hole of radius 10 drawn as two arcs."""
    return (
        drawing.line(0, 0, 100, 0)
        .line(100, 60, 100, 0)
        .line(0, 60, 100, 60)
        .line(0, 0, 0, 60)
        .arc(50, 30, 10, 0, 180)
        .arc(50, 30, 10, 180, 360)
    )


# ---- the function ----


def test_signature_and_docstring():
    assert str(inspect.signature(m.import_dxf)) == "(path, arc_segments=64, merge_tol=1e-06, unit_scale=None)"
    assert m.import_dxf.__doc__.startswith("Import a DXF drawing as one multi-shape `Geometry`")
    assert m.import_dxf.__module__ == m.__name__
    assert type(m.import_dxf).__name__ == "builtin_function_or_method"


def test_text_binary_and_dxb_give_the_same_geometry(write, capfd):
    expected = 100 * 60 - ngon(10, 64)
    paths = [write(plate(Dxf(4)).text()), write(plate(Dxf(4)).binary()), write(plate(Dxb()).bytes(), "d.dxb")]
    for path in paths:
        g = m.import_dxf(path)
        assert isinstance(g, m.Geometry)
        assert g.area == pytest.approx(expected, rel=1e-12)
        assert g.bounds == pytest.approx((0, 0, 100, 60))
        outers, holes = g.contours()
        assert (len(outers), len(holes)) == (1, 1)
    # Only the DXB, which has no header, is read as Unitless.
    assert capfd.readouterr().err == WARNING


@pytest.mark.parametrize(
    ("insunits", "unit_scale", "factor", "warns"),
    [
        (None, None, 1.0, True),
        (0, None, 1.0, True),
        (4, None, 1.0, False),
        (6, None, 1000.0, False),
        (1, None, 25.4, False),
        (21, None, 1200 / 3937 * 1000, False),
        (None, 10.0, 10.0, False),
        (6, 2.0, 2.0, False),
    ],
)
def test_units_come_from_insunits_unless_unit_scale_is_given(write, capfd, insunits, unit_scale, factor, warns):
    path = write(Dxf(insunits).lwpolyline([(0, 0, 0), (3, 0, 0), (3, 2, 0)], closed=True).text())
    g = m.import_dxf(path, unit_scale=unit_scale)
    assert g.area == pytest.approx(3 * factor**2, rel=1e-12)
    assert capfd.readouterr().err == (WARNING if warns else "")


def test_circle_and_two_bulged_halves_give_the_same_area(write, capfd):
    r = 12.5
    circle = m.import_dxf(write(Dxf(4).circle(3, 4, r).text()))
    halves = m.import_dxf(write(Dxf(4).lwpolyline([(3 + r, 4, 1.0), (3 - r, 4, 1.0)], closed=True).text()))
    for g in (circle, halves):
        assert g.area == pytest.approx(ngon(r, 64), rel=1e-12)
        # Within the chord error of the disc.
        assert abs(g.area - math.pi * r * r) <= math.pi * r * r * (1 - math.sin(2 * math.pi / 64) / (2 * math.pi / 64)) + 1e-9
    # The density follows arc_segments; below 3 a circle is still a triangle.
    assert m.import_dxf(write(Dxf(4).circle(0, 0, 2).text()), arc_segments=2).area == pytest.approx(ngon(2, 3))
    assert m.import_dxf(write(Dxf(4).circle(0, 0, 2).text()), arc_segments=1000).area == pytest.approx(ngon(2, 1000))
    assert capfd.readouterr().err == ""


def test_merge_tol_stitches_open_pieces(write):
    path = write(Dxf(4).line(0, 0, 10, 0).line(10, 0.001, 10, 10).line(10, 10, 0, 0).text())
    with pytest.raises(m.TavrixError, match="^" + NO_LOOPS.replace("(", r"\(").replace(")", r"\)") + "$"):
        m.import_dxf(path)
    assert m.import_dxf(path, merge_tol=0.002).area == pytest.approx(50, abs=0.01)


@pytest.mark.parametrize(
    "drawing",
    [
        Dxf(4).line(0, 0, 1, 0).line(1, 0, 1, 1),  # never closes
        Dxf(4),  # nothing drawn
        Dxf(4).entity("TEXT", "0", (10, 0.0), (20, 0.0), (1, "label")),  # nothing supported
        Dxf(4).lwpolyline([(0, 0, 0), (5, 5, 0)], closed=True),  # a loop of two points
    ],
)
def test_a_drawing_without_closed_loops_is_refused(write, drawing):
    with pytest.raises(m.TavrixError) as info:
        m.import_dxf(write(drawing.text()))
    assert str(info.value) == NO_LOOPS


def test_load_failures_carry_the_reader_text(write, tmp_path, capfd):
    with pytest.raises(m.TavrixError) as info:
        m.import_dxf(str(tmp_path / "missing.dxf"))
    assert str(info.value) == "import error: DXF load failed: No such file or directory"
    with pytest.raises(m.TavrixError) as info:
        m.import_dxf(write(b"this is\nnot a drawing\n"))
    assert str(info.value) == 'import error: DXF load failed: line 1: expected a group code, found "this is"'
    truncated = plate(Dxf()).binary()[:-7]
    with pytest.raises(m.TavrixError, match="^import error: DXF load failed: byte [0-9]+: the file ends inside a group$"):
        m.import_dxf(write(truncated))
    # Nothing is written to standard error when the load fails.
    assert capfd.readouterr().err == ""


@pytest.mark.parametrize(
    ("kwargs", "error", "argument"),
    [
        ({"path": b"drawing.dxf"}, TypeError, "path"),
        ({"path": 3}, TypeError, "path"),
        ({"path": "x.dxf", "arc_segments": -1}, OverflowError, "arc_segments"),
        ({"path": "x.dxf", "arc_segments": 2.5}, TypeError, "arc_segments"),
        ({"path": "x.dxf", "merge_tol": "0.1"}, TypeError, "merge_tol"),
        ({"path": "x.dxf", "unit_scale": "mm"}, TypeError, "unit_scale"),
    ],
)
def test_argument_errors_name_the_argument(kwargs, error, argument):
    with pytest.raises(error) as info:
        m.import_dxf(**kwargs)
    assert f"while processing '{argument}'" in getattr(info.value, "__notes__", [])


def test_an_extreme_arc_segments_is_refused_not_allocated(write):
    path = write(Dxf(4).circle(0, 0, 1).text())
    with pytest.raises(m.TavrixError, match="^import error: DXF load failed: the drawing needs more points"):
        m.import_dxf(path, arc_segments=2**62)


# ---- the merge tolerance, and drawings repeated on one spot ----

STEEL = m.Material("steel", 210000.0, 0.3, 355.0, 0.0)

# Both imports, on layer "0" for the layered one.
IMPORTS = {
    "import_dxf": lambda path, **options: m.import_dxf(path, **options),
    "import_dxf_composite": lambda path, **options: m.import_dxf_composite(path, {"0": STEEL}, **options),
}


@pytest.mark.parametrize("call", IMPORTS)
@pytest.mark.parametrize(
    ("option", "value", "message"),
    [
        ("merge_tol", -1.0, "merge_tol must be a finite non-negative value, got -1"),
        ("merge_tol", -1e-9, "merge_tol must be a finite non-negative value, got -0.000000001"),
        ("merge_tol", math.inf, "merge_tol must be a finite non-negative value, got inf"),
        ("merge_tol", -math.inf, "merge_tol must be a finite non-negative value, got -inf"),
        ("merge_tol", math.nan, "merge_tol must be a finite non-negative value, got NaN"),
        ("unit_scale", math.inf, "unit_scale must be a finite positive value, got inf"),
        ("unit_scale", -math.inf, "unit_scale must be a finite positive value, got -inf"),
        ("unit_scale", math.nan, "unit_scale must be a finite positive value, got NaN"),
        # Millimetres per drawing unit: zero would collapse the drawing onto the origin, a negative
        # scale turn it by a half turn.
        ("unit_scale", 0.0, "unit_scale must be a finite positive value, got 0"),
        ("unit_scale", -1.0, "unit_scale must be a finite positive value, got -1"),
        ("unit_scale", -2.0, "unit_scale must be a finite positive value, got -2"),
    ],
)
def test_an_option_that_no_import_can_use_is_refused_before_any_work(write, tmp_path, capfd, call, option, value,
                                                                      message):
    # Before the file is read: a missing file gives the same refusal, and a Unitless drawing,
    # whose load writes a warning, leaves standard error empty.
    for path in (str(tmp_path / "missing.dxf"), write(plate(Dxf()).text())):
        with pytest.raises(m.TavrixError) as info:
            IMPORTS[call](path, **{option: value})
        assert str(info.value) == "import error: " + message
    assert capfd.readouterr().err == ""


@pytest.mark.parametrize("call", IMPORTS)
@pytest.mark.parametrize("scale", [2.0, 1e-300, 5e-324])
def test_any_positive_unit_scale_scales_the_drawing(write, call, scale):
    # The 15 mm square of lines at (10, 20), read at 2 mm per unit: a 30 mm square at (20, 40).
    # The smallest scales are accepted too, and shrink the square within the merge tolerance
    # and below every area the construction accepts: refused there, not for the scale.
    path = write(square_of_lines(Dxf(4), 10, 20, 15).text())
    if scale < 1.0:
        with pytest.raises(m.TavrixError) as info:
            IMPORTS[call](path, unit_scale=scale)
        assert "unit_scale" not in str(info.value)
        return
    g = IMPORTS[call](path, unit_scale=scale)
    assert g.area == pytest.approx(900.0, rel=1e-12)
    if call == "import_dxf":
        assert g.bounds == pytest.approx((20.0, 40.0, 50.0, 70.0))


def square_of_lines(drawing, x, y, side):
    return drawing.line(x, y, x + side, y).line(x + side, y + side, x + side, y).line(x, y + side, x + side, y + side) \
        .line(x, y, x, y + side)


@pytest.mark.parametrize("call", IMPORTS)
def test_a_merge_tolerance_of_zero_is_valid(write, call):
    # The lines meet exactly.
    path = write(square_of_lines(Dxf(4), 10, 20, 15).text())
    for merge_tol in (0.0, -0.0):
        assert IMPORTS[call](path, merge_tol=merge_tol).area == 225


@pytest.mark.parametrize("call", IMPORTS)
@pytest.mark.parametrize("copies", [1, 2, 3, 1500])
@pytest.mark.parametrize("far", [False, True], ids=["at the origin", "far away and turned"])
def test_an_outline_drawn_many_times_over_on_one_spot_is_one_outline(write, call, copies, far):
    # Far away, every point is turned by 30 degrees about the origin and moved by (1e7, -3e6).
    turn, shift = (math.radians(30), (1e7, -3e6)) if far else (0.0, (0.0, 0.0))

    def place(x, y):
        return (x * math.cos(turn) - y * math.sin(turn) + shift[0], x * math.sin(turn) + y * math.cos(turn) + shift[1])

    def lines_of(drawing, corners):
        for (x0, y0), (x1, y1) in zip(corners, corners[1:] + corners[:1]):
            drawing.line(*place(x0, y0), *place(x1, y1))

    circles, squares = Dxf(4), Dxf(4)
    plated = Dxf(4).lwpolyline([(*place(x, y), 0) for x, y in [(0, 0), (100, 0), (100, 80), (0, 80)]], closed=True)
    for _ in range(copies):
        circles.circle(*place(30, 40), 10)
        lines_of(squares, [(10, 20), (25, 20), (25, 35), (10, 35)])
        plated.circle(*place(30, 40), 10)
    # The 64-gon of a circle far away is turned with it about its centre: the same area.
    assert IMPORTS[call](write(circles.text())).area == pytest.approx(ngon(10, 64), rel=1e-9)
    assert IMPORTS[call](write(squares.text())).area == pytest.approx(225, rel=1e-9)
    # Inside a plate, each copy lies in the plate alone (copies do not nest in one another):
    # each is a hole, and the hole is the circle.
    assert IMPORTS[call](write(plated.text())).area == pytest.approx(8000 - ngon(10, 64), rel=1e-9)


@pytest.mark.parametrize("call", IMPORTS)
@pytest.mark.parametrize("where", WHERE)
@pytest.mark.parametrize("small", SMALL)
@pytest.mark.parametrize("copies", COPIES)
def test_each_copy_inside_a_plate_counts_in_the_nesting_of_what_it_holds(write, call, copies, small, where):
    # Copies inside another outline are not dropped: each is one more ring round the small square.
    drawing = Dxf(4)
    for ring in rings_of(copies, small):
        drawing.lwpolyline([(x, y, 0) for x, y in placed(ring, where)], closed=True)
    assert IMPORTS[call](write(drawing.text())).area == pytest.approx(expected_area(copies), rel=1e-9)


# ---- lines that meet three or more at a point: the region they enclose, in any order

# A 2 x 1 rectangle of six unit LINEs and a divider from (1, 0) to (1, 1).
DIVIDED = [(0, 0, 1, 0), (1, 0, 2, 0), (2, 0, 2, 1), (2, 1, 1, 1), (1, 1, 0, 1), (0, 1, 0, 0), (1, 0, 1, 1)]
# A 2 x 2 grid, each shared edge drawn once.
GRID = [(i, j, i, j + 1) for i in range(3) for j in range(2)] + [(j, i, j + 1, i) for i in range(3) for j in range(2)]


def lines_drawing(lines, reversed_mask=0, place=lambda x, y: (x, y)):
    drawing = Dxf(4)
    for k, (x0, y0, x1, y1) in enumerate(lines):
        if (reversed_mask >> k) & 1:
            x0, y0, x1, y1 = x1, y1, x0, y0
        drawing.line(*place(x0, y0), *place(x1, y1))
    return drawing


def read(tmp_path, drawing, call="import_dxf"):
    """The area and the outlines (the layered import: the area and the perimeter), hashable."""
    path = tmp_path / "junctions.dxf"
    path.write_bytes(drawing.text())
    g = IMPORTS[call](str(path))
    if call != "import_dxf":
        return g.area, g.perimeter
    outers, holes = g.contours()
    return g.area, (tuple(map(tuple, outers)), tuple(map(tuple, holes)))


@pytest.mark.parametrize("call", IMPORTS)
def test_a_divided_rectangle_is_its_region_in_every_order_of_its_lines(tmp_path, call):
    # Three ends meet at (1, 0) and (1, 1). Every one of the 5040 orders of the seven lines, each
    # with a pattern of lines drawn the other way, reads as the rectangle: area 2, one outline.
    answers = {read(tmp_path, lines_drawing(order, k % 128), call)
               for k, order in enumerate(itertools.permutations(DIVIDED))}
    ((area, shape),) = answers
    assert area == 2.0
    if call == "import_dxf":
        outers, holes = shape
        assert holes == () and sorted(outers[0]) == [(0, 0), (0, 1), (2, 0), (2, 1)]  # the rectangle's corners
    else:
        assert shape == 6.0


@pytest.mark.parametrize("call", IMPORTS)
def test_a_grid_is_its_region_in_any_order_of_its_lines(tmp_path, call):
    rng = random.Random(55)
    answers = set()
    for _ in range(300):
        lines = GRID[:]
        rng.shuffle(lines)
        answers.add(read(tmp_path, lines_drawing(lines, rng.getrandbits(12)), call))
    ((area, shape),) = answers
    assert area == 4.0
    if call == "import_dxf":
        outers, holes = shape
        assert holes == () and sorted(outers[0]) == [(0, 0), (0, 2), (2, 0), (2, 2)]
    else:
        assert shape == 8.0


def test_junctions_far_away_and_turned(tmp_path):
    # The divided rectangle 1000 times larger, turned by 0.7 rad and moved 1e7 mm away.
    c, s = math.cos(0.7), math.sin(0.7)
    place = lambda x, y: (1e7 + 1000 * (x * c - y * s), -3e6 + 1000 * (x * s + y * c))  # noqa: E731
    rng = random.Random(7)
    answers = set()
    for _ in range(100):
        lines = DIVIDED[:]
        rng.shuffle(lines)
        answers.add(read(tmp_path, lines_drawing(lines, rng.getrandbits(7), place)))
    ((area, (outers, holes)),) = answers
    assert area == pytest.approx(2e6, rel=1e-9)
    assert len(outers) == 1 and holes == ()


def test_a_hole_inside_a_junction_part_stays_a_hole(tmp_path, capfd):
    # The divided rectangle 100 times larger, a circle of radius 20 in its left half: the region
    # less the circle's 64-gon, whichever comes first.
    scaled = [tuple(100 * v for v in line) for line in DIVIDED]
    hole = 0.5 * 64 * 20 ** 2 * math.sin(2 * math.pi / 64)
    for circle_first in (False, True):
        drawing = Dxf(4)
        if circle_first:
            drawing.circle(50, 50, 20)
        for line in scaled[::-1]:
            drawing.line(*line)
        if not circle_first:
            drawing.circle(50, 50, 20)
        area, (outers, holes) = read(tmp_path, drawing)
        assert area == pytest.approx(2e4 - hole, rel=1e-12)
        assert len(outers) == 1 and len(holes) == 1


def test_lines_without_junctions_keep_their_loops(tmp_path):
    # Two squares apart, each line its own entity: two loops, as the stitching always closed them.
    lines = [(0, 0, 1, 0), (1, 0, 1, 1), (1, 1, 0, 1), (0, 1, 0, 0), (3, 0, 4, 0), (4, 0, 4, 1), (4, 1, 3, 1), (3, 1, 3, 0)]
    area, (outers, holes) = read(tmp_path, lines_drawing(lines))
    assert area == 2.0 and len(outers) == 2


# ---- closed loops of lines that meet the rest at single points: rings of their own

# The 4 x 4 square, its bottom edge one line or split at (2, 0).
SQUARE = [(0, 0, 4, 0), (4, 0, 4, 4), (4, 4, 0, 4), (0, 4, 0, 0)]
SQUARE_SPLIT = [(0, 0, 2, 0), (2, 0, 4, 0), (4, 0, 4, 4), (4, 4, 0, 4), (0, 4, 0, 0)]
# A hole touching the bottom edge at (2, 0): base 2 from (1, 1) to (3, 1), height 1, area 1.
TRIANGLE = [(2, 0, 3, 1), (3, 1, 1, 1), (1, 1, 2, 0)]
# A hole sharing the square's corner (0, 0): the kite (0, 0), (1, 0.25), (1, 1), (0.25, 1), whose
# shoelace sum is 0 + (1 - 0.25) + (1 - 0.25) + 0 = 1.5, area 0.75.
KITE = [(0, 0, 1, 0.25), (1, 0.25, 1, 1), (1, 1, 0.25, 1), (0.25, 1, 0, 0)]


def polyline_drawing(*rings):
    drawing = Dxf(4)
    for ring in rings:
        drawing.lwpolyline([(x0, y0, 0) for x0, y0, _, _ in ring], closed=True)
    return drawing


def shuffled(rng, lines):
    lines = lines[:]
    rng.shuffle(lines)
    return lines_drawing(lines, rng.getrandbits(len(lines)))


@pytest.mark.parametrize("call", IMPORTS)
@pytest.mark.parametrize(("hole", "area"), [(TRIANGLE, 15.0), (KITE, 15.25)], ids=["at an edge", "at the corner"])
def test_a_hole_touching_the_outline_is_a_hole_however_the_lines_are_drawn(tmp_path, call, hole, area):
    # The outline's bottom edge one line or split where the hole touches it, the lines in any
    # order and either way round, or the rings drawn as polylines: one answer, the square less
    # the hole.
    rng = random.Random(15)
    drawings = [polyline_drawing(SQUARE, hole), polyline_drawing(SQUARE_SPLIT, hole)]
    for outline in (SQUARE, SQUARE_SPLIT):
        drawings += [shuffled(rng, outline + hole) for _ in range(120)]
        drawings.append(lines_drawing(hole).lwpolyline([(x0, y0, 0) for x0, y0, _, _ in outline], closed=True))
    answers = {read(tmp_path, drawing, call) for drawing in drawings}
    ((got, shape),) = answers
    assert got == area
    if call == "import_dxf":
        outers, holes = shape
        assert len(outers) == 1 and len(holes) == 1


@pytest.mark.parametrize("call", IMPORTS)
def test_a_touching_hole_far_away_and_turned(tmp_path, call):
    # The square with its split edge and the triangle, 100 times larger, turned by 0.7 rad and
    # moved 1e7 mm away: 150 000 mm².
    c, s = math.cos(0.7), math.sin(0.7)
    place = lambda x, y: (1e7 + 100 * (x * c - y * s), -3e6 + 100 * (x * s + y * c))  # noqa: E731
    rng = random.Random(8)
    for _ in range(20):
        lines = SQUARE_SPLIT + TRIANGLE
        rng.shuffle(lines)
        got, _ = read(tmp_path, lines_drawing(lines, rng.getrandbits(8), place), call)
        assert got == pytest.approx(150000.0, rel=1e-9)


def test_a_touching_hole_in_a_divided_region_and_loops_sharing_a_corner(tmp_path):
    # The divided 2 x 1 rectangle (lines read as the region they enclose) with the triangle
    # (0.5, 0), (0.75, 0.25), (0.25, 0.25) touching its bottom at a split point: 2 - 1/16. Two
    # squares of lines sharing a corner: 2, in two outlines.
    lines = [(0, 0, 0.5, 0), (0.5, 0, 1, 0)] + DIVIDED[1:] + [(0.5, 0, 0.75, 0.25), (0.75, 0.25, 0.25, 0.25),
                                                              (0.25, 0.25, 0.5, 0)]
    rng = random.Random(4)
    answers = {read(tmp_path, shuffled(rng, lines)) for _ in range(100)}
    ((area, (outers, holes)),) = answers
    assert area == 2 - 1 / 16 and len(outers) == 1 and len(holes) == 1
    corner = [(0, 0, 1, 0), (1, 0, 1, 1), (1, 1, 0, 1), (0, 1, 0, 0), (1, 1, 2, 1), (2, 1, 2, 2), (2, 2, 1, 2),
              (1, 2, 1, 1)]
    answers = {read(tmp_path, shuffled(rng, corner)) for _ in range(100)}
    ((area, (outers, holes)),) = answers
    assert area == 2.0 and len(outers) == 2 and holes == ()


# ---- coordinates that are not finite, in any entity

TEN = [(0, 0, 10, 0), (10, 0, 10, 10), (10, 10, 0, 10), (0, 10, 0, 0)]


@pytest.mark.parametrize("call", IMPORTS)
@pytest.mark.parametrize(("value", "detail"), [
    (math.nan, "coordinate NaN is not a number"),
    (math.inf, "coordinate inf is outside the supported range of +/-1000000000000000 mm"),
    (-math.inf, "coordinate -inf is outside the supported range of +/-1000000000000000 mm"),
])
def test_a_value_that_is_not_finite_is_refused_whatever_entity_holds_it(write, call, value, detail):
    # Two squares of lines, 10 apart, one value of the second square not finite: drawn as LINEs,
    # as a closed polyline, as an open one or as the centre of an arc, the drawing is refused
    # alike, whether or not what holds the value would have closed a loop.
    def squares(drawing):
        for x0, y0, x1, y1 in TEN:
            drawing.line(x0, y0, x1, y1)
        return drawing

    second = [(20, 0), (30, 0), (30, 10), (value, 10)]
    drawings = [
        squares(Dxf(4)).line(20, 0, 30, 0).line(30, 0, 30, 10).line(30, 10, value, 10).line(value, 10, 20, 0),
        squares(Dxf(4)).lwpolyline([(x, y, 0) for x, y in second], closed=True),
        squares(Dxf(4)).lwpolyline([(x, y, 0) for x, y in second + [(20, 0)]], closed=False),
        squares(Dxf(4)).arc(value, 5, 5, 0, 90),
        squares(Dxf(4)).line(40, 0, 50, value),  # a stray line that closes nothing
    ]
    for drawing in drawings:
        with pytest.raises(m.TavrixError) as info:
            IMPORTS[call](write(drawing.text()))
        assert str(info.value) == "degenerate polygon: " + detail
