#!/usr/bin/env bash
# A configuration directory the game cannot write: a file where the
# directory should be and, unless run as root (whom permissions do not
# stop), a directory without write permission. Either way the game starts,
# plays a level, quits with status 0 and says once that nothing will be
# saved; no writer adds a failure line of its own. The log cannot be made
# there either, so everything reaches the terminal.
set -u
binary=$1
data=$2
work=$(mktemp -d /tmp/qv-e2e-XXXXXX)
export OSG_FILE_PATH=$data
out=
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The helpers read the game's output as its log: no log file can be made.
source "$(dirname "$0")/common.sh"

# play NAME: the configuration base is $work/NAME, prepared by the caller.
play() {
  export XDG_CONFIG_HOME=$work/$1
  local dir=$XDG_CONFIG_HOME/marrowgate/quellvane/
  out=$work/$1.out
  log=$out
  "$binary" >"$out" 2>"$work/$1.err" &
  pid=$!
  waitcount "GUI mode = 2" 1 1200 || fail "$1: the menus never came up"
  wid=$(xdotool search --onlyvisible --name '^Quellvane$' 2>/dev/null | tail -1)
  [ -n "$wid" ] || fail "$1: no window"

  # New game, then "Start game"; launch the ship and fly a moment.
  sleep 1
  press Return Down Down Down Return
  waitcount "GUI mode = 3" 1 || fail "$1: Start game did not start a game"
  sleep 1
  xdotool keydown --window "$wid" f; sleep 0.3; xdotool keyup --window "$wid" f
  xdotool keydown --window "$wid" Up; sleep 0.4; xdotool keyup --window "$wid" Up
  alive || fail "$1: the game died in play"

  # Pause, abort back to the menu, exit.
  press Escape
  waitcount "GUI mode = 4" 1 || fail "$1: Escape did not pause the game"
  press Down Down Down Return
  waitcount "GUI mode = 2" 2 || fail "$1: Abort game did not lead back to the main menu"
  sleep 1
  since_menu() { awk '/GUI mode = 2/ { buf = "" } { buf = buf $0 "\n" } END { printf "%s", buf }' "$out"; }
  if since_menu | grep -q "doesSavedGameExist() - could not open"; then
    press Up Up
  else
    press Up
  fi
  xdotool key --window "$wid" Return
  for _ in $(seq 1 300); do alive || break; sleep 0.1; done
  alive && fail "$1: Exit game did not quit"
  wait "$pid"
  local status=$?
  pid=
  [ $status -eq 0 ] || fail "$1: exit status $status"

  local notice="^Config directory $dir is not writable: settings, saved games and controls will not be saved$"
  [ "$(grep -c "$notice" "$out")" = 1 ] || fail "$1: the notice is not there exactly once"
  grep -q "could not write" "$out" && fail "$1: a writer still reports its own failure"
  grep -q "Quitting SDL... quit. " "$out" || fail "$1: no clean shutdown"
}

mkdir -p "$work/file/marrowgate"
echo "not a directory" >"$work/file/marrowgate/quellvane"
play file
[ "$(cat "$work/file/marrowgate/quellvane")" = "not a directory" ] || fail "the file in the way was changed"

if [ "$(id -u)" = 0 ]; then
  echo "SKIP: the read-only directory case (root writes through any permission)"
else
  mkdir -p "$work/readonly/marrowgate/quellvane"
  chmod 555 "$work/readonly/marrowgate/quellvane"
  play readonly
  [ -z "$(ls -A "$work/readonly/marrowgate/quellvane")" ] || fail "a file was made in the read-only directory"
fi
echo PASS
