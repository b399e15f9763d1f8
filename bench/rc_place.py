"""Bar placement and symmetric completion of concrete sections, timed from Python, per call:

- place_zone on R1's faces: Bottom of the 500 x 800 column, the full catalogue, two layers
  allowed, 3000 mm2 (6 to 14 mm bars do not fit in two layers, 16 mm does): target <= 20 us;
- place_zone with the peripheral ring of R2's 64-gon, the full catalogue, 40 bars of 25 mm asked
  for (the 6 to 20 mm bars do not fit): target <= 40 us;
- place_into of the R1 placement, each call on a section of its own built beforehand (the call
  appends its bars), against place_zone on the same sections: target ratio <= 1.5. The batches
  are small (100 sections) and the best of 20 rounds is kept, so that the figure is the call's own
  cost: with thousands of fresh sections the first touch of the memory their bars grow into
  (page faults, cache misses on 280-byte bar records) costs as much again as the placement itself.
- complete_symmetry: a quarter of a 600 x 1000 mm section (0..300 x 0..500) with ten 20 mm bars,
  two of them on a symmetry axis, completed with "yz" (outline by two Boolean unions, 36 bars):
  target <= 0.2 ms, on one CPU.

    PYTHONPATH=build/dev/python python3 bench/rc_place.py
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rc_sections  # noqa: E402

R1_AREA = 3000.0
R2_AREA = 40 * math.pi * 25.0**2 / 4


def r1_zone(tx):
    steel = tx.SteelMaterial.eurocode(rc_sections.F_YK, ductility="B")
    return tx.ZoneSpec(tx.Disposition.Bottom, tx.DiameterCatalogue.full(), steel, tx.MemberKind.beam(500.0, 750.0),
                       lits=tx.LitsSpec(2))


def r2_zone(tx):
    steel = tx.SteelMaterial.eurocode(rc_sections.F_YK, ductility="B")
    return tx.ZoneSpec(tx.Disposition.Peripheral, tx.DiameterCatalogue.full(), steel, tx.MemberKind.column(-5.0e6))


def time_place_zone(tx, name, zone, area, what, target_us):
    section, _ = rc_sections.build(name)
    result = section.place_zone(zone, area)
    per_call = rc_sections.best_per_call(lambda: section.place_zone(zone, area), reps=2000)
    bars = sum(layer.n_bars for layer in result.layers)
    print(f"place_zone {name} {what}: {per_call * 1e6:.2f} us per call (target <= {target_us} us); "
          f"{bars} bars of {result.diameter:g} mm in {len(result.layers)} layouts, {result.governing!r}")
    return per_call


def time_place_zone_faces(tx):
    return time_place_zone(tx, "R1", r1_zone(tx), R1_AREA, "Bottom, full catalogue, 2 layers", 20)


def time_peripheral(tx):
    return time_place_zone(tx, "R2", r2_zone(tx), R2_AREA, "64-gon peripheral, full catalogue", 40)


def time_place_into(tx, reps=100, rounds=20):
    """place_into against place_zone, both on sections built beforehand, one call per section."""
    zone = r1_zone(tx)
    best_into = best_zone = float("inf")
    for _ in range(rounds):
        sections = [rc_sections.build("R1")[0] for _ in range(reps)]
        best_zone = min(best_zone, _mean_over(sections, lambda s: s.place_zone(zone, R1_AREA)))
        best_into = min(best_into, _mean_over(sections, lambda s: s.place_into(zone, R1_AREA)))
    ratio = best_into / best_zone
    print(f"place_into R1: {best_into * 1e6:.2f} us per call against place_zone {best_zone * 1e6:.2f} us: "
          f"ratio {ratio:.2f} (target <= 1.5)")
    return ratio


def _mean_over(sections, call):
    import time

    start = time.perf_counter()
    for s in sections:
        call(s)
    return (time.perf_counter() - start) / len(sections)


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


def main():
    from tavrix import _tavrix as tx

    print(f"load average: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    time_place_zone_faces(tx)
    time_peripheral(tx)
    time_place_into(tx)
    bench_complete_symmetry()


if __name__ == "__main__":
    main()
