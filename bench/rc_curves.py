"""Section response curves and prestress losses of the reference sections, timed from Python.

    python3 bench/rc_curves.py

prestress_losses: the governing tendon's losses of P1 at 10 000 days (two uncracked stress
readings, prestress alone and with a sustained quasi-permanent moment), target <= 0.5 ms per call.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rc_sections  # noqa: E402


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
    bench_prestress_losses()
