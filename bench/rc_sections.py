"""The reference sections of every concrete benchmark, defined once.

R1  a 500 x 800 mm column, C30/37 parabola-rectangle, 40 bars of 20 mm B500B spread evenly round
    the perimeter at 50 mm from the faces;
R2  a 1000 mm circular column drawn as a 64-gon, C40/50, 40 bars of 25 mm on a radius of 430 mm;
P1  a 400 x 900 mm beam, C40/50, six bonded strands of 150 mm2 (1860 MPa, class 2) 100 mm above
    the soffit and 20 bars of 16 mm (ten 50 mm above the soffit, ten 50 mm below the top), with a
    prestress state of 1200 MPa.

Each section is centred on the coordinate origin. A section is plain data here (`SECTIONS`);
`build` makes the Python ConcreteSection and `as_text` the description the C++ drivers of the
benchmarks read on standard input (one record per line: "concrete f_ck", "outer x y x y ...",
"bar x y area f_yk", "tendon x y area f_p01k f_pk", "prestress sigma").
"""

import math
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def _perimeter_points(w, h, count):
    """`count` points evenly spaced by arc length round the w x h rectangle centred at 0."""
    corners = [(-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h / 2), (-w / 2, h / 2)]
    total = 2 * (w + h)
    points = []
    for k in range(count):
        s = total * k / count
        for i in range(4):
            (x0, y0), (x1, y1) = corners[i], corners[(i + 1) % 4]
            edge = math.hypot(x1 - x0, y1 - y0)
            if s <= edge:
                t = s / edge
                points.append((x0 + t * (x1 - x0), y0 + t * (y1 - y0)))
                break
            s -= edge
    return points


def _circle(radius, count):
    return [(radius * math.cos(2 * math.pi * k / count), radius * math.sin(2 * math.pi * k / count))
            for k in range(count)]


def _rect(w, h):
    return [(-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h / 2), (-w / 2, h / 2)]


SECTIONS = {
    "R1": dict(f_ck=30.0, outer=_rect(500, 800),
               bars=[(x, y, math.pi * 20**2 / 4) for x, y in _perimeter_points(400, 700, 40)]),
    "R2": dict(f_ck=40.0, outer=_circle(500, 64),
               bars=[(x, y, math.pi * 25**2 / 4) for x, y in _circle(430, 40)]),
    "P1": dict(f_ck=40.0, outer=_rect(400, 900),
               bars=[(-150 + 300 * k / 9, y, math.pi * 16**2 / 4) for y in (-400.0, 400.0) for k in range(10)],
               tendons=[(-125 + 250 * k / 5, -350.0, 150.0) for k in range(6)],
               prestress=1200.0),
}

F_YK = 500.0
F_P01K, F_PK = 1600.0, 1860.0


def build(name):
    """The Python ConcreteSection of a reference section, and its prestress state or None."""
    from tavrix import _tavrix as tx

    d = SECTIONS[name]
    s = tx.ConcreteSection(d["outer"], tx.ConcreteMaterial.eurocode(d["f_ck"]))
    steel = tx.SteelMaterial.eurocode(F_YK, ductility="B")
    for x, y, area in d["bars"]:
        s.add_bar(x, y, area, steel)
    strand = tx.StrandMaterial.eurocode(F_P01K, F_PK)
    for x, y, area in d.get("tendons", []):
        s.add_tendon(x, y, area, strand)
    state = None
    if "prestress" in d and hasattr(tx, "PrestressState"):
        state = tx.PrestressState.uniform(len(d["tendons"]), d["prestress"], 1.0)  # bonded: full overstress
    return s, state


def as_text(name):
    d = SECTIONS[name]
    lines = [f"concrete {d['f_ck']!r}", "outer " + " ".join(f"{x!r} {y!r}" for x, y in d["outer"])]
    lines += [f"bar {x!r} {y!r} {a!r} {F_YK!r}" for x, y, a in d["bars"]]
    lines += [f"tendon {x!r} {y!r} {a!r} {F_P01K!r} {F_PK!r}" for x, y, a in d.get("tendons", [])]
    if "prestress" in d:
        lines.append(f"prestress {d['prestress']!r}")
    return "\n".join(lines) + "\n"


def cpu_list(k):
    """The last k CPUs, as taskset writes them: the first CPU of a machine also serves most of
    its interrupts, which makes one-CPU timings on it erratic."""
    last = os.cpu_count() - 1
    return f"{last - k + 1}-{last}"


def driver(target):
    """Builds the C++ benchmark driver `target` in the dev build and returns its path."""
    subprocess.run(["cmake", "--preset", "dev"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "dev", "--target", target], cwd=ROOT, check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(ROOT, "build", "dev", "bench", target)


def run_driver(target, names, *args):
    """Runs a driver with the named sections on its standard input, one after the other
    (separated by a line "end NAME"), and prints what it prints."""
    text = "".join(as_text(n) + f"end {n}\n" for n in names)
    out = subprocess.run([driver(target), *map(str, args)], input=text, text=True, capture_output=True)
    sys.stdout.write(out.stdout)
    if out.returncode != 0:
        sys.stderr.write(out.stderr)
        sys.exit(out.returncode)


def best_per_call(fn, reps=200, rounds=5):
    """The best over `rounds` of the mean time of `reps` calls of `fn`, in seconds."""
    best = float("inf")
    for _ in range(rounds):
        start = time.perf_counter()
        for _ in range(reps):
            fn()
        best = min(best, (time.perf_counter() - start) / reps)
    return best
