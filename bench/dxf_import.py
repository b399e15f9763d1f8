"""Timings of the DXF imports on generated drawings, and how they grow when the drawing doubles.

    PYTHONPATH=build/dev/python python3 -P bench/dxf_import.py [--quick]

Each drawing is written as text DXF at 1x, 2x and 4x its base size and imported once per size;
the growth exponent k of a step is log2 of the ratio of the times (t grows as n^k: 1 is linear,
2 quadratic). Drawings:
- "stray lines": n LINEs that never meet; reading plus loop chaining only (the import then
  fails with "no closed loops");
- "circles": n separate CIRCLEs at 64 segments; reading, tessellation and the geometry;
- "squares": n/4 separate squares of four LINEs each; chaining and the geometry;
- "identical circles": n CIRCLEs with one centre and one radius, all on one spot;
- "squares as lines": n separate 10 x 10 squares of four LINEs each (4n LINEs);
- "touching holes": n/8 squares of five LINEs, each with a triangular hole of three LINEs
  touching its split bottom edge (parts of two blocks, read one block at a time);
- "corner to corner": n/4 squares of four LINEs in one diagonal chain, each sharing a corner
  with the next (one part of n/4 blocks, its search as deep as the chain is long);
the "identical circles" and "squares as lines", the sizes where quadratic work showed (3000 identical circles, 20 000 squares
drawn as lines), are also imported by layer with import_dxf_composite.

Each time is the best of as many runs as fit in about a second (at least one, at most five), so
that the short times are not one run's noise.

--quick runs each drawing at a quarter of its base size (a check that the script runs); --large
runs the "identical circles" and "squares as lines" at 16 times their base size (minutes each
where the import is quadratic).
"""

import math
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests"))

import tavrix._tavrix as m  # noqa: E402
from dxf_drawings import Dxf  # noqa: E402

STEEL = m.Material("steel", 2e5, 0.3, 355.0, 7.85e-6)


def stray_lines(n):
    d = Dxf(4)
    for i in range(n):
        d.line(3.0 * i, 0, 3.0 * i + 1, 1)
    return d


def circles(n):
    d = Dxf(4)
    for i in range(n):
        d.circle(3.0 * i, 0, 1)
    return d


def squares(n):
    d = Dxf(4)
    for i in range(n // 4):
        x = 3.0 * i
        d.line(x, 0, x + 1, 0).line(x + 1, 1, x + 1, 0).line(x, 1, x + 1, 1).line(x, 0, x, 1)
    return d


def identical_circles(n):
    d = Dxf(4)
    for _ in range(n):
        d.circle(50.0, 50.0, 10.0, layer="PLATE")
    return d


def squares_as_lines(n):
    d = Dxf(4)
    for i in range(n):
        x, y = 20.0 * (i % 1000), 20.0 * (i // 1000)
        d.line(x, y, x + 10, y, layer="PLATE").line(x + 10, y + 10, x + 10, y, layer="PLATE")
        d.line(x, y + 10, x + 10, y + 10, layer="PLATE").line(x, y, x, y + 10, layer="PLATE")
    return d


def touching_holes(n):
    d = Dxf(4)
    for i in range(n // 8):
        x, y = 20.0 * (i % 100), 20.0 * (i // 100)
        d.line(x, y, x + 5, y).line(x + 5, y, x + 10, y).line(x + 10, y, x + 10, y + 10)
        d.line(x + 10, y + 10, x, y + 10).line(x, y + 10, x, y)
        d.line(x + 5, y, x + 7, y + 2).line(x + 7, y + 2, x + 3, y + 2).line(x + 3, y + 2, x + 5, y)
    return d


def corner_to_corner(n):
    d = Dxf(4)
    for i in range(n // 4):
        x = 10.0 * i
        d.line(x, x, x + 10, x).line(x + 10, x, x + 10, x + 10).line(x + 10, x + 10, x, x + 10).line(x, x + 10, x, x)
    return d


def timed(drawing, composite):
    with tempfile.NamedTemporaryFile(suffix=".dxf", delete=False) as f:
        f.write(drawing.text())
    try:
        best, spent = math.inf, 0.0
        for _ in range(5):
            start = time.perf_counter()
            try:
                if composite:
                    m.import_dxf_composite(f.name, {"PLATE": STEEL})
                else:
                    m.import_dxf(f.name)
            except m.TavrixError:
                pass
            t = time.perf_counter() - start
            best, spent = min(best, t), spent + t
            if spent > 1.0:
                break
        return best
    finally:
        os.remove(f.name)


CASES = (
    ("stray lines", stray_lines, 4000, False),
    ("circles", circles, 250, False),
    ("squares", squares, 1000, False),
    ("identical circles", identical_circles, 750, False),
    ("squares as lines", squares_as_lines, 5000, False),
    ("touching holes", touching_holes, 8000, False),
    ("corner to corner", corner_to_corner, 4000, False),
    ("identical circles", identical_circles, 750, True),
    ("squares as lines", squares_as_lines, 5000, True),
)

quick, large = "--quick" in sys.argv[1:], "--large" in sys.argv[1:]
print(f"{'drawing':18s} {'import':20s} {'n':>6s} {'seconds':>9s} {'growth k':>9s}")
for name, make, base, composite in [c for c in CASES if c[0] in ("identical circles", "squares as lines")] if large \
        else CASES:
    if quick:
        base = max(base // 4, 1)
    if large:
        base *= 16
    previous = None
    for n in (base, 2 * base, 4 * base):
        t = timed(make(n), composite)
        growth = f"{math.log2(t / previous):9.2f}" if previous else f"{'':>9s}"
        call = "import_dxf_composite" if composite else "import_dxf"
        print(f"{name:18s} {call:20s} {n:6d} {t:9.3f} {growth}", flush=True)
        previous = t
