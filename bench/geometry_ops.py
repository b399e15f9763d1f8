"""Times of the geometry operations on large rings, and how they grow with the number of points.

    PYTHONPATH=build/dev/python python3 -P bench/geometry_ops.py [--max N] [--runs R] [--single S]

Offset (`Geometry.offset_perimeter`, 64 segments per turn), shrinking and growing by 10 mm:
- a circle of radius 1000 mm;
- a wavy outline r(t) = 1000 + 50 sin(40 t), whose vertices turn both ways;
the circle growing has no corner that closes and keeps Clipper's one closed offset, the others go
through the band of the boundary (core/src/ops/offset.hpp);
at 25 000, 50 000, 100 000, 200 000 and 400 000 points (up to --max). Best of --runs runs (3 by
default), but a single run where the first takes more than --single seconds (5 by default). The
growth exponent between two sizes is log(t2 / t1) / log(n2 / n1): 1 is linear, 2 quadratic; the
target from 50 000 to 400 000 points is at most 1.2.
"""

import argparse
import math
import time

import tavrix._tavrix as m

SIZES = [25_000, 50_000, 100_000, 200_000, 400_000]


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


def circle(n, r=1000.0):
    return m.Geometry([[(r * math.cos(2 * math.pi * k / n), r * math.sin(2 * math.pi * k / n)) for k in range(n)]])


def wavy(n, r=1000.0, wave=50.0, waves=40):
    def radius(t):
        return r + wave * math.sin(waves * t)

    return m.Geometry([[(radius(2 * math.pi * k / n) * math.cos(2 * math.pi * k / n),
                         radius(2 * math.pi * k / n) * math.sin(2 * math.pi * k / n)) for k in range(n)]])


def exponent(n1, t1, n2, t2):
    return math.log(t2 / t1) / math.log(n2 / n1)


def offset_section(max_points, runs, single):
    """The offset timings: one line per size and case, with the growth exponent from the size
    before, then the exponent from 50 000 to 400 000 points where both were timed."""
    sizes = [n for n in SIZES if n <= max_points]
    print("== offset_perimeter (64 segments per turn)")
    print(f"{'case':<14}{'points':>9}{'seconds':>10}{'exponent':>10}")
    for name, shape in (("circle", circle), ("wavy", wavy)):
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--max", type=int, default=SIZES[-1], help="largest number of points")
    parser.add_argument("--runs", type=int, default=3, help="runs of which the best counts")
    parser.add_argument("--single", type=float, default=5.0, help="seconds past which one run is enough")
    args = parser.parse_args()
    offset_section(args.max, args.runs, args.single)


if __name__ == "__main__":
    main()
