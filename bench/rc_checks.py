"""The EN 1992 limit-state checks of ConcreteSection on the reference sections R1 and P1
(rc_sections.py), called from Python on one CPU (taskset): the time per call of each check,
each measured by a function of its own, under the service effort of rc_service.py (a cracking
moment, about 0.12 f_ck b h^2 / 6, with a small compression) and, for P1, its prestress state
(R1 has no tendons and takes an empty state where a state is required). Target on one core:
each <= 0.5 ms per call.

    PYTHONPATH=build/dev/python python3 bench/rc_checks.py
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rc_sections  # noqa: E402

NAMES = ["R1", "P1"]


def effort(d):
    """The service effort in user order (n, m_x, m_y), as rc_service.py takes it."""
    xs = [x for x, _ in d["outer"]]
    ys = [y for _, y in d["outer"]]
    b, h = max(xs) - min(xs), max(ys) - min(ys)
    return -0.02 * d["f_ck"] * b * h, -0.12 * d["f_ck"] * b * h * h / 6.0, 0.0


def time_cover_zone(s, state, n, m_x, m_y):
    """The uncracked prestressed reading and the contour sampling, limit 0 in the zone."""
    return rc_sections.best_per_call(lambda: s.cover_zone(n, m_x, m_y, state), reps=500, rounds=7)


def time_fatigue(s, state, n, m_x, m_y):
    """The uncracked reading (prestressed for P1) and its legs, both directions."""
    return rc_sections.best_per_call(lambda: s.fatigue(n, m_x, m_y, state, "tous"), reps=500, rounds=7)


def time_brittle_failure(s, state, n, m_x, m_y):
    """The cracking moment and one ultimate bending at theta 0, n 0 (no effort taken)."""
    return rc_sections.best_per_call(lambda: s.brittle_failure(state), reps=500, rounds=7)


TIMED = {
    "cover_zone": (time_cover_zone, 0.5e-3),
    "fatigue": (time_fatigue, 0.5e-3),
    "brittle_failure": (time_brittle_failure, 0.5e-3),
}


def child():
    from tavrix import _tavrix as tx

    out = {}
    for name in NAMES:
        s, state = rc_sections.build(name)
        if state is None:
            state = tx.PrestressState(0)
        n, m_x, m_y = effort(rc_sections.SECTIONS[name])
        for what, (timer, _) in TIMED.items():
            out[(name, what)] = timer(s, state, n, m_x, m_y)
    print(repr(out))


def main():
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join(filter(None, [os.path.join(rc_sections.ROOT, "build", "dev", "python"),
                                                      env.get("PYTHONPATH")]))
    cpus = rc_sections.cpu_list(1)
    out = subprocess.run(["taskset", "-c", cpus, sys.executable, "-P", os.path.abspath(__file__), "--child"],
                         env=env, capture_output=True, text=True, check=True).stdout
    times = eval(out)
    print(f"one CPU ({cpus})")
    print(f"{'sec':<4} {'call':<20} {'us/call':>10} {'target us':>10} {'ok':>4}")
    for (name, what), t in times.items():
        target = TIMED[what][1]
        print(f"{name:<4} {what:<20} {t * 1e6:>10.1f} {target * 1e6:>10.0f} {'yes' if t <= target else 'NO':>4}")


if __name__ == "__main__":
    child() if "--child" in sys.argv else main()
