"""The section response curves and prestress losses of the reference sections (bench/rc_sections.py).

Curves and diagrams, timed by the C++ driver bench_rc_curves under taskset with 1, 2, 4 and 8
CPUs (oneTBB honours the process affinity), each diagram on the pool and serially in the same
process (a one-thread arena); the pool calibration loops give the machine's own speed-up S_hw(k)
(see bench/rc_biaxial.py); every engine timing is the least of three rounds. The Python calls are
timed as well, with the interpreter's overhead.
Targets (8-vCPU machine):
  moment_curvature(steps=40) on R1                  <= 12 ms
  30-point plastic diagram on R1                    <= 0.15 ms, and pooled not slower than serial
  120-point bounded-strain diagram on R1, 8 CPUs    <= 0.3 ms (about 0.5-0.6 ms serial)
  1000-point plastic diagram on R2                  speed-up S(8) >= 0.85 S_hw(8)
  prestress_losses on P1 (governing tendon at 10 000 days, one CPU)  <= 0.5 ms

    python3 bench/rc_curves.py
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rc_sections  # noqa: E402


def _driver_runs(names, cpus, rounds=3):
    """{k: (calibration, {(target, section): (pooled, serial)})} of the driver under taskset, each
    time the least over `rounds` runs (the CPU counts taken in turn within a round), which keeps
    what other processes on the machine take from a run out of the comparison as far as it can."""
    text = "".join(rc_sections.as_text(n) + f"end {n}\n" for n in names)
    driver = rc_sections.driver("bench_rc_curves")
    runs = {k: ({}, {}) for k in cpus}
    for _ in range(rounds):
        for k in cpus:
            out = subprocess.run(["taskset", "-c", rc_sections.cpu_list(k), driver], input=text, text=True,
                                 capture_output=True, check=True).stdout
            calib, timings = runs[k]
            for line in out.splitlines():
                parts = line.split()
                if parts[0] in ("calib", "calib_work"):
                    calib[parts[0]] = min(calib.get(parts[0], float("inf")), float(parts[1]))
                else:
                    key, new = (parts[0], parts[1]), (float(parts[2]), float(parts[3]))
                    old = timings.get(key, (float("inf"), float("inf")))
                    timings[key] = (min(old[0], new[0]), min(old[1], new[1]))
    return runs


def curves_and_diagrams():
    """Moment-curvature and the two N-M diagrams: engine timings per CPU count, the speed-up of the
    1000-point diagram against S_hw, and the Python calls on all CPUs."""
    cpus = [k for k in (1, 2, 4, 8) if k <= os.cpu_count()]
    runs = _driver_runs(["R1", "R2"], cpus)
    calib1 = runs[1][0]
    print("Engine (ms; pooled / serial in one process; S(k) = pooled t(1) / pooled t(k))")
    print(f"{'target':<11} {'sec':<4} {'cpus':>5} {'pooled':>9} {'serial':>9} {'pool/ser':>9} {'S(k)':>6} "
          f"{'S_hw(k)':>8} {'S/S_hw':>7} {'S_work':>7}")
    for key in runs[1][1]:
        target, name = key
        t1 = runs[1][1][key][0]
        for k in cpus:
            calib, timings = runs[k]
            pooled, serial = timings[key]
            s, s_hw = t1 / pooled, calib1["calib"] / calib["calib"]
            s_work = calib1["calib_work"] / calib["calib_work"]
            print(f"{target:<11} {name:<4} {k:>5} {pooled * 1e3:>9.4f} {serial * 1e3:>9.4f} {pooled / serial:>9.3f} "
                  f"{s:>6.2f} {s_hw:>8.2f} {s / s_hw:>7.2f} {s_work:>7.2f}")

    r1, _ = rc_sections.build("R1")
    r2, _ = rc_sections.build("R2")
    print("\nPython calls, all CPUs (best mean per call, ms)")
    for label, fn, reps in [
        ("R1 moment_curvature(steps=40)", lambda: r1.moment_curvature(steps=40), 20),
        ("R1 moment_interaction()  30 pts", lambda: r1.moment_interaction(), 500),
        ("R1 bounded_strain_interaction() 120", lambda: r1.bounded_strain_interaction(), 300),
        ("R2 moment_interaction(n_points=1000)", lambda: r2.moment_interaction(n_points=1000), 20),
    ]:
        print(f"  {label:<38} {rc_sections.best_per_call(fn, reps=reps) * 1e3:>9.4f}")


def bench_prestress_losses():
    from tavrix import _tavrix as tx

    s, state = rc_sections.build("P1")
    td = tx.TimeDependent(rc_sections.SECTIONS["P1"]["f_ck"], rh=70.0, h0=2 * 400 * 900 / (2 * (400 + 900)))
    sustained = (0.0, -4.0e8, 0.0)  # a sagging 400 kN.m about the section's x axis
    calls = {
        "prestress_losses": lambda: s.prestress_losses(state, td, 10000.0, sustained=sustained),
        "prestress_losses (prestress only)": lambda: s.prestress_losses(state, td, 10000.0),
    }
    print(f"\n{'sec':<4} {'call':<36} {'python us':>10} {'<= 500 us':>9}   (one CPU)")
    mask = os.sched_getaffinity(0)
    os.sched_setaffinity(0, {os.cpu_count() - 1})  # serial work: timed on one CPU, as the other benches
    try:
        for what, fn in calls.items():
            us = rc_sections.best_per_call(fn, reps=500, rounds=7) * 1e6
            print(f"{'P1':<4} {what:<36} {us:>10.2f} {'yes' if us <= 500 else 'NO':>9}")
    finally:
        os.sched_setaffinity(0, mask)


if __name__ == "__main__":
    curves_and_diagrams()
    bench_prestress_losses()
