#!/usr/bin/python3
"""The tests' scripted agent (tests/fixtures/agent/fake_claude.py, found in the folder
TIMED_AGENT_FIXTURES names), which also writes, for each line it says, the time it said it
on CLOCK_MONOTONIC in nanoseconds and the line's type, one "<ns> <type>" a line, to the
file TIMED_AGENT_LOG names: the turn benchmark in the window reads when the agent's turn
ended from it (turn_window_bench.cpp)."""
import os
import runpy
import sys
import time

fixtures = os.environ["TIMED_AGENT_FIXTURES"]
sys.path.insert(0, fixtures)
import fake_agent  # noqa: E402

said = fake_agent.say


def say(value):
    said(value)
    if isinstance(value, dict):
        with open(os.environ["TIMED_AGENT_LOG"], "a") as out:
            out.write("%d %s\n" % (time.monotonic_ns(), value.get("type", "")))


# fake_claude.py takes `say` from the module as it starts, so it takes this one.
fake_agent.say = say
script = os.path.join(fixtures, "fake_claude.py")
sys.argv[0] = script
runpy.run_path(script, run_name="__main__")
