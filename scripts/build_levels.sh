#!/usr/bin/env bash
# Compiles every picture in assets/art/ (in name order) into the level templates
# assets/Levels/1.json ... N.json, prints each level's piece count, fails when a
# level has fewer than 300 or more than 3000 pieces, and draws the contact sheet
# docs/levels_contact_sheet.png.
#
#   scripts/build_levels.sh              build levelc in build/ (configured if missing)
#   BUILD_DIR=/tmp/b scripts/build_levels.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
min_pieces=300
max_pieces=3000

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  echo "configuring $build"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISKO_BUILD_BENCH=OFF >/dev/null
fi
if ! log="$(cmake --build "$build" --target levelc 2>&1)"; then
  echo "$log" >&2
  exit 1
fi
levelc="$build/levelc"

art_dir="$root/assets/art"
out_dir="$root/assets/Levels"
mkdir -p "$out_dir" "$root/docs"
previews="$(mktemp -d)"
trap 'rm -rf "$previews"' EXIT

mapfile -t pictures < <(find "$art_dir" -maxdepth 1 -name '*.svg' | LC_ALL=C sort)
if [[ ${#pictures[@]} -eq 0 ]]; then
  echo "no pictures in $art_dir" >&2
  exit 1
fi

bad=0
sheet=()
for i in "${!pictures[@]}"; do
  n=$((i + 1))
  svg="${pictures[$i]}"
  png="$previews/$n.png"
  if ! line="$("$levelc" "$svg" -o "$out_dir/$n.json" --preview "$png" --name "Level$n" 2>"$previews/$n.log")"; then
    cat "$previews/$n.log" >&2
    echo "level $n: $(basename "$svg"): compile failed" >&2
    bad=1
    continue
  fi
  pieces="$(sed -E 's/.* ([0-9]+) pieces.*/\1/' <<<"$line")"
  records="$(sed -E 's/.*: ([0-9]+) records.*/\1/' <<<"$line")"
  cell="$(sed -E 's/.*cell ([0-9.]+).*/\1/' <<<"$line")"
  warnings="$(grep -c . "$previews/$n.log" || true)"
  status="ok"
  if (( pieces < min_pieces || pieces > max_pieces )); then
    status="OUT OF RANGE ($min_pieces..$max_pieces)"
    bad=1
  fi
  printf '%4d  %-32s %5d pieces  %4d records  cell %s  %2d warnings  %s\n' "$n" "$(basename "$svg")" "$pieces" \
    "$records" "$cell" "$warnings" "$status"
  sheet+=("$png")
done

# Templates left over from a longer list would be picked up by the game.
for stale in "$out_dir"/*.json; do
  [[ -e "$stale" ]] || continue
  base="$(basename "$stale" .json)"
  if [[ "$base" =~ ^[0-9]+$ ]] && (( base > ${#pictures[@]} )); then
    rm -f "$stale"
  fi
done

if (( ${#sheet[@]} > 0 )); then
  "$levelc" contact-sheet "$root/docs/levels_contact_sheet.png" "${sheet[@]}" --columns 12 --thumb 144
  echo "contact sheet: docs/levels_contact_sheet.png"
fi
if (( bad )); then
  echo "some levels failed" >&2
  exit 1
fi
echo "${#pictures[@]} levels in assets/Levels"
