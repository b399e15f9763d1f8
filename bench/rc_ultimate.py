"""Ultimate bending of the reference sections R1 and R2 at n = 0 and n = -0.3 N_Rd, theta = 0
and 0.3 rad: the time per engine call, the integrations per call, the ratio of the call time to
(integrations x one integration), and the extra time of the same call made from Python.
Targets on one core: R1 <= 0.3 ms and R2 <= 0.6 ms per solve in domain B (at most twice that
when pivot A governs); ratio <= 1.2; from Python at most 5 us more than the engine call.

    python3 bench/rc_ultimate.py
"""

import io
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rc_sections  # noqa: E402

names = ["R1", "R2"]
text = "".join(rc_sections.as_text(n) + f"end {n}\n" for n in names)
out = subprocess.run([rc_sections.driver("bench_rc_ultimate")], input=text, text=True, capture_output=True, check=True)
engine = []
for line in io.StringIO(out.stdout):
    if line.startswith("engine "):
        _, name, n, theta, us = line.split()
        engine.append((name, float(n), float(theta), float(us)))
    else:
        sys.stdout.write(line)


def best_per_call(fn, reps=200, rounds=5):
    best = float("inf")
    for _ in range(rounds):
        start = time.perf_counter()
        for _ in range(reps):
            fn()
        best = min(best, (time.perf_counter() - start) / reps)
    return best


built = {n: rc_sections.build(n)[0] for n in names}
if not hasattr(built["R1"], "ultimate_bending"):
    sys.exit(0)
print(f"\n{'sec':<4} {'n kN':>10} {'theta':>6} {'engine us':>10} {'python us':>10} {'extra us':>9}")
for name, n, theta, us in engine:
    s = built[name]
    py = best_per_call(lambda: s.ultimate_bending(theta, n)) * 1e6
    print(f"{name:<4} {n / 1e3:>10.1f} {theta:>6.2f} {us:>10.2f} {py:>10.2f} {py - us:>9.2f}")
