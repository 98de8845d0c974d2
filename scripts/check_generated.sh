#!/usr/bin/env bash
# Regenerates every generated file into a scratch folder and fails when one of
# them differs from the committed file, is not committed, or when a committed
# file in a generated folder is written by no generator; it names each file and
# its generator. Generated files are never edited by hand: change the generator
# (or a hand-owned file that includes the generated one) and run it again.
#
#   scripts/check_generated.sh [--levelc BIN] [--sfxgen BIN]
#                                    (default: the tools in build/)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
levelc="$root/build/levelc"
sfxgen="$root/build/sfxgen"
while [[ $# -gt 0 ]]; do
  case "$1" in
    --levelc) levelc=$2; shift 2 ;;
    --sfxgen) sfxgen=$2; shift 2 ;;
    *) echo "usage: $0 [--levelc BIN] [--sfxgen BIN]" >&2; exit 2 ;;
  esac
done
for tool in "$levelc" "$sfxgen"; do
  [[ -x "$tool" ]] || { echo "check_generated: $tool is not built" >&2; exit 2; }
done

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Each generator: a name, the command (writing under $out), and where its output
# lands in the repository relative to $out's parent. All run at once, each into a
# scratch folder of its own, so that every file is traced to one generator.
names=(ui_templates playfield_scene ui_sprites make_gate_sprites build_levels sfxgen names_headers par_table)
describe() {
  case "$1" in
    ui_templates) echo "scripts/ui_templates.py" ;;
    playfield_scene) echo "scripts/playfield_scene.py" ;;
    ui_sprites) echo "scripts/ui_sprites.py" ;;
    make_gate_sprites) echo "scripts/make_gate_sprites.sh" ;;
    build_levels) echo "scripts/build_levels.sh (levelc)" ;;
    sfxgen) echo "sfxgen --all" ;;
    names_headers) echo "scripts/names_headers.py" ;;
    par_table) echo "scripts/par_table.py (from docs/soak.md)" ;;
  esac
}
run() {
  local out="$scratch/$1/assets"
  mkdir -p "$out"
  case "$1" in
    ui_templates) python3 "$root/scripts/ui_templates.py" --out "$out" ;;
    playfield_scene) python3 "$root/scripts/playfield_scene.py" --out "$out" ;;
    ui_sprites) python3 "$root/scripts/ui_sprites.py" --out "$out" ;;
    make_gate_sprites) "$root/scripts/make_gate_sprites.sh" --out "$out" ;;
    build_levels)
      "$root/scripts/build_levels.sh" --levelc "$levelc" --out "$out" \
        --sheet "$scratch/$1/docs/levels_contact_sheet.png" ;;
    sfxgen) "$sfxgen" --all "$out/_Audio" ;;
    names_headers) python3 "$root/scripts/names_headers.py" --out "$scratch/$1" ;;
    par_table) python3 "$root/scripts/par_table.py" --out "$out" ;;
  esac
}

pids=()
for n in "${names[@]}"; do
  run "$n" >"$scratch/$n.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!names[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "generator failed: $(describe "${names[$i]}")" >&2
    sed 's/^/  /' "$scratch/${names[$i]}.log" >&2
    failed=1
  fi
done
((failed == 0)) || exit 1

# Folders whose every file is generated; other generated files stand alone
# (assets/scenes/main.json beside them is hand-owned).
owned=(assets/_UI assets/_Anim assets/Levels assets/sprites assets/_Audio)

declare -A generator_of
bad=()
for n in "${names[@]}"; do
  while IFS= read -r -d '' file; do
    rel="${file#"$scratch/$n/"}"
    if [[ -n "${generator_of[$rel]:-}" ]]; then
      bad+=("$rel: written by both $(describe "${generator_of[$rel]}") and $(describe "$n")")
      continue
    fi
    generator_of[$rel]=$n
    if [[ ! -f "$root/$rel" ]]; then
      bad+=("$rel: missing (written by $(describe "$n"))")
    elif ! cmp -s "$file" "$root/$rel"; then
      bad+=("$rel: differs from what $(describe "$n") writes")
      if [[ "$rel" == *.json ]]; then
        diff -u "$root/$rel" "$file" --label "committed $rel" --label "generated $rel" |
          head -n 12 | cut -c 1-160 | sed 's/^/    /' >"$scratch/diff.txt" || true
        bad+=("$(cat "$scratch/diff.txt")")
      fi
    fi
  done < <(find "$scratch/$n" -type f -print0)
done
for dir in "${owned[@]}"; do
  while IFS= read -r -d '' file; do
    rel="${file#"$root/"}"
    [[ -n "${generator_of[$rel]:-}" ]] || bad+=("$rel: in a generated folder but written by no generator")
  done < <(find "$root/$dir" -type f -print0)
done

if ((${#bad[@]})); then
  printf '%s\n' "${bad[@]}" >&2
  echo "generated files are out of date or edited by hand: run their generators (README," \
    "\"Templates and generated files\") and move hand-made changes into hand-owned files" >&2
  exit 1
fi
echo "generated files: ${#generator_of[@]} files from ${#names[@]} generators match the committed ones"
