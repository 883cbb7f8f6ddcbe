#!/usr/bin/env bash
# Frame rate of the running game on the software renderer: builds the game
# with an unpaced frame loop (render_bench, Release, in build-bench/) and
# plays the largest shipped level in a 1024x768 fullscreen window under Xvfb,
# with one player and with four, for a fixed number of frames after a
# warm-up. QV_BENCH_LEVEL names another level of the list, QV_BENCH_FRAMES
# and QV_BENCH_WARMUP the frame counts (300 and 100).
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)" --target render_bench quellvane

export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy
export OSG_FILE_PATH=$PWD/build-bench/data
config=$(mktemp -d /tmp/qv-bench-XXXXXX)
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME=$config

echo "Machine: $(lscpu | sed -n 's/^Model name: *//p') ($(nproc) cores)"
for players in 1 4; do
  QV_BENCH_PLAYERS=$players xvfb-run -a -s "-screen 0 1024x768x24" ./build-bench/bench/render_bench
done
