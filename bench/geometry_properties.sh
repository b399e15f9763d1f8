#!/usr/bin/env bash
# Builds the dev preset (engine tests and benchmarks on) and times the exact geometric and
# plastic properties of a 1000-vertex outline.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev --target bench_geometry_properties >/dev/null
exec build/dev/bench/bench_geometry_properties
