#!/usr/bin/env bash
# Without OSG_FILE_PATH (and without a display, so the message box cannot
# block) the game says why on standard error, creates nothing and fails.
set -u
binary=$1
work=$(mktemp -d /tmp/qv-e2e-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
env -u OSG_FILE_PATH -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$work/config" HOME="$work/home" \
  "$binary" >"$work/out" 2>"$work/err"
status=$?
[ $status -eq 1 ] || { echo "FAIL: exit status $status"; exit 1; }
grep -q "OSG_FILE_PATH has not been set. Quellvane will not work correctly this way." "$work/err" || { echo "FAIL: no message"; cat "$work/err"; exit 1; }
[ ! -e "$work/config" ] && [ ! -e "$work/home" ] && [ ! -e "$work/.config" ] || { echo "FAIL: a directory was made"; exit 1; }
echo PASS
