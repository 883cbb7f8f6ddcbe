#!/usr/bin/env bash
# Frame rate of the running game on the software renderer: builds the game
# with an unpaced frame loop (render_bench, Release, in build-bench/) and
# plays every level of data/levels and the tutorial in a fullscreen window
# under Xvfb: one player and four at 1024x768, one player at 1920x1080. Each
# run times QV_BENCH_FRAMES frames (300) after QV_BENCH_WARMUP (100), then
# QV_BENCH_PASS_FRAMES (100) more with every render pass timed on its own.
# Prints a table of frame rates and one of the passes' times at the end,
# with the machine's load average before each run.
#
# QV_BENCH_LEVELS names the levels to play (default: the list and the
# tutorial), QV_BENCH_CONFIGS the runs ("players:WxH", default
# "1:1024x768 4:1024x768 1:1920x1080"), QV_BENCH_REPEAT how often each run
# is repeated (1; the table shows the median frame rate and processor time
# per frame, each with its range).
# QV_BENCH_SHOTS names a directory for a picture of each run's last frame.
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=ON >/dev/null
# The machine is shared: three compile jobs at most.
cmake --build build-bench -j3 --target render_bench quellvane

export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy
export OSG_FILE_PATH=$PWD/build-bench/data
work=$(mktemp -d /tmp/qv-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config

levels=${QV_BENCH_LEVELS:-"$(grep -v '^[[:space:]]*$' data/levels | tr '\n' ' ') tutorial.qvl"}
configs=${QV_BENCH_CONFIGS:-"1:1024x768 4:1024x768 1:1920x1080"}
repeat=${QV_BENCH_REPEAT:-1}
results=$work/results
: >"$results"

load() { cut -d' ' -f1 /proc/loadavg; }

echo "Machine: $(lscpu | sed -n 's/^Model name: *//p') ($(nproc) cores), renderer llvmpipe," \
     "LP_NUM_THREADS=${LP_NUM_THREADS:-default}"
for config in $configs; do
  players=${config%%:*}
  size=${config#*:}
  for level in $levels; do
    for ((r = 1; r <= repeat; ++r)); do
      before=$(load)
      shot=()
      if [[ -n ${QV_BENCH_SHOTS:-} ]]; then
        mkdir -p "$QV_BENCH_SHOTS"
        shot=(env "QV_BENCH_SHOT=$QV_BENCH_SHOTS/${level%.qvl}-${players}p-$size.png")
      fi
      # A configuration of its own per run: a saved window size would
      # otherwise carry over to the next run.
      line=$(XDG_CONFIG_HOME=$work/config-$players-$size-$r-${level%.qvl} \
             QV_BENCH_LEVEL=$level QV_BENCH_PLAYERS=$players QV_BENCH_SIZE=$size \
             "${shot[@]}" xvfb-run -a -s "-screen 0 ${size}x24" ./build-bench/bench/render_bench 2>&1 |
             tee /dev/stderr | grep '^RESULT ' || true)
      if [[ -z $line ]]; then
        echo "render_bench: no result for $level, $players player(s), $size" >&2
        continue
      fi
      echo "$line $before" >>"$results"
    done
  done
done

# RESULT level players size fps update cull scene glow composite hud menus rest cpu main load
echo
echo "Frames per second, median of $repeat (range), and the processor time per frame of all the"
echo "game's threads, median (range) in ms:"
awk -v configs="$configs" '
  { key = $2 " " $3 ":" $4; n[key]++; fps[key, n[key]] = $5; cpu[key, n[key]] = $14
    if (lowload == "" || $16 < lowload) lowload = $16
    if (highload == "" || $16 > highload) highload = $16
    if (!($2 in seen)) { seen[$2] = 1; order[++levels] = $2 } }
  # The median of the runs of key in values; lo and hi are their range.
  function median(values, key,   i, j, t, a, c) {
    c = n[key]; for (i = 1; i <= c; i++) a[i] = values[key, i]
    for (i = 1; i <= c; i++) for (j = i + 1; j <= c; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    lo = a[1]; hi = a[c]
    return c % 2 ? a[(c + 1) / 2] : (a[c / 2] + a[c / 2 + 1]) / 2 }
  BEGIN { nc = split(configs, cfg, " ") }
  END {
    printf "| Level |"; for (c = 1; c <= nc; c++) { split(cfg[c], p, ":"); printf " %s player%s, %s |", p[1], p[1] == 1 ? "" : "s", p[2] }
    printf "\n| --- |"; for (c = 1; c <= nc; c++) printf " --- |"; printf "\n"
    for (l = 1; l <= levels; l++) {
      printf "| %s |", order[l]
      for (c = 1; c <= nc; c++) {
        key = order[l] " " cfg[c]
        if (!n[key]) { printf " - |"; continue }
        m = median(fps, key); flo = lo; fhi = hi
        mc = median(cpu, key)
        if (n[key] > 1) printf " %.1f (%.1f-%.1f); %.0f ms (%.0f-%.0f) |", m, flo, fhi, mc, lo, hi
        else printf " %.1f; %.0f ms |", m, mc
      }
      printf "\n"
    }
    printf "\n1-minute load average before the runs: %s to %s\n", lowload, highload
  }' "$results"

echo
echo "Milliseconds per frame with each pass finished before the next (mean of the runs; all views):"
awk '
  { key = $2 " " $3 ":" $4; if (!(key in n)) order[++keys] = key; n[key]++
    for (i = 6; i <= 13; i++) s[key, i] += $i }
  END {
    print "| Level | Players, size | update | cull | scene | glow | composite | HUD | menus | rest | sum |"
    print "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |"
    for (k = 1; k <= keys; k++) {
      split(order[k], p, " "); sum = 0
      printf "| %s | %s |", p[1], p[2]
      for (i = 6; i <= 13; i++) { v = s[order[k], i] / n[order[k]]; sum += v; printf " %.2f |", v }
      printf " %.2f |\n", sum
    }
  }' "$results"
