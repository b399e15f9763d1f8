"""Justification of the action set D1 on the reference section R1 (rc_sections.py): 4 G, 1 P and
12 Q actions, each with its own axial force, in the groups service x {elu, els_char, els_freq,
els_qp} and accidentelle x elu_accidentel, which give 156 ULS and 624 SLS combinations, with
n_points 24; and a beam set D2 of the same shape with every axial force 0 (whose ULS diagrams are
all the same one). Run with the pool limited by the CPU affinity (taskset) to 1 and 8 CPUs.

Printed: the total time, the time per ULS and per SLS combination, at 1 CPU the ratio of the time
per ULS combination to one 24-point diagram at the same axial force, and the speed-up at 8 CPUs
beside the machine's own speed-ups from the pool calibration loops (bench/pool_calibration.hpp):
S_hw(8) from latency-bound square-root chains and S_work(8) from independent section integrations.
Targets (8-vCPU machine): D1 <= 0.3 s wall with 8 CPUs; that ratio <= 1.15; <= 0.1 ms per SLS
combination; speed-up >= 0.85 S_hw(8) (the combinations are spread over the pool).

    PYTHONPATH=build/dev/python python3 bench/rc_justify.py
"""

import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rc_sections  # noqa: E402

GROUPS = [("service", "elu"), ("service", "els_char"), ("service", "els_freq"), ("service", "els_qp"),
          ("accidentelle", "elu_accidentel")]


def deck(tx, axial=True, groups=GROUPS):
    """D1 (axial forces on) or D2 (every axial force 0), restricted to `groups`."""
    s = tx.Sollicitation("D1" if axial else "D2", frame="section")
    for situation, limit_state in groups:
        for k in range(4):
            s.add_action("G", n=-(6e5 + 1e5 * k) * axial, m_x=8e7 + 1e7 * k, m_y=2e7, situation=situation,
                         limit_state=limit_state, label=f"g{k}")
        s.add_action("P", n=-4e5 * axial, m_x=-2e7, situation=situation, limit_state=limit_state, label="p")
        for k in range(12):
            s.add_action("Q", n=-(2e4 + 1e4 * k) * axial, m_x=1.5e7 + 2e6 * k, m_y=4e6 * (k % 3 - 1),
                         situation=situation, limit_state=limit_state, label=f"q{k}")
    return s


def median_time(fn, runs=5):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        fn()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def child():
    from tavrix import _tavrix as tx

    section, _ = rc_sections.build("R1")
    uls = [g for g in GROUPS if g[1].startswith("elu")]
    sls = [g for g in GROUPS if g[1].startswith("els")]
    out = {}
    for name, axial in (("D1", True), ("D2", False)):
        full, only_uls, only_sls = deck(tx, axial), deck(tx, axial, uls), deck(tx, axial, sls)
        n_uls, n_sls = len(only_uls.combine()), len(only_sls.combine())
        out[name] = (median_time(lambda: section.justify(full)), median_time(lambda: section.justify(only_uls)),
                     median_time(lambda: section.justify(only_sls)), n_uls, n_sls)
    # One 24-point diagram at the mean axial force of D1's ULS combinations.
    ns = [c.n for c in deck(tx, True, uls).combine()]
    n_mean = sum(ns) / len(ns)
    diagram = median_time(lambda: section.biaxial(n_mean, 24), runs=15)
    print(repr((out, diagram)))


def main():
    root = rc_sections.ROOT
    calib = rc_sections.driver("bench_pool_calibration")
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join(filter(None, [os.path.join(root, "build", "dev", "python"),
                                                      env.get("PYTHONPATH")]))
    results = {}
    for k in (1, 8):
        if k > os.cpu_count():
            continue
        cpus = rc_sections.cpu_list(k)
        text = rc_sections.as_text("R1") + "end R1\n"
        calib_out = subprocess.run(["taskset", "-c", cpus, calib], input=text, capture_output=True, text=True,
                                   check=True).stdout
        hw = {line.split()[0]: float(line.split()[1]) for line in calib_out.splitlines()}
        out = subprocess.run(["taskset", "-c", cpus, sys.executable, "-P", __file__, "--child"], env=env,
                             capture_output=True, text=True, check=True).stdout
        results[k] = (hw, eval(out))
    hw1, (one, diagram1) = results[1]
    print(f"{'set':<4} {'cpus':>4} {'total s':>8} {'ULS ms/comb':>12} {'SLS ms/comb':>12} {'ULS/diagram':>12} "
          f"{'S(k)':>6} {'S_hw(k)':>8} {'S_work(k)':>10}")
    for k, (hw, (sets, _)) in results.items():
        for name, (total, t_uls, t_sls, n_uls, n_sls) in sets.items():
            per_uls, per_sls = t_uls / n_uls, t_sls / n_sls
            ratio = f"{per_uls / diagram1:>12.3f}" if k == 1 else f"{'':>12}"
            speed = one[name][0] / total
            print(f"{name:<4} {k:>4} {total:>8.3f} {per_uls * 1e3:>12.3f} {per_sls * 1e3:>12.4f} {ratio} "
                  f"{speed:>6.2f} {hw1['latency'] / hw['latency']:>8.2f} {hw1['work'] / hw['work']:>10.2f}")


if __name__ == "__main__":
    child() if "--child" in sys.argv else main()
