#!/usr/bin/env python3
"""Long runs of the game played by its bot (`--autoplay`), checked line by line.

  tools/soak.py headless [--stages 1000]   sanitizer build, no window: no sanitizer report, no
                                           error line, every stage cleared, no pool added late,
                                           no pooled copy lost, the object count settles
  tools/soak.py memory   [--stages 1000]   release build, no window: resident memory after
                                           stages 10, 100 and the last (goal: the last within
                                           1 MB of stage 10)
  tools/soak.py windowed [--stages 100]    sanitizer build in a window under Xvfb, the same
                                           checks as headless (leak detection off: Mesa's
                                           driver leaks at exit)

Prints one summary line per check ("SOAK: ... ok" or "SOAK: ... FAILED") and exits with
status 0 when all of them hold. --bin picks another executable, --keep DIR keeps the log;
other options go to the game (e.g. --data DIR, --unpaced).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
AUTOPLAY = re.compile(
    r"AUTOPLAY: stage record (\d+), shown (\d+), theme \w+: ([^;]+);.*; (\d+) pools, (\d+) copies made, "
    r"(\d+) in use in play, (\d+) objects")
SANITIZER = re.compile(r"runtime error:|ERROR: (Address|Leak|UndefinedBehavior)Sanitizer|SUMMARY: \w+Sanitizer")
QUIET_ENV = {"ALSOFT_DRIVERS": "null", "SDL_AUDIODRIVER": "dummy"}


class Stage:
    def __init__(self, m):
        self.record, self.shown = int(m[1]), int(m[2])
        self.outcome = m[3]
        self.pools, self.copies, self.in_use, self.objects = int(m[4]), int(m[5]), int(m[6]), int(m[7])


def resident_kb(pid):
    """VmRSS of a live process in KiB, or None once it has gone."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def play(cmd, env, log_path, on_stage=None):
    """Runs the game, copies every line to the log, calls on_stage(n, pid) after the n-th
    AUTOPLAY line. Returns (exit status, lines, stages, wall seconds)."""
    lines, stages = [], []
    start = time.monotonic()
    with open(log_path, "w") as log:
        proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                errors="replace")
        for line in proc.stdout:
            log.write(line)
            log.flush()
            lines.append(line.rstrip("\n"))
            m = AUTOPLAY.search(line)
            if m:
                stages.append(Stage(m))
                if on_stage:
                    on_stage(len(stages), proc.pid)
        rc = proc.wait()
    return rc, lines, stages, time.monotonic() - start


def growth_stages(stages):
    """The 1-based stages after which the pool count or the copies made had grown."""
    return [i + 1 for i in range(1, len(stages))
            if (stages[i].pools, stages[i].copies) > (stages[i - 1].pools, stages[i - 1].copies)]


def report(name, ok, detail):
    print(f"SOAK: {name}: {detail} -- {'ok' if ok else 'FAILED'}", flush=True)
    return ok


def check_run(rc, lines, stages, wanted):
    """The checks every soak shares. Returns True when all hold."""
    ok = True
    sanitizer = [l for l in lines if SANITIZER.search(l)]
    errors = [l for l in lines if l.startswith("[error]")]
    warnings = sorted({l for l in lines if l.startswith("[warning]")})
    cleared = sum(1 for s in stages if s.outcome == "cleared")
    ok &= report("exit status", rc == 0, str(rc))
    ok &= report("sanitizer reports", not sanitizer, f"{len(sanitizer)}" + (f" (first: {sanitizer[0]})" if sanitizer else ""))
    ok &= report("error lines", not errors, f"{len(errors)}" + (f" (first: {errors[0]})" if errors else ""))
    ok &= report("stages cleared", cleared == wanted == len(stages), f"{cleared} of {wanted}")
    for w in warnings:
        print(f"SOAK: warning line seen: {w}")
    return ok


