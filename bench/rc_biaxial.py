"""The biaxial diagram of the reference sections R1 and R2 at n = 0 and n = -0.4 N_Rd, 48 and 24
points, with the pool limited by the process CPU affinity (taskset, which oneTBB honours) to 1, 2,
4 and 8 CPUs. For each CPU count two pure-compute calibration loops on the pool give the machine's
own speed-up (bench/pool_calibration.hpp): S_hw(k) from latency-bound square-root chains, and
S_work(k) from independent section integrations, the diagram's inner work, which on a machine whose
CPUs share execution units scales less than the chains do. The diagram's speed-up S(k) is set
beside both. Medians of repeated runs.
Targets (8-vCPU machine): 48-point diagram of R1 <= 2 ms and of R2 <= 4 ms with 8 CPUs;
S(k) >= 0.9 S_hw(k) for 48 points and >= 0.8 S_hw(k) for 24; with 1 CPU within 5 % of a plain
loop over the orientations.

    python3 bench/rc_biaxial.py
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rc_sections  # noqa: E402

names = ["R1", "R2"]
text = "".join(rc_sections.as_text(n) + f"end {n}\n" for n in names)
driver = rc_sections.driver("bench_rc_biaxial")
cpus = [k for k in (1, 2, 4, 8) if k <= os.cpu_count()]

runs = {}
for k in cpus:
    out = subprocess.run(["taskset", "-c", rc_sections.cpu_list(k), driver], input=text, text=True, capture_output=True,
                         check=True).stdout
    calib, diagrams, loops = {}, {}, {}
    for line in out.splitlines():
        parts = line.split()
        if parts[0] in ("calib", "calib_work"):
            calib[parts[0]] = float(parts[1])
        elif parts[0] in ("diagram", "loop"):
            key = (parts[1], float(parts[2]), int(parts[3]))
            (diagrams if parts[0] == "diagram" else loops)[key] = float(parts[4])
    runs[k] = (calib, diagrams, loops)

calib1 = runs[1][0]
print(f"{'sec':<4} {'n kN':>9} {'pts':>4} {'cpus':>5} {'time ms':>9} {'us/point':>9} {'S(k)':>6} {'S_hw(k)':>8} "
      f"{'S/S_hw':>7} {'S_work':>7} {'S/S_work':>9} {'1cpu/loop':>10}")
for key in runs[1][1]:
    name, n, points = key
    t1 = runs[1][1][key]
    for k in cpus:
        calib, diagrams, loops = runs[k]
        t = diagrams[key]
        s, s_hw, s_work = t1 / t, calib1["calib"] / calib["calib"], calib1["calib_work"] / calib["calib_work"]
        loop_ratio = f"{t / loops[key]:>10.3f}" if k == 1 else ""
        print(f"{name:<4} {n / 1e3:>9.1f} {points:>4} {k:>5} {t * 1e3:>9.3f} {t / points * 1e6:>9.1f} {s:>6.2f} "
              f"{s_hw:>8.2f} {s / s_hw:>7.2f} {s_work:>7.2f} {s / s_work:>9.2f} {loop_ratio}")
