#!/usr/bin/env bash
# Starts the real game with fullscreen on (a fresh configuration) under an X
# server without a window manager: nobody carries out the fullscreen request,
# so the window keeps its 1024x768 on a larger screen. The menus must be laid
# out for the window they really have: the title inside it and the right-hand
# column clear of its right edge. The screenshot stays in the output folder.
set -u
binary=$1
data=$2
shots=$3
work=$(mktemp -d /tmp/qv-fit-XXXXXX)
export XDG_CONFIG_HOME=$work/config
export OSG_FILE_PATH=$data
log=$XDG_CONFIG_HOME/marrowgate/quellvane/logfile.txt
mkdir -p "$shots"
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/common.sh"

"$binary" >"$work/out" 2>&1 &
pid=$!
waitcount "GUI mode = 2" 1 1200 || fail "the menus never came up"

wid=$(xdotool search --sync --limit 1 --name '^Quellvane$' 2>/dev/null | head -1)
[ -n "$wid" ] || fail "no window"
eval "$(xdotool getwindowgeometry --shell "$wid")"
read -r SW SH < <(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
echo "screen ${SW}x${SH}, window ${WIDTH}x${HEIGHT}+${X}+${Y}"
grep -q "Viewport = ${WIDTH}x${HEIGHT}" "$log" || fail "the views were not set to the window's ${WIDTH}x${HEIGHT}"

shot=$shots/window-fit.png
# pixels CROP EXPR: how many pixels of the window's crop satisfy EXPR.
pixels() {
  convert "$shot" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -crop "$1" +repage -alpha off \
    -fx "$2" -format "%[fx:round(mean*w*h)]" info:
}
# The title's glow and the score table settle over the first frames: look
# until the picture passes (a second or two on an idle machine).
for _ in $(seq 1 60); do
  sleep 0.5
  import -window root "$shot" || fail "no screenshot"
  kill -0 "$pid" 2>/dev/null || fail "the game ended early"
  # The title's bright teal letters fill a band in the upper third.
  title=$(pixels "$((WIDTH * 6 / 10))x$((HEIGHT * 22 / 100))+$((WIDTH * 2 / 10))+$((HEIGHT * 10 / 100))" \
    "(g>0.75 && b>0.55 && r<0.75)?1:0")
  # No menu text (widget green) in the window's right-most strip.
  edge=$(pixels "$((WIDTH * 15 / 1000))x${HEIGHT}+$((WIDTH - WIDTH * 15 / 1000))+0" "(g>0.6 && r<0.5)?1:0")
  [ "$title" -gt 1000 ] && [ "$edge" -eq 0 ] && break
done
echo "title pixels: $title"
[ "$title" -gt 1000 ] || fail "the title is not inside the window ($title pixels)"
echo "right edge pixels: $edge"
[ "$edge" -eq 0 ] || fail "menu text runs off the right edge ($edge pixels)"

kill -TERM "$pid"
wait "$pid"
status=$?
pid=
[ $status -eq 0 ] || fail "exit status $status"
echo "PASS"
