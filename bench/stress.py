"""Stress evaluation from Python, NumPy hand-over included: one load case of all eight actions
and stress_at of 10000 points on a solved IPE 400 at about 1e5, 2e5 and 4.5e5 nodes, each
against the time of the analysis itself (best of three).

    PYTHONPATH=build/dev/python python3 -P bench/stress.py
"""

import random
import time

from tavrix import _tavrix as tx
from tavrix._tavrix import library

LOAD = dict(n=2e5, vx=5e4, vy=2e5, mxx=1.5e8, myy=2e7, m11=0.0, m22=0.0, mzz=3e6)


def best(fn, rounds=3):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        fn()
        times.append(time.perf_counter() - start)
    return min(times)


def inside_points(solved, count):
    """Points at random spots of random elements (so every one is inside the section)."""
    rng = random.Random(3)
    xy, elements = solved.mesh_nodes(), solved.mesh_elements()
    points = []
    for _ in range(count):
        a, b, c = (xy[int(i)] for i in elements[rng.randrange(len(elements)), :3])
        u, v = sorted((rng.random(), rng.random()))
        w = (u, v - u, 1.0 - v)
        points.append((w[0] * a[0] + w[1] * b[0] + w[2] * c[0], w[0] * a[1] + w[1] * b[1] + w[2] * c[1]))
    return points


section = tx.Section(library.i_section(400.0, 180.0, 13.5, 8.6, 21.0, 8),
                     tx.Material("S355", 210000.0, 0.3, 355.0, 7.85e-9))
area = section.geometric().area
print(f"{'nodes':>9} {'elements':>9} {'analysis s':>11} {'stress s':>9} {'ratio':>7} {'10000 pts s':>12}")
for nodes in (1e5, 2e5, 4.5e5):
    size = 3.4 * area / nodes  # the mesher makes about 3.4 nodes per largest element area
    analysis = best(lambda: section.analyze(size))
    solved = section.analyze(size)
    load_case = best(lambda: solved.stress(**LOAD))
    points = inside_points(solved, 10000)
    sampled = best(lambda: solved.stress_at(points, **LOAD))
    print(f"{len(solved.mesh_nodes()):>9} {solved.n_elements:>9} {analysis:>11.3f} {load_case:>9.4f} "
          f"{load_case / analysis:>7.3f} {sampled:>12.4f}")
