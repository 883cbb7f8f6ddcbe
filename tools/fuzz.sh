#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ (clang, ASan, UBSan) and runs
# one target or all of them, one after the other, on their corpora:
#   tools/fuzz.sh [target] [seconds]     (default: all, 600 seconds each)
# New inputs go to build-fuzz/corpus/<target>/ (the committed corpus in
# fuzz/corpus/ stays as it is); crashes, leaks, slow and huge inputs are
# written to build-fuzz/findings/<target>/. The committed corpus is the
# minimum that covers every edge both reach (hit counts left aside, which
# keeps it to a few hundred files), plus the inputs of past findings:
#   mkdir /tmp/m && build-fuzz/fuzz/fuzz_<target> -merge=1 -use_counters=0 \
#     /tmp/m fuzz/corpus/<target> build-fuzz/corpus/<target>
# then /tmp/m replaces fuzz/corpus/<target>, keeping its found-* files.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(level savegame settings device mapping lists zip slots)
only="${1:-all}"
seconds="${2:-600}"
if [ "$only" != "all" ]; then
  if [[ ! " ${targets[*]} " =~ " $only " ]]; then
    echo "unknown target \"$only\"; one of: ${targets[*]}" >&2
    exit 2
  fi
  targets=("$only")
fi

# QV_FUZZ_NO_BUILD=1 skips the build: several runs side by side share one.
if [ -z "${QV_FUZZ_NO_BUILD:-}" ]; then
  ./tools/install-deps.sh
  CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQV_FUZZ=ON -DQV_BUILD_TESTS=OFF >/dev/null
  cmake --build build-fuzz -j3 --target "${targets[@]/#/fuzz_}"
fi

# A small quarantine: libFuzzer's memory limit counts the whole process, and
# ASan's default quarantine alone would take 256 MiB.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:quarantine_size_mb=16"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy

for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t"
  dict=()
  if [ -s "fuzz/dict/$t.dict" ]; then
    dict=(-dict="fuzz/dict/$t.dict")
  fi
  echo "== fuzz_$t for $seconds s"
  # stdout is closed (-close_fd_mask=1): the readers log every bad line.
  status=0
  "build-fuzz/fuzz/fuzz_$t" "build-fuzz/corpus/$t" "fuzz/corpus/$t" "${dict[@]}" \
    -max_total_time="$seconds" -timeout=5 -rss_limit_mb=256 -malloc_limit_mb=256 \
    -report_slow_units=1 -close_fd_mask=1 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$t/" || status=$?

  # libFuzzer reports slow inputs only in whole seconds, so every input of
  # the corpus is timed once more against 100 ms: the whole list twice, and
  # only the second pass counts (the first builds the target's world and
  # meets each kind of object for the first time).
  mapfile -t files < <(find "fuzz/corpus/$t" "build-fuzz/corpus/$t" -type f)
  if [ ${#files[@]} -gt 0 ]; then
    "build-fuzz/fuzz/fuzz_$t" -close_fd_mask=1 -timeout=5 -rss_limit_mb=256 -malloc_limit_mb=256 \
      "${files[@]}" "${files[@]}" 2>&1 |
      awk -v n="${#files[@]}" -v dir="build-fuzz/findings/$t" '/^Executed .* in [0-9]+ ms$/ {
          if (++k > n && $(NF-1) > 100) {
            print "slow input (" $(NF-1) " ms): " $2
            system("cp \"" $2 "\" \"" dir "/slow-" k - n "\"")
          }
        }'
  fi
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$t stopped on a finding (exit $status): see build-fuzz/findings/$t/"
    exit "$status"
  fi
done
