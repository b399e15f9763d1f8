"""Time to build the library's shapes from Python: each shape at a catalogue point count, then
the circle and the rounded I at growing counts, with the cost per ring point, which should stay
roughly flat (the ring and its Boolean construction grow linearly)."""

import math
import time

from tavrix._tavrix import library as L


def per_call(fn, rounds):
    start = time.perf_counter()
    for _ in range(rounds):
        fn()
    return (time.perf_counter() - start) / rounds


SHAPES = {
    "rectangular_section": lambda: L.rectangular_section(300, 200),
    "circular_section n=64": lambda: L.circular_section(100, 64),
    "circular_section_by_area n=64": lambda: L.circular_section_by_area(1000, 64),
    "cruciform_section n_r=8": lambda: L.cruciform_section(200, 100, 10, 5, 8),
    "i_section n_r=16 (IPE 300)": lambda: L.i_section(300, 150, 10.7, 7.1, 15, 16),
    "angle_section n_r=16": lambda: L.angle_section(100, 100, 10, 12, 6, 16),
    "bulb_section n_r=16": lambda: L.bulb_section(200, 30, 10, 4, 16),
    "cee_section n_r=16": lambda: L.cee_section(200, 75, 20, 2, 5, 16),
    "rectangular_hollow_section n_r=16": lambda: L.rectangular_hollow_section(200, 100, 10, 15, 16),
    "circular_hollow_section n=64": lambda: L.circular_hollow_section(168.3, 10, 64),
    "box_girder_section": lambda: L.box_girder_section(1000, 2000, 1000, 200, 150, 100),
    "caisson_section": lambda: L.caisson_section(2000, 10000, 200, 400, 3000, 250, 200, 400, 2400, 50, 2.5, 300,
                                                 150, 400, 200, 300, 0),
    "points_cercle n=64": lambda: L.points_cercle(0, 0, 100, 64),
}

print(f"{'shape':40s} {'us per call':>12s}")
for name, fn in SHAPES.items():
    print(f"{name:40s} {per_call(fn, 2000) * 1e6:12.1f}")

print()
print(f"{'shape':28s} {'points':>9s} {'ms per call':>12s} {'ns per point':>13s}")
for n in (64, 1024, 16384, 262144):
    t = per_call(lambda: L.circular_section(100, n), max(3, 20000 // n))
    print(f"{'circular_section':28s} {n:9d} {t * 1e3:12.3f} {t / n * 1e9:13.1f}")
for n_r in (16, 256, 4096, 65536):
    points = 8 + 4 * n_r
    t = per_call(lambda: L.i_section(300, 150, 10.7, 7.1, 15, n_r), max(3, 20000 // points))
    print(f"{'i_section':28s} {points:9d} {t * 1e3:12.3f} {t / points * 1e9:13.1f}")
print(f"\n(circle of 262144 points: area error {abs(L.circular_section(100, 262144).area / (math.pi * 2500) - 1):.1e})")
