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

    python3 bench/rc_sizing.py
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
text = rc_sections.as_text("R1") + "end R1\n"
out = subprocess.run(["taskset", "-c", cpu, rc_sections.driver("bench_rc_sizing")], input=text, text=True,
                     capture_output=True, check=True)
sys.stdout.write(out.stdout)
os.sched_setaffinity(0, {int(cpu.split("-")[0])})

from tavrix import _tavrix as tx  # noqa: E402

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
