#!/usr/bin/env bash
# Flies the player's ship in the real game under the test's X server: a new
# game from the main menu, the launch with the fire key, thrust up, a turn
# each way and the fall back onto the floor, then pause, abort and exit.
# The camera follows the ship, so the ship's colour shows at the centre of
# the screen once it is launched and while it is in one piece. Keys are held
# for wall-clock times: on a slow software renderer the game sees fewer
# frames of them, so every check allows for a short or a long flight.
set -u
binary=$1
data=$2
shots=$3
work=$(mktemp -d /tmp/qv-flight-XXXXXX)
export XDG_CONFIG_HOME=$work/config
export OSG_FILE_PATH=$data
log=$XDG_CONFIG_HOME/marrowgate/quellvane/logfile.txt
mkdir -p "$shots" "$(dirname "$log")"
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/common.sh"
shot() { import -window "$wid" "$shots/flight-$1.png" || fail "no screenshot $1"; }

# A small window draws fast enough on a busy machine; the ship is drawn at
# its centre.
W=800
H=640
printf "fullscreen 0\nwindow_width %d\nwindow_height %d\n" "$W" "$H" >"$(dirname "$log")/quellvane.dat"
centre="$((W / 6))x$((H / 6))+$((W * 5 / 12))+$((H * 5 / 12))"
# Pixels of player 1's cyan paint in the centre of a screenshot: clearly
# more green and blue than red, and not dark (the rock is a dim grey-blue).
ship_pixels() {
  convert "$1" -crop "$centre" +repage -alpha off \
    -fx "(g > 0.3 && b > 0.4 && r < 0.5 * g) ? 1 : 0" -format "%[fx:round(mean*w*h)]" info:
}
ship_shown() { [ "$(ship_pixels "$1")" -gt 20 ]; }
# until_shot NAME TRIES TEST: screenshots NAME until TEST FILE succeeds.
until_shot() {
  local name=$1 tries=$2
  shift 2
  for _ in $(seq 1 "$tries"); do
    shot "$name"
    "$@" "$shots/flight-$name.png" && return 0
    alive || return 1
    sleep 0.3
  done
  return 1
}

"$binary" >"$work/out" 2>"$work/err" &
pid=$!
waitcount "GUI mode = 2" 1 1200 || fail "the menus never came up"
# The game's window, found once the menus are up.
wid=$(game_window)
[ -n "$wid" ] || fail "no window"

# "New game" is selected on a fresh configuration; on its screen, Down past
# the slot button, difficulty and players reaches "Start game".
sleep 1
press Return Down Down Down Return
waitcount "GUI mode = 3" 1 || fail "Start game did not start a game"
sleep 1.5
shot waiting
[ "$(ship_pixels "$shots/flight-waiting.png")" -le 20 ] || fail "a ship shows before the launch"

# Fire launches the ship: it appears where the camera looks.
hold f 0.3
until_shot launched 100 ship_shown || fail "the launched ship never showed"

# Thrust up, a turn each way, then the controls let go: the ship falls
# back and settles on the floor below its start. The camera follows the
# ship, so the picture changes in flight: screenshots until it has (a busy
# machine may not have drawn the next frame yet). A longer thrust would
# bring the ship down too hard.
in_flight() {
  moved=$(compare -metric AE "$shots/flight-launched.png" "$1" null: 2>&1)
  [ "${moved%% *}" -gt $((W * H / 100)) ] 2>/dev/null
}
hold Up 0.4
until_shot thrust 100 in_flight || fail "the picture did not change in flight ($moved pixels)"
alive || fail "the game died while thrusting"
hold Left 0.3
hold Right 0.3
alive || fail "the game died while turning"
# Once the ship rests on the floor and the camera has caught up, the floor
# fills a band just below the centre of the screen, wider than any smoke
# trail.
below="$((W / 3))x$((H / 20))+$((W / 3))+$((H / 2 + H / 32))"
on_floor() {
  ship_shown "$1" || return 1
  awk -v f="$(convert "$1" -crop "$below" +repage -alpha off -colorspace gray -threshold 8% -format "%[fx:mean]" info:)" \
    'BEGIN { exit !(f > 0.5) }'
}
until_shot landed 250 on_floor || fail "the ship did not come to rest on the floor in one piece"

# The game still takes keys: Escape pauses, "Abort game" leads back to the
# main menu and "Exit game" quits cleanly.
press Escape
waitcount "GUI mode = 4" 1 || fail "Escape did not pause the game"
press Down Down Down Return
waitcount "GUI mode = 2" 2 || fail "Abort game did not lead back to the main menu"
sleep 1
since_menu() { awk '/GUI mode = 2/ { buf = "" } { buf = buf $0 "\n" } END { printf "%s", buf }' "$log"; }
if since_menu | grep -q "doesSavedGameExist() - could not open"; then
  press Up Up
else
  press Up
fi
xdotool key --window "$wid" Return
for _ in $(seq 1 300); do alive || break; sleep 0.1; done
alive && fail "Exit game did not quit"
wait "$pid"
status=$?
pid=
[ $status -eq 0 ] || fail "exit status $status"
grep -q "GUI mode = 1" "$log" || fail "no goodbye"
echo PASS
