#!/usr/bin/env bash
# Frame times of the game in a real window against a bare window on the same display,
# and the start-up to a complete home screen against the bare window's first present.
#
#   bench/window/frame_times.sh [RUNS] [LEVEL] [BALLS]     (defaults: 3 runs, level 109, 241 balls)
#
# Needs a display (DISPLAY set) and a built tree in build/ (or BUILD=dir). For each renderer
# (SDL's default, then SDL_RENDER_DRIVER=software) it runs, in turn, the game on the level
# with the balls in play and the built-in player, and bench_window_floor (clear and present
# only); 300 frames each. Every frame is counted but the first (it has no interval before
# it). One line per run, then per renderer a line
#   window RENDERER, frames over 16.7 ms X %, bare window Y %, ratio X/Y
# The intervals are between presents; "work" is the whole of each frame, from before its
# events to the end of its present (so with the wait for the display where presenting
# waits); a missed refresh is an interval over 1.5 times the median one; "balls" are the
# bodies the physics moves in each frame (mean, least and most).
#
# Then, in turn again, the game started on its home screen and the bare window:
#   start-up, home screen X ms, bare window's first present Y ms, ratio X/Y
# where the home screen is complete at the first frame that draws as many of the screens'
# renderers as its last frame does.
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
iv, work, balls, frames = [], [], [], 0
for name in sys.argv[1:]:
    rows = [l.split() for l in open(name) if l.strip() and not l.startswith("#")]
    frames += len(rows)
    numbers = [int(r[0]) for r in rows]
    if numbers != list(range(1, len(rows) + 1)):
        sys.exit(f"{name}: frames missing from the record")
    iv += [float(r[1]) for r in rows[1:]]
    work += [float(r[2]) for r in rows[1:]]
    balls += [int(r[5]) for r in rows[1:]]
if not iv:
    sys.exit("no frames recorded")
iv.sort(); work.sort()
p99 = lambda a: a[min(len(a) - 1, int(0.99 * len(a)))]
share = lambda t: 100.0 * sum(x > t for x in iv) / len(iv)
median = statistics.median(iv)
# A frame that misses its refresh shows as an interval of about two; half again the
# usual interval tells them from the display's own jitter.
print(f"{frames} frames ({len(iv)} intervals): interval median {median:.2f} p99 {p99(iv):.2f} "
      f"max {iv[-1]:.2f} ms, over 16.7 ms {share(16.7):.1f} %, over 17.5 ms {share(17.5):.1f} %, "
      f"missed refreshes {share(1.5 * median):.1f} %; "
      f"work median {statistics.median(work):.2f} p99 {p99(work):.2f} max {work[-1]:.2f} ms; "
      f"balls mean {statistics.mean(balls):.0f} least {min(balls)} most {max(balls)}"
      f"|{share(16.7):.2f}")
PY
}

home_screen_ms() {  # FILE -> ms from the start to the present of the complete home screen
    python3 - "$1" <<'PY'
import re, sys
first, rows = None, []
for line in open(sys.argv[1]):
    m = re.match(r"# first frame ([0-9.]+) ms after start", line)
    if m: first = float(m.group(1))
    elif line.strip() and not line.startswith("#"): rows.append(line.split())
if first is None or not rows:
    sys.exit("no frames recorded")
settled = int(rows[-1][6]) if len(rows[0]) > 6 else 0
t = first
for i, r in enumerate(rows):
    if i > 0: t += float(r[1])
    if len(r) <= 6 or int(r[6]) >= settled: break
print(f"{t:.1f}")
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

unset SDL_RENDER_DRIVER
for ((run = 1; run <= runs; run++)); do
    g=$tmp/start-game-$run.txt f=$tmp/start-floor-$run.txt
    rm -rf "$tmp/start-data"
    BRISKO_FRAME_TIMES=$g timeout 60 "$build/brisko" --frames 60 --data-dir "$tmp/start-data" \
        >/dev/null 2>&1
    timeout 60 "$build/bench_window_floor" 60 "$f"
    python3 -c "import sys; g, f = map(float, sys.argv[1:3]); r = g / f if f else float('inf')
print(f'start-up run {sys.argv[3]}, home screen {g:.1f} ms, bare window\'s first present {f:.1f} ms, ratio {r:.2f}')" \
        "$(home_screen_ms "$g")" "$(home_screen_ms "$f")" "$run"
done
