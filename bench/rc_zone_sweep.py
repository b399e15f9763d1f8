"""Sweep of the two-zone sizing over targets from tension to near the squash load, with and without
moment, each sized on every drawing of its section: from every start vertex of the outline in both
directions, moved far from the origin, moved 1e-9 mm further, and turned by 37 degrees.

Three sections, C30/37 and B500B: a 300 x 600 rectangle (zones "bottom" and "top", three 314 mm2
bars at y = 55 and y = 545), a tee (web 300 x 600 under a 1000 x 150 flange; zones "web", three
491 mm2 bars at y = 55, and "flange", eight 201 mm2 bars at y = 695) and a 400 x 400 column with
confined bars (zones "s" and "n", two 491 mm2 bars at y = 55 and y = 345). Each target is given
about the gross centroid and carried with the section when it is moved or turned.

For each target it counts:
  spread      the largest relative difference of the totals over the drawings that are not turned;
  excess      (total - least) / least, least being the least total that `justify` accepts on the
              drawing as given, found here independently: for each share of the first zone (21
              shares, then 21, 21 and 11 round the best) the total is bisected to 1e-5 with
              `section.justify` of a set holding the target alone as the criterion;
  unjustified the layouts returned (turned drawings included) that `justify` does not accept;
  below n/f_yd tension layouts whose total is below what the bars' yield force can carry;
  refused     drawings on which the sizing raised, and whether all drawings agree on it.
The turned drawing is read by the justification on a diagram whose 24 orientations are fixed in the
drawing's frame: it carries its own least total, which may differ by the chord of that diagram.

The least totals do not depend on the sizing: they are kept in a cache file (--cache) so that a run
with another build of the module reuses them.

    PYTHONPATH=build/dev/python python3 -P bench/rc_zone_sweep.py [--workers 4] [--cache PATH]
        [--only rect|tee|column] [--limit N]
"""

import argparse
import json
import math
import os
import sys
import time
from multiprocessing import Pool

from tavrix import _tavrix as tx

C30 = tx.ConcreteMaterial.eurocode(30)
B500 = tx.SteelMaterial.eurocode(500)
F_YD = 500 / 1.15

SECTIONS = {
    "rect": dict(
        outline=[(0, 0), (300, 0), (300, 600), (0, 600)],
        zones=[("bottom", [(50, 55), (150, 55), (250, 55)], 314.0),
               ("top", [(50, 545), (150, 545), (250, 545)], 314.0)],
        confined=False,
        forces=[1e6, 6e5, 3e5, 0.0, -4e5, -1.5e6, -3e6, -3.4e6],
        moments=[(0.0, 0.0), (-40e6, 0.0), (90e6, 0.0), (-120e6, 0.0), (-250e6, 0.0), (-120e6, 30e6), (60e6, -20e6)],
    ),
    "tee": dict(
        outline=[(350, 0), (650, 0), (650, 600), (1000, 600), (1000, 750), (0, 750), (0, 600), (350, 600)],
        zones=[("web", [(400, 55), (500, 55), (600, 55)], 491.0),
               ("flange", [(62.5 + 125 * i, 695) for i in range(8)], 201.0)],
        confined=False,
        forces=[1e6, 6e5, 2e5, 0.0, -4e5, -2e6, -5e6, -6.2e6],
        moments=[(0.0, 0.0), (-40e6, 0.0), (90e6, 0.0), (-120e6, 0.0), (-250e6, 0.0), (-250e6, 40e6), (90e6, -30e6)],
    ),
    "column": dict(
        outline=[(0, 0), (400, 0), (400, 400), (0, 400)],
        zones=[("s", [(55, 55), (345, 55)], 491.0), ("n", [(55, 345), (345, 345)], 491.0)],
        confined=True,
        forces=[5e5, 2e5, 0.0, -1e6, -2.5e6, -3.5e6, -4.4e6, -5e6],
        moments=[(0.0, 0.0), (-10e6, 0.0), (40e6, 0.0), (-90e6, 0.0), (-150e6, 0.0), (-90e6, 40e6), (40e6, -30e6)],
    ),
}


