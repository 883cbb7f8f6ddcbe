#!/usr/bin/env bash
# Starts the real game under the test's X server with a fresh configuration
# directory, waits for the menus, quits it with Alt+F4 and checks the
# terminal lines, the log and the exit status.
set -u
binary=$1
data=$2
work=$(mktemp -d /tmp/qv-e2e-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
export OSG_FILE_PATH=$data
log=$XDG_CONFIG_HOME/marrowgate/quellvane/logfile.txt

fail() { echo "FAIL: $*"; echo "--- terminal"; cat "$work/out" 2>/dev/null; echo "--- log"; cat "$log" 2>/dev/null; exit 1; }

"$binary" >"$work/out" 2>"$work/err" &
pid=$!

# Wait until the loading thread has ended and the menus are up (mode 2).
for _ in $(seq 1 1200); do
  grep -q "GUI mode = 2" "$log" 2>/dev/null && break
  kill -0 $pid 2>/dev/null || fail "the game ended early"
  sleep 0.1
done
grep -q "GUI mode = 2" "$log" || fail "the menus never came up"

grep -q "^Config directory = $XDG_CONFIG_HOME/marrowgate/quellvane/$" "$work/out" || fail "no config directory line"
grep -q "^Data file = $XDG_CONFIG_HOME/marrowgate/quellvane/quellvane.dat$" "$work/out" || fail "no data file line"
grep -q "^Redirecting output to $log$" "$work/out" || fail "no redirect line"
grep -q "GUI mode" "$work/out" && fail "log lines reached the terminal"

# Alt+F4 to the game's window.
wid=$(xdotool search --sync --limit 1 --name '^Quellvane$' 2>/dev/null | head -1)
[ -n "$wid" ] || fail "no window"
xdotool mousemove --window "$wid" 10 10
xdotool key --window "$wid" alt+F4
for _ in $(seq 1 300); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then
  # Without a window manager the key may not reach the window: SIGTERM
  # becomes the same quit event.
  kill -TERM $pid
fi
wait $pid
status=$?
[ $status -eq 0 ] || fail "exit status $status"

expected="Closing SoundManager... closed. |Deleting OpenGL context... deleted. |Destroying SDL_Window... destroyed. |Quitting SDL... quit. "
actual=$(grep -E "^(Closing|Deleting|Destroying|Quitting)" "$log" | tr '\n' '|' | sed 's/|$//')
[ "$actual" = "$expected" ] || fail "shutdown lines: $actual"
grep -q "Closing SoundManager" "$work/err" && fail "stdout reached stderr"

# Started again, the log is truncated, not appended. Wait for the fresh log
# to reach the menus so the signal arrives after SDL has taken it over.
"$binary" >"$work/out2" 2>&1 &
pid=$!
# The first run's log also reached the menus, so only a log without its
# shutdown lines counts (a slow start may not have truncated it yet).
for _ in $(seq 1 1200); do
  [ "$(grep -c "Closing SoundManager" "$log" 2>/dev/null)" = 0 ] && grep -q "GUI mode = 2" "$log" 2>/dev/null && break
  sleep 0.1
done
kill -TERM $pid; wait $pid
[ "$(grep -c "Closing SoundManager" "$log")" = 1 ] || fail "log not truncated"
echo PASS
