#!/usr/bin/env bash
# Compiles every picture in assets/art/ (in name order) into the level templates
# assets/Levels/1.json ... N.json, prints each level's piece count, fails when a
# level has fewer than 300 or more than 3000 pieces, and draws the contact sheet
# docs/levels_contact_sheet.png. The level templates and the sheet are wholly
# generated: change the artwork or levelc, not them.
#
#   scripts/build_levels.sh              build levelc in build/ (configured if missing)
#   BUILD_DIR=/tmp/b scripts/build_levels.sh
#   scripts/build_levels.sh --levelc BIN --out ASSETS --sheet FILE
#                                        a given levelc; templates into ASSETS/Levels
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
min_pieces=300
max_pieces=3000
levelc=""
assets="$root/assets"
sheet_file="$root/docs/levels_contact_sheet.png"
while [[ $# -gt 0 ]]; do
  case "$1" in
    --levelc) levelc=$2; shift 2 ;;
    --out) assets=$2; shift 2 ;;
    --sheet) sheet_file=$2; shift 2 ;;
    *) echo "usage: $0 [--levelc BIN] [--out ASSETS] [--sheet FILE]" >&2; exit 2 ;;
  esac
done

if [[ -z "$levelc" ]]; then
  if [[ ! -f "$build/CMakeCache.txt" ]]; then
    echo "configuring $build"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISKO_BUILD_BENCH=OFF >/dev/null
  fi
  if ! log="$(cmake --build "$build" --target levelc 2>&1)"; then
    echo "$log" >&2
    exit 1
  fi
  levelc="$build/levelc"
fi

art_dir="$root/assets/art"
out_dir="$assets/Levels"
mkdir -p "$out_dir" "$(dirname "$sheet_file")"
previews="$(mktemp -d)"
trap 'rm -rf "$previews"' EXIT

mapfile -t pictures < <(find "$art_dir" -maxdepth 1 -name '*.svg' | LC_ALL=C sort)
if [[ ${#pictures[@]} -eq 0 ]]; then
  echo "no pictures in $art_dir" >&2
  exit 1
fi

# The pictures compile side by side (JOBS at a time); the table follows in order.
compile_one() {
  local n=$1 svg=$2
  "$levelc" "$svg" -o "$out_dir/$n.json" --preview "$previews/$n.png" --name "Level$n" \
    >"$previews/$n.line" 2>"$previews/$n.log" || echo "failed" >"$previews/$n.failed"
}
export -f compile_one
export levelc out_dir previews
for i in "${!pictures[@]}"; do printf '%s\0%s\0' "$((i + 1))" "${pictures[$i]}"; done |
  xargs -0 -n 2 -P "${JOBS:-4}" bash -c 'compile_one "$0" "$1"'

bad=0
sheet=()
for i in "${!pictures[@]}"; do
  n=$((i + 1))
  svg="${pictures[$i]}"
  if [[ -e "$previews/$n.failed" ]]; then
    cat "$previews/$n.log" >&2
    echo "level $n: $(basename "$svg"): compile failed" >&2
    bad=1
    continue
  fi
  line="$(<"$previews/$n.line")"
  [[ "$line" =~ :\ ([0-9]+)\ records ]] && records=${BASH_REMATCH[1]}
  [[ "$line" =~ \ ([0-9]+)\ pieces ]] && pieces=${BASH_REMATCH[1]}
  [[ "$line" =~ cell\ ([0-9.]+) ]] && cell=${BASH_REMATCH[1]}
  warnings="$(grep -c . "$previews/$n.log" || true)"
  status="ok"
  if (( pieces < min_pieces || pieces > max_pieces )); then
    status="OUT OF RANGE ($min_pieces..$max_pieces)"
    bad=1
  fi
  printf '%4d  %-32s %5d pieces  %4d records  cell %s  %2d warnings  %s\n' "$n" "$(basename "$svg")" "$pieces" \
    "$records" "$cell" "$warnings" "$status"
  sheet+=("$previews/$n.png")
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
  "$levelc" contact-sheet "$sheet_file" "${sheet[@]}" --columns 12 --thumb 144
  echo "contact sheet: $sheet_file"
fi
if (( bad )); then
  echo "some levels failed" >&2
  exit 1
fi
echo "${#pictures[@]} levels in $out_dir"
