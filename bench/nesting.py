"""Time of building a geometry from rings nested deep or set in a row, and how it grows.

    PYTHONPATH=build/dev/python python3 -P bench/nesting.py [scale ...]

Six drawings, each at the sizes given as multiples of its base count (default 1/2, 1, 2, 4):
- 3333 concentric triangles (10 000 vertices), by `Geometry.from_polygons` (solid and hole alternate);
- 1000 concentric 64-gons, by `Geometry.from_polygons`;
- 1000 concentric squares, by `Geometry.from_polygons`;
- a slab with 1000 circular voids of 250 points in a row, each a little higher than the one
  before (every scan line of a sweep over the whole drawing crosses most voids), by
  `Geometry.from_polygons` and by `Geometry(outers, holes)`;
- 110 concentric 64-segment circles from a DXF drawing, by `import_dxf`.
The growth exponent between two sizes is log(t2 / t1) / log(n2 / n1): 1 is linear, 2 quadratic.
Best of three runs. The targets: each full-size drawing under 1 s.
"""

import math
import os
import sys
import tempfile

import tavrix._tavrix as m

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))  # beside this script (run with -P)
from many_loops import best_of  # noqa: E402

SCALES = [float(a) for a in sys.argv[1:]] or [0.5, 1.0, 2.0, 4.0]


def polygon(n, r, phase=0.0, cx=0.0, cy=0.0):
    return [(cx + r * math.cos(phase + 2 * math.pi * k / n), cy + r * math.sin(phase + 2 * math.pi * k / n))
            for k in range(n)]


def concentric(count, sides):
    return [polygon(sides, float(k), math.pi / 2) for k in range(1, count + 1)]


def voids(count):
    slab = [(0.0, 0.0), (25.0 * count + 100, 0.0), (25.0 * count + 100, 100.0), (0.0, 100.0)]
    return slab, [polygon(250, 10.0, 0.0, 30.0 + 25.0 * j, 50.0 + 0.01 * j) for j in range(count)]


def dxf_circles(path, count):
    out = ["0", "SECTION", "2", "HEADER", "9", "$INSUNITS", "70", "4", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"]
    for k in range(1, count + 1):
        out += ["0", "CIRCLE", "8", "0", "10", "0", "20", "0", "30", "0", "40", repr(10.0 * k)]
    out += ["0", "ENDSEC", "0", "EOF"]
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def main():
    with tempfile.TemporaryDirectory() as tmp:
        def dxf_case(n):
            path = os.path.join(tmp, f"circles_{n}.dxf")
            dxf_circles(path, n)
            return lambda: m.import_dxf(path, arc_segments=64)

        cases = {
            "triangles, nested": (3333, lambda n: (lambda r=concentric(n, 3): lambda: m.Geometry.from_polygons(r))()),
            "64-gons, nested": (1000, lambda n: (lambda r=concentric(n, 64): lambda: m.Geometry.from_polygons(r))()),
            "squares, nested": (1000, lambda n: (lambda r=concentric(n, 4): lambda: m.Geometry.from_polygons(r))()),
            "voids in a row, nested": (1000, lambda n: (
                lambda s=voids(n): lambda: m.Geometry.from_polygons([s[0]] + s[1]))()),
            "voids in a row, holes": (1000, lambda n: (lambda s=voids(n): lambda: m.Geometry([s[0]], s[1]))()),
            "DXF circles, nested": (110, dxf_case),
        }
        print(f"{'case':<24}{'count':>8}" + "".join(f"{f'x{s:g}':>10}" for s in SCALES) + "   exponents")
        for name, (base, make) in cases.items():
            sizes = [max(2, round(base * s)) for s in SCALES]
            times = [best_of(make(n)) for n in sizes]
            exps = [math.log(times[i + 1] / times[i]) / math.log(sizes[i + 1] / sizes[i]) for i in range(len(sizes) - 1)]
            print(f"{name:<24}{base:>8}" + "".join(f"{t:>9.3f}s" for t in times) + "   " +
                  " ".join(f"{e:.2f}" for e in exps), flush=True)


if __name__ == "__main__":
    main()
