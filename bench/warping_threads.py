"""Throughput of warping analyses run side by side on Python threads.

Analyses an I-section of about 34 000 nodes (i_section(300, 150, 10.7, 7.1, 15, 8) at
analyze(0.5)) on 1 and on 8 threads and prints the throughput speed-up of 8 threads over 1,
next to the speed-up a pure compute loop gets on the same machine in the same run (S_hw(8):
SHA-256 of an in-cache buffer, which releases the interpreter lock), and the CPU time per
analysis, user and system, alone and with 8 threads. Best of N rounds for each figure. Also the
ceiling of the speed-up: one analysis alone spreads its parallel stages over the pool and keeps
more than one core busy, so 8 threads can at most fill 8 cores with work that one thread already
did faster than one core would.

    python3 bench/warping_threads.py [rounds]
"""

import hashlib
import os
import resource
import sys
import threading
import time

import tavrix._tavrix as m
from tavrix._tavrix import library

THREADS = 8
TASKS = 16  # per thread and round: the threads' uneven finish then weighs little
SECTION = m.Section(library.i_section(300.0, 150.0, 10.7, 7.1, 15.0, 8))
MESH_SIZE = 0.5
BUFFER = os.urandom(1 << 18)


def analysis():
    SECTION.analyze(MESH_SIZE)


def compute():
    for _ in range(200):
        hashlib.sha256(BUFFER).digest()


def round_of(task, threads, per_thread):
    """Tasks per second, user and system CPU seconds per task, for one round."""
    workers = [threading.Thread(target=lambda: [task() for _ in range(per_thread)]) for _ in range(threads)]
    before = resource.getrusage(resource.RUSAGE_SELF)
    start = time.perf_counter()
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_SELF)
    n = threads * per_thread
    return n / wall, (after.ru_utime - before.ru_utime) / n, (after.ru_stime - before.ru_stime) / n


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    analysis()  # warm-up: pools, libraries, first-touch of the allocator
    nodes = len(SECTION.analyze(MESH_SIZE).mesh_nodes())
    print(f"{nodes} nodes per analysis, {os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f}, "
          f"best of {rounds}")
    # The rounds of the compute loop and of the analyses alternate, so that both figures of a
    # speed-up see the same state of a shared machine; each keeps its best round.
    def best_of(kept, new):
        return new if kept is None or new[0] > kept[0] else kept

    hw1 = hw8 = one = many = None
    for _ in range(rounds):
        hw1 = best_of(hw1, round_of(compute, 1, TASKS))
        one = best_of(one, round_of(analysis, 1, TASKS))
        hw8 = best_of(hw8, round_of(compute, THREADS, TASKS))
        many = best_of(many, round_of(analysis, THREADS, TASKS))
    s_hw = hw8[0] / hw1[0]
    s = many[0] / one[0]
    print(f"S_hw({THREADS}) = {s_hw:.2f} (compute loop)")
    print(f"analyses: 1 thread {one[0]:.2f}/s, {THREADS} threads {many[0]:.2f}/s, speed-up {s:.2f} "
          f"= {s / s_hw:.2f} x S_hw (target >= 0.80)")
    cpu1, cpu8 = one[1] + one[2], many[1] + many[2]
    # One analysis alone runs its parallel stages on the whole pool, so one thread already
    # keeps more than one core busy; 8 threads cannot do more than fill the 8 cores.
    ceiling = THREADS / cpu8 / one[0]
    print(f"ceiling of that speed-up: {THREADS} cores / (CPU per analysis with {THREADS} threads x 1-thread rate) = "
          f"{ceiling:.2f} = {ceiling / s_hw:.2f} x S_hw (one analysis alone keeps {cpu1 * one[0]:.2f} cores busy)")
    print(f"CPU per analysis: alone {cpu1 * 1e3:.0f} ms (sys {one[2] * 1e3:.0f}), {THREADS} threads "
          f"{cpu8 * 1e3:.0f} ms (sys {many[2] * 1e3:.0f}), ratio {cpu8 / cpu1:.2f} (target <= 1.30)")
    print(f"load average after: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
