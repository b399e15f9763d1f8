"""import_dxf: DXF drawings (text, binary, DXB) read into one Geometry."""

import inspect
import math
import struct

import pytest

import tavrix._tavrix as m

WARNING = "tavrix: DXF $INSUNITS is Unitless; assuming millimetres (set DxfOptions.unit_scale to override)\n"
NO_LOOPS = "import error: no closed loops found in DXF (need closed polylines, circles, or stitchable arcs/lines)"


# ---- drawings written from the definitions of the three forms ----


class Dxf:
    """Groups (code, value); strings for codes 0-9 and 100, floats for 10-59, ints otherwise."""

    def __init__(self, insunits=None):
        self.groups = [(0, "SECTION"), (2, "HEADER"), (9, "$ACADVER"), (1, "AC1015")]
        if insunits is not None:
            self.groups += [(9, "$INSUNITS"), (70, insunits)]
        self.groups += [(0, "ENDSEC"), (0, "SECTION"), (2, "ENTITIES")]

    def entity(self, kind, layer, *groups):
        self.groups += [(0, kind), (8, layer), *groups]
        return self

    def line(self, x0, y0, x1, y1, layer="0"):
        return self.entity("LINE", layer, (10, x0), (20, y0), (11, x1), (21, y1))

    def circle(self, cx, cy, r, layer="0"):
        return self.entity("CIRCLE", layer, (10, cx), (20, cy), (40, r))

    def arc(self, cx, cy, r, start, end, layer="0"):
        return self.entity("ARC", layer, (10, cx), (20, cy), (40, r), (50, start), (51, end))

    def lwpolyline(self, vertices, closed, layer="0"):
        groups = [(90, len(vertices)), (70, 1 if closed else 0)]
        for x, y, bulge in vertices:
            groups += [(10, x), (20, y), (42, bulge)]
        return self.entity("LWPOLYLINE", layer, *groups)

    def _all(self):
        return self.groups + [(0, "ENDSEC"), (0, "EOF")]

    def text(self):
        return "".join(f"{code:3d}\n{value}\n" for code, value in self._all()).encode()

    def binary(self):
        out = bytearray(b"AutoCAD Binary DXF\r\n\x1a\x00")
        for code, value in self._all():
            out += struct.pack("<H", code)
            if isinstance(value, str):
                out += value.encode() + b"\x00"
            elif 10 <= code <= 59:
                out += struct.pack("<d", value)
            elif 90 <= code <= 99:
                out += struct.pack("<i", value)
            else:
                out += struct.pack("<h", value)
        return bytes(out)


class Dxb:
    """Items in floating-point number mode: type byte, then doubles (angles in degrees)."""

    def __init__(self):
        self.out = bytearray(b"AutoCAD DXB 1.0\r\n\x1a\x00") + bytes([135]) + struct.pack("<h", 1)

    def item(self, kind, *numbers):
        self.out += bytes([kind]) + b"".join(struct.pack("<d", v) for v in numbers)
        return self

    def line(self, x0, y0, x1, y1):
        return self.item(1, x0, y0, x1, y1)

    def arc(self, cx, cy, r, start, end):
        return self.item(8, cx, cy, r, start, end)

    def bytes(self):
        return bytes(self.out) + b"\x00"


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


def ngon(r, n):
    """Area of the n-gon inscribed in a circle of radius r."""
    return 0.5 * n * r * r * math.sin(2 * math.pi / n)


@pytest.fixture
def write(tmp_path):
    count = iter(range(1000))

    def write(data, name="drawing.dxf"):
        path = tmp_path / f"{next(count)}_{name}"
        path.write_bytes(data)
        return str(path)

    return write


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


def test_a_collapsed_drawing_fails_in_the_geometry_construction(write):
    with pytest.raises(m.TavrixError) as info:
        m.import_dxf(write(Dxf(4).circle(5, 5, 1).text()), unit_scale=0.0)
    assert not str(info.value).startswith("import error: ")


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
