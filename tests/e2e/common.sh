# Shared by the end-to-end scripts that start the real game: the caller sets
# $log (the game's log file), $pid (the game's process) and $wid (its window).

fail() { echo "FAIL: $*"; echo "--- log"; cat "$log" 2>/dev/null; exit 1; }
alive() { kill -0 "$pid" 2>/dev/null; }

# waitcount TEXT N [TENTHS]: waits until the log holds TEXT at least N times.
# The limits stand far above what an idle machine takes (a mode change well
# under a second, the menus a few seconds): a busy one may take many times that.
waitcount() {
  for _ in $(seq 1 "${3:-600}"); do
    local n
    n=$(grep -c "$1" "$log" 2>/dev/null)
    [ "${n:-0}" -ge "$2" ] && return 0
    alive || return 1
    sleep 0.1
  done
  return 1
}

# press KEY...: each key to the game's window, with a pause for the game to see it.
press() {
  for k in "$@"; do
    xdotool key --window "$wid" "$k"
    sleep 0.3
  done
}

# hold KEY SECONDS
hold() {
  xdotool keydown --window "$wid" "$1"
  sleep "$2"
  xdotool keyup --window "$wid" "$1"
}

# game_window: the game's window, once it is up.
game_window() { xdotool search --onlyvisible --name '^Quellvane$' 2>/dev/null | tail -1; }
