"""A hollow rectangular concrete box section and a steel plate built from polygons:
the measures an engineer checks first (area, perimeter, extent)."""

from tavrix import _tavrix as tx

# 600 x 1000 box with 150 mm walls, lower-left corner at the origin (mm).
outer = [(0.0, 0.0), (600.0, 0.0), (600.0, 1000.0), (0.0, 1000.0)]
void = [(150.0, 150.0), (450.0, 150.0), (450.0, 850.0), (150.0, 850.0)]
box = tx.Geometry([outer], [void])

# A 300 x 20 plate under the box, then the composite outline of both.
plate = tx.Geometry([[(150.0, -20.0), (450.0, -20.0), (450.0, 0.0), (150.0, 0.0)]])
outline = box | plate

print(f"tavrix {tx.__version__}")
for name, g in (("box girder", box), ("soffit plate", plate), ("box + plate", outline)):
    xmin, ymin, xmax, ymax = g.bounds
    print(f"{name:>13}: A = {g.area:10.1f} mm2   perimeter = {g.perimeter:7.1f} mm   "
          f"extent {xmax - xmin:.0f} x {ymax - ymin:.0f} mm")
