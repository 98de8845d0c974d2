#!/usr/bin/env bash
# Draws the number pictures of the multiplier gates ("x2", "x4", ...) into
# assets/sprites/: white numbers with a dark outline in the game's UI font, at
# four times the drawn size so they stay sharp. Needs ImageMagick
# (apt-get install imagemagick); an authoring step, the PNGs are committed.
set -euo pipefail
cd "$(dirname "$0")/.."
font=$(fc-match -f '%{file}' 'WenQuanYi Micro Hei')
for n in 2 3 4 5 6 8; do
  convert -size 320x176 xc:none -font "$font" -pointsize 150 -gravity center \
    -stroke '#3a1030' -strokewidth 22 -fill '#3a1030' -annotate +0+4 "x$n" \
    -stroke none -fill white -annotate +0+4 "x$n" "assets/sprites/gate_x$n.png"
done
echo "gate pictures in assets/sprites/"
