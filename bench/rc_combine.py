"""Time of Sollicitation.combine from Python for action sets that give 1 000 combinations (the
target is 1 ms per call), with sizing_targets beside it, and the cost per combination as the set
grows, which should stay flat (the enumeration is linear in its output)."""

import statistics
import time

from tavrix._tavrix import Sollicitation


def median_per_call(fn, rounds, repeats=7):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        for _ in range(rounds):
            fn()
        times.append((time.perf_counter() - start) / rounds)
    return statistics.median(times)


def action_set(limit_state, n_g, n_p, n_q):
    s = Sollicitation("bench")
    for i in range(n_g):
        s.add_action("G", n=-1000.0 * (i + 1), m_x=2e6, m_y=-1e5, limit_state=limit_state, label=f"g{i}")
    for i in range(n_p):
        s.add_action("P", n=-3e6, m_x=-4e8, limit_state=limit_state, rho=0.1, label=f"p{i}")
    for i in range(n_q):
        s.add_action("Q", n=-500.0, m_x=1e6 * (i + 1), limit_state=limit_state, label=f"q{i}")
    return s


# (G variants) x (P variants) x (1 + Q) = 1 000 in each.
SETS = {
    "elu: 10 G x 1 P x (1 + 49 Q)": action_set("elu", 10, 1, 49),
    "els_char: 5 G x 1 P x (1 + 49 Q)": action_set("els_char", 5, 1, 49),
    "els_qp: 1 G x 0 P x (1 + 499 Q)": action_set("els_qp", 1, 0, 499),
}

print(f"{'set (1 000 combinations each)':36s} {'combine ms':>11s} {'sizing_targets ms':>18s}")
for name, s in SETS.items():
    assert len(s.combine()) == 1000
    print(f"{name:36s} {median_per_call(s.combine, 200) * 1e3:11.3f} "
          f"{median_per_call(s.sizing_targets, 200) * 1e3:18.3f}")

print()
print(f"{'elu, 10 G x 1 P x (1 + q) Q':36s} {'combinations':>12s} {'ms per call':>12s} {'ns per combination':>19s}")
for q in (9, 99, 999, 9999):
    s = action_set("elu", 10, 1, q)
    count = 20 * (1 + q)
    t = median_per_call(s.combine, max(3, 200_000 // count))
    print(f"{'':36s} {count:12d} {t * 1e3:12.3f} {t / count * 1e9:19.1f}")