def check_growth(stages):
    """Pools grow when a template is first used (some only on a rare event, such as a trap's
    catch) and when a busier moment than any before needs one more copy: the hit and break
    effects reach a new peak of copies playing at once now and then, even late in a long run.
    Copies made are such a high-water mark. A copy lost instead of pushed back shows elsewhere:
    it stays out of its pool for good, so the copies in use when a stage goes into play (the
    room's own, the same each time its record comes round, plus now and then one still busy)
    rise for every later stage of every record. So the second half of a long run may add no
    pool, the fewest copies in use of at least one record in the last quarter may be no more
    than in the first half, and the objects alive at a stage's end may grow by at most 1 %."""
    if not stages:
        return report("pools settle", False, "no stage played")
    grew = growth_stages(stages)
    half = stages[len(stages) // 2 - 1]
    last = stages[-1]
    shown = ", ".join(map(str, grew[:12])) + (", ..." if len(grew) > 12 else "")
    detail = (f"{stages[0].pools} pools / {stages[0].copies} copies after stage 1, {half.pools} / {half.copies} "
              f"after stage {len(stages) // 2}, {last.pools} / {last.copies} after stage {len(stages)}; "
              f"grew after stages {shown or 'none'}")
    if len(stages) < 100:
        return report("pools settle", True, detail + " (too short a run to judge)")
    ok = report("pools settle", last.pools == half.pools, detail)
    first, final = stages[:len(stages) // 2], stages[len(stages) * 3 // 4:]
    floors, rises = [], []
    for record in sorted({s.record for s in final}):
        before = [s.in_use for s in first if s.record == record]
        after = [s.in_use for s in final if s.record == record]
        if before:
            floors.append(f"{record}: {min(before)}/{min(after)}")
            rises.append(min(after) - min(before))
    lost = min(rises) if rises else 0
    ok &= report("no copy lost", lost <= 0,
                 f"{max(lost, 0)} lost; fewest copies in use in play per stage record, first half/last quarter: "
                 + ", ".join(floors))
    early = max(s.objects for s in stages[:len(stages) // 2])
    later = max(s.objects for s in stages[len(stages) // 2:])
    ok &= report("objects settle", later <= early * 1.01,
                 f"at most {early} objects at a stage's end in the first half, {later} in the second")
    return ok


def game_cmd(binary, stages, seed, prefs, extra=()):
    return [binary, "--autoplay", "--stages", str(stages), "--seed", str(seed), "--prefs", prefs,
            "--reset-progress", *extra]


def soak_headless(args, work):
    binary = args.bin or os.path.join(ROOT, "build/dev/app/smashroom")
    env = {**os.environ, **QUIET_ENV}
    cmd = game_cmd(binary, args.stages, args.seed, os.path.join(work, "prefs.sqlite3"),
                   ["--headless", *args.extra])
    rc, lines, stages, wall = play(cmd, env, os.path.join(work, "soak.log"))
    print(f"SOAK: headless, {args.stages} stages, seed {args.seed}, {binary}: {wall:.0f} s wall clock")
    ok = check_run(rc, lines, stages, args.stages)
    return check_growth(stages) and ok


def soak_memory(args, work):
    binary = args.bin or os.path.join(ROOT, "build/release/app/smashroom")
    env = {**os.environ, **QUIET_ENV}
    marks = sorted({m for m in (10, 100, args.stages) if m <= args.stages})
    samples = {}

    def sample(n, pid):
        if n in marks:
            samples[n] = resident_kb(pid)

    # One stage more than sampled, so the last sample is taken from a process still playing.
    cmd = game_cmd(binary, args.stages + 1, args.seed, os.path.join(work, "prefs.sqlite3"),
                   ["--headless", *args.extra])
    rc, lines, stages, wall = play(cmd, env, os.path.join(work, "memory.log"), sample)
    print(f"SOAK: memory, {args.stages} stages, seed {args.seed}, {binary}: {wall:.0f} s wall clock")
    ok = check_run(rc, lines, stages, args.stages + 1)
    shown = ", ".join(f"stage {n}: {samples.get(n)} KiB" for n in marks)
    print(f"SOAK: resident memory (absolute) {shown}")
    if samples.get(10) is None or samples.get(marks[-1]) is None:
        return report("memory", False, "a sample is missing")
    growth = samples[marks[-1]] - samples[10]
    return report("memory", growth <= 1024, f"stage {marks[-1]} - stage 10 = {growth} KiB (goal <= 1024)") and ok


def soak_windowed(args, work):
    binary = args.bin or os.path.join(ROOT, "build/dev/app/smashroom")
    xvfb = shutil.which("xvfb-run")
    if not xvfb:
        return report("windowed", False, "xvfb-run is not installed")
    env = {**os.environ, **QUIET_ENV, "SDL_VIDEODRIVER": "x11", "ASAN_OPTIONS": "detect_leaks=0"}
    cmd = [xvfb, "-a", "-s", "-screen 0 1080x1920x24",
           *game_cmd(binary, args.stages, args.seed, os.path.join(work, "prefs.sqlite3"), args.extra)]
    rc, lines, stages, wall = play(cmd, env, os.path.join(work, "windowed.log"))
    print(f"SOAK: windowed under Xvfb, {args.stages} stages, seed {args.seed}, {binary}: {wall:.0f} s wall clock")
    for l in lines:
        if "RUN:" in l:
            print(f"SOAK: {l}")
    return check_run(rc, lines, stages, args.stages)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=["headless", "memory", "windowed"])
    parser.add_argument("--stages", type=int)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--bin", help="the game executable (default: the build the mode names)")
    parser.add_argument("--keep", help="folder for the log and the store (default: a temporary one)")
    # Anything else goes to the game (e.g. --data DIR, --unpaced).
    args, args.extra = parser.parse_known_args()
    if args.stages is None:
        args.stages = 100 if args.mode == "windowed" else 1000
    work = args.keep or tempfile.mkdtemp(prefix="smashroom-soak-")
    os.makedirs(work, exist_ok=True)
    ok = {"headless": soak_headless, "memory": soak_memory, "windowed": soak_windowed}[args.mode](args, work)
    if ok and not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    else:
        print(f"SOAK: log in {work}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
