#!/usr/bin/env bash
# Starts the real game under the test's X server and looks at its menus:
# the title card while loading (the loading thread is held on an image that
# only arrives through a pipe once the card has been photographed), then the
# main menu over its backdrop; arrow keys and Return sent with xdotool move
# the selection and open a screen, Escape comes back, and "Exit game" quits.
# The screenshots stay in the output directory for a look. While the menu
# layer is not drawn at all (a build without its view), the checks of the
# pictures are left out and said so; the keys are checked by their effect.
set -u
binary=$1
data=$2
shots=$3
work=$(mktemp -d /tmp/qv-menus-XXXXXX)
export XDG_CONFIG_HOME=$work/config
log=$XDG_CONFIG_HOME/marrowgate/quellvane/logfile.txt
mkdir -p "$work/slow" "$shots"
mkfifo "$work/slow/jetfire.png"
export OSG_FILE_PATH=$work/slow:$data
pid=
feeder=
cleanup() {
  [ -n "$feeder" ] && kill "$feeder" 2>/dev/null
  # A game that failed early may still hold its loading thread on the pipe.
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; echo "--- log"; cat "$log" 2>/dev/null; exit 1; }
shot() { import -window root "$shots/menus-$1.png" || fail "no screenshot $1"; }
# until_shot NAME TRIES TEST: screenshots NAME every half second until
# TEST FILE succeeds, at most TRIES times.
until_shot() {
  local name=$1 tries=$2
  shift 2
  for _ in $(seq 1 "$tries"); do
    shot "$name"
    "$@" "$shots/menus-$name.png" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.5
  done
  return 1
}
waitlog() {
  for _ in $(seq 1 1200); do
    grep -q "$1" "$log" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Pixels of a screenshot (or of a crop, "WxH+X+Y") that match a colour
# within a fuzz, as a count.
count() {
  local file=$1 colour=$2 fuzz=$3 crop=${4:-}
  local args=()
  [ -n "$crop" ] && args=(-crop "$crop" +repage)
  convert "$file" "${args[@]}" -alpha off -fuzz "$fuzz" -fill white -opaque "$colour" -fill black +opaque white \
    -colorspace gray -format "%[fx:round(mean*w*h)]" info:
}
# The mean row (in pixels from the crop's top) of the near-white pixels of a crop,
# counting only the rows dense with them.
white_row() {
  local file=$1 crop=$2
  convert "$file" -crop "$crop" +repage -alpha off -fuzz 5% -fill white -opaque white -fill black +opaque white \
    -colorspace gray -resize "1x$(echo "$crop" | sed 's/^[0-9]*x\([0-9]*\).*/\1/')!" -depth 16 txt:- |
    awk -F'[,:() ]+' 'NR > 1 { y[NR] = $2; v[NR] = $3; if ($3 > top) top = $3 }
      END {
        # Only rows at least a third as bright as the brightest count: the
        # selected entry fills whole rows, a star of the backdrop a pixel.
        for (i in v) if (top > 0 && v[i] * 3 >= top) { s += v[i]; m += y[i] * v[i] }
        if (s > 0) printf "%d", m / s; else print -1
      }'
}

# A window as large as the screen: without a window manager a fullscreen
# request would leave the window at its stored size.
read -r SW SH < <(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
mkdir -p "$(dirname "$log")"
printf "fullscreen 0\nwindow_width %d\nwindow_height %d\n" "$SW" "$SH" >"$(dirname "$log")/quellvane.dat"

"$binary" >"$work/out" 2>"$work/err" &
pid=$!
wid=$(xdotool search --sync --limit 1 --name '^Quellvane$' 2>/dev/null | head -1)
[ -n "$wid" ] || fail "no window"

# The title card: a second blank, a second fading in, then "Marrowgate
# presents" in white at the centre while the loading thread waits. A loaded
# machine draws slowly: screenshots are taken until the text shows.
read -r W H < <(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
centre="$((W / 2))x$((H / 6))+$((W / 4))+$((H * 5 / 12))"
title_shown() { [ "$(count "$1" white 10% "$centre")" -gt 200 ]; }
title=1
until_shot title 80 title_shown || title=0
grep -q "GUI mode = 2" "$log" && fail "loading finished although its image was held back"

cat "$data/jetfire.png" >"$work/slow/jetfire.png" &
feeder=$!
waitlog "GUI mode = 2" || fail "the menus never came up"
# Anything but black once the menus are up says the menu layer is drawn.
lit() { awk -v f="$(convert "$1" -alpha off -colorspace gray -threshold 6% -format "%[fx:mean]" info:)" 'BEGIN { exit !(f > 0.01) }'; }
drawn=1
until_shot menu 60 lit || drawn=0
if [ $drawn = 0 ]; then
  echo "NOTE: the menu layer is not drawn: the picture checks are left out"
  [ $title = 1 ] && fail "a title card but no menu"
  # Down, Down, Return opens "Settings", Escape comes back to it.
  for k in Down Down Return Escape; do xdotool key --window "$wid" $k; sleep 0.3; done
  row=
else
[ $title = 1 ] || fail "no title card text"
# The menus fade in from black over the first seven seconds: the selected
# entry is near white only once the fade is over.
column="$((W * 3 / 10))x$((H * 6 / 10))+$((W / 10))+$((H * 3 / 10))"
faded_in() { [ "$(white_row "$1" "$column")" -ge 0 ]; }
until_shot menu 120 faded_in || fail "the menu never faded in"
# The last of the fade: the menu text in its own colour over the backdrop.
teal_text() { teal=$(count "$1" "rgb(0,255,128)" 25%); [ "$teal" -gt 3000 ]; }
backdrop() {
  lit=$(convert "$1" -alpha off -colorspace gray -threshold 6% -format "%[fx:mean]" info:)
  awk -v f="$lit" 'BEGIN { exit !(f > 0.05) }'
}
until_shot menu 60 teal_text || fail "no menu text in the widget colour ($teal pixels)"
until_shot menu 60 backdrop || fail "no backdrop behind the menu (lit fraction $lit)"

# The buttons stand in a column on the left; the selected one is white.
xdotool mousemove --window "$wid" 2 2
xdotool windowfocus --sync "$wid" 2>/dev/null
row0=$(white_row "$shots/menus-menu.png" "$column")
[ "$row0" -ge 0 ] || fail "no selected entry on the main menu"
# A key, then screenshots until the selection row differs from $2 (the
# screen redraws a frame or more later).
# Stars of the turning galaxy fall in the column too, so rows are compared
# within a tolerance well under one entry's height.
near() { local d=$(($1 - $2)); [ "${d#-}" -le $((H / 60)) ]; }
row_not() { local r; r=$(white_row "$2" "$column"); ! near "$r" "$1" && echo "$r" >"$work/row"; }
key_moves() {
  xdotool key --window "$wid" "$1"
  until_shot "$2" 80 row_not "$3" || return 1
  cat "$work/row"
}
row1=$(key_moves Down down1 "$row0") || fail "Down did not move the selection"
step=$((row1 - row0))
[ "$step" -gt $((H / 40)) ] && [ "$step" -lt $((H / 10)) ] || fail "Down did not move the selection one row ($row0 -> $row1)"
row2=$(key_moves Down down2 "$row1") || fail "a second Down did not move the selection"
[ $((row2 - row1)) -gt $((H / 40)) ] || fail "a second Down did not move the selection ($row1 -> $row2)"

# Return on "Settings" opens its screen; the main menu's selection leaves
# its place. Escape brings it back with the same entry selected.
band="$((W * 3 / 10))x$((H / 20))+$((W / 10))+$((H * 3 / 10 + row2 - H / 40))"
before=$(count "$shots/menus-down2.png" white 5% "$band")
band_left() { [ "$(count "$1" white 5% "$band")" -lt $((before / 4)) ]; }
xdotool key --window "$wid" Return
until_shot settings 80 band_left || fail "Return did not open a screen"
band_back() { [ "$(count "$1" white 5% "$band")" -gt $((before / 2)) ]; }
# The screen that closes fades out over the menu coming back: its white
# texts can still weigh on the column in the first pictures. The bright
# core of the turning galaxy can too, wherever it has turned to by then:
# within half an entry's height is the same entry.
same_entry() {
  local d=$(($(white_row "$1" "$column") - row2))
  band_back "$1" && [ "${d#-}" -lt $((step / 2)) ]
}
xdotool key --window "$wid" Escape
until_shot back 80 band_back || fail "Escape did not return to the menu"
until_shot back 30 same_entry || fail "Escape did not bring back the same entry"
row=$row2

fi

# From here the keys are checked by the modes they lead to.
# waitcount TEXT N: waits until the log holds TEXT at least N times.
waitcount() {
  for _ in $(seq 1 1200); do
    [ "$(grep -c "$1" "$log" 2>/dev/null)" -ge "$2" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
press() {
  for k in "$@"; do
    xdotool key --window "$wid" "$k"
    sleep 0.3
  done
}
# A new game: Up twice to "New game", Return; on its screen Down past the
# slot button, difficulty and players (the level and kind-of-game choices
# are closed with one level and one device) to "Start game".
press Up Up Return
[ $drawn = 1 ] && shot newgame
press Down Down Down Return
waitcount "GUI mode = 3" 1 || fail "Start game did not start a game"
sleep 2
[ $drawn = 1 ] && shot play
# Escape pauses; Down three times from "Resume game" reaches "Abort game".
press Escape
waitcount "GUI mode = 4" 1 || fail "Escape did not pause the game"
[ $drawn = 1 ] && shot pause
press Down Down Down Return
waitcount "GUI mode = 2" 2 || fail "Abort game did not lead back to the main menu"
sleep 1
[ $drawn = 1 ] && shot aborted

# Up from the selected entry wraps to "Exit game": from "New game" past
# "Change saved game slot" when there is no saved game to resume, from
# "Resume game" at once otherwise.
since_menu() { awk '/GUI mode = 2/ { buf = "" } { buf = buf $0 "\n" } END { printf "%s", buf }' "$log"; }
if since_menu | grep -q "doesSavedGameExist() - could not open"; then
  press Up Up
else
  press Up
fi
xdotool key --window "$wid" Return
for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Exit game did not quit"
wait "$pid"
status=$?
pid=
[ $status -eq 0 ] || fail "exit status $status"
grep -q "GUI mode = 1" "$log" || fail "no goodbye"
echo PASS
