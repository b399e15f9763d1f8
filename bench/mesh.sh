#!/usr/bin/env bash
# Builds and runs the meshing benchmark (one core, best of N runs per case).
#   bench/mesh.sh [repeats]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev --target bench_mesh >/dev/null
build/dev/bench/bench_mesh "${1:-3}"
