#!/usr/bin/env bash
# Builds every benchmark and runs the Google Benchmark ones (bench/*_bench.cpp).
# Extra arguments go to each benchmark (e.g. --benchmark_filter=Month).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target benchmarks
root="$(mktemp -d)"; trap 'rm -rf "$root"' EXIT
for b in build/bin/bench_*; do
    echo "=== $(basename "$b")"
    MV_DATA_ROOT="$root" "$b" "$@"
done
