#!/usr/bin/env python3
"""Plays the same seeded bot run twice and checks that it repeats itself exactly.

  tools/determinism.py [--bin build/dev/app/smashroom] [--seed 7] [--stages 5]

Both runs start from a fresh store of their own with `--headless --seed S --autoplay
--stages N`. (A windowed run steps its world by the wall clock's frame times, so it repeats
the game's rules but not its frame numbers.) Their logs must be identical line for line once wall-clock
figures ("12.34 ms") are masked, and their stores must end with the same stage numbers.
Prints the first differing line when they differ; exit status 0 when both hold.
"""
import argparse
import os
import re
import sqlite3
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Wall-clock figures are printed as milliseconds.
WALL_CLOCK = re.compile(r"\d+(\.\d+)? ms\b")
QUIET_ENV = {"ALSOFT_DRIVERS": "null", "SDL_AUDIODRIVER": "dummy"}


def stored_numbers(path):
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        return dict(db.execute("SELECT key, value FROM prefs WHERE key IN ('StageNum', 'FakeStageNum')"))
    finally:
        db.close()


def run(args, work, n):
    store = os.path.join(work, f"prefs{n}.sqlite3")
    cmd = [args.bin, "--headless", "--autoplay", "--stages", str(args.stages), "--seed", str(args.seed),
           "--prefs", store]
    proc = subprocess.run(cmd, env={**os.environ, **QUIET_ENV}, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
    lines = [WALL_CLOCK.sub("<ms>", l) for l in proc.stdout.splitlines()]
    return proc.returncode, lines, stored_numbers(store)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=os.path.join(ROOT, "build/dev/app/smashroom"))
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--stages", type=int, default=5)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="smashroom-det-") as work:
        (rc1, log1, store1), (rc2, log2, store2) = run(args, work, 1), run(args, work, 2)
    ok = True
    if rc1 != 0 or rc2 != 0:
        print(f"DETERMINISM: exit status {rc1} and {rc2}; the last lines:", *log1[-5:], sep="\n  ")
        ok = False
    stages = sum(1 for l in log1 if "AUTOPLAY:" in l)
    if log1 != log2:
        at = next((i for i, (a, b) in enumerate(zip(log1, log2)) if a != b), min(len(log1), len(log2)))
        first = log1[at] if at < len(log1) else "(end of log)"
        second = log2[at] if at < len(log2) else "(end of log)"
        print(f"DETERMINISM: the logs part at line {at + 1}:\n  first:  {first}\n  second: {second}")
        ok = False
    if store1 != store2 or not store1:
        print(f"DETERMINISM: stored numbers {store1} and {store2}")
        ok = False
    print(f"DETERMINISM: seed {args.seed}, {stages} stages, {len(log1)} log lines, stored {store1} -- "
          f"{'ok' if ok else 'FAILED'}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
