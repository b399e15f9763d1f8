"""DXF drawings written by the tests from the definitions of the three forms (text DXF,
binary DXF and DXB), shared by the tests of both DXF imports."""

import math
import struct

UNITLESS_WARNING = (
    "tavrix: DXF $INSUNITS is Unitless; assuming millimetres (set DxfOptions.unit_scale to override)\n"
)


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


def ngon(r, n):
    """Area of the n-gon inscribed in a circle of radius r."""
    return 0.5 * n * r * r * math.sin(2 * math.pi / n)
