#!/usr/bin/env bash
# Starts the real game with SDL's disk audio driver and checks that the menu
# music is mixed: the log says it plays and the device receives sound that is
# not silence. Exits 77 (skipped) while the menus start no music at all.
set -u
binary=$1
data=$2
work=$(mktemp -d /tmp/qv-music-XXXXXX)
trap 'kill -TERM $pid 2>/dev/null; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
export OSG_FILE_PATH=$data
export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE=$work/mixed.raw
log=$XDG_CONFIG_HOME/marrowgate/quellvane/logfile.txt

fail() { echo "FAIL: $*"; echo "--- log"; cat "$log" 2>/dev/null; exit 1; }

"$binary" >"$work/out" 2>"$work/err" &
pid=$!

for _ in $(seq 1 1200); do
  grep -q "GUI mode = 2" "$log" 2>/dev/null && break
  kill -0 $pid 2>/dev/null || fail "the game ended early"
  sleep 0.1
done
grep -q "GUI mode = 2" "$log" || fail "the menus never came up"
grep -q "SoundManager() - audio opened" "$log" || fail "the disk audio device did not open"

# The menu music is loaded by its own thread; give it a moment.
music="SoundManager::update - Now playing:|SoundManager::update - Failed to play:|SoundManager::startMusic\(\) - no tracks specified"
for _ in $(seq 1 600); do
  grep -Eq "$music" "$log" && break
  sleep 0.1
done
if ! grep -Eq "$music" "$log"; then
  echo "SKIP: the menus start no music yet"
  exit 77
fi
grep -q "SoundManager::update - Now playing:  .*mus/menu.ogg" "$log" || fail "the menu music does not play"

# Let it play three seconds of sound (the device writes as fast as a busy
# machine lets it play), then measure the last two seconds it received.
bytes=$((44100 * 4 * 2))
size0=$(stat -c %s "$work/mixed.raw")
for _ in $(seq 1 600); do
  [ "$(stat -c %s "$work/mixed.raw")" -ge $((size0 + bytes * 3 / 2)) ] && break
  sleep 0.1
done
size1=$(stat -c %s "$work/mixed.raw")
kill -TERM $pid
wait $pid
[ "$size1" -gt "$size0" ] || fail "the audio device received nothing"
rms=$(tail -c $bytes "$work/mixed.raw" | od -An -v -t d2 -w2 | awk '{ s += $1 * $1; n++ } END { if (n) printf "%d", sqrt(s / n); else print 0 }')
echo "RMS of the last two seconds: $rms"
[ "$rms" -gt 100 ] || fail "the mixed audio is silent (RMS $rms)"
echo PASS
