#!/usr/bin/env python3
"""Waits for a quiet stretch of a process: a span of STRETCH seconds in which it used at
most PERCENT of one core (user and system time of all its threads, ended ones included,
from /proc/PID/stat), sampling four times a second for DEADLINE seconds at most.

  idle_cpu.py PID STRETCH PERCENT DEADLINE

Prints the quietest stretch seen ("0.4 % of a core over 5.0 s") and ends with 0 once a
stretch was quiet enough, else 1. A process that just finished some work (fonts, the type
checker's load after the first frame) passes as soon as it rests; one that never rests,
however busy the machine, never gets such a stretch: what is waited for is the rest itself.
"""
import os
import sys
import time

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        # The command name may hold spaces: the fields after its closing parenthesis count.
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def main():
    pid, stretch, percent, deadline = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
    samples = []
    quietest = None
    start = time.monotonic()
    while time.monotonic() - start < deadline:
        try:
            samples.append((time.monotonic(), cpu_seconds(pid)))
        except (FileNotFoundError, ProcessLookupError):
            print("the process ended")
            return 1
        now, used = samples[-1]
        # The latest sample against the newest one at least a stretch before it.
        earlier = [s for s in samples if now - s[0] >= stretch]
        if earlier:
            then, used_then = earlier[-1]
            share = 100.0 * (used - used_then) / (now - then)
            if quietest is None or share < quietest[0]:
                quietest = (share, now - then)
            if share <= percent:
                print(f"{share:.1f} % of a core over {now - then:.1f} s")
                return 0
            samples = samples[samples.index(earlier[-1]):]
        time.sleep(0.25)
    if quietest is None:
        print("no stretch measured")
    else:
        print(f"at best {quietest[0]:.1f} % of a core over {quietest[1]:.1f} s")
    return 1


sys.exit(main())
