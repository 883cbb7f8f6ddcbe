#!/usr/bin/env bash
# How dark the rock is in play. Builds the game with a frame loop that
# photographs a level (look_shots, Release, in build-bench/), plays each
# level in a 1024x768 fullscreen window under Xvfb and measures its
# screenshots: before the launch ("waiting"), after it ("start") and with the
# ship hovering at points spread along the level ("along1".."alongN"). The
# controls overlay is shown in every level the way the tutorial shows it.
#
# All figures are relative luminance, linear (sRGB decoded, then
# 0.2126 R + 0.7152 G + 0.0722 B), of the frame without the HUD, at pixels
# where the rock-only frame shows rock:
#   rock%    share of the frame that is rock
#   lit      mean over all rock pixels of the frame
#   hud      mean over the rock behind the HUD's texts and icons: a band
#            from 3 to 12 pixels around every pixel that the HUD changes
#            (the text pixels themselves excluded); "-" when no rock is there
#   overlay  the same for the controls overlay's texts only
#   contrast the overlay's dull cyan labels (0, 0.75, 0.75), luminance
#            0.4114, against the brighter of hud and overlay
# A shot passes when hud and overlay are at most 0.12 (contrast then about
# 2.7:1 or better; 3:1 needs 0.104). The aim for rock in view is 0.05 to 0.11.
#
#   tools/look-check.sh [LEVEL.qvl ...]   (default: tutorial.qvl and data/levels)
# QV_LOOK_OUT is where the shots and the table go (build-bench/look),
# QV_LOOK_POINTS the number of points along each level (3); QV_LOOK_NOBUILD=1
# uses the last build as it is; QV_LOOK_DATA plays another data directory.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${QV_LOOK_NOBUILD:-}" ]; then
  ./tools/install-deps.sh
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=ON >/dev/null
  cmake --build build-bench -j3 --target look_shots >/dev/null
fi

out=${QV_LOOK_OUT:-$PWD/build-bench/look}
mkdir -p "$out"
out=$(cd "$out" && pwd)
if [ $# -gt 0 ]; then
  levels=("$@")
else
  levels=(tutorial.qvl)
  while read -r l; do [ -n "$l" ] && levels+=("$l"); done <data/levels
fi

export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy
export OSG_FILE_PATH=${QV_LOOK_DATA:-$PWD/build-bench/data}
tmp=$(mktemp -d /tmp/qv-look-XXXXXX)
trap 'rm -rf "$tmp"' EXIT

# shots LEVEL DIR: plays the level and leaves its screenshots in DIR.
shots() {
  local config=$tmp/config-$1
  mkdir -p "$config/marrowgate/quellvane" "$2"
  rm -f "$2"/*.png
  printf "fullscreen 1\n" >"$config/marrowgate/quellvane/quellvane.dat"
  XDG_CONFIG_HOME=$config QV_LOOK_LEVEL=$1 QV_LOOK_OUT=$2 \
    xvfb-run -a -s "-screen 0 1024x768x24" ./build-bench/bench/look_shots 2>&1 | grep -c "^look_shots: [a-z0-9]*$" || true
}

# Integer-free ratio of two means printed by ImageMagick.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0.0005) printf "%.3f", a / b; else printf "-" }'; }

# measure DIR SHOT: one line of figures for DIR/SHOT{,-bare,-rock}.png.
measure() {
  local d=$1 s=$2 w=$tmp/$$-$RANDOM
  mkdir -p "$w"
  # Text: any channel changed by the HUD. Band: 3..12 pixels around it.
  convert "$d/$s.png" "$d/$s-bare.png" -compose difference -composite -separate -evaluate-sequence max \
    -threshold 2% "$w/text.png"
  convert "$w/text.png" \( +clone -morphology Dilate Disk:12 \) \( -clone 0 -morphology Dilate Disk:2 \) \
    -delete 0 -compose minus_src -composite "$w/band.png"
  convert "$d/$s-rock.png" -separate -evaluate-sequence max -threshold 1% "$w/rock.png"
  convert "$d/$s-bare.png" -colorspace RGB -grayscale Rec709Luminance -depth 16 "$w/lum.miff"
  # The overlay stands in the lower left quarter, above the energy bars.
  convert -size 1024x768 xc:black -fill white -draw "rectangle 0,350 380,690" "$w/box.png"
  convert "$w/band.png" "$w/rock.png" -compose multiply -composite "$w/hud.png"
  convert "$w/hud.png" "$w/box.png" -compose multiply -composite "$w/ovl.png"
  local m=()
  for mask in rock hud ovl; do
    m+=("$(convert "$w/$mask.png" -format "%[fx:mean]" info:)")
    m+=("$(convert "$w/lum.miff" "$w/$mask.png" -compose multiply -composite -format "%[fx:mean]" info:)")
  done
  rm -rf "$w"
  local lit hud ovl
  lit=$(ratio "${m[1]}" "${m[0]}")
  hud=$(ratio "${m[3]}" "${m[2]}")
  ovl=$(ratio "${m[5]}" "${m[4]}")
  awk -v s="$s" -v share="${m[0]}" -v lit="$lit" -v hud="$hud" -v ovl="$ovl" 'BEGIN {
    worst = -1
    if (hud != "-") worst = hud + 0
    if (ovl != "-" && ovl + 0 > worst) worst = ovl + 0
    contrast = worst < 0 ? "-" : sprintf("%.1f:1", 0.4614 / (worst + 0.05))
    verdict = worst > 0.12 ? "BRIGHT" : (lit != "-" && lit + 0 < 0.05 && share > 0.02 ? "dark" : "ok")
    printf "%-8s %5.1f %7s %7s %8s %9s  %s\n", s, 100 * share, lit, hud, ovl, contrast, verdict
  }'
}

table=$out/table.txt
: >"$table"
rows=()
for level in "${levels[@]}"; do
  name=${level%.qvl}
  n=$(shots "$level" "$out/$name")
  if [ "$n" -eq 0 ]; then
    echo "$name: no shots (did the level start?)" | tee -a "$table"
    continue
  fi
  {
    echo "== $name"
    printf "%-8s %5s %7s %7s %8s %9s\n" shot rock% lit hud overlay contrast
    for f in "$out/$name"/*-rock.png; do
      s=$(basename "$f" -rock.png)
      measure "$out/$name" "$s"
    done
  } | tee -a "$table"
  rows+=("$name")
done

# Side by side: a row per level, its shots in order.
sheet=()
for name in "${rows[@]}"; do
  for f in "$out/$name"/waiting.png "$out/$name"/start.png "$out/$name"/along*[0-9].png; do
    [ -f "$f" ] && sheet+=(-label "$name $(basename "$f" .png)" "$f")
  done
done
if [ ${#sheet[@]} -gt 0 ]; then
  cols=$(ls "$out/${rows[0]}"/*-rock.png | wc -l)
  montage -font "$PWD/build-bench/data/Quellvane.ttf" "${sheet[@]}" -tile "${cols}x" -geometry 320x240+2+2 -background gray20 -fill white "$out/sheet.png"
  echo "Shots in $out, side by side in $out/sheet.png, table in $table"
fi
! grep -q "BRIGHT" "$table"
