"""Reinforcement sizing of the reference section R1 (see rc_sections.py).

Single target: `size_reinforcement` at n = -1 MN, M = 400 kN.m with the compression at the top (m_x = -400 kN.m,
theta = 0; target <= 12 ms per call).
Zones: `size_reinforcement_zones` with four zones of ten consecutive bars against 16 targets round
the moment ellipse 500 x 300 kN.m, at n = -2, -1 and 0 MN in turn and at n = -1 MN throughout
(target <= 0.75 s on one core; the engine run is single-threaded). Both sets converge: on the first, the
trust region narrows where the programme's answers would go to and fro between two families of zone
areas. The C++ driver prints the engine's work counts (iterations, equilibria,
pivots per programme) and time split, then times the simplex alone on the sizing's first programme
with 4, 8, 16 and 32 targets (target <= 30 ms at 16 targets, time growing no faster than rows^2.2).

Two zones: `size_reinforcement_zones` on everyday sections (a rectangle sagging, and sagging with
hogging, with compression and about both axes; a tee, an L, a trapezoid, a hexagon, a 64-gon ring,
a box with a void; a confined column under biaxial moment) and on targets with an axial force and
a moment from tension to near the squash load, in ms per call on one core; the total, the number
of shares evaluated, and whether `justify` accepts the layout returned. Every layout is read by the
justification before it is returned: one reading of each target costs about what a call of the
iteration by linear programmes cost on these sections.

    python3 bench/rc_sizing.py            (PYTHONPATH=build/dev/python)
    python3 bench/rc_sizing.py --two-zones   (the two-zone cases alone, with any build of the module)
"""

import math
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rc_sections  # noqa: E402

# One core, as the targets are stated: the driver and this process both run pinned.
cpu = rc_sections.cpu_list(1)
two_zones_only = "--two-zones" in sys.argv[1:]
if not two_zones_only:
    text = rc_sections.as_text("R1") + "end R1\n"
    out = subprocess.run(["taskset", "-c", cpu, rc_sections.driver("bench_rc_sizing")], input=text, text=True,
                         capture_output=True, check=True)
    sys.stdout.write(out.stdout)
os.sched_setaffinity(0, {int(cpu.split("-")[0])})

from tavrix import _tavrix as tx  # noqa: E402

C30 = tx.ConcreteMaterial.eurocode(30)
B500 = tx.SteelMaterial.eurocode(500)
RECT = [(0, 0), (300, 0), (300, 600), (0, 600)]
RECT_ZONES = [("bottom", [(50, 55), (150, 55), (250, 55)], 314.0), ("top", [(50, 545), (150, 545), (250, 545)], 314.0)]
TEE = [(350, 0), (650, 0), (650, 600), (1000, 600), (1000, 750), (0, 750), (0, 600), (350, 600)]
TEE_ZONES = [("web", [(400, 55), (500, 55), (600, 55)], 491.0),
             ("flange", [(62.5 + 125 * i, 695) for i in range(8)], 201.0)]
