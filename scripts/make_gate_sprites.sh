#!/usr/bin/env bash
# Draws the number pictures of the multiplier gates ("x2", "x4", ...) into
# assets/sprites/ (or OUT/sprites/ with --out OUT): white numbers with a dark
# outline in the game's UI font, at four times the drawn size so they stay sharp.
# Needs ImageMagick (scripts/setup.sh installs it). The PNGs carry no time stamps,
# so the same fonts and ImageMagick give the same bytes; the files are wholly
# generated: change this script, not them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/assets"
if [[ "${1:-}" == "--out" && -n "${2:-}" ]]; then out=$2; fi
if ! convert -version 2>/dev/null | grep -q ImageMagick; then
  echo "make_gate_sprites: ImageMagick's convert is missing (apt-get install imagemagick)" >&2
  exit 1
fi
font=$(fc-match -f '%{file}' 'WenQuanYi Micro Hei')
mkdir -p "$out/sprites"
for n in 2 3 4 5 6 8; do
  convert -size 320x176 xc:none -font "$font" -pointsize 150 -gravity center \
    -stroke '#3a1030' -strokewidth 22 -fill '#3a1030' -annotate +0+4 "x$n" \
    -stroke none -fill white -annotate +0+4 "x$n" \
    -define png:exclude-chunk=date,time "$out/sprites/gate_x$n.png"
done
echo "gate pictures in $out/sprites/"
