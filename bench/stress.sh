#!/usr/bin/env bash
# Builds and runs the stress benchmark (one load case against the analysis of an IPE 400 at
# about 1e4, 1e5, 2e5 and 4.5e5 nodes; 10000 sampled points on the larger meshes), best of N runs.
#   bench/stress.sh [repeats]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev --target bench_stress >/dev/null
build/dev/bench/bench_stress "${1:-3}"
