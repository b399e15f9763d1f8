"""Time of building one geometry from N disjoint loops, and how it grows with N.

    PYTHONPATH=build/dev/python python3 -P bench/many_loops.py [N ...]

Three ways in: `Geometry(outers)` (the outers united), `Geometry.from_polygons(contours)` (the
nesting found by containment, every fourth loop a hole inside the loop before it), and
`import_dxf` of a text drawing of N closed polylines (nesting found the same way). The loops
are small squares on a jittered grid, or in one jittered row (the layout in which every scan
line of a clipper sweep crosses every loop), so none touches another. The growth exponent between two
sizes is log(t2 / t1) / log(n2 / n1): 1 is linear, 2 quadratic. Best of three runs.
"""

import math
import os
import random
import sys
import tempfile
import time

import tavrix._tavrix as m

SIZES = [int(a) for a in sys.argv[1:]] or [1000, 4000, 20000]


def squares(n, holes, row=False):
    rnd = random.Random(n)
    side = n if row else math.ceil(math.sqrt(n))
    rings = []
    for k in range(n):
        x0 = 10.0 * (k % side) + rnd.uniform(0, 1)
        y0 = 10.0 * (k // side) + rnd.uniform(0, 1)
        if holes and k % 4 == 3:
            a, b = rings[-1][0]
            rings.append([(a + 2, b + 2), (a + 4, b + 2), (a + 4, b + 4), (a + 2, b + 4)])
        else:
            rings.append([(x0, y0), (x0 + 6, y0), (x0 + 6, y0 + 6), (x0, y0 + 6)])
    return rings


def dxf_text(rings):
    out = ["0", "SECTION", "2", "HEADER", "9", "$INSUNITS", "70", "4", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"]
    for ring in rings:
        out += ["0", "LWPOLYLINE", "8", "0", "90", str(len(ring)), "70", "1"]
        for x, y in ring:
            out += ["10", repr(x), "20", repr(y)]
    out += ["0", "ENDSEC", "0", "EOF"]
    return "\n".join(out) + "\n"


def best_of(f, runs=3):
    best = math.inf
    for _ in range(runs):
        t = time.perf_counter()
        f()
        best = min(best, time.perf_counter() - t)
    return best


def main():
    with tempfile.TemporaryDirectory() as tmp:
        cases = {}
        for layout, row in (("grid", False), ("row", True)):
            cases[f"Geometry(outers) {layout}"] = lambda n, row=row: (lambda r=squares(n, False, row): lambda: m.Geometry(r))()
            cases[f"from_polygons {layout}"] = lambda n, row=row: (
                lambda r=squares(n, True, row): lambda: m.Geometry.from_polygons(r))()

            def dxf_case(n, row=row, layout=layout):
                path = os.path.join(tmp, f"loops_{layout}_{n}.dxf")
                with open(path, "w") as f:
                    f.write(dxf_text(squares(n, True, row)))
                return lambda: m.import_dxf(path)

            cases[f"import_dxf {layout}"] = dxf_case
        print(f"{'case':<24}" + "".join(f"{n:>12}" for n in SIZES) + "   exponents")
        for name, make in cases.items():
            times = [best_of(make(n)) for n in SIZES]
            exps = [math.log(times[i + 1] / times[i]) / math.log(SIZES[i + 1] / SIZES[i]) for i in range(len(SIZES) - 1)]
            print(f"{name:<24}" + "".join(f"{t:>11.3f}s" for t in times) + "   " + " ".join(f"{e:.2f}" for e in exps),
                  flush=True)


if __name__ == "__main__":
    main()
