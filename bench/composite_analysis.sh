#!/usr/bin/env bash
# Builds and runs the composite analysis benchmark (composite against single-material analysis
# of the same outline and largest element area), best of N runs.
#   bench/composite_analysis.sh [repeats]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev --target bench_composite_analysis >/dev/null
build/dev/bench/bench_composite_analysis "${1:-3}"
