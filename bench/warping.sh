#!/usr/bin/env bash
# Builds and runs the warping-analysis benchmark (stage times of an I-section at about 1e4,
# 1e5 and 5e5 nodes, best of N runs per size).
#   bench/warping.sh [repeats]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev --target bench_warping >/dev/null
build/dev/bench/bench_warping "${1:-3}"
