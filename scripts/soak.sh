#!/usr/bin/env bash
# Plays every level with the built-in player (seed 1), headless, under
# AddressSanitizer and UndefinedBehaviorSanitizer, one process per level, and
# writes the table to build-debug/soak.tsv (and a summary to stdout).
#
#   scripts/soak.sh [FIRST [LAST]]      levels FIRST..LAST (default 1..113)
#   JOBS=8 scripts/soak.sh              parallel processes (default: cores - 1)
#   SOAK_NO_BUILD=1 BRISKO=path SOAK_OUT=dir SOAK_RECORD=file scripts/soak.sh
#                                       another binary, table folder and record
#
# Exits with 1 when a run crashed or any sanitizer (address, leak, undefined
# behaviour) reported something; lost and timed-out levels are results, not failures.
set -euo pipefail
cd "$(dirname "$0")/.."

first=${1:-1}
last=${2:-113}
jobs=${JOBS:-$(( $(nproc) > 1 ? $(nproc) - 1 : 1 ))}
brisko=${BRISKO:-build-debug/brisko}
base=${SOAK_OUT:-build-debug}
record=${SOAK_RECORD:-docs/soak.md}
out=$base/soak
mkdir -p "$out"
rm -f "$out"/*.tsv "$out"/*.tsv.crash "$out"/*.log

if [[ -z "${SOAK_NO_BUILD:-}" ]]; then
  cmake --preset debug -DBRISKO_BUILD_TOOLS=OFF -DBRISKO_BUILD_BENCH=OFF >/dev/null
  cmake --build build-debug --target brisko
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_level() {
  local lv=$1 out=$2 brisko=$3
  local data
  data=$(mktemp -d)
  if ! "$brisko" --headless --seed 1 --level "$lv" --autoplay \
      --soak-report "$out/$lv.tsv" --soak-levels 1 --frames 20000 \
      --data-dir "$data" >"$out/$lv.log" 2>&1; then
    echo "level $lv: the run failed (see $out/$lv.log)" >&2
    echo -e "$lv\t-\t-\tcrashed\t-\t-\t-\t-" >"$out/$lv.tsv.crash"
  fi
  rm -rf "$data"
}
export -f run_level

seq "$first" "$last" | xargs -P "$jobs" -I{} bash -c 'run_level "$@"' _ {} "$out" "$brisko"

table=$base/soak.tsv
echo -e "level\tgroups\tpieces\tresult\tframes\tpeak_balls\tgates\tcaught" >"$table"
for lv in $(seq "$first" "$last"); do
  if [[ -f "$out/$lv.tsv.crash" ]]; then cat "$out/$lv.tsv.crash"
  elif [[ -f "$out/$lv.tsv" ]] && [[ $(wc -l <"$out/$lv.tsv") -ge 2 ]]; then tail -n +2 "$out/$lv.tsv"
  else echo -e "$lv\t-\t-\tunfinished\t-\t-\t-\t-"; fi
done >>"$table"

# The same table as markdown, for the record.
{
  echo "# Soak run: the built-in player through every level"
  echo
  echo "scripts/soak.sh, seed 1, AddressSanitizer and UndefinedBehaviorSanitizer build."
  echo
  echo "| level | groups | pieces | result | frames | peak balls | gates | caught |"
  echo "|---|---|---|---|---|---|---|---|"
  tail -n +2 "$table" |
    awk -F'\t' '{ printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, $6, $7, $8 }'
} >"$record"

# Every sanitizer's report: AddressSanitizer, LeakSanitizer (at exit, whatever the
# exit status it is given), UndefinedBehaviorSanitizer's runtime errors.
sanitizer=$(grep -lE "ERROR: [A-Za-z]+Sanitizer|runtime error:" "$out"/*.log 2>/dev/null | wc -l || true)
crashed=$(awk -F'\t' 'NR > 1 && $4 == "crashed"' "$table" | wc -l)
awk -F'\t' 'NR > 1 { n++; r[$4]++ } END {
  printf "levels %d: won %d, lost %d, timeout %d, crashed %d, unfinished %d\n",
         n, r["won"], r["lost"], r["timeout"], r["crashed"], r["unfinished"] }' "$table"
echo "sanitizer reports: $sanitizer"
echo "table: $table (and $record)"
if (( sanitizer > 0 || crashed > 0 )); then
  grep -lE "ERROR: [A-Za-z]+Sanitizer|runtime error:" "$out"/*.log 2>/dev/null | sed 's/^/  report in /' || true
  exit 1
fi
