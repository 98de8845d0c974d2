#!/usr/bin/env bash
# Renders every screen headless in Chinese and English into docs/screenshots/, at
# several window shapes: the default 540x960 portrait window (docs/screenshots/
# itself), a 390x844 phone with a notch and a home bar, a short 540x700 window,
# and the wide 900x600 and 1280x720 windows, where the portrait view sits in its
# surround (one folder each, named after the shape). A level in play comes from
# the built-in player a little way into level 12; the level select and the
# gallery show a player who has got as far as level 38 with some stars. Builds
# brisko first unless BRISKO_BIN points at one.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build}
BIN=${BRISKO_BIN:-}
if [[ -z "$BIN" ]]; then
  # Configured as it is (a fresh folder as the release preset would): switching
  # the tools off here would drop their tests, the regeneration check among them.
  [[ -f "$BUILD/CMakeCache.txt" ]] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD" --target brisko >/dev/null
  BIN="$BUILD/brisko"
fi
OUT=docs/screenshots
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT

# A player at level 38: one to three stars on the levels before, level 20 skipped.
played() {
  mkdir -p "$1"
  {
    printf '{"version": 1, "values": {"Level": {"int": 38}'
    for lv in $(seq 1 37); do
      stars=$(( lv == 20 ? 0 : (lv * 7) % 3 + 1 ))
      printf ', "Stars_%d": {"int": %d}' "$lv" "$stars"
    done
    printf '}}\n'
  } >"$1/settings.json"
}

# folder (empty: docs/screenshots itself), window size, unsafe insets top,bottom
SHAPES=(
  ":540x960:0,0"
  "390x844-notch:390x844:47,34"
  "540x700:540x700:0,0"
  "900x600:900x600:0,0"
  "1280x720:1280x720:0,0"
)
for shape in "${SHAPES[@]}"; do
  IFS=: read -r folder size insets <<<"$shape"
  dir="$OUT${folder:+/$folder}"
  mkdir -p "$dir"
  for lang in cn en; do
    for screen in home levels game win fail settings popup pause quit gallery; do
      data="$DATA/$folder-$lang-$screen"
      [[ $screen == levels || $screen == gallery ]] && played "$data"
      "$BIN" --headless --frames 90 --lang "$lang" --screen "$screen" --size "$size" \
        --safe-area "$insets" --data-dir "$data" --screenshot "$dir/$screen-$lang.png"
    done
    "$BIN" --headless --frames 900 --lang "$lang" --level 12 --autoplay --seed 1 --size "$size" \
      --safe-area "$insets" --data-dir "$DATA/$folder-$lang-play" --screenshot "$dir/play-$lang.png"
  done
done
echo "screenshots in $OUT"
