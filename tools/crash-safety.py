#!/usr/bin/env python3
"""Kills the game with SIGKILL again and again while its bot clears stages, and checks the
progress store after every kill.

  tools/crash-safety.py [--clears 1000] [--bin build/release/app/smashroom] [--keep DIR]

Each round starts the game headless with `--autoplay` on the same store (a real file on disk)
and kills it: mostly just after it begins writing the store (the stage clear's commit, found by
watching for the store's rollback journal), after a random delay of 0 to 50 ms, sometimes after
the second write, and now and then at a random moment of the run (start-up, opening, play).
After each kill a copy of the store and its journal, as the kill left them, must open, pass
`PRAGMA integrity_check`, hold a consistent pair (the shown number minus the stage number
changes only by a whole wrap of the stages) and never go backwards. The original is left as it
is for the next round's start, so the game's own recovery of an interrupted write is played
too; a store the game sets aside as damaged counts as damaged. Rounds go on until the bot has
cleared --clears stages in all.

Prints the kills, how many landed inside a commit (a journal was left behind), and the damaged
and torn stores (goal 0 of each); exit status 0 when both are 0.
"""
import argparse
import ctypes
import json
import os
import random
import select
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
IN_CREATE = 0x00000100
QUIET_ENV = {"ALSOFT_DRIVERS": "null", "SDL_AUDIODRIVER": "dummy"}


