#!/usr/bin/env bash
# Builds and runs the warping-analysis benchmarks:
#  - stage times of one analysis at about 1e5 and 1.65e6 nodes, the meshing rate, and the whole
#    analysis against a plain CHOLMOD solve of the same matrix in random node order;
#  - the throughput of 8 concurrent analyses against 1, next to the machine's own speed-up S_hw(8),
#    and the CPU time per analysis.
#   bench/warping.sh [repeats] [sizes in nodes...]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev --target bench_warping _tavrix >/dev/null
repeats="${1:-3}"
shift || true
build/dev/bench/bench_warping "$repeats" "$@"
PYTHONPATH=build/dev/python python3 -P bench/warping_threads.py "$repeats"
