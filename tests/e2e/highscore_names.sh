#!/usr/bin/env bash
# Types names into the real game with real key presses: a saved game at the
# only level is resumed and finished (the ship falls from its start into the
# exit), the high score asks for a name, and afterwards a pilot on the
# saved-game slots screen is renamed.
# Letters arrive as text input, which the game switches off when the
# high-score name is done: the slots screen must switch it on again.
set -u
binary=$1
data=$2
shots=$3
work=$(mktemp -d /tmp/qv-names-XXXXXX)
export XDG_CONFIG_HOME=$work/config
conf=$XDG_CONFIG_HOME/marrowgate/quellvane
log=$conf/logfile.txt
mkdir -p "$shots" "$conf" "$work/data"
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/common.sh"
# click X Z: a left click at a point of the menu plane (x across, z up;
# the plane spans -W/H..W/H by -1..1 in this landscape window).
click() {
  local px py
  px=$(awk -v x="$1" -v w="$W" -v h="$H" 'BEGIN { a = w / h; printf "%d", (x + a) / (2 * a) * w }')
  py=$(awk -v z="$2" -v h="$H" 'BEGIN { printf "%d", (1 - z) / 2 * h }')
  xdotool mousemove --window "$wid" "$px" "$py"
  sleep 0.3
  xdotool click --window "$wid" 1
  sleep 0.3
}
erase() { for _ in $(seq 1 17); do xdotool key --window "$wid" BackSpace; done; }
# waitfile LINE FILE: waits until FILE holds LINE (a pattern), as the game
# writes it once it has taken the keys before.
waitfile() {
  for _ in $(seq 1 600); do
    grep -q "$1" "$2" 2>/dev/null && return 0
    alive || return 1
    sleep 0.1
  done
  return 1
}

# The only level: the start circle right above the exit.
cat >"$work/data/levels" <<'LEVELS'
names_exit.qvl
LEVELS
cat >"$work/data/names_exit.qvl" <<'LEVEL'
level_name {Straight Down}
format flat
bonus 1
vertices
tiles
entities
circle 1039 {start} 0 0 0 0 0 8 {}
circle 2063 {exit} 0 0 -30 0 0 8 {}
events
LEVEL
export OSG_FILE_PATH=$work/data:$data

W=800
H=640
printf "fullscreen 0\nwindow_width %d\nwindow_height %d\n" "$W" "$H" >"$conf/quellvane.dat"
# save SLOT NAME SCORE: a one-player game at the only level.
save() {
  cat >"$conf/savegame$1.dat" <<SAVE
name {$2}
date 2026 3 5 14 7
level 0 {names_exit.qvl}
numplayers 1
difficulty 1
playerstate
playerstatestart
ships 3
life 100
shield 100
time 10
score $3
multiplier 1 0
ammo 0 0 0 0 0 0 0 0 0
powerup 0 0 0 0
playerstateend
SAVE
}
# Slot 1's game, resumed, ends with a score above the table's lowest row;
# slot 2 holds a pilot to rename.
save 0 Ann 600000
save 1 Bo 0

"$binary" >"$work/out" 2>&1 &
pid=$!
waitcount "GUI mode = 2" 1 1200 || fail "the menus never came up"
wid=$(game_window)
[ -n "$wid" ] || fail "no window"
sleep 1
# "Resume game" is selected when the slot holds a game.
press Return
waitcount "GUI mode = 3" 1 || fail "Resume game did not start the saved game"
sleep 1
# Fire launches the ship; once it has fallen through the exit, fire again
# (after the level-end prompt) ends the game.
for _ in $(seq 1 300); do
  grep -q "GUI mode = 5" "$log" && break
  press f
  sleep 0.2
done
waitcount "GUI mode = 5" 1 || fail "the game did not end at the exit"
# The name prompt comes a frame after the game ends, and letters typed before
# it are lost: look for its pale line of text (left of the exit's ring) over
# the name field's blue bar.
# pixels FILE CROP EXPR: how many pixels of the crop satisfy EXPR.
pixels() { convert "$1" -crop "$2" +repage -alpha off -fx "$3" -format "%[fx:round(mean*w*h)]" info:; }
prompt_shown() {
  [ "$(pixels "$1" 200x30+160+362 "(r>0.6 && g>0.6 && b>0.7) ? 1 : 0")" -gt 500 ] &&
    [ "$(pixels "$1" 600x12+100+406 "(b>0.6 && r<0.5 && g<0.5) ? 1 : 0")" -gt 100 ]
}
prompted=0
for _ in $(seq 1 60); do
  import -window "$wid" "$shots/names-highscore.png"
  prompt_shown "$shots/names-highscore.png" && prompted=1 && break
  alive || break
  sleep 0.3
done
[ $prompted = 1 ] || fail "no high-score name prompt"
erase
xdotool type --window "$wid" --delay 100 "Zed"
press Return
waitfile "^[0-9]* {Zed}$" "$conf/quellvane.dat" || fail "the high score was not stored under the typed name"

# "Menu", then the slots screen through "Change saved game slot" (the slot's
# own game was deleted at the end, so the disabled "Resume game" is skipped).
press Return
waitcount "GUI mode = 2" 2 || fail "Menu did not lead back to the main menu"
sleep 1
press Up Return
sleep 1
# Slot 2's name field (the second row), then OK.
click -0.25 0.22
erase
xdotool type --window "$wid" --delay 100 "Rio"
sleep 0.5
import -window "$wid" "$shots/names-slots.png"
click -0.36 -0.68
waitfile "^name {Rio}$" "$conf/savegame1.dat" || fail "the pilot's typed name did not reach the saved game: $(head -1 "$conf/savegame1.dat")"

kill -TERM "$pid"
wait "$pid"
status=$?
pid=
[ $status -eq 0 ] || fail "exit status $status"
echo PASS
