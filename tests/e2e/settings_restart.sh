#!/usr/bin/env bash
# The settings data file across two runs of the real game: what one run
# keeps (sound levels, slot, difficulty, high scores, level progress) is
# read by the next and written back unchanged when the window changes
# (the fullscreen and window-size lines follow the window itself);
# damaged lines keep the defaults; an old single saved game moves to slot 0.
set -u
binary=$1
data=$2
work=$(mktemp -d /tmp/qv-e2e-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
export OSG_FILE_PATH=$data
dir=$XDG_CONFIG_HOME/marrowgate/quellvane
log=$dir/logfile.txt
dat=$dir/quellvane.dat
pid=

fail() { echo "FAIL: $*"; echo "--- log"; cat "$log" 2>/dev/null; echo "--- data file"; cat "$dat" 2>/dev/null
         [ -n "$pid" ] && kill -TERM $pid 2>/dev/null; exit 1; }
count() { local n; n=$(grep -c "$1" "$log" 2>/dev/null); echo "${n:-0}"; }
# waitfor TEXT N [TENTHS]: waits (30 s unless told) for the count of a log
# line to reach a value.
waitfor() {
  for _ in $(seq 1 "${3:-300}"); do
    [ "$(count "$1")" -ge "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

# One run: wait for the menus, toggle fullscreen (every window change
# writes the settings file), quit with Alt+F4.
run() {
  "$binary" >"$work/out" 2>"$work/err" &
  pid=$!
  waitfor "GUI mode = 2" 1 1200 || fail "the menus never came up"
  local wid
  wid=$(xdotool search --sync --limit 1 --name '^Quellvane$' 2>/dev/null | head -1)
  [ -n "$wid" ] || fail "no window"
  xdotool mousemove --window "$wid" 10 10
  xdotool windowfocus --sync "$wid" 2>/dev/null
  for _ in 1 2 3; do
    xdotool key --window "$wid" alt+Return
    waitfor "OSG context ID = " 1 && break
  done
  [ "$(count "OSG context ID = ")" -ge 1 ] || fail "Alt+Return did not toggle fullscreen"
  xdotool key --window "$wid" alt+F4
  for _ in $(seq 1 300); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && fail "Alt+F4 did not quit"
  wait $pid
  pid=
}

mkdir -p "$dir"
printf 'name {Oldtimer}\ndate 2014 3 5 15 7\n' >"$dir/savegame.dat"
cat >"$dat" <<'DAT'
save_slot 4
sfx_vol 0.42
sfx_pan 0.5
music_vol zero
fullscreen 0
antialiasing 1
hud_horizontal 120
window_width 800
window_height 600
difficulty 2
device_mapping
high_score_solo_0
high_score_solo_1
high_score_solo_2
777777 {Eve}
high_score_solo_3
high_score_coop_0
high_score_coop_1
high_score_coop_2
high_score_coop_3
completed_levels
level01.qvl
current_level
level02.qvl
DAT

run
[ -f "$dir/savegame.dat" ] && fail "the old saved game was not moved"
grep -q "^name {Oldtimer}$" "$dir/savegame0.dat" || fail "slot 0 does not hold the old saved game"
for line in "save_slot 4" "sfx_vol 0.42" "sfx_pan 0.5" "music_vol 0.8" "antialiasing 1" \
            "hud_horizontal 120" "difficulty 2" "777777 {Eve}" "level01.qvl" "level02.qvl"; do
  grep -qx "$line" "$dat" || fail "\"$line\" did not survive the first run"
done
grep -q "GUI::readData() - line 4 not understood" "$log" || fail "the damaged music line was not logged"
[ -f "$dat.tmp" ] && fail "a temporary settings file was left behind"
kept() { grep -v -e '^fullscreen ' -e '^window_' "$dat"; }
first=$(kept)

# The second run reads what the first one wrote and writes the same.
rm -f "$log"
run
[ "$(kept)" = "$first" ] || fail "the second run changed the settings: $(diff <(echo "$first") <(kept))"
echo PASS
