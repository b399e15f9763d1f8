"""Timings of import_dxf on generated drawings, and how they grow when the drawing doubles.

    PYTHONPATH=build/dev/python python3 -P bench/dxf_import.py

Three drawings of n pieces each, written as text DXF:
- "stray lines": n LINEs that never meet; reading plus loop chaining only (the import then
  fails with "no closed loops"), chaining scans the remaining pieces at every step;
- "circles": n separate CIRCLEs at 64 segments; reading, tessellation and the geometry;
- "squares": n/4 separate squares of four LINEs each; chaining and the geometry.
"""

import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests"))

import tavrix._tavrix as m  # noqa: E402
from dxf_drawings import Dxf  # noqa: E402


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


def timed(drawing):
    with tempfile.NamedTemporaryFile(suffix=".dxf", delete=False) as f:
        f.write(drawing.text())
    try:
        start = time.perf_counter()
        try:
            m.import_dxf(f.name)
        except m.TavrixError:
            pass
        return time.perf_counter() - start
    finally:
        os.remove(f.name)


for name, make, sizes in (
    ("stray lines", stray_lines, (4000, 8000, 16000)),
    ("circles", circles, (250, 500, 1000)),
    ("squares", squares, (1000, 2000, 4000)),
):
    previous = None
    for n in sizes:
        t = timed(make(n))
        growth = f"  x{t / previous:.1f} for twice the pieces" if previous else ""
        print(f"{name:12s} n={n:6d}: {t:8.3f} s{growth}")
        previous = t
