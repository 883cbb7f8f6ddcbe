#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench/) and runs them: a frame of
# the world with 100, 1,000 and 10,000 moving entities, range and
# line-of-sight queries among 10,000. Extra arguments go to the benchmark
# program (e.g. --benchmark_filter=GameUpdate).
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)" --target world_bench

echo "Machine: $(lscpu | sed -n 's/^Model name: *//p') ($(nproc) cores)"
./build-bench/bench/world_bench --benchmark_repetitions="${QV_BENCH_REPETITIONS:-3}" \
  --benchmark_report_aggregates_only=true "$@"
