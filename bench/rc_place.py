"""Bar placement and symmetric completion of concrete sections, timed from Python.

    python3 bench/rc_place.py

complete_symmetry: a quarter of a 600 x 1000 mm section (0..300 x 0..500) with ten 20 mm bars,
two of them on a symmetry axis, completed with "yz" (outline by two Boolean unions, 36 bars);
target <= 0.2 ms per call.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rc_sections  # noqa: E402


def bench_complete_symmetry():
    from tavrix import _tavrix as tx

    quarter = tx.ConcreteSection([(0, 0), (300, 0), (300, 500), (0, 500)], tx.ConcreteMaterial.eurocode(30))
    steel = tx.SteelMaterial.eurocode(500)
    area = math.pi * 20**2 / 4
    for x, y in [(0, 450), (90, 450), (170, 450), (250, 450), (250, 350), (250, 250), (250, 150), (250, 50),
                 (125, 50), (0, 50)]:
        quarter.add_bar(x, y, area, steel)
    whole = quarter.complete_symmetry("yz")
    assert len(whole.bars) == 36 and abs(whole.gross_properties()[0] - 600 * 1000) < 1e-6
    mask = os.sched_getaffinity(0)
    os.sched_setaffinity(0, {os.cpu_count() - 1})  # serial work: timed on one CPU, as the other benches
    try:
        us = rc_sections.best_per_call(lambda: quarter.complete_symmetry("yz"), reps=500, rounds=7) * 1e6
    finally:
        os.sched_setaffinity(0, mask)
    print(f"\n{'call':<40} {'python us':>10} {'<= 200 us':>9}   (one CPU)")
    print(f"{'complete_symmetry (quarter, 10 bars)':<40} {us:>10.2f} {'yes' if us <= 200 else 'NO':>9}")


if __name__ == "__main__":
    bench_complete_symmetry()
