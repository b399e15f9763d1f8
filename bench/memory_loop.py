"""Resident memory over many constructions and failed constructions of geometries: a leak of
even a few bytes per call shows as steady growth over 100000 rounds."""

import resource
import sys

from tavrix._tavrix import Geometry, TavrixError

ROUNDS = int(sys.argv[1]) if len(sys.argv) > 1 else 100_000
RECT = [(0, 0), (100, 0), (100, 50), (0, 50)]
HOLE = [(10, 10), (20, 10), (20, 20), (10, 20)]


def rss_mb():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * resource.getpagesize() / 2**20


def one_round():
    g = Geometry([RECT], [HOLE])
    _ = g.area, g.contours(), g | g
    for bad in ([], [[(0, 0), (1, 1)]], [[(0, 0), (float("nan"), 0), (1, 1)]]):
        try:
            Geometry(bad)
        except TavrixError:
            pass
    try:
        Geometry([[(0, 0), [1, 0], (1, 1)]])
    except TypeError:
        pass


for _ in range(1000):  # warm up caches and allocator pools
    one_round()
start = rss_mb()
checkpoints = []
for i in range(1, ROUNDS + 1):
    one_round()
    if i % (ROUNDS // 4) == 0:
        checkpoints.append(rss_mb())
print(f"rounds: {ROUNDS}  rss start {start:.1f} MB  at quarters " + ", ".join(f"{c:.1f}" for c in checkpoints))
print(f"growth over the run: {checkpoints[-1] - start:+.2f} MB ({(checkpoints[-1] - start) * 2**20 / ROUNDS:.1f} B/round)")