class JournalWatch:
    """Tells when a file named `name` is created in `folder` (inotify, no polling)."""

    def __init__(self, folder, name):
        self.libc = ctypes.CDLL("libc.so.6", use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0 or self.libc.inotify_add_watch(self.fd, folder.encode(), IN_CREATE) < 0:
            raise OSError(ctypes.get_errno(), "inotify")
        self.name = name.encode()

    def drain(self):
        try:
            while os.read(self.fd, 65536):
                pass
        except BlockingIOError:
            pass

    def wait(self, timeout):
        """True when the file was created within `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while (left := deadline - time.monotonic()) > 0:
            if not select.select([self.fd], [], [], left)[0]:
                return False
            data = os.read(self.fd, 65536)
            pos = 0
            while pos < len(data):
                _, mask, _, size = struct.unpack_from("iIII", data, pos)
                name = data[pos + 16:pos + 16 + size].rstrip(b"\0")
                pos += 16 + size
                if mask & IN_CREATE and name == self.name:
                    return True
        return False


def read_store(path, check_dir):
    """Opens a copy of the store (with its journal, so a hot journal is rolled back the way
    any opener would) and returns (problem or None, stage, shown)."""
    shutil.rmtree(check_dir, ignore_errors=True)
    os.makedirs(check_dir)
    copy = os.path.join(check_dir, "prefs.sqlite3")
    for suffix in ("", "-journal"):
        if os.path.exists(path + suffix):
            shutil.copyfile(path + suffix, copy + suffix)
    if not os.path.exists(copy):
        return None, 0, 0
    try:
        db = sqlite3.connect(copy)
        verdict = db.execute("PRAGMA integrity_check").fetchone()[0]
        if verdict != "ok":
            return f"integrity_check: {verdict}", 0, 0
        tables = db.execute("SELECT count(*) FROM sqlite_schema").fetchone()[0]
        # A kill while the game creates a new store leaves an empty file: no progress yet, as
        # with no file, and the game creates the table on its next start.
        values = dict(db.execute("SELECT key, value FROM prefs WHERE key IN ('StageNum', 'FakeStageNum')")) if tables else {}
        db.close()
    except sqlite3.Error as e:
        return f"cannot read: {e}", 0, 0
    stage = values.get("StageNum", 0)
    return None, stage, values.get("FakeStageNum", stage)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--clears", type=int, default=1000, help="stage clears to reach in all")
    parser.add_argument("--bin", default=os.path.join(ROOT, "build/release/app/smashroom"))
    parser.add_argument("--seed", type=int, default=1, help="seed of the kill schedule and the game seeds")
    parser.add_argument("--minutes", type=float, help="stop after this long, whatever the clears")
    parser.add_argument("--keep", help="folder for the store and the logs (default: a temporary one)")
    args, extra = parser.parse_known_args()  # anything else goes to the game, e.g. --data DIR

    rng = random.Random(args.seed)
    work = args.keep or tempfile.mkdtemp(prefix="smashroom-kill-")
    os.makedirs(work, exist_ok=True)
    store = os.path.join(work, "prefs.sqlite3")
    for leftover in (store, store + "-journal"):
        if os.path.exists(leftover):
            os.remove(leftover)
    watch = JournalWatch(work, "prefs.sqlite3-journal")
    env = {**os.environ, **QUIET_ENV}
    log = open(os.path.join(work, "rounds.log"), "w")

    kills = in_commit = damaged = torn = backwards = error_runs = clears = 0
    stage_count = count_stages(extra)
    prev_stage, prev_shown = 0, 0
    play_time = 2.0  # typical seconds from start to the first clear's write, refined as rounds go
    start = time.monotonic()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(2))
    while clears < args.clears and (not args.minutes or time.monotonic() - start < 60 * args.minutes):
        mode = rng.choices(["write", "second write", "random"], [70, 10, 20])[0]
        cmd = [args.bin, "--headless", "--autoplay", "--stages", "100000", "--seed", str(rng.randrange(1, 2**32)),
               "--prefs", store, *extra]
        game_out = open(os.path.join(work, "game.log"), "w")
        watch.drain()
        launched = time.monotonic()
        proc = subprocess.Popen(cmd, env=env, stdout=game_out, stderr=subprocess.STDOUT)
        try:
            wait_for_moment(proc, mode, watch, rng, play_time)
        finally:
            proc.kill()  # SIGKILL; also when the script itself is stopped
        proc.wait()
        if mode == "write":
            play_time = 0.8 * play_time + 0.2 * (time.monotonic() - launched)
        game_out.close()
        kills += 1
        hot = os.path.exists(store + "-journal")
        in_commit += hot
        problem, stage, shown = read_store(store, os.path.join(work, "check"))
        with open(os.path.join(work, "game.log")) as f:
            game_lines = f.read().splitlines()
        set_aside = [l for l in game_lines if "PREFS: damaged store" in l]
        errors = [l for l in game_lines if l.startswith("[error]")]
        verdict = "ok"
        if problem or set_aside:
            damaged += 1
            verdict = f"DAMAGED: {problem or set_aside[0]}"
        elif errors:
            error_runs += 1
            verdict = f"ERROR LINE: {errors[0]}"
        else:
            gained = shown - prev_shown
            # The shown number minus the stage number grows by one whole round of the stages
            # at each wrap (the clear stores the stage after the last, the next build wraps it
            # to 0), and by nothing else.
            shift = (shown - stage) - (prev_shown - prev_stage)
            if gained < 0 or shift < 0:
                backwards += 1
                verdict = "BACKWARDS"
            elif shift % stage_count or shift > (gained + 1) * stage_count or not 0 <= stage <= stage_count:
                torn += 1
                verdict = f"TORN: stage {stage}, shown {shown} after stage {prev_stage}, shown {prev_shown}"
            clears += max(gained, 0)
            prev_stage, prev_shown = stage, shown
        log.write(f"kill {kills} ({mode}{', in a commit' if hot else ''}): stage {stage}, shown {shown}: {verdict}\n")
        log.flush()
        if verdict != "ok":
            print(f"CRASH: kill {kills} ({mode}): {verdict}", flush=True)
            shutil.copytree(os.path.join(work, "check"), os.path.join(work, f"bad-{kills}"), dirs_exist_ok=True)
            shutil.copyfile(os.path.join(work, "game.log"), os.path.join(work, f"bad-{kills}", "game.log"))
            if problem or set_aside:
                # Start again from an empty store: the check goes on from what the game now has.
                prev_stage, prev_shown = 0, 0
        if kills % 100 == 0:
            print(f"CRASH: {kills} kills, {clears} clears, {time.monotonic() - start:.0f} s", flush=True)
    log.close()
    failed = damaged + torn + backwards + error_runs
    print(f"CRASH: {kills} kills during {clears} stage clears ({in_commit} inside a commit, "
          f"{stage_count} stages a round), {time.monotonic() - start:.0f} s wall clock")
    print(f"CRASH: damaged stores {damaged}, torn pairs {torn}, gone backwards {backwards}, runs with an error "
          f"line {error_runs} -- "
          f"{'ok' if failed == 0 else 'FAILED'}")
    if failed or args.keep:
        print(f"CRASH: store and logs in {work}")
    else:
        shutil.rmtree(work, ignore_errors=True)
    return 0 if failed == 0 else 1


def wait_for_moment(proc, mode, watch, rng, play_time):
    """Waits for the moment of the kill: just after the commit begins (its journal appears),
    after the second one, or at a random moment of the run."""
    if mode == "random":
        time.sleep(rng.uniform(0, 1.5 * play_time))
        return
    for _ in range(2 if mode == "second write" else 1):
        if not watch.wait(60) or proc.poll() is not None:
            return
    time.sleep(rng.choice([0, rng.uniform(0, 0.0005), rng.uniform(0, 0.005), rng.uniform(0, 0.05)]))


def count_stages(game_args):
    """Stages in a round: the stage table of the data folder the game is given."""
    data = os.path.join(ROOT, "data")
    if "--data" in game_args:
        data = game_args[game_args.index("--data") + 1]
    with open(os.path.join(data, "StageDatasObject.json")) as f:
        return len(json.load(f)["fields"]["stageDatas"])


if __name__ == "__main__":
    sys.exit(main())
