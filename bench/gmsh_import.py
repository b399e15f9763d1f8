"""Timings of import_gmsh on structured rectangle meshes, and how they grow when the mesh
doubles; the warping solve of the same mesh is timed beside it for scale.

    PYTHONPATH=build/dev/python python3 -P bench/gmsh_import.py

Meshes of n three-node or six-node triangles (a grid of n/2 unit cells, each cut in two), written
as Gmsh v2 text files. import_gmsh reads the file, parses it and, for three-node triangles,
adds the shared midside nodes; the ratio of the times of a mesh and of its half shows whether
the import stays linear.
"""

import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests"))

import tavrix._tavrix as m  # noqa: E402
from msh_files import msh_text, rectangle  # noqa: E402


def best_of(runs, call):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        call()
        best = min(best, time.perf_counter() - start)
    return best


def file_of(n, quadratic):
    # Unit cells, so that every coordinate is written with few digits and the file grows with n.
    nx = int(round((n / 2 / 2.5) ** 0.5))
    ny = n // 2 // nx
    nodes, triangles = rectangle(float(nx), float(ny), nx, ny, quadratic)
    f = tempfile.NamedTemporaryFile("w", suffix=".msh", delete=False)
    with f:
        f.write(msh_text(nodes, triangles, tags=[1] * len(triangles)))
    return f.name, len(triangles)


print(f"{'elements':>9} {'kind':>4} {'MB':>6} {'import s':>9} {'x prev':>7} {'warping s':>10}")
for quadratic in (False, True):
    previous = None
    for n in (50_000, 100_000, 200_000, 400_000):
        path, count = file_of(n, quadratic)
        try:
            size = os.path.getsize(path) / 1e6
            t = best_of(3, lambda: m.import_gmsh(path))
            mesh = m.import_gmsh(path)
            w = best_of(1, lambda: mesh.warping())
        finally:
            os.remove(path)
        ratio = f"{t / previous:7.2f}" if previous else f"{'':>7}"
        print(f"{count:>9} {'T6' if quadratic else 'T3':>4} {size:6.1f} {t:9.3f} {ratio} {w:10.3f}")
        previous = t