RING = [(400 * math.cos(math.pi * k / 32), 400 * math.sin(math.pi * k / 32)) for k in range(64)]
RING_BARS = [(325 * math.cos(math.pi * (k + 0.5) / 8), 325 * math.sin(math.pi * (k + 0.5) / 8)) for k in range(16)]
HEXAGON = [(300 * math.cos(math.pi / 3 * k), 300 * math.sin(math.pi / 3 * k)) for k in range(6)]
# (label, outline, holes, zones, confined bars, targets (n, m_x, m_y) about the gross centroid)
TWO_ZONES = [
    ("rectangle sagging", RECT, [], RECT_ZONES, False, [(0.0, -150e6, 0.0)]),
    ("rectangle sagging and hogging", RECT, [], RECT_ZONES, False, [(0.0, -150e6, 0.0), (0.0, 100e6, 0.0)]),
    ("rectangle sagging, -500 kN", RECT, [], RECT_ZONES, False, [(-5e5, -200e6, 0.0)]),
    ("rectangle about both axes", RECT, [], RECT_ZONES, False, [(0.0, -150e6, 20e6)]),
    ("tee sagging", TEE, [], TEE_ZONES, False, [(0.0, -300e6, 0.0)]),
    ("tee sagging, -800 kN", TEE, [], TEE_ZONES, False, [(-8e5, -350e6, 0.0)]),
    ("L sagging", [(0, 0), (400, 0), (400, 150), (150, 150), (150, 600), (0, 600)], [],
     [("bottom", [(50, 50), (150, 50), (250, 50), (350, 50)], 201.0), ("top", [(50, 550), (100, 550)], 201.0)],
     False, [(0.0, -80e6, 0.0)]),
    ("trapezoid sagging and hogging", [(0, 0), (300, 0), (400, 500), (-100, 500)], [],
     [("bottom", [(50, 50), (150, 50), (250, 50)], 314.0), ("top", [(-50, 450), (150, 450), (350, 450)], 201.0)],
     False, [(0.0, -150e6, 0.0), (0.0, 80e6, 0.0)]),
    ("hexagon about both axes, -500 kN", HEXAGON, [],
     [("south", [(-100, -200), (0, -200), (100, -200)], 314.0), ("north", [(-100, 200), (0, 200), (100, 200)], 314.0)],
     False, [(-5e5, -150e6, 30e6)]),
    ("64-gon ring sagging", RING, [[(250 * math.cos(math.pi * k / 32), 250 * math.sin(math.pi * k / 32))
                                     for k in range(64)]],
     [("south", [p for p in RING_BARS if p[1] < 0], 201.0), ("north", [p for p in RING_BARS if p[1] > 0], 201.0)],
     False, [(0.0, -200e6, 0.0)]),
    ("box with a void sagging, -1 MN", [(0, 0), (600, 0), (600, 800), (0, 800)],
     [[(100, 150), (100, 650), (500, 650), (500, 150)]],
     [("bottom", [(75 + 150 * i, 60) for i in range(4)], 314.0),
      ("top", [(75 + 150 * i, 740) for i in range(4)], 201.0)],
     False, [(-1e6, -400e6, 0.0)]),
    ("confined column about both axes", [(0, 0), (400, 0), (400, 400), (0, 400)], [],
     [("s", [(55, 55), (200, 55), (345, 55)], 314.0), ("n", [(55, 345), (200, 345), (345, 345)], 314.0)],
     True, [(-1.5e6, -100e6, 60e6)]),
    ("tee, -400 kN with -120 kN.m", TEE, [], TEE_ZONES, False, [(-4e5, -120e6, 0.0)]),
    ("tee, +1 MN with -250 kN.m", TEE, [], TEE_ZONES, False, [(1e6, -250e6, 0.0)]),
    ("rectangle, +600 kN with -120 kN.m", RECT, [], RECT_ZONES, False, [(6e5, -120e6, 0.0)]),
    ("rectangle, +300 kN with +90 kN.m", RECT, [], RECT_ZONES, False, [(3e5, 90e6, 0.0)]),
    ("rectangle, +1 MN with -40 kN.m", RECT, [], RECT_ZONES, False, [(1e6, -40e6, 0.0)]),
    ("confined column, -4.4 MN with -10 kN.m", [(0, 0), (400, 0), (400, 400), (0, 400)], [],
     [("s", [(55, 55), (345, 55)], 491.0), ("n", [(55, 345), (345, 345)], 491.0)], True, [(-4.4e6, -10e6, 0.0)]),
    ("confined rectangle, -6 MN", RECT, [], RECT_ZONES, True, [(-6e6, 0.0, 0.0)]),
]


def zoned(outline, holes, zones, confined, areas=None):
    s = tx.ConcreteSection(outline, C30)
    for hole in holes:
        s.add_hole(hole)
    for z, (name, points, area) in enumerate(zones):
        first = s.n_bars
        for x, y in points:
            s.add_bar(x, y, area if areas is None else areas[z] / len(points), B500, confined=confined)
        s.add_zone(name, list(range(first, s.n_bars)))
    return s


def justified(section, target):
    soll = tx.Sollicitation("alone", frame="section")
    soll.add_action("G", *target, pre_weighted=True)
    return section.justify(soll).justified


print("\nsize_reinforcement_zones, two zones, one core:")
for label, outline, holes, zones, confined, about in TWO_ZONES:
    s = zoned(outline, holes, zones, confined)
    _, cx, cy = s.gross_properties()[:3]
    targets = [(n, m_x + n * cy, m_y + n * cx) for n, m_x, m_y in about]
    solls = [tx.SizingTarget(f"t{k}", *t) for k, t in enumerate(targets)]
    per_call = rc_sections.best_per_call(lambda: s.size_reinforcement_zones(solls), reps=3, rounds=3)
    r = s.size_reinforcement_zones(solls)
    layout = zoned(outline, holes, zones, confined, [a for _, a in r.per_zone])
    ok = all(justified(layout, t) for t in targets)
    print(f"  {label:40s} {per_call * 1e3:7.1f} ms, total {r.total:9.2f} mm2, {r.iterations:3d} iterations, "
          f"{'justified' if ok else 'NOT justified'}")
if two_zones_only:
    sys.exit(0)

s, _ = rc_sections.build("R1")
single = rc_sections.best_per_call(lambda: s.size_reinforcement(-1e6, -400e6, 0.0), reps=20, rounds=5)
total = s.size_reinforcement(-1e6, -400e6, 0.0).total
print(f"\nsize_reinforcement R1 (n = -1 MN, M = 400 kN.m): {single * 1e3:.2f} ms per call (target <= 12 ms), "
      f"total {total:.1f} mm2")

for z in range(4):
    s.add_zone(f"z{z}", list(range(10 * z, 10 * z + 10)))
for label, forces in (("n = -2, -1, 0 MN", lambda k: -2e6 + 1e6 * (k % 3)), ("n = -1 MN", lambda k: -1e6)):
    targets = [tx.SizingTarget(f"t{k}", forces(k), 500e6 * math.cos(2 * math.pi * k / 16),
                               300e6 * math.sin(2 * math.pi * k / 16)) for k in range(16)]
    best, result = float("inf"), None
    for _ in range(3):
        start = time.perf_counter()
        result = s.size_reinforcement_zones(targets)
        best = min(best, time.perf_counter() - start)
    print(f"size_reinforcement_zones R1, 16 targets at {label}: {best:.3f} s (target <= 0.75 s), "
          f"{result.iterations} iterations, total {result.total:.1f} mm2")
