#!/usr/bin/env bash
# Draws how pictures look in the game once won: each is compiled by levelc,
# put into a scratch copy of the assets as level 1, played by the game's own
# player (headless, the same seed) until it is won, and the frame shown one and
# a half seconds after the win (the whole picture, before the win window) is
# cropped to the playfield; the crops are laid out on one sheet.
#
#   tools/levelc/sheet/make_sheet.sh [LIST] [OUT.png]
#       LIST  label, package, path per line (default: pictures.txt beside this)
#       OUT   default docs/pictures_contact_sheet.png
# Needs build/levelc and build/brisko (BUILD_DIR overrides build/) and
# ImageMagick; pictures whose package is not installed are listed and skipped.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
list="${1:-$root/tools/levelc/sheet/pictures.txt}"
out="${2:-$root/docs/pictures_contact_sheet.png}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cp -r "$root/assets" "$scratch/assets"
rm -rf "$scratch/assets/art"

tiles=()
missing=()
while read -r label package path; do
  [[ -z "$label" || "$label" == \#* ]] && continue
  if [[ ! -f "$path" ]]; then
    missing+=("$label ($package)")
    continue
  fi
  if ! "$build/levelc" "$path" -o "$scratch/assets/Levels/1.json" >"$scratch/$label.log" 2>&1; then
    echo "$label: $(tail -1 "$scratch/$label.log")" >&2
    continue
  fi
  data="$scratch/data-$label"
  "$build/brisko" --headless --assets "$scratch/assets" --data-dir "$data" --level 1 --seed 1 \
    --autoplay --soak-report "$scratch/$label.report" --soak-levels 1 >/dev/null 2>&1
  frames="$(awk 'NR == 2 { print $5 }' "$scratch/$label.report")"
  result="$(awk 'NR == 2 { print $4 }' "$scratch/$label.report")"
  rm -rf "$data"
  "$build/brisko" --headless --assets "$scratch/assets" --data-dir "$data" --level 1 --seed 1 \
    --autoplay --frames "$((frames + 100))" --screenshot "$scratch/$label.png" >/dev/null 2>&1
  convert "$scratch/$label.png" -crop 540x640+0+120 +repage -resize 50% "$scratch/$label-tile.png"
  pieces="$(grep -oE '[0-9]+ pieces' "$scratch/$label.log" | head -1)"
  tiles+=(-label "$label: $result, $pieces" "$scratch/$label-tile.png")
  echo "$label: $result in $frames frames, $pieces"
done <"$list"
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "not installed, skipped: ${missing[*]}" >&2
fi
montage "${tiles[@]}" -tile 6x -geometry +4+4 -background '#101018' -fill '#e0e0e0' \
  -pointsize 13 "$out"
echo "sheet: $out"
