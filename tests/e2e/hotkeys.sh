#!/usr/bin/env bash
# Starts the real game under the test's X server, types hot keys into its
# window with xdotool and checks their effect in the log: Alt+Return
# toggles fullscreen (each toggle rebuilds the GL objects under a new context
# id), Escape in the menus is left to the menus, and the devices are logged.
set -u
binary=$1
data=$2
work=$(mktemp -d /tmp/qv-e2e-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
export OSG_FILE_PATH=$data
log=$XDG_CONFIG_HOME/marrowgate/quellvane/logfile.txt

fail() { echo "FAIL: $*"; echo "--- log"; cat "$log" 2>/dev/null; echo "--- settings"; cat "$XDG_CONFIG_HOME/marrowgate/quellvane/quellvane.dat" 2>/dev/null; kill -TERM $pid 2>/dev/null; exit 1; }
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

"$binary" >"$work/out" 2>"$work/err" &
pid=$!
waitfor "GUI mode = 2" 1 1200 || fail "the menus never came up"
grep -q "^joysticks:$" "$log" || fail "no device enumeration in the log"
grep -q "controller mappings from .*gamecontrollerdb.txt" "$log" || fail "the mapping file was not loaded"

wid=$(xdotool search --sync --limit 1 --name '^Quellvane$' 2>/dev/null | head -1)
[ -n "$wid" ] || fail "no window"
xdotool mousemove --window "$wid" 10 10
xdotool windowfocus --sync "$wid" 2>/dev/null

# Sends Alt+Return until the toggle shows in the log (a busy X server may
# drop the first one while the window settles).
toggle() {
  local before
  before=$(count "OSG context ID = ")
  for _ in 1 2 3; do
    xdotool key --window "$wid" alt+Return
    waitfor "OSG context ID = " $((before + 1)) && return 0
  done
  return 1
}
# The window manager's resize event of a toggle comes a few frames later
# and rebuilds the GL objects once more; a frame of the menus can take a
# while on a loaded software renderer, so wait until no more rebuilds come.
settle() {
  local n
  for _ in $(seq 1 20); do
    n=$(count "OSG context ID = ")
    sleep 1
    [ "$(count "OSG context ID = ")" = "$n" ] && return 0
  done
  return 1
}
toggle || fail "Alt+Return did not toggle fullscreen"
settle || fail "the window kept resizing after a toggle"
toggle || fail "a second Alt+Return did not toggle back"
settle || fail "the window kept resizing after the second toggle"

# Return without Alt and Escape in the menus are the menus' keys. A late
# resize still rebuilds the GL objects on a loaded machine, so the
# fullscreen flag that the game writes to its settings file after every
# window change tells a toggle apart, not the rebuild count. The game takes
# its keys in order: once Alt+F4 has ended it, the two before it were seen.
dat=$XDG_CONFIG_HOME/marrowgate/quellvane/quellvane.dat
before=$(grep "^fullscreen " "$dat")
[ -n "$before" ] || fail "the window changes were not written to the settings file"
xdotool key --window "$wid" Return Escape alt+F4
for _ in $(seq 1 300); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "Alt+F4 did not quit"
wait $pid
[ "$(grep "^fullscreen " "$dat")" = "$before" ] || fail "Return alone toggled fullscreen"
grep -q "GUI mode = 4" "$log" && fail "Escape paused the menus"
echo PASS
