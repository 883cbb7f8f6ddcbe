#!/usr/bin/env bash
# A setting changed through the menus of the real game, as a player would:
# main menu, "Settings", arrow keys on the volume sliders, "OK". The
# settings file must hold the new values after quitting; the next run must
# start from them (one more step on the slider gives the next value) and
# write the untouched ones back unchanged.
set -u
binary=$1
data=$2
work=$(mktemp -d /tmp/qv-e2e-XXXXXX)
export XDG_CONFIG_HOME=$work/config
export OSG_FILE_PATH=$data
dir=$XDG_CONFIG_HOME/marrowgate/quellvane
log=$dir/logfile.txt
dat=$dir/quellvane.dat
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; echo "--- log"; cat "$log" 2>/dev/null; echo "--- data file"; cat "$dat" 2>/dev/null
         exit 1; }
# waitfor SECONDS TEST...: polls TEST every 0.1 s while the game runs.
waitfor() {
  local tries=$(($1 * 10))
  shift
  for _ in $(seq 1 "$tries"); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
logged() { grep -q "$1" "$log" 2>/dev/null; }
holds() { grep -qx "$1" "$dat" 2>/dev/null; }

# Starts the game and waits for the main menu.
start() {
  rm -f "$log"
  "$binary" >"$work/out" 2>"$work/err" &
  pid=$!
  # Loading takes longest in a sanitizer build on a busy machine.
  waitfor 120 logged "GUI mode = 2" || fail "the menus never came up"
  wid=$(xdotool search --sync --limit 1 --name '^Quellvane$' 2>/dev/null | head -1)
  [ -n "$wid" ] || fail "no window"
  # The pointer rests in a corner: hovering over a widget would select it.
  xdotool mousemove --window "$wid" 2 2
  xdotool windowfocus --sync "$wid" 2>/dev/null
}
keys() { xdotool key --window "$wid" "$@"; }
quit() {
  keys alt+F4
  for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "Alt+F4 did not quit"
  wait "$pid"
  pid=
}

# A window of its own size, so no window change writes the file meanwhile.
mkdir -p "$dir"
printf 'fullscreen 0\nwindow_width 640\nwindow_height 480\nhud_horizontal 30\n' >"$dat"

# Without a saved game the main menu opens on "New game"; two rows down is
# "Settings". Its screen opens on the SFX volume slider: five steps left,
# two rows down to the music volume, three steps left; Tab runs through
# the fullscreen and anti-aliasing choices, "Widescreen settings" and
# "Reset to defaults" to "OK".
start
keys Down Down Return
keys Left Left Left Left Left Down Down Left Left Left
keys Tab Tab Tab Tab Tab Return
waitfor 60 holds "music_vol 0.77" || fail "OK on the settings screen did not write the new music volume"
quit
for line in "sfx_vol 0.95" "sfx_pan 1" "music_vol 0.77" "hud_horizontal 30" "antialiasing 0"; do
  holds "$line" || fail "\"$line\" is not in the settings file after the first run"
done
first=$(grep -v '^music_vol ' "$dat")

# The second run shows what the first one chose: one more step on the
# music slider gives 76, and everything else is written back as it was.
start
keys Down Down Return Down Down Left
keys Tab Tab Tab Tab Tab Return
waitfor 60 holds "music_vol 0.76" || fail "the second run did not start from the saved music volume"
quit
[ "$(grep -v '^music_vol ' "$dat")" = "$first" ] ||
  fail "the second run changed other settings: $(diff <(echo "$first") <(grep -v '^music_vol ' "$dat"))"
echo PASS
