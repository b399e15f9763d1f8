"""The EN 1992 checks of the reference sections R1 and P1 (rc_sections.py), timed per call from
Python on one CPU (the script re-runs itself under taskset): each check has a timing function of
its own, which returns (label, seconds per call, target in ms) rows.

Targets on one core: `shear`, the costliest (257 region queries for the web width), <= 3 ms;
`principal_tensile` <= 0.5 ms. For P1 the prestressed variants are timed beside the plain ones.

    PYTHONPATH=build/dev/python python3 bench/rc_checks.py
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rc_sections  # noqa: E402

NAMES = ["R1", "P1"]


def time_shear(name, section, state):
    """`shear` with links, a moment and a compression (every leg of the verdict computed)."""
    rows = [(f"{name} shear", rc_sections.best_per_call(
        lambda: section.shear(3e5, n_ed=-2e5, asw_s=0.5, m_ed=1e8), reps=300, rounds=7), 3.0)]
    if state is not None:
        rows.append((f"{name} shear_prestressed", rc_sections.best_per_call(
            lambda: section.shear_prestressed(3e5, state, n_ed=-2e5, asw_s=0.5, m_ed=1e8), reps=300, rounds=7), 3.0))
    return rows


def time_principal_tensile(name, section, state):
    rows = [(f"{name} principal_tensile", rc_sections.best_per_call(
        lambda: section.principal_tensile(3e5, n_ed=-2e5), reps=300, rounds=7), 0.5)]
    if state is not None:
        rows.append((f"{name} principal_tensile_prestressed", rc_sections.best_per_call(
            lambda: section.principal_tensile_prestressed(3e5, state, n_ed=-2e5), reps=300, rounds=7), 0.5))
    return rows


TIMINGS = [time_shear, time_principal_tensile]


def child():
    rows = []
    for name in NAMES:
        section, state = rc_sections.build(name)
        for timing in TIMINGS:
            rows += timing(name, section, state)
    print(f"{'call':<36} {'ms/call':>9} {'target ms':>10} {'met':>4}")
    for label, seconds, target in rows:
        ms = seconds * 1e3
        print(f"{label:<36} {ms:>9.4f} {target:>10.1f} {'yes' if ms <= target else 'NO':>4}")


def main():
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join(filter(None, [os.path.join(rc_sections.ROOT, "build", "dev", "python"),
                                                      env.get("PYTHONPATH")]))
    out = subprocess.run(["taskset", "-c", rc_sections.cpu_list(1), sys.executable, "-P", __file__, "--child"],
                         env=env, capture_output=True, text=True, check=True)
    sys.stdout.write(out.stdout)


if __name__ == "__main__":
    child() if "--child" in sys.argv else main()
