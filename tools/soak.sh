#!/usr/bin/env bash
# Builds the sanitizer build (build-asan/, as `./test --sanitize` does) and
# plays the game under seeded random input for MINUTES minutes, headless,
# with the sanitizer settings of ./test:
#   tools/soak.sh MINUTES [SEED]
# Prints frames, games started per level and player count, screens visited
# and the resident memory after 5 minutes and at the end (a run of 10
# minutes or more fails when it grew by more than 5%). The game's log and
# configuration stay in build-asan/soak-run/ for a look afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes="${1:-}"
seed="${2:-1}"
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || [ "$minutes" -lt 1 ]; then
  echo "usage: tools/soak.sh MINUTES [SEED]" >&2
  exit 2
fi

./tools/install-deps.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_TESTS=ON -DQV_SANITIZE=ON >/dev/null
cmake --build build-asan -j3 --target soak

# Without the thread-local interception, as in ./test --sanitize.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LP_NUM_THREADS=0
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy
export QV_SOAK_CONFIG="$PWD/build-asan/soak-run"
rm -rf "$QV_SOAK_CONFIG"
mkdir -p "$QV_SOAK_CONFIG"

echo "load before: $(uptime)"
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" \
  build-asan/tests/soak/soak --seconds $((minutes * 60)) --seed "$seed" || status=$?
echo "load after: $(uptime)"
echo "game log: $QV_SOAK_CONFIG/marrowgate/quellvane/logfile.txt"
exit "$status"
