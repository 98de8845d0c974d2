#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments while the built-in player plays,
and checks after every kill that the stored settings still parse, that every
entry is whole, and that the stored progress never went backwards.

    kill_during_autoplay.py BRISKO [--kills N] [--seed S] [--min-delay A] [--max-delay B]

Each run continues from the progress the previous one stored. Exits 1 with the
reason at the first broken check; prints "N passed, 0 failed" at the end.
"""
import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

MAX_LEVEL = 113
WRAP_SLACK = 40  # levels one run may play before it is killed (some 25 a second headless)


def read_settings(path):
    """The stored entries, or raises ValueError saying what is wrong with the file."""
    with open(path, "rb") as f:
        raw = f.read()
    try:
        data = json.loads(raw.decode("utf-8"))
    except (UnicodeDecodeError, json.JSONDecodeError) as e:
        raise ValueError(f"does not parse ({e}); {len(raw)} bytes: {raw[:120]!r}")
    values = data.get("values") if isinstance(data, dict) else None
    if not isinstance(values, dict):
        raise ValueError('has no "values" object')
    for key, entry in values.items():
        if not isinstance(entry, dict) or len(entry) != 1:
            raise ValueError(f"entry {key!r} is malformed: {entry!r}")
        (kind, value), = entry.items()
        ok = {"int": lambda v: isinstance(v, int) and not isinstance(v, bool),
              "float": lambda v: isinstance(v, (int, float)) and not isinstance(v, bool),
              "string": lambda v: isinstance(v, str)}.get(kind)
        if ok is None or not ok(value):
            raise ValueError(f"entry {key!r} is malformed: {entry!r}")
    return values


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("brisko")
    ap.add_argument("--kills", type=int, default=int(os.environ.get("BRISKO_KILLS", "10")))
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--min-delay", type=float, default=0.05)
    ap.add_argument("--max-delay", type=float, default=1.2)
    ap.add_argument("--assets", default=None)
    args = ap.parse_args()

    rng = random.Random(args.seed)
    data = tempfile.mkdtemp(prefix="brisko-kill-")
    settings = os.path.join(data, "settings.json")
    best = 0          # the highest progress stored so far
    wraps = 0
    checks = 0
    try:
        for i in range(args.kills):
            cmd = [args.brisko, "--headless", "--autoplay", "--seed", str(rng.randrange(1 << 30)),
                   "--frames", "100000000", "--data-dir", data]
            if args.assets:
                cmd += ["--assets", args.assets]
            log = open(os.path.join(data, "run.log"), "wb")
            proc = subprocess.Popen(cmd, stdout=log, stderr=subprocess.STDOUT)
            time.sleep(rng.uniform(args.min_delay, args.max_delay))
            if proc.poll() is not None:
                log.close()
                with open(os.path.join(data, "run.log"), "rb") as f:
                    tail = f.read()[-2000:].decode("utf-8", "replace")
                sys.exit(f"kill {i}: the game ended by itself (exit {proc.returncode}):\n{tail}")
            proc.send_signal(signal.SIGKILL)
            proc.wait()
            log.close()

            with open(os.path.join(data, "run.log"), "rb") as f:
                out = f.read().decode("utf-8", "replace")
            if "unreadable" in out or "damaged entr" in out:
                sys.exit(f"kill {i}: the game found a damaged settings file:\n{out[-2000:]}")
            aside = [n for n in os.listdir(data) if ".corrupt" in n]
            if aside:
                sys.exit(f"kill {i}: settings were set aside as corrupt: {aside}")
            if not os.path.exists(settings):
                if best > 0:
                    sys.exit(f"kill {i}: the settings file is gone (progress was {best})")
                checks += 1
                continue
            try:
                values = read_settings(settings)
            except ValueError as e:
                sys.exit(f"kill {i}: {settings} {e}")
            level = values.get("Level", {}).get("int", 0)
            # After the last level the game starts again at level 1: the only step down
            # (one run may play some levels past the end before it is killed: the levels
            # played across the end, not each side of it, are what one run can play).
            if level < best and (MAX_LEVEL - best) + level > WRAP_SLACK:
                sys.exit(f"kill {i}: the stored progress went back from {best} to {level}")
            if level < best:
                wraps += 1
            best = level
            checks += 1
        print(f"{args.kills} kills; stored progress reached level {best}"
              f"{f' after {wraps} wrap(s)' if wraps else ''}")
        print(f"{checks} passed, 0 failed")
    finally:
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    main()
