"""How long a Ctrl-C may wait during the construction of a large geometry: the longest stretches
between two runs of the interpreter's signal handlers, over the whole call (the conversion of the
argument included), for a circle of four million points.

    PYTHONPATH=build/dev/python python3 -P bench/interrupt_polls.py [points]   (default: 4000000)

A timer sends SIGALRM every millisecond; its handler only notes the time. Handlers run where the
call checks for signals (during the conversion of its arguments, and at the engine's polls, at most
every 50 ms), so the gaps between the notes, counting the start and the end of the call, are what a
Ctrl-C waits at worst before the call sees it. The README promises about a tenth of a second.

Printed per call: its time, the number of handler runs, the longest gap and where it began (seconds
from the start of the call), the second longest, and the wait before the first run. The longest is
Clipper's setup and sweep of the ring, which cannot be cut (the README says so); targets: the
second longest and the first wait within about 0.1 s.
"""

import math
import signal
import sys
import time

import tavrix._tavrix as m

TICK = 0.001


def gaps_of(call):
    """Runs `call` with the timer on; returns its time, the handler runs and the gaps (length,
    start), longest first."""
    notes = []
    previous = signal.signal(signal.SIGALRM, lambda *_: notes.append(time.perf_counter()))
    start = time.perf_counter()
    signal.setitimer(signal.ITIMER_REAL, TICK, TICK)
    try:
        call()
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0, 0)
        end = time.perf_counter()
        signal.signal(signal.SIGALRM, previous)
    times = [start] + [t for t in notes if t <= end] + [end]
    gaps = sorted(((b - a, a - start) for a, b in zip(times, times[1:])), reverse=True)
    return end - start, len(times) - 2, gaps, times[1] - start


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 4_000_000
    ring = [(5000 * math.cos(2 * math.pi * k / n), 5000 * math.sin(2 * math.pi * k / n)) for k in range(n)]
    calls = {
        "Geometry([ring])": lambda: m.Geometry([ring]),
        "Geometry([ring], [])": lambda: m.Geometry([ring], []),
        "Geometry.from_polygons([ring])": lambda: m.Geometry.from_polygons([ring]),
    }
    print(f"{n} points; gaps in ms, 'at' in s from the start of the call")
    print(f"{'call':32s} {'time s':>7} {'runs':>6} {'longest':>8} {'at':>6} {'second':>8} {'at':>6} {'first':>7}")
    for name, call in calls.items():
        total, runs, gaps, first = gaps_of(call)
        (g1, a1), (g2, a2) = gaps[0], gaps[1] if len(gaps) > 1 else (0.0, 0.0)
        print(f"{name:32s} {total:7.2f} {runs:6d} {g1 * 1e3:8.0f} {a1:6.2f} {g2 * 1e3:8.0f} {a2:6.2f} {first * 1e3:7.0f}",
              flush=True)


if __name__ == "__main__":
    main()
