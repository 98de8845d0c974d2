#!/usr/bin/env bash
# Frame times of the game in a real window against a bare window on the same display,
# a level start in the window against parsing the level's file, and the start-up to a
# complete home screen against the bare window's first present.
#
#   bench/window/frame_times.sh [RUNS] [LEVEL] [BALLS]   (defaults: 3 runs, level 109, 1000 balls)
#   RENDERERS="software" bench/window/frame_times.sh     (default: "default software")
#
# Needs a display (DISPLAY set) and a built tree in build/ (or BUILD=dir). For each renderer
# (SDL's default, then SDL_RENDER_DRIVER=software) it runs, in turn, the game on the level
# with BALLS balls held in play (--hold-balls: every ball lost is replaced) and the built-in
# player, from the level's start to its last piece (or its loss), and bench_window_floor
# (clear and present only) for as many frames. Every frame is counted but the first (it
# has no interval before it). One line per run, then per renderer a line
#   window RENDERER, frames over 16.7 ms X %, bare window Y %, ratio X/Y
# The intervals are between presents; "work" is the whole of each frame, from before its
# events to the end of its present (so with the wait for the display where presenting
# waits); a missed refresh is an interval over 1.5 times the median one; "balls" are the
# bodies the physics moves in each frame (mean, least and most).
#
# Then, in turn, the level start from the win card: the level before LEVEL won by the
# built-in player with 241 balls held, whose click on the card's continue starts LEVEL,
# against reading and parsing LEVEL's file (bench_gameplay parse):
#   level start next level, window N ms (its frames' own work W ms), parse P ms, ratio N/P
# timed in the game's frame records from the start of the frame that takes the click to
# the end of the present of the frame after it, the first one of play (the level's
# second load step runs in it), waits for the display included; its frames' own work
# leaves out the presents, which hold those waits (SDL's software renderer sleeps in
# them to keep the refresh rate).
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
balls=${3:-1000}
renderers=${RENDERERS:-default software}
[ -n "${DISPLAY:-}" ] || { echo "frame_times.sh: no display (DISPLAY is not set)" >&2; exit 2; }
for exe in brisko bench_window_floor bench_gameplay; do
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

level_end_frame() {  # EVENTS -> the frame in which the built-in player saw the level end
    python3 - "$1" <<'PY'
import json, sys
for line in open(sys.argv[1]):
    e = json.loads(line)
    if e.get("kind") == "autoplay" and e.get("name") == "levelEnd":
        print(e["frame"]); break
else:
    sys.exit("the level did not end")
PY
}

trim_records() {  # FILE LAST -> the records of frames 1..LAST, in place
    python3 - "$1" "$2" <<'PY'
import sys
name, last = sys.argv[1], int(sys.argv[2])
lines = [l for l in open(name) if l.startswith("#") or (l.strip() and int(l.split()[0]) <= last)]
open(name, "w").writelines(lines)
PY
}

for driver in $renderers; do
    if [ "$driver" = software ]; then export SDL_RENDER_DRIVER=software; else unset SDL_RENDER_DRIVER; fi
    games=() floors=()
    for ((run = 1; run <= runs; run++)); do
        g=$tmp/game-$driver-$run.txt f=$tmp/floor-$driver-$run.txt e=$tmp/events-$driver-$run.jsonl
        rm -rf "$tmp/data"
        BRISKO_FRAME_TIMES=$g timeout 900 "$build/brisko" --level "$level" --hold-balls "$balls" \
            --autoplay --seed 3 --soak-report "$tmp/soak.tsv" --soak-levels 1 --frames 40000 \
            --events "$e" --data-dir "$tmp/data" >/dev/null 2>&1 || true
        last=$(level_end_frame "$e")
        trim_records "$g" "$last"
        timeout 900 "$build/bench_window_floor" "$last" "$f"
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

level_start() {  # RECORDS EVENTS LEVEL -> "elapsed work" ms of the start from the win card
    python3 - "$@" <<'PY'
import json, sys
records, events, level = sys.argv[1], sys.argv[2], int(sys.argv[3])
tap = None
for line in open(events):
    e = json.loads(line)
    if e.get("name") == "StartLevel" and e.get("level") == level:
        tap = e["frame"]; break
if tap is None:
    sys.exit(f"level {level} was not started from the win card")
rows = {int(r[0]): r for r in (l.split() for l in open(records)) if r and not r[0].startswith("#")}
if tap not in rows or tap + 1 not in rows:
    sys.exit("the frames of the level start are not in the records")
# Columns: frame interval work draw present.
a, b = rows[tap], rows[tap + 1]
elapsed = float(a[2]) + float(b[1])
work = float(a[2]) - float(a[4]) + float(b[2]) - float(b[4])
print(f"{elapsed:.2f} {work:.2f}")
PY
}

unset SDL_RENDER_DRIVER
for ((run = 1; run <= runs; run++)); do
    g=$tmp/next-$run.txt e=$tmp/next-$run.jsonl
    rm -rf "$tmp/next-data"
    # The level before, won; the built-in player's click on the win card starts $level.
    BRISKO_FRAME_TIMES=$g "$build/brisko" --level $((level - 1)) --hold-balls 241 --autoplay \
        --seed 3 --soak-report "$tmp/next.tsv" --soak-levels 2 --frames 40000 --events "$e" \
        --data-dir "$tmp/next-data" >/dev/null 2>&1 &
    pid=$!
    for ((wait = 0; wait < 1800; wait++)); do
        grep -q "\"StartLevel\".*\"level\":$level," "$e" 2>/dev/null && break
        kill -0 $pid 2>/dev/null || break
        sleep 0.5
    done
    sleep 1
    kill -TERM $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
    read -r elapsed work < <(level_start "$g" "$e" "$level")
    parse=$("$build/bench_gameplay" parse "$level" | awk '{print $3}')
    python3 -c "import sys; n, w, p = map(float, sys.argv[1:4])
print(f'level start next level run {sys.argv[4]}, window {n:.2f} ms (its frames\' own work {w:.2f} ms), parse {p:.3f} ms, ratio {n / p:.2f} (work {w / p:.2f})')" \
        "$elapsed" "$work" "$parse" "$run"
done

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
