"""Timings of the geometry operations on large rings, and how they grow with the number of points,
by section.

    PYTHONPATH=build/dev/python python3 -P bench/geometry_ops.py [section ...]   (default: all)

Sections:
- offset: `Geometry.offset_perimeter` (64 segments per turn), shrinking and growing by 10 mm, of a
  circle of radius 1000 mm and of a wavy outline r(t) = 1000 + 50 sin(40 t), whose vertices turn
  both ways, at 25 000 to 400 000 points. The circle growing has no corner that closes and keeps
  Clipper's one closed offset; the others go through the band of the boundary
  (core/src/ops/offset.hpp). Best of 3 runs, but a single run where the first takes more than 5 s.
  The growth exponent between two sizes is log(t2 / t1) / log(n2 / n1): 1 is linear, 2 quadratic;
  the target from 50 000 to 400 000 points is at most 1.2.
- boolean: union, difference, intersection and xor of two circles of n points (radius 1000, centres
  500 apart) at n = 1e3, 1e4, 1e5, 1e6. The total through the Python module (best of several runs
  below 1e6, one at 1e6), then the time split over the passes, from bench/boolean_passes.cpp in a
  build configured with -DTAVRIX_PASS_TIMES=ON (build/passes, configured and built here), and the
  ratio of the passes around Clipper's sweep to the sweep itself, and the longest stretch between two
  polls of the Stop outside the sweep. Targets: that ratio at most 1, that stretch about 0.1 s at most.
"""

import math
import os
import subprocess
import sys
import time
import timeit

import tavrix._tavrix as m

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OFFSET_SIZES = [25_000, 50_000, 100_000, 200_000, 400_000]
SIZES = [1000, 10000, 100000, 1000000]
OPS = ["union", "difference", "intersection", "xor"]


def best_of(f, runs, single=math.inf):
    """The shortest of `runs` runs of f, or the first alone when it took more than `single` s."""
    best = math.inf
    for _ in range(runs):
        t = time.perf_counter()
        f()
        best = min(best, time.perf_counter() - t)
        if best > single:
            break
    return best


def circle_geometry(n, r=1000.0):
    return m.Geometry([[(r * math.cos(2 * math.pi * k / n), r * math.sin(2 * math.pi * k / n)) for k in range(n)]])


def wavy(n, r=1000.0, wave=50.0, waves=40):
    def radius(t):
        return r + wave * math.sin(waves * t)

    return m.Geometry([[(radius(2 * math.pi * k / n) * math.cos(2 * math.pi * k / n),
                         radius(2 * math.pi * k / n) * math.sin(2 * math.pi * k / n)) for k in range(n)]])


def exponent(n1, t1, n2, t2):
    return math.log(t2 / t1) / math.log(n2 / n1)


def offset_section(max_points=400_000, runs=3, single=5.0):
    """The offset timings: one line per size and case, with the growth exponent from the size
    before, then the exponent from 50 000 to 400 000 points where both were timed."""
    sizes = [n for n in OFFSET_SIZES if n <= max_points]
    print("== offset_perimeter (64 segments per turn)")
    print(f"{'case':<14}{'points':>9}{'seconds':>10}{'exponent':>10}")
    for name, shape in (("circle", circle_geometry), ("wavy", wavy)):
        for amount in (-10.0, 10.0):
            label = f"{name} {amount:+g}"
            times = {}
            for n in sizes:
                g = shape(n)
                times[n] = best_of(lambda: g.offset_perimeter(amount, 64), runs, single)
                previous = [k for k in times if k < n]
                growth = f"{exponent(previous[-1], times[previous[-1]], n, times[n]):10.2f}" if previous else ""
                print(f"{label:<14}{n:>9}{times[n]:>10.3f}{growth}", flush=True)
            if 50_000 in times and 400_000 in times:
                print(f"{label:<14}{'50k->400k':>9}{'':>10}{exponent(50_000, times[50_000], 400_000, times[400_000]):10.2f}")


def circle(n, cx):
    return [(cx + 1000.0 * math.cos(2 * math.pi * k / n), 1000.0 * math.sin(2 * math.pi * k / n)) for k in range(n)]


def pass_split(sizes):
    """{(op, n): (total, {pass: seconds})} from the pass-timing build."""
    build = os.path.join(ROOT, "build", "passes")
    subprocess.run(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release", "-DTAVRIX_TESTS=ON",
                    "-DTAVRIX_PYTHON=OFF", "-DTAVRIX_PASS_TIMES=ON"], check=True, capture_output=True)
    subprocess.run(["cmake", "--build", build, "--target", "bench_boolean_passes"], check=True, capture_output=True)
    out = subprocess.run([os.path.join(build, "bench", "bench_boolean_passes")] + [str(n) for n in sizes],
                         check=True, capture_output=True, text=True).stdout
    split, polls = {}, {}
    for line in out.splitlines():
        parts = line.split()
        key = (parts[1], int(parts[2]))
        if parts[0] == "total":
            split[key] = (float(parts[3]), {})
        elif parts[0] == "pass":
            split[key][1][parts[3]] = float(parts[4])
        else:
            polls[key] = (float(parts[3]), float(parts[4]))
    return split, polls


def boolean():
    print("Boolean operations of two circles of n points (radius 1000, centres 500 apart)")
    print(f"{'op':<13} {'n':>8} {'total s':>9}")
    for n in SIZES:
        a, b = m.Geometry([circle(n, 0.0)]), m.Geometry([circle(n, 500.0)])
        work = {"union": lambda: a | b, "difference": lambda: a - b, "intersection": lambda: a & b,
                "xor": lambda: a ^ b}
        runs = 1 if n >= 1000000 else 3 if n >= 100000 else 7
        for op in OPS:
            print(f"{op:<13} {n:>8} {min(timeit.repeat(work[op], number=1, repeat=runs)):>9.4f}", flush=True)

    split, polls = pass_split(SIZES)
    names = sorted({p for _, passes in split.values() for p in passes})
    print("\nTime split over the passes (ms), from the pass-timing build; 'around' is every pass but the sweep;")
    print("'poll gap' is the second longest stretch between two polls of the Stop (the longest is the sweep's)")
    print(f"{'op':<13} {'n':>8} {'total':>9} " + " ".join(f"{p:>15}" for p in names) +
          f" {'around':>9} {'around/sweep':>13} {'poll gap':>9}")
    for n in SIZES:
        for op in OPS:
            total, passes = split[(op, n)]
            sweep = passes.get("sweep", 0.0)
            around = sum(passes.values()) - sweep
            cells = " ".join(f"{passes.get(p, 0.0) * 1e3:>15.2f}" for p in names)
            ratio = around / sweep if sweep > 0 else math.inf
            gap = polls[(op, n)][1] * 1e3
            print(f"{op:<13} {n:>8} {total * 1e3:>9.2f} {cells} {around * 1e3:>9.2f} {ratio:>13.2f} {gap:>9.2f}",
                  flush=True)


SECTIONS = {"offset": offset_section, "boolean": boolean}


def main(argv):
    wanted = argv or list(SECTIONS)
    unknown = [s for s in wanted if s not in SECTIONS]
    if unknown:
        sys.exit(f"unknown section(s) {', '.join(unknown)}; known: {', '.join(SECTIONS)}")
    for name in wanted:
        SECTIONS[name]()


if __name__ == "__main__":
    main(sys.argv[1:])