def place(p, dx, dy, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return (p[0] * c - p[1] * s + dx, p[0] * s + p[1] * c + dy)


def drawings(outline):
    """(label, outline, dx, dy, degrees): every start vertex both ways, moved, moved 1e-9 further, turned."""
    k = len(outline)
    out = []
    for start in range(k):
        for rev in (False, True):
            pts = [outline[(start + (-i if rev else i)) % k] for i in range(k)]
            out.append((f"from {start}{' cw' if rev else ''}", pts, 0.0, 0.0, 0.0))
    out.append(("moved", outline, 12345.0, -6789.0, 0.0))
    out.append(("moved 1e-9", outline, 12345.0 + 1e-9, -6789.0 + 1e-9, 0.0))
    out.append(("turned", outline, 0.0, 0.0, 37.0))
    return out


def build(spec, outline, dx=0.0, dy=0.0, deg=0.0, areas=None):
    s = tx.ConcreteSection([place(p, dx, dy, deg) for p in outline], C30)
    k = 0
    for z, (name, points, area) in enumerate(spec["zones"]):
        bars = []
        for p in points:
            a = area if areas is None else areas[z] / len(points)
            s.add_bar(*place(p, dx, dy, deg), a, B500, confined=spec["confined"])
            bars.append(k)
            k += 1
        s.add_zone(name, bars)
    return s


def in_axes(section, n, m_x, m_y, deg):
    """(n, m_x, m_y) about the drawing's origin of a target given about the gross centroid, turned."""
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    gx, gy = m_y * s + m_x * c, m_y * c - m_x * s
    g = section.gross_properties()
    return n, gx + n * g[2], gy + n * g[1]


def justified(section, target):
    soll = tx.Sollicitation("alone", frame="section")
    soll.add_action("G", *target, pre_weighted=True)
    r = section.justify(soll)
    return r.justified and r.max_ratio <= 1.0


def least_total(spec, n, m_x, m_y, top=40000.0):
    """The least total justify accepts on the drawing as given (share scans, bisection to 1e-5)."""
    section = build(spec, spec["outline"])
    target = in_axes(section, n, m_x, m_y, 0.0)

    def carries(total, u):
        return justified(build(spec, spec["outline"], areas=[u * total, (1 - u) * total]), target)

    if carries(0.0, 0.5):
        return 0.0
    best, share = math.inf, None
    lo_u, hi_u = 0.0, 1.0
    for count in (21, 21, 21, 11):
        for i in range(count):
            u = lo_u + (hi_u - lo_u) * i / (count - 1)
            hi = min(best, top) if math.isfinite(best) else top
            if not carries(hi, u):
                continue
            lo = 0.0
            while hi - lo > 1e-5 * hi:
                mid = 0.5 * (lo + hi)
                lo, hi = (lo, mid) if carries(mid, u) else (mid, hi)
            if hi < best:
                best, share = hi, u
        if share is None:
            return math.inf
        w = (hi_u - lo_u) / (count - 1)
        lo_u, hi_u = max(0.0, share - w), min(1.0, share + w)
    return best


def size_all(args):
    name, n, m_x, m_y = args
    spec = SECTIONS[name]
    rows = []
    for label, outline, dx, dy, deg in drawings(spec["outline"]):
        section = build(spec, outline, dx, dy, deg)
        target = in_axes(section, n, m_x, m_y, deg)
        start = time.perf_counter()
        try:
            r = section.size_reinforcement_zones([tx.SizingTarget("t", *target)])
        except tx.TavrixError as e:
            rows.append(dict(drawing=label, turned=deg != 0.0, refused=str(e)))
            continue
        seconds = time.perf_counter() - start
        areas = [a for _, a in r.per_zone]
        ok = justified(build(spec, outline, dx, dy, deg, areas), target)
        rows.append(dict(drawing=label, turned=deg != 0.0, total=r.total, justified=ok, seconds=seconds,
                         areas=areas))
    return name, n, m_x, m_y, rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--workers", type=int, default=4)
    parser.add_argument("--cache", default="/tmp/rc_zone_sweep_least.json")
    parser.add_argument("--only", choices=sorted(SECTIONS))
    parser.add_argument("--limit", type=int, default=0, help="targets per section (0: all)")
    a = parser.parse_args()

    targets = []
    for name, spec in SECTIONS.items():
        if a.only and name != a.only:
            continue
        chosen = [(name, n, mx, my) for n in spec["forces"] for mx, my in spec["moments"]]
        targets += chosen[: a.limit] if a.limit else chosen
    key = lambda t: f"{t[0]} {t[1]:.6g} {t[2]:.6g} {t[3]:.6g}"  # noqa: E731

    cache = {}
    if os.path.exists(a.cache):
        with open(a.cache) as f:
            cache = json.load(f)
    missing = [t for t in targets if key(t) not in cache]
    start = time.perf_counter()
    with Pool(a.workers) as pool:
        if missing:
            for t, least in zip(missing, pool.imap(lambda_least, missing)):
                cache[key(t)] = least
            with open(a.cache, "w") as f:
                json.dump(cache, f, indent=0, sort_keys=True)
        results = pool.map(size_all, targets)
    wall = time.perf_counter() - start

    sizings = unjustified = below = refused_targets = split_refusals = 0
    spreads, excesses, turned_diffs, times = [], [], [], []
    worst, far = [], []
    for name, n, m_x, m_y, rows in results:
        least = cache[key((name, n, m_x, m_y))]
        sized = [r for r in rows if "total" in r]
        refusals = [r for r in rows if "refused" in r]
        if refusals:
            if sized:
                split_refusals += 1
            else:
                refused_targets += 1
        sizings += len(sized)
        unjustified += sum(not r["justified"] for r in sized)
        times += [r["seconds"] for r in sized]
        if n > 0:
            below += sum(r["total"] < n / F_YD * (1 - 1e-12) for r in sized)
        plain = [r["total"] for r in sized if not r["turned"]]
        if plain:
            lo, hi = min(plain), max(plain)
            spread = (hi / lo - 1) if lo > 0 else (0.0 if hi == 0 else math.inf)
            spreads.append(spread)
            if math.isfinite(least) and least > 1e-6:
                excesses.append((hi / least - 1, lo / least - 1))
                far.append((hi / least - 1, name, n, m_x, m_y, hi, least))
            worst.append((spread, name, n, m_x, m_y, lo, hi, least))
            turned = [r["total"] for r in sized if r["turned"]]
            if turned and lo > 0:
                turned_diffs.append(turned[0] / lo - 1)

    print(f"{len(targets)} targets, {sizings} sizings in {wall:.0f} s ({a.workers} workers)")
    print(f"  refused on every drawing: {refused_targets}; refused on some drawings only: {split_refusals}")
    print("  spread over the drawings not turned: "
          f"> 1e-9: {sum(s > 1e-9 for s in spreads)}, > 1e-4: {sum(s > 1e-4 for s in spreads)}, "
          f"> 1 %: {sum(s > 1e-2 for s in spreads)}, largest {max(spreads):.3g}")
    if excesses:
        highs = [h for h, _ in excesses]
        lows = [lo for _, lo in excesses]
        print(f"  excess over the least total justify accepts (drawings not turned): from {min(lows) * 100:+.3f} % "
              f"to {max(highs) * 100:+.3f} %; above 1 %: {sum(h > 1e-2 for h in highs)}, "
              f"below -1e-4: {sum(lo < -1e-4 for lo in lows)}")
    print(f"  layouts not justified: {unjustified} of {sizings}; tension layouts below n / f_yd: {below}")
    shown = [(name, n, m_x, m_y, r) for name, n, m_x, m_y, rows in results for r in rows
             if "total" in r and not r["justified"]]
    for name, n, m_x, m_y, r in shown[:5]:
        print(f"    not justified: {name} n = {n / 1e3:g} kN, m = ({m_x / 1e6:g}, {m_y / 1e6:g}) kN.m, "
              f"{r['drawing']}: {r['total']:.4f} mm2")
    for name, n, m_x, m_y, rows in results:
        refusals = {r["refused"] for r in rows if "refused" in r}
        if refusals:
            least = cache[key((name, n, m_x, m_y))]
            print(f"    refused: {name} n = {n / 1e3:g} kN, m = ({m_x / 1e6:g}, {m_y / 1e6:g}) kN.m "
                  f"(least {least:.4g}): " + "; ".join(sorted(refusals)))
    if turned_diffs:
        print(f"  turned drawing against the drawing as given: {min(turned_diffs) * 100:+.2f} % to "
              f"{max(turned_diffs) * 100:+.2f} %")
    times.sort()
    print(f"  time per sizing: median {times[len(times) // 2] * 1e3:.1f} ms, largest {times[-1] * 1e3:.0f} ms")
    far.sort(reverse=True)
    print("  largest excesses over the least total:")
    for excess, name, n, m_x, m_y, hi, least in far[:3]:
        print(f"    {name} n = {n / 1e3:g} kN, m = ({m_x / 1e6:g}, {m_y / 1e6:g}) kN.m: {hi:.4f} mm2 "
              f"against {least:.4f} ({excess * 100:+.3f} %)")
    worst.sort(reverse=True)
    print("  largest spreads:")
    for spread, name, n, m_x, m_y, lo, hi, least in worst[:5]:
        print(f"    {name} n = {n / 1e3:g} kN, m = ({m_x / 1e6:g}, {m_y / 1e6:g}) kN.m: {lo:.4f} to {hi:.4f} mm2 "
              f"(spread {spread:.3g}), least {least:.4f}")


def lambda_least(t):
    name, n, m_x, m_y = t
    return least_total(SECTIONS[name], n, m_x, m_y)


if __name__ == "__main__":
    main()
