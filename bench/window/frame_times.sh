#!/usr/bin/env bash
# Frame times of the game in a real window against a bare window on the same display.
#
#   bench/window/frame_times.sh [RUNS] [LEVEL] [BALLS]     (defaults: 3 runs, level 109, 241 balls)
#
# Needs a display (DISPLAY set) and a built tree in build/ (or BUILD=dir). For each renderer
# (SDL's default, then SDL_RENDER_DRIVER=software) it runs, in turn, the game on the level
# with the balls in play and the built-in player, and bench_window_floor (clear and present
# only); 300 frames each, frames 30-300 counted. One line per run, then per renderer a line
#   window RENDERER, frames over 16.7 ms X %, bare window Y %, ratio X/Y
# The intervals are between presents; "work" is each frame's time before its present; a
# missed refresh is an interval over 1.5 times the median one.
#
# Where the renderer cannot wait for the display itself (a display-less X server, SDL's
# software renderer), SDL 2 stands in for vsync: it sleeps each present up to a timeline
# kept in whole milliseconds (1000 / refresh rate, so 16 ms for 60 Hz). Presents then land
# up to about a millisecond either side of their tick, and some intervals read over
# 16.7 ms in any program; the bare window shows how many.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD:-$root/build}
runs=${1:-3}
level=${2:-109}
balls=${3:-241}
[ -n "${DISPLAY:-}" ] || { echo "frame_times.sh: no display (DISPLAY is not set)" >&2; exit 2; }
for exe in brisko bench_window_floor; do
    [ -x "$build/$exe" ] || { echo "frame_times.sh: $build/$exe is not built" >&2; exit 2; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

summarise() {  # FILE... -> one line over all of them, and the share over 16.7 ms alone
    python3 - "$@" <<'PY'
import statistics, sys
iv, work = [], []
for name in sys.argv[1:]:
    rows = [l.split() for l in open(name) if l.strip() and not l.startswith("#")][30:300]
    iv += [float(r[0]) for r in rows]
    work += [float(r[1]) for r in rows]
if not iv:
    sys.exit("no frames recorded")
iv.sort(); work.sort()
p99 = lambda a: a[min(len(a) - 1, int(0.99 * len(a)))]
share = lambda t: 100.0 * sum(x > t for x in iv) / len(iv)
median = statistics.median(iv)
# A frame that misses its refresh shows as an interval of about two; half again the
# usual interval tells them from the display's own jitter.
print(f"{len(iv)} frames: interval median {median:.2f} p99 {p99(iv):.2f} max {iv[-1]:.2f} ms, "
      f"over 16.7 ms {share(16.7):.1f} %, over 17.5 ms {share(17.5):.1f} %, "
      f"missed refreshes {share(1.5 * median):.1f} %; "
      f"work median {statistics.median(work):.2f} p99 {p99(work):.2f} ms|{share(16.7):.2f}")
PY
}

for driver in default software; do
    if [ "$driver" = software ]; then export SDL_RENDER_DRIVER=software; else unset SDL_RENDER_DRIVER; fi
    games=() floors=()
    for ((run = 1; run <= runs; run++)); do
        g=$tmp/game-$driver-$run.txt f=$tmp/floor-$driver-$run.txt
        BRISKO_FRAME_TIMES=$g timeout 120 "$build/brisko" --level "$level" --balls "$balls" \
            --autoplay --seed 3 --frames 300 --data-dir "$tmp/data" >/dev/null 2>&1
        timeout 60 "$build/bench_window_floor" 300 "$f"
        games+=("$g") floors+=("$f")
        echo "$driver run $run: game $(summarise "$g" | cut -d'|' -f1)"
        echo "$driver run $run: bare $(summarise "$f" | cut -d'|' -f1)"
    done
    game=$(summarise "${games[@]}") floor=$(summarise "${floors[@]}")
    echo "game, all runs: ${game%|*}"
    echo "bare, all runs: ${floor%|*}"
    python3 -c "import sys; g, f = map(float, sys.argv[2:]); r = g / f if f else float('inf')
print(f'window {sys.argv[1]}, frames over 16.7 ms {g:.1f} %, bare window {f:.1f} %, ratio {r:.2f}')" \
        "$driver" "${game##*|}" "${floor##*|}"
done
