#!/usr/bin/env bash
# Renders every screen headless in Chinese and English into docs/screenshots/
# (540x960, with a simulated notch so the safe area shows). Builds brisko first
# unless BRISKO_BIN points at one.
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
mkdir -p "$OUT"
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT
for lang in cn en; do
  for screen in home levels game win fail settings popup; do
    "$BIN" --headless --frames 60 --lang "$lang" --screen "$screen" --safe-area 48,32 \
      --data-dir "$DATA/$lang-$screen" --screenshot "$OUT/$screen-$lang.png"
  done
done
# A level in play: the built-in player a little way into level 12, and on a
# notched phone.
for lang in cn en; do
  "$BIN" --headless --frames 900 --lang "$lang" --level 12 --autoplay --seed 1 \
    --data-dir "$DATA/$lang-play" --screenshot "$OUT/play-$lang.png"
done
"$BIN" --headless --frames 900 --lang en --level 30 --autoplay --seed 1 --size 540x1170 \
  --safe-area 90,60 --data-dir "$DATA/notch" --screenshot "$OUT/play-notch.png"
echo "screenshots in $OUT"
