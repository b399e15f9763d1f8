"""Thin-walled sections from Python: `analyze` and `shear_stress` (20 samples) on an I (5
walls), a three-cell box girder (16 walls) and multi-cell decks of 50 and 200 walls (best of
several batches, per call), the growth from 50 to 200 walls against the cube of the wall count,
`warping` of a 6 m member on the I and the box, `secondary_shear` at the clamp against `warping` on the I
and the 200-wall deck (the same analysis and member solve, plus the warping shear flows closed on the
cells), and, from the engine driver bench_thinwall, `analyze` against one uniform torsion plus one
shear solve given that torsion.

    cmake --build --preset dev --target bench_thinwall
    PYTHONPATH=build/dev/python python3 -P bench/thinwall.py

Targets on one core: I <= 30 us, box <= 100 us, 200 walls <= 40 ms; the ratio <= 1.15; the
time from 50 to 200 walls growing no faster than (200/50)^3 = 64; warping <= 1.1 x analyze + 50 us;
secondary_shear <= 1.2 x warping.
"""

import os
import subprocess
import sys
import time

from tavrix import _tavrix as tx

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DRIVER = os.path.join(ROOT, "build", "dev", "bench", "bench_thinwall")


def i_section():
    """IPE 300-like mid-line model: flanges 150 x 10.7, web 7.1, mid-line depth 289.3."""
    h = 289.3
    nodes = [(-75, 0), (0, 0), (75, 0), (-75, h), (0, h), (75, h)]
    walls = [(0, 1, 10.7, 10.7), (1, 2, 10.7, 10.7), (3, 4, 10.7, 10.7), (4, 5, 10.7, 10.7), (1, 4, 7.1, 7.1)]
    return nodes, walls


def box_girder():
    """Three cells under a top slab with cantilevers: 16 walls."""
    top, bottom, cell, depth = 250.0, 180.0, 2000.0, 1800.0
    xs = [0.0, cell, 2 * cell, 3 * cell]
    nodes = [(x, depth) for x in xs] + [(x + 200 * (1 if x < 3 * cell / 2 else -1), 0) for x in xs]
    nodes += [(-1500, depth), (3 * cell + 1500, depth)]            # 8, 9: cantilever tips
    nodes += [(x + cell / 2, depth) for x in xs[:3]]                # 10-12: top slab mid-points
    nodes.append(((nodes[5][0] + nodes[6][0]) / 2, 0))              # 13: bottom slab middle
    walls = [(8, 0, 200, top), (3, 9, top, 200)]
    for c in range(3):
        walls += [(c, 10 + c, top, top), (10 + c, c + 1, top, top)]
    walls += [(4, 5, bottom, bottom), (5, 13, bottom, bottom), (13, 6, bottom, bottom), (6, 7, bottom, bottom)]
    walls += [(4 + c, c, 400, 400) for c in range(4)]
    return nodes, walls


def deck(n_walls):
    """Multi-cell deck: c cells (top slab in two walls per cell, bottom slab, c + 1 webs, two
    cantilevers: 4c + 3 walls), topped up with stiffeners hanging from the bottom slab."""
    c = (n_walls - 3) // 4
    width, depth = 1500.0, 1200.0
    tops = [(i * width, depth) for i in range(c + 1)]
    mids = [(i * width + width / 2, depth) for i in range(c)]
    bottoms = [(i * width, 0.0) for i in range(c + 1)]
    nodes = tops + mids + bottoms + [(-2000.0, depth), (c * width + 2000.0, depth)]
    m0, b0, tips = c + 1, 2 * c + 1, 3 * c + 2
    walls = [(tips, 0, 180, 250), (c, tips + 1, 250, 180)]
    for i in range(c):
        walls += [(i, m0 + i, 250, 250), (m0 + i, i + 1, 250, 250), (b0 + i, b0 + i + 1, 200, 200)]
    walls += [(b0 + i, i, 350, 350) for i in range(c + 1)]
    for k in range(n_walls - len(walls)):
        nodes.append((k * width + width / 2, -300.0))
        walls.append((b0 + k, len(nodes) - 1, 150, 150))
    assert len(walls) == n_walls
    return nodes, walls


def per_call(fn):
    """Best of seven batches, each about 20 ms long, per call, in seconds."""
    start = time.perf_counter()
    fn()
    one = time.perf_counter() - start
    n = max(1, int(0.02 / max(one, 1e-7)))
    best = float("inf")
    for _ in range(7):
        start = time.perf_counter()
        for _ in range(n):
            fn()
        best = min(best, (time.perf_counter() - start) / n)
    return best


GRAPHS = {"I": i_section(), "box": box_girder(), "deck50": deck(50), "deck200": deck(200)}
TARGETS_US = {"I": 30, "box": 100, "deck200": 40000}

STEEL = tx.Material("S355", 210000.0, 0.3, 355.0, 7.85e-9)

print(f"{'graph':<10} {'walls':>6} {'analyze us':>11} {'target us':>10} {'shear_stress us':>16} "
      f"{'warping us':>11} {'target us':>10}")
times = {}
for name, (nodes, walls) in GRAPHS.items():
    section = tx.ThinWallSection(nodes, walls)
    times[name] = per_call(section.analyze)
    stress = per_call(lambda: section.shear_stress(vx=1e5, vy=2e5, mzz=1e7, n_samples=20))
    target = TARGETS_US.get(name, "")
    member, member_target = "", ""
    if name in ("I", "box"):
        member = f"{per_call(lambda: section.warping(STEEL, 6000.0, 1e7)) * 1e6:.1f}"
        member_target = f"{1.1 * times[name] * 1e6 + 50:.1f}"
    print(f"{name:<10} {len(walls):>6} {times[name] * 1e6:>11.1f} {target:>10} {stress * 1e6:>16.1f} "
          f"{member:>11} {member_target:>10}")
growth = times["deck200"] / times["deck50"]
print(f"analyze from 50 to 200 walls: x{growth:.1f} (cube of the wall count: x64)")

print()
print(f"{'graph':<10} {'walls':>6} {'warping us':>11} {'secondary_shear us':>19} {'ratio':>6} {'target':>7}")
for name in ("I", "deck200"):
    nodes, walls = GRAPHS[name]
    section = tx.ThinWallSection(nodes, walls)
    member = per_call(lambda: section.warping(STEEL, 6000.0, 1e7))
    secondary = per_call(lambda: section.secondary_shear(STEEL, 6000.0, 1e7, 0))
    print(f"{name:<10} {len(walls):>6} {member * 1e6:>11.1f} {secondary * 1e6:>19.1f} {secondary / member:>6.3f} "
          f"{1.2:>7.2f}")

if not os.path.exists(DRIVER):
    sys.exit(f"{DRIVER} not built: cmake --build --preset dev --target bench_thinwall")
text = []
for name, (nodes, walls) in GRAPHS.items():
    text.append(f"{name} {len(nodes)} {len(walls)}")
    text += [f"{x!r} {y!r}" for x, y in nodes]
    text += [f"{a} {b} {ta!r} {tb!r}" for a, b, ta, tb in walls]
print()
print(subprocess.run([DRIVER], input="\n".join(text) + "\n", capture_output=True, text=True, check=True).stdout,
      end="")
