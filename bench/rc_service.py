"""Service readings and checks of the reference sections R1, R2 and P1 under one cracking service
moment (about 0.12 f_ck b h^2 / 6 with a small compression): the time per engine call and the
Newton updates of elastic_cracked_stress, sls_stress and crack_width_section (and, for P1, the
prestressed cracked reading), then the crack width under two tensions that compress no fibre
(at the bars' centroid, and h / 16 above it), then the same calls made from Python. Target on one
core: each <= 0.1 ms per call.

    python3 bench/rc_service.py
"""

import io
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rc_sections  # noqa: E402

names = ["R1", "R2", "P1"]
text = "".join(rc_sections.as_text(n) + f"end {n}\n" for n in names)
out = subprocess.run([rc_sections.driver("bench_rc_service")], input=text, text=True, capture_output=True, check=True)
engine = {}
for line in io.StringIO(out.stdout):
    if line.startswith("engine "):
        words = line.split()
        engine[(words[1], " ".join(words[2:-1]))] = float(words[-1])
    else:
        sys.stdout.write(line)


def effort(d):
    """The driver's effort in user order (n, m_x, m_y)."""
    xs = [x for x, _ in d["outer"]]
    ys = [y for _, y in d["outer"]]
    b, h = max(xs) - min(xs), max(ys) - min(ys)
    return -0.02 * d["f_ck"] * b * h, -0.12 * d["f_ck"] * b * h * h / 6.0, 0.0


def tension(d, lift):
    """A tension straining the bars at about 250 MPa on average, at their centroid moved up by
    `lift` times the depth, in user order (n, m_x, m_y)."""
    ys = [y for _, y in d["outer"]]
    a_s = sum(a for _, _, a in d["bars"])
    x = sum(a * bx for bx, _, a in d["bars"]) / a_s
    y = sum(a * by for _, by, a in d["bars"]) / a_s + lift * (max(ys) - min(ys))
    n = 250.0 * a_s
    return n, n * y, n * x


print(f"\n{'sec':<4} {'call':<40} {'engine us':>10} {'python us':>10} {'<= 100 us':>9}")
for name in names:
    s, state = rc_sections.build(name)
    n, m_x, m_y = effort(rc_sections.SECTIONS[name])
    calls = {
        "elastic_cracked_stress": lambda: s.elastic_cracked_stress(n, m_x, m_y),
        "sls_stress": lambda: s.sls_stress(n, m_x, m_y),
        "crack_width_section": lambda: s.crack_width_section(n, m_x, m_y),
    }
    for what, lift in (("crack_width_section (tension)", 0.0), ("crack_width_section (eccentric tension)", 1 / 16)):
        pull = tension(rc_sections.SECTIONS[name], lift)
        calls[what] = lambda pull=pull: s.crack_width_section(*pull)
    if state is not None:
        calls["elastic_cracked_stress (prestress)"] = lambda: s.elastic_cracked_stress(n, m_x, m_y, prestress=state)
    for what, fn in calls.items():
        py = rc_sections.best_per_call(fn, reps=500, rounds=7) * 1e6
        eng = engine.get((name, what), float("nan"))
        print(f"{name:<4} {what:<40} {eng:>10.2f} {py:>10.2f} {'yes' if max(py, eng) <= 100 else 'NO':>9}")
