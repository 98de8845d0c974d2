#!/usr/bin/env python3
"""Sums up person.py's run logs: the time from the first tap to the first win, and
each level's losses, win and stars.

    summarise.py RUN.LOG...
"""
import json, sys
for name in sys.argv[1:]:
    rows = [json.loads(l) for l in open(name) if l.startswith("{")]
    first_tap = next((r["t"] for r in rows if r["what"] == "firstTap"), 0)
    first_win = next((r["t"] for r in rows if r["what"] == "won"), None)
    levels = {}
    for r in rows:
        lv = r["level"]
        d = levels.setdefault(lv, {"lost": 0, "won": 0, "stars": None, "slow": 0, "caught": 0})
        if r["what"] in ("lost", "won"):
            d[r["what"]] += 1
        if r["what"] == "stars":
            d["stars"] = r.get("stars")
        if r["what"] == "slowMotion":
            d["slow"] += 1
        if r["what"] == "caught":
            d["caught"] += 1
    end = rows[-1]["t"] if rows else 0
    print(name, "time to first win:", None if first_win is None else round(first_win - first_tap, 1), "s;",
          "played", round(end - first_tap, 1), "s")
    for lv in sorted(k for k in levels if k):
        d = levels[lv]
        print("  level %3d: losses %2d, won %d%s%s" % (lv, d["lost"], d["won"],
              "" if d["stars"] is None else ", stars %d" % d["stars"],
              "" if not d["slow"] else ", slow motion %d" % d["slow"]))
    total_lost = sum(d["lost"] for d in levels.values())
    won = sum(d["won"] for d in levels.values())
    print("  total: %d levels won, %d losses" % (won, total_lost))
