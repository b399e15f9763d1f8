"""The EN 1992 checks of ConcreteSection on the reference sections R1 and P1 (rc_sections.py),
timed per call from Python on one CPU (the script re-runs itself under taskset). Each check has a
timing function of its own, which returns (label, seconds per call, target in ms) rows.

Targets on one core: `shear`, the costliest (257 region queries for the web width), <= 3 ms;
`principal_tensile`, `cover_zone`, `fatigue` and `brittle_failure` <= 0.5 ms. For P1 the
prestressed variants are timed beside the plain ones; the service checks take the service effort
of rc_service.py (a cracking moment, about 0.12 f_ck b h^2 / 6, with a small compression) and,
for R1, which has no tendons, an empty prestress state.

    PYTHONPATH=build/dev/python python3 bench/rc_checks.py
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rc_sections  # noqa: E402

NAMES = ["R1", "P1"]


def per_call(call):
    return rc_sections.best_per_call(call, reps=300, rounds=7)


def time_shear(name, section, state):
    """`shear` with links, a moment and a compression (every leg of the verdict computed)."""
    rows = [(f"{name} shear", per_call(lambda: section.shear(3e5, n_ed=-2e5, asw_s=0.5, m_ed=1e8)), 3.0)]
    if state is not None:
        rows.append((f"{name} shear_prestressed", per_call(
            lambda: section.shear_prestressed(3e5, state, n_ed=-2e5, asw_s=0.5, m_ed=1e8)), 3.0))
    return rows


def time_principal_tensile(name, section, state):
    rows = [(f"{name} principal_tensile", per_call(lambda: section.principal_tensile(3e5, n_ed=-2e5)), 0.5)]
    if state is not None:
        rows.append((f"{name} principal_tensile_prestressed", per_call(
            lambda: section.principal_tensile_prestressed(3e5, state, n_ed=-2e5)), 0.5))
    return rows


def service_effort(name):
    """The service effort in user order (n, m_x, m_y), as rc_service.py takes it."""
    d = rc_sections.SECTIONS[name]
    xs = [x for x, _ in d["outer"]]
    ys = [y for _, y in d["outer"]]
    b, h = max(xs) - min(xs), max(ys) - min(ys)
    return -0.02 * d["f_ck"] * b * h, -0.12 * d["f_ck"] * b * h * h / 6.0, 0.0


def state_or_empty(state):
    from tavrix import _tavrix as tx

    return state if state is not None else tx.PrestressState(0)


def time_cover_zone(name, section, state):
    """The uncracked prestressed reading and the contour sampling, limit 0 in the zone."""
    n, m_x, m_y = service_effort(name)
    st = state_or_empty(state)
    return [(f"{name} cover_zone", per_call(lambda: section.cover_zone(n, m_x, m_y, st)), 0.5)]


def time_fatigue(name, section, state):
    """The uncracked reading (prestressed for P1) and its legs, both directions."""
    n, m_x, m_y = service_effort(name)
    st = state_or_empty(state)
    return [(f"{name} fatigue", per_call(lambda: section.fatigue(n, m_x, m_y, st, "tous")), 0.5)]


def time_brittle_failure(name, section, state):
    """The cracking moment and one ultimate bending at theta 0, n 0 (no effort taken)."""
    st = state_or_empty(state)
    return [(f"{name} brittle_failure", per_call(lambda: section.brittle_failure(st)), 0.5)]


TIMINGS = [time_shear, time_principal_tensile, time_cover_zone, time_fatigue, time_brittle_failure]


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
    cpus = rc_sections.cpu_list(1)
    print(f"one CPU ({cpus})")
    out = subprocess.run(["taskset", "-c", cpus, sys.executable, "-P", os.path.abspath(__file__), "--child"],
                         env=env, capture_output=True, text=True, check=True)
    sys.stdout.write(out.stdout)


if __name__ == "__main__":
    child() if "--child" in sys.argv else main()
