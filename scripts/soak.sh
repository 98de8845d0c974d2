#!/usr/bin/env bash
# Plays every level with the built-in player, headless, under AddressSanitizer
# and UndefinedBehaviorSanitizer, one process per level and seed, and writes the
# table to build-debug/soak.tsv and docs/soak.md (and a summary to stdout). The
# levels' par times are made from that table: run scripts/par_table.py after it.
#
#   scripts/soak.sh [FIRST [LAST]]      levels FIRST..LAST (default 1..113)
#   SEEDS="1 2 3" scripts/soak.sh       the seeds to play each level with (default 1 2 3)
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
seeds=${SEEDS:-1 2 3}
jobs=${JOBS:-$(( $(nproc) > 1 ? $(nproc) - 1 : 1 ))}
brisko=${BRISKO:-build-debug/brisko}
base=${SOAK_OUT:-build-debug}
record=${SOAK_RECORD:-docs/soak.md}
out=$base/soak
mkdir -p "$out"
rm -f "$out"/*.tsv "$out"/*.crash "$out"/*.log

if [[ -z "${SOAK_NO_BUILD:-}" ]]; then
  cmake --preset debug -DBRISKO_BUILD_TOOLS=OFF -DBRISKO_BUILD_BENCH=OFF >/dev/null
  cmake --build build-debug --target brisko
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_level() {
  local seed=$1 lv=$2 out=$3 brisko=$4
  local data
  data=$(mktemp -d)
  if ! "$brisko" --headless --seed "$seed" --level "$lv" --autoplay \
      --soak-report "$out/$seed-$lv.tsv" --soak-levels 1 --frames 20000 \
      --data-dir "$data" >"$out/$seed-$lv.log" 2>&1; then
    echo "level $lv, seed $seed: the run failed (see $out/$seed-$lv.log)" >&2
    echo -e "$lv\t-\t-\tcrashed\t-\t-\t-\t-\t-\t-" >"$out/$seed-$lv.crash"
  fi
  rm -rf "$data"
}
export -f run_level

for seed in $seeds; do
  for lv in $(seq "$first" "$last"); do echo "$seed $lv"; done
done | xargs -P "$jobs" -n 2 bash -c 'run_level "$3" "$4" "$1" "$2"' _ "$out" "$brisko"

table=$base/soak.tsv
echo -e "seed\tlevel\tgroups\tpieces\tresult\tframes\tpeak_balls\tgates\tcaught\tseconds\tstars" >"$table"
for seed in $seeds; do
  for lv in $(seq "$first" "$last"); do
    if [[ -f "$out/$seed-$lv.crash" ]]; then cat "$out/$seed-$lv.crash"
    elif [[ -f "$out/$seed-$lv.tsv" ]] && [[ $(wc -l <"$out/$seed-$lv.tsv") -ge 2 ]]; then
      tail -n +2 "$out/$seed-$lv.tsv"
    else echo -e "$lv\t-\t-\tunfinished\t-\t-\t-\t-\t-\t-"; fi | sed "s/^/$seed\t/"
  done
done >>"$table"

# The same table as markdown, for the record and for the par times.
{
  echo "# Soak run: the built-in player through every level"
  echo
  echo "scripts/soak.sh, seeds $seeds, AddressSanitizer and UndefinedBehaviorSanitizer build."
  echo "Seconds: the time the level's balls were in play; stars: what a win earned against"
  echo "the par times of the time (scripts/par_table.py makes the next ones from this table)."
  echo
  echo "| seed | level | groups | pieces | result | frames | peak balls | gates | caught | seconds | stars |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|"
  tail -n +2 "$table" | awk -F'\t' '{ printf "|"; for (i = 1; i <= NF; i++) printf " %s |", $i; printf "\n" }'
} >"$record"

# Every sanitizer's report: AddressSanitizer, LeakSanitizer (at exit, whatever the
# exit status it is given), UndefinedBehaviorSanitizer's runtime errors.
sanitizer=$(grep -lE "ERROR: [A-Za-z]+Sanitizer|runtime error:" "$out"/*.log 2>/dev/null | wc -l || true)
crashed=$(awk -F'\t' 'NR > 1 && $5 == "crashed"' "$table" | wc -l)
awk -F'\t' 'NR > 1 { n++; r[$5]++ } END {
  printf "runs %d: won %d, lost %d, timeout %d, crashed %d, unfinished %d\n",
         n, r["won"], r["lost"], r["timeout"], r["crashed"], r["unfinished"] }' "$table"
echo "sanitizer reports: $sanitizer"
echo "table: $table (and $record)"
if (( sanitizer > 0 || crashed > 0 )); then
  grep -lE "ERROR: [A-Za-z]+Sanitizer|runtime error:" "$out"/*.log 2>/dev/null | sed 's/^/  report in /' || true
  exit 1
fi
